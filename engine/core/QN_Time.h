// The engine's clocks: tick waits (60 ticks a second) for fades and small
// animations, the calibrated engine clock in microseconds and milliseconds
// for frame timing, a stopwatch, counter waits, and a clock kept in step
// with a remote one. Every reading goes through the platform clock
// (CurrentClock), so tests run on a fake one; waits sleep to their deadline.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// [0] the recorded tick, [1] the target of the running WaitTicks.
extern uint32_t theTicks[2];

// The engine clock's calibration: the up-time (nanoseconds) and microsecond
// readings of one bracketed pair, and microseconds per up-time unit.
extern unsigned char timeInited;
extern double firstUpTime;
extern double firstMicroseconds;
extern double timeRate;
// Start of a millisecond wait, engine clock milliseconds.
extern double startMilliseconds;

// The stopwatch: running flag and the microsecond reading it started at.
struct TimerTask {
    uint64_t startMicroseconds;
};
extern unsigned char timerInstalled;
extern TimerTask timerTask;

// The counter of the counter waits, in ticks: it is brought up to the tick
// count whenever a counter wait reads it.
extern int32_t mainTIME;
// [0] the recorded counter value, [1] the target of WaitTime.
extern int32_t theTime[2];

// Records the current tick.
void StartTicks();
// Waits until n ticks after the recorded tick, which then holds the tick the
// wait ended on: waits after one StartTicks pace steps n ticks apart. No
// events are handled meanwhile. n <= 0 returns at once.
void WaitTicks(short n);
// True while fewer than n ticks have passed since the recorded tick.
unsigned char UpdateTicks(short n);
// Ticks since the recorded tick; wraps after 32767.
short DelayTicks();

// Calibrates the engine clock once: the first step of start-up. Waits two ticks.
void InitTime();
// Measures the clock's rate again over the time since calibration: the last
// step of start-up.
void UpdateTime();
double LocalMicroseconds();
double LocalMilliseconds();
void StartMilliseconds();
// Sleeps until n milliseconds after StartMilliseconds; returns at once when
// that time has passed.
void WaitMilliseconds(long n);
// A 64-bit count as a double (high word × 2^32 + low word).
double MicrosecondsToDouble(const UnsignedWide& wide);
// The up-time count as a double, in the clock's own units (nanoseconds).
double MicrosecondsAsDouble();

// Starts (or restarts) the stopwatch.
void StartTimer();
// Stops it and answers the microseconds since StartTimer, at most
// 2,000,000,000; 0 when it was not running.
long EndTimer();

// Waits on mainTIME, as the tick waits do on theTicks.
void StartTime();
void WaitTime(long n);
long DelayTime();

// A clock kept in step with a remote clock by measured offsets.
class SynchTime {
public:
    // The local time in microseconds; null reads the engine clock.
    double (*clock)(SynchTime*) = nullptr;
    // Microseconds added to the local time.
    double offset = 0;
    // Drift correction per microsecond of local time since lastSynch.
    double rate = 0;
    // Local time of the last accepted correction; 0 for never.
    double lastSynch = 0;

    double GlobalMicroseconds();
    double GlobalMilliseconds();
    // Applies d, the measured remote time less GlobalMicroseconds(). Within a
    // second of the last correction only differences beyond 10 ms count.
    void SynchMicroseconds(double d, unsigned char adjustRate);
    void SynchMilliseconds(double d, unsigned char adjustRate);

private:
    double Now();
};
