// What a landing does: a jump ends in a crouch, a fall of more than 35
// pixels costs 15 health and one of 88 or more kills, a knock-down or a
// head hit ends where it was going. alignIndex is the align point of the
// feet that found the floor (6 or 7).
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

void HeroLand(int8_t alignIndex);
