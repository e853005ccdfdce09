// Stand-ins for routines of the hits, generators and projectiles that later
// work builds, each named as the real routine so that its definition takes the
// place of the stand-in (delete the stand-in here when it lands).
// GH3_CombatStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteClass;

void AnimateRocks();
void CheckGenerators();
void MoveRocks();
void HeroCheckHits();
// Takes the sprite out of play: off, and no generator any more.
void EnemyOff(SpriteClass* sprite);
// Tests the rectangle against the enemies with the hit kind; 1 when any was
// hit.
int16_t HitEnemies(SpriteClass* by, Rect* area, int8_t hitKind, uint8_t all);
// Hits the current guard (_GUARD[guardNum]) with the hit kind; answers 1.
int16_t HitGuard(SpriteClass* by, int8_t hitKind, Rect* area);
