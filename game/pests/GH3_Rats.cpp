#include "game/pests/GH3_Rats.h"

#include "engine/core/QN_Random.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_SpriteMotion.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using pests::CentreH;
using pests::CentreV;
using pests::FitH;
using pests::FitV;
using pests::FloorAhead;

namespace {

// The swarm stays within about this far of the hero.
constexpr int16_t kSwarmReach = 96;
constexpr int8_t kWalkFrames = 4;
constexpr int16_t kClimbCooldown = 4;

// Onto the pole whose left side lies at or left of x, on the layer the
// caller reads: the first column to the left that is no pole, then 5 px.
void TakePole(SpriteGH& rat, short x, short v, bool combined) {
    const int8_t f = rat.facing;
    const int limit = effects::PushLimit();
    for (int n = 0; n < limit; ++n) {
        const uint8_t m = combined ? WallPixel(x, v) : pests::RopeAt(x, v);
        if (m != pests::kRope)
            break;
        --x;
    }
    placement::StartFrameSet(rat, ratfallFRAME);
    pests::CentreWithParts(rat, short(x + 5 - 6 * f), CentreV(rat.rect));
    rat.vSpeed = 10;
}

// A walker's (rat's or grub's) edge tests: it may mark itself to leave over
// an edge drop, turns at walls, floor ends and the bounds (a rat or grub
// without a rope count also at random), and walks off a floor end into the
// fall's frame, clear of the edge; true when it walked off.
bool WalkedOff(SpriteGH& s, int16_t fallSet, int8_t fallFrame) {
    const int8_t f = s.facing;
    if (SubRandom() % 3 == 0 && !FloorAhead(s, 12 * f, 4) &&
        pests::PieceUnder(placement::kMarkerLayer, short(CentreH(s.rect) - 8 * f),
                          short(s.rect.bottom + 8)) == pests::kEdgeDrop)
        s.exited = 1;
    if (FloorAhead(s, 12 * s.facing, -4) && !CheckBombWalls(&s))
        PestReverse();
    if (!s.exited) {
        const short m = CentreV(s.rect);
        if (!FloorAhead(s, 12 * s.facing, 4) ||
            (BoundsPixel(s.rect.left, m) == 1 && s.facing == -1) ||
            (BoundsPixel(s.rect.right, m) == 1 && s.facing == 1) ||
            (s.ropeSlot == 0 && SubRandom() % 100 == 0))
            PestReverse();
    }
    if (FloorAhead(s, 6 * s.facing, 4))
        return false;
    pests::Become(s, fallSet, FitH::Centre, FitV::Centre, fallFrame);
    OffsetSprite_GH(s, short(4 * s.facing), 2);
    s.count1 = 1;
    s.exited = 0;
    return true;
}

// A rat's or grub's fall: gathering speed, the first tick's drop clear of
// the edge without a floor test; true when it lands.
bool Landed(SpriteGH& s) {
    if (s.vSpeed <= 19)
        s.vSpeed += 4;
    if (s.count1 > 0) {
        OffsetSprite_GH(s, 0, short(s.vSpeed));
        --s.count1;
        return false;
    }
    return MoveSprite_V(&s, 0, 1) != 0;
}

void PoleBelow(SpriteGH& rat) {
    if (rat.pauseCount != 0) {
        --rat.pauseCount;
        return;
    }
    const int8_t f = rat.facing;
    const short c = CentreH(rat.rect);
    const short bottom = rat.rect.bottom;
    if (pests::PieceUnder(placement::kMarkerLayer, c, short(bottom + 8)) == pests::kNoClimb)
        return;
    const bool openAhead = WallPixel(short(c + 12 * f), bottom) == 0;
    const bool seen =
        pests::RopeAt(c, short(bottom + 24)) == pests::kRope ||
        (pests::RopeAt(short(c + 8 * f), short(bottom + 24)) == pests::kRope && openAhead);
    if (!seen)
        return;
    const short x = openAhead ? short(c + 8 * f) : c;
    if (rat.ropeSlot > 1) {
        --rat.ropeSlot;
        rat.pauseCount = kClimbCooldown;
        return;
    }
    if (rat.ropeSlot == 0 && SubRandom() % 2 != 0) {
        rat.pauseCount = kClimbCooldown;
        return;
    }
    TakePole(rat, x, short(bottom + 24), true);
    rat.timer2 = 4;
}

void RatWalking(SpriteGH& rat) {
    if (WalkedOff(rat, ratfallFRAME, 1))
        return;
    OffsetSprite_GH(rat, short(rat.hSpeed), short(rat.vSpeed));
    CheckPestExit(&rat);
    rat.frameIndex = int8_t((rat.frameIndex + 1) % kWalkFrames);
    if (SubRandom() % 200 == 0)
        pests::PestSound(&ratSND[0], rat.rect);
    PoleBelow(rat);
    const short c = CentreH(rat.rect);
    const short feet = short(c + 8 * rat.facing);
    if (pests::RopeAt(feet, rat.rect.bottom) == pests::kRope && SubRandom() % 2 == 0)
        TakePole(rat, feet, rat.rect.bottom, false);
    rat.realRect = rat.rect;
}

void RatOnPole(SpriteGH& rat) {
    const int8_t f = rat.facing;
    const short c = CentreH(rat.rect);
    if (pests::RopeAt(short(c + 4 * f), short(rat.rect.bottom + 8)) != pests::kRope &&
        rat.timer2 == 0)
        rat.vSpeed = 4;
    if (pests::RopeAt(short(c + 4 * f), short(rat.rect.bottom - 4)) != pests::kRope &&
        rat.timer2 == 0) {
        OffsetSprite_GH(rat, short(-2 * f), 0);
        rat.frameIndex = 1;
        rat.vSpeed = 8;
        rat.ropeSlot = 0;
    }
    if (rat.timer2 > 0)
        --rat.timer2;
    OffsetSprite_GH(rat, 0, short(rat.vSpeed));
    rat.realRect = rat.rect;
}

void RatFalling(SpriteGH& rat) {
    if (Landed(rat)) {
        pests::Become(rat, ratwalkFRAME, FitH::Centre, FitV::KeepBottom, int8_t(SubRandom() & 3));
        rat.vSpeed = 0;
    }
    rat.realRect = rat.rect;
}

} // namespace

void MoveRats() {
    SpriteGH& rat = _PEST[pestNum];
    if (rat.action == ratwalkFRAME)
        RatWalking(rat);
    else if (rat.action == ratfallFRAME && rat.frameIndex == 0)
        RatOnPole(rat);
    else if (rat.action == ratfallFRAME)
        RatFalling(rat);
}

void MoveGrubs() {
    SpriteGH& grub = _PEST[pestNum];
    if (grub.action == grubfallFRAME) {
        if (Landed(grub)) {
            // The squelch an octave above the recorded pitch, at full level.
            PlayLevelSound_GH3(&mudSND, NextChan(), &grub.rect, 256, 72, -1, -1);
            pests::Become(grub, grubFRAME, FitH::Centre, FitV::KeepBottom, int8_t(SubRandom() & 3));
            grub.animDir = grub.frameIndex == 3 ? -1 : 1;
            grub.vSpeed = 0;
        }
        grub.realRect = grub.rect;
        return;
    }
    if (grub.action != grubFRAME || WalkedOff(grub, grubfallFRAME, 0))
        return;
    CheckPestExit(&grub);
    // The creep: counting up keeps the head (the front edge), counting down
    // the tail.
    if (grub.animDir == 1) {
        ++grub.frameIndex;
        pests::Fit(grub, pests::Anchored(int8_t(-grub.facing)), FitV::KeepBottom);
        if (grub.frameIndex >= 3)
            grub.animDir = -1;
    } else {
        --grub.frameIndex;
        pests::Fit(grub, pests::Anchored(grub.facing), FitV::KeepBottom);
        if (grub.frameIndex <= 0)
            grub.animDir = 1;
    }
    grub.realRect = grub.rect;
}

void MoveDeathRats() {
    const int16_t hero = CentreH(HERO.rect);
    for (pestNum = kPests - 1; pestNum >= 0; --pestNum) {
        SpriteGH& rat = _PEST[pestNum];
        if (!rat.on || rat.action != FrameId::ratwalkFRAME)
            continue;
        const int16_t centre = CentreH(rat.rect);
        const bool chance = SubRandom() % 100 == 0;
        if (chance || (centre < hero - kSwarmReach && rat.facing == -1) ||
            (centre > hero + kSwarmReach && rat.facing == 1))
            PestReverse();
        OffsetSprite_GH(rat, short(rat.hSpeed), short(rat.vSpeed));
        rat.SetDrawRect();
        rat.frameIndex = int8_t((rat.frameIndex + 1) % kWalkFrames);
    }
}
