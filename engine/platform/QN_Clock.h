// The one clock of the program. The engine reads time only through these
// calls, so tests can run it on a fake clock that moves only when told to
// (or when the engine sleeps on it).
#pragma once

#include <cstdint>

// A local date and time of day: month 1 to 12, dayOfWeek 1 (Sunday) to 7.
struct ClockDate {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t dayOfWeek;
};

// The date a fake clock and the headless back end answer until told
// otherwise: an ordinary day (no holiday the game marks), so that headless
// runs repeat.
constexpr ClockDate kFixedClockDate = {2024, 3, 12, 12, 0, 0, 3};

class Clock {
public:
    virtual ~Clock() = default;
    // A monotonic count of nanoseconds since the clock started.
    virtual uint64_t UpTimeNanoseconds() = 0;
    // A monotonic count of microseconds since the clock started; a separate
    // counter from the up-time, as the engine's calibration expects.
    virtual uint64_t Microseconds() = 0;
    // Blocks for the given time. A fake clock advances instead.
    virtual void SleepMicroseconds(uint64_t us) = 0;
    // Today's local date; the system's on every clock but the fake one.
    virtual ClockDate LocalDate();
};

// The steady clock of the operating system; waits really sleep.
class RealClock final : public Clock {
public:
    RealClock();
    uint64_t UpTimeNanoseconds() override;
    uint64_t Microseconds() override;
    void SleepMicroseconds(uint64_t us) override;

private:
    int64_t originNanoseconds_;
};

// A clock for tests: time stands still until Advance is called or the
// engine sleeps, which moves the clock by exactly the time slept.
class FakeClock final : public Clock {
public:
    uint64_t UpTimeNanoseconds() override;
    uint64_t Microseconds() override;
    void SleepMicroseconds(uint64_t us) override;

    void Advance(uint64_t us);
    void AdvanceNanoseconds(uint64_t ns);
    uint64_t SleptMicroseconds() const { return slept_; }
    ClockDate LocalDate() override { return date_; }
    void SetLocalDate(const ClockDate& date) { date_ = date; }

private:
    ClockDate date_ = kFixedClockDate;
    uint64_t nanoseconds_ = 0;
    uint64_t slept_ = 0;
};

// The clock in use; the real one unless a test installed another.
Clock& CurrentClock();
// Installs a clock (null restores the real one). The caller keeps ownership.
void SetClock(Clock* clock);

// Today's local date from the clock in use; the fixed date on the headless
// back end while the real clock is in use.
ClockDate PlatformLocalDate();

// Ticks of one sixtieth of a second since the clock started.
uint32_t PlatformTickCount();
// Sleeps until the tick count reaches the given tick (signed comparison,
// so a tick already passed returns at once).
void PlatformSleepUntilTick(uint32_t tick);
