// The presentation without a display: where the picture lands in windows of
// every shape, the mouse mapping through that place, which frames reach the
// platform and the GL fader's steps on the fake clock. The video-table pass
// runs the blitters, so its tests are the blitters' (VideoTable_test.cpp).
#include "engine/graphics/QN_Present.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/QN_GLFader.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/graphics/PresentWindow.h"
#include "tests/support/Rects.h"

namespace {

// The headless back end (a 1024 x 768 screen) with a game window of the
// picture's size and the fake clock.
class HeadlessPresent : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetEvents();
        ASSERT_TRUE(window.Open(640, 480));
    }
    void TearDown() override {
        window.Close();
        HeadlessResetEvents();
        SetClock(nullptr);
    }

    FakeClock clock;
    PresentWindow window;
};

} // namespace

TEST(FitPicture, ScalesByTheSmallerRatioAndSplitsTheRestIntoBars) {
    const struct {
        int windowWidth, windowHeight;
        float scale, left, top, width, height;
    } cases[] = {
        {640, 480, 1.0f, 0, 0, 640, 480},                       // the picture's own size
        {1024, 768, 1.6f, 0, 0, 1024, 768},                     // same shape, larger
        {1280, 800, 800.0f / 480, 106.667f, 0, 1066.667f, 800}, // bars left and right
        {800, 480, 1.0f, 80, 0, 640, 480},                      // wider, same height
        {640, 960, 1.0f, 0, 240, 640, 480},                     // bars above and below
        {320, 480, 0.5f, 0, 120, 320, 240},                     // smaller than the picture
        {1, 1, 1.0f / 640, 0, 0.125f, 1, 0.75f},                // the smallest window
        {32767, 1, 1.0f / 480, 16382.833f, 0, 1.3333f, 1},      // a sliver
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        const PictureFit fit = FitPicture(640, 480, c.windowWidth, c.windowHeight);
        EXPECT_NEAR(fit.scale, c.scale, 1e-4);
        EXPECT_NEAR(fit.left, c.left, 1e-3);
        EXPECT_NEAR(fit.top, c.top, 1e-3);
        EXPECT_NEAR(fit.width, c.width, 1e-3);
        EXPECT_NEAR(fit.height, c.height, 1e-3);
    }
    const PictureFit none = FitPicture(640, 480, 0, 480);
    EXPECT_EQ(none.scale, 0);
    EXPECT_EQ(none.width, 0);

    // Whole pixels: the bars' fractions go to the picture.
    ExpectRect(FitPictureRect(640, 480, 1280, 800), 106, 0, 1174, 800);
    ExpectRect(FitPictureRect(640, 480, 640, 960), 0, 240, 640, 720);
    ExpectRect(FitPictureRect(640, 480, 1, 1), 0, 0, 1, 1);
}

TEST_F(HeadlessPresent, MousePointsMapBothWaysThroughThePicturesPlace) {
    const struct {
        int16_t windowWidth, windowHeight;
        unsigned char toWindow;
        Point in, out; // v, h
    } cases[] = {
        {640, 480, 0, {100, 200}, {100, 200}}, // identity at the picture's size
        {640, 480, 1, {479, 639}, {479, 639}},
        {1280, 960, 1, {240, 320}, {480, 640}}, // twice the size
        {1280, 960, 0, {480, 640}, {240, 320}},
        {1280, 800, 0, {0, 107}, {0, 0}}, // left bar of 106 pixels
        {1280, 800, 0, {799, 1172}, {479, 638}},
        {1280, 800, 1, {479, 639}, {798, 1172}},
        {1280, 800, 0, {0, 50}, {0, -33}}, // in the bar: left of the picture
        {1280, 800, 0, {0, 0}, {0, -63}},
        {640, 960, 0, {240, 0}, {0, 0}}, // bars above and below
        {640, 960, 0, {719, 639}, {479, 639}},
        {640, 960, 0, {100, 10}, {-140, 10}}, // in the top bar
        {640, 960, 1, {0, 0}, {240, 0}},
        {30000, 22500, 1, {480, 640}, {22500, 30000}},     // a huge window
        {30000, 22500, 1, {32767, 32767}, {32767, 32767}}, // clamped to 16 bits
        {1, 1, 0, {0, 0}, {0, 0}},                         // the smallest window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.windowWidth << " x " << c.windowHeight << " (" << c.in.h << ", " << c.in.v
                     << ") to window " << int(c.toWindow));
        PlatformSizeWindow(c.windowWidth, c.windowHeight);
        Point p = c.in;
        ScaleMouseForOpenGL(&p, c.toWindow);
        EXPECT_EQ(p.h, c.out.h);
        EXPECT_EQ(p.v, c.out.v);
    }

    // Without a game size nothing moves.
    APPL.gameWidth = 0;
    Point p = {5, 7};
    ScaleMouseForOpenGL(&p, 1);
    EXPECT_EQ(p.h, 7);
    EXPECT_EQ(p.v, 5);
}

TEST_F(HeadlessPresent, FramesReachTheWindowOnlyWhileLockedAndAttached) {
    const uint32_t frames = PlatformPresentedFrames();
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);

    gameWindowLocked = 0;
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    gameWindowLocked = 1;

    // Another window, or one without the presentation, shows nothing.
    char other = 0;
    EXPECT_EQ(QN_BuildGLForWindow(reinterpret_cast<WindowRef>(&other)), 0);
    FlushGWorldToWindowGL(buildWORLD, reinterpret_cast<WindowRef>(&other));
    QN_DisposeGLForWindow(mainWIND);
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    EXPECT_EQ(QN_BuildGLForWindow(mainWIND), 1);
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 2);
}

TEST(GLFader, BrightnessStepsStayWithinTheRangeAndNeverTouchTheColour) {
    glFADER.Reset();
    EXPECT_EQ(Brightness_GL(), 255);
    MinBright_GL();
    EXPECT_EQ(Brightness_GL(), 0);
    EXPECT_EQ(glFADER.a, 255);
    MaxBright_GL();
    EXPECT_EQ(Brightness_GL(), 255);

    glFADER.r = 12; // a screen's colour stays until Reset
    glFADER.SetBright(230);
    Brighter_GL(40);
    EXPECT_EQ(Brightness_GL(), 255);
    glFADER.SetBright(30);
    Darker_GL(40);
    EXPECT_EQ(Brightness_GL(), 0);
    Brighter_GL(0);
    EXPECT_EQ(Brightness_GL(), 0);
    NormBright_GL();
    EXPECT_EQ(Brightness_GL(), 255);
    EXPECT_EQ(glFADER.r, 12);
    glFADER.Reset();
    EXPECT_EQ(glFADER.r, 0);
}

TEST_F(HeadlessPresent, FadesPresentOneFramePerStepEachAtLeastATick) {
    const struct {
        void (*fade)(uint8_t);
        uint8_t step;
        int16_t from, to;
        uint32_t frames;
    } cases[] = {
        {FadeOut_GL, 16, 255, 0, 16}, // 239, 223, ..., 15, 0
        {FadeIn_GL, 16, 0, 255, 16},  {FadeOut_GL, 255, 255, 0, 1}, {FadeIn_GL, 100, 200, 255, 1},
        {FadeOut_GL, 0, 255, 0, 255}, // a step of 0 moves as 1 and so ends
        {FadeOut_GL, 16, 0, 0, 0},    // already there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << int(c.step) << " from " << c.from);
        glFADER.SetBright(c.from);
        const uint32_t frames = PlatformPresentedFrames();
        const uint32_t ticks = PlatformTickCount();
        c.fade(c.step);
        EXPECT_EQ(Brightness_GL(), c.to);
        EXPECT_EQ(PlatformPresentedFrames() - frames, c.frames);
        EXPECT_EQ(PlatformTickCount() - ticks, c.frames);
    }
}
