// Stairs: runs of the stair codes 1 (leading off to the right) and 2 (to the
// left) in the collision masks of layers 4, 8 and 3, tested in that order.
// The up and down controls start the hero up or down a flight placed so
// that his step machine's fixed strides follow the stair; TurnOnStairs
// turns him about mid-flight.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// A stair beginning at the hero's feet starts the climb.
void CheckStairsUp();
// A stair beginning just below the hero's feet starts the descent.
void CheckStairsDown();
// State 162 facing dir, placed on the stair column x.
void HeroUpStairs2(int8_t dir, short x);
// State 161 facing dir, placed on the stair column x.
void HeroDownStairs2(int8_t dir, short x);
// The same starts, placed by the pieces of a room cell.
void HeroUpStairs(int8_t dir, int32_t cell);
void HeroDownStairs(int8_t dir, int32_t cell);
// New facing dir, new state (161 or 162; another state changes frame set,
// step and facing only); the step mirrored within the stride.
void TurnOnStairs(int8_t dir, int16_t state);
