// The lift pool's floor query. Lifts are the SpriteGH slots of _LIFT; a
// lift carries sprites while it is on and solid (isPlatform), over its
// collision rectangle (realRect).
#pragma once

#include <cstdint>

// 1 when an active solid lift's collision rectangle holds (h, v) or
// (h, v - 8), so that a point counts from the rectangle's top down to 7
// pixels below its bottom; liftNum is left at that lift. 0 otherwise, with
// liftNum -1. Slots are tried from 15 down.
uint8_t CheckLifts(short h, short v);
