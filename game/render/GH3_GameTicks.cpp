#include "game/render/GH3_GameTicks.h"

#include <cmath>

int16_t GameSecs(float seconds) {
    const float ticks = seconds * 60.0f / 4.0f;
    if (std::isnan(ticks))
        return 0;
    if (ticks >= 32767.0f)
        return INT16_MAX;
    if (ticks <= -32768.0f)
        return INT16_MIN;
    return int16_t(ticks);
}

float DelaySecs(int32_t ticks) {
    return float(ticks / 15);
}

int32_t SumSpeed(int16_t limit, int8_t step) {
    // A step that does not grow, or a limit the 8-bit running value cannot
    // pass, would never end: the sum stops where the value would wrap.
    if (step <= 0)
        return 0;
    int32_t sum = 0;
    for (int32_t value = step; value < limit && value <= INT8_MAX; value += step)
        sum += value;
    return sum;
}
