// Pounders: blocks in _TRAP (frame set 345) that rise, hang and drop onto
// the floor below, over and over. homeRect is the travel zone (its top sets
// how high the pounder rises; the drawing clips to it), dirV -1 rising and
// +1 waiting or falling, timer the steps left to wait at the top, toggle
// set once it has slammed onto the dead hero.
//
// Main thread only.
#pragma once

#include <cstdint>

// The skill's top speed and speed change per step (0 for a skill outside 0-3).
int32_t PounderMaxSpeed();
int32_t PounderMaxAccel();
// Runs _TRAP[trapNum] through that many steps; 1 when any was a slam.
uint8_t MovePounder(int16_t steps);
