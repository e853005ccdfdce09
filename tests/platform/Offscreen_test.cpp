/*
 * Draws and copies in small offscreen worlds and reads pixels back to check the results. Most
 * tests build World objects: the constructor makes the new world the current port and the
 * destructor restores the port before it, so with several in a scope, drawing goes to the last one
 * built. The simpler tests compare with values written out, while the two randomised ones at the
 * end compare CopyBits with a mean computed in the test and with CopyBitsPixelByPixel. Their
 * generators have fixed seeds, and SCOPED_TRACE names the trial that failed.
 */
#include "engine/platform/QN_Offscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A world made in the test and disposed at the end of the scope; it is the
// current port meanwhile.
struct World {
    // The current port is saved before SetGWorld replaces it; afterwards the port to restore would
    // be the new world itself. A null table leaves the choice to NewGWorld, which gives indexed
    // depths their standard table. The check is EXPECT because gtest's ASSERT macros cannot be
    // used in a constructor.
    World(int depth, Rect bounds, CTabHandle table = nullptr) {
        GetGWorld(&savedPort, &savedDevice);
        EXPECT_EQ(NewGWorld(&world, int16_t(depth), &bounds, table, nullptr, 0), noErr);
        SetGWorld(world, nullptr);
    }
    // The saved port becomes current again before the world goes, so that a disposed world is not
    // left as the port. Worlds in one scope end in reverse order, so each still finds alive the
    // port it saved.
    ~World() {
        SetGWorld(savedPort, savedDevice);
        DisposeGWorld(world);
    }
    PixMap* map() const { return *GetGWorldPixMap(world); }
    // Horizontal comes before vertical here, unlike Rect, which lists top, left, bottom, right.
    // Both count in the map's own bounds, which need not start at 0.
    uint32_t at(int h, int v) const { return GetPixelValue(map(), h, v); }
    void set(int h, int v, uint32_t value) const { SetPixelValue(map(), h, v, value); }

    GWorldPtr world = nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
};

// Rows are rounded up to a multiple of 4 bytes: 33 pixels of 1 bit need 5 bytes and get 8, while 3
// pixels of 32 bits fill 12 exactly. ctSize is the last index, not the count, hence 255 for 256
// colours. Depth 0 is expected to give the same layout as 32.
TEST(Offscreen, NewWorldsHaveWordRowsZeroedPixelsAndTheDepthsTable) {
    const struct {
        int depth;
        int width;
        int rowBytes;
        int tableSize; // -1: no table
    } cases[] = {{1, 33, 8, 1},  {2, 10, 4, 3},   {4, 9, 8, 15}, {8, 5, 8, 255},
                 {16, 3, 8, -1}, {32, 3, 12, -1}, {0, 3, 12, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        GWorldPtr world = nullptr;
        // The top left corner is at h = 5, v = -2, so the pixel read below at (5, -2) is the first
        // of the map. A map addressed from zero would fail.
        Rect bounds{-2, 5, 3, int16_t(5 + c.width)};
        ASSERT_EQ(NewGWorld(&world, int16_t(c.depth), &bounds, nullptr, nullptr, 0), noErr);
        const PixMap* map = *GetGWorldPixMap(world);
        EXPECT_EQ(PixMapRowBytes(map), c.rowBytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(map->baseAddr) % 32, 0u);
        EXPECT_EQ(GetPixelValue(map, 5, -2), 0u);
        EXPECT_EQ(map->bounds.top, -2);
        EXPECT_EQ(world->portRect.right, 5 + c.width);
        if (c.tableSize < 0)
            EXPECT_EQ(map->pmTable, nullptr);
        else
            EXPECT_EQ((**map->pmTable).ctSize, c.tableSize);
        DisposeGWorld(world);
    }
    // The pointer starts out non-null, so that the check for null after the refusal shows that
    // NewGWorld cleared it.
    GrafPort stale{};
    GWorldPtr world = &stale;
    Rect inverted{0, 10, 5, 0};
    Rect fine{0, 0, 5, 5};
    EXPECT_EQ(NewGWorld(&world, 8, &inverted, nullptr, nullptr, 0), paramErr);
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(NewGWorld(&world, 24, &fine, nullptr, nullptr, 0), cDepthErr);
    // This rectangle is well formed, but 9000 pixels of 4 bytes would need rows of 36000 bytes,
    // and that is refused.
    Rect tooWide{0, 0, 1, 9000};
    EXPECT_EQ(NewGWorld(&world, 32, &tooWide, nullptr, nullptr, 0), paramErr);
}

TEST(Offscreen, AWorldOverTheCallersBlockLeavesTheBlockAlone) {
    // Four rows of eight 16-bit pixels, 16 bytes a row, though the world will be 6 pixels wide.
    // Six pixels need 12 bytes, so a row length of 10 is refused and 16 leaves two spare pixels at
    // the end of each row.
    std::vector<uint16_t> block(4 * 8, 0x1111);
    Rect bounds{0, 0, 4, 6};
    GWorldPtr world = nullptr;
    EXPECT_EQ(NewGWorldFromPtr(&world, 16, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(block.data()), 10),
              paramErr);
    ASSERT_EQ(NewGWorldFromPtr(&world, 16, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(block.data()), 16),
              noErr);
    EXPECT_EQ(GetPixelValue(*GetGWorldPixMap(world), 5, 3), 0x1111u);
    SetPixelValue(*GetGWorldPixMap(world), 5, 3, 0x7C00);
    // Pixel (5, 3) is entry 3 * 8 + 5 = 29 of the block: the step between rows is the caller's 16
    // bytes, not the world's width.
    EXPECT_EQ(block[3 * 8 + 5], 0x7C00);
    // The vector still owns its memory, so the read after disposal is valid and shows that the
    // block was left in place.
    DisposeGWorld(world);
    EXPECT_EQ(block[0], 0x1111);
}

TEST(Offscreen, TheStandardPaletteHasWhiteFirstAndBlackLast) {
    CTabHandle table = StandardColorTable(8);
    ASSERT_NE(table, nullptr);
    const ColorTable& t = **table;
    EXPECT_EQ(t.ctTable[0].rgb.red, 65535);
    EXPECT_EQ(t.ctTable[0].rgb.blue, 65535);
    EXPECT_EQ(t.ctTable[255].rgb.green, 0);
    EXPECT_EQ(t.ctTable[214].rgb.blue, 0x3333); // the cube's last colour
    EXPECT_EQ(t.ctTable[254].rgb.red, 0x1111);  // the grey ramp's last
    // The colour lies 0x400 a channel from black, at 255, and 0xD11 from the darkest grey, 0x1111
    // at 254, so black is nearer.
    EXPECT_EQ(NearestColorIndex(&t, RGBColor{0x400, 0x400, 0x400}), 255);
    EXPECT_EQ(StandardColorTable(16), nullptr);
    DisposeCTable(table);
}

// A new port erases in white and paints in black before any colour is set. Red has no exact match
// at 1 bit and becomes 1, black: it differs from black in one channel but from white in two. At 8
// bits it is entry 35 of the standard palette, and at 16 it fills the top five of the fifteen
// colour bits.
TEST(Offscreen, EraseAndPaintFillWithThePortsColoursInEveryDepth) {
    const struct {
        int depth;
        uint32_t white, black, red;
    } cases[] = {
        {1, 0, 1, 1}, {8, 0, 255, 35}, {16, 0x7FFF, 0, 0x7C00}, {32, 0xFFFFFF, 0, 0xFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        World w(c.depth, Rect{0, 0, 4, 4});
        // The rectangle reaches far past the 4 by 4 map on every side, so the fill has to be
        // clipped to the bounds.
        Rect all{-10, -10, 10, 10};
        EraseRect(&all);
        EXPECT_EQ(w.at(3, 3), c.white);
        Rect corner{2, 2, 3, 3};
        PaintRect(&corner);
        EXPECT_EQ(w.at(2, 2), c.black);
        EXPECT_EQ(w.at(3, 2), c.white);
        const RGBColor red{65535, 0, 0};
        RGBForeColor(&red);
        PaintRect(&corner);
        EXPECT_EQ(w.at(2, 2), c.red);
        RGBColor got;
        GetForeColor(&got);
        EXPECT_EQ(got.red, 65535);
    }
}

TEST(Offscreen, FrameOvalDrawsTheOutlineOnly) {
    // The new world's pixels are 0, which is white in the 8-bit table, and the port paints in
    // black, 255. The pictures in this test and the next therefore show every pixel that was
    // drawn, and a filled middle would show too.
    World w(8, Rect{0, 0, 7, 7});
    Rect oval{0, 0, 7, 7};
    FrameOval(&oval);
    std::string rows;
    for (int v = 0; v < 7; ++v) {
        for (int h = 0; h < 7; ++h)
            rows += w.at(h, v) == 255 ? '#' : '.';
        rows += '\n';
    }
    EXPECT_EQ(rows, "..###..\n"
                    ".#...#.\n"
                    "#.....#\n"
                    "#.....#\n"
                    "#.....#\n"
                    ".#...#.\n"
                    "..###..\n");
}

TEST(Offscreen, FrameRoundRectDrawsThePenWideRingWithRoundedCorners) {
    World w(8, Rect{0, 0, 8, 10});
    // The box covers rows 1 to 6 and columns 1 to 8. The pen's two pixels lie inside it, leaving a
    // hole of 4 by 2, and corner ovals of 4 by 4 take one pixel off each corner.
    Rect box{1, 1, 7, 9};
    PenSize(2, 2);
    FrameRoundRect(&box, 4, 4);
    PenNormal();
    std::string rows;
    for (int v = 0; v < 8; ++v) {
        for (int h = 0; h < 10; ++h)
            rows += w.at(h, v) == 255 ? '#' : '.';
        rows += '\n';
    }
    EXPECT_EQ(rows, "..........\n"
                    "..######..\n"
                    ".########.\n"
                    ".##....##.\n"
                    ".##....##.\n"
                    ".########.\n"
                    "..######..\n"
                    "..........\n");
}

TEST(Offscreen, TheCurrentPortKeepsItsTextStateAndFallsBackWhenDisposed) {
    CGrafPtr before;
    GetGWorld(&before, nullptr);
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, 2, 2};
    ASSERT_EQ(NewGWorld(&world, 16, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(world, nullptr);
    // A new port's text mode is 1, QuickDraw's srcOr, before anything sets it.
    EXPECT_EQ(GetPortTextMode(world), 1);
    TextFont(3);
    TextSize(9);
    EXPECT_EQ(GetPortTextFont(world), 3);
    EXPECT_EQ(GetPortTextSize(world), 9);
    DisposeGWorld(world);
    CGrafPtr now;
    GetGWorld(&now, nullptr);
    // The disposed world is compared by its address alone and must not be followed any more.
    EXPECT_NE(now, world);
    Rect r{0, 0, 1, 1};
    PaintRect(&r); // the screen's port has no pixels to paint
    SetGWorld(before, nullptr);
}

TEST(Offscreen, CopyBitsConvertsBetweenDepths) {
    World w16(16, Rect{0, 0, 1, 3});
    World w32(32, Rect{0, 0, 1, 3});
    World w8(8, Rect{0, 0, 1, 3});
    Rect row{0, 0, 1, 3};
    w16.set(0, 0, 0x7C00);
    w16.set(1, 0, 0x0200); // green 16 of 31
    w16.set(2, 0, 0x7FFF);
    CopyBits(w16.map(), w32.map(), &row, &row, srcCopy, nullptr);
    EXPECT_EQ(w32.at(0, 0), 0xFF0000u);
    // Five bits widen to eight by repeating the top bits below: 16 becomes 16 * 8 + 16 / 4 = 132,
    // or 0x84. The same rule takes 31 to 255, so that white stays white.
    EXPECT_EQ(w32.at(1, 0), 0x008400u);
    EXPECT_EQ(w32.at(2, 0), 0xFFFFFFu);
    // From here on the ends of the row are checked, red and white, which the 8-bit palette holds
    // exactly; they must come back to 16 bits unchanged.
    CopyBits(w32.map(), w8.map(), &row, &row, srcCopy, nullptr);
    EXPECT_EQ(w8.at(0, 0), 35u); // pure red of the cube
    EXPECT_EQ(w8.at(2, 0), 0u);
    CopyBits(w8.map(), w16.map(), &row, &row, srcCopy, nullptr);
    EXPECT_EQ(w16.at(0, 0), 0x7C00u);
    EXPECT_EQ(w16.at(2, 0), 0x7FFFu);
}

TEST(Offscreen, IndexedMapsWithOneSeedCopyIndexesUnchanged) {
    CTabHandle table = StandardColorTable(8);
    // Two entries of one colour; changed contents take a fresh seed.
    (**table).ctTable[9].rgb = (**table).ctTable[8].rgb;
    (**table).ctSeed = GetCTSeed();
    World a(8, Rect{0, 0, 1, 1}, table);
    World b(8, Rect{0, 0, 1, 1}, table);
    World other(8, Rect{0, 0, 1, 1});
    Rect r{0, 0, 1, 1};
    // Entries 8 and 9 have the same colour, so a match by colour would give 8. Finding 9 in the
    // copy shows that the index itself was carried over.
    a.set(0, 0, 9);
    CopyBits(a.map(), b.map(), &r, &r, srcCopy, nullptr);
    EXPECT_EQ(b.at(0, 0), 9u);
    // Another table: matched by colour, the first of equal entries wins.
    CopyBits(a.map(), other.map(), &r, &r, srcCopy, nullptr);
    EXPECT_EQ(other.at(0, 0), 8u);
    DisposeCTable(table);
}

TEST(Offscreen, CopyBitsScalesClipsAndMasks) {
    World src(16, Rect{10, 10, 12, 12});
    World dst(16, Rect{0, 0, 6, 6});
    src.set(10, 10, 1);
    src.set(11, 10, 2);
    src.set(10, 11, 3);
    src.set(11, 11, 4);
    Rect from{10, 10, 12, 12};
    Rect doubled{0, 0, 4, 4};
    // Two pixels become four each way, so each source pixel covers a block of 2 by 2: (1, 1) still
    // shows the 1 from (10, 10), and (2, 1) the 2 from (11, 10). The pixel at (4, 4) lies just
    // past the rectangle and stays 0.
    CopyBits(src.map(), dst.map(), &from, &doubled, srcCopy, nullptr);
    EXPECT_EQ(dst.at(1, 1), 1u);
    EXPECT_EQ(dst.at(2, 1), 2u);
    EXPECT_EQ(dst.at(3, 3), 4u);
    EXPECT_EQ(dst.at(4, 4), 0u);

    // Only where the region lies, inside the destination, fed from inside
    // the source.
    RgnHandle region = NewRgn();
    Rect left{0, 0, 6, 5};
    RectRgn(region, &left);
    // Source and destination are 6 apart each way, so (4, 4) takes the 1 from (10, 10). The pixel
    // at (5, 4) would take the 2 from (11, 10), but the region ends before column 5.
    Rect past{9, 9, 12, 12};
    Rect at{3, 3, 6, 6};
    CopyBits(src.map(), dst.map(), &past, &at, srcCopy, region);
    EXPECT_EQ(dst.at(3, 3), 4u); // fed from (9, 9), outside the source: kept
    EXPECT_EQ(dst.at(4, 4), 1u);
    EXPECT_EQ(dst.at(5, 4), 0u); // outside the region
    SetEmptyRgn(region);
    EXPECT_TRUE(EmptyRgn(region));
    CopyBits(src.map(), dst.map(), &from, &doubled, srcCopy, region);
    DisposeRgn(region);

    // Within one map, overlapping: every pixel is read before it is written.
    World strip(8, Rect{0, 0, 1, 5});
    for (int h = 0; h < 5; ++h)
        strip.set(h, 0, uint32_t(h + 1));
    Rect a{0, 0, 1, 4};
    Rect b{0, 1, 1, 5};
    // Columns 0 to 3 move one to the right. Writing from the left while reading would carry the
    // first value along and give 11111.
    CopyBits(strip.map(), strip.map(), &a, &b, srcCopy, nullptr);
    std::string values;
    for (int h = 0; h < 5; ++h)
        values += char('0' + strip.at(h, 0));
    EXPECT_EQ(values, "11234");
}

TEST(Offscreen, TransparentLeavesOutTheBackColourAndDitherAveragesReductions) {
    World src(32, Rect{0, 0, 2, 2});
    World dst(32, Rect{0, 0, 2, 2});
    Rect all{0, 0, 2, 2};
    EraseRect(&all); // the destination is current
    src.set(0, 0, 0xFFFFFF);
    src.set(1, 0, 0x102030);
    src.set(0, 1, 0x000000);
    src.set(1, 1, 0xFFFFFF);
    // The mark is neither white, the port's back colour, nor any colour of the source, so a pixel
    // that still has it was skipped and not copied.
    const uint32_t mark = 0x123456;
    for (int v = 0; v < 2; ++v)
        for (int h = 0; h < 2; ++h)
            dst.set(h, v, mark);
    CopyBits(src.map(), dst.map(), &all, &all, transparent, nullptr);
    EXPECT_EQ(dst.at(0, 0), mark);
    EXPECT_EQ(dst.at(1, 0), 0x102030u);
    EXPECT_EQ(dst.at(0, 1), 0u);
    EXPECT_EQ(dst.at(1, 1), mark);

    Rect one{0, 0, 1, 1};
    CopyBits(src.map(), dst.map(), &all, &one, ditherCopy, nullptr);
    // (FF + 10 + 00 + FF) / 4 and so on, channel by channel.
    EXPECT_EQ(dst.at(0, 0), 0x84888Cu);
    // The same reduction in srcCopy takes one source pixel instead of a mean, here the white one
    // at (0, 0).
    CopyBits(src.map(), dst.map(), &all, &one, srcCopy, nullptr);
    EXPECT_EQ(dst.at(0, 0), 0xFFFFFFu);
}

// A reduction in ditherCopy between 16-bit maps (the smooth scaling of the
// maze's back strip) against a reference: each destination pixel the
// rounded mean of its block of source pixels, widened to 16 bits a channel
// and cut back to 5, with the parts of blocks past the source's bounds left
// out and a block wholly outside them leaving the pixel as it was.
TEST(Offscreen, DitherReductionsOf16BitMapsAverageTheirBlocks) {
    std::mt19937 random(20261216);
    auto below = [&](int n) { return int(random() % uint32_t(n)); };
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        World src(16, Rect{int16_t(below(5) - 2), int16_t(below(5) - 2), int16_t(8 + below(30)),
                           int16_t(10 + below(60))});
        World dst(16, Rect{0, 0, 20, 30});
        const Rect& sb = src.map()->bounds;
        // The mask keeps the fifteen colour bits and clears the top one, so the source holds plain
        // 5-bit channels.
        for (int v = sb.top; v < sb.bottom; ++v)
            for (int h = sb.left; h < sb.right; ++h)
                src.set(h, v, random() & 0x7FFF);
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 30; ++h)
                dst.set(h, v, 0x1234);
        // Each edge is moved from 2 outside the source's bounds to 1 inside at the top and left,
        // and by up to 2 either way at the bottom and right. The smallest source still leaves a
        // rectangle of 3 rows and 5 columns, so the sizes drawn next are at least 1.
        const Rect srcRect{int16_t(sb.top - 2 + below(4)), int16_t(sb.left - 2 + below(4)),
                           int16_t(sb.bottom - 2 + below(5)), int16_t(sb.right - 2 + below(5))};
        // The destination size is drawn from 1 up to the source size, so no trial enlarges. Its
        // corner may lie from -2 to 3, which tests clipping at the destination too.
        const int16_t dh = int16_t(1 + below(srcRect.bottom - srcRect.top));
        const int16_t dw = int16_t(1 + below(srcRect.right - srcRect.left));
        const int16_t top = int16_t(below(6) - 2), left = int16_t(below(6) - 2);
        const Rect dstRect{top, left, int16_t(top + dh), int16_t(left + dw)};
        CopyBits(src.map(), dst.map(), &srcRect, &dstRect, ditherCopy, nullptr);

        const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                uint32_t expected = 0x1234;
                const bool inside = y >= dstRect.top && y < dstRect.bottom && x >= dstRect.left &&
                                    x < dstRect.right;
                // Each block starts where the one before it ends: 7 source columns over 3 pixels
                // give the edges 0, 2, 4 and 7, so no column is skipped or counted twice. The max
                // keeps a block at least one pixel wide.
                const int x0 = srcRect.left + (x - dstRect.left) * sw / dw;
                const int x1 = std::max(srcRect.left + (x - dstRect.left + 1) * sw / dw, x0 + 1);
                const int y0 = srcRect.top + (y - dstRect.top) * sh / dh;
                const int y1 = std::max(srcRect.top + (y - dstRect.top + 1) * sh / dh, y0 + 1);
                uint64_t sum[3] = {0, 0, 0};
                uint64_t n = 0;
                // Testing inside in the loop condition leaves n at 0 for pixels outside the
                // destination rectangle, so they are expected to keep the mark, and block edges
                // worked out for them go unused. The limits from sb leave out the parts of a block
                // beyond the source.
                for (int v = std::max<int>(y0, sb.top); inside && v < std::min<int>(y1, sb.bottom);
                     ++v)
                    for (int h = std::max<int>(x0, sb.left); h < std::min<int>(x1, sb.right); ++h) {
                        const RGBColor c = PixelToColor(src.map(), src.at(h, v));
                        sum[0] += c.red;
                        sum[1] += c.green;
                        sum[2] += c.blue;
                        ++n;
                    }
                if (n != 0) {
                    // Adding n / 2 before dividing rounds to the nearest value: a sum of 10 over 4
                    // pixels gives 12 / 4 = 3 instead of 2.
                    const RGBColor mean{uint16_t((sum[0] + n / 2) / n),
                                        uint16_t((sum[1] + n / 2) / n),
                                        uint16_t((sum[2] + n / 2) / n)};
                    expected = ColorToPixel(dst.map(), mean);
                }
                ASSERT_EQ(dst.at(x, y), expected) << "at " << x << ", " << y;
            }
    }
}

// CopyBits moves unscaled copies of whole-byte pixels row by row; the copy
// pixel by pixel is the reference it must match byte for byte, for every
// mode and depth the engine copies at (and between depths and colour
// tables): between two maps and within one, overlapping in every direction,
// rectangles reaching past the bounds, with and without a mask, on pictures
// where the back colour is common.
TEST(Offscreen, RowCopiesMatchTheCopyPixelByPixel) {
    std::mt19937 random(20240611);
    auto below = [&](int n) { return int(random() % uint32_t(n)); };
    // Whole rows are counted, with the padding after the last pixel, so the comparison at the end
    // also sees a copy that writes into the padding.
    auto bytesOf = [](const World& w) {
        const PixMap* map = w.map();
        return size_t(PixMapRowBytes(map)) * size_t(map->bounds.bottom - map->bounds.top);
    };
    // About one pixel in three is given the back colour, so that transparent copies meet both
    // skipped and copied pixels within a row.
    auto fill = [&](const World& w, uint32_t back) {
        const Rect& b = w.map()->bounds;
        for (int v = b.top; v < b.bottom; ++v)
            for (int h = b.left; h < b.right; ++h)
                w.set(h, v, below(3) == 0 ? back : uint32_t(random()));
    };
    auto randomBounds = [&] {
        const int16_t top = int16_t(below(7) - 3);
        const int16_t left = int16_t(below(7) - 3);
        return Rect{top, left, int16_t(top + 1 + below(16)), int16_t(left + 1 + below(40))};
    };
    // The start runs from 3 before the bounds up to their far edge, where the rectangle misses the
    // map altogether; copies that change nothing are tested as well.
    auto randomRect = [&](const Rect& bounds, int width, int height) {
        // Within the bounds or up to 3 pixels past them.
        const int16_t top = int16_t(bounds.top - 3 + below(bounds.bottom - bounds.top + 4));
        const int16_t left = int16_t(bounds.left - 3 + below(bounds.right - bounds.left + 4));
        return Rect{top, left, int16_t(top + height), int16_t(left + width)};
    };
    // An 8-bit table of other colours: its indexes are matched by colour.
    CTabHandle otherTable = StandardColorTable(8);
    // The loop reads the table it is changing, so some colours end up in it twice: entry 6 takes
    // the colour of 45, and entry 37 then takes it from entry 6. The fresh seed marks the table as
    // different from the standard one.
    for (int i = 0; i < 256; ++i)
        (**otherTable).ctTable[i].rgb = (**otherTable).ctTable[(i * 7 + 3) % 256].rgb;
    (**otherTable).ctSeed = GetCTSeed();
    const RGBColor backColors[] = {{65535, 65535, 65535}, {0, 0, 0}, {0x3333, 0x9999, 0xCCCC}};

    for (int srcDepth : {8, 16, 32})
        for (int dstDepth : {8, 16, 32})
            for (int16_t mode : {srcCopy, transparent, ditherCopy})
                for (int trial = 0; trial < 60; ++trial) {
                    SCOPED_TRACE(testing::Message()
                                 << srcDepth << " to " << dstDepth << "-bit, mode " << mode
                                 << ", trial " << trial);
                    // Odd trials between equal depths copy within one map. Trials 2, 6, 10 and so
                    // on give an 8-bit source the other table; they are even, so they do not
                    // collide with the one-map trials.
                    const bool oneMap = srcDepth == dstDepth && trial % 2 == 1;
                    const bool retabled = srcDepth == 8 && !oneMap && trial % 4 == 2;
                    World src(srcDepth, randomBounds(), retabled ? otherTable : nullptr);
                    World fast(dstDepth, oneMap ? src.map()->bounds : randomBounds());
                    // Built last, the reference is the current port, and RGBBackColor sets its
                    // back colour. Both copies below run under this port and so leave out the same
                    // colour.
                    World reference(dstDepth, fast.map()->bounds);
                    RGBBackColor(&backColors[trial % 3]);
                    fill(src, ColorToPixel(src.map(), backColors[trial % 3]));
                    fill(fast, ColorToPixel(fast.map(), backColors[trial % 3]));
                    // In a one-map trial fast is both source and destination. It was made with the
                    // depth and bounds of src, so the two blocks have one layout and can be copied
                    // whole.
                    if (oneMap)
                        std::memcpy(fast.map()->baseAddr, src.map()->baseAddr, bytesOf(src));
                    std::memcpy(reference.map()->baseAddr, fast.map()->baseAddr, bytesOf(fast));

                    const Rect& from = src.map()->bounds;
                    // Both rectangles get the same size, which keeps the copy unscaled. It may be
                    // up to two pixels larger than the source map each way.
                    const int width = 1 + below(from.right - from.left + 2);
                    const int height = 1 + below(from.bottom - from.top + 2);
                    Rect srcRect = randomRect(from, width, height);
                    Rect dstRect = randomRect(fast.map()->bounds, width, height);
                    if (oneMap && trial / 2 < 25) {
                        // Most of the map onto itself, at each offset up to two pixels
                        // away each way.
                        srcRect =
                            Rect{int16_t(from.top + below(2)), int16_t(from.left + below(3)),
                                 int16_t(from.bottom - below(2)), int16_t(from.right - below(3))};
                        // The odd trials 1 to 49 give trial / 2 the values 0 to 24, one for each
                        // pair of offsets from -2 to 2. Trial 23 gives 11, so dx = 1 - 2 = -1 and
                        // dy = 2 - 2 = 0. On a very small map the trimmed rectangle may be empty
                        // or inverted; both copies then get the same one.
                        const int dx = trial / 2 % 5 - 2, dy = trial / 10 - 2;
                        dstRect = Rect{int16_t(srcRect.top + dy), int16_t(srcRect.left + dx),
                                       int16_t(srcRect.bottom + dy), int16_t(srcRect.right + dx)};
                    }
                    RgnHandle mask = nullptr;
                    if (trial % 5 == 0) {
                        mask = NewRgn();
                        const Rect maskRect =
                            randomRect(fast.map()->bounds, 1 + below(20), 1 + below(10));
                        RectRgn(mask, &maskRect);
                    }

                    // Each copy reads its own map in a one-map trial. If the reference read from
                    // src, its source would not change during the copy and overlapping would go
                    // untested.
                    CopyBits(oneMap ? fast.map() : src.map(), fast.map(), &srcRect, &dstRect, mode,
                             mask);
                    CopyBitsPixelByPixel(oneMap ? reference.map() : src.map(), reference.map(),
                                         &srcRect, &dstRect, mode, mask);
                    if (mask)
                        DisposeRgn(mask);
                    EXPECT_EQ(
                        std::memcmp(fast.map()->baseAddr, reference.map()->baseAddr, bytesOf(fast)),
                        0);
                }
    DisposeCTable(otherTable);
}

} // namespace
