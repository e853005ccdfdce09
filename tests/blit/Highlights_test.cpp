// Rounded copies and highlights on small maps of known pixels, and the
// rectangle transforms of turned and flipped blits.
#include "engine/blit/QN_Highlights.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/blit/QN_ScaleTable.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_GameWindowState.h"
#include "tests/support/Rects.h"

namespace {

// Draws rounded copies and highlights between two small maps and reads single pixels back to see
// which were copied. Make computes the source pixels from their coordinates and fills the
// destination with a marker that Source never yields, so Copied can tell a copied pixel from an
// untouched one. SetUp replaces the global mainRECT, which TearDown puts back once the maps are
// destroyed. The rectangle tests use no maps and stand outside this fixture.
class RoundCopy : public ::testing::Test {
protected:
    void SetUp() override {
        savedArea = mainRECT;
        mainRECT = Rect{0, 0, 480, 640};
        InitScaleTable();
    }
    void TearDown() override {
        for (PixMapHandle* map : {&src, &dst})
            if (*map)
                DestroyPixMap(map);
        DisposeScratchPixMaps();
        mainRECT = savedArea;
    }

    // A source of distinct pixels and a destination of one colour.
    void Make(int8_t depth, int16_t width, int16_t height) {
        // Rect holds top, left, bottom, right, so the height comes before the width.
        Rect bounds = {0, 0, height, width};
        CreatePixMap(depth, &src, &bounds, 0, 0, 0);
        CreatePixMap(depth, &dst, &bounds, 0, 0, 0);
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) {
                SetPixelValue(*src, h, v, Source(depth, h, v));
                SetPixelValue(*dst, h, v, kMarker);
            }
    }
    static uint32_t Source(int8_t depth, int h, int v) {
        // At 8 bits the values run from 1 to 200 and at other depths they start at 0x100, so
        // neither meets the marker 0xFE. The 8-bit values repeat along diagonals; the wider ones
        // stay distinct while v is below 64.
        return depth == 8 ? uint32_t(1 + (h + v) % 200) : uint32_t(0x100 + h * 64 + v);
    }
    // Looks up the source value at the same h and v, so it only fits copies whose two rectangles
    // coincide.
    bool Copied(int8_t depth, int h, int v) const {
        return GetPixelValue(*dst, h, v) == Source(depth, h, v);
    }

    static constexpr uint32_t kMarker = 0xFE;
    PixMapHandle src = nullptr;
    PixMapHandle dst = nullptr;
    Rect savedArea = {};
};

} // namespace

TEST(TransformSubRect, InvertsTheBlitsTurnAndMirrors) {
    const Rect tall = {0, 0, 20, 10};
    const Rect wide = {0, 0, 10, 20};
    const Rect five = {0, 0, 5, 5};
    const Rect six = {0, 0, 6, 6};
    // Mirroring five uses the centre 5 / 2 = 2, so 0 to 5 becomes 2 x 2 - 5 = -1 to 4. For six the
    // centre is 3, and flipping rows 0 to 2 gives 6 - 2 = 4 to 6.
    const struct {
        const Rect* dst;
        Rect part;
        const Rect* src;
        uint8_t flipH, flipV;
        int8_t rotation;
        Rect out; // top, left, bottom, right
    } cases[] = {
        // A quarter turn: the destination's top half is the source's left half.
        {&tall, {0, 0, 10, 10}, &wide, 0, 0, 1, {0, 0, 10, 10}},
        {&tall, {10, 0, 20, 10}, &wide, 0, 0, 1, {0, 10, 10, 20}},
        {&tall, {0, 0, 10, 10}, &wide, 0, 0, 3, {0, 10, 10, 20}},
        // Mirrored about the truncated centre: one pixel off at odd widths.
        {&five, {0, 0, 5, 5}, &five, 1, 0, 0, {0, -1, 5, 4}},
        {&six, {0, 0, 6, 6}, &six, 1, 0, 0, {0, 0, 6, 6}},
        {&six, {0, 0, 2, 3}, &six, 0, 1, 0, {4, 0, 6, 3}},
        {&six, {0, 0, 2, 3}, &six, 0, 0, 2, {4, 3, 6, 6}},
        {&six, {0, 0, 2, 3}, &six, 1, 1, 2, {0, 0, 2, 3}},
        {&six, {1, 1, 2, 3}, &six, 0, 0, 0, {1, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        Rect out = {};
        TransformSubRect(c.dst, &c.part, c.src, &out, c.flipH, c.flipV, c.rotation);
        SCOPED_TRACE(testing::Message()
                     << "part " << c.part.left << "," << c.part.top << " rot " << int(c.rotation)
                     << " flips " << int(c.flipH) << int(c.flipV));
        // ExpectRect takes left, top, right, bottom, unlike the order in which Rect stores its
        // fields.
        ExpectRect(out, c.out.left, c.out.top, c.out.right, c.out.bottom);
    }
}

// The 20 x 10 rectangle has its centre at (10, 5), so a quarter turn makes it 10 x 20, from (5,
// -5) to (15, 15). A half turn gives it back, and -1 and 3 turn it as 1 does.
TEST(TransformRect, TurnsAboutTheCentre) {
    Rect r = {0, 0, 10, 20};
    Rect out = {};
    TransformRect(&r, &out, 1);
    ExpectRect(out, 5, -5, 15, 15);
    TransformRect(&r, &out, 2);
    ExpectRect(out, 0, 0, 20, 10);
    TransformRect(&r, &out, -1);
    ExpectRect(out, 5, -5, 15, 15);
    // In place.
    TransformRect(&r, &r, 3);
    ExpectRect(r, 5, -5, 15, 15);
}

TEST(HiliteTile, CutsTheRectangleIntoTilesOf32) {
    const Rect r = {100, 50, 140, 120}; // 70 x 40
    std::vector<int> widths, heights;
    for (int v = 0; v < 40; v += 32)
        for (int h = 0; h < 70; h += 32) {
            const Rect tile = HiliteTile(&r, int16_t(h), int16_t(v));
            widths.push_back(tile.right - tile.left);
            heights.push_back(tile.bottom - tile.top);
            EXPECT_EQ(tile.left, 50 + h);
            EXPECT_EQ(tile.top, 100 + v);
        }
    // The last column keeps 70 - 64 = 6 pixels and the last row 40 - 32 = 8; the tiles are visited
    // row by row.
    EXPECT_EQ(widths, (std::vector<int>{32, 32, 6, 32, 32, 6}));
    EXPECT_EQ(heights, (std::vector<int>{32, 32, 32, 8, 8, 8}));
}

TEST_F(RoundCopy, TheRoundedShapeLeavesItsCornersOut) {
    Make(16, 80, 50);
    const Rect r = {5, 5, 45, 75}; // 70 x 40, corner ovals of 20
    CopyRoundRect(src, dst, &r, &r, 0, 20, 0);
    // The middle and the middles of the edges are copied.
    for (auto [h, v] : {std::pair{40, 25}, {5, 25}, {74, 25}, {40, 5}, {40, 44}})
        EXPECT_TRUE(Copied(16, h, v)) << h << ", " << v;
    // The top row's oval starts 7 pixels in; the corners stay as they were.
    EXPECT_FALSE(Copied(16, 11, 5));
    // 5 + 7 = 12 is the first copied pixel, and on the right 75 - 7 = 68 is the first left out.
    EXPECT_TRUE(Copied(16, 12, 5));
    EXPECT_TRUE(Copied(16, 67, 5));
    EXPECT_FALSE(Copied(16, 68, 5));
    for (auto [h, v] : {std::pair{5, 5}, {74, 5}, {5, 44}, {74, 44}, {2, 2}, {77, 47}})
        EXPECT_EQ(GetPixelValue(*dst, h, v), kMarker) << h << ", " << v;

    // A copy to another place takes the mask from the destination.
    const Rect moved = {6, 7, 46, 77};
    CopyRoundRect(src, dst, &r, &moved, 0, 20, 0);
    // The move is 2 right and 1 down. The first copy left Source(42, 26) here, so the check cannot
    // pass on old pixels.
    EXPECT_EQ(GetPixelValue(*dst, 42, 26), Source(16, 40, 25));
}

TEST_F(RoundCopy, OutsideCopiesOnlyTheCorners) {
    Make(16, 80, 50);
    const Rect r = {5, 5, 45, 75};
    CopyRoundRect(src, dst, &r, &r, 0, 20, 1);
    for (auto [h, v] : {std::pair{5, 5}, {11, 5}, {74, 5}, {5, 44}, {74, 44}})
        EXPECT_TRUE(Copied(16, h, v)) << h << ", " << v;
    for (auto [h, v] : {std::pair{40, 25}, {12, 5}, {5, 25}, {2, 2}})
        EXPECT_EQ(GetPixelValue(*dst, h, v), kMarker) << h << ", " << v;
}

TEST_F(RoundCopy, AHighlightAtLevel24CopiesTheRoundedShapeUnchanged) {
    Make(16, 80, 50);
    const Rect r = {5, 5, 45, 75};
    // Columns 12 to 67 clear the rounded corners in every row and cross the tile seam at 5 + 32 =
    // 37, as the rows do.
    HiliteRoundRect(src, dst, &r, &r, 20, 24, 0);
    // Every tile of 32 x 32 lands in its place.
    for (int v = 5; v < 45; ++v)
        for (int h = 12; h < 68; ++h)
            ASSERT_TRUE(Copied(16, h, v)) << h << ", " << v;
    EXPECT_EQ(GetPixelValue(*dst, 5, 5), kMarker);
    EXPECT_EQ(GetPixelValue(*dst, 74, 44), kMarker);

    // Level 16 darkens every channel.
    HiliteRoundRect(src, dst, &r, &r, 20, 16, 0);
    const uint32_t source = Source(16, 40, 25);
    const uint32_t dark = GetPixelValue(*dst, 40, 25);
    EXPECT_NE(dark, source);
    for (int shift : {0, 5, 10})
        EXPECT_LE((dark >> shift) & 31, (source >> shift) & 31) << shift;
}

TEST_F(RoundCopy, EightAndThirtyTwoBitHighlightsCopyPlainly) {
    for (int8_t depth : {8, 32}) {
        SCOPED_TRACE(testing::Message() << int(depth) << " bits");
        Make(depth, 80, 50);
        const Rect r = {5, 5, 45, 75};
        HiliteRoundRect(src, dst, &r, &r, 8, 16, 0);
        for (auto [h, v] : {std::pair{40, 25}, {38, 40}, {70, 6}})
            EXPECT_TRUE(Copied(depth, h, v)) << h << ", " << v;
        EXPECT_EQ(GetPixelValue(*dst, 5, 5), kMarker);
        // Make overwrites both handles in the next pass, so the maps must go first.
        DestroyPixMap(&src);
        DestroyPixMap(&dst);
    }
}
