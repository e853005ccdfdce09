/*
 * Checks how a ScrollLayer splits its strip into pieces A and B, which together fill the
 * destination. Foreground sets source and dest before calling Init, since the pieces are worked
 * out from them. Absolute moves are reduced by the remainder, while relative moves are corrected
 * by at most one source width.
 */
#include <gtest/gtest.h>

#include "game/render/GH3_ScrollLayer.h"

namespace {

bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The forest foreground's bands: 640 wide, at the bottom of the view.
ScrollLayer Foreground(int16_t position) {
    ScrollLayer layer;
    layer.source = {0, 0, 64, 640};
    layer.dest = {376, 0, 440, 640};
    layer.Init(position);
    return layer;
}

TEST(ScrollLayer, AbsoluteMovesReduceBelowTheScreenWidth) {
    ScrollLayer layer = Foreground(0);
    // The 1 makes the move absolute: 700 - 640 = 60. As a relative move from 0 it would go left
    // instead.
    layer.Scroll(700, 1);
    EXPECT_EQ(layer.position, 60);
    layer.ScrollTo(1300);
    EXPECT_EQ(layer.position, 20);
    layer.ScrollTo(639);
    EXPECT_EQ(layer.position, 639);
}

TEST(ScrollLayer, PiecesSplitWhereTheStripWraps) {
    const ScrollLayer layer = Foreground(100);
    EXPECT_EQ(layer.width, 640);
    // At 100 piece A shows columns 100 to 640 in the first 540 pixels, and B fills the last 100
    // from the strip's start.
    EXPECT_TRUE(Same(layer.sourceA, Rect{0, 100, 64, 640}));
    EXPECT_TRUE(Same(layer.destA, Rect{376, 0, 440, 540}));
    EXPECT_TRUE(Same(layer.sourceB, Rect{0, 0, 64, 100}));
    EXPECT_TRUE(Same(layer.destB, Rect{376, 540, 440, 640}));
}

TEST(ScrollLayer, AtZeroPieceAIsTheWholeSource) {
    const ScrollLayer layer = Foreground(0);
    EXPECT_TRUE(Same(layer.sourceA, Rect{0, 0, 64, 640}));
    EXPECT_TRUE(Same(layer.destA, Rect{376, 0, 440, 640}));
    // An empty piece may have zero or negative width, so the exact value is left open.
    EXPECT_LE(layer.sourceB.right - layer.sourceB.left, 0);
    EXPECT_LE(layer.destB.right - layer.destB.left, 0);
}

TEST(ScrollLayer, RelativeMovesCorrectOnceEachWay) {
    ScrollLayer layer = Foreground(10);
    layer.Scroll(30, 0); // 10 - 30 = -20, one source width added
    EXPECT_EQ(layer.position, 620);
    layer.Scroll(-30, 0); // 650 lies past the right edge: back by one width
    EXPECT_EQ(layer.position, 10);
    layer.Scroll(1500, 0); // far below: corrected once only
    EXPECT_EQ(layer.position, 10 - 1500 + 640);
}

TEST(ScrollLayer, CloudStripMovesOnePixelLeftPerScroll) {
    ScrollLayer clouds;
    clouds.source = clouds.dest = {0, 0, 320, 640};
    clouds.Init(0);
    clouds.Scroll(1, 0);
    EXPECT_EQ(clouds.position, 639);
    EXPECT_TRUE(Same(clouds.sourceA, Rect{0, 639, 320, 640}));
    EXPECT_TRUE(Same(clouds.destB, Rect{0, 1, 320, 640}));
}

} // namespace
