// The whip henchman: he stands guard over the slave gang and cracks his
// whip, two cracks a bout, turning to the hero when he comes level and
// close; his tick is also his animation.
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_HenchmanSteps.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"

using namespace henchmen;

namespace {

// The hero counts as near this close to his feet and his body.
constexpr int32_t kNearV = 16;
constexpr int32_t kNearH = 160;
constexpr int16_t kBoutPause = 30;
constexpr int16_t kCracksABout = 2;
// The crack lands this far ahead of the whip's centre.
constexpr short kCrackReach = 64;
constexpr uint16_t kSlavePieceA = 4297;
constexpr uint16_t kSlavePieceB = 4298;

// Null when he has lost the whip, so each user tests it and he goes through his poses without one.
Weapon* Whip(Henchman& h) {
    return h.HasWeapon(kWhip);
}

// During the swing the whip's frame is his own plus 2, for example 7 when he is in frame 5.
void WhipFrame(Henchman& h, int8_t frame) {
    if (Weapon* w = Whip(h))
        w->frameIndex = frame;
}

void AlignWhip(Henchman& h) {
    if (Weapon* w = Whip(h))
        AlignSprite(w, kGrip, &h, kHand);
}

void Step(Henchman& h, int8_t frame) {
    h.frameIndex = frame;
    Fit(h, 0);
}

void Sound(Henchman& h, SndCommand2* sound) {
    PlaySound_GH3(sound, h.soundChan, &h.drawRect, 255, kNote, -1, -1);
}

// Frame 5 of the whip's swing: over the slave gang's pieces the gang yells
// and flinches.
void Crack(Henchman& h) {
    const Weapon* w = Whip(h);
    if (!w)
        return;
    uint16_t piece = 0;
    // The point tested is 64 pixels ahead of the whip, level with the top of his rectangle; any
    // other piece there leaves the gang alone.
    if (!ObjectPieceAt(short(CentreH(w->rect) + kCrackReach * h.facing), h.rect.top, &piece) ||
        (piece != kSlavePieceA && piece != kSlavePieceB))
        return;
    PlayLevelSound_GH3(&slavesSND, h.soundChan, &SLAVES.heads[1], 255, kNote, -1, -1);
    SLAVES.heroAmong = 0;
    SLAVES.headFrame = 1;
    SLAVES.flinch = 2;
}

// From frame 0 he turns to a near hero first, else to the gang if it is active, and raises the
// whip in frame 1. With neither he stays as he is and looks again on the next tick.
void Stand(Henchman& h) {
    if (h.frameIndex == 0) {
        const bool near = Distance(HERO.posV, h.rect.bottom) <= kNearV &&
                          Distance(CentreH(HERO.realRect), CentreH(h.realRect)) <= kNearH;
        if (near)
            FaceToward(h, CentreH(h.realRect), CentreH(HERO.realRect));
        else if (SLAVES.active)
            FaceToward(h, CentreH(h.realRect), CentreH(SLAVES.groupRect));
        else
            return;
        Step(h, 1);
        h.animCount = 1;
        if (Weapon* w = Whip(h)) {
            w->frameIndex = 1;
            w->flipH = h.flipH;
        }
        AlignWhip(h);
    } else if (h.frameIndex == 1) {
        // Toggle tells the two uses of frame 1 apart: set, a bout begins; clear, the bout is over,
        // and he rests 30 ticks with toggle and the crack count ready for the next one.
        if (h.toggle) {
            placement::StartFrameSet(h, FrameId::henchwhipFRAME);
            Fit(h, 0);
            h.animCount = 1;
            WhipFrame(h, 2);
        } else {
            Step(h, 0);
            h.animCount = kBoutPause;
            h.toggle = 1;
            h.timer = kCracksABout;
            if (Weapon* w = Whip(h)) {
                w->frameIndex = 0;
                w->flipH = h.flipH ? 0 : 1;
            }
        }
        AlignWhip(h);
    }
}

// The swing forward (toggle set) and back (clear) through frames 0 to 5;
// the offsets of one crack sum to 0.
void Swing(Henchman& h) {
    // A bout runs 0, 1, 2, 3, 4, 5, then back to 2 and 1. With a crack left he swings forward
    // again from 1, otherwise he goes on to 0 and the stand. The shifts of one crack are -1, -4,
    // 11, 3, -10 and 1.
    switch (h.frameIndex) {
    case 0:
        if (h.toggle) {
            Step(h, 1);
            h.animCount = 10;
            WhipFrame(h, 3);
        } else {
            placement::StartFrameSet(h, FrameId::henchstandFRAME);
            Fit(h, 0);
            WhipFrame(h, 1);
        }
        break;
    case 1:
        if (h.toggle) {
            Step(h, 2);
            Shift(h, -1);
            WhipFrame(h, 4);
        } else {
            Step(h, 0);
            WhipFrame(h, 2);
        }
        h.animCount = 1;
        break;
    case 2:
        if (h.toggle) {
            Step(h, 3);
            Shift(h, -4);
            h.animCount = 1;
            WhipFrame(h, 5);
        } else {
            Step(h, 1);
            Shift(h, 1);
            WhipFrame(h, 3);
            if (h.timer != 0) {
                h.toggle = 1;
                h.animCount = 5;
            } else {
                h.animCount = 1;
            }
        }
        break;
    case 3:
        // The channel picked here is kept in soundChan, so the second whip sound and the gang's
        // yell use it too.
        h.soundChan = NextChan();
        Sound(h, &whipSND[0]);
        Step(h, 4);
        Shift(h, 11);
        h.animCount = 1;
        WhipFrame(h, 6);
        break;
    case 4:
        Sound(h, &whipSND[1]);
        Step(h, 5);
        Shift(h, 3);
        // The count falls before the crack lands, so frame 2 on the way back already sees how many
        // are left: 1 after the first, 0 after the second.
        --h.timer;
        WhipFrame(h, 7);
        h.animCount = 1;
        break;
    case 5:
        Crack(h);
        Step(h, 2);
        Shift(h, -10);
        h.animCount = 1;
        h.toggle = 0;
        WhipFrame(h, 4);
        break;
    default:
        break;
    }
    AlignWhip(h);
}

// He rises through frames 1 to 5. The whip stays put for the first two, changes frame where it
// lies during 3 and 4, and is back in his hand at 5; the following step restores his health and
// the stand.
void GetUp(Henchman& h) {
    if (h.frameIndex > 4) {
        h.health = kFullHealth;
        placement::StartFrameSet(h, FrameId::henchstandFRAME);
        Fit(h, 0);
        h.animCount = kBoutPause;
        if (Weapon* w = Whip(h)) {
            w->frameIndex = 0;
            w->flipH = h.flipH ? 0 : 1;
            AlignWhip(h);
        }
        return;
    }
    Step(h, int8_t(h.frameIndex + 1));
    h.animCount = 1;
    Weapon* w = Whip(h);
    if (h.frameIndex <= 2 || !w)
        return;
    ++w->frameIndex;
    if (h.frameIndex == 5)
        AlignWhip(h);
    else
        RefitWhip(*w);
}

} // namespace

void MoveWhipHench() {
    Henchman& h = Current();
    // The delay is counted here because AnimateHenchmen passes over this kind. A count of 1 skips
    // one tick, so the step runs on the second.
    if (h.animCount != 0) {
        --h.animCount;
        return;
    }
    switch (h.action) {
    case FrameId::henchfallFRAME:
        HenchFall();
        break;
    case FrameId::henchstandFRAME:
        Stand(h);
        // The real rectangle has to follow the new frame, since Stand measures the hero's distance
        // from it.
        SetSpriteReal(&h, 0);
        break;
    case FrameId::henchwhipFRAME:
        Swing(h);
        SetSpriteReal(&h, 0);
        break;
    case FrameId::henchgetupFRAME:
        GetUp(h);
        break;
    default:
        break;
    }
}
