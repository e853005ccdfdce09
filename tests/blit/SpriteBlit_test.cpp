/*
 * Draws small sprites with CopySprite and ScaleSprite, and in one test TestSprite16, then compares
 * the destination with rows worked out by hand, pixel counts or a blank map. The first tests cover
 * ordinary drawing: depth, clipping, turns, lookup, stencils, translucency and sampling. The
 * SpriteBlitSafety tests pass rectangles outside their maps, odd rotations and altered map
 * headers, and expect drawing to stop at the bounds. TestMap coordinates count from the map's own
 * corner, while blit rectangles use the coordinates of its bounds. The scale table outlives a
 * test, so the test that grows it resets it at the end.
 */
#include "engine/blit/QN_SpriteBlit.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/blit/QN_ScaleTable.h"
#include "tests/blit/BlitMaps.h"

using blittest::MakeRect;
using blittest::TestMap;

namespace {

// Source pixels numbered 1, 2, 3... row by row; destination filled with 0.
void Number(TestMap& map) {
    // Counting from 1 keeps source pixels distinct from the blank 0 of a destination.
    uint32_t n = 1;
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x)
            map.Set(x, y, n++);
}

// Both coordinates count from the map's corner, whatever origin its bounds have.
std::vector<uint32_t> Row(const TestMap& map, int y, int x0, int count) {
    std::vector<uint32_t> out;
    for (int x = x0; x < x0 + count; ++x)
        out.push_back(map.Get(x, y));
    return out;
}

std::vector<uint32_t> Column(const TestMap& map, int x, int y0, int count) {
    std::vector<uint32_t> out;
    for (int y = y0; y < y0 + count; ++y)
        out.push_back(map.Get(x, y));
    return out;
}

TEST(SpriteBlit, TheFrontEndsPickTheDispatcherOfTheDestinationDepth) {
    // A 32-bit pixel passes whole only through the 32-bit dispatcher, an 8-bit
    // one keeps its upper bytes only through the 8-bit one.
    for (int reported : {8, 16, 24, 1, 32}) {
        // The reported depths 24 and 1 are stored as 32-bit pixels, so the loop also shows that a
        // depth other than 8 or 16 goes to the 32-bit dispatcher. Only the destination's pixelSize
        // is overwritten; the source keeps its real one.
        const int stored = reported == 8 ? 8 : reported == 16 ? 16 : 32;
        TestMap src(stored, 2, 1), dst(stored, 2, 1);
        src.Set(0, 0, 0x00123456);
        src.Set(1, 0, 0x00ABCDEF);
        (*dst.Handle())->pixelSize = int16_t(reported);
        const Rect r = MakeRect(0, 0, 2, 1);
        CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 0,
                   0, 0, nullptr);
        // Compared with what the source map holds, because an 8- or 16-bit map cannot keep the
        // whole value set above.
        EXPECT_EQ(dst.Get(0, 0), src.Get(0, 0)) << reported;
        EXPECT_EQ(dst.Get(1, 0), src.Get(1, 0)) << reported;
        TestMap scaled(stored, 4, 1);
        (*scaled.Handle())->pixelSize = int16_t(reported);
        // Two pixels onto four: each source pixel must appear twice in a row.
        const Rect wide = MakeRect(0, 0, 4, 1);
        ScaleSprite(src.Handle(), scaled.Handle(), nullptr, &r, &wide, nullptr, 0, -1, nullptr,
                    nullptr, 0, 0, 0, nullptr);
        EXPECT_EQ(Row(scaled, 0, 0, 4), std::vector<uint32_t>({src.Get(0, 0), src.Get(0, 0),
                                                               src.Get(1, 0), src.Get(1, 0)}))
            << reported;
    }
}

TEST(SpriteBlit, ClipsToTheClipAndTheDestinationBoundsAndSkipsNullMaps) {
    TestMap src(16, 8, 8), dst(16, 6, 6, 100, 200);
    Number(src);
    const Rect srcR = MakeRect(0, 0, 8, 8);
    // The image starts two columns left of and one row above the destination's origin (100, 200),
    // so clipping removes its first two columns and first row.
    const Rect dstR = MakeRect(98, 199, 8, 8);
    CopySprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr, nullptr,
               0, 0, 0, nullptr);
    // Destination pixel (0, 0) is image pixel (2, 1).
    EXPECT_EQ(dst.Get(0, 0), 8u + 3);
    // This is image pixel (7, 6): six full rows of 8, then the eighth pixel.
    EXPECT_EQ(dst.Get(5, 5), 6 * 8u + 8);

    dst.Fill(0);
    // The clip ends at column 102, which leaves columns 100 and 101 of the map. Vertically it
    // reaches far beyond the map, so all six rows are drawn, each 8 higher than the one before.
    const Rect clip = MakeRect(0, 0, 102, 1000);
    CopySprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, &clip, 0, -1, nullptr, nullptr, 0,
               0, 0, nullptr);
    EXPECT_EQ(Row(dst, 0, 0, 6), std::vector<uint32_t>({11, 12, 0, 0, 0, 0}));
    EXPECT_EQ(Column(dst, 0, 0, 6), std::vector<uint32_t>({11, 19, 27, 35, 43, 51}));

    dst.Fill(0);
    // This clip ends at 50, before the destination begins, so the intersection is empty. The calls
    // after it each lack one map and must return without drawing.
    const Rect missing = MakeRect(0, 0, 50, 50);
    CopySprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, &missing, 0, -1, nullptr, nullptr,
               0, 0, 0, nullptr);
    CopySprite(nullptr, dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr, nullptr, 0, 0,
               0, nullptr);
    CopySprite(src.Handle(), nullptr, nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr, nullptr, 0, 0,
               0, nullptr);
    ScaleSprite(src.Handle(), nullptr, nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr, nullptr, 0,
                0, 0, nullptr);
    EXPECT_EQ(dst.Bytes(), std::vector<uint8_t>(dst.Bytes().size(), 0));
}

TEST(SpriteBlit, CopiesDrawOnlyWhenTheSizesAgreeAfterTheTurn) {
    TestMap src(8, 10, 20), dst(8, 30, 30);
    src.Fill(7);
    const Rect srcR = MakeRect(0, 0, 10, 20);
    // The 10 x 20 source matches this 20 x 10 rectangle only after an odd number of quarter turns.
    const Rect dstR = MakeRect(0, 0, 20, 10);
    for (int rotation = 0; rotation < 4; ++rotation) {
        dst.Fill(0);
        CopySprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr,
                   nullptr, 0, 0, rotation, nullptr);
        // (19, 9) is the last pixel of the rectangle, so it also shows that an accepted copy
        // reaches the far corner.
        EXPECT_EQ(dst.Get(19, 9), (rotation & 1) ? 7u : 0u) << rotation;
        // A scaled blit never refuses.
        dst.Fill(0);
        ScaleSprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr,
                    nullptr, 0, 0, rotation, nullptr);
        EXPECT_EQ(dst.Get(19, 9), 7u) << rotation;
    }
}

TEST(SpriteBlit, TurnsAndFlipsFollowTheImageModel) {
    // Source 3 wide, 2 high:  1 2 3 / 4 5 6.
    TestMap src(16, 3, 2);
    Number(src);
    const Rect srcR = MakeRect(0, 0, 3, 2);
    // The turn comes first and the flips act on the turned image. Rotation 1 gives 4 1 / 5 2 / 6
    // 3; mirroring those rows gives the transpose 1 4 / 2 5 / 3 6, and flipping that vertically
    // gives 3 6 / 2 5 / 1 4.
    const struct {
        int rotation, flipH, flipV;
        std::vector<uint32_t> rows; // the destination, row by row
    } cases[] = {
        {0, 0, 0, {1, 2, 3, 4, 5, 6}},
        {0, 1, 0, {3, 2, 1, 6, 5, 4}},
        {0, 0, 1, {4, 5, 6, 1, 2, 3}},
        {1, 0, 0, {4, 1, 5, 2, 6, 3}}, // the first row is the first column, upward
        {1, 1, 0, {1, 4, 2, 5, 3, 6}}, // a transpose
        {2, 0, 0, {6, 5, 4, 3, 2, 1}},
        {3, 0, 0, {3, 6, 2, 5, 1, 4}},
        {1, 1, 1, {3, 6, 2, 5, 1, 4}}, // both flips: two more quarter turns
    };
    for (const auto& c : cases) {
        // A quarter turn exchanges width and height; a copy with the old sizes would draw nothing.
        const int w = (c.rotation & 1) ? 2 : 3, h = (c.rotation & 1) ? 3 : 2;
        TestMap dst(16, w, h);
        const Rect dstR = MakeRect(0, 0, w, h);
        CopySprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr,
                   nullptr, c.flipH, c.flipV, c.rotation, nullptr);
        std::vector<uint32_t> got;
        for (int y = 0; y < h; ++y)
            for (uint32_t v : Row(dst, y, 0, w))
                got.push_back(v);
        EXPECT_EQ(got, c.rows) << c.rotation << c.flipH << c.flipV;
    }
}

TEST(SpriteBlit, AColourConsumesTheLookupTableAndModeThreeNeedsOne) {
    TestMap src(16, 4, 1), dst(16, 4, 1);
    // The first pixel is the key itself, and source pixel 2 becomes the key only through the
    // table. Together they tell a test of the raw pixel from a test of the looked-up one.
    src.Set(0, 0, 0x7FFF);
    src.Set(1, 0, 1);
    src.Set(2, 0, 2);
    src.Set(3, 0, 3);
    // One entry for each 15-bit pixel value.
    std::vector<uint16_t> table(32768);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(i + 100);
    table[2] = 0x7FFF; // looks up to the key
    table[0x1234] = 0x0555;
    const Rect r = MakeRect(0, 0, 4, 1);
    const struct {
        int32_t mode, color;
        bool lookup;
        std::vector<uint32_t> row;
    } cases[] = {
        {1, -1, true, {9, 101, 0x7FFF, 103}},           // mode 1 tests the raw source
        {3, -1, true, {0x7FFF + 100, 101, 9, 103}},     // mode 3 tests the looked-up value
        {3, -1, false, {9, 1, 2, 3}},                   // without a table mode 3 is 1
        {1, 0x1234, true, {9, 0x0555, 0x0555, 0x0555}}, // the colour is looked up once
        {3, 0x1234, true, {9, 0x0555, 0x0555, 0x0555}}, // and mode 3 then becomes 1
        {0, 0x1234, false, {0x1234, 0x1234, 0x1234, 0x1234}},
    };
    for (const auto& c : cases) {
        // 9 marks the skipped pixels, as no case draws that value.
        dst.Fill(9);
        CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, c.mode, c.color,
                   c.lookup ? table.data() : nullptr, nullptr, 0, 0, 0, nullptr);
        EXPECT_EQ(Row(dst, 0, 0, 4), c.row) << c.mode << " " << c.color << " " << c.lookup;
    }
}

TEST(SpriteBlit, TheStencilIsReadAtTheDrawnPositionOrFromTheMaskRectangle) {
    TestMap src(16, 4, 4), dst(16, 8, 8), mask(16, 8, 8);
    src.Fill(5);
    mask.Fill(0);
    // Mode 0 draws where the stencil holds the key, so this single pixel opens one position of the
    // otherwise closed area.
    mask.Set(3, 3, 0x7FFF); // under destination (3, 3)
    mask.Set(0, 0, 0x7FFF); // the mask rectangle's corner
    const Rect srcR = MakeRect(0, 0, 4, 4);
    const Rect dstR = MakeRect(2, 2, 4, 4);
    CopySprite(src.Handle(), dst.Handle(), mask.Handle(), &srcR, &dstR, nullptr, 0, -1, nullptr,
               nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(dst.Get(3, 3), 5u);
    EXPECT_EQ(dst.Get(2, 2), 0u);

    dst.Fill(0);
    const Rect maskR = MakeRect(0, 0, 1, 1);
    // The clip removes one row and one column of the destination rectangle, so the stencil must be
    // read from one pixel further in each direction.
    const Rect clip = MakeRect(3, 3, 10, 10);
    mask.Set(1, 1, 0x7FFF); // the clipped corner: the clip cut one row and one column
    CopySprite(src.Handle(), dst.Handle(), mask.Handle(), &srcR, &dstR, &clip, 0, -1, nullptr,
               nullptr, 0, 0, 0, &maskR);
    EXPECT_EQ(dst.Get(3, 3), 5u);
    // (4, 4) lies two pixels into the destination rectangle and reads stencil pixel (2, 2), which
    // is 0. If the cut were not carried over, it would read the key at (1, 1) and be drawn.
    EXPECT_EQ(dst.Get(4, 4), 0u);
    // Mode 16 draws where the stencil is not the key.
    dst.Fill(0);
    CopySprite(src.Handle(), dst.Handle(), mask.Handle(), &srcR, &dstR, &clip, 16, -1, nullptr,
               nullptr, 0, 0, 0, &maskR);
    EXPECT_EQ(dst.Get(3, 3), 0u);
    // The same stencil with the opposite sense: the pixel drawn before is now skipped and its
    // neighbour drawn.
    EXPECT_EQ(dst.Get(4, 4), 5u);
}

TEST(SpriteBlit, TranslucencyCountsOnlyAtEightBits) {
    std::vector<uint8_t> trans(65536);
    // The result depends on the high byte of the index alone, which is the source pixel: 0x30
    // gives 0x3F and 0x40 gives 0x4F.
    for (size_t i = 0; i < trans.size(); ++i)
        trans[i] = uint8_t((i >> 8) ^ 0x0F);
    TestMap src8(8, 2, 1), dst8(8, 2, 1), src16(16, 2, 1), dst16(16, 2, 1);
    src8.Set(0, 0, 0x30);
    src8.Set(1, 0, 0x40);
    src16.Set(0, 0, 0x30);
    src16.Set(1, 0, 0x40);
    const Rect r = MakeRect(0, 0, 2, 1);
    CopySprite(src8.Handle(), dst8.Handle(), nullptr, &r, &r, nullptr, 1, -1, nullptr, trans.data(),
               0, 0, 0, nullptr);
    CopySprite(src16.Handle(), dst16.Handle(), nullptr, &r, &r, nullptr, 1, -1, nullptr,
               trans.data(), 0, 0, 0, nullptr);
    EXPECT_EQ(Row(dst8, 0, 0, 2), std::vector<uint32_t>({0x3F, 0x4F}));
    // The 16-bit copy gets the same table and must ignore it, so its pixels arrive unchanged.
    EXPECT_EQ(Row(dst16, 0, 0, 2), std::vector<uint32_t>({0x30, 0x40}));
}

TEST(SpriteBlit, ScaledAxesSampleWithAHalfPixelStart) {
    // Destination pixel i samples near (i + 0.5) x n / d. For 6 onto 4 the positions are 0.75,
    // 2.25, 3.75 and 5.25, which gives 0, 2, 3 and 5. For 4 onto 2 they are 1 and 3, exactly
    // between pixels, and the expected samples are the outer ones, 0 and 3.
    const struct {
        int n, d;
        std::vector<uint32_t> samples;
    } cases[] = {
        {2, 4, {0, 0, 1, 1}}, {1, 3, {0, 0, 0}},    {4, 2, {0, 3}},
        {3, 2, {0, 2}},       {6, 4, {0, 2, 3, 5}}, {5, 5, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // Along the rows: source pixel x holds x; down the columns: 100 y.
        TestMap src(32, c.n, c.n), dst(32, c.d, c.d);
        for (int y = 0; y < c.n; ++y)
            for (int x = 0; x < c.n; ++x)
                src.Set(x, y, 100u * y + x);
        const Rect srcR = MakeRect(0, 0, c.n, c.n);
        const Rect dstR = MakeRect(0, 0, c.d, c.d);
        ScaleSprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr,
                    nullptr, 0, 0, 0, nullptr);
        std::vector<uint32_t> rows;
        // The division drops the x part, which stays below 100, and leaves the sampled source row.
        for (uint32_t v : Column(dst, 0, 0, c.d))
            rows.push_back(v / 100);
        EXPECT_EQ(Row(dst, 0, 0, c.d), c.samples) << c.n << " onto " << c.d;
        EXPECT_EQ(rows, c.samples) << c.n << " onto " << c.d;
    }
}

// ---- Rectangles outside their maps and other bad arguments ------------------------------------

TEST(SpriteBlitSafety, SourcesPartlyOutsideTheirMapDrawOnlyWhatTheMapHolds) {
    // Every source pixel inside the map is 5: whatever is drawn must be 5.
    TestMap src(16, 6, 6, 10, 10);
    src.Fill(5);
    // The rectangle spans 7 to 19 across and 8 to 18 down, so it contains the whole map, 10 to 16
    // both ways, with a margin on each side that has no pixels behind it.
    const Rect srcR = MakeRect(7, 8, 12, 10);
    for (int rotation = 0; rotation < 4; ++rotation) {
        for (int flips = 0; flips < 4; ++flips) {
            // Covers reduced, nearly equal and enlarged sizes. The height is one more than the
            // width, so the two axes scale differently.
            for (int size : {4, 12, 30}) {
                TestMap dst(16, 32, 32);
                const Rect dstR = MakeRect(1, 1, size, size + 1);
                ScaleSprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1,
                            nullptr, nullptr, flips & 1, flips >> 1, rotation, nullptr);
                int drawn = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        if (dst.Get(x, y)) {
                            ++drawn;
                            // A pixel read from the margin would most likely show up here as a
                            // value other than 5.
                            ASSERT_EQ(dst.Get(x, y), 5u);
                        }
                // Guards against passing by drawing nothing at all.
                EXPECT_GT(drawn, 0);
            }
            // A copy draws exactly the part whose source lies in the map.
            TestMap dst(16, 32, 32);
            const bool turned = rotation & 1;
            // The sizes are exchanged for odd rotations, or the copy would be refused.
            const Rect dstR = MakeRect(3, 3, turned ? 10 : 12, turned ? 12 : 10);
            CopySprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr,
                       nullptr, flips & 1, flips >> 1, rotation, nullptr);
            int drawn = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    drawn += dst.Get(x, y) == 5;
            // At full size the drawn part is the map's own 6 x 6 pixels, whatever the turn and
            // flips.
            EXPECT_EQ(drawn, 6 * 6) << rotation << flips;
        }
    }
}

TEST(SpriteBlitSafety, SourcesAndStencilsWhollyOutsideDrawNothing) {
    TestMap src(32, 4, 4), dst(32, 8, 8), mask(32, 2, 2);
    src.Fill(5);
    // The stencil is filled with the 32-bit key, which mode 0 lets through. Anything left undrawn
    // below is therefore due to the bounds and not to the stencil's pixels.
    mask.Fill(0x00FFFFFF);
    const Rect outside = MakeRect(10, 10, 4, 4);
    const Rect inside = MakeRect(0, 0, 4, 4);
    // Lies wholly outside the 2 x 2 stencil.
    const Rect far = MakeRect(50, 50, 1, 1);
    CopySprite(src.Handle(), dst.Handle(), nullptr, &outside, &inside, nullptr, 0, -1, nullptr,
               nullptr, 0, 0, 0, nullptr);
    ScaleSprite(src.Handle(), dst.Handle(), nullptr, &outside, &inside, nullptr, 0, -1, nullptr,
                nullptr, 0, 0, 1, nullptr);
    CopySprite(src.Handle(), dst.Handle(), mask.Handle(), &inside, &inside, nullptr, 0, -1, nullptr,
               nullptr, 0, 0, 0, &far);
    // An inverted or empty source never scales.
    const Rect inverted = Rect{3, 3, 1, 1};
    ScaleSprite(src.Handle(), dst.Handle(), nullptr, &inverted, &inside, nullptr, 0, -1, nullptr,
                nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(dst.Bytes(), std::vector<uint8_t>(dst.Bytes().size(), 0));
    // A stencil smaller than the drawn area limits it.
    CopySprite(src.Handle(), dst.Handle(), mask.Handle(), &inside, &inside, nullptr, 0, -1, nullptr,
               nullptr, 0, 0, 0, nullptr);
    int drawn = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            drawn += dst.Get(x, y) == 5;
    // The 2 x 2 stencil lets four of the sixteen pixels through; positions beyond its bounds count
    // as closed.
    EXPECT_EQ(drawn, 4);
}

TEST(SpriteBlitSafety, RotationsOutsideZeroToThreeDrawNothing) {
    TestMap src(16, 4, 4), dst(16, 4, 4);
    src.Fill(5);
    const Rect r = MakeRect(0, 0, 4, 4);
    // The values lie just outside the range and at both ends of a signed byte. Kept to its low two
    // bits, 5 would pass for a quarter turn. The rectangles are square and valid, so the rotation
    // alone must stop the drawing.
    for (int rotation : {-1, 4, 5, 127, -128}) {
        CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 1,
                   0, rotation, nullptr);
        ScaleSprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr,
                    0, 1, rotation, nullptr);
    }
    EXPECT_EQ(dst.Bytes(), std::vector<uint8_t>(dst.Bytes().size(), 0));
}

TEST(SpriteBlitSafety, WideScaledBlitsGrowTheScaleTable) {
    // Starts from the table's initial 1024 entries, so the 2500 columns below need more than it
    // holds.
    InitScaleTable();
    // One source is wider than the destination and one far narrower, so the table is used for both
    // reducing and enlarging.
    for (int srcWidth : {3000, 10}) {
        TestMap src(8, srcWidth, 1), dst(8, 2500, 2);
        // Values run from 1 to 200: they fit eight bits and never equal the blank 0.
        for (int x = 0; x < srcWidth; ++x)
            src.Set(x, 0, 1 + x % 200);
        const Rect srcR = MakeRect(0, 0, srcWidth, 1);
        const Rect dstR = MakeRect(0, 0, 2500, 2);
        ScaleSprite(src.Handle(), dst.Handle(), nullptr, &srcR, &dstR, nullptr, 0, -1, nullptr,
                    nullptr, 0, 0, 0, nullptr);
        EXPECT_GE(scaleTableEntries, 2500);
        EXPECT_EQ(dst.Get(0, 1), 1u);
        // The last column must come from the last source pixel, which shows that the table's
        // entries are right up to the end of the width.
        EXPECT_EQ(dst.Get(2499, 1), src.Get(srcWidth - 1, 0));
    }
    // Brings the table back to its initial size for the tests that follow.
    InitScaleTable();
    EXPECT_EQ(scaleTableEntries, 1024);
}

TEST(SpriteBlitSafety, PixelsWithBitFifteenStayInsideTheLookupTable) {
    TestMap src(16, 3, 1), dst(16, 3, 1);
    src.Set(0, 0, 0xFFFF);
    src.Set(1, 0, 0x8001);
    src.Set(2, 0, 0x8000);
    // Exactly 32768 entries on the heap: one past is a sanitizer report.
    std::vector<uint16_t> table(32768);
    // Flipping bit 4 makes a looked-up value differ from its index. 0xFFFF is reduced to 0x7FFF
    // and gives 0x7FEF, 0x8001 gives 0x0011 and 0x8000 gives 0x0010. None of these is the key, so
    // mode 3 draws all three pixels.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(i ^ 0x10);
    const Rect r = MakeRect(0, 0, 3, 1);
    for (int32_t mode : {0, 3}) {
        CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, mode, -1, table.data(),
                   nullptr, 0, 0, 0, nullptr);
        EXPECT_EQ(Row(dst, 0, 0, 3), std::vector<uint32_t>({0x7FEF, 0x0011, 0x0010})) << mode;
        TestSprite16(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, mode, -1, table.data(),
                     nullptr, 0, 0, 0, nullptr);
        EXPECT_EQ(Row(dst, 0, 0, 3), std::vector<uint32_t>({0x7FEF, 0x0011, 0x0010})) << mode;
        ScaleSprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, mode, -1, table.data(),
                    nullptr, 0, 0, 0, nullptr);
        EXPECT_EQ(Row(dst, 0, 0, 3), std::vector<uint32_t>({0x7FEF, 0x0011, 0x0010})) << mode;
    }
    // A colour with bit 15 set is looked up by its colour bits too.
    CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, 0xFFFF, table.data(),
               nullptr, 0, 0, 0, nullptr);
    // As a 32-bit argument 0xFFFF is 65535, not -1, so it counts as a colour. Its low 15 bits
    // select entry 0x7FFF.
    EXPECT_EQ(dst.Get(0, 0), 0x7FEFu);
}

TEST(SpriteBlitSafety, RectanglesAtTheEdgesOfTheCoordinateRangeStayInside) {
    // The maps sit at both ends of the 16-bit range; every rectangle spans or
    // misses them. Only the sanitizers and the bounds of what is drawn judge.
    const Rect huge = Rect{-32768, -32768, 32767, 32767};
    const Rect corner = Rect{32760, 32760, 32767, 32767};
    const Rect inverted = Rect{32767, 32767, -32768, -32768};
    // The last rectangle is exactly the source map's bounds and corner exactly the destination's.
    // Each rectangle serves as source and as destination, so overlapping, missing and inverted
    // pairs all occur.
    const Rect rects[] = {huge, corner, inverted, MakeRect(-32768, -32768, 9, 9)};
    for (int depth : {8, 16, 32}) {
        TestMap src(depth, 9, 9, -32768, -32768), dst(depth, 7, 7, 32760, 32760);
        TestMap mask(depth, 7, 7, 32760, 32760);
        src.Fill(depth == 8 ? 5 : 0x1234);
        for (const Rect& s : rects)
            for (const Rect& d : rects)
                for (int rotation = 0; rotation < 4; ++rotation)
                    for (PixMapHandle m : {PixMapHandle(nullptr), mask.Handle()})
                        for (const Rect* maskRect : {&huge, &corner, (const Rect*)nullptr}) {
                            // Copies are clipped to the whole range and scales to the
                            // destination's corner. With four sources, four destinations, four
                            // rotations, two stencils and three mask rectangles, each depth makes
                            // 384 calls of each kind.
                            CopySprite(src.Handle(), dst.Handle(), m, &s, &d, &huge, 0, -1, nullptr,
                                       nullptr, 1, 0, rotation, maskRect);
                            ScaleSprite(src.Handle(), dst.Handle(), m, &s, &d, &corner, 0, -1,
                                        nullptr, nullptr, 0, 1, rotation, maskRect);
                        }
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_TRUE(dst.Get(x, y) == 0 || dst.Get(x, y) == src.Get(0, 0));
    }
}

TEST(SpriteBlitSafety, MapsWithoutPixelsOrNarrowRowsAreRespected) {
    TestMap src(16, 8, 2), dst(16, 8, 2);
    src.Fill(5);
    // The rectangle agrees with the bounds of both maps, so the shortened row size is what the
    // blit has to respect.
    const Rect r = MakeRect(0, 0, 8, 2);
    // Rows hold four 16-bit pixels while the bounds claim eight.
    (*dst.Handle())->rowBytes = 0x8000 | 8;
    // The high bit of rowBytes marks a pixel map in QuickDraw and is not part of the size, so a
    // row is 8 bytes long. Drawing eight pixels per row would run into the following rows.
    CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 0, 0,
               0, nullptr);
    EXPECT_EQ(Row(dst, 0, 0, 8), std::vector<uint32_t>({5, 5, 5, 5, 5, 5, 5, 5}))
        << "rows of four pixels: both rows drawn in the first eight";
    (*dst.Handle())->rowBytes = 0x8000 | 16;
    (*src.Handle())->baseAddr = nullptr;
    // The row size is restored first, so the missing source pixels are the one thing left that can
    // stop the copy. Clearing the earlier 5s lets the blank map prove that it did.
    dst.Fill(0);
    CopySprite(src.Handle(), dst.Handle(), nullptr, &r, &r, nullptr, 0, -1, nullptr, nullptr, 0, 0,
               0, nullptr);
    EXPECT_EQ(dst.Bytes(), std::vector<uint8_t>(dst.Bytes().size(), 0));
}

} // namespace
