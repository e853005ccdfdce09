#include "game/hero/GH3_HeroMotionStandIns.h"

#include <initializer_list>

#include "game/hero/GH3_FrameIds.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroState.h"
#include "game/shell/GH3_StatusBar.h"
#include "game/shell/ObjectModel.h"

namespace {
constexpr uint8_t kDeathTicks = 30;
constexpr uint8_t kLastLifeDeathTicks = 7;
constexpr int32_t kFallSpeed = 12;
constexpr int8_t kTripDamage = -15;

bool In(int16_t state, std::initializer_list<int16_t> states) {
    for (int16_t s : states)
        if (s == state)
            return true;
    return false;
}

HeroAnchorH FallAnchor(int8_t anchor) {
    if (anchor > 0)
        return HeroAnchorH::right;
    return anchor < 0 ? HeroAnchorH::left : HeroAnchorH::centre;
}

void StandOrKill() {
    if (HERO.health == 0)
        HeroKill(HERO.facing);
    else
        HeroStand();
}
} // namespace

void HeroFall(uint8_t, int8_t anchor) {
    if (HERO.fallStart == 0)
        HERO.fallStart = HERO.rect.bottom;
    SetHeroFrameSet(FrameId::fallFRAME, 0, FallAnchor(anchor));
    HERO.animDir = 1;
    HERO.hSpeed = 0;
    HERO.vSpeed = kFallSpeed;
    HERO.rideSprite = nullptr;
    HERO.headFlag = 1;
}

void HeroStopWall(int16_t, uint8_t) {
    using namespace FrameId;
    HERO.hSpeed = 0;
    if (In(HERO.action, {runFRAME, weaprunFRAME}))
        HeroStand();
    else if (HERO.action == crawlFRAME)
        HeroDuck();
    else if (In(HERO.action, {runjumpFRAME, jumpFRAME, flyingFRAME, hitheadFRAME}))
        HeroFall(1, 0);
}

void HeroHitHead(uint8_t, int8_t damage) {
    HeroHealth(damage);
    HeroFall(1, 0);
}

void HeroTrip() {
    HeroHealth(kTripDamage);
    HeroFall(1, 0);
}

void HeroDizzy(Hero*) {
    StandOrKill();
}

void HeroShake(Hero*) {
    StandOrKill();
}

void HeroKill(int8_t) {
    HERO.alive = 0;
    HeroHealth(-100);
    if (HERO.deathCount == 0)
        HERO.deathCount = heroFILE.info.lives <= 1 ? kLastLifeDeathTicks : kDeathTicks;
}

void HeroDeath() {
    HeroKill(HERO.facing);
}

bool HeroUsingShield() {
    return false;
}

uint8_t HeroCheckRopes(Hero*) {
    return 0;
}

uint8_t HeroCheckGraveDirt(uint8_t) {
    return 0;
}

int8_t ChopSinkOffset() {
    return 0;
}

const SpriteGH* TrapSlot(int slot) {
    return slot >= 0 && slot < kTraps ? &_TRAP[slot] : nullptr;
}

void HeroStompPests() {}
void HeroEnterHaySide() {}
void CheckChopperHazard() {}
void AdjustRopeStoppers() {}
void CheckTombstone() {}
void HeroPackTouchdown() {}
void HeroActionUp() {
    upKey = 1;
}

bool PackBroken() {
    return false;
}

void CountDownStatsDelay() {}
void HeroAimMouse() {}
void HeroActions_() {}
void CheckHeadBump() {}
void CheckStairsDown() {}
void ClimbDownLadder() {}
void TurnOnStairs(int8_t, int16_t) {}
void ToggleWeapon() {}
void HeroTeleport() {}
void TavrinStand() {}

bool HeroCatchSwing() {
    return false;
}

bool HeroFallContacts() {
    return false;
}

uint8_t HeroCheckExitPiece() {
    return 0;
}

bool PlateSwitchBusy() {
    return false;
}

void StartPlateSwitch(int32_t) {}
void MoveEnemy_Stoned(SpriteGH*, int32_t) {}
void CheckPackHazards() {}
void CrashFallingPack() {}
void PackCheckpoints() {}
void HeroGrabBar() {}
void CheckSideExit() {}
void DropWeapon(SpriteGH*, uint8_t, uint8_t, uint8_t) {}
void HeroDuckDropWeapon() {}
void AnimateHeroParts() {}
