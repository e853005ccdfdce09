// Text laid out in rectangles, with the fixed-cell metric of the font
// registry's fallback (no font folders: at size 12 every character is 6
// wide, the ascent 9, the descent 3, the leading 0): the line cutter, the
// line and column queries, character boxes and the point-to-offset round
// trip; and, with a real DejaVu font where one is installed, what is drawn.
#include "engine/graphics/QN_TextLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_Text.h"

namespace {

constexpr uint32_t kWhite16 = 0x7FFF;

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolders_ = PlatformFontFolders();
        PlatformSetFontFolders({});
        Rect bounds = {0, 0, 120, 200};
        CreatePixMap(16, &map_, &bounds, 0, 1, 1);
        ASSERT_NE(map_, nullptr);
        PushPort();
        SetPort_(map_, nullptr);
        PushTextParams();
        DefaultTextParams();
        TextSize(12);
        Clear();
    }
    void TearDown() override {
        PopTextParams();
        PopPort();
        DestroyPixMap(&map_);
        PlatformSetFontFolders(savedFolders_);
    }

    void Clear() {
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 200; ++h)
                SetPixelValue(*map_, h, v, kWhite16);
    }
    // Pixels that are not white, and whether all of them lie inside r.
    int Inked(const Rect& r, bool* allInside) const {
        int count = 0;
        *allInside = true;
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 200; ++h)
                if (GetPixelValue(*map_, h, v) != kWhite16) {
                    ++count;
                    *allInside =
                        *allInside && h >= r.left && h < r.right && v >= r.top && v < r.bottom;
                }
        return count;
    }
    static bool UseRealFont() {
        PlatformSetFontFolders({"/usr/share/fonts/truetype/dejavu"});
        return !PlatformFontFile(kGenevaFamily, false).empty();
    }

    PixMapHandle map_ = nullptr;
    std::vector<std::string> savedFolders_;
};

// The ends of the lines the cutter makes at a width, every character 6 wide.
std::vector<int32_t> LineEnds(const std::string& text, int32_t width) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = int32_t(text.size());
    const std::vector<int16_t> widths(text.size(), 6);
    std::vector<int32_t> ends;
    for (int32_t start = 0; start < length;) {
        start = FindLineEnd(bytes, widths.data(), length, start, width);
        ends.push_back(start);
    }
    return ends;
}

TEST(LineCutter, BreaksAtWordsKeepsBlanksCutsLongWordsAndEndsAtReturns) {
    const struct {
        const char* text;
        int32_t width;
        std::vector<int32_t> ends;
    } cases[] = {
        {"aaa bbb ccc", 66, {11}},          // fits
        {"aaa bbb ccc", 42, {8, 11}},       // "aaa bbb " then "ccc"
        {"aaa bbb ccc", 41, {4, 8, 11}},    // blanks never overflow a line
        {"aaa    bbb", 24, {7, 10}},        // a run of blanks stays with its word
        {"abcdefghij", 24, {4, 8, 10}},     // a word wider than the line is cut
        {"abc", 0, {1, 2, 3}},              // at least one character a line
        {"ab\rcd\r\rx", 600, {3, 6, 7, 8}}, // returns end lines, empty ones too
        {"a bc d", 18, {2, 5, 6}},          // a space is a break
        {"a\xCA"
         "bc d",
         18,
         {3, 6}}, // the no-break space is not: the word is cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineEnds(c.text, c.width), c.ends) << c.text << " at " << c.width;
}

TEST_F(TextLayout, CountsLinesAndMeasuresAsItDraws) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const Rect rect = {0, 0, 120, 90};
    // "The quick brown " "fox jumps over " "the lazy dog"
    EXPECT_EQ(DrawStringInRect(text.data(), uint32_t(text.size()), rect, -1, 0, 0, 0, 0, -1), 3);
    EXPECT_EQ(MeasureStringLines(text.data(), uint32_t(text.size()), 90), 3);
    EXPECT_EQ(MeasureStringLines("fits", 4, 90), 1);
    EXPECT_EQ(MeasureStringLines("", 0, 90), 0);
    EXPECT_EQ(MeasureStringLines(nullptr, 10, 90), 0);
    // The margin narrows the lines on both sides.
    EXPECT_EQ(DrawStringInRect(text.data(), uint32_t(text.size()), rect, -1, 0, 0, 0, 15, -1), 5);
}

TEST_F(TextLayout, LineAndColumnQueries) {
    // Lines at width 42: "aaa bbb " (0..8), "ccc dd " (8..15), "e" (15..16).
    const std::string text = "aaa bbb ccc dd e";
    const auto n = uint32_t(text.size());
    const struct {
        uint32_t offset;
        int32_t line, wrap;
    } cases[] = {
        {0, 0, 0},   {3, 0, 0},  {8, 0, 0},   // a line's end belongs to it
        {9, 1, 8},   {15, 1, 8}, {16, 2, 15}, // the text's end is on the last line
        {99, 2, 15},                          // past the end counts as the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindLineOfCharInString(text.data(), n, c.offset, 42), c.line) << c.offset;
        EXPECT_EQ(FindWrapOfCharInString(text.data(), n, c.offset, 42), c.wrap) << c.offset;
        // The column is the offset as given less its line's start.
        EXPECT_EQ(FindColumnOfCharInString(text.data(), n, c.offset, 42),
                  int32_t(c.offset) - c.wrap)
            << c.offset;
    }
    EXPECT_EQ(FindWrapOfLineInString(text.data(), n, -3, 42), 0);
    EXPECT_EQ(FindWrapOfLineInString(text.data(), n, 0, 42), 0);
    EXPECT_EQ(FindWrapOfLineInString(text.data(), n, 1, 42), 8);
    EXPECT_EQ(FindWrapOfLineInString(text.data(), n, 2, 42), 15);
    EXPECT_EQ(FindWrapOfLineInString(text.data(), n, 3, 42), 16);
    EXPECT_EQ(FindWrapOfLineInString(text.data(), n, 40, 42), 16);
    EXPECT_EQ(FindLineOfCharInString("", 0, 0, 42), 0);
    EXPECT_EQ(FindWrapOfCharInString("", 0, 5, 42), 0);
}

TEST_F(TextLayout, CharacterBoxesFollowTheDrawnLines) {
    const std::string text = "aaa bbb ccc";
    const auto n = uint32_t(text.size());
    // Width 54 with margin 3 leaves 48: "aaa bbb " and "ccc". Line height 20.
    const Rect rect = {10, 20, 110, 74};
    Rect box = FindBoundsOfCharInString(text.data(), n, 1, rect, 20, 0, 0, 3);
    EXPECT_EQ((std::vector<int>{box.top, box.left, box.bottom, box.right}),
              (std::vector<int>{13, 29, 27, 35}));
    box = FindBoundsOfCharInString(text.data(), n, 9, rect, 20, 5, 7, 3);
    EXPECT_EQ((std::vector<int>{box.top, box.left, box.bottom, box.right}),
              (std::vector<int>{26, 24, 40, 30}));
    // The end: a box of width 0 after the last character.
    box = FindBoundsOfCharInString(text.data(), n, n, rect, 20, 0, 0, 3);
    EXPECT_EQ(box.left, box.right);
    EXPECT_EQ(box.left, 23 + 18);
    // A negative line height is the font's: 9 + 3 + 2 x 3.
    box = FindBoundsOfCharInString(text.data(), n, 9, rect, -1, 0, 0, 3);
    EXPECT_EQ(box.top, 10 + 18 + 3);
}

TEST_F(TextLayout, PointsFindTheNearestBoundary) {
    const std::string text = "abcdef ghi";
    const auto n = uint32_t(text.size());
    const Rect rect = {0, 0, 100, 48}; // "abcdef " then "ghi", lines 10 high
    auto at = [&](int h, int v, int16_t lineHeight = 10) {
        return FindCharByPointInString(text.data(), n, Point{int16_t(v), int16_t(h)}, rect,
                                       lineHeight, 0, 0, 0);
    };
    EXPECT_EQ(at(5, -1), 0); // above the rectangle
    EXPECT_EQ(at(8, 2), 1);  // 2 into "b": the boundary before it
    EXPECT_EQ(at(9, 2), 2);  // halfway: the later one
    EXPECT_EQ(at(10, 2), 2);
    EXPECT_EQ(at(47, 2), 7);  // right of the first line: its end
    EXPECT_EQ(at(14, 12), 9); // "gh|i"
    EXPECT_EQ(at(3, 50), 10); // below the last line: the end
    // A line height of 0 is the font's height (12), not a division by zero.
    EXPECT_EQ(at(14, 13, 0), 9);
    EXPECT_EQ(at(14, 11, 0), 2);
}

TEST_F(TextLayout, EveryOffsetSurvivesTheRoundTripThroughItsBox) {
    const std::string texts[] = {"The quick brown fox jumps over the lazy dog",
                                 "lines\rwith  returns\r\rand a verylongwordthatgetscut", "",
                                 " leading blanks", "x"};
    const struct {
        Rect rect;
        int16_t lineHeight;
        int32_t h, v;
        uint16_t margin;
    } layouts[] = {
        {{0, 0, 100, 90}, 14, 0, 0, 0},
        {{20, 30, 200, 100}, -1, 0, 0, 2},
        {{5, 5, 60, 65}, 16, 7, 13, 4},
    };
    for (const std::string& text : texts)
        for (const auto& l : layouts)
            for (uint32_t o = 0; o <= text.size(); ++o) {
                const Rect box = FindBoundsOfCharInString(text.data(), uint32_t(text.size()), o,
                                                          l.rect, l.lineHeight, l.h, l.v, l.margin);
                const int32_t back = FindCharByPointInString(text.data(), uint32_t(text.size()),
                                                             Point{box.top, box.left}, l.rect,
                                                             l.lineHeight, l.h, l.v, l.margin);
                EXPECT_EQ(back, int32_t(o)) << '"' << text << "\" offset " << o;
            }
}

TEST_F(TextLayout, DrawsInsideTheClipOnlyTheLinesThatStartInIt) {
    if (!UseRealFont())
        GTEST_SKIP() << "no DejaVu font installed";
    const std::string text = "one two three four five six seven eight nine ten";
    const Rect rect = {10, 10, 40, 110};
    bool inside = false;
    EXPECT_EQ(DrawStringInRect(text.data(), uint32_t(text.size()), rect, 14, 0, 0, 1, 0, -1),
              MeasureStringLines(text.data(), uint32_t(text.size()), 100));
    EXPECT_GT(Inked(rect, &inside), 0);
    EXPECT_TRUE(inside);
    // Unclipped, the lines run on below the rectangle.
    Clear();
    DrawStringInRect(text.data(), uint32_t(text.size()), rect, 14, 0, 0, 0, 0, -1);
    Inked(rect, &inside);
    EXPECT_FALSE(inside);
    // With clip and a line height of 0 nothing is drawn, but lines are counted.
    Clear();
    EXPECT_GT(DrawStringInRect(text.data(), uint32_t(text.size()), rect, 0, 0, 0, 1, 0, -1), 1);
    EXPECT_EQ(Inked(rect, &inside), 0);
}

TEST_F(TextLayout, AnOutlineColourDrawsEachLineTwice) {
    if (!UseRealFont())
        GTEST_SKIP() << "no DejaVu font installed";
    CTabHandle saved = mainCLUT;
    mainCLUT = NewColorTable(255);
    (**mainCLUT).ctTable[7].rgb = RGBColor{0, 0xFFFF, 0};
    const RGBColor red = {0xFFFF, 0, 0};
    RGBForeColor(&red);
    const Rect rect = {10, 10, 60, 190};
    DrawStringInRect("Outlined", 8, rect, -1, 0, 0, 1, 0, 7);
    int green = 0, reds = 0;
    for (int v = 0; v < 120; ++v)
        for (int h = 0; h < 200; ++h) {
            const uint32_t p = GetPixelValue(*map_, h, v);
            green += p == 0x03E0;
            reds += p == 0x7C00;
        }
    EXPECT_GT(green, 0);
    EXPECT_GT(reds, 0);
    // The colour and face come back.
    RGBColor fore;
    GetForeColor(&fore);
    EXPECT_EQ(fore.red, 0xFFFF);
    EXPECT_EQ(GetTextFace(), 0);
    DisposeCTable(mainCLUT);
    mainCLUT = saved;
}

} // namespace
