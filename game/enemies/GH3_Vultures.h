// The vultures: pests of kind 5 in _PEST that perch on a home point and
// dive at the hero. A vulture's home is homeH/homeV (whole pixels) and its
// home facing stepH; angle is the heading of its dive and turn poses in
// quarter turns (0 down, 3 forward, 2 up, 1 back); diveFlag makes its next
// arrival a dive; toggle says which pass makes the next turn of the loop
// (the movement while 0, the animation while 1); count1 counts the first
// swoop down, count2 the ticks until a hidden vulture (frame set -1)
// returns; fallStart is the depth the current dive levels out at.
//
// The animation pass runs before the movement pass in every tick.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// 1 once a dive sound has started in the current animation pass.
extern uint8_t diveSound;

// One tick of _PEST[pestNum], a vulture that is not stone.
void MoveVultures();
// The checks before each step of a flight (frame set 100); a check that
// fires zeroes the moves left this tick.
void MoveVulturesDive(int16_t* dh, int16_t* dv);
// A hidden vulture's ticks until it returns, by skill.
void SetVultureDelay(SpriteGH* vulture);
// One animation pass over every vulture; pestNum ends at -1.
void AnimateVultures();
