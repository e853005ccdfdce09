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

void AnimateHeroParts();
