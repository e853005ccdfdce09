/*
 * Answers the engine's questions about time from the clock a caller has installed, or from one
 * shared real clock when none is. Ticks are derived from the clock's microsecond count, and waits
 * go through the platform layer, not straight to the clock's own sleep. The installed clock is
 * only borrowed, so it has to outlive its use or be taken out with a null SetClock first.
 */
#include "engine/platform/QN_Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_WaitingTasks.h"

namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Built on first use, so real up-time counts from the first call that needs this clock, not from
// program start.
RealClock& TheRealClock() {
    static RealClock clock;
    return clock;
}

Clock* gClock = nullptr;

} // namespace

ClockDate Clock::LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return kFixedClockDate;
    // The C library counts years from 1900 and months and weekdays from 0: 124, 2 and 2 become
    // 2024, March and Tuesday (3).
    return ClockDate{int16_t(local.tm_year + 1900), int16_t(local.tm_mon + 1),
                     int16_t(local.tm_mday),        int16_t(local.tm_hour),
                     int16_t(local.tm_min),         int16_t(local.tm_sec),
                     int16_t(local.tm_wday + 1)};
}

RealClock::RealClock() : originNanoseconds_(SteadyNanoseconds()) {}

uint64_t RealClock::UpTimeNanoseconds() {
    return uint64_t(SteadyNanoseconds() - originNanoseconds_);
}

uint64_t RealClock::Microseconds() {
    return UpTimeNanoseconds() / 1000;
}

void RealClock::SleepMicroseconds(uint64_t us) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

uint64_t FakeClock::UpTimeNanoseconds() {
    return nanoseconds_;
}

uint64_t FakeClock::Microseconds() {
    return nanoseconds_ / 1000;
}

void FakeClock::SleepMicroseconds(uint64_t us) {
    slept_ += us;
    Advance(us);
}

void FakeClock::Advance(uint64_t us) {
    nanoseconds_ += us * 1000;
}

void FakeClock::AdvanceNanoseconds(uint64_t ns) {
    nanoseconds_ += ns;
}

Clock& CurrentClock() {
    return gClock ? *gClock : TheRealClock();
}

void SetClock(Clock* clock) {
    gClock = clock;
}

ClockDate PlatformLocalDate() {
    if (!gClock && PlatformIsHeadless())
        return kFixedClockDate;
    return CurrentClock().LocalDate();
}

uint32_t PlatformTickCount() {
    return uint32_t(CurrentClock().Microseconds() * 60 / 1000000);
}

void PlatformSleepUntilTick(uint32_t tick) {
    Clock& clock = CurrentClock();
    // Served even when the tick has come already, so that a loop whose pass
    // outlasts its wait still serves them.
    PlatformServeWaitingTasks();
    for (;;) {
        // The signed difference survives a wrapped count: from 0xFFFFFFFE to tick 2 is 4.
        int32_t remaining = int32_t(tick - PlatformTickCount());
        if (remaining <= 0)
            return;
        // Sleep to the start of the target tick; round up so one pass is
        // normally enough.
        uint64_t tickStartUs = (uint64_t(tick) * 1000000 + 59) / 60;
        // Tick 1 starts at 16666.67 us, hence 16667; at 16666 the count is still 0.
        uint64_t now = clock.Microseconds();
        PlatformWaitMicroseconds(tickStartUs > now ? tickStartUs - now : 1);
    }
}
