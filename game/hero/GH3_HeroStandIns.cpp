#include "game/hero/GH3_HeroStandIns.h"

#include "engine/levels/QN_SpriteAlign.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/ObjectModel.h"

// Stand-in: the hero's shield.
bool HeroUsingShield() {
    return false;
}

// Stand-in: ropes and bars.
uint8_t HeroCheckRopes(Hero*) {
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

// Stand-in: the flying pack's touchdown.
void HeroPackTouchdown() {}

// Stand-in: the flying pack worn broken.
bool PackBroken() {
    return false;
}

// Stand-in: flying pack.
void ChopperNoGas() {}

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

// Stand-in: the flying pack's half of the hero's part sprites (engine
// sound, propeller, fuel, failure); nothing.
void AnimateHeroPackParts() {}

// Stand-in: flying pack.
void ChopperTumble(int16_t, int16_t, int16_t) {}

// Stand-in: flying pack.
void AlignChopperParts_Fly(SpriteGH*) {}

// Stand-in: the flying pack's fall. Falls as the hero without the pack does.
void HeroFall_Chopper() {
    HeroFall(0, 0);
}
