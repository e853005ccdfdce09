// Durations in logic ticks (15 per second, 66 ms each).
#pragma once

#include <cstdint>

// The ticks in a duration: seconds x 60 / 4 in single precision, truncated
// toward zero. Durations beyond 16 bits saturate; NaN gives 0 (a custom
// room's tag can hold anything).
int16_t GameSecs(float seconds);
// ticks / 15 in integer division, as a float.
float DelaySecs(int32_t ticks);
// step + 2 step + 3 step + ... while the running value stays below limit
// (SumSpeed(10, 3) is 18). The running value is 8 bits wide: the sum ends
// before it would pass 127, and a step of 0 or less sums nothing. Nothing
// in the game calls it.
int32_t SumSpeed(int16_t limit, int8_t step);
