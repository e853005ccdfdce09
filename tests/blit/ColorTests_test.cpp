// The pixel colour tests: whole, partial and no matches, empty and inverted
// rectangles, ranges and flag tables, the key colour of each depth, and the
// report of a null map.
#include <gtest/gtest.h>

#include <vector>

#include "engine/blit/QN_ColorTests.h"
#include "tests/blit/BlitMaps.h"
#include "tests/support/ErrorCapture.h"

using blittest::TestMap;

namespace {

Rect R(int left, int top, int right, int bottom) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

TEST(RectHasColor, AnswersWhollyPartlyOrNot) {
    TestMap map(8, 6, 5);
    map.Fill(1);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            map.Set(x, y, 5);
    const struct {
        Rect rect;
        int32_t color, expected;
    } cases[] = {
        {R(1, 1, 4, 4), 5, 2},   {R(0, 1, 4, 4), 5, 1}, {R(4, 0, 6, 5), 5, 0},
        {R(1, 1, 4, 4), 261, 0}, {R(2, 2, 2, 4), 9, 2}, {R(2, 2, 4, 2), 9, 2},
        {R(4, 4, 1, 1), 5, 0},   {R(4, 1, 1, 4), 5, 0}, {R(0, 0, 6, 5), 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectHasColor(map.Handle(), &c.rect, c.color), c.expected) << c.rect;
}

TEST(RectHasColor, ComparesTheWholePixelAtEveryDepth) {
    TestMap deep(32, 2, 2), wide(16, 2, 2);
    deep.Fill(0xFFFFFFFF);
    wide.Fill(0x8001);
    const Rect all = R(0, 0, 2, 2);
    EXPECT_EQ(RectHasColor(deep.Handle(), &all, -1), 2);
    EXPECT_EQ(RectHasColor(deep.Handle(), &all, 0x00FFFFFF), 0);
    EXPECT_EQ(RectHasColor(wide.Handle(), &all, 0x8001), 2);
    EXPECT_EQ(RectHasColor(wide.Handle(), &all, 1), 0);
    // A 24-bit map is scanned four bytes a pixel.
    TestMap odd(32, 2, 2);
    (*odd.Handle())->pixelSize = 24;
    odd.Fill(7);
    EXPECT_EQ(RectHasColor(odd.Handle(), &all, 7), 2);
}

TEST(RectContainsColors, RangesFlagTablesAndTheSolidFlag) {
    TestMap map8(8, 4, 2), map16(16, 4, 2), map32(32, 4, 2);
    const uint32_t row8[] = {3, 0, 7, 9}, row16[] = {3, 0x7FFF, 7, 0x8009},
                   row32[] = {3, 0xFFFFFFFF, 7, 0x00FFFFFF};
    for (int x = 0; x < 4; ++x) {
        map8.Set(x, 0, row8[x]), map16.Set(x, 0, row16[x]), map32.Set(x, 0, row32[x]);
        map8.Set(x, 1, 20), map16.Set(x, 1, 20), map32.Set(x, 1, 20);
    }
    std::vector<int16_t> flags(32768, 0);
    flags[9] = -1;
    const struct {
        TestMap* map;
        Rect rect;
        uint32_t low, high;
        bool table;
        int32_t found;
        unsigned char solid;
    } cases[] = {
        {&map8, R(0, 0, 4, 1), 5, 8, false, 1, 0},
        {&map8, R(2, 0, 4, 2), 5, 8, false, 1, 1},
        {&map8, R(0, 0, 4, 2), 8, 5, false, 0, 0},   // low above high: no match, keys still seen
        {&map8, R(1, 0, 1, 2), 0, 255, false, 0, 1}, // empty
        {&map8, R(3, 0, 1, 2), 0, 255, false, 0, 1}, // inverted
        {&map8, R(0, 0, 4, 1), 9, 9, true, 1, 0},    // the 8-bit scan never reads the table
        // With a table the 16-bit scan ignores the range; 0x8009 reads entry 9.
        {&map16, R(0, 0, 4, 2), 0, 0xFFFF, true, 1, 0},
        {&map16, R(0, 0, 3, 2), 0, 0xFFFF, true, 0, 0},
        {&map16, R(2, 0, 3, 2), 7, 7, false, 1, 1},
        // A 32-bit pixel with a top byte is not the key; the table is not read.
        {&map32, R(0, 0, 3, 2), 0xFFFFFFFF, 0xFFFFFFFF, true, 1, 1},
        {&map32, R(3, 0, 4, 1), 0, 2, true, 0, 0},
    };
    for (const auto& c : cases) {
        unsigned char solid = 99;
        EXPECT_EQ(RectContainsColors(c.map->Handle(), &c.rect, c.low, c.high, &solid,
                                     c.table ? flags.data() : nullptr),
                  c.found)
            << c.rect;
        EXPECT_EQ(solid, c.solid) << c.rect;
    }
    const Rect all = R(0, 0, 4, 2);
    EXPECT_EQ(RectContainsColors(map8.Handle(), &all, 20, 20, nullptr, nullptr), 1);
}

// Offsets from the first pixel, whatever the bounds; pixels beyond the
// map's memory are not read and do not match.
TEST(RectHasColor, RectanglesAreOffsetsAndStayInsideTheMapsMemory) {
    TestMap map(16, 3, 3, 40, 50);
    map.Fill(6);
    EXPECT_EQ(RectHasColor(map.Handle(), &(*map.Handle())->bounds, 6), 0);
    const Rect all = R(0, 0, 3, 3);
    EXPECT_EQ(RectHasColor(map.Handle(), &all, 6), 2);
    const Rect beyond = R(-2, 1, 5, 9);
    EXPECT_EQ(RectHasColor(map.Handle(), &beyond, 6), 1);
    unsigned char solid = 0;
    EXPECT_EQ(RectContainsColors(map.Handle(), &beyond, 6, 6, &solid, nullptr), 1);
    EXPECT_EQ(solid, 1);
}

TEST(ColorTests, ANullMapIsFatalAndNamesTheScan) {
    const Rect r = R(0, 0, 1, 1);
    const struct {
        int32_t (*has)(PixMapHandle, const Rect*, int32_t);
        int32_t (*contains)(PixMapHandle, const Rect*, uint32_t, uint32_t, unsigned char*,
                            const void*);
        const char* digit;
    } scans[] = {{RectHasColor8, RectContainsColors8, "1"},
                 {RectHasColor16, RectContainsColors16, "2"},
                 {RectHasColor32, RectContainsColors32, "4"},
                 {RectHasColor, RectContainsColors, "1"}};
    for (const auto& scan : scans) {
        const std::string prefix = "Error:  Tried to pass a nil pixmap to ";
        {
            ErrorCapture capture;
            EXPECT_THROW(scan.has(nullptr, &r, 0), FatalReportRaised);
            EXPECT_EQ(capture.OnlyText(), prefix + "RectHasColorName" + scan.digit);
            ASSERT_EQ(capture.Reports().size(), 1u);
            EXPECT_EQ(capture.Reports()[0].context, "");
            EXPECT_TRUE(capture.Reports()[0].fatal);
        }
        ErrorCapture capture;
        EXPECT_THROW(scan.contains(nullptr, &r, 0, 0, nullptr, nullptr), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), prefix + "RectContainsColorsName" + scan.digit);
    }
}

} // namespace
