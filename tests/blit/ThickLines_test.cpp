// Thick lines: the pixels each line draws, its clip and stencil, and copies
// between maps of different origins.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/blit/QN_ThickLines.h"
#include "tests/blit/BlitMaps.h"

using blittest::MakeRect;
using blittest::TestMap;

namespace {

using Points = std::set<std::pair<int, int>>;

// The pixels that became 1 in a cleared 24 x 24 map at (-4, -4).
Points Drawn(int x1, int y1, int x2, int y2, int thickness, const Rect* clip = nullptr,
             TestMap* mask = nullptr) {
    // Get and Set take positions counted from the map's top left pixel, while DrawLine takes map
    // coordinates. With the origin at (-4, -4), map point (0, 0) is stored at (4, 4), hence the 4
    // taken off when a point is inserted.
    TestMap map(8, 24, 24, -4, -4);
    map.Fill(0);
    const Rect all = MakeRect(-4, -4, 24, 24);
    DrawLine(map.Handle(), mask ? mask->Handle() : nullptr, short(x1), short(y1), short(x2),
             short(y2), clip ? clip : &all, 1, static_cast<signed char>(thickness));
    Points points;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (map.Get(x, y) == 1)
                points.insert({x - 4, y - 4});
    return points;
}

// Both corners are included, unlike the right and bottom of a Rect: Block(2, 4, 8, 4) is seven
// pixels in one row.
Points Block(int left, int top, int right, int bottom) {
    Points points;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            points.insert({x, y});
    return points;
}

TEST(ThickLines, PixelLists) {
    // A thickness of zero or less draws nothing, and neither does a line whose ends coincide. The
    // pen hangs right and down from each point, so (0,0) to (10,0) at thickness 3 covers x 0 to 12
    // and y 0 to 2. Direction matters on slopes: (0,0) to (6,2) passes (1,1), but the reverse
    // passes (1,0).
    const struct {
        int x1, y1, x2, y2, t;
        Points expected;
    } cases[] = {
        {0, 0, 5, 5, 0, {}},
        {0, 0, 5, 5, -3, {}},
        {5, 5, 5, 5, 4, {}},
        {2, 4, 8, 4, 1, Block(2, 4, 8, 4)},
        {8, 4, 2, 4, 1, Block(2, 4, 8, 4)},
        {0, 0, 10, 0, 3, Block(0, 0, 12, 2)},
        {3, 1, 3, 6, 2, Block(3, 1, 4, 7)},
        {0, 0, 4, 4, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {0, 0, 6, 2, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}}},
        {6, 2, 0, 0, 1, {{6, 2}, {5, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {-3, 5, -3, 1, 1, Block(-3, 1, -3, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Drawn(c.x1, c.y1, c.x2, c.y2, c.t), c.expected)
            << "(" << c.x1 << "," << c.y1 << ") to (" << c.x2 << "," << c.y2 << ") t " << c.t;
}

// A thick diagonal covers its two pen squares and the band between them.
TEST(ThickLines, AThickDiagonalSweepsThePen) {
    const Points drawn = Drawn(1, 1, 6, 6, 3);
    for (int k = 0; k <= 5; ++k)
        for (const auto& p : Block(1 + k, 1 + k, 3 + k, 3 + k))
            EXPECT_TRUE(drawn.count(p)) << p.first << "," << p.second;
    // A 3 x 3 pen whose corner stays on x == y reaches at most 2 off the diagonal, as at (3, 1).
    for (const auto& [x, y] : drawn)
        EXPECT_LE(std::abs(x - y), 2) << x << "," << y;
}

// The walk goes on through clipped pixels: a line that starts outside the
// clip is drawn where it enters it.
TEST(ThickLines, TheClipAndTheStencilLeavePixelsAlone) {
    const Rect right = MakeRect(5, -4, 15, 24);
    EXPECT_EQ(Drawn(0, 0, 12, 0, 1, &right), Block(5, 0, 12, 0));
    // The fields run top, left, bottom, right, so bottom and right lie before top and left, and
    // the clip admits no pixel.
    const Rect inverted = {5, 5, 0, 0};
    EXPECT_EQ(Drawn(0, 0, 4, 4, 2, &inverted), Points{});

    TestMap mask(8, 24, 24, -4, -4);
    mask.Fill(0);
    // The nonzero stencil pixel at map point (3, 0) keeps the line off it; the zeros around it let
    // the line through.
    mask.Set(4 + 3, 4 + 0, 9);
    EXPECT_EQ(Drawn(0, 0, 6, 0, 1, nullptr, &mask),
              Points({{0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}}));
}

TEST(ThickLines, CopyLineReadsAndWritesEachMapAtItsOwnCoordinates) {
    // src covers x 100 to 109 and y 50 to 59, dst x 97 to 106 and y 48 to 57, so only x 100 to 106
    // and y 50 to 57 can be copied.
    TestMap src(8, 10, 10, 100, 50), dst(8, 10, 10, 97, 48);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.Set(x, y, uint32_t(x + 10 * y));
    const Rect clip = MakeRect(0, 0, 300, 300);
    // The second line runs past both maps: pixels outside either are skipped.
    const struct { int x1, y1, x2, y2, t; } lines[] = {{101, 52, 104, 52, 1}, {90, 55, 120, 55, 2}};
    for (const auto& line : lines) {
        dst.Fill(255);
        CopyLine(src.Handle(), dst.Handle(), nullptr, short(line.x1), short(line.y1),
                 short(line.x2), short(line.y2), &clip, static_cast<signed char>(line.t));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const int gx = x + 97, gy = y + 48;
                // This holds for horizontal lines drawn left to right. The point (101, 52) of the
                // first line must receive 1 + 10 * 2 = 21, a value no other source pixel has.
                const bool on = gy >= line.y1 && gy < line.y1 + line.t && gx >= line.x1 &&
                                gx < line.x2 + line.t && gx >= 100 && gy >= 50;
                const uint32_t expected = on ? uint32_t((gx - 100) + 10 * (gy - 50)) : 255u;
                EXPECT_EQ(dst.Get(x, y), expected) << gx << "," << gy;
            }
    }
}

} // namespace
