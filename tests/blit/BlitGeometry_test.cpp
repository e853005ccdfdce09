/*
 * Compares the set-up steps of a blit with fixed expected results, without drawing a pixel.
 * CalcRectStart is checked for the walk it chooses through the source and for trimming source and
 * stencil in place when the destination is clipped. BuildScaleTable has to turn the sizes into
 * runs or advances along a row and a start error for the rows; its tests use tables of their own.
 * The lifetime test works on the global scaleTABLE and leaves a table behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/blit/QN_ScaleTable.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "tests/blit/BlitMaps.h"

using blittest::MakeRect;

namespace {

TEST(CalcRectStart, OrientationCodesForEveryTurnAndFlip) {
    // The expected values agree with this reading: start 0 to 3 is the source's top left, bottom
    // left, bottom right or top right corner, step 0 to 3 goes right, up, left or down, and row 0
    // to 3 goes down, right, up or left. Rotation 1 thus starts at the bottom left, walks up and
    // takes the next column to the right.
    const struct {
        int rotation, flipH, flipV, start, step, row;
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 2}, {0, 1, 0, 3, 2, 0}, {0, 1, 1, 2, 2, 2},
        {1, 0, 0, 1, 1, 1}, {1, 0, 1, 2, 1, 3}, {1, 1, 0, 0, 3, 1}, {1, 1, 1, 3, 3, 3},
        {2, 0, 0, 2, 2, 2}, {2, 0, 1, 3, 2, 0}, {2, 1, 0, 1, 0, 2}, {2, 1, 1, 0, 0, 0},
        {3, 0, 0, 3, 3, 3}, {3, 0, 1, 0, 3, 1}, {3, 1, 0, 2, 1, 3}, {3, 1, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        Rect src = MakeRect(0, 0, 8, 8);
        Rect mask = MakeRect(2, 3, 8, 8);
        const Rect dst = MakeRect(10, 10, 8, 8);
        const Rect clip = MakeRect(0, 0, 100, 100);
        int32_t start = -1, step = -1, rewind = -1, row = -1;
        unsigned char shrinkX = 9, shrinkY = 9;
        CalcRectStart(&src, &dst, &clip, &mask, c.flipH, c.flipV, c.rotation, &start, &step,
                      &rewind, &row, &shrinkX, &shrinkY);
        SCOPED_TRACE(testing::Message()
                     << "rotation " << c.rotation << " flips " << c.flipH << c.flipV);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(rewind, c.step);
        EXPECT_EQ(row, c.row);
        // Nothing clipped: both rectangles stay as they were.
        EXPECT_EQ(src, MakeRect(0, 0, 8, 8));
        EXPECT_EQ(mask, MakeRect(2, 3, 8, 8));
        EXPECT_EQ(shrinkX, 0);
        EXPECT_EQ(shrinkY, 0);
    }
}

TEST(CalcRectStart, TrimsTheSourceEdgeThatFacesEachClippedEdge) {
    // A cut is scaled to the source axis it falls on and rounded down: 3 of 32 pixels are 3 * 64 /
    // 32 = 6 of 64, but 3 * 10 / 32 = 0 of 10, so the enlarged source keeps all its pixels. A
    // shrink flag is 1 where the source side is longer than the destination's.
    const struct {
        const char* what;
        Rect src, dst, clip;
        int flipH, flipV, rotation;
        Rect trimmedSrc;
        int shrinkX, shrinkY;
    } cases[] = {
        {"copy clipped 5 on the left", MakeRect(0, 0, 20, 10), MakeRect(0, 0, 20, 10),
         MakeRect(5, 0, 50, 50), 0, 0, 0, MakeRect(5, 0, 15, 10), 0, 0},
        {"the same with flipH trims the right edge", MakeRect(0, 0, 20, 10), MakeRect(0, 0, 20, 10),
         MakeRect(5, 0, 50, 50), 1, 0, 0, MakeRect(0, 0, 15, 10), 0, 0},
        {"64 onto 32 clipped 3 on the left", MakeRect(0, 0, 64, 8), MakeRect(0, 0, 32, 8),
         MakeRect(3, 0, 50, 50), 0, 0, 0, MakeRect(6, 0, 58, 8), 1, 0},
        {"10 onto 32 clipped 3 on the left", MakeRect(0, 0, 10, 8), MakeRect(0, 0, 32, 8),
         MakeRect(3, 0, 50, 50), 0, 0, 0, MakeRect(0, 0, 10, 8), 0, 0},
        {"rotation 1: the clipped top trims the source's left column", MakeRect(0, 0, 10, 20),
         MakeRect(0, 0, 20, 10), MakeRect(0, 2, 50, 50), 0, 0, 1, MakeRect(2, 0, 8, 20), 0, 0},
        {"rotation 1: the clipped left trims the source's bottom", MakeRect(0, 0, 10, 20),
         MakeRect(0, 0, 20, 10), MakeRect(4, 0, 50, 50), 0, 0, 1, MakeRect(0, 0, 10, 16), 0, 0},
        {"flipV: the clipped bottom trims the source's top", MakeRect(0, 0, 10, 10),
         MakeRect(0, 0, 10, 10), MakeRect(0, 0, 50, 7), 0, 1, 0, MakeRect(0, 3, 10, 7), 0, 0},
        {"twice as tall a source shrinks down the columns", MakeRect(0, 0, 8, 16),
         MakeRect(0, 0, 8, 8), MakeRect(0, 0, 50, 50), 0, 0, 0, MakeRect(0, 0, 8, 16), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rect src = c.src;
        Rect mask = MakeRect(100, 200, 64, 64);
        int32_t start, step, rewind, row;
        unsigned char shrinkX, shrinkY;
        CalcRectStart(&src, &c.dst, &c.clip, &mask, c.flipH, c.flipV, c.rotation, &start, &step,
                      &rewind, &row, &shrinkX, &shrinkY);
        EXPECT_EQ(src, c.trimmedSrc);
        EXPECT_EQ(shrinkX, c.shrinkX);
        EXPECT_EQ(shrinkY, c.shrinkY);
        // The stencil lives in destination space: it moves by the cut itself.
        const int cutL = std::max(0, c.clip.left - c.dst.left);
        // A clip that starts above the destination cuts nothing, hence the std::max. Flips don't
        // enter here: in the flipH case the source loses its right edge, yet the stencil moves to
        // left 105.
        const int cutT = std::max(0, c.clip.top - c.dst.top);
        EXPECT_EQ(mask.left, 100 + cutL);
        EXPECT_EQ(mask.top, 200 + cutT);
    }
}

TEST(BuildScaleTable, ShrinkingHoldsSignedAdvancesPerDrawnPixel) {
    std::vector<int32_t> table(1024, 99);
    const Rect src = MakeRect(0, 0, 64, 4);
    const Rect dst = MakeRect(0, 0, 32, 4);
    int32_t yError = -1;
    BuildScaleTable(&src, &dst, nullptr, 0, -1, table.data(), &yError);
    // The sign follows the step of -1. The first 31 advances add up to 63, the distance between
    // the first and the last of 64 source pixels.
    EXPECT_EQ(table[0], -3);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(table[i], -2) << i;
    EXPECT_EQ(table[32], 99) << "nothing written past the drawn width";
    EXPECT_EQ(yError, 2) << "no clip on the top: half the source height";
}

TEST(BuildScaleTable, EnlargingHoldsRunsFromTheClippedStartError) {
    std::vector<int32_t> table(1024, 99);
    const Rect src = MakeRect(0, 0, 10, 10);
    const Rect dst = MakeRect(0, 0, 32, 32);
    const Rect draw = MakeRect(3, 0, 29, 32);
    int32_t yError = -1;
    BuildScaleTable(&src, &dst, &draw, 0, 1, table.data(), &yError);
    // One run for each of the 10 source pixels; they add up to 29, the drawn width. The closing 0
    // is written by the call, as the table was filled with 99.
    const std::vector<int32_t> runs = {1, 2, 4, 3, 3, 3, 3, 4, 3, 3, 0};
    EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 11), runs);
    EXPECT_EQ(yError, 5);
}

TEST(BuildScaleTable, EqualSizesGiveRunsOfOneAndTurnsExchangeTheSourceSides) {
    std::vector<int32_t> table(1024, 99);
    const Rect src = MakeRect(0, 0, 7, 12);
    const Rect dst = MakeRect(0, 0, 12, 7);
    int32_t yError = -1;
    BuildScaleTable(&src, &dst, nullptr, 1, 1, table.data(), &yError);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(table[i], 1) << i;
    // With the sides exchanged, 12 source rows go onto 12 columns, and the row error starts from
    // the source width: 7 / 2 = 3.
    EXPECT_EQ(yError, 3);
}

TEST(ScaleTable, StartsAt1024EntriesAndGrowsOnDemand) {
    InitScaleTable();
    ASSERT_NE(scaleTABLE, nullptr);
    EXPECT_EQ(scaleTableEntries, 1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(scaleTABLE[i], 0);
    EXPECT_TRUE(GrowScaleTable(1000));
    EXPECT_EQ(scaleTableEntries, 1024) << "big enough already";
    EXPECT_TRUE(GrowScaleTable(5000));
    EXPECT_EQ(scaleTableEntries, 5000);
    // Writing the last entry lets the sanitizers catch a table shorter than its count.
    scaleTABLE[4999] = 1;
    DisposeScaleTable();
    EXPECT_EQ(scaleTABLE, nullptr);
    EXPECT_EQ(scaleTableEntries, 0);
    DisposeScaleTable();
    EXPECT_TRUE(GrowScaleTable(10)) << "made when there is none";
    EXPECT_EQ(scaleTableEntries, 1024);
    InitScaleTable();
    EXPECT_EQ(scaleTableEntries, 1024);
}

TEST(ScaleTable, RunMasksCountBitsFromTheTop) {
    // The first index is the first bit and the second the last, both included, with bit 0 at the
    // top. When first is past last the run wraps: [30][1] covers bits 30, 31, 0 and 1, which gives
    // 0xC0000003.
    EXPECT_EQ(rlMask[0][31], 0xFFFFFFFFu);
    EXPECT_EQ(rlMask[3][3], 1u << 28);
    EXPECT_EQ(rlMask[31][0], 0x80000001u);
    EXPECT_EQ(rlMask[0][3], 0xF0000000u);
    EXPECT_EQ(rlMask[30][1], 0xC0000003u);
}

} // namespace
