// The final boss's thrown knives (_BOSSPOW[bossPowNum], frame set 18 while
// they fly or fall) and the cook's cleaver (a Weapon of frame set 326):
// a blade that glances off sends up sparks, flies back at a quarter of its
// speed and falls harmlessly; a knife that meets a wall sticks in it and
// fades.
//
// A cleaver's flags: inFlight its thrown flag, harmful its falling flag,
// count1 the weapon mover's slow-down countdown.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class Weapon;

// A falling knife tumbles: eight poses in eight steps.
void AnimateKnife();
// A flying knife glances off the armoured hero or his weapon (flag unused:
// every caller passes 0).
void BounceKnife(uint8_t flag);
// The knife sticks in the wall ahead, its tip where it struck.
void StickKnife();
// A flying cleaver glances off a wall, a barrier (pushed out of `rect`
// first) or the hero's weapon; `sound` 1 plays the glance.
void BounceCleaver(Weapon* weapon, const Rect* rect, uint8_t sound);
// The knocked-down cook's knife falls back behind him.
void DropKnife(Weapon* weapon);
