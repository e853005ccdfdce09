// The timing rule of a display's per-refresh task (Display::InstallVBLTask
// in QN_Displays.h).
#pragma once

#include <cstdint>

// The wake-up after one that was due at next and came at now, in seconds:
// one period on, less 30 % of the time the beam takes to reach the blank
// (beam and height in lines, lineRate in lines per second) when the wake-up
// came within a tenth of a period of its time, else no correction. A beam
// past the middle of the screen counts as lines before the blank, which
// moves the next wake-up later.
double NextVBLWakeUp(double next, double now, double period, double lineRate, int32_t beam,
                     int32_t height);
