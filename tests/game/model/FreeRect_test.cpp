// Setting up, moving and turning free rectangles.
#include <gtest/gtest.h>

#include "game/model/GH3_FreeRect.h"

namespace {

// Measures the vertices, which turn with the rectangle. Starting from vertex 0 avoids sentinel
// values.
Rect VertexBounds(const FreeRect& r) {
    Rect b = {int16_t(r.vertices[0].v), int16_t(r.vertices[0].h), int16_t(r.vertices[0].v),
              int16_t(r.vertices[0].h)};
    for (const FreeVertex& v : r.vertices) {
        b.top = std::min<int16_t>(b.top, int16_t(v.v));
        b.left = std::min<int16_t>(b.left, int16_t(v.h));
        b.bottom = std::max<int16_t>(b.bottom, int16_t(v.v));
        b.right = std::max<int16_t>(b.right, int16_t(v.h));
    }
    return b;
}

void ExpectRect(const Rect& r, int top, int left, int bottom, int right) {
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

} // namespace

TEST(FreeRect, SetFreeRectFillsCornersAndVertices) {
    FreeRect r;
    int dummy = 0;
    // Any non-null address will do as a stale clip mark. SetFreeRect must clear it, or the polygon
    // clipped for the old geometry would still count as current.
    r.clipIdentity = reinterpret_cast<const Rect*>(&dummy);
    SetFreeRect(&r, 10, 20, 30, 40);
    // Corners carry eight fraction bits, so 10 becomes 2560 and 30 becomes 7680. They run
    // clockwise from the top left.
    const int32_t h[4] = {2560, 7680, 7680, 2560};
    const int32_t v[4] = {5120, 5120, 10240, 10240};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.cornerH[i], h[i]);
        EXPECT_EQ(r.cornerV[i], v[i]);
        EXPECT_EQ(r.vertices[i].h, h[i] / 256);
        EXPECT_EQ(r.vertices[i].v, v[i] / 256);
    }
    ExpectRect(r.GetBounds(), 20, 10, 40, 30);
    EXPECT_EQ(r.clipIdentity, nullptr);
}

TEST(FreeRect, MoveToPutsThePivotOnThePointAndUnturnsTheVertices) {
    FreeRect r;
    r.scale = 65536;
    SetFreeRect(&r, 0, 0, 20, 10);
    r.pivotH = 10 * 256;
    r.pivotV = 5 * 256;
    RotateFreeRect(&r, 90.0f);
    // A quarter turn about (10, 5) swaps the half extents 10 and 5: h runs from 10 - 5 to 10 + 5,
    // v from 5 - 10 to 5 + 10.
    ExpectRect(VertexBounds(r), -5, 5, 15, 15);
    MoveFreeRectTo(&r, 100, 200);
    EXPECT_EQ(r.pivotH, 100 * 256);
    EXPECT_EQ(r.pivotV, 200 * 256);
    // Unturned again, 20 by 10 around (100, 200): h is 100 -/+ 10 and v is 200 -/+ 5.
    ExpectRect(VertexBounds(r), 195, 90, 205, 110);
}

TEST(FreeRect, RotationKeepsOrScalesTheCorners) {
    FreeRect r; // the constructed scale 65535
    SetFreeRect(&r, 80, 0, 120, 10);
    r.pivotH = 100 * 256;
    r.pivotV = 0;
    RotateFreeRect(&r, 0.0f);
    EXPECT_EQ(r.vertices[0].h, 80);  // 20 left of the pivot stays
    // 20 * 65535 / 65536 falls just short of 20, so the sum lies just under 120 and is cut to 119.
    EXPECT_EQ(r.vertices[1].h, 119); // 20 right comes out at 19
    r.scale = 0;                     // no scaling at all
    RotateFreeRect(&r, 0.0f);
    EXPECT_EQ(r.vertices[1].h, 120);
    EXPECT_FLOAT_EQ(r.angle, 0.0f);
}

TEST(FreeRect, RotationPointComesFromTheFrameOrTheSheetOrigin) {
    Frame frame;
    frame.setFrame(50, 60, 90, 100); // left, top, right, bottom
    frame.SetAlignPoint(0, 70, 100);
    FreeRect r;
    SetFreeRect(&r, 0, 0, 40, 40);
    // The pivot is the align point relative to the frame's top left: 70 - 50 = 20 and 100 - 60 =
    // 40. Index 8 takes the sheet's origin instead, hence 0 - 50 and 0 - 60 below.
    SetRotationPoint(&r, &frame, 0);
    EXPECT_EQ(r.pivotH, 20 * 256);
    EXPECT_EQ(r.pivotV, 40 * 256);
    EXPECT_EQ(r.alignFrame, &frame);
    SetRotationPoint(&r, &frame, 8);
    EXPECT_EQ(r.pivotH, -50 * 256);
    EXPECT_EQ(r.pivotV, -60 * 256);
    EXPECT_EQ(r.pivotAlignIndex, 8);
}

TEST(FreeRect, NullTextureLeavesTheTextureFields) {
    FreeRect r;
    int pixels = 0;
    r.textureBase = &pixels;
    r.textureRowBytes = 12;
    r.texturePixmap(nullptr);
    EXPECT_EQ(r.textureBase, &pixels);
    EXPECT_EQ(r.textureRowBytes, 12u);
}

TEST(FreeRect, TurnedAlignPointsFollowTheCount) {
    Frame frame;
    frame.setFrame(0, 0, 20, 20);
    for (int8_t i = 0; i < kAlignPoints; ++i)
        frame.SetAlignPoint(i, -1, -1);
    // With -1, -1 marking unused points, indices 0 and 2 are set and 1 is a gap. The count is 2,
    // so turning stops before index 2 and the 77 put there survives.
    frame.SetAlignPoint(0, 10, 10);
    frame.SetAlignPoint(2, 20, 10);
    EXPECT_EQ(AlignPointCount(frame), 2);
    FreeRect r;
    r.scale = 65536;
    SetFreeRect(&r, 0, 0, 20, 20);
    SetRotationPoint(&r, &frame, 0);
    r.alignPoints[2] = Point{77, 77};
    RotateFreeRect(&r, 0.0f);
    EXPECT_EQ(r.alignPoints[0].h, 10);
    EXPECT_EQ(r.alignPoints[0].v, 10);
    EXPECT_EQ(r.alignPoints[2].h, 77); // index 2 lies past the count
}
