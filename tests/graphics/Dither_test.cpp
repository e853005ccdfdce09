// The black-and-white dither on small 16-bit maps whose rows are exactly
// their width, so any write past a rectangle or the map shows (or trips the
// address sanitizer).
#include "engine/graphics/QN_Dither.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/QN_PixMaps.h"

namespace {

constexpr uint16_t kWhite = 0x7FFF;

uint16_t Grey(int level) {
    return uint16_t(level << 10 | level << 5 | level);
}

class Dither : public ::testing::Test {
protected:
    // 16 pixels (32 bytes, a whole aligned row) by 8.
    void SetUp() override {
        Rect bounds = {0, 0, 8, 16};
        CreatePixMap(16, &map, &bounds, 0, 0, 0);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(PixMapRowBytes(*map), 32);
    }
    void TearDown() override { DestroyPixMap(&map); }

    void Fill(uint16_t value) {
        for (int v = 0; v < 8; ++v)
            for (int h = 0; h < 16; ++h)
                SetPixelValue(*map, h, v, value);
    }
    uint32_t At(int h, int v) const { return GetPixelValue(*map, h, v); }

    PixMapHandle map = nullptr;
};

} // namespace

TEST_F(Dither, BlackAndWhiteStayAsTheyAre) {
    const Rect all = {0, 0, 8, 16};
    for (uint16_t value : {uint16_t(0), kWhite}) {
        Fill(value);
        DitherRect(map, &all, 2);
        for (int v = 0; v < 8; ++v)
            for (int h = 0; h < 16; ++h)
                ASSERT_EQ(At(h, v), value) << h << ", " << v;
    }
}

TEST_F(Dither, AMidGreyBecomesAPatternOfBlackAndWhite) {
    Fill(Grey(15)); // intensity 45
    const Rect all = {0, 0, 8, 16};
    DitherRect(map, &all, 2);
    int black = 0;
    int white = 0;
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 16; ++h) {
            const uint32_t pixel = At(h, v);
            ASSERT_TRUE(pixel == 0 || pixel == kWhite) << h << ", " << v;
            (pixel == 0 ? black : white)++;
        }
    EXPECT_GT(black, 10);
    EXPECT_GT(white, 10);
    // The first pixel is above the threshold of 6: white, and its error of
    // (45 - 93) / 8 = -6 darkens the next one to 39, also white.
    EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(Dither, PixelsOutsideTheRectangleAreNeverThresholded) {
    Fill(Grey(15));
    const Rect middle = {2, 4, 5, 12};
    DitherRect(map, &middle, 2);
    // Rows above keep their colour; pixels beside the rectangle only take
    // error, so none of them becomes pure black or white.
    for (int h = 0; h < 16; ++h)
        EXPECT_EQ(At(h, 1), Grey(15)) << h;
    for (int v = 2; v < 8; ++v)
        for (int h : {0, 1, 2, 3, 12, 13, 14, 15}) {
            const uint32_t pixel = At(h, v);
            EXPECT_NE(pixel, 0u) << h << ", " << v;
            EXPECT_NE(pixel, kWhite) << h << ", " << v;
        }
}

TEST_F(Dither, AnOddWidthEndsOnItsOwnPixel) {
    Fill(kWhite);
    // Five pixels wide: the pair pass must not take the sixth.
    const Rect odd = {0, 3, 1, 8};
    DitherRect(map, &odd, 2);
    EXPECT_EQ(At(7, 0), kWhite);
    EXPECT_EQ(At(8, 0), kWhite);
    EXPECT_EQ(At(2, 0), kWhite);
}

TEST(DitherEdge, TheLastRowsErrorStaysWithinTheMap) {
    // A 16 x 8 map over the first 8 rows of a block with a ninth row after
    // it that must not change.
    std::vector<uint16_t> block(16 * 9, Grey(1)); // intensity 3: black, error 0
    const Rect bounds = {0, 0, 8, 16};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorldFromPtr(&world, 16, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(block.data()), 32),
              noErr);
    PixMapHandle map = GetGWorldPixMap(world);
    // The rectangle reaches the map's right edge and last row; its last
    // pixel turns white with an error of (60 - 93) / 8 = -4, which would
    // run past the row's end.
    for (int h = 4; h < 16; ++h)
        SetPixelValue(*map, h, 7, Grey(20));
    const Rect corner = {4, 4, 8, 16};
    DitherRect(map, &corner, 2);
    EXPECT_EQ(GetPixelValue(*map, 15, 7), kWhite);
    for (int h = 0; h < 16; ++h)
        EXPECT_EQ(block[size_t(8 * 16 + h)], Grey(1)) << h;
    DisposeGWorld(world);
}

TEST_F(Dither, ARectangleIsCutToTheMap) {
    Fill(Grey(15));
    const Rect beyond = {-5, -5, 100, 100};
    DitherRect(map, &beyond, 2);
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 16; ++h)
            ASSERT_TRUE(At(h, v) == 0 || At(h, v) == kWhite);
    // Other depths are left alone.
    Rect bounds = {0, 0, 2, 2};
    PixMapHandle deep = nullptr;
    CreatePixMap(32, &deep, &bounds, 0, 0, 0);
    SetPixelValue(*deep, 0, 0, 0x123456);
    DitherRect(deep, &bounds, 2);
    EXPECT_EQ(GetPixelValue(*deep, 0, 0), 0x123456u);
    DestroyPixMap(&deep);
}
