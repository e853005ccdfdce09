// The point-following viewer: the lead's limited change, the speed limit,
// pinned points, the ellipse and ellipsoid radii, and the first
// synchronisation after a jump.
#include "engine/graphics/QN_Viewer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One axis with no margin (Update only averages), a wide dead zone and a
// leadStep of 2.
Viewer OneAxis(float maxSpeed = 100.0f) {
    return Viewer(0.0f, maxSpeed, 0, 0, 0, 2.0f, 1.0f, 1000, 0, 1000);
}

// A frame whose target moves on by one, with the lead wanted.
void StraightFrame(Viewer& v, float leadGoal) {
    v.AddPoint(v.lastTarget + 1.0f);
    v.Update();
    v.leadGoal = leadGoal;
    SynchViewer(&v, 1, 1);
}

} // namespace

TEST(Viewer, OneAxisMovesTheLeadByAtMostLeadStep) {
    Viewer v = OneAxis();
    v.targetMove = 1.0f; // already moving, so the movement counts as straight
    for (float expected : {2.0f, 4.0f, 5.0f, 5.0f}) {
        StraightFrame(v, 5.0f);
        EXPECT_EQ(v.lead, expected);
    }
}

TEST(Viewer, MaxSpeedLimitsEachStep) {
    Viewer v = OneAxis(4.0f);
    for (float expected : {4.0f, 8.0f, 10.0f}) {
        v.AddPoint(10.0f);
        v.Update();
        SynchViewer(&v, 1, 0);
        EXPECT_EQ(v.position, expected);
    }
    EXPECT_EQ(v.step, 2.0f);
}

TEST(Viewer, PinnedPointsLimitTheirVelocity) {
    const struct {
        float p, targetMove, step, velocity, expected;
    } cases[] = {
        {70, 0, -3, -10, -3}, // below the dead zone: no faster than the last step
        {70, 1, -3, -10, 0},  // nor at all while the target moves up
        {130, 0, 3, 10, 3},   // mirrored above
        {130, -1, 3, 10, 0},  {90, 0, -3, -10, -10}, // inside the dead zone: left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " moving " << c.targetMove);
        Viewer v(100.0f, 10.0f, 0, 0, 0, 2.0f, 1.0f, 20, 0, 1000);
        v.targetMove = c.targetMove;
        v.step = c.step;
        float velocity = c.velocity;
        v.PinPoint(c.p, &velocity);
        EXPECT_EQ(velocity, c.expected);
        EXPECT_EQ(v.pinLow, std::fmin(100.0f, c.p));
        EXPECT_EQ(v.pinHigh, std::fmax(100.0f, c.p));
        v.PinPoint(c.p, nullptr);
    }
}

TEST(Viewer, RadiiAlongADirectionOfAnyLength) {
    const float x1 = 1, y0 = 0, z0 = 0, z1 = 1, two = 2;
    EXPECT_FLOAT_EQ(RadiusAtLineThroughElipse2D(4, 2, x1, y0), 4.0f);
    EXPECT_FLOAT_EQ(RadiusAtLineThroughElipse2D(4, 2, y0, x1), 2.0f);
    EXPECT_FLOAT_EQ(RadiusAtLineThroughElipsoid3D(4, 3, 2, y0, z0, z1), 2.0f);
    EXPECT_FLOAT_EQ(RadiusAtLineThroughElipsoid3D(4, 3, 2, x1, y0, z0), 4.0f);
    const float diagonal = RadiusAtLineThroughElipsoid3D(4, 3, 2, two, two, z0);
    EXPECT_FLOAT_EQ(diagonal, std::sqrt(11.52f));
    EXPECT_FLOAT_EQ(diagonal, RadiusAtLineThroughElipsoid3D(4, 3, 2, x1, x1, z0));

    float x = 3, y = 4, z = 12, max = 6.5f;
    EXPECT_EQ(PinVector3D(x, y, z, max), 6.5f);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(z, 6.0f);
    max = 100;
    EXPECT_FLOAT_EQ(PinVector3D(x, y, z, max), 6.5f);
}

TEST(Viewer, TheFirstSynchronisationAfterAJumpTakesOnlyANegativeLeadChange) {
    for (float goal : {1.0f, -1.0f}) {
        Viewer v = OneAxis();
        v.JumpTo(50.0f);
        v.AddPoint(50.0f);
        v.Update();
        v.leadGoal = goal;
        SynchViewer(&v, 1, 1);
        EXPECT_EQ(v.lead, goal < 0 ? goal : 0.0f);
    }
}

TEST(Viewer, TwoAxesLimitTheLeadChangeToTheEllipse) {
    Viewer axes[2] = {Viewer(0, 100, 0, 0, 0, 4.0f, 1, 1000, 0, 1000),
                      Viewer(0, 100, 0, 0, 0, 2.0f, 1, 1000, 0, 1000)};
    for (Viewer& v : axes) {
        v.targetMove = 1.0f;
        v.AddPoint(1.0f);
        v.Update();
    }
    axes[0].leadGoal = 10.0f;
    axes[1].leadGoal = 0.0f;
    SynchViewer(axes, 2, 1);
    EXPECT_FLOAT_EQ(axes[0].lead, 4.0f);
    EXPECT_FLOAT_EQ(axes[1].lead, 0.0f);
    // The frame's points are reset.
    EXPECT_EQ(axes[0].pointCount, 0);
    EXPECT_EQ(axes[0].targetMove, 1.0f);
}

TEST(Viewer, UpdateKeepsPinnedPointsWithinTheLeadRange) {
    // Lead range 50 reached at 5 per frame; the target moved 5.
    Viewer v(500.0f, 10.0f, 0, 0, 50, 2.0f, 5.0f, 100, 100, 2000);
    v.AddPoint(505.0f);
    v.Update();
    EXPECT_FLOAT_EQ(v.target, 505.0f);
    // 50 wanted, but the lowest pinned point (the position, 500) must stay
    // within 50 of the lead's centre: 50 - (505 - 500).
    EXPECT_FLOAT_EQ(v.leadGoal, 45.0f);
}
