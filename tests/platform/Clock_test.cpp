#include <gtest/gtest.h>

#include "engine/platform/QN_Clock.h"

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
