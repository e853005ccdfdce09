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

// The families' hit reactions act on the entry their cursor names; each
// answers 1 (the hit took effect).
int16_t HitBroom(int8_t hitKind);
void SmashBucket(SpriteGH* bucket);
// The knock-downs of the henchman henchNum names.
void KillWhipHench(int8_t hitKind);
void KillShovelHench(int8_t hitKind);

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
// The landed acid drop becomes a puddle.
void AcidPuddle(SpriteGH* drop);
