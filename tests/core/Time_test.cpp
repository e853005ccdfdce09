#include "engine/core/QN_Time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/QN_Clock.h"

namespace {

constexpr uint64_t kTickUs = 1000000 / 60; // a little under one tick

// Runs the engine's clocks on a fake clock started a little way in, with the
// engine clock uncalibrated.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        clock.Advance(5000000);
        timeInited = 0;
        firstUpTime = 0;
        firstMicroseconds = 0;
        timeRate = 0;
        timerInstalled = 0;
    }
    void TearDown() override {
        SetClock(nullptr);
        timeInited = 0;
    }

    FakeClock clock;
};

} // namespace

TEST_F(TimeTest, WaitTicksPacesFromTheRecordedTick) {
    StartTicks();
    uint32_t start = PlatformTickCount();
    EXPECT_EQ(theTicks[0], start);
    WaitTicks(3);
    EXPECT_EQ(PlatformTickCount(), start + 3);
    EXPECT_EQ(theTicks[0], start + 3);
    EXPECT_GT(clock.SleptMicroseconds(), 0u); // slept, not spun

    StartTicks();
    WaitTicks(2);
    WaitTicks(2);
    EXPECT_EQ(PlatformTickCount(), start + 7);

    // Time spent elsewhere counts toward the next step.
    StartTicks();
    clock.Advance(kTickUs + 100);
    WaitTicks(2);
    EXPECT_EQ(PlatformTickCount(), start + 9);
}

TEST_F(TimeTest, WaitTicksOfNothingReturnsAtOnce) {
    StartTicks();
    uint32_t recorded = theTicks[0];
    clock.Advance(10 * kTickUs);
    WaitTicks(0);
    WaitTicks(-4);
    EXPECT_EQ(theTicks[0], recorded);
    EXPECT_EQ(clock.SleptMicroseconds(), 0u);
}

TEST_F(TimeTest, TickQueries) {
    StartTicks();
    EXPECT_TRUE(UpdateTicks(2));
    EXPECT_EQ(DelayTicks(), 0);
    clock.Advance(2 * 1000000 / 60 + 1);
    EXPECT_FALSE(UpdateTicks(2));
    EXPECT_EQ(DelayTicks(), 2);

    // 32768 ticks later the count has wrapped to negative.
    StartTicks();
    clock.Advance(uint64_t(32768) * 1000000 / 60 + 1);
    EXPECT_EQ(DelayTicks(), -32768);
}

TEST_F(TimeTest, CalibrationFollowsTheClock) {
    InitTime();
    EXPECT_EQ(timeInited, 1);
    EXPECT_DOUBLE_EQ(timeRate, 0.001); // microseconds per nanosecond
    // Calibration waits two ticks.
    EXPECT_GE(clock.SleptMicroseconds(), kTickUs);
    EXPECT_LE(clock.SleptMicroseconds(), 2 * kTickUs + 2);

    double before = LocalMicroseconds();
    EXPECT_NEAR(before, double(clock.Microseconds()), 1.0);
    clock.Advance(2500);
    EXPECT_NEAR(LocalMicroseconds() - before, 2500.0, 0.01);
    EXPECT_NEAR(LocalMilliseconds(), LocalMicroseconds() * 0.001, 1e-9);

    // Calibrated once; a later UpdateTime with no time passed keeps the rate.
    uint64_t slept = clock.SleptMicroseconds();
    InitTime();
    EXPECT_EQ(clock.SleptMicroseconds(), slept);
    firstUpTime = double(clock.UpTimeNanoseconds());
    UpdateTime();
    EXPECT_DOUBLE_EQ(timeRate, 0.001);
}

TEST_F(TimeTest, WaitMilliseconds) {
    InitTime();
    StartMilliseconds();
    WaitMilliseconds(50);
    double waited = LocalMilliseconds() - startMilliseconds;
    EXPECT_GE(waited, 50.0);
    EXPECT_LT(waited, 50.01);

    uint64_t slept = clock.SleptMicroseconds();
    StartMilliseconds();
    WaitMilliseconds(0);
    clock.Advance(1500);
    WaitMilliseconds(1);
    EXPECT_EQ(clock.SleptMicroseconds(), slept);
}

TEST_F(TimeTest, WaitMillisecondsEndsOnAnUncalibratedClock) {
    StartMilliseconds();
    WaitMilliseconds(20);
    EXPECT_EQ(timeInited, 1);
}

TEST_F(TimeTest, Stopwatch) {
    EXPECT_EQ(EndTimer(), 0);
    StartTimer();
    clock.Advance(1500);
    EXPECT_EQ(EndTimer(), 1500);
    EXPECT_EQ(EndTimer(), 0);

    StartTimer();
    clock.Advance(100);
    StartTimer();
    clock.Advance(50);
    EXPECT_EQ(EndTimer(), 50);

    StartTimer();
    clock.Advance(3000000000);
    EXPECT_EQ(EndTimer(), 2000000000);
}

TEST_F(TimeTest, CounterWaitsRunInTicks) {
    StartTime();
    EXPECT_EQ(theTime[0], int32_t(PlatformTickCount()));
    int32_t start = theTime[0];
    WaitTime(5);
    // The wait ends with the counter's new value recorded, as WaitTicks does.
    EXPECT_EQ(theTime[0], start + 5);
    EXPECT_EQ(mainTIME, int32_t(PlatformTickCount()));
    EXPECT_EQ(DelayTime(), 0);
    clock.Advance(2 * kTickUs + 10);
    EXPECT_EQ(DelayTime(), 2);
    uint64_t slept = clock.SleptMicroseconds();
    WaitTime(-1);
    EXPECT_EQ(clock.SleptMicroseconds(), slept);
}

// A start recorded on a clock that was then replaced by one behind it (tests
// swap clocks) counts as now: each wait lasts its own length on the new
// clock, never the distance between the clocks.
TEST_F(TimeTest, WaitsStartedOnAClockAheadLastTheirOwnLength) {
    InitTime();
    clock.Advance(600 * 1000000);
    StartTicks();
    StartTime();
    StartMilliseconds();
    FakeClock behind;
    behind.Advance(1000000);
    SetClock(&behind);
    WaitTicks(2);
    WaitTime(3);
    WaitMilliseconds(20);
    EXPECT_LE(behind.SleptMicroseconds(), 5 * kTickUs + 20000 + 100);
    EXPECT_EQ(theTicks[0], 62u);
    SetClock(&clock);
}

namespace {

double gRemoteNow = 0;

double TestClock(SynchTime*) {
    return gRemoteNow;
}

} // namespace

TEST(SynchTime, SmallCorrectionsWithinASecondAreIgnored) {
    SynchTime t;
    t.clock = TestClock;
    gRemoteNow = 5000000;
    t.SynchMicroseconds(100000, 1); // first correction: taken whole
    EXPECT_DOUBLE_EQ(t.GlobalMicroseconds(), 5100000);

    gRemoteNow += 200000;
    t.SynchMicroseconds(5000, 1);
    t.SynchMicroseconds(5000, 1);
    EXPECT_DOUBLE_EQ(t.offset, 100000);
    EXPECT_DOUBLE_EQ(t.lastSynch, 5000000);

    t.SynchMilliseconds(20, 0);
    EXPECT_DOUBLE_EQ(t.GlobalMilliseconds(), (5200000 + 120000) * 0.001);
    EXPECT_DOUBLE_EQ(t.lastSynch, 5200000);
}

TEST(SynchTime, LaterCorrectionsAdjustTheRate) {
    SynchTime t;
    t.clock = TestClock;
    gRemoteNow = 1000000;
    t.lastSynch = 1000000;
    gRemoteNow = 3000000; // two seconds later
    t.SynchMicroseconds(1000, 1);
    EXPECT_DOUBLE_EQ(t.rate, 0.00025);
    EXPECT_DOUBLE_EQ(t.offset, 500);
    EXPECT_DOUBLE_EQ(t.lastSynch, 3000000);

    // A drift too large for a rate is taken as an offset.
    gRemoteNow = 5000000;
    t.SynchMicroseconds(10000, 1);
    EXPECT_DOUBLE_EQ(t.rate, 0.00025);
    EXPECT_DOUBLE_EQ(t.offset, 10500);
}
