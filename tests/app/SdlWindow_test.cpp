// The game window on a real X server (scripts/test runs this under Xvfb
// with SDL_VIDEODRIVER=x11): it opens, presents the build picture, and a key
// typed through the server reaches the game's event hook by way of the
// engine's event layer. Without a display it is skipped.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/QN_ApplInfo.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Prefs.h"
#include "engine/app/QN_StandIns.h"
#include "engine/app/QN_Startup.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/XDisplay.h"

namespace {

constexpr const char* kTitle = "QN game window test";

std::vector<EventRecord> gHookEvents;

void RecordEvent() {
    gHookEvents.push_back(theEVENT);
}

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string reason = WhyNoXDisplay(); !reason.empty())
            GTEST_SKIP() << reason;
        HeadlessResetEvents();
        PlatformSelectBackend(PlatformBackend::SDL);
        selected_ = true;
        APPL = ApplInfo();
        CToPStr(kTitle, APPL.name);
        APPL.gameWindow = 1;
        APPL.gameDepth = 16;
        APPL.backColor = RGBColor{0, 0xFFFF, 0};
        APPL.hooks.CustomEvents = RecordEvent;
        mainPREFS.fullScreen = 0;
        mainDISPLAY.Resize(0);
        gHookEvents.clear();
    }

    void TearDown() override {
        if (!selected_)
            return;
        EnableAllEvents();
        Shutdown(1);
        skipMouse = 0;
        mainDISPLAY.Resize(0);
        // SDL stays up, as it does in the game until the process ends:
        // shutting it down unloads the OpenGL driver, whose compiled
        // shaders then show as leaks of an unknown module.
        PlatformSelectBackend(PlatformBackend::Headless);
        HeadlessResetEvents();
        APPL = ApplInfo();
    }

    // Runs the event layer for up to two seconds of real time, until the
    // game's hook has seen an event of the kind.
    static const EventRecord* PumpUntilHookSees(uint16_t what) {
        const uint32_t deadline = PlatformTickCount() + 120;
        while (int32_t(deadline - PlatformTickCount()) > 0) {
            GetEvent(everyEvent);
            HandleEvents();
            for (const EventRecord& event : gHookEvents)
                if (event.what == what)
                    return &event;
            PlatformSleepUntilTick(PlatformTickCount() + 1);
        }
        return nullptr;
    }

    // The window system's answer to the last change, taken in.
    static void Settle() {
        EventRecord ignored;
        PlatformWaitNextEvent(0, &ignored, 6);
    }

    bool selected_ = false;
};

} // namespace

TEST_F(SdlWindow, TheGameWindowPresentsAndAnXKeyReachesTheGamesEventHook) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    EXPECT_EQ(AllEventsEnabled(), 0);
    const uint32_t frames = PlatformPresentedFrames();
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    int width = 0, height = 0;
    PlatformDrawableSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    // xdotool gives the window the focus and types Escape through the server;
    // in game capture the keyboard is grabbed, so it arrives all the same.
    const std::string command =
        std::string("xdotool search --sync --name '") + kTitle + "' windowfocus --sync key Escape";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const EventRecord* key = PumpUntilHookSees(keyDown);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ((key->message & keyCodeMask) >> 8, kKeyCodeEscape);
    EXPECT_EQ(key->message & charCodeMask, 0x1Bu);

    // Leaving game capture, a Ctrl key equivalent reaches the menus.
    EnableAllEvents();
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    gHookEvents.clear();
    ASSERT_EQ(std::system("xdotool keydown ctrl key q keyup ctrl"), 0);
    key = PumpUntilHookSees(keyDown);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->modifiers, cmdKey);
}

TEST_F(SdlWindow, TheGameWindowSwitchesToFullScreenAndBack) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    Settle();

    FullScreenMode(1);
    Settle();
    EXPECT_TRUE(PlatformIsFullScreen());
    const Rect screen = PlatformMainScreenBounds();
    Rect bounds = PlatformWindowBounds();
    EXPECT_EQ(bounds.right - bounds.left, screen.right - screen.left);
    EXPECT_EQ(bounds.bottom - bounds.top, screen.bottom - screen.top);
    FlushToScreen();

    FullScreenMode(0);
    Settle();
    EXPECT_FALSE(PlatformIsFullScreen());
    bounds = PlatformWindowBounds();
    EXPECT_EQ(bounds.right - bounds.left, 640);
    EXPECT_EQ(bounds.bottom - bounds.top, 480);
    EXPECT_EQ(bounds.left, offsH);
    EXPECT_EQ(bounds.top, offsV);
}
