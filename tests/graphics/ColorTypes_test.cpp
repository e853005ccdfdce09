/*
 * Checks the tint type, the shared tint that TempRGBA fills, and the widening of 15-bit pixels to
 * 16-bit channels. TempRGBA rewrites one global object, so a pointer kept from an earlier call
 * shows the values of the latest one.
 */
#include "engine/graphics/QN_ColorTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTypes, ATintStartsNeutralAndSetBrightSetsTheThreeChannels) {
    RGBAColor tint;
    EXPECT_EQ(tint.r, 32);
    EXPECT_EQ(tint.g, 32);
    EXPECT_EQ(tint.b, 32);
    EXPECT_EQ(tint.a, 32);

    tint.r = 10;
    tint.g = 20;
    tint.b = 30;
    tint.a = 5;
    tint.SetBright(40);
    EXPECT_EQ(tint.r, 40);
    EXPECT_EQ(tint.g, 40);
    EXPECT_EQ(tint.b, 40);
    EXPECT_EQ(tint.a, 5);
    // The channels are unsigned 16-bit, so -1 is stored as 65535.
    tint.SetBright(-1);
    EXPECT_EQ(tint.r, 65535);
    tint.Reset();
    EXPECT_EQ(tint.a, 32);
}

TEST(ColorTypes, TempRGBAHandsOutOneSharedTint) {
    RGBAColor* first = TempRGBA(0, 0, 0, 32);
    EXPECT_EQ(first, &tempRGBA);
    EXPECT_EQ(first->r, 0);
    EXPECT_EQ(first->a, 32);
    TempRGBA(24, 25, 26, 27);
    EXPECT_EQ(first->r, 24);
    EXPECT_EQ(first->g, 25);
    EXPECT_EQ(first->b, 26);
    EXPECT_EQ(first->a, 27);
}

TEST(ColorTypes, IndexToRGB16RepeatsEachChannelsBits) {
    // Each five-bit channel is repeated to fill 16 bits: 1 becomes 0000100001000010, or 2114, and
    // 31 becomes 65535. Bit 15 is ignored, so 0x8000 is black.
    const struct {
        int pixel;
        uint16_t red, green, blue;
    } cases[] = {
        {0x7FFF, 65535, 65535, 65535}, {0x8000, 0, 0, 0},          {0x7C00, 65535, 0, 0},
        {0x03E0, 0, 65535, 0},         {0x001F, 0, 0, 65535},      {0x4210, 33825, 33825, 33825},
        {0xFFFF, 65535, 65535, 65535}, {0x0421, 2114, 2114, 2114},
    };
    for (const auto& c : cases) {
        RGBColor out{1, 1, 1};
        IndexToRGB_16(c.pixel, out);
        EXPECT_EQ(out.red, c.red) << std::hex << c.pixel;
        EXPECT_EQ(out.green, c.green) << std::hex << c.pixel;
        EXPECT_EQ(out.blue, c.blue) << std::hex << c.pixel;
    }
}

} // namespace
