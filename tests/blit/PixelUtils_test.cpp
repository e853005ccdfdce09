// The blended 16-bit plot, colour replacement and the alpha-map clamp.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/blit/QN_PixelUtils.h"
#include "tests/blit/BlitMaps.h"

using blittest::TestMap;

namespace {

// Plots, recolours and clamps pixels in small TestMaps and compares the results with values worked
// out by hand or by a model written per channel. Colours built here carry 5-bit channels and an
// opacity from 0 to 32. Some maps have slack pixels at the end of a row, or bounds that do not
// start at 0, so that a write in the wrong place shows up.
RGBAColor Colour(int r, int g, int b, int a) {
    RGBAColor c;
    c.r = uint16_t(r), c.g = uint16_t(g), c.b = uint16_t(b), c.a = uint16_t(a);
    return c;
}

// C++ division truncates toward zero, while the blend rounds down: -1 must give -1, and -33 gives
// -((33 + 31) / 32) = -2.
int FloorDiv32(int v) {
    return v >= 0 ? v / 32 : -((-v + 31) / 32);
}

// Half of white over black is 0 + 15 per channel, and half of black over white is 31 +
// floor(-15.5) = 15, so both give 0x3DEF.
TEST(DrawPixelRGB_16, Examples) {
    const struct {
        RGBAColor colour;
        uint16_t old, expected;
    } cases[] = {
        {Colour(31, 0, 31, 32), 0x1234, 0x7C1F}, {Colour(31, 0, 31, 32), 0x7FFF, 0x7C1F},
        {Colour(5, 6, 7, 0), 0x1234, 0x1234},    {Colour(31, 31, 31, 16), 0x0000, 0x3DEF},
        {Colour(0, 0, 0, 16), 0x7FFF, 0x3DEF},
    };
    for (const auto& c : cases) {
        TestMap map(16, 3, 3);
        map.Fill(0x5555);
        map.Set(1, 2, c.old);
        DrawPixelRGB_16(map.Handle(), 1, 2, &c.colour);
        EXPECT_EQ(map.Get(1, 2), c.expected) << c.old;
        EXPECT_EQ(map.Get(0, 2), 0x5555u);
        EXPECT_EQ(map.Get(2, 1), 0x5555u);
    }
}

// For every opacity 0 to 32 each channel is old + floor((new - old) x a /
// 32), and only the addressed pixel changes.
TEST(DrawPixelRGB_16, EachChannelMovesTowardTheColourByTheOpacity) {
    std::mt19937 rng(0xD1CE);
    auto range = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TestMap map(16, 5, 4, 0, 0, 3);
    for (int i = 0; i < 20000; ++i) {
        const int x = range(0, 4), y = range(0, 3);
        const uint16_t old = uint16_t(range(0, 0x7FFF));
        const RGBAColor colour = Colour(range(0, 31), range(0, 31), range(0, 31), range(0, 32));
        map.Fill(0x2A2A);
        map.Set(x, y, old);
        DrawPixelRGB_16(map.Handle(), x, y, &colour);
        const int news[3] = {colour.r, colour.g, colour.b};
        uint16_t expected = 0;
        for (int k = 0; k < 3; ++k) {
            // Red sits at bit 10, green at 5 and blue at 0.
            const int shift = 10 - 5 * k;
            const int before = (old >> shift) & 31;
            expected |= uint16_t((before + FloorDiv32((news[k] - before) * colour.a)) << shift);
        }
        ASSERT_EQ(map.Get(x, y), expected) << old << " a " << colour.a;
        // RowPixels counts the three slack pixels too, so a write past the width is caught.
        for (int v = 0; v < 4; ++v)
            for (int h = 0; h < map.RowPixels(); ++h)
                if (h != x || v != y) {
                    ASSERT_EQ(map.Get(h, v), 0x2A2Au);
                }
    }
}

// The map's memory bounds every write; the bounds' origin is not subtracted.
TEST(DrawPixelRGB_16, PointsOutsideTheMapsMemoryAreNotDrawn) {
    TestMap map(16, 3, 2, 100, 200);
    map.Fill(0);
    const RGBAColor white = Colour(31, 31, 31, 32);
    // Were the origin subtracted, (100, 200) would be the first pixel and get drawn.
    for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {100, 200}})
        DrawPixelRGB_16(map.Handle(), x, y, &white);
    EXPECT_EQ(map.Bytes(), std::vector<uint8_t>(map.Bytes().size(), 0));
    DrawPixelRGB_16(map.Handle(), 2, 1, &white);
    EXPECT_EQ(map.Get(2, 1), 0x7FFFu);
}

TEST(ReplaceColor, ReplacesExactlyTheRectanglesMatchingPixels) {
    TestMap map(16, 4, 3, 0, 0, 2);
    map.Fill(7);
    map.Set(3, 0, 8);
    const Rect r = {0, 1, 2, 4}; // 3 x 2 at (1, 0)
    ReplaceColor_16(map.Handle(), &r, 7, 9);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < map.RowPixels(); ++x) {
            // (3, 0) lies inside the rectangle but holds 8, so it must survive along with the
            // outside and the slack.
            const bool inside = x >= 1 && x < 4 && y < 2;
            const uint32_t was = (x == 3 && y == 0) ? 8 : 7;
            EXPECT_EQ(map.Get(x, y), inside && was == 7 ? 9u : was) << x << "," << y;
        }

    TestMap bytes(8, 5, 3);
    bytes.Fill(4);
    bytes.Set(2, 2, 1);
    ReplaceColor(bytes.Handle(), nullptr, 4, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bytes.Get(x, y), (x == 2 && y == 2) ? 1u : 0u);
}

TEST(ReplaceColor, InvertedEmptyAndOutlyingRectanglesStayInside) {
    TestMap map(8, 4, 4, -10, -10);
    map.Fill(3);
    const Rect inverted = {3, 3, 1, 1};
    const Rect upsideDown = {3, 0, 1, 4};
    const Rect empty = {1, 1, 1, 4};
    for (const Rect* r : {&inverted, &upsideDown, &empty}) {
        ReplaceColor(map.Handle(), r, 3, 5);
        // 0x0303 is what two neighbouring bytes of 3 read as, so a 16-bit pass would find matches
        // if it ran.
        ReplaceColor_16(map.Handle(), r, 0x0303, 5);
    }
    EXPECT_EQ(map.Bytes(), std::vector<uint8_t>(16, 3));
    // Null means the bounds, as offsets: here wholly before the first pixel.
    ReplaceColor(map.Handle(), nullptr, 3, 5);
    EXPECT_EQ(map.Bytes(), std::vector<uint8_t>(16, 3));
    // Cut to the map, this leaves columns and rows 2 and 3.
    const Rect outlying = {2, 2, 30, 30};
    ReplaceColor(map.Handle(), &outlying, 3, 5);
    EXPECT_EQ(map.Get(2, 2), 5u);
    EXPECT_EQ(map.Get(3, 3), 5u);
    EXPECT_EQ(map.Get(1, 3), 3u);
}

TEST(ClampAlphaMap, BytesAboveThirtyTwoBecomeThirtyTwo) {
    // Row 0 holds 0 to 28 within the width, which must stay; rows 1 and 2 start at 90 and 180 and
    // must become 32. The slack of row 0 starts at 35, so clamping it would show.
    TestMap alpha(8, 5, 3, 7, 9, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < alpha.RowPixels(); ++x)
            alpha.Set(x, y, uint32_t(y * 90 + x * 7));
    ClampAlphaMap(alpha.Handle());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < alpha.RowPixels(); ++x) {
            const uint32_t was = uint32_t(y * 90 + x * 7) & 0xFF;
            // The slack past the bounds' width is not alpha.
            const uint32_t expected = x < 5 ? std::min(was, 32u) : was;
            EXPECT_EQ(alpha.Get(x, y), expected) << x << "," << y;
        }
    // A null map must be accepted; returning is the whole check.
    ClampAlphaMap(nullptr);
}

} // namespace
