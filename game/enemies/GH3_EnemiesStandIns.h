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

class SpriteGH;

void MoveEnemy_Stoned(SpriteGH* sprite, int32_t splashVolume);
void HitEnemy_Stone(SpriteGH* sprite, uint8_t a, SpriteGH* by);
short NewMutant(short h, short v, short generator, int16_t frameSet, uint8_t onFloor);
short NewGuard(short h, short v, short generator, uint8_t armoured);
short NewCrow(short h, short v, short generator, int16_t frameSet, uint8_t perched);

void MoveCrows();
void MoveGuards();
void MoveMutants();
void AnimateGuards();
void AnimateMutants();
void AnimateCrows();
void AnimateVultures();
void MoveHenchmen();
void AnimateHenchmen();
void MoveBuckets();
void MoveBrooms();
// Answers 0: no broom is made.
int16_t NewBroom(int16_t h, int16_t v, int8_t dir, int8_t size, int8_t push);
class SpriteGH;
// The henchman lets go of the boulder he carries.
void HenchDropBoulder(SpriteGH* henchman);
// Answers 0: no henchman stands on the hero's floor line (r untouched).
uint8_t CheckHenchmanPosition(Rect* r);
