// The hero's colours: RGB to HSV and back, and the hue lookup tables.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "game/model/GH3_HeroColors.h"
#include "game/model/GH3_HeroFile.h"

namespace {

// Five bits per channel with red on top. The arguments must lie in 0-31, as nothing masks them.
uint16_t Rgb555(int r, int g, int b) {
    return uint16_t((r << 10) | (g << 5) | b);
}

HSVColor Hsv(uint16_t pixel) {
    RGBColor rgb;
    IndexToRGB_16(pixel, rgb);
    HSVColor hsv;
    RGBToHSV(&rgb, &hsv);
    return hsv;
}

// A hue of 65536 would be the full circle, and the shift rounds down: green's 21845 * 360 / 65536
// is just under 120 and gives 119. The product needs more than 16 bits, hence the cast.
int Degrees(uint16_t pixel) {
    return int((uint32_t(Hsv(pixel).hue) * 360) >> 16);
}

// One entry for each 15-bit pixel, mapped to itself, so that an entry AdjustLookupHue leaves alone
// still equals its index.
std::vector<uint16_t> Identity() {
    std::vector<uint16_t> table(32768);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(i);
    return table;
}

} // namespace

TEST(HeroProfileColors, RGBToHSVOfTheCorners) {
    // Grey's 33825 is 16/31 of 65535, rounded. Black and the greys have no hue of their own and
    // report 0, the same as red.
    const struct {
        const char* label;
        uint16_t pixel;
        uint16_t hue, saturation, value;
        int degrees;
    } cases[] = {
        {"black", Rgb555(0, 0, 0), 0, 0, 0, 0},
        {"white", Rgb555(31, 31, 31), 0, 0, 65535, 0},
        {"grey", Rgb555(16, 16, 16), 0, 0, 33825, 0},
        {"red", Rgb555(31, 0, 0), 0, 65535, 65535, 0},
        {"green", Rgb555(0, 31, 0), 21845, 65535, 65535, 119},
        {"blue", Rgb555(0, 0, 31), 43690, 65535, 65535, 239},
    };
    for (const auto& c : cases) {
        const HSVColor hsv = Hsv(c.pixel);
        EXPECT_EQ(hsv.hue, c.hue) << c.label;
        EXPECT_EQ(hsv.saturation, c.saturation) << c.label;
        EXPECT_EQ(hsv.value, c.value) << c.label;
        EXPECT_EQ(Degrees(c.pixel), c.degrees) << c.label;
    }
}

TEST(HeroProfileColors, HSVToRGBOfGreysAndRed) {
    // Without saturation the hue has no effect and each channel equals the value.
    for (uint16_t v : {0, 1000, 65535}) {
        const HSVColor grey = {0, 0, v};
        RGBColor rgb;
        HSVToRGB(&grey, &rgb);
        EXPECT_EQ(rgb.red, v);
        EXPECT_EQ(rgb.green, v);
        EXPECT_EQ(rgb.blue, v);
    }
    const HSVColor red = {0, 65535, 65535};
    RGBColor rgb;
    HSVToRGB(&red, &rgb);
    EXPECT_EQ(rgb.red, 65535);
    EXPECT_EQ(rgb.green, 0);
    EXPECT_EQ(rgb.blue, 0);
}

TEST(HeroProfileColors, TheBootsWindowDoesNotWrap) {
    // Source hues of 352 to 359 degrees stay; 0 to 8 take the colour.
    std::vector<uint16_t> table = Identity();
    const uint16_t blue = Rgb555(0, 0, 31);
    AdjustLookupHue(table.data(), 0, blue);
    int inside = 0;
    // Starts at 1 because black also reports hue 0 but must stay black, which the last line
    // checks. The other greys report 0 too, so they count as inside the window.
    for (uint32_t i = 1; i < table.size(); ++i) {
        const int d = Degrees(uint16_t(i));
        if (d >= 352) {
            ASSERT_EQ(table[i], i) << i;
        } else if (d <= 8) {
            ++inside;
            // Dividing by ten accepts 230 to 239 degrees, which leaves room for what packing to
            // five bits does to the hue.
            EXPECT_EQ(Degrees(table[i]) / 10, 23) << i; // blue's hue
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(table[0], 0);
}

TEST(HeroProfileColors, TheValueShiftIsClamped) {
    // Pure red (value 65535) shifted by the colour's value less one half:
    // a bright colour keeps it at the top, a dark one brings it down.
    const uint16_t red = Rgb555(31, 0, 0);
    // Worked through for green 16: its value 33825 less 32768 adds 1057, which would pass 65535
    // and is clamped. Green 8 has the value 16912, so the shift is -15856 and red comes down to
    // 49679.
    const struct {
        uint16_t color;
        int32_t value;
    } cases[] = {
        {Rgb555(0, 31, 0), 65535},
        {Rgb555(0, 16, 0), 65535},
        {Rgb555(0, 8, 0), 65535 + 16912 - 32768},
        {Rgb555(0, 1, 0), 65535 + 2114 - 32768},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> table = Identity();
        AdjustLookupHue(table.data(), 0, c.color);
        // Packing to five bits per channel loses up to one step.
        EXPECT_NEAR(Hsv(table[red]).value, c.value, 2114) << c.color;
        EXPECT_EQ(Degrees(table[red]), 119) << c.color;
    }
}

TEST(HeroProfileColors, CalculateColorsKeepsBlackAndRehuesWhite) {
    APPL.gameDepth = 16;
    HeroFile hero;
    hero.New(1);
    ASSERT_NE(hero.colorTable, nullptr);
    EXPECT_EQ(hero.colorTable[0], 0);
    const uint16_t white = 0x7FFF;
    // White reports hue 0, which lies in the boots' window, so it takes the hue and saturation of
    // the boots' colour. The margins below allow for packing to five bits.
    const HSVColor boots = Hsv(kDefaultHeroColors[2]);
    const HSVColor got = Hsv(hero.colorTable[white]);
    EXPECT_NEAR(got.hue, boots.hue, 1200);
    EXPECT_NEAR(got.saturation, boots.saturation, 2500);
    // A blue, outside every window, keeps its colour.
    EXPECT_EQ(hero.colorTable[Rgb555(0, 0, 31)], Rgb555(0, 0, 31));
}
