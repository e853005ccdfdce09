// The real window under an X server (scripts/test runs this under Xvfb with
// SDL_VIDEODRIVER=x11). Without a display it is skipped.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlBackend.h"
#include "tests/support/SdlWindowTests.h"

namespace {

constexpr const char* kTitle = "QN window test";

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string reason = SelectSdlBackendForTest(); !reason.empty())
            GTEST_SKIP() << reason;
        selected_ = true;
    }
    void TearDown() override {
        if (!selected_)
            return;
        PlatformCloseWindow();
        SelectHeadlessBackendAfterTest();
    }

    // Takes events for up to ten seconds of real time (a busy machine can be
    // slow to pass a key through the X server) until one of the kind
    // arrives.
    static bool WaitFor(uint16_t what, EventRecord* event) {
        uint32_t deadline = PlatformTickCount() + 600;
        while (int32_t(deadline - PlatformTickCount()) > 0)
            if (PlatformWaitNextEvent(EventMaskOf(what), event, 6))
                return true;
        return false;
    }

    bool selected_ = false;
};

} // namespace

TEST_F(SdlWindow, OpensPresentsAndTurnsAnXKeyPressIntoAKeyDown) {
    Rect screen = PlatformMainScreenBounds();
    ASSERT_GT(screen.right - screen.left, 0);
    ASSERT_TRUE(PlatformOpenWindow({60, 80, 60 + 240, 80 + 320}, "QN window test"_p));
    PlatformShowWindow();
    ASSERT_TRUE(PlatformMakeContextCurrent());
    int width = 0, height = 0;
    PlatformDrawableSize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_NE(PlatformGLProcAddress("glClear"), nullptr);
    for (int i = 0; i < 3; ++i)
        PlatformPresentTestFrame(40, 160, 90);
    EXPECT_EQ(PlatformPresentedFrames(), 3u);

    // A screenshot of the whole display, for a person to look at.
    if (const char* shot = std::getenv("QN_WINDOW_SCREENSHOT")) {
        EventRecord ignored;
        PlatformWaitNextEvent(0, &ignored, 6);
        PlatformPresentTestFrame(40, 160, 90);
        std::string command = std::string("import -window root '") + shot + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // xdotool gives the window the focus and types Escape through the server.
    std::string command =
        std::string("xdotool search --sync --name '") + kTitle + "' windowfocus --sync key Escape";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EventRecord event;
    ASSERT_TRUE(WaitFor(keyDown, &event));
    EXPECT_EQ((event.message & keyCodeMask) >> 8, kKeyCodeEscape);
    EXPECT_EQ(event.message & charCodeMask, 0x1Bu);
    EXPECT_EQ(event.modifiers, 0);
    ASSERT_TRUE(WaitFor(keyUp, &event));
    EXPECT_EQ((event.message & keyCodeMask) >> 8, kKeyCodeEscape);
    EXPECT_TRUE(PlatformIsFrontmost());

    // Ctrl is Command, in the key map and in the modifiers.
    ASSERT_EQ(std::system("xdotool keydown ctrl key q keyup ctrl"), 0);
    ASSERT_TRUE(WaitFor(keyDown, &event));
    EXPECT_EQ(event.message, 0x0C71u);
    EXPECT_EQ(event.modifiers, cmdKey);
}

TEST_F(SdlWindow, SwitchesFullScreenCaptureAndMovesThePointer) {
    ASSERT_TRUE(PlatformOpenWindow({50, 50, 50 + 240, 50 + 320}, "QN window test"_p))
        << SDL_GetError();
    PlatformShowWindow();
    PlatformPresentFrame();

    ASSERT_TRUE(PlatformSetFullScreen(true));
    EXPECT_TRUE(PlatformIsFullScreen());
    EventRecord event;
    PlatformWaitNextEvent(0, &event, 6);
    Rect screen = PlatformMainScreenBounds();
    Rect bounds = PlatformWindowBounds();
    EXPECT_EQ(bounds.right - bounds.left, screen.right - screen.left);
    EXPECT_EQ(bounds.bottom - bounds.top, screen.bottom - screen.top);
    PlatformPresentTestFrame(0, 0, 255);
    ASSERT_TRUE(PlatformSetFullScreen(false));
    EXPECT_FALSE(PlatformIsFullScreen());
    PlatformWaitNextEvent(0, &event, 6);
    bounds = PlatformWindowBounds();
    EXPECT_EQ(bounds.right - bounds.left, 320);
    EXPECT_EQ(bounds.bottom - bounds.top, 240);

    PlatformWarpGlobalMouse({100, 120});
    Point pointer = PlatformGetGlobalMouse();
    EXPECT_EQ(pointer.h, 120);
    EXPECT_EQ(pointer.v, 100);
    PlatformWaitNextEvent(0, &event, 6);
    Point delta = PlatformTakeMouseDelta();
    EXPECT_EQ(delta.h, 0); // a warp adds no movement
    EXPECT_EQ(delta.v, 0);

    PlatformSetCaptureMode(true);
    EXPECT_TRUE(PlatformIsCaptureMode());
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    PlatformSetCaptureMode(false);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

TEST_F(SdlWindow, CaptureLetsThePointerGoWhileAnotherWindowHasTheFocus) {
    ASSERT_TRUE(PlatformOpenWindow({50, 50, 50 + 240, 50 + 320}, "QN window test"_p))
        << SDL_GetError();
    PlatformShowWindow();
    PlatformPresentFrame();
    EventRecord event;
    PlatformWaitNextEvent(0, &event, 6);
    PlatformSetCaptureMode(true);
    ASSERT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);

    // What the window manager sends when the user switches windows.
    auto focus = [&event](Uint8 change) {
        SDL_Event sdl = {};
        sdl.type = SDL_WINDOWEVENT;
        sdl.window.event = change;
        sdl.window.windowID = SDL_GetWindowID(SdlGameWindow());
        SDL_PushEvent(&sdl);
        PlatformWaitNextEvent(0, &event, 1);
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    EXPECT_TRUE(PlatformIsCaptureMode()) << "the game still owns input when it comes back";
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    PlatformSetCaptureMode(false);
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

TEST_F(SdlWindow, AClosedWindowsLastEventsDoNotSendTheNextOneToTheBack) {
    // A window with the keyboard, closed: its focus goes with it.
    ASSERT_TRUE(PlatformOpenWindow({50, 50, 50 + 240, 50 + 320}, "QN window test"_p));
    PlatformShowWindow();
    PlatformPresentFrame();
    const std::string focus =
        std::string("xdotool search --sync --name '") + kTitle + "' windowfocus --sync";
    ASSERT_EQ(std::system(focus.c_str()), 0);
    EventRecord event;
    PlatformWaitNextEvent(0, &event, 6);
    ASSERT_TRUE(PlatformIsFrontmost());
    PlatformCloseWindow();

    // The next window: the program stays in front, no switch is told to the
    // game, and a key typed at once reaches it.
    ASSERT_TRUE(PlatformOpenWindow({50, 50, 50 + 240, 50 + 320}, "QN window test"_p));
    PlatformShowWindow();
    PlatformPresentFrame();
    EXPECT_FALSE(PlatformWaitNextEvent(osMask, &event, 6));
    EXPECT_TRUE(PlatformIsFrontmost());
    ASSERT_EQ(std::system((focus + " key Escape").c_str()), 0);
    ASSERT_TRUE(WaitFor(keyDown, &event));
    EXPECT_EQ((event.message & keyCodeMask) >> 8, kKeyCodeEscape);
}
