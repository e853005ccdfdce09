// The game's dialogs in a real window on an X server (scripts/test runs the
// SdlWindow tests under Xvfb with SDL_VIDEODRIVER=x11); without a display
// each test skips itself. The game started headless for the whole process:
// a test closes that window, opens it again on SDL, out of game capture as
// the main screen has it and on the real clock, and puts it back headless
// when it ends.
#pragma once

#include <string>

#include "engine/app/QN_GameWindow.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "engine/platform/QN_Window.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/SdlWindowTests.h"
#include "tests/support/XDisplay.h"

class SdlWindow : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (std::string reason = WhyNoXDisplay(); !reason.empty())
            GTEST_SKIP() << reason;
        // The dialogs' passes wait on the window system in real time, and
        // the test's user moves by the clock they serve.
        SetClock(nullptr);
        bounds_ = PlatformWindowBounds();
        PlatformCloseWindow();
        SelectSdlBackendForTest();
        selected_ = true;
        ASSERT_TRUE(PlatformOpenWindow(bounds_, APPL.name));
        PlatformShowWindow();
        eventsWereEnabled_ = AllEventsEnabled();
        EnableAllEvents();
        FlushToScreen();
    }

    void TearDown() override {
        if (!selected_)
            return;
        if (!eventsWereEnabled_)
            DisableAllEvents();
        PlatformCloseWindow();
        SelectHeadlessBackendAfterTest();
        PlatformOpenWindow(bounds_, APPL.name);
        PlatformShowWindow();
    }

    // The game window's title, as the X server names it.
    static std::string Title() { return PascalToUtf8(APPL.name); }

private:
    bool selected_ = false;
    uint8_t eventsWereEnabled_ = 0;
    Rect bounds_ = {0, 0, 0, 0};
};

// The passes of an open menu serve no loop timers, and the user's moves
// wait on one: the backdrop each of those passes draws
// (PlatformSetDialogBackdrop) serves them, and counts in gMenuPasses the
// passes made while no dialog stands (an open menu's).
inline int gMenuPasses = 0;
inline void BackdropServingTheUser() {
    if (!PlatformActiveDialog())
        ++gMenuPasses;
    FlushToScreen();
    PlatformServeWaitingTasks();
}
