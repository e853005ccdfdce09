#include <gtest/gtest.h>

#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_WaitingTasks.h"

namespace {

struct FakeClockScope {
    FakeClock clock;
    FakeClockScope() { SetClock(&clock); }
    ~FakeClockScope() { SetClock(nullptr); }
};

} // namespace

TEST(FakeClock, StandsStillUntilAdvanced) {
    FakeClockScope scope;
    EXPECT_EQ(CurrentClock().Microseconds(), 0u);
    EXPECT_EQ(PlatformTickCount(), 0u);
    scope.clock.Advance(1000000);
    EXPECT_EQ(CurrentClock().Microseconds(), 1000000u);
    EXPECT_EQ(CurrentClock().UpTimeNanoseconds(), 1000000000u);
    EXPECT_EQ(PlatformTickCount(), 60u);
}

TEST(FakeClock, SleepingUntilATickMovesExactlyThere) {
    FakeClockScope scope;
    PlatformSleepUntilTick(3);
    EXPECT_EQ(PlatformTickCount(), 3u);
    EXPECT_EQ(CurrentClock().Microseconds(), 50000u);
    // A tick already reached returns without sleeping.
    uint64_t slept = scope.clock.SleptMicroseconds();
    PlatformSleepUntilTick(2);
    PlatformSleepUntilTick(3);
    EXPECT_EQ(scope.clock.SleptMicroseconds(), slept);
}

TEST(RealClock, IsMonotonicAndSleeps) {
    RealClock clock;
    uint64_t before = clock.Microseconds();
    clock.SleepMicroseconds(2000);
    EXPECT_GE(clock.Microseconds(), before + 2000);
}

// A loop timer installed on a clock far ahead of the one put in after it
// (tests put clocks in and take them out) fires an interval later on the
// new one, not when the new one reaches the old one's time.
TEST(FakeClock, ALoopTimerSetOnAClockAheadFiresAnIntervalLaterOnTheNext) {
    FakeClockScope scope;
    FakeClock ahead;
    ahead.Advance(3600000000u);
    SetClock(&ahead);
    int fired = 0;
    LoopTimerRef timer = InstallLoopTimer(
        0.0, 0.01, [](LoopTimerRef, void* n) { ++*static_cast<int*>(n); }, &fired);
    SetClock(&scope.clock);
    PlatformServeWaitingTasks();
    EXPECT_EQ(fired, 0);
    scope.clock.Advance(10000);
    PlatformServeWaitingTasks();
    EXPECT_EQ(fired, 1);
    RemoveLoopTimer(timer);
}
