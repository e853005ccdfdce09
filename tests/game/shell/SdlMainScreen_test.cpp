// The game's main screen in the game window, used as a person uses it: the
// mouse and the keys go through the X server (xdotool).
#include <gtest/gtest.h>

#include <string>

#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "game/model/GH3_GameState.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_ThemedControls.h"
#include "tests/game/GameWindowFixture.h"
#include "tests/support/DialogUser.h"

namespace {

// The main screen's passes, until the test asks it to quit.
struct MainScreenRun {
    int passes = 0;
    bool quit = false;
};

void BeforeMainPass(void* user) {
    auto& run = *static_cast<MainScreenRun*>(user);
    ++run.passes;
    if (run.quit)
        applQUIT = 1;
}

std::string DemoButtonText() {
    Str255 text = {0};
    mainButtons->GetText(kDemoButton, text);
    return PascalToUtf8(text);
}

} // namespace

// Option (Alt) held over the menu bar shows "Record" on the Demo button; a
// menu pressed open and Option let go while it stands open, then Escape:
// the engine saw Option go up, so the button says "Demo" again once the
// menu has closed, and a click on it would not record.
TEST_F(SdlWindow, OptionLetGoWhileAMenuIsOpenIsUpOnceTheMenuCloses) {
    CloseFile(&heroFILE);
    heroFILE.Init();
    prevHERO[0] = 0;
    // The handbook a new player's first main screen opens stays shut.
    prefsNEW = 0;
    gMenuPasses = 0;
    PlatformSetDialogBackdrop(BackdropServingTheUser);
    const std::string window = "search --sync --name '" + Title() + "' ";
    MainScreenRun run;
    int passesAtEscape = 0;
    std::string shown;
    bool optionHeld = true;
    {
        DialogUser user({
            FocusWindow(Title(), [&run] { return run.passes >= 3; }),
            {"the pointer on the bar", nullptr,
             Xdo(window + "mousemove --window %1 200 200 mousemove --window %1 20 8"), nullptr},
            {"Option held", IsMenuBarVisible, Xdo("keydown alt"), nullptr},
            {"the bar's first menu clicked", [] { return DemoButtonText() == "Record"; },
             Xdo("click 1"), nullptr},
            {"Option let go", [] { return gMenuPasses >= 3; }, Xdo("keyup alt"), nullptr},
            {"Escape", [] { return gMenuPasses >= 6; }, Xdo("key Escape"),
             [&] { passesAtEscape = run.passes; }},
            {"back on the main screen", [&] { return run.passes >= passesAtEscape + 5; }, nullptr,
             [&] {
                 KeepGameWindowShot("main-screen-after-a-menu.png");
                 shown = DemoButtonText();
                 optionHeld = (PlatformCurrentModifiers() & optionKey) != 0;
                 run.quit = true;
             }},
        });
        SetMainPassProc(BeforeMainPass, &run);
        OpenScreen(&mainSCREEN, 0);
        SetMainPassProc(nullptr, nullptr);
        EXPECT_EQ(user.Stalled(), "");
    }
    PlatformSetDialogBackdrop(FlushToScreen);
    applQUIT = 0;
    CloseFile(&heroFILE);
    heroFILE.Init();
    EXPECT_EQ(shown, "Demo");
    EXPECT_FALSE(optionHeld);
}
