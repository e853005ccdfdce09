/*
 * Drives the window calls of the headless backend and reads the results back, so the window rules
 * are checked with no display. The fixture selects that backend and resets its state before each
 * test, then resets it again afterwards. The calls act on one window held behind the platform
 * layer, so the steps within a test build on each other and their order matters.
 */
#include <gtest/gtest.h>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

class HeadlessWindow : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformSelectBackend(PlatformBackend::Headless);
        HeadlessResetEvents();
    }
    void TearDown() override { HeadlessResetEvents(); }
};

// Rect values in these tests list top, left, bottom, right, so {0, 0, 1080, 1920} is a screen 1920
// wide and 1080 high.
bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace

TEST_F(HeadlessWindow, RecordsWhatTheEngineAskedFor) {
    EXPECT_FALSE(PlatformWindowIsOpen());
    EXPECT_FALSE(PlatformSetFullScreen(true)); // no window yet
    ASSERT_TRUE(PlatformOpenWindow({144, 192, 624, 832}, "Gravenhold 3"_p));
    EXPECT_FALSE(PlatformOpenWindow({0, 0, 10, 10}, nullptr)); // one window only
    EXPECT_EQ(PlatformWindowTitle(), "Gravenhold 3");
    EXPECT_FALSE(PlatformWindowIsVisible());
    PlatformShowWindow();
    EXPECT_TRUE(PlatformWindowIsVisible());

    // The horizontal position comes first here, giving left 10 and top 20. The size of 320 by 240
    // then puts right at 330 and bottom at 260, and the refused size must leave those bounds
    // alone.
    PlatformMoveWindow(10, 20);
    PlatformSizeWindow(320, 240);
    PlatformSizeWindow(0, 240); // refused
    EXPECT_TRUE(Same(PlatformWindowBounds(), {20, 10, 260, 330}));

    EXPECT_TRUE(PlatformSetFullScreen(true));
    EXPECT_TRUE(PlatformIsFullScreen());
    EXPECT_TRUE(Same(PlatformWindowBounds(), PlatformMainScreenBounds()));
    int width = 0, height = 0;
    PlatformDrawableSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // Leaving full screen has to bring back the bounds from before the switch, not the screen's.
    EXPECT_TRUE(PlatformSetFullScreen(false));
    EXPECT_TRUE(Same(PlatformWindowBounds(), {20, 10, 260, 330}));

    PlatformSetCaptureMode(true);
    PlatformHideCursor();
    EXPECT_TRUE(PlatformIsCaptureMode());
    EXPECT_FALSE(PlatformCursorIsVisible());
    PlatformSetCaptureMode(false);
    EXPECT_FALSE(PlatformIsCaptureMode());
    EXPECT_FALSE(PlatformCursorIsVisible()); // showing it is the caller's business

    PlatformPresentFrame();
    PlatformPresentTestFrame(255, 0, 0);
    EXPECT_EQ(PlatformPresentedFrames(), 2u);
    EXPECT_FALSE(PlatformMakeContextCurrent());
    EXPECT_EQ(PlatformGLProcAddress("glClear"), nullptr);

    PlatformCloseWindow();
    EXPECT_FALSE(PlatformWindowIsOpen());
    EXPECT_TRUE(Same(PlatformWindowBounds(), {0, 0, 0, 0}));
}

TEST_F(HeadlessWindow, RefusesAnEmptyWindowAndKeepsTheScreenSizeItIsGiven) {
    EXPECT_FALSE(PlatformOpenWindow({0, 0, 0, 640}, nullptr));
    // Bottom 5 lies above top 10, a height of -5, where the case before has a height of exactly 0.
    EXPECT_FALSE(PlatformOpenWindow({10, 10, 5, 20}, nullptr));
    EXPECT_FALSE(PlatformWindowIsOpen());
    HeadlessSetMainScreenSize(1920, 1080);
    EXPECT_TRUE(Same(PlatformMainScreenBounds(), {0, 0, 1080, 1920}));
    HeadlessSetMainScreenSize(0, 1080); // ignored
    EXPECT_TRUE(Same(PlatformMainScreenBounds(), {0, 0, 1080, 1920}));
}
