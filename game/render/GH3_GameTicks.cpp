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
