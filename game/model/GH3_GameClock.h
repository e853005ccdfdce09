// The game clock and the sky that follows it, as far as the hero profiles
// and the roster set them. Stand-ins: the day and night cycle replaces
// CalcSkyColors (which does nothing here) and UpdateSkyColors (which shows
// the room's first sky layer) and owns gameTIME.
//
// Main thread only.
#pragma once

#include <cstdint>

// A time of day: hour, minute and second.
struct Time {
    static void Set(Time* time, int8_t h, int8_t m, int8_t s);

    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
};

// The game clock: saved with a hero profile and shown on the main screen.
extern Time gameTIME;

// Choose the sky pictures for the clock's hour and blend them (at once when
// atOnce is set).
void CalcSkyColors();
void UpdateSkyColors(uint8_t atOnce);
