/*
 * Answers the calls the hero's motion makes without changing the hero or the room: most of these
 * functions return at once, and those with a yes or no result say no. Two do a little more:
 * TrapSlot looks up the trap table, and CheckPestStomp notes in a list which pest it was asked
 * about.
 */
#include "game/hero/GH3_HeroMotionStandIns.h"

#include "game/model/ObjectModel.h"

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

// The slot is checked before the address is taken, so -1 or kTraps gives null, and callers must
// test for it.
const SpriteGH* TrapSlot(int slot) {
    return slot >= 0 && slot < kTraps ? &_TRAP[slot] : nullptr;
}

// Grows by one entry a call, repeats included, and is not emptied here.
std::vector<int8_t> stompCHECKS;

uint8_t CheckPestStomp(uint8_t) {
    stompCHECKS.push_back(pestNum);
    return 0;
}

void HeroEnterHaySide() {}
void CheckChopperHazard() {}
void AdjustRopeStoppers() {}
void CheckTombstone() {}
void HeroPackTouchdown() {}

bool PackBroken() {
    return false;
}

void ChopperNoGas() {}

void CountDownStatsDelay() {}
void HeroAimMouse() {}
void HeroActions_() {}
void ToggleWeapon() {}
void HeroTeleport() {}
void TavrinStand() {}

bool HeroCatchSwing() {
    return false;
}

bool HeroFallContacts() {
    return false;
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
void DropWeapon(SpriteGH*, uint8_t, int8_t, int8_t) {}
void HeroDuckDropWeapon() {}
void AnimateHeroParts() {}
void ChopperTumble(int16_t, int16_t, int16_t) {}
void HitEnemy_Stone(SpriteGH*, uint8_t, SpriteGH*) {}
void DoBarrier(int32_t, int32_t, uint8_t, uint8_t) {}
void BlastWall(int32_t) {}
void DoSmokePuff(int16_t, int16_t) {}
void DoDust(int16_t, int16_t, int8_t) {}
void DisableEyes() {}
