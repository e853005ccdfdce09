// The day and night cycle: the clock's step on every logic tick (or
// animation frame of the main screen), the sun and the moon on their arcs
// across the view, the 50 stars that fade in at dusk and out at dawn, the
// sky clouds placed with each body, and the night and morning sounds of
// the rooms marked for them. The sky's colours and the clock's record are
// the model's (GH3_GameClock.h, GH3_SkyColors.h).
//
// Random numbers come from mainSEED, in the tick, in a fixed order (the
// clouds at each restart of a body, the sounds every call); the star layout
// draws from a fixed seed and leaves mainSEED as it found it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/model/GH3_GameClock.h"

// Advances the clock by 4 game seconds when a tick has passed since its
// last step (the day counter grows at midnight), blends the sky on, then
// moves the sun, the moon and the stars and plays the ambient sounds.
void DayNightProcess();
// Once, when the main screen is first set up: the fixed sky pictures, the
// clock at 00:00:00 and running, the first sky, the sun, moon and stars.
void InitDayNight();

// The arcs' constants, the horizon at 440 and the star layout.
void InitSunMoon();
// (Re)starts the sun (0) or the moon (1) at its place for the clock, and
// places the 16 sky clouds (48 random numbers).
void ResetSunMoon(int which);
// Re-arms, moves and retires the sun and the moon, starts the stars'
// fading at dusk and dawn, then PlayAmbientSounds.
void MoveSunMoon();
// One fade step of each active star every 9 frames.
void AnimateStars();
// Crickets and the owl by night, the rooster at dawn, in rooms marked for
// them (never in a labyrinth).
void PlayAmbientSounds();

// The body's position for the clock (16.16 screen pixels).
void SunMoonPosition(int which, const Time& t, int32_t* h, int32_t* v);

// Calls of the dawn window left before the rooster may crow again.
extern int16_t roosterDelay;
