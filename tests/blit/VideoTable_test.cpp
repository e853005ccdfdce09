// The presentation's video-table pass, which runs the blitters' 16-bit
// copy through the graphics services' entry point, filled here as the
// shell fills it at start-up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/graphics/PresentWindow.h"

namespace {

// The headless back end with a game window of the picture's size, the fake
// clock and the blitters' copy in the graphics entry point.
class VideoTable : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetEvents();
        graphicsLINK.CopySpriteRGB16 = CopySpriteRGB16;
        ASSERT_TRUE(window.Open(640, 480));
    }
    void TearDown() override {
        window.Close();
        graphicsLINK = GraphicsLink{};
        HeadlessResetEvents();
        SetClock(nullptr);
    }

    static void Fill(PixMapHandle map, uint32_t value) {
        for (int v = 0; v < 480; ++v)
            for (int h = 0; h < 640; ++h)
                SetPixelValue(*map, h, v, value);
    }

    FakeClock clock;
    PresentWindow window;
};

} // namespace

TEST_F(VideoTable, TheVideoTableRecoloursThePresentedCopyNotTheBuildPicture) {
    std::vector<unsigned short> inverse(32768);
    for (size_t i = 0; i < inverse.size(); ++i)
        inverse[i] = uint16_t(~i & 0x7FFF);
    Fill(buildPMAP, 0x7C00);
    Fill(videoPMAP, 0x7FFF);
    videoTABLE = inverse.data();
    const uint32_t frames = PlatformPresentedFrames();
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    EXPECT_EQ(GetPixelValue(*videoPMAP, 0, 0), 0x03FFu);
    EXPECT_EQ(GetPixelValue(*videoPMAP, 639, 479), 0x03FFu);
    EXPECT_EQ(GetPixelValue(*buildPMAP, 320, 240), 0x7C00u);
}

TEST_F(VideoTable, LooksUpTheColourBitsWithinBothMapsAndOnlyAt16Bits) {
    std::vector<unsigned short> table(32768);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(i ^ 0x1234);
    Rect small = {0, 0, 4, 8};
    Rect large = {0, 0, 8, 16};
    PixMapHandle src = nullptr;
    PixMapHandle dst = nullptr;
    PixMapHandle deep = nullptr;
    CreatePixMap(16, &src, &large, 0, 1, 0);
    CreatePixMap(16, &dst, &small, 0, 1, 0);
    CreatePixMap(32, &deep, &large, 0, 1, 0);
    ASSERT_TRUE(src && dst && deep);
    SetPixelValue(*src, 7, 3, 0x8001); // the top bit is no colour
    SetPixelValue(*src, 9, 3, 0x0005); // beyond dst: not written anywhere

    Rect all = {-10, -10, 100, 100};
    EXPECT_TRUE(VideoTablePass(src, dst, &all, table.data()));
    EXPECT_EQ(GetPixelValue(*dst, 7, 3), 0x1235u);
    EXPECT_EQ(GetPixelValue(*dst, 0, 0), 0x1234u);
    EXPECT_FALSE(VideoTablePass(src, deep, &all, table.data()));
    EXPECT_FALSE(VideoTablePass(src, dst, &all, nullptr));

    DestroyPixMap(&src);
    DestroyPixMap(&dst);
    DestroyPixMap(&deep);
}
