// Stand-ins for routines of the enemies that later work builds, each named as
// the real routine so that its definition takes the place of the stand-in
// (delete the stand-in here when it lands). GH3_EnemiesStandIns.cpp says what
// each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"

class SpriteClass;
class SpriteGH;

// The creators below store the generator index they are given (-1 or 255
// none) and make the sprite alive; NewMutant and NewGuard raise the
// generator's live count, NewGuardDoor and NewCrow do not.
short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t onFloor);
short NewGuard(short h, short v, short generator, uint8_t armoured);
short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched);
// A door of _GDOOR (guardNum left on it) that keeps the generator index.
short NewGuardDoor(short h, short v, short generator);

// The families' hit reactions act on the entry their cursor names; each
// answers 1 (the hit took effect).
int16_t HitCrow(int8_t hitKind);
int16_t HitGuard(SpriteClass* attacker, int8_t hitKind, Rect* area);
int16_t HitMutant(int8_t hitKind);
// A hidden vulture's countdown to its return.
void SetVultureDelay(SpriteGH* vulture);
// A stone mutant that came to rest breaks up; EnemyKill until then.
void MutantShatter(SpriteGH* mutant);

void MoveCrows();
void MoveGuards();
void MoveMutants();
void AnimateGuards();
void AnimateMutants();
void AnimateCrows();
void AnimateVultures();
void MoveVultures();
