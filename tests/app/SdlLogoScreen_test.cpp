// The engine logo screen on a real X server (scripts/test runs this under
// Xvfb with Mesa): it plays in the window from the sample data and ends
// early on a key. Without a display it is skipped.
//
// With QN_SCREENSHOT_DIR set, the logo screen's last frame before it fades
// out is saved there as logo_last_frame.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_LogoScreen.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GLPresent.h"
#include "engine/platform/QN_Platform.h"
#include "tests/graphics/PresentWindow.h"
#include "tests/support/HomeFile.h"
#include "tests/support/SdlWindowTests.h"

class SdlLogoScreen : public PresentedWindowTest {};

namespace {

// The logo screen's pictures and maps in the window; the pass hook runs at
// each pass's input step.
class SdlLogo {
public:
    bool Open(PresentWindow& window) {
        PlatformSetDataFolder(SampleDataFolder());
        ForgetHomeFile();
        SetUpHomeFile();
        InitScaleTable();
        if (!homeFileSetup || !window.Open(640, 480))
            return false;
        Rect area = mainRECT;
        for (PixMapHandle* map : {&back_, &hero_, &fore_})
            CreatePixMap(16, map, &area, 0, 1, 1);
        Attach();
        return back_ && hero_ && fore_;
    }
    // The application's record, as the game sets it (a window opened
    // afresh clears it).
    void Attach() {
        APPL.gameWindow = 1;
        APPL.backPixMap = &back_;
        APPL.heroPixMap = &hero_;
        APPL.forePixMap = &fore_;
        APPL.hooks.ProcessInputs = PassHook;
        ispREADY = 1;
    }
    void Close() {
        EnableAllEvents();
        ispREADY = 0;
        for (PixMapHandle* map : {&back_, &hero_, &fore_})
            if (*map)
                DestroyPixMap(map);
        DisposeScaleTable();
        ForgetHomeFile();
        PlatformSetDataFolder("");
    }

    static inline void (*onPass)(uint32_t pass) = nullptr;
    static uint32_t Pass() { return PlatformPresentedFrames() - 2; }

private:
    static void PassHook() {
        if (onPass)
            onPass(Pass() + 1);
    }

    PixMapHandle back_ = nullptr;
    PixMapHandle hero_ = nullptr;
    PixMapHandle fore_ = nullptr;
};

} // namespace

TEST_F(SdlLogoScreen, TheLogoScreenPlaysInTheWindowAndEndsEarlyOnAKey) {
    SdlLogo logo;
    ASSERT_TRUE(logo.Open(window));
    FakeClock clock;
    SetClock(&clock);
    // The frame of the last pass before the fade-out begins.
    static Frame last;
    SdlLogo::onPass = [](uint32_t pass) {
        if (pass == 176)
            last = Presented();
    };
    QNLogoScreen();
    SetClock(nullptr);
    EXPECT_EQ(SdlLogo::Pass(), 176u + 33u + 1u);
    ASSERT_EQ(last.width, 640);
    KeepWindowShot("QN_SCREENSHOT_DIR", "logo_last_frame.png", last.width, last.height,
                   last.pixels);
    // The leaf on the water at (257, 214) to (289, 246), and the maker's
    // name faded in under the logo.
    int leaf = 0;
    for (int v = 214; v < 246; ++v)
        for (int h = 257; h < 289; ++h)
            leaf += Near(last.At(h, v), 0xFF8400) ? 1 : 0;
    EXPECT_GT(leaf, 20);
    int name = 0;
    for (int h = 168; h < 472; ++h)
        name += last.At(h, 266) != 0 ? 1 : 0;
    EXPECT_GT(name, 20);

    // Again on the real clock, with Space pressed through the X server as
    // the 30th pass begins: the fade-out follows within a few passes.
    EnableAllEvents();
    window.Close();
    ASSERT_TRUE(window.Open(640, 480));
    logo.Attach();
    SdlLogo::onPass = [](uint32_t pass) {
        if (pass == 30) {
            EXPECT_EQ(std::system("xdotool search --sync --name 'QN presentation test' "
                                  "windowfocus --sync key space"),
                      0);
        }
    };
    QNLogoScreen();
    SdlLogo::onPass = nullptr;
    EXPECT_LT(SdlLogo::Pass(), 30u + 10u + 33u + 1u);
    EXPECT_EQ(Brightness_GL(), 0);
    logo.Close();
}
