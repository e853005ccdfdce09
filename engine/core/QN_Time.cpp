#include "engine/core/QN_Time.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_WaitingTasks.h"

uint32_t theTicks[2];
unsigned char timeInited = 0;
double firstUpTime = 0;
double firstMicroseconds = 0;
double timeRate = 0;
double startMilliseconds = 0;
unsigned char timerInstalled = 0;
TimerTask timerTask;
int32_t mainTIME = 0;
int32_t theTime[2];

namespace {

// The stopwatch's longest measurement, in microseconds.
constexpr uint64_t kTimerSpan = 2000000000;

// True while `tick` comes before `target`, across a wrap of the counter.
bool Before(uint32_t tick, uint32_t target) {
    return int32_t(tick - target) < 0;
}

// A recorded start the clock has not reached yet counts as now. A steady
// clock never goes back, but the clock in use can be replaced by another
// (tests put fake clocks in and take them out), and a wait measured from a
// start on the old clock would last as long as the two clocks lie apart.
uint32_t NotAhead(uint32_t start, uint32_t now) {
    return Before(now, start) ? now : start;
}

int32_t ReadMainTime() {
    mainTIME = int32_t(PlatformTickCount());
    return mainTIME;
}

} // namespace

void StartTicks() {
    theTicks[0] = PlatformTickCount();
}

void WaitTicks(short n) {
    theTicks[0] = NotAhead(theTicks[0], PlatformTickCount());
    theTicks[1] = theTicks[0] + uint32_t(int32_t(n));
    while (Before(theTicks[0], theTicks[1])) {
        PlatformSleepUntilTick(theTicks[1]);
        theTicks[0] = PlatformTickCount();
    }
}

unsigned char UpdateTicks(short n) {
    return PlatformTickCount() < theTicks[0] + uint32_t(int32_t(n));
}

short DelayTicks() {
    return short(PlatformTickCount() - theTicks[0]);
}

void InitTime() {
    if (timeInited)
        return;
    // Read the two counters as close together as the system allows: the
    // microsecond reads bracket the up-time read.
    Clock& clock = CurrentClock();
    uint64_t upTime = 0;
    uint64_t micro = 0;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        uint64_t before = clock.Microseconds();
        upTime = clock.UpTimeNanoseconds();
        micro = clock.Microseconds();
        if (micro - before < 150 || attempt == 5)
            break;
        PlatformSleepUntilTick(PlatformTickCount() + 1);
    }
    firstUpTime = double(upTime);
    firstMicroseconds = double(micro);
    timeRate = 1.0;
    timeInited = 1;
    PlatformSleepUntilTick(PlatformTickCount() + 2);
    UpdateTime();
}

void UpdateTime() {
    InitTime();
    Clock& clock = CurrentClock();
    double upTime = double(clock.UpTimeNanoseconds());
    double micro = double(clock.Microseconds());
    // Without time passed on both counters there is no rate to measure; the
    // last one stays.
    if (upTime > firstUpTime && micro > firstMicroseconds)
        timeRate = (micro - firstMicroseconds) / (upTime - firstUpTime);
}

double LocalMicroseconds() {
    return (MicrosecondsAsDouble() - firstUpTime) * timeRate + firstMicroseconds;
}

double LocalMilliseconds() {
    return LocalMicroseconds() * 0.001;
}

void StartMilliseconds() {
    startMilliseconds = LocalMilliseconds();
}

void WaitMilliseconds(long n) {
    // An engine clock not yet calibrated stands still and the wait would
    // never end.
    InitTime();
    startMilliseconds = std::min(startMilliseconds, LocalMilliseconds());
    for (;;) {
        double remaining = double(n) + startMilliseconds - LocalMilliseconds();
        if (!(remaining > 0))
            return;
        PlatformWaitMicroseconds(uint64_t(std::ceil(remaining * 1000.0)));
    }
}

double MicrosecondsToDouble(const UnsignedWide& wide) {
    return double(wide.hi) * 4294967296.0 + double(wide.lo);
}

double MicrosecondsAsDouble() {
    return double(CurrentClock().UpTimeNanoseconds());
}

void StartTimer() {
    if (timerInstalled)
        EndTimer();
    timerInstalled = 1;
    timerTask.startMicroseconds = CurrentClock().Microseconds();
}

long EndTimer() {
    if (!timerInstalled)
        return 0;
    timerInstalled = 0;
    uint64_t elapsed = CurrentClock().Microseconds() - timerTask.startMicroseconds;
    return long(elapsed < kTimerSpan ? elapsed : kTimerSpan);
}

void StartTime() {
    theTime[0] = ReadMainTime();
}

void WaitTime(long n) {
    theTime[0] = int32_t(NotAhead(uint32_t(theTime[0]), PlatformTickCount()));
    theTime[1] = int32_t(uint32_t(theTime[0]) + uint32_t(n));
    while (Before(uint32_t(theTime[0]), uint32_t(theTime[1]))) {
        PlatformSleepUntilTick(uint32_t(theTime[1]));
        theTime[0] = ReadMainTime();
    }
}

long DelayTime() {
    return int32_t(uint32_t(ReadMainTime()) - uint32_t(theTime[0]));
}

double SynchTime::Now() {
    return clock ? clock(this) : LocalMicroseconds();
}

double SynchTime::GlobalMicroseconds() {
    double now = Now();
    return offset + rate * (now - lastSynch) + now;
}

double SynchTime::GlobalMilliseconds() {
    return GlobalMicroseconds() * 0.001;
}

void SynchTime::SynchMicroseconds(double d, unsigned char adjustRate) {
    double now = Now();
    double elapsed = now - lastSynch;
    if (elapsed > 1000000.0) {
        double r = d / elapsed;
        if (adjustRate && lastSynch != 0 && r > -0.001 && r < 0.001) {
            rate += r / 2;
            offset += d / 2;
        } else {
            offset += d;
        }
        lastSynch = now;
    } else if (d > 10000.0 || d < -10000.0) {
        offset += d;
        lastSynch = now;
    }
}

void SynchTime::SynchMilliseconds(double d, unsigned char adjustRate) {
    SynchMicroseconds(d * 1000.0, adjustRate);
}
