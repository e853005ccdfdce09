#include "engine/core/QN_Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Geometry, AngleFromCoords) {
    struct Case {
        short h1, v1, h2, v2, angle;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 0},      {0, 0, 0, 10, 90},    {0, 0, -10, 0, 180},   {0, 0, 0, -10, 270},
        {0, 0, 10, 10, 45},    {0, 0, -10, 10, 135}, {0, 0, -10, -10, 225}, {0, 0, 10, -10, 315},
        {5, 5, 5, 5, 0},       {0, 0, 10, 1, 6},     {0, 0, 100, -1, 359},  {0, 0, -100, 1, 179},
        {0, 0, -100, -1, 181}, {0, 0, 200, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleFromCoords(c.h1, c.v1, c.h2, c.v2), c.angle)
            << c.h1 << "," << c.v1 << " -> " << c.h2 << "," << c.v2;
    }
    EXPECT_EQ(AngleFromPoints(Point{0, 0}, Point{10, 0}), 90); // Point is {v, h}
}

TEST(Geometry, DistanceIsWholePixelsUpTo32767) {
    EXPECT_EQ(DistFromCoords(0, 0, 3, 4), 5);
    EXPECT_EQ(DistFromCoords(0, 0, 1, 1), 1);
    EXPECT_EQ(DistFromCoords(10, 10, 10, 10), 0);
    EXPECT_EQ(DistFromCoords(0, 0, 5000, 0), 5000);
    EXPECT_EQ(DistFromCoords(-20000, 0, 0, 0), 20000);
    EXPECT_EQ(DistFromCoords(-32768, -32768, 32767, 32767), 32767);
    EXPECT_EQ(DistFromPoints(Point{0, 0}, Point{4, 3}), 5);
}

TEST(Geometry, CalcRotationTable) {
    struct Case {
        short angle, fullTurn, out;
        unsigned char flipH;
        char quarters;
    };
    const Case cases[] = {
        {0, 360, 0, 0, 0},    {45, 360, 45, 0, 0},  {46, 360, 44, 1, 1},  {60, 360, 30, 1, 1},
        {90, 360, 0, 0, 1},   {135, 360, 45, 0, 1}, {136, 360, 44, 1, 0}, {200, 360, 20, 0, 2},
        {250, 360, 20, 1, 3}, {300, 360, 30, 0, 3}, {359, 360, 1, 1, 2},  {360, 360, 0, 0, 0},
        {-1, 360, 0, 0, 0},   {7, 16, 1, 1, 0},
    };
    for (const Case& c : cases) {
        short out = -1;
        unsigned char flipH = 9, flipV = 9;
        char quarters = 9;
        CalcRotation(c.angle, c.fullTurn, &out, &flipH, &flipV, &quarters);
        EXPECT_EQ(out, c.out) << c.angle;
        EXPECT_EQ(flipH, c.flipH) << c.angle;
        EXPECT_EQ(flipV, 0) << c.angle;
        EXPECT_EQ(quarters, c.quarters) << c.angle;
    }
}

TEST(Geometry, ApproachAngleTakesTheShortestTurn) {
    EXPECT_EQ(ApproachAngle(350, 10, 360), 20);
    EXPECT_EQ(ApproachAngle(10, 350, 360), -20);
    EXPECT_EQ(ApproachAngle(0, 180, 360), 180);
    EXPECT_EQ(ApproachAngle(180, 0, 360), 180);
    EXPECT_EQ(ApproachAngle(90, 90, 360), 0);
    EXPECT_EQ(ApproachAngle(3, 12, 16), -7);
    EXPECT_EQ(ApproachAngle(3, 14, 16), -5);
}

TEST(Geometry, RotatePointUsesTheEnginesFixedPointForm) {
    Point out{};
    RotatePoint(&out, Point{0, 0}, 0, 10);
    EXPECT_EQ(out.h, 2560);
    EXPECT_EQ(out.v, 0);
    RotatePoint(&out, Point{0, 0}, 90, 10);
    EXPECT_NEAR(out.h, 0, 1);
    EXPECT_NEAR(out.v, 2560, 1);
    RotatePoint(&out, Point{0, 0}, 180, 1);
    EXPECT_EQ(out.h, -256);
    EXPECT_NEAR(out.v, 0, 1);
    // The centre joins the 16.16 product before the shift.
    RotatePoint(&out, Point{0, 256}, 0, 1);
    EXPECT_EQ(out.h, 257);
}

TEST(Geometry, SlowSqrt) {
    struct Case {
        int64_t n, root;
    };
    const Case cases[] = {{0, 0},
                          {-9, 0},
                          {1, 1},
                          {3, 2},
                          {50, 7},
                          {100, 10},
                          {99, 9},
                          {2147483647, 46340},
                          {1 << 30, 32768},
                          {2147483648LL, 46340},
                          // not whole: the count of steps picks the neighbour
                          {8, 3},
                          {15, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(SlowSqrt(c.n), c.root) << c.n;
}

TEST(Geometry, IntegerVectors) {
    short x = 30, y = 40;
    EXPECT_EQ(PinVector(&x, &y, short(60)), 50);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(PinVector(&x, &y, short(10)), 10);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 8);

    // A negative limit turns the vector round; on a zero vector there is nothing to turn.
    x = 30, y = 40;
    EXPECT_EQ(PinVector(&x, &y, short(-5)), -5);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, -4);
    x = 0, y = 0;
    EXPECT_EQ(PinVector(&x, &y, short(-5)), 0);
    EXPECT_EQ(x, 0);

    // The longest 16-bit vector is measured whole (46340) before it is pinned.
    x = -32768, y = -32768;
    EXPECT_EQ(PinVector(&x, &y, short(32767)), 32767);
    EXPECT_EQ(x, -23170);
    EXPECT_EQ(y, -23170);

    struct Case {
        short ax, ay, bx, by, rx, ry, result;
    };
    const Case cases[] = {
        {3, 4, 10, 0, 3, 0, 3},    // the projection while shorter than B
        {20, 5, 10, 0, 10, 0, 10}, // B itself when longer
        {-3, 7, 10, 0, -3, 0, -3}, // opposite to B when negative
        {5, 5, 0, 0, 0, 0, 0},     // no B, no projection
        {-32768, -32768, -32768, -32768, -32768, -32768, 32767}, // wide sums
    };
    for (const Case& c : cases) {
        short ax = c.ax, ay = c.ay;
        EXPECT_EQ(Component_A_Along_B_Vector(&ax, &ay, c.bx, c.by), c.result);
        EXPECT_EQ(ax, c.rx);
        EXPECT_EQ(ay, c.ry);
    }
}

TEST(Geometry, FloatVectors) {
    EXPECT_FLOAT_EQ(Component_A_Along_B(3, 4, 2, 0), 3);
    EXPECT_FLOAT_EQ(Component_A_Along_B(3, 4, 0, -5), -4);

    float x = 0, y = 0;
    EXPECT_FLOAT_EQ(ExtendVector(&x, &y, 5), 5);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 0);
    x = 3, y = 4;
    EXPECT_FLOAT_EQ(ExtendVector(&x, &y, 2), 5);
    EXPECT_FLOAT_EQ(x, 3);
    EXPECT_FLOAT_EQ(ExtendVector(&x, &y, 10), 10);
    EXPECT_FLOAT_EQ(x, 6);
    EXPECT_FLOAT_EQ(y, 8);

    x = 3, y = 4;
    EXPECT_FLOAT_EQ(PinVector(&x, &y, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FLOAT_EQ(PinVector(&x, &y, 100.f), 2.5f);

    x = 0, y = 0;
    SetVectorLength(&x, &y, 7);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    x = 0, y = -2;
    SetVectorLength(&x, &y, 7);
    EXPECT_FLOAT_EQ(y, -7);
}

TEST(Geometry, DirectionTablesHoldCosineAndSine) {
    for (int k = 0; k < 32; ++k) {
        double radians = k * 11.25 * M_PI / 180.0;
        EXPECT_NEAR(COSFloat[k], std::cos(radians), 1e-6) << k;
        EXPECT_NEAR(SINFloat[k], std::sin(radians), 1e-6) << k;
    }
}

TEST(Geometry, ReflectionTurnsTheNormalComponent) {
    struct Case {
        float vx, vy, nx, ny, rx, ry;
    };
    const Case cases[] = {
        {3, 4, 0, 1, 3, -4},    // down-facing direction: the downward part turns up
        {5, 0, 1, 0, -5, 0},    // straight into it
        {-5, 2, 1, 0, -5, 2},   // already moving against it: unchanged
        {4, -3, 0, -8, 4, 3},   // up-facing direction
        {3, 3, -1, -1, 3, 3},   // moving away from an up-left direction
        {-3, -3, -1, -1, 3, 3}, // toward it: reversed
    };
    for (const Case& c : cases) {
        float vx = c.vx, vy = c.vy;
        CalcReflection(&vx, &vy, c.nx, c.ny);
        EXPECT_NEAR(vx, c.rx, 1e-4) << c.vx << "," << c.vy;
        EXPECT_NEAR(vy, c.ry, 1e-4) << c.vx << "," << c.vy;
    }
}

TEST(Geometry, LineInRect) {
    const Rect r{10, 10, 20, 20}; // top, left, bottom, right
    struct Case {
        short h1, v1, h2, v2;
        bool touches;
    };
    const Case cases[] = {
        {0, 15, 30, 15, true},   // straight across
        {0, 5, 30, 5, false},    // above it
        {0, 0, 5, 30, false},    // left of it
        {15, 0, 15, 30, true},   // straight down through it
        {0, 0, 30, 30, true},    // diagonal through it
        {30, 0, 0, 30, true},    // the other diagonal
        {0, 20, 10, 30, false},  // passes by the bottom-left corner
        {0, 10, 10, 20, true},   // ends exactly on the left edge
        {10, 0, 30, 20, true},   // touches the top-right corner
        {15, 15, 15, 15, true},  // a point inside
        {20, 20, 20, 20, true},  // a point on the corner
        {21, 20, 21, 20, false}, // a point just outside
        {0, 14, 40, 25, true},   // shallow rise through it
        {0, 0, 40, 9, false},    // shallow, stays above
        {40, 0, 0, 9, false},    // the same, drawn from the other end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineInRect(c.h1, c.v1, c.h2, c.v2, &r), c.touches)
            << c.h1 << "," << c.v1 << " -> " << c.h2 << "," << c.v2;
    }
    const Rect zeroWidth{10, 15, 20, 15};
    EXPECT_FALSE(LineInRect(0, 15, 30, 15, &zeroWidth));
    EXPECT_FALSE(LineInRect(15, 0, 15, 30, &zeroWidth));
    EXPECT_FALSE(LineInRect(15, 12, 15, 12, &zeroWidth));
}
