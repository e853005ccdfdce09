/*
 * Stores a time of day as given; the sky colour functions do nothing.
 */
#include "game/shell/GH3_GameClock.h"

Time gameTIME;

void Time::Set(Time* time, int8_t h, int8_t m, int8_t s) {
    time->hour = h;
    time->minute = m;
    time->second = s;
}

void CalcSkyColors() {}

void UpdateSkyColors(uint8_t) {}
