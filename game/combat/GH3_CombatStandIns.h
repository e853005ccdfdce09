// Stand-ins for routines of the hits, generators and projectiles that later
// work builds, each named as the real routine so that its definition takes the
// place of the stand-in (delete the stand-in here when it lands).
// GH3_CombatStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The hero's touch routine on the henchman its cursor names.
void HeroHitHench();
