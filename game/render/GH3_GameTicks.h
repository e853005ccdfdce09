// Durations in logic ticks (15 per second, 66 ms each).
#pragma once

#include <cstdint>

// The ticks in a duration: seconds x 60 / 4 in single precision, truncated
// toward zero. Durations beyond 16 bits saturate; NaN gives 0 (a custom
// room's tag can hold anything).
int16_t GameSecs(float seconds);
// ticks / 15 in integer division, as a float.
float DelaySecs(int32_t ticks);
