// The game clock: the time of day that runs while the game and the main
// screen are shown (a game minute in about a real second), its record
// timeINFO, and the sky that follows it (GH3_SkyColors.cpp): the two sky
// pictures of the hour cross-faded into scenePMAP in dissolve steps. The
// clock's steps and the sun, moon and stars are the mechanisms' work
// (game/mechanisms/GH3_DayNight.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// A time of day: hour (0-23), minute and second (0-59).
struct Time {
    static void Set(Time* time, int8_t h, int8_t m, int8_t s);

    // Hour first, then minute, then second.
    bool operator==(const Time& o) const {
        return hour == o.hour && minute == o.minute && second == o.second;
    }
    bool operator!=(const Time& o) const { return !(*this == o); }
    bool operator<(const Time& o) const {
        if (hour != o.hour)
            return hour < o.hour;
        if (minute != o.minute)
            return minute < o.minute;
        return second < o.second;
    }
    bool operator>(const Time& o) const { return o < *this; }
    bool operator<=(const Time& o) const { return !(o < *this); }
    bool operator>=(const Time& o) const { return !(*this < o); }

    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
};

// The game clock: saved with a hero profile and shown on the main screen.
extern Time gameTIME;

// A clock read from outside (a profile) brought into 0-23 / 0-59: each
// field wrapped modulo its range, negatives counted back from the top.
void WrapTime(Time* time);

// The game clock's record.
struct TimeInfo {
    uint8_t running = 0;    // the clock advances only while set
    uint8_t starsShown = 0; // the stars are out (1 by night)
    uint32_t lastStep = 0;  // the count (GameClockTicks) of the last step
    uint32_t thisStep = 0;  // the count read at the current call
};
extern TimeInfo timeINFO;
// Ticks that must pass before the clock steps again: 0, every call after
// at least one tick has passed.
extern int16_t timeSPEED;

// Logic ticks the game has run since the game screen opened; a paused tick
// does not count.
extern uint32_t logicTICKS;
// The count the game clock steps by, in 1/60 s: logic ticks x 4 while a
// game is played, so that the clock follows the game, not the wall clock;
// the platform's tick count otherwise.
uint32_t GameClockTicks();

// The clock as 12-hour text ("1:05" at 13:05, "12:30" at 00:30); nothing
// for a null text.
void GetRealTime(StringPtr text);

// Choose the sky pictures and span for the clock's hour, and bring the sky
// in scenePMAP to the clock (whole when atOnce is set, else by the dissolve
// steps since the last update). GH3_SkyColors.cpp.
void CalcSkyColors();
void UpdateSkyColors(uint8_t atOnce);
