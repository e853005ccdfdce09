#include "engine/app/QN_Startup.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kFullHealth = 100;
// Ticks between two points of the health countdown, less one.
constexpr uint8_t kHealthDrainTicks = 57;
constexpr uint8_t kLeastRocks = 10;
constexpr uint8_t kNoRope = 255;
constexpr int8_t kFeet = 6; // the align point at the hero's feet
// Modes a reset keeps: the warp's and the dusting off's.
constexpr int16_t kDustOffMode = 200;
constexpr int16_t kTeleportMode = 255;
// The pack's engine sound sits in the middle of the 640-pixel screen.
constexpr int16_t kScreenMiddle = 320;

// Entering a room climbing up: the up control acts as held until the climb
// reaches the top.
bool ClimbsOnEntry() {
    if (HERO.action == upstairFRAME)
        return true;
    if (HERO.action != climbFRAME)
        return false;
    const short h = short((HERO.rect.left + HERO.rect.right) / 2 - 8);
    const uint16_t piece =
        mainLEVEL.GetPiece(4, mainLEVEL.GetPieceNumber(h, short(HERO.rect.top + 12)));
    return piece == 0xb78 || piece == 0xb79 || piece == 0xb7b || piece == 0xb7c;
}

bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// A hero who entered flying has the pack's engine running.
void StartPackOnEntry() {
    if (HERO.action != chopflyFRAME) {
        HERO.flying = 0;
        return;
    }
    CHOP.propFast = CHOP.propRow = CHOP.engineOn = 1;
    CHOP.broken = 0;
    CHOP.sinkOffset = CHOP.sinkTarget = 0;
    StopLoopChannel(heroLoopCHAN);
    loopSND[1] = chopperSND;
    StartLoopSound(chopperSND, heroLoopCHAN, kScreenMiddle);
    if (heroFILE.info.gas == 0)
        ChopperNoGas();
    HERO.flying = 1;
}

void ClearHeroFlags() {
    if (HERO.mode != kTeleportMode && HERO.mode != kDustOffMode)
        HERO.mode = 0;
    HERO.nextAction = 0;
    HERO.ropeSlot = kNoRope;
    HERO.rideSprite = nullptr;
    HERO.drainCount = kHealthDrainTicks;
    if (HERO.action != teleportFRAME)
        HERO.alive = 1;
    HERO.deathCount = HERO.sunk = HERO.landState = HERO.stairState = HERO.chopState = 0;
    HERO.behindFlag = HERO.headFlag = HERO.dizzy = HERO.stunned = HERO.dizzyTurns = 0;
    HERO.poisonKind = 0;
    HERO.headPose = 1;
}

void ClearProfileFlags() {
    HeroInfo& info = heroFILE.info;
    info.exitCode = info.exitPiece = 0;
    info.mouseAction = info.aimMode = info.weaponSwing = 0;
    if (info.rocks < kLeastRocks)
        info.rocks = kLeastRocks;
}

} // namespace

void ResetHero() {
    const uint8_t health = HERO.health;
    HERO.SetTo(heroSTART);
    HERO.health = inMAZE && mazeSliceCHANGE ? health : kFullHealth;
    mazeSliceCHANGE = 0;
    freeCHOP.active = freeCHOP.shown = 0;
    if (HERO.action == crawlFRAME || HERO.action == duckFRAME)
        HeroAdjustFloors(kFeet);
    HERO.dirV = -1;
    HERO.moveH = HERO.moveV = 0;
    if (!IsEmpty(HERO.rect)) {
        if (HERO.action == standFRAME || HERO.action == mstarStand)
            HeroStand();
        HERO.Activate();
    }
    if (HERO.action != slideFRAME)
        HERO.hSpeed = HERO.vSpeed = 0;
    ClearProfileFlags();
    ClearHeroFlags();
    ResetHeroColors();
    levelEXTRA.comboStep = 0;
    HERO.struckFlag = HERO.staring = 0;
    levelEXTRA.heroCarried = 0;
    animON = 1;
    heroFILE.info.storeToggle = 0;
    HERO.ResetClip();
    HERO.downBlocked = ClimbsOnEntry() ? 1 : 0;
    StartPackOnEntry();
    SetHeroReal();
    // The camera snaps to the restored hero, so that the reset's first
    // scan of the view sees the room where the player will.
    CheckHeroScroll(1);
    UpdateScrollView(1);
    ReplaceStamps();
    if (Weapon* weapon = HERO.HasWeapon(0)) {
        weapon->on = 1;
        HeroAlignWeapon();
    }
    if (helpSYST.active)
        helpSYST.delay = 0;
    if (!morgrathDEFEAT) {
        heroINPUT.Reset();
        inputsLOCK = 0;
    }
    HERO.moveDeltaV = HERO.moveDeltaH = 0;
}
