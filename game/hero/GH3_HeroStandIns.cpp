#include "game/hero/GH3_HeroStandIns.h"

// Stand-in: the hero's shield.
bool HeroUsingShield() {
    return false;
}

// Stand-in: ropes and bars.
uint8_t HeroCheckRopes(Hero*) {
    return 0;
}

// Stand-in: items, powers and hero stats.
uint8_t HeroCheckGraveDirt(uint8_t) {
    return 0;
}

// Stand-in: the flying pack's sinking.
int8_t ChopSinkOffset() {
    return 0;
}

// Stand-in: the hero entering a haystack from the side.
void HeroEnterHaySide() {}

// Stand-in: flying pack.
void CheckChopperHazard() {}

// Stand-in: ropes and bars.
void AdjustRopeStoppers() {}

// Stand-in: landing.
void CheckTombstone() {}

// Stand-in: the flying pack's touchdown.
void HeroPackTouchdown() {}

// Stand-in: the flying pack worn broken.
bool PackBroken() {
    return false;
}

// Stand-in: flying pack.
void ChopperNoGas() {}

// Stand-in: the lives refill's countdown.
void CountDownStatsDelay() {}

// Stand-in: mouse aiming and throwing.
void HeroAimMouse() {}

// Stand-in: action key dispatch.
void HeroActions_() {}

// Stand-in: per-tick hero input.
void ToggleWeapon() {}

// Stand-in: warp teleport.
void HeroTeleport() {}

// Stand-in: the hero catching a swinging rope.
bool HeroCatchSwing() {
    return false;
}

// Stand-in: a falling hero's contacts (haystacks, the catapult, water, trees).
bool HeroFallContacts() {
    return false;
}

// Stand-in: the flying pack's hazards.
void CheckPackHazards() {}

// Stand-in: the flying pack's crash.
void CrashFallingPack() {}

// Stand-in: the flying pack's checkpoints.
void PackCheckpoints() {}

// Stand-in: the hero grabbing a bar.
void HeroGrabBar() {}

// Stand-in: held weapons and rocks.
void HeroDuckDropWeapon() {}

// Stand-in: hero part sprites.
void AnimateHeroParts() {}

// Stand-in: flying pack.
void ChopperTumble(int16_t, int16_t, int16_t) {}

// Stand-in: held weapons and rocks.
void HeroAlignWeapon() {}

// Stand-in: items, powers and hero stats.
void CheckHeroStats() {}

// Stand-in: flying pack.
void AlignChopperParts_Fly(SpriteGH*) {}

// Stand-in: held rocks and spells.
void HeroAlignRock() {}
