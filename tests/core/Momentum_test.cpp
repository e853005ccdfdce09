/*
 * Tests a point that glides towards a target with acceleration and a speed limit, and the small
 * integer helpers of the same core library. Each Update moves both axes one step nearer and keeps
 * speed and state in the point, so the tests call it repeatedly and watch position, speed and
 * Aligned. The number helpers are checked with tables of inputs and answers, mostly at their
 * edges: ties, zero, negative values and the ends of the 32-bit range.
 */
#include "engine/core/QN_Momentum.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QN_Numbers.h"

TEST(Momentum, ResetValues) {
    MomentumPoint p;
    EXPECT_EQ(p.v, 0);
    EXPECT_EQ(p.h, 0);
    EXPECT_EQ(p.speedH, 0);
    EXPECT_EQ(p.stateV, 0);
    EXPECT_EQ(p.accelH, 2);
    EXPECT_EQ(p.accelV, 2);
    EXPECT_EQ(p.maxSpeed, 32);
}

TEST(Momentum, HundredPixelsArriveOnTheSeventeenthUpdate) {
    MomentumPoint p;
    // Point holds v before h, so the whole distance lies on the vertical axis and h must stay 0.
    Point target{100, 0};
    std::vector<int> speeds;
    int arrival = 0;
    for (int update = 1; update <= 17; ++update) {
        p.Update(&target);
        speeds.push_back(p.speedV);
        // The point has to brake in time: passing 100 would mean swinging back.
        EXPECT_LE(p.v, 100) << "update " << update;
        EXPECT_EQ(p.h, 0);
        if (!arrival && p.Aligned(&target))
            arrival = update;
    }
    EXPECT_EQ(arrival, 17);
    EXPECT_EQ(std::vector<int>(speeds.begin(), speeds.begin() + 6),
              (std::vector<int>{2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(speeds.back(), 1);

    // One further update on the target brings the speed from 1 to 0 and clears the state, so the
    // point is really at rest.
    p.Update(&target);
    EXPECT_TRUE(p.Aligned(&target));
    EXPECT_EQ(p.speedV, 0);
    EXPECT_EQ(p.stateV, 0);
}

TEST(Momentum, BothAxesArriveTogether) {
    MomentumPoint p;
    p.h = 10;
    p.v = -20;
    Point target{40, 90}; // v, h
    int update = 0;
    // The limit of 100 only ends the loop if the point never arrives. The distances differ, 60
    // down and 80 across, so one axis has to wait for the other.
    while (!p.Aligned(&target) && update < 100) {
        short step = p.Update(&target);
        EXPECT_LE(step, p.maxSpeed);
        ++update;
    }
    EXPECT_TRUE(p.Aligned(&target));
    EXPECT_LT(update, 40);
}

TEST(Momentum, OnePixelAwayTakesOneUpdate) {
    MomentumPoint p;
    Point target{0, -1};
    EXPECT_EQ(p.Update(&target), 0); // the nudge, not the step, moves it
    EXPECT_TRUE(p.Aligned(&target));
}

TEST(Momentum, NoAccelerationStillArrives) {
    MomentumPoint p;
    p.accelH = 0;
    p.accelV = 0;
    // The longer distance is 7, and seven updates must cover it, so an axis without acceleration
    // still gains a pixel per update. The shorter axis arrives after 5 and has to stay there.
    Point target{5, -7};
    for (int i = 0; i < 7; ++i)
        p.Update(&target);
    EXPECT_TRUE(p.Aligned(&target));
}

TEST(Momentum, StepsAreLimitedToMaxSpeed) {
    MomentumPoint p;
    p.accelH = 20;
    p.maxSpeed = 8;
    Point target{0, 1000};
    short previous = 0;
    for (int i = 0; i < 10; ++i) {
        p.Update(&target);
        EXPECT_LE(p.h - previous, 8);
        previous = p.h;
    }
}

TEST(Numbers, Summation) {
    struct Case {
        // SummationTotal adds 1 to n. SummationAmount goes the other way, to the smallest count
        // whose sum reaches n: 1+2+3 = 6 gives 3 for 6, but 7 needs 4. Negative input mirrors
        // both.
        int32_t n, amount, total;
    };
    const Case cases[] = {{10, 4, 55}, {-1, -1, -1}, {0, 0, 0},
                          {6, 3, 21},  {7, 4, 28},   {-10, -4, -55}};
    for (const Case& c : cases) {
        EXPECT_EQ(SummationAmount(c.n), c.amount) << c.n;
        EXPECT_EQ(SummationTotal(c.n), c.total) << c.n;
    }
}

TEST(Numbers, StretchNumRescalesExactly) {
    struct Case {
        short value, from, to, result;
    };
    // The result is the smallest one that scales back to the value. For 33 of 100 onto 256, 84 *
    // 100 / 256 is 32, so the answer is 85, although the plain proportion is 84.
    const Case cases[] = {{50, 100, 256, 128}, {33, 100, 256, 85}, {100, 100, 256, 256},
                          {0, 100, 256, 0},    {19, 40, 60, 29},   {40, 40, 60, 60},
                          {7, 7, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(StretchNum(c.value, c.from, c.to), c.result) << c.value;
    // The audio window shows the percentage chosen, whichever it is.
    for (short p = 0; p <= 100; ++p)
        EXPECT_EQ(StretchNum(p, 100, 256) * 100 / 256, p);
}

TEST(Numbers, StretchNumReturnsOutsideItsRange) {
    struct Case {
        short value, from, to, result;
    };
    // Each of these would search forever; they answer the plain proportion.
    const Case cases[] = {
        {1, 256, 100, 0}, {-1, 100, 256, -2}, {5, 0, 10, 0}, {5, 10, 0, 0}, {5, -1, 10, -50}};
    for (const Case& c : cases)
        EXPECT_EQ(StretchNum(c.value, c.from, c.to), c.result) << c.value << "," << c.from;
}

TEST(Numbers, PowersOfTwo) {
    struct Case {
        short n, doubled;
    };
    // DoubleNum(n) is 2 to the power n - 1, cut to 16 bits: 16 reaches the sign bit and gives
    // -32768, and 17 loses its bit and gives 0.
    const Case cases[] = {{-1, 0}, {0, 0},      {1, 1},       {2, 2},
                          {4, 8},  {15, 16384}, {16, -32768}, {17, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DoubleNum(c.n), c.doubled) << c.n;

    struct Inverse {
        int32_t x;
        short n;
    };
    // The position of the highest set bit, counted from 1: 5 is 101 in base 2 and gives 3. Zero
    // and negative numbers give 0.
    const Inverse inverses[] = {{1, 1}, {8, 4}, {2, 2}, {5, 3}, {65536, 17}, {0, 0}, {-4, 0}};
    for (const Inverse& c : inverses)
        EXPECT_EQ(UnDoubleNum(c.x), c.n) << c.x;
}

TEST(Numbers, LowNumCloserAndLoopNumber) {
    // 5 lies midway between 0 and 10, and a tie goes to the low end.
    EXPECT_TRUE(LowNumCloser(5, 0, 10));
    EXPECT_FALSE(LowNumCloser(6, 0, 10));
    EXPECT_TRUE(LowNumCloser(-3, 0, 10));

    struct Case {
        int32_t number, delta, min, max, result;
    };
    const Case cases[] = {{9, 3, 0, 9, 2}, {0, -1, 0, 9, 9}, {4, 2, 0, 9, 6}, {5, 1, 3, 5, 6}};
    for (const Case& c : cases) {
        // LoopNumber changes the number in place, so a copy is passed. For 9 + 3 in 0 to 9, 12 is
        // past the end by 3 and wraps to 2.
        int32_t n = c.number;
        LoopNumber(&n, c.delta, c.min, c.max);
        EXPECT_EQ(n, c.result) << c.number << "+" << c.delta;
    }
}

TEST(Numbers, Primes) {
    EXPECT_FALSE(IsPrime(0));
    EXPECT_FALSE(IsPrime(1));
    EXPECT_TRUE(IsPrime(2));
    EXPECT_TRUE(IsPrime(3));
    // Squares of primes have no smaller divisor than their root, so a search that stops just short
    // of the root would call 9 and 25 prime.
    EXPECT_FALSE(IsPrime(9));
    EXPECT_FALSE(IsPrime(25));
    EXPECT_TRUE(IsPrime(257));
    EXPECT_TRUE(IsPrime(4294967291u));
    EXPECT_FALSE(IsPrime(4294967295u));

    EXPECT_EQ(FindPrime(0), 2u);
    EXPECT_EQ(FindPrime(2), 2u);
    EXPECT_EQ(FindPrime(3), 3u);
    EXPECT_EQ(FindPrime(256), 257u);
    EXPECT_EQ(FindPrime(257), 257u);
    EXPECT_EQ(FindPrime(24), 29u);
    // The largest 32-bit prime, and above it no answer rather than a wrap.
    EXPECT_EQ(FindPrime(4294967290u), 4294967291u);
    EXPECT_EQ(FindPrime(4294967291u), 4294967291u);
    EXPECT_EQ(FindPrime(4294967292u), 0u);
    EXPECT_EQ(FindPrime(4294967295u), 0u);
}

TEST(Numbers, CreateRegionMakesAnEmptyRegion) {
    RgnHandle region = nullptr;
    CreateRegion(&region);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(EmptyRgn(region));
    DisposeRgn(region);
}
