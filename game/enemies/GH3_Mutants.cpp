/*
 * Runs the mutants from their arrival to their removal. NewMutant fills a slot, MoveMutants shifts
 * each one according to its frame set, and AnimateMutants changes its frames; HitMutant and the
 * landing code switch between sets, so the action field serves as the state. Walkers may wave and
 * hop, slide in, take a rope or throw rocks, while bomb mutants drop by parachute and explode when
 * they come down dead. The routines without a parameter act on the mutant mutantNum names, and
 * both loops leave that cursor at -1.
 */
#include "game/enemies/GH3_Mutants.h"

#include <algorithm>

#include "engine/core/QN_Geometry.h"
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/combat/GH3_Rocks.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/objects/GH3_Shatter.h"
#include "game/objects/GH3_Splashes.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

using placement::CentreH;
using placement::CentreV;

namespace {

enum : int16_t {
    kWalk = FrameId::mutwalkFRAME,
    kWave = FrameId::mutwaveFRAME,
    kHop = FrameId::mutjumpFRAME,
    kDie = FrameId::mutdieFRAME,
    kSlide = FrameId::mutslideFRAME,
    kLand = FrameId::mutlandFRAME,
    kClimb = FrameId::mutclimbFRAME,
    kFall = FrameId::mutfallFRAME,
    kThrow = FrameId::mutthrowFRAME,
    kChute = FrameId::mutchuteFRAME,
    kChuteFloat = FrameId::mutchutefloatFRAME,
    kChuteRip = FrameId::mutchuteripFRAME,
    kExplosion = FrameId::bombexplFRAME,
    kRock = FrameId::rockFRAME,
    kStonePieces = FrameId::stoneFRAME,
    kLeaves = FrameId::hayFRAME,
};
// Pins these frame set numbers at build time, so a change to them stops the build.
static_assert(kWalk == 81 && kFall == 88 && kThrow == 118 && kChute == 125 && kExplosion == 257 &&
              kRock == 207);

constexpr int16_t kFloating = 10; // mode of the floating mutant
constexpr uint16_t kExitMarker = 3601;
constexpr uint16_t kNoRopeMarker = 2310;
constexpr uint16_t kRopeMarker = 3341;
constexpr uint8_t kRopeMask = 41;
constexpr int8_t kThrowFrame = 6; // the throw frames keep their floor point
constexpr int32_t kHalfSplash = 0x8000;
// A mutant throws at a flying hero with a chance of one in these, by skill.
constexpr uint32_t kThrowOdds[4] = {55, 45, 35, 25};

// Valid just while mutantNum names a slot: inside the two loops, or after a caller has set it.
SpriteGH& Current() {
    return _MUTANT[mutantNum];
}

bool Bomb(const SpriteGH& m) {
    // The table is tested for null first, or every mutant without a colour table would pass for a
    // bomb mutant when it isn't loaded.
    return bombMutantTABLE && m.colorTable == bombMutantTABLE;
}

Level& Room() {
    return placement::Room();
}

// The frame set entered at the frame, standing on the old bottom about the
// old horizontal centre.
void Enter(SpriteGH& m, int16_t set, int8_t frame) {
    placement::StartFrameSet(m, set, frame);
    effects::RefitBottom(m);
}

void Refit(SpriteGH& m) {
    effects::RefitBottom(m);
}

// Centred on (h, v) with the current frame; the parts that are on follow
// the centre (only across with acrossOnly).
void Recentre(SpriteGH& m, short h, short v, bool acrossOnly = false) {
    const short oldH = CentreH(m.rect), oldV = CentreV(m.rect);
    placement::CentreOn(m, h, v);
    // Old minus new centre, so the parts move by its negative: from 100 to 108 gives -8 here and
    // shifts them by 8.
    m.alignDH = int16_t(oldH - CentreH(m.rect));
    m.alignDV = int16_t(oldV - CentreV(m.rect));
    OffsetParts(m, short(-m.alignDH), acrossOnly ? short(0) : short(-m.alignDV));
}

void Face(SpriteGH& m, int8_t dir) {
    m.facing = dir;
    m.flipH = dir == -1 ? 1 : 0;
}

uint16_t MarkerAt(int32_t cell) {
    return placement::PieceAt(placement::kMarkerLayer, cell);
}

// Up a pixel at a time while there is floor one pixel higher; no more
// passes than the room is high and wide.
void ClimbOntoFloor(SpriteGH& m) {
    for (int n = effects::PushLimit(); n > 0 && CheckFloors(&m, 0, -1, 0); --n)
        OffsetSprite_GH(m, 0, -1);
}

// ---- Walking ---------------------------------------------------------------------------

// Reserves a rock slot and winds up; nothing without a free slot.
void StartThrow(SpriteGH& m) {
    SpriteGH* slot = nullptr;
    for (fireNum = kFires - 1; fireNum >= 0; --fireNum) {
        SpriteGH& s = _FIRE[fireNum];
        // A reserved slot is still off but has an owner in linkedSprite, so both are tested;
        // otherwise two mutants could wind up for the same slot.
        if (!s.on && !s.linkedSprite) {
            slot = &s;
            break;
        }
    }
    if (!slot)
        return;
    slot->linkedSprite = &m;
    Face(m, CentreH(HERO.rect) > CentreH(m.rect) ? 1 : -1);
    Enter(m, kThrow, 0);
    m.animDir = 1;
    m.animCount = 1;
    m.linkedSprite = slot;
    // The next throw must wait three seconds, which MoveMutants counts down while he walks in
    // view.
    m.count1 = GameSecs(3.0f);
}

void RopeTest(SpriteGH& m) {
    const short h = CentreH(m.rect);
    const short below = short(m.rect.bottom + 24);
    const int32_t c = Room().GetPieceNumber(h, below);
    // The cell is remembered so that each rope gets one test; without it the one-in-three draw
    // would be repeated on every tick spent above the same rope.
    if (c == m.cell)
        return;
    const Rect r = Room().GetPieceRect(c);
    if (RopePixel(CentreH(r), below) == kRopeMask) {
        // In rope mode the choice is made in advance: with ropeSlot 2 he passes ropes 0 and 1 and
        // takes the third. Otherwise each rope has one chance in three.
        const bool take = m.ropeMode ? m.ropeSlot == uint8_t(m.ropeCount) : SubRandom() % 3 == 0;
        if (take && MarkerAt(c) != kNoRopeMarker) {
            Enter(m, kClimb, 0);
            Recentre(m, short(CentreH(r) + m.facing * 2), CentreV(m.rect), true);
            m.vSpeed = m.hSpeed = 0;
            m.animCount = 1;
        }
        ++m.ropeCount;
    }
    m.cell = c;
}

// He turns at a rise of more than 4 pixels or a drop of more than 4, both probed 8 pixels ahead,
// and at a bounds wall beside him. Mutants still outside, in rope mode or leaving walk on
// regardless.
bool Turns(SpriteGH& m) {
    if (!m.inBounds || m.ropeMode || m.exited)
        return false;
    const int8_t dir = m.facing;
    if (CheckFloors(&m, int8_t(dir * 8), -4, 0) || !CheckFloors(&m, int8_t(dir * 8), 4, 0))
        return true;
    const short v = short(m.rect.bottom - 8);
    return (dir == -1 && BoundsPixel(m.rect.left, v) == 1) ||
           (dir == 1 && BoundsPixel(m.rect.right, v) == 1);
}

void Turn(SpriteGH& m) {
    const Rect& room = Room().levelRect;
    // He is first brought wholly inside the room, a pixel at a time, so that the turn doesn't
    // leave him over the edge.
    for (int n = effects::PushLimit(); n > 0 && m.rect.left < room.left; --n)
        OffsetSprite_GH(m, 1, 0);
    for (int n = effects::PushLimit(); n > 0 && m.rect.right > room.right; --n)
        OffsetSprite_GH(m, -1, 0);
    Face(m, int8_t(-m.facing));
    m.hSpeed = m.facing * 2;
}

void WalkOrWave(SpriteGH& m) {
    // A mutant on a ride needs floor right at his feet; any mutant falls when there is none 4
    // pixels below them.
    if ((m.rideSprite && !CheckFloors(&m, 0, 0, 0)) || !CheckFloors(&m, 0, 4, 0)) {
        MutantFall();
        return;
    }
    if (m.action == kWave)
        return;
    AdjustSpriteToFloor(&m, 0, kFloorMask, 0);
    CheckMutantExit(&m);
    if (!m.inBounds)
        m.CheckInBounds();
    // A tick spent turning moves him no further, and he tests for ropes just on ticks when he
    // walks.
    if (Turns(m)) {
        Turn(m);
    } else {
        OffsetSprite_GH(m, short(m.hSpeed), 0);
        if (m.inBounds)
            RopeTest(m);
    }
    const short mh = CentreH(m.rect), hh = CentreH(HERO.rect);
    const int rise = m.rect.bottom - HERO.rect.bottom;
    // Bomb mutants throw at a hero standing 1 to 95 pixels higher and less than 64 to either side,
    // provided the pause in count1 is over.
    if (Bomb(m) && m.count1 == 0 && rise > 0 && rise <= 95 && mh - 64 < hh && hh < mh + 64)
        StartThrow(m);
    if (!Bomb(m) && m.inBounds && !m.ropeMode && SubRandom() % 150 == 0) {
        PlaySound_GH3(&mutantSND[0], NextChan(), &m.drawRect, 255, 60, 0, 0);
        Enter(m, kWave, 0);
        // Ten changes of frame, then two hops: WaveStep reads kind as the number of hops still to
        // come.
        m.timer = 10;
        m.kind = 2;
        return;
    }
    if (HERO.flying && HERO.rect.top < m.rect.bottom && HERO.alive &&
        Overlaps(m.rect, Room().viewRect)) {
        if (SubRandom() % placement::BySkill(kThrowOdds) == 0 && m.count1 == 0)
            StartThrow(m);
    }
}

void RopeDescent(SpriteGH& m) {
    // ClimbStep gets him onto the rope first; the descent begins once frame 4 is reached and
    // vSpeed is set.
    if (m.frameIndex != 4)
        return;
    int32_t d = m.vSpeed;
    while (d != 0) {
        // Long moves are cut up so that each piece can be tested: 10 becomes 8 and 2, and the
        // rope's end isn't overshot.
        const int32_t step = std::clamp(d, -8, 8);
        OffsetSprite_GH(m, 0, short(step));
        d -= step;
        if (RopePixel(short(CentreH(m.rect) + m.facing * 4), short(m.rect.bottom - 8)) == 0) {
            Enter(m, kFall, 0);
            m.vSpeed = 2;
            m.ropeMode = 0;
            return;
        }
    }
}

// ---- Off their feet --------------------------------------------------------------------

void Slide(SpriteGH& m) {
    // NewMutant sets count2 to 4, so the slide keeps its speed for four ticks and then gains 4 on
    // each.
    if (m.count2 != 0)
        --m.count2;
    else
        m.vSpeed += 4;
    int32_t d = m.vSpeed;
    while (d != 0) {
        const int32_t step = std::clamp(d, -4, 4);
        OffsetSprite_GH(m, 0, short(step));
        d -= step;
        if (CheckWaterSplash_Self(&m, 0, kHalfSplash, nullptr, 1))
            break;
        if (!m.ropeMode) {
            const int32_t c = Room().GetPieceNumber(CentreH(m.rect), m.rect.bottom);
            if (MarkerAt(c) == kRopeMarker) {
                // Passing this marker puts him in rope mode with one of three ropes picked. The
                // cell is cleared so that the first rope tile he walks over is tested.
                m.ropeMode = 1;
                m.ropeSlot = uint8_t(SubRandom() % 3);
                m.ropeCount = 0;
                m.cell = -1;
            }
        }
        if (CheckFloors(&m, 0, 0, 1)) {
            ClimbOntoFloor(m);
            Enter(m, kLand, 0);
            OffsetSprite_GH(m, short(m.facing * 8), 0);
            m.vSpeed = m.hSpeed = 0;
            break;
        }
    }
    OffsetSprite_GH(m, short(m.hSpeed), 0);
}

void Float(SpriteGH& m) {
    m.vSpeed += m.dirV * 16;
    // The speed swings between -128 and 128 in steps of 16, in 1/256 pixel, so he bobs by no more
    // than half a pixel a tick.
    if (m.vSpeed <= -128 || m.vSpeed > 127)
        m.dirV = int8_t(-m.dirV);
    m.homeV += m.vSpeed;
    Recentre(m, short(m.homeH >> 8), short(m.homeV >> 8));
}

void Parachute(SpriteGH& m) {
    OffsetSprite_GH(m, short(m.hSpeed), short(m.vSpeed));
    if (WallPixel(CentreH(m.rect), m.rect.bottom) < kFloorMask)
        return;
    // NewMutant made him face right, so just the turn to the left is needed before MutantLand
    // derives his speed and mirroring from it.
    if (CentreH(HERO.rect) < CentreH(m.rect))
        m.facing = -1;
    MutantLand();
}

void EndOfTick(SpriteGH& m) {
    // The dead go once they have left play, and those who took an exit once they are clear of the
    // room.
    if ((!m.alive && effects::LeftPlay(m.rect)) ||
        (m.exited && !Overlaps(m.rect, Room().levelRect)))
        EnemyOff(&m);
    if (m.on && m.inBounds)
        CheckSpriteBounds(&m);
}

// ---- Animation -------------------------------------------------------------------------

void WaveStep(SpriteGH& m) {
    const int8_t hops = int8_t(m.kind);
    if (m.timer != 0) {
        --m.timer;
        m.frameIndex = int8_t(m.frameIndex == 0 ? 1 : 0);
        Refit(m);
        if (m.timer == 0 && hops != 2 && hops != -1)
            m.animCount = 1;
        return;
    }
    if (hops > 0) {
        Enter(m, kHop, 0);
        m.timer = 2;
        m.animDir = 1;
        m.kind = uint8_t(hops - 1);
        OffsetSprite_GH(m, 0, -4);
        return;
    }
    Enter(m, kWalk, int8_t(SubRandom() & 7));
    Face(m, (SubRandom() & 1) ? -1 : 1);
    m.hSpeed = m.facing * 2;
}

// WaveStep lifted him 4 pixels; this adds 4 more and then gives back 4 and 4, so he ends on the
// height where he began.
void HopStep(SpriteGH& m) {
    if (m.animDir == 1) {
        m.frameIndex = 1;
        m.animDir = -1;
        Refit(m);
        OffsetSprite_GH(m, 0, -4);
    } else if (m.frameIndex != 0) {
        m.frameIndex = 0;
        Refit(m);
        OffsetSprite_GH(m, 0, 4);
    } else {
        Enter(m, kWave, 1);
        m.animDir = 1;
        m.timer = 1;
        OffsetSprite_GH(m, 0, 4);
    }
}

void CatchFire(SpriteGH& m) {
    // HitMutant starts the timer at 0, so the fire colours are renewed for nine steps and then
    // left as they are.
    if (m.burning && m.timer <= 8) {
        ++m.timer;
        m.colorTable = fireTABLE;
    }
}

void DyingStep(SpriteGH& m) {
    // The frames run up to 6 and the step after that removes him; from frame 2 on each is held a
    // tick longer.
    if (m.frameIndex > 5) {
        EnemyKill(&m);
        return;
    }
    CatchFire(m);
    ++m.frameIndex;
    Refit(m);
    if (m.frameIndex >= 2)
        m.animCount = 1;
}

void ClimbStep(SpriteGH& m) {
    if (m.frameIndex > 3) {
        // This speed lets RopeDescent start. Getting onto the rope moved him down 2, 8, 8 and 8
        // pixels, 26 in all.
        m.vSpeed = 10;
        return;
    }
    ++m.frameIndex;
    effects::RefitCentred(m);
    if (m.frameIndex == 1)
        OffsetSprite_GH(m, 0, 2);
    else if (m.frameIndex < 4)
        OffsetSprite_GH(m, 0, 8);
    else
        OffsetSprite_GH(m, short(-m.facing * 3), 8);
    m.animCount = 1;
}

// The rock leaves the reserved slot, ahead of the mutant and 8 px up.
void LaunchRock(SpriteGH& m, short angle) {
    SpriteGH* s = m.linkedSprite;
    if (!s)
        return;
    // The slot was just reserved until now; it is cleared, given its flight values and switched
    // on.
    s->Reset();
    placement::StartFrameSet(*s, kRock, 0);
    const short ahead = short(m.facing * (m.frameIndex == 2 ? 12 : 16));
    Recentre(*s, short(CentreH(m.rect) + ahead), short(CentreV(m.rect) - 8));
    s->angle = angle;
    s->speed = 6;
    // The flight position is kept in 1/256 pixel, so a centre at 100 is stored as 25600.
    s->posH = int32_t(CentreH(s->rect)) * 256;
    s->posV = int32_t(CentreV(s->rect)) * 256;
    s->on = 1;
    s->driftV = -175.0f;
    s->count1 = 1;
}

// The next throw frame keeps the floor point in place; a frame without one
// stands on the old bottom instead, so a layout lacking it cannot fling the
// mutant across the room.
void ThrowTo(SpriteGH& m, int8_t frame) {
    const Rect before = m.rect;
    // The point has to exist in both the old and the new frame, so it is checked before and after
    // the change.
    const bool had = IsValidAlignPoint(&m, kThrowFrame);
    AlignNextAction(&m, kThrow, frame, kThrowFrame, -1);
    if (!had || !IsValidAlignPoint(&m, kThrowFrame)) {
        m.rect = before;
        Refit(m);
    }
}

// The frames go 0, 1, then 2 or 3, back to 0 and on to the walk. The rock leaves on reaching 2 or
// 3, which happens once a throw, because the next call takes the way back.
void ThrowStep(SpriteGH& m) {
    if (m.animDir == -1) {
        Enter(m, kWalk, 0);
        m.hSpeed = m.facing * 2;
        return;
    }
    if (m.frameIndex > 1) {
        m.animDir = -1;
        ThrowTo(m, 0);
        m.animCount = 1;
        return;
    }
    const short angle =
        AngleFromCoords(CentreH(m.rect), CentreV(m.rect), CentreH(HERO.rect), CentreV(HERO.rect));
    // Angles from 225 to 315 keep frame 2; any other direction uses frame 3.
    if (m.frameIndex == 1 && (angle > 315 || angle <= 224))
        ThrowTo(m, 3);
    else
        ThrowTo(m, int8_t(m.frameIndex + 1));
    if (m.frameIndex > 1)
        LaunchRock(m, angle);
    m.animCount = 1;
}

void ChuteOpening(SpriteGH& m) {
    if (m.frameIndex > 1) {
        Enter(m, kChuteFloat, 0);
        // The open chute slows him from the 8 pixels a tick NewMutant gave him to 2.
        m.vSpeed = 2;
        m.animDir = 1;
        return;
    }
    if (m.frameIndex == 0)
        PlayLevelSound_GH3(&chuteOpenSND, NextChan(), &m.rect, 255, 60, 0, 0);
    ++m.frameIndex;
    Refit(m);
}

// The sway runs through frames 0 to 4 and back. It waits one extra tick on the frame before each
// end and two at the end itself, which slows it where it turns.
void ChuteSway(SpriteGH& m) {
    if (m.animDir == 1) {
        if (m.frameIndex <= 3) {
            ++m.frameIndex;
            Refit(m);
        }
        if (m.frameIndex == 3) {
            m.animCount = 1;
        } else if (m.frameIndex == 4) {
            m.animDir = -1;
            m.animCount = 2;
        }
        return;
    }
    if (m.frameIndex > 0) {
        --m.frameIndex;
        Refit(m);
    }
    if (m.frameIndex == 1) {
        m.animCount = 1;
    } else if (m.frameIndex == 0) {
        m.animDir = 1;
        m.animCount = 2;
    }
}

void AnimateOne(SpriteGH& m) {
    // The fire colours run before the delay is tested, so they go on changing while the pose
    // waits.
    if (m.colorTable == fireTABLE && fireTABLE)
        AnimateSprite_Fire(&m, 0);
    if (m.animCount != 0) {
        --m.animCount;
        return;
    }
    switch (m.action) {
    case kWalk:
        m.frameIndex = int8_t(m.frameIndex >= 7 ? 0 : m.frameIndex + 1);
        Refit(m);
        break;
    case kWave:
        WaveStep(m);
        break;
    case kHop:
        HopStep(m);
        break;
    case kDie:
        DyingStep(m);
        break;
    case kClimb:
        ClimbStep(m);
        break;
    case kFall:
        if (m.mode != kFloating)
            CatchFire(m);
        break;
    case kThrow:
        ThrowStep(m);
        break;
    case kChute:
        ChuteOpening(m);
        break;
    case kChuteFloat:
        ChuteSway(m);
        break;
    case kChuteRip:
        // Runs up to frame 5 and then flips between 4 and 5 until he lands.
        m.frameIndex = int8_t(m.frameIndex <= 4 ? m.frameIndex + 1 : m.frameIndex - 1);
        Refit(m);
        break;
    case kExplosion:
        AnimateBombExploding(&m);
        break;
    default:
        break;
    }
}

} // namespace

// On success mutantNum stays on the new mutant and 1 is returned. When no footing is found the
// result is 0 with the cursor at -1, before Activate and before the generator counts him.
short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t walkNow) {
    SpriteGH* slot = placement::TakeSlot(_MUTANT, mutantNum);
    if (!slot)
        return 0;
    SpriteGH& m = *slot;
    m.Reset();
    Generator* g = GeneratorOf(int8_t(generator));
    auto dropped = [] {
        mutantNum = -1;
        return short(0);
    };
    if (frameSet == kChute) {
        Face(m, 1);
        placement::StartFrameSet(m, kChute, 0);
        Recentre(m, h, v);
        m.vSpeed = 8;
        // He drops for a random half to one and a half seconds before the chute starts to open.
        m.animCount = int16_t(RandomRange(GameSecs(0.5f), GameSecs(1.5f)) + 1);
        m.colorTable = bombMutantTABLE;
    } else if (frameSet == kWalk || frameSet == kSlide) {
        int8_t dir = (SubRandom() & 1) ? -1 : 1;
        if (g) {
            // Mutants coming in from outside the room walk into it; one
            // spawned over the room keeps its random facing.
            if (g->h < Room().levelRect.left)
                dir = 1;
            else if (g->h > Room().levelRect.right)
                dir = -1;
        }
        Face(m, dir);
        // Without a generator, or when asked for, he starts out walking and needs footing at once;
        // otherwise he slides or falls in from the generator.
        if (!g || walkNow) {
            placement::StartFrameSet(m, kWalk, int8_t(SubRandom() & 7));
            Recentre(m, h, short(v - 8));
            m.hSpeed = dir * 2;
            m.vSpeed = 0;
            m.CheckInBounds();
            if (m.inBounds) {
                if (walkNow && !AdjustSpriteToFloor(&m, 0, kFloorMask, 1))
                    return dropped();
            } else {
                const short floorBottom = effects::OuterActionRect().bottom;
                // Outside the room he is lowered until there is floor 32 pixels ahead of him, and
                // given up at the bottom of the outer area.
                while (WallPixel(short(CentreH(m.rect) + dir * 32), m.rect.bottom) < kFloorMask) {
                    if (m.rect.bottom >= floorBottom)
                        return dropped();
                    OffsetSprite_GH(m, 0, 1);
                }
            }
        } else {
            placement::StartFrameSet(m, frameSet == kSlide ? kSlide : kFall, 0);
            Recentre(m, short(h + dir * 8), short(v - 16));
            if (frameSet == kSlide) {
                m.hSpeed = dir * 12;
                m.vSpeed = 12;
                m.count2 = 4;
            } else {
                m.hSpeed = m.vSpeed = 0;
            }
            Refit(m);
            m.CheckInBounds();
        }
    }
    m.Activate();
    m.kind = 1;
    m.timer = 1;
    m.alive = 1;
    m.generator = int8_t(generator);
    if (g) {
        // Counted after every way of failing, so that a dropped mutant doesn't take up one of the
        // generator's places.
        ++g->liveCount;
        m.genLinkA = g->h;
        m.genLinkB = g->v;
    }
    return 1;
}

void MutantFall() {
    SpriteGH& m = Current();
    Enter(m, kFall, 0);
    m.hSpeed = m.vSpeed = 0;
}

uint8_t CheckMutantExit(SpriteGH* mutant) {
    const short h = CentreH(mutant->rect);
    const int32_t c = Room().GetPieceNumber(h, short(mutant->rect.bottom - 4));
    if (MarkerAt(c) == kExitMarker) {
        const short exitH = CentreH(Room().GetPieceRect(c));
        // He must be less than 8 pixels from the marker's centre. Once set, the flag isn't cleared
        // here, and it keeps him from turning back.
        if (exitH - 8 < h && h < exitH + 8)
            mutant->exited = 1;
    }
    return mutant->exited;
}

void MutantLand() {
    SpriteGH& m = Current();
    Enter(m, kWalk, int8_t(SubRandom() & 7));
    m.hSpeed = m.facing * 2;
    m.flipH = m.facing == -1 ? 1 : 0;
    AdjustSpriteToFloor(&m, 0, kFloorMask, 0);
}

void MutantFalling() {
    SpriteGH& m = Current();
    // From rest a bomb mutant falls at 4, 8 and then 12 pixels a tick, any other at 8, 16 and then
    // 24.
    if (Bomb(m))
        m.vSpeed = m.vSpeed <= 11 ? m.vSpeed + 4 : 12;
    else
        m.vSpeed = m.vSpeed <= 23 ? m.vSpeed + 8 : 24;
    int32_t d = m.vSpeed;
    bool landed = false;
    while (d != 0) {
        // At full speed the fall is tested every 8 pixels, so water, floors and treetops aren't
        // skipped.
        const int32_t step = std::clamp(d, -8, 8);
        OffsetSprite_GH(m, 0, short(step));
        d -= step;
        if (CheckWaterSplash_Self(&m, 0, kHalfSplash, nullptr, 1))
            return;
        if (CheckFloors(&m, 0, 0, 1)) {
            landed = true;
            break;
        }
        const short h = CentreH(m.rect);
        if (TreesPixel(h, m.rect.bottom) && !m.treeHit) {
            DoSmallSplash(kLeaves, h, m.rect.bottom);
            // The leaves fly once a fall, though he may pass through many tree pixels.
            m.treeHit = 1;
        }
        if (effects::LeftPlay(m.rect)) {
            EnemyOff(&m);
            return;
        }
    }
    if (!landed)
        return;
    ClimbOntoFloor(m);
    // The living get up with a single wave and walk on, dead bomb mutants explode, and other dead
    // ones splat. The explosion returns early because its own animation takes over the sprite.
    if (m.alive) {
        Enter(m, kWave, 1);
        m.timer = 1;
        m.kind = uint8_t(-1);
    } else if (Bomb(m)) {
        m.soundChan = NextChan();
        ExplodeBomb(&m, 1, purpleTABLE);
        UpdateGenerator_MutantParachute();
        return;
    } else {
        PlaySound_GH3(&splatSND, NextChan(), &m.drawRect, 255, 60, 0, 0);
        if (m.burning)
            DoSmokePuff(CentreH(m.rect), m.rect.bottom);
        Enter(m, kDie, 0);
        OffsetSprite_GH(m, short(-m.facing * 4), 0);
    }
    Refit(m);
    m.hSpeed = m.vSpeed = 0;
}

void UpdateGenerator_MutantParachute() {
    const SpriteGH& m = Current();
    if (Generator* g = GeneratorOf(m.generator)) {
        if (g->liveCount > 0)
            --g->liveCount;
        // Each loss speeds the generator up by 8, so from 0 it reaches its ceiling of 256 after 32
        // losses.
        g->speedUp = g->speedUp <= 255 ? g->speedUp + 8 : 256;
    }
    if (!levelEXTRA.airborne || levelEXTRA.parachutes != 0)
        return;
    // Mutants that are exploding don't count as left, which is why callers start the explosion
    // before they come here.
    for (int i = kMutants - 1; i >= 0; --i)
        if (_MUTANT[i].on && _MUTANT[i].action != kExplosion)
            return;
    PlaySound(&secretSND, NextChan(), 60);
    DoSwitchPiece(0, 1);
    // Clearing the flag makes the reward a single event, and the generators are stopped so that no
    // more mutants arrive.
    levelEXTRA.airborne = 0;
    for (generNum = kGenerators - 1; generNum >= 0; --generNum)
        _GENER[generNum].active = 0;
}

void MoveMutants() {
    for (mutantNum = kMutants - 1; mutantNum >= 0; --mutantNum) {
        SpriteGH& m = _MUTANT[mutantNum];
        if (!m.on)
            continue;
        if (stoneTABLE && m.colorTable == stoneTABLE) {
            MoveEnemy_Stoned(&m, kHalfSplash);
        } else {
            if (m.action == kWalk) {
                if (!Overlaps(m.rect, Room().viewRect))
                    m.count1 = GameSecs(2.0f);
                else if (m.count1 != 0)
                    --m.count1;
            }
            switch (m.action) {
            case kWalk:
            case kWave:
                WalkOrWave(m);
                break;
            case kSlide:
                Slide(m);
                break;
            case kLand:
                MutantLand();
                break;
            case kClimb:
                RopeDescent(m);
                break;
            case kFall:
                if (m.mode == kFloating)
                    Float(m);
                else
                    MutantFalling();
                break;
            case kChute:
            case kChuteFloat:
                Parachute(m);
                break;
            case kChuteRip:
                MutantFalling();
                break;
            default:
                break;
            }
        }
        // The move may have removed him, in water for instance, so the closing checks need him
        // still on.
        if (m.on)
            EndOfTick(m);
    }
    mutantNum = -1;
}

void AnimateMutants() {
    for (mutantNum = kMutants - 1; mutantNum >= 0; --mutantNum) {
        SpriteGH& m = _MUTANT[mutantNum];
        // Statues keep the frame in which they were petrified.
        if (m.on && !(stoneTABLE && m.colorTable == stoneTABLE))
            AnimateOne(m);
    }
    mutantNum = -1;
}

int16_t HitMutant(int8_t hitKind) {
    SpriteGH& m = Current();
    if (stoneTABLE && m.colorTable == stoneTABLE) {
        if (BreaksStatue(hitKind)) {
            MutantShatter(&m);
            return 1;
        }
        return 0;
    }
    if (Bomb(m)) {
        if (hitKind == kHitBlast) {
            m.soundChan = NextChan();
            ExplodeBomb(&m, 1, purpleTABLE);
            UpdateGenerator_MutantParachute();
            return 1;
        }
        // Only a projectile can strike below the chute; the weapons have
        // none to compare and are not deflected.
        const bool projectile = hitKind == kHitRock || hitKind == kHitFireball ||
                                hitKind == kHitStoneball || hitKind == kHitBolt;
        // The rectangle is narrowed by 4 pixels on each side before the bounce. A rock whose top
        // lies below the chute's lower edge is thrown back and does no harm.
        if (projectile && rockNum >= 0 && rockNum < kRocks) {
            const Rect chute = GetHotRect(&m, 1);
            SetSpriteReal(&m, 0);
            m.realRect.left = short(m.realRect.left + 4);
            m.realRect.right = short(m.realRect.right - 4);
            if (_ROCK[rockNum].realRect.top > chute.bottom) {
                BounceRock(&m.realRect);
                PlaySound_GH3(&mutantSND[0], FreeChan(), &m.drawRect, 255, 60, 0, 0);
                return 0;
            }
        }
    }
    // Any hit that gets this far tears the chute and marks him dead, yet returns 0; he then drops,
    // and his landing sets off the explosion. Further hits on the torn chute are ignored.
    if (m.action == kChute || m.action == kChuteFloat) {
        PlaySound_GH3(&ripSND, NextChan(), &m.drawRect, 255, 60, 0, 0);
        Enter(m, kChuteRip, 0);
        m.alive = 0;
        return 0;
    }
    if (m.action == kChuteRip)
        return 0;
    if (hitKind == kHitStoneball && !Bomb(m))
        return HitEnemy_Stone(&m, 0, nullptr);
    // A hop holds him up to 8 pixels above the ground, so he is set down before the wall is probed
    // beneath him.
    if (m.action == kHop)
        AdjustSpriteToFloor(&m, 0, kFloorMask, 0);
    const bool climbing = m.action == kClimb;
    const short h = CentreH(m.rect);
    const uint8_t under = WallPixel(h, short(m.rect.bottom + 4));
    if (!climbing && m.action != kSlide && m.action != kFall &&
        WallPixel(h, short(m.rect.bottom + 16)) <= 139 && under != 142 && under != 254) {
        Enter(m, kDie, 0);
    } else {
        // A walker is moved off his spot before he falls; on a rope he drops straight from where
        // he hangs.
        if (!climbing)
            OffsetSprite_GH(m, short(m.facing * 4), 8);
        Enter(m, kFall, 2);
    }
    PlaySound_GH3(&mutantSND[1], NextChan(), &m.drawRect, 255, 60, 0, 0);
    // MutantFalling reads this on landing to choose between getting up and dying.
    m.alive = 0;
    if (hitKind == kHitFireball || hitKind == kHitBlast) {
        DoSmallFireBlast(CentreH(m.rect), CentreV(m.rect), nullptr);
        m.colorTable = fireTABLE;
        // The timer restarts for CatchFire, and burning is kept so that a landing from a fall can
        // add its smoke.
        m.timer = 0;
        m.burning = 1;
    } else {
        m.burning = 0;
    }
    return 1;
}

void MutantShatter(SpriteGH* mutant) {
    PlayLevelSound_GH3(&crumbleSND, NextChan(), &mutant->rect, 256, 72, 0, 0);
    DoShatter(&mutant->rect, kStonePieces, 8, 0, 0, 1);
    // Removed last, because the sound and the pieces still need his rectangle.
    EnemyKill(mutant);
}
