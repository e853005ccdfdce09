// Enchanted brooms: a struck broom splits into three smaller ones (large,
// middle, small), the smallest only flinch; a stoneball petrifies a broom
// and a petrified broom shatters under a weapon or a blast. MoveBrooms also
// drifts the extras.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// A broom of size 0 to 2 centred on (h, v), pushed sideways by push pixels
// and let down onto the floor; it stands still for its first 9 ticks. 1
// when made (broomNum on it), 0 when _BROOM is full (broomNum -1).
int16_t NewBroom(int16_t h, int16_t v, int8_t dir, int8_t size, int8_t push);
// One tick of every broom, then of every extra that drifts.
void MoveBrooms();
// The current broom's reaction to a hit; 1 when the hit counted.
int16_t HitBroom(int8_t hitKind);
