// Hanging and climbing: the rope climb and its turn and grab, the swing on
// a rope or the chandelier, the bar, and the climb down over a ledge.
#include <cmath>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_Ropes.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_Lifts.h"

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kClimbSoundGap = 10;
constexpr int16_t kTopExit = 0x802;
constexpr int16_t kBottomExit = 0x803;
constexpr int16_t kOnChainLift = 6;
constexpr int16_t kBoat = 314;
constexpr uint8_t kChandelierSlot = 100;
constexpr int kLegsPart = 3;

struct Offset {
    int8_t h; // times facing
    int8_t v;
};
// The climb's move into each step, going up; going down retraces it.
constexpr Offset kRopeSteps[4] = {{0, -4}, {-2, -8}, {0, -8}, {2, -10}};

void ClimbSound(Hero& h) {
    if (h.soundDelay == 0) {
        h.soundChan = FreeChan();
        PlaySound_GH3(&climbSND, h.soundChan, &h.drawRect, 255, kNote, -1, -1);
        h.soundDelay = kClimbSoundGap;
    } else {
        --h.soundDelay;
    }
}

void OntoRope(Hero& h, HeroAnchorV anchor) {
    h.frameIndex = 0;
    ReanchorHero(h, HeroAnchorH::centre, anchor);
    CentreHeroOn(h, short(h.ropeH - 2 * h.facing), CentreV(h.rect));
}

// Out of the room's top: held with his top at the view's top; a top exit
// marker at his cell records the exit.
void HoldAtTop(Hero& h) {
    OntoRope(h, HeroAnchorV::top);
    for (int32_t pass = 0; pass < 4096 && h.rect.top < viewRECT.top; ++pass)
        OffsetSprite(h, 0, 1);
    const int32_t cell = RoomCell(CentreH(h.rect), CentreV(h.rect));
    if (cell >= 0 && mainLEVEL.GetPiece(8, cell) == kTopExit && levelEXTRA.sideExit[2] != 0) {
        heroFILE.info.exitPiece = kTopExit;
        heroFILE.info.exitCode = levelEXTRA.sideExit[2];
    }
}

// Down to the room's bottom: held 8 px above it; a bottom exit marker
// beside or at his cell records the exit.
void HoldAtBottom(Hero& h) {
    const short limit = short(mainLEVEL.levelRect.bottom - 8);
    for (int column = -1; column <= 1; ++column) {
        const short x = short(CentreH(h.rect) + 32 * column);
        OntoRope(h, HeroAnchorV::bottom);
        for (int32_t pass = 0; pass < 4096 && h.rect.bottom > limit; ++pass)
            OffsetSprite(h, 0, -1);
        const int32_t cell = RoomCell(x, CentreV(h.rect));
        if (cell >= 0 && mainLEVEL.GetPiece(8, cell) == kBottomExit &&
            levelEXTRA.sideExit[3] != 0) {
            heroFILE.info.exitPiece = kBottomExit;
            heroFILE.info.exitCode = levelEXTRA.sideExit[3];
            return;
        }
    }
}

// 179: the hero changes hands to face the other way.
void RopeTurn() {
    SetHeroFrameSet(ropeclimbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    HERO.facing = int8_t(-HERO.facing);
    HERO.flipH = HERO.flipH ? 0 : 1;
    OffsetSprite(HERO, short(-2 * HERO.facing), 0);
    HERO.timer = 1;
    if (HERO.mode != kOnChainLift)
        HeroAdjustRope();
}

// 180: the hero catches the next rope or a chain lift.
void RopeGrab() {
    SetHeroFrameSet(ropeclimbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    CentreHeroOn(HERO, short(HERO.ropeH - 2 * HERO.facing), CentreV(HERO.rect));
    OffsetSprite(HERO, 0, -6);
    HERO.timer = 1;
    HERO.dirV = -1;
    if (HERO.mode == kOnChainLift && HERO.rideSprite) {
        const Rect& lift = HERO.rideSprite->realRect;
        CentreHeroOn(HERO, short(CentreH(lift) - 2 * HERO.facing), CentreV(lift));
    } else {
        HeroAdjustRope();
    }
}

// 173: the pose follows the swing: legs forward on the way out, tucked at
// the turn.
void Swing() {
    FreeSprite* swing = nullptr;
    if (HERO.ropeSlot == kChandelierSlot)
        swing = &CHAND;
    else if (HERO.ropeSlot < kRopes)
        swing = &_ROPE[HERO.ropeSlot];
    if (!swing || HERO.facing == 0)
        return;
    const float a = swing->Angle();
    const float p = swing->PrevAngle();
    const int d = int(std::trunc(90.0f - a));
    const int s = int(std::trunc(p - a));
    const int8_t f = HERO.facing;
    const bool with = (p >= a ? 1 : -1) == f;
    int8_t step = HERO.frameIndex;
    // Written for facing +1; facing -1 mirrors the deviation and the speed.
    const int fd = d * f;
    const int fs = s * f;
    if (fd < 0 && step > 1)
        step = (f > 0 ? s <= -7 : s > 6) ? 0 : 1;
    if (fd > -35 && with && step == 0)
        step = 1;
    if (fd > 0 && with && fs > 3)
        step = 2;
    if (fd > 30 && with)
        step = 3;
    if (fd < 50 && !with && step == 3)
        step = 4;
    HERO.frameIndex = step;
    ReanchorHero(HERO, HeroAnchorH::centre, HeroAnchorV::middle);
}

void DangleLegs(Part& legs) {
    legs.prevAction = legs.action;
    legs.SetFrame(FrameSetHead(legsdangleFRAME));
    legs.action = legsdangleFRAME;
    legs.frameIndex = 0;
    legs.animCount = 0;
    legs.on = 1;
}

// 217: hanging still the legs swing, then dangle to rest; moving along the
// bar the climbing sound plays every 11 ticks.
void HangBar() {
    if (HERO.moveH) {
        ClimbSound(HERO);
        return;
    }
    if (HERO.parts.Size() <= uint32_t(kLegsPart))
        return;
    Part& legs = HERO.parts[kLegsPart];
    if (legs.action == legshangFRAME) {
        if (legs.frameIndex != 1) {
            legs.frameIndex = 1;
        } else {
            DangleLegs(legs);
            HERO.index = 1;
            HERO.animCount = 1;
        }
        AlignPart(&legs, 3, &HERO, 3);
    } else if (legs.action == legsdangleFRAME && legs.frameIndex < 2) {
        if (HERO.index != 0 && legs.frameIndex == 1) {
            legs.frameIndex = 0;
            --HERO.index;
        } else {
            ++legs.frameIndex;
        }
        AlignPart(&legs, 3, &HERO, 3);
        HERO.animCount = 1;
    }
}

// 228: climbing down over a ledge, or back up onto it.
void DownClimb() {
    if (HERO.animDir == -1) {
        if (HERO.frameIndex <= 0) {
            SetHeroFrameSet(crawlFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
            OffsetSprite_GH(HERO, short(-2 * HERO.facing), -7);
            HERO.animDir = 1;
        } else {
            AlignNextStep(&HERO, 4, -1);
        }
        return;
    }
    if (HERO.frameIndex == 0) {
        AlignNextStep(&HERO, 4, -1);
        if (CheckLifts(CentreH(HERO.rect), HERO.rect.bottom)) {
            SpriteGH* lift = &_LIFT[liftNum];
            if (HERO.rideSprite != lift && lift->action == kBoat) {
                HERO.rideSprite = lift;
                HERO.clip.bottom = HERO.rect.bottom;
            }
        }
        return;
    }
    SetHeroFrameSet(endclimbFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    OffsetSprite_GH(HERO, short(-HERO.facing), 10);
    HERO.animDir = -1;
}

} // namespace

void AnimateHero_RopeClimb(Hero& h) {
    const bool player = IsHero(&h);
    // Grease is the player's hero's: the prince's rope has none to test.
    const uint8_t greased = player ? CheckGreasedRope(1) : 0;
    if (h.action == fallFRAME)
        return;
    if (h.timer != 0)
        --h.timer;
    if (!h.moveV)
        return;
    h.prevAction = ropeclimbFRAME;
    const int8_t f = h.facing;
    int8_t step = h.frameIndex < 0 || h.frameIndex > 3 ? 0 : h.frameIndex;
    if (h.dirV == -1) {
        step = int8_t(step >= 3 ? 0 : step + 1);
        OffsetSprite_GH(h, short(kRopeSteps[step].h * f), kRopeSteps[step].v);
    } else {
        OffsetSprite_GH(h, short(-kRopeSteps[step].h * f), short(-kRopeSteps[step].v));
        step = int8_t(step <= 0 ? 3 : step - 1);
    }
    h.frameIndex = step;
    ReanchorHero(h, HeroAnchorH::centre, HeroAnchorV::top);
    if (player) {
        if (h.dirV == -1 && h.rect.top < viewRECT.top) {
            HoldAtTop(h);
            return;
        }
        if (h.dirV == 1 && h.rect.bottom >= mainLEVEL.levelRect.bottom - 8)
            HoldAtBottom(h);
        if (CheckEndOfRope(greased))
            return;
        if (HeroAdjustRope())
            return;
    }
    ClimbSound(h);
}

void HeroSteps_Rope() {
    switch (HERO.action) {
    case ropeclimbFRAME:
        AnimateHero_RopeClimb(HERO);
        break;
    case ropeturnFRAME:
        RopeTurn();
        break;
    case ropegrabFRAME:
        RopeGrab();
        break;
    default:
        break;
    }
}

void HeroSteps_Hang() {
    switch (HERO.action) {
    case swingFRAME:
        Swing();
        break;
    case hangbarFRAME:
        HangBar();
        break;
    case downclimbFRAME:
        DownClimb();
        break;
    default:
        break;
    }
}
