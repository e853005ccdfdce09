// Stand-ins for routines of the hero that later work builds, each named as the
// real routine so that its definition takes the place of the stand-in (delete
// the stand-in here when it lands). GH3_HeroStandIns.cpp says what each stands
// for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

class Hero;
class SpriteGH;

bool HeroUsingShield();
uint8_t HeroCheckRopes(Hero* hero);
int8_t ChopSinkOffset();
void HeroEnterHaySide();
void CheckChopperHazard();
void AdjustRopeStoppers();
void HeroPackTouchdown();
bool PackBroken();
void ChopperNoGas();
void HeroTeleport();
bool HeroCatchSwing();
bool HeroFallContacts();
void CheckPackHazards();
void CrashFallingPack();
void PackCheckpoints();
void HeroGrabBar();
void AnimateHeroPackParts();
void ChopperTumble(int16_t h, int16_t v, int16_t frameSet);
void AlignChopperParts_Fly(SpriteGH* hero);
// The fall of a hero wearing the flying pack; until it lands, HeroFall(0, 0).
void HeroFall_Chopper();
