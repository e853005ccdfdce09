// The presented picture on a real X server (scripts/test runs this under
// Xvfb with Mesa): a test card in windows of another shape than the
// picture's, read back from the window's OpenGL drawable, shows scaled and
// centred between black bars, at every depth, goes black when the GL fader
// fades out, and takes the display's emulated gamma only full screen.
// Without a display it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_BrightTables.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GLPresent.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "tests/graphics/PresentWindow.h"
#include "tests/support/HomeFile.h"
#include "tests/support/SdlWindowTests.h"

namespace {

// Sixteen blocks of 160 x 120, none black, so the bars stand apart.
const RGBColor kCard[4][4] = {
    {{0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}},
    {{0xFFFF, 0xFFFF, 0}, {0, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0xFFFF}, {0x8000, 0x8000, 0x8000}},
    {{0x8000, 0, 0}, {0, 0x8000, 0}, {0, 0, 0x8000}, {0xA000, 0xA000, 0x2000}},
    {{0xFFFF, 0x8000, 0}, {0, 0x8000, 0xFFFF}, {0x8000, 0, 0xFFFF}, {0x4000, 0xC000, 0x4000}},
};

void PaintCard(PixMapHandle map) {
    for (int v = 0; v < 480; ++v)
        for (int h = 0; h < 640; ++h)
            SetPixelValue(*map, h, v, ColorToPixel(*map, kCard[v / 120][h / 160]));
}

// The colour the picture holds at a point, as 8-bit channels 0x00RRGGBB.
uint32_t PictureColor(PixMapHandle map, int h, int v) {
    const RGBColor c = PixelToColor(*map, GetPixelValue(*map, h, v));
    return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
}

class SdlWindow : public PresentedWindowTest {};

} // namespace

TEST_F(SdlWindow, ATestCardShowsScaledAndCentredBetweenBlackBarsAtEveryDepth) {
    const struct {
        int16_t width, height, depth;
    } cases[] = {
        {960, 540, 16}, // scale 1.125, bars of 120 left and right
        {800, 700, 16}, // scale 1.25, bars of 50 above and below
        {960, 540, 32},
        {960, 540, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.depth);
        ASSERT_TRUE(window.Open(c.width, c.height, c.depth));
        PaintCard(buildPMAP);
        FlushToScreen();
        const Frame frame = Presented();
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);

        const PictureFit fit = FitPicture(640, 480, c.width, c.height);
        // The centre of every block lands where the fit puts it.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                const int h = column * 160 + 80;
                const int v = row * 120 + 60;
                const int wh = int(fit.left + float(h) * fit.scale);
                const int wv = int(fit.top + float(v) * fit.scale);
                EXPECT_TRUE(Near(frame.At(wh, wv), PictureColor(buildPMAP, h, v)))
                    << "block " << column << ", " << row << ": " << std::hex << frame.At(wh, wv);
            }
        // The picture's edges and the bars beyond them.
        const int left = int(fit.left);
        const int top = int(fit.top);
        const int right = int(fit.left + fit.width);
        const int bottom = int(fit.top + fit.height);
        EXPECT_TRUE(Near(frame.At(left, top), PictureColor(buildPMAP, 0, 0)));
        EXPECT_TRUE(Near(frame.At(right - 1, bottom - 1), PictureColor(buildPMAP, 639, 479)));
        if (left > 0) {
            EXPECT_EQ(frame.At(0, top), 0u);
            EXPECT_EQ(frame.At(left - 1, bottom / 2), 0u);
            EXPECT_EQ(frame.At(right, bottom / 2), 0u);
            EXPECT_EQ(frame.At(c.width - 1, bottom - 1), 0u);
        }
        if (top > 0) {
            EXPECT_EQ(frame.At(left, 0), 0u);
            EXPECT_EQ(frame.At(c.width / 2, top - 1), 0u);
            EXPECT_EQ(frame.At(c.width / 2, bottom), 0u);
            EXPECT_EQ(frame.At(right - 1, c.height - 1), 0u);
        }
        window.Close();
    }
}

TEST_F(SdlWindow, TheFaderDarkensThePictureAndFadingOutLeavesItBlack) {
    ASSERT_TRUE(window.Open(960, 540));
    PaintCard(buildPMAP);
    glFADER.SetBright(128);
    FlushToScreen();
    Frame frame = Presented();
    // White at half brightness: 255 x 128 / 255.
    const uint32_t half = frame.At(120 + 3 * 180 + 90, 67);
    EXPECT_TRUE(Near(half, 0x808080)) << std::hex << half;

    glFADER.Reset();
    const uint32_t frames = PlatformPresentedFrames();
    FadeOut_GL(51);
    EXPECT_EQ(PlatformPresentedFrames() - frames, 5u);
    EXPECT_EQ(Brightness_GL(), 0);
    frame = Presented();
    uint32_t brightest = 0;
    for (uint32_t pixel : frame.pixels)
        brightest |= pixel;
    EXPECT_EQ(brightest, 0u);

    FadeIn_GL(85);
    frame = Presented();
    EXPECT_TRUE(Near(frame.At(120 + 90, 67), 0xFF0000));
}

TEST_F(SdlWindow, AWhiteFaderLaysWhiteOverThePictureInsteadOfDarkeningIt) {
    ASSERT_TRUE(window.Open(960, 540));
    PaintCard(buildPMAP);
    glFADER.r = glFADER.g = glFADER.b = 255;
    glFADER.SetBright(0);
    FlushToScreen();
    EXPECT_TRUE(Near(Presented().At(120 + 90, 67), 0xFFFFFF));
    glFADER.SetBright(128);
    FlushToScreen();
    // Red half-way to white; the bars around the picture stay black.
    const Frame frame = Presented();
    EXPECT_TRUE(Near(frame.At(120 + 90, 67), 0xFF7F7F)) << std::hex << frame.At(120 + 90, 67);
    EXPECT_EQ(frame.At(60, 270), 0u);
    glFADER.Reset();
    window.Close();
}

TEST_F(SdlWindow, TheDisplaysGammaReachesThePictureOnlyFullScreen) {
    ASSERT_TRUE(window.Open(640, 480));
    PaintCard(buildPMAP);
    // Red at full, green at half, blue off.
    std::vector<float> ramp(768);
    for (int i = 0; i < 256; ++i) {
        ramp[size_t(i)] = float(i) / 255.0f;
        ramp[size_t(256 + i)] = float(i) / 510.0f;
        ramp[size_t(512 + i)] = 0.0f;
    }
    ASSERT_EQ(PlatformSetDisplayGamma(1, 256, ramp.data(), ramp.data() + 256, ramp.data() + 512),
              noErr);
    // The white block (column 3, row 0) at 3 x 160 + 80, 60.
    fullScreenTried = 1;
    fullScreenMode = 1;
    FlushToScreen();
    EXPECT_TRUE(Near(Presented().At(560, 60), 0xFF8000)) << std::hex << Presented().At(560, 60);
    fullScreenMode = 0;
    FlushToScreen();
    EXPECT_TRUE(Near(Presented().At(560, 60), 0xFFFFFF)) << std::hex << Presented().At(560, 60);
    fullScreenTried = 0;
    HeadlessResetDisplays();
}

TEST_F(SdlWindow, ABrightnessLevelFullScreenDimsThePresentedPicture) {
    ASSERT_TRUE(window.Open(640, 480));
    APPL.gameWindow = 1;
    PaintCard(buildPMAP);
    fullScreenTried = 1;
    fullScreenMode = 1;
    PrepAnimation();
    BuildBrightGammas(nullptr);
    FakeClock clock;
    SetClock(&clock);
    // Level 12 is half the normal table: the white block (560, 60) at half.
    SetBright(12);
    EXPECT_TRUE(Near(Presented().At(560, 60), 0x808080)) << std::hex << Presented().At(560, 60);
    NormBright();
    EXPECT_TRUE(Near(Presented().At(560, 60), 0xFFFFFF)) << std::hex << Presented().At(560, 60);
    SetClock(nullptr);
    StopAnimation();
    for (GammaHandle& table : brightGAMMA) {
        DisposeHandle(reinterpret_cast<Handle>(table));
        table = nullptr;
    }
    DisposeDisplays(mainDISPLAY);
    fullScreenMode = 0;
    fullScreenTried = 0;
    HeadlessResetDisplays();
}
