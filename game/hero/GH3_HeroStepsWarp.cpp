// The warp: the hero turns to the viewer and dissolves, and reappears in
// the room the game loop takes him to; and the slide into a chute room.
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Weapons.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kNote = 60;
constexpr int8_t kLastTeleportStep = 11;
constexpr uint8_t kHiddenTicks = 30;
constexpr int16_t kArrivalPause = 4;
constexpr int32_t kSlideFallLimit = 48;

// 255 forward: dissolving, then hidden while the game loop counts down.
void WarpOut() {
    if (HERO.frameIndex >= kLastTeleportStep) {
        HERO.frameIndex = kLastTeleportStep + 1;
        HERO.deathCount = kHiddenTicks;
        HERO.on = 0;
        return;
    }
    if (HERO.timer != 0)
        --HERO.timer;
    else
        AlignNextStep(&HERO, 0, -1);
}

// 255 backward: appearing, then the turn into the room.
void WarpIn() {
    if (HERO.frameIndex >= kLastTeleportStep) {
        PlaySound_GH3(&teleportSND[1], heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        AlignNextStep(&HERO, 0, -1);
        return;
    }
    if (HERO.frameIndex > 0) {
        AlignNextStep(&HERO, 0, -1);
        return;
    }
    if (HERO.timer < kArrivalPause) {
        ++HERO.timer;
        return;
    }
    HERO.flipH = 0;
    SetHeroFrameSet(turnforwFRAME, 1);
    HERO.nextAction = standFRAME;
    HERO.alive = 1;
    HERO.tint.Reset();
    ResetHeroColors();
    HERO.alphaMap = nullptr;
    helpSYST.EndTraining();
}

// 175: sliding down a chute, slowing sideways and falling ever faster.
void Slide() {
    if (HERO.hSpeed > 0)
        --HERO.hSpeed;
    else if (HERO.hSpeed < 0)
        ++HERO.hSpeed;
    if (HERO.timer != 0)
        --HERO.timer;
    else
        HERO.vSpeed = HERO.vSpeed + 8 > kSlideFallLimit ? kSlideFallLimit : HERO.vSpeed + 8;
}

} // namespace

void HeroTeleport() {
    inMAZE = inLABY = mazeSliceCHANGE = 0;
    if (!mainLEVEL.builtIn)
        heroFILE.Restore();
    if (In(HERO.action, {standFRAME, runFRAME})) {
        DropWeapon(&HERO, 1, 0, 0);
        SetHeroFrameSet(turnforwFRAME, 0, HeroAnchorH::back, HeroAnchorV::bottom);
        HERO.animDir = 1;
        HERO.nextAction = teleportFRAME;
    } else if (HERO.action == teleportFRAME) {
        PlaySound_GH3(&teleportSND[0], heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
        HERO.headPose = 0;
        HERO.alive = 0;
        HERO.vSpeed = HERO.hSpeed = 0;
        SetHeroFrameSet(teleportFRAME, 0, HeroAnchorH::centre, HeroAnchorV::bottom);
        HERO.animDir = 1;
        helpSYST.EndTraining();
    }
}

void HeroSteps_Warp() {
    if (HERO.action == slideFRAME)
        Slide();
    else if (HERO.action == teleportFRAME)
        HERO.animDir == -1 ? WarpIn() : WarpOut();
}
