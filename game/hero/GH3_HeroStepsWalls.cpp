/*
 * Plays the hero's reactions to hitting walls and ceilings: HeroSteps_Walls picks a routine by
 * HERO.action, and repeated calls carry the animation on. The routines keep their progress in HERO
 * itself, with frameIndex as the current step, animDir as the direction and index as the count of
 * repeats left. Two further entry points stand apart: one writes an exit code into heroFILE.info
 * when he leaves by the room's top or bottom, the other freezes him in a fixed pose.
 */
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int16_t kTopExit = 2050;
constexpr int16_t kBottomExit = 2051;
constexpr int16_t kStareMode = 5;

void HeroSound(SndCommand2* sound) {
    PlaySound_GH3(sound, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

// Positive h is forward, so with facing -1 a Move(-8, 0) shifts him by +8. v ignores the facing,
// and negative is up.
void Move(int16_t h, int16_t v) {
    OffsetSprite_GH(HERO, short(h * HERO.facing), v);
}

// The reel after a wall: back by `back` pixels, the feet's probe with him,
// and a fall when no floor is left under them.
void Reel(int16_t back) {
    HeroDizzy(&HERO);
    Move(int16_t(-back), 0);
    HERO.footH = short(HERO.footH - back * HERO.facing);
    if (!HeroCheckFloors(1, 6, 0, 0))
        HeroFall(1, 0);
}

// The first call leaves frame 0 and sets the speed to 12; later calls add 8 while it is at most
// 47, giving 20, 28, 36, 44 and finally 52.
void RollOff() {
    if (HERO.frameIndex == 0) {
        HERO.frameIndex = 1;
        ReanchorHero(HERO, HeroAnchorH::centre, HeroAnchorV::top);
        Move(8, 0);
        HERO.vSpeed = 12;
    } else if (HERO.vSpeed <= 47) {
        HERO.vSpeed += 8;
    }
}

void HitWall() {
    const int8_t step = HERO.frameIndex;
    if (step == 1 || step == 2) {
        AlignNextStep(&HERO, 6, -1);
        if (HERO.frameIndex == 2)
            Move(-8, 0);
    } else if (step == 3) {
        Reel(12);
    }
}

// The two moves add up to 14 pixels back, and the 8 up is cancelled by the 8 down before the reel
// starts.
void BumpWall() {
    if (HERO.frameIndex < 2) {
        AlignNextStep(&HERO, 6, -1);
        if (HERO.frameIndex == 1)
            Move(-6, -8);
        else if (HERO.frameIndex == 2)
            Move(-8, 8);
    } else {
        Reel(8);
    }
}

// Seven staggers (footsteps on step 4), then three head shakes between
// steps 5 and 7, then a duck.
void BumpHead() {
    AlignNextStep(&HERO, 6, -1);
    switch (HERO.frameIndex) {
    case 1:
        // Step 2 turns the animation round, so the staggers do not come back to this health test.
        if (HERO.health == 0) {
            HeroKill(HERO.facing);
            return;
        }
        HERO.animCount = 4;
        break;
    case 4:
        HeroSound(&stepSND[2]);
        --HERO.index;
        HERO.animDir = -1;
        break;
    case 2:
        // HERO.index must hold the stagger count before the action starts; at 0 the first arrival
        // here goes straight to the shakes.
        if (HERO.index == 0) {
            AlignNextAction(&HERO, bumpheadFRAME, 5, 6, -1);
            HeroSound(&shakeSND);
            // Two gives three arrivals at step 7: index goes 2 to 1, then 1 to 0, and the third
            // ends in the duck.
            HERO.index = 2;
        } else {
            HERO.animDir = 1;
        }
        break;
    default:
        break;
    }
    if (HERO.frameIndex == 7) {
        if (HERO.index == 0) {
            SetHeroFrameSet(duckFRAME, 2, HeroAnchorH::back);
            Move(-1, 0);
        } else {
            HERO.animDir = -1;
            --HERO.index;
        }
    } else if (HERO.frameIndex == 5) {
        HERO.animDir = 1;
    }
}

void HitHead() {
    if (HERO.frameIndex >= 2)
        return;
    AlignNextStep(&HERO, 3, -1);
    if (HERO.frameIndex == 1)
        HERO.animCount = 1;
}

bool CellInRoom(int32_t cell) {
    return cell >= 0 && cell < mainLEVEL.numPieces;
}

} // namespace

void HeroSteps_Walls() {
    switch (HERO.action) {
    case rolloffFRAME:
        RollOff();
        break;
    case hitwallFRAME:
        HitWall();
        break;
    case bumpwallFRAME:
        BumpWall();
        break;
    case bumpheadFRAME:
        BumpHead();
        break;
    case hitheadFRAME:
        HitHead();
        break;
    default:
        break;
    }
}

// Probes at mid-height, at the centre and 32 pixels to both sides; the first matching marker with
// a nonzero exit wins.
void CheckExitUpDown() {
    const Rect& r = HERO.rect;
    const Rect& room = mainLEVEL.levelRect;
    const short c = short((r.left + r.right) / 2);
    const short v = short((r.top + r.bottom) / 2);
    for (short h : {short(c - 32), c, short(c + 32)}) {
        const int32_t cell = mainLEVEL.GetPieceNumber(h, v);
        if (!CellInRoom(cell))
            continue;
        const uint16_t marker = mainLEVEL.GetPiece(8, cell);
        if (HERO.dirV == -1 && r.top < room.top && marker == kTopExit &&
            levelEXTRA.sideExit[2] != 0) {
            heroFILE.info.exitCode = levelEXTRA.sideExit[2];
            heroFILE.info.exitPiece = kTopExit;
            return;
        }
        // The bottom exit triggers 8 pixels early: with room.bottom at 480, r.bottom of 472 is
        // enough.
        if (HERO.dirV == 1 && r.bottom >= room.bottom - 8 && marker == kBottomExit &&
            levelEXTRA.sideExit[3] != 0) {
            heroFILE.info.exitCode = levelEXTRA.sideExit[3];
            heroFILE.info.exitPiece = kBottomExit;
            return;
        }
    }
}

void HeroStareUp() {
    SetHeroFrameSet(turnforwFRAME, 0);
    HERO.mode = kStareMode;
    HERO.nextAction = 0;
    HERO.animDir = 1;
    HERO.headPose = 0;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.alive = 0;
    HERO.immune = 1;
}
