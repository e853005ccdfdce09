/*
 * Checks the rectangle and pixel-copy helpers against small cases worked out by hand. The
 * rectangle tests pass a working copy to the helper, which changes it through the pointer, then
 * compare both the returned flag, where there is one, and the edges. The pixel tests build maps
 * through Map, give pixels values that tell where they came from, run one helper and read the
 * result back. Braced rectangles are in the order top, left, bottom, right and braced points v, h,
 * so the vertical number comes first. Pixel coordinates are those of the map's bounds, which need
 * not start at zero.
 */
#include "engine/graphics/QN_RectUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/QN_PixMaps.h"
#include "tests/support/ErrorCapture.h"

// At global scope, beside Rect, so that GoogleTest's templates find them.
static bool operator==(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

static std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(t" << r.top << " l" << r.left << " b" << r.bottom << " r" << r.right << ")";
}

namespace {

// A registered map, destroyed at the end of the scope.
struct Map {
    // Several tests write only a few pixels and rely on the rest of a new map reading as zero. A
    // failed creation is reported with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    Map(int depth, Rect bounds) {
        EXPECT_EQ(CreatePixMap(int8_t(depth), &h, &bounds, 1, 0, 0), noErr);
    }
    ~Map() { DestroyPixMap(&h); }
    PixMap* operator->() const { return *h; }
    PixMapHandle h = nullptr;
};

TEST(RectUtils, ContainRectMovesARectangleInsideKeepingItsSize) {
    Rect limit{0, 0, 480, 640};
    // A right edge at 700 is 60 past the limit of 640, so both edges move left by 60. The third
    // rectangle is 800 wide and cannot fit: its right edge is aligned and the left one sticks out,
    // at 640 - 800 = -160.
    const struct {
        Rect in, out;
        unsigned char moved;
    } horizontal[] = {
        {{5, 600, 15, 700}, {5, 540, 15, 640}, 1},
        {{5, -10, 15, 20}, {5, 0, 15, 30}, 1},
        {{5, 0, 15, 800}, {5, -160, 15, 640}, 1},
        {{5, 10, 15, 20}, {5, 10, 15, 20}, 0},
    };
    for (const auto& c : horizontal) {
        Rect r = c.in;
        EXPECT_EQ(ContainRectH(&r, &limit), c.moved) << c.in;
        EXPECT_EQ(r, c.out);
    }
    // Too tall as well, 520 against 480: the bottom edge is the one that ends up aligned, 20
    // higher, which takes the top from -20 to -40.
    Rect tall{-20, 5, 500, 15};
    EXPECT_EQ(ContainRectV(&tall, &limit), 1);
    EXPECT_EQ(tall, (Rect{-40, 5, 480, 15}));

    // Past the limit by 10 on both axes, so one call has to correct both.
    Rect corner{470, 630, 490, 650};
    EXPECT_EQ(ContainRect(&corner, &limit), 1);
    EXPECT_EQ(corner, (Rect{460, 620, 480, 640}));
    Rect inside{1, 1, 2, 2};
    EXPECT_EQ(ContainRect(&inside, &limit), 0);
}

TEST(RectUtils, ContainPointClampsIntoTheExclusiveEdges) {
    Rect limit{0, 0, 480, 640};
    // Right and bottom edges lie outside the rectangle, so h 640 becomes 639 and v 480 becomes
    // 479, while 479, 639 is already the last point inside.
    const struct {
        Point in, out;
        unsigned char changed;
    } cases[] = {
        {{10, 640}, {10, 639}, 1},
        {{-5, -5}, {0, 0}, 1},
        {{480, 100}, {479, 100}, 1},
        {{479, 639}, {479, 639}, 0},
    };
    for (const auto& c : cases) {
        Point p = c.in;
        EXPECT_EQ(ContainPoint(&p, &limit), c.changed);
        EXPECT_EQ(p.h, c.out.h);
        EXPECT_EQ(p.v, c.out.v);
    }
}

TEST(RectUtils, ForceRectPushesAlongTheShorterWay) {
    // In the first case the ways out are 2 up, 20 down, 8 left and 6 right, so the rectangle goes
    // up by 2; with both set, each of the two moves 1 in opposite directions. In the tie, up and
    // down both cost 15 and down wins, taking the top from 5 to 20. Rectangles that merely share
    // an edge do not overlap and stay put.
    const struct {
        const char* what;
        Rect rect, obstacle;
        unsigned char both;
        Rect rectOut, obstacleOut;
    } cases[] = {
        {"up, alone", {0, 0, 10, 10}, {8, 2, 20, 6}, 0, {-2, 0, 8, 10}, {8, 2, 20, 6}},
        {"up, both apart", {0, 0, 10, 10}, {8, 2, 20, 6}, 1, {-1, 0, 9, 10}, {9, 2, 21, 6}},
        {"right, alone", {0, 8, 10, 18}, {0, 0, 10, 10}, 0, {0, 10, 10, 20}, {0, 0, 10, 10}},
        {"left, both apart", {0, 0, 10, 10}, {-5, 8, 15, 30}, 1, {0, -1, 10, 9}, {-5, 9, 15, 31}},
        {"a tie goes down", {5, 0, 15, 10}, {0, -20, 20, 30}, 0, {20, 0, 30, 10}, {0, -20, 20, 30}},
        {"apart already", {0, 0, 10, 10}, {10, 0, 20, 10}, 1, {0, 0, 10, 10}, {10, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rect r = c.rect, o = c.obstacle;
        ForceRect(&r, &o, c.both);
        EXPECT_EQ(r, c.rectOut);
        EXPECT_EQ(o, c.obstacleOut);
    }
}

TEST(RectUtils, FlipPixelsMirrorsRowsInPlace) {
    Map map(16, Rect{10, 20, 12, 30});
    for (int x = 0; x < 10; ++x)
        for (int y = 10; y < 12; ++y)
            SetPixelValue(*map.h, 20 + x, y, uint32_t(x + 1 + 100 * (y - 10)));
    Rect five{10, 22, 11, 27}; // ABCDE at x 22..26 of the top row
    FlipPixels(map.h, &five);
    std::string row;
    // The top row holds 1 to 10, so this offset turns the value 3 at x 22 into A; the two pixels
    // before it show as ? and @.
    for (int x = 20; x < 30; ++x)
        row += char('A' - 3 + GetPixelValue(*map.h, x, 10));
    EXPECT_EQ(row, "?@EDCBAFGH");
    EXPECT_EQ(GetPixelValue(*map.h, 22, 11), 103u); // the second row is left alone

    // One pixel wide: the mirror image is the pixel itself.
    Rect one{10, 20, 12, 21};
    FlipPixels(map.h, &one);
    EXPECT_EQ(GetPixelValue(*map.h, 20, 10), 1u);
    // A rectangle reaching past the bounds mirrors only what lies inside.
    Rect wide{11, 25, 20, 40};
    // Only columns 25 to 29 of row 11 are inside the map, holding 106 to 110, so the ends swap.
    // Mirroring about the middle of the unclipped rectangle would give other values.
    FlipPixels(map.h, &wide);
    EXPECT_EQ(GetPixelValue(*map.h, 25, 11), 110u);
    EXPECT_EQ(GetPixelValue(*map.h, 29, 11), 106u);
}

TEST(RectUtils, CopyBlackSetsBitsFromTheLeftmostPixelDown) {
    Map src(8, Rect{0, 0, 2, 64});
    Map dst(1, Rect{0, 0, 2, 64});
    SetPixelValue(*src.h, 0, 0, 7);
    SetPixelValue(*src.h, 9, 0, 255);
    SetPixelValue(*src.h, 31, 0, 1);
    SetPixelValue(*src.h, 33, 1, 2);
    // The bytes are read directly to pin the bit order: x 9 is the second pixel of byte 1, hence
    // 0x40, and x 31 the last of byte 3, hence 0x01. The second row starts rowBytes further on,
    // whatever padding a row has. Any source value but zero counts as black.
    const auto* bits = reinterpret_cast<const uint8_t*>(dst->baseAddr);
    const int rowBytes = PixMapRowBytes(*dst.h);

    Rect all{0, 0, 2, 64};
    CopyBlack(src.h, dst.h, &all, &all, 0);
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[1], 0x40);
    EXPECT_EQ(bits[3], 0x01);
    EXPECT_EQ(bits[rowBytes + 4], 0x40);

    // Mode 1 keeps what was set; mode 0 clears a word of zero pixels.
    Map blank(8, Rect{0, 0, 2, 64});
    CopyBlack(blank.h, dst.h, &all, &all, 1);
    EXPECT_EQ(bits[0], 0x80);
    CopyBlack(blank.h, dst.h, &all, &all, 0);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[rowBytes + 4], 0);
    // The bits are clear at this point, and in mode 2 even a black source pixel does not set its
    // bit.
    CopyBlack(src.h, dst.h, &all, &all, 2);
    EXPECT_EQ(bits[0], 0);
}

TEST(RectUtils, CopyBlackStaysInsideTheDestination) {
    Map src(8, Rect{0, 0, 4, 64});
    Map dst(1, Rect{0, 0, 1, 32});
    for (int x = 0; x < 64; ++x)
        SetPixelValue(*src.h, x, 0, 1);
    Rect from{0, 0, 4, 32};
    // Reaches 16 columns and 3 rows past the 32 x 1 destination. Source columns 0 to 15 land on 16
    // to 31 and the rest must be dropped.
    Rect to{0, 16, 4, 48};
    CopyBlack(src.h, dst.h, &from, &to, 0);
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(GetPixelValue(*dst.h, x, 0), x >= 16 ? 1u : 0u) << x;
}

TEST(RectUtils, CopyBlackRefusesAnythingButAOneBitDestinationOfTheSameSize) {
    Map src(8, Rect{0, 0, 1, 32});
    Map deep(8, Rect{0, 0, 1, 32});
    Map bits(1, Rect{0, 0, 1, 32});
    Rect a{0, 0, 1, 32};
    Rect b{0, 0, 1, 16};
    {
        // The block ends this capture before the next one starts, so each sees just its own
        // report.
        ErrorCapture capture;
        EXPECT_THROW(CopyBlack(src.h, deep.h, &a, &a, 0), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  Destination must be a one bit PixMap (BitMap).");
        EXPECT_EQ(capture.Reports()[0].context, "CopyBlack()");
    }
    ErrorCapture capture;
    EXPECT_THROW(CopyBlack(src.h, bits.h, &a, &b, 0), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Source & destination rects are not equal size.");
}

TEST(RectUtils, CopyRectCopiesWithinTheClipAndBothMaps) {
    Map src(8, Rect{100, 100, 110, 110});
    Map dst(8, Rect{0, 0, 10, 10});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            SetPixelValue(*src.h, 100 + x, 100 + y, uint32_t(1 + x + 10 * y));

    Rect from{102, 102, 106, 106};
    Rect to{0, 0, 4, 4};
    // Leaves columns 1 to 3 of rows 1 and 2. Destination 1, 1 then comes from source 103, 103,
    // whose value is 1 + 3 + 30 = 34; 0, 0 and 1, 3 fall outside the clip and stay zero.
    Rect clip{1, 1, 3, 10};
    CopyRect(src.h, dst.h, &from, &to, &clip);
    EXPECT_EQ(GetPixelValue(*dst.h, 0, 0), 0u);
    EXPECT_EQ(GetPixelValue(*dst.h, 1, 1), uint32_t(1 + 3 + 30));
    EXPECT_EQ(GetPixelValue(*dst.h, 3, 2), uint32_t(1 + 5 + 40));
    EXPECT_EQ(GetPixelValue(*dst.h, 1, 3), 0u);

    // A source running past its map's bounds is cut, and the destination with it.
    Rect past{106, 106, 114, 114};
    Rect whole{0, 0, 8, 8};
    Rect all{0, 0, 10, 10};
    // The source map ends at 110, so 4 of the 8 columns and rows remain: 3, 3 receives the map's
    // last pixel, 100, and 4, 4 receives nothing.
    CopyRect(src.h, dst.h, &past, &whole, &all);
    EXPECT_EQ(GetPixelValue(*dst.h, 3, 3), uint32_t(1 + 9 + 90));
    EXPECT_EQ(GetPixelValue(*dst.h, 4, 4), 0u);

    // Rectangles of different sizes copy nothing.
    Rect small{0, 5, 2, 7};
    // The copy before this one stopped at column 3, so a nonzero value at 5, 0 could only come
    // from this call.
    CopyRect(src.h, dst.h, &from, &small, &all);
    EXPECT_EQ(GetPixelValue(*dst.h, 5, 0), 0u);
}

TEST(RectUtils, ApplyTextureTilesWholeCopiesFromTheTopLeft) {
    Map texture(16, Rect{0, 0, 64, 64});
    // A single marked pixel in the texture's corner makes the number of marks equal the number of
    // tiles laid.
    SetPixelValue(*texture.h, 0, 0, 0x1234);
    Rect tile{0, 0, 64, 64};
    const struct {
        Rect area;
        int tiles;
    } cases[] = {{{0, 0, 100, 100}, 4}, {{0, 0, 50, 50}, 0}};
    for (const auto& c : cases) {
        // A new map for each case keeps earlier marks out of the count. The whole map is scanned,
        // so a tile begun outside the area would be counted too. An area of 100 takes tiles at 0
        // and 64 each way, four in all, while one of 50, smaller than a tile, takes none.
        Map dst(16, Rect{0, 0, 200, 200});
        Rect area = c.area;
        ApplyTexture(texture.h, dst.h, &tile, &area);
        int marks = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                marks += GetPixelValue(*dst.h, x, y) == 0x1234;
        EXPECT_EQ(marks, c.tiles);
        if (c.tiles == 4) {
            EXPECT_EQ(GetPixelValue(*dst.h, 64, 64), 0x1234u);
        }
    }
}

} // namespace
