// The game's own dialogs in the game window, used as a person uses them:
// the mouse and the keys go through the X server (xdotool), and each
// dialog answers them itself, with no script.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/shell/GH3_AppHooks.h"
#include "game/shell/GH3_PrefsDialog.h"
#include "game/shell/GH3_RoomChoice.h"
#include "tests/game/GameWindowFixture.h"
#include "tests/game/shell/LevelsFiles.h"
#include "tests/support/DialogUser.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr OSType kRoomKinds = FourCC("cust");
constexpr OSType kRooms = FourCC("levl");

// The custom levels folder for the length of a test.
class CustomLevelsFolder {
public:
    CustomLevelsFolder() : saved_(levelsFOLD) {
        FSSpecFromPath(folder_.Path(), &levelsFOLD.spec);
        levelsFOLD.GetInfo();
        levelsFOLD.isValid = 1;
    }
    ~CustomLevelsFolder() { levelsFOLD = saved_; }
    std::string Path() const { return folder_.Path(); }

private:
    TempFolder folder_{"gh3-window-levels"};
    FileClass saved_;
};

} // namespace

// The Record Demo dialog: a click on "Custom levels" shows their rooms in
// the pop-up; a press on it opens the list, and the room the press is let
// go on, dragged down the list, is the one the recording starts in.
TEST_F(SdlWindow, TheRecordDemoRoomListOpensAndTakesTheRoomLetGoOn) {
    CustomLevelsFolder levels;
    WriteLevelsFile(levels.Path() + "/Castle Extras", FourCC("CUST"),
                    {"Yard", "Cellar", "Tower", "Hall"});
    if (HasFatalFailure())
        return;
    DialogUser user({
        FocusWindow(Title(), DialogWith(kRooms)),
        {"custom levels clicked", nullptr, AtItem(kRoomKinds, 10, 31, "click 1"), nullptr},
        {"the list pressed", ItemValue(kRoomKinds, 2), AtItem(kRooms, 10, 10, "mousedown 1"),
         nullptr},
        {"dragged to the third room", ListOpen(true), AtItem(kRooms, 10, DropDownRow(2), ""),
         nullptr},
        {"the third room shown lit", Frames(3), nullptr,
         [] { KeepGameWindowShot("record-demo-room-list.png"); }},
        {"let go on it", nullptr, Xdo("mouseup 1"), nullptr},
        {"the dialog confirmed", ItemValue(kRooms, 3), Xdo("key Return"), nullptr},
    });
    Str255 name = {0};
    EXPECT_TRUE(GoToLevelDialog(name));
    EXPECT_EQ(user.Stalled(), "");
    // The rooms are listed alphabetically: Cellar, Hall, Tower, Yard.
    EXPECT_EQ(PascalToUtf8(name), "Tower");
}

// With no custom levels installed, a click on "Custom levels" shows the
// pop-up saying so and OK greyed: Return confirms nothing, Escape cancels.
TEST_F(SdlWindow, TheRecordDemoDialogSaysNoCustomLevelsAreInstalled) {
    CustomLevelsFolder levels;
    const std::function<bool()> drawn = Frames(3);
    const auto noneShown = [drawn] {
        return ItemValue(kRoomKinds, 2)() && !ItemEnabled("OK")() && drawn();
    };
    DialogUser user({
        FocusWindow(Title(), DialogWith(kRooms)),
        {"custom levels clicked", nullptr, AtItem(kRoomKinds, 10, 31, "click 1"), nullptr},
        {"Return typed over the greyed OK", noneShown, Xdo("key Return"),
         [] { KeepGameWindowShot("record-demo-no-custom-levels.png"); }},
        {"Escape typed", Frames(3), Xdo("key Escape"), nullptr},
    });
    Str255 name = {0};
    EXPECT_FALSE(GoToLevelDialog(name));
    EXPECT_EQ(user.Stalled(), "");
    EXPECT_EQ(name[0], 0);
}

namespace {

// A dialog of the game, run until the user answers it, and when it shows.
struct AnsweredDialog {
    const char* name;
    OSType shownWith;
    std::function<std::string()> run;
    std::string onReturn;
    std::string onEscape;
};

} // namespace

// Every dialog of the game takes Return as its default button and Escape
// as its Cancel, typed through the X server; the about box closes on a
// click.
TEST_F(SdlWindow, ReturnAndEscapeAnswerTheGamesDialogs) {
    const std::vector<AnsweredDialog> dialogs = {
        {"game preferences", FourCC("sfps"), [] { return std::to_string(PrefsDialog(nullptr)); },
         "32", "33"},
        {"record demo", kRooms,
         [] {
             // A hero of the roster has visited the first room; a temporary
             // one keeps none.
             heroFILE.temporary = 0;
             Str255 name = {0};
             const bool chosen = GoToLevelDialog(name);
             heroFILE.temporary = 1;
             return std::string(chosen ? "recorded in " + PascalToUtf8(name) : "not recorded");
         },
         "recorded in Trouble 3", "not recorded"},
        {"save question", kCommandDont,
         [] { return CommandText(SaveDialog("Save the changes before quitting?"_p)); }, "ok  ",
         "not!"},
    };
    for (const AnsweredDialog& dialog : dialogs) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(dialog.name) + (confirm ? ", Return" : ", Escape"));
            DialogUser::Move focus = FocusWindow(Title(), DialogWith(dialog.shownWith));
            // Each dialog as shown, for a person to look at.
            if (confirm)
                focus.then = [&dialog] { KeepGameWindowShot(std::string(dialog.name) + ".png"); };
            DialogUser user({focus,
                             {"the key pressed", nullptr,
                              Xdo(confirm ? "key Return" : "key Escape"), nullptr}});
            EXPECT_EQ(dialog.run(), confirm ? dialog.onReturn : dialog.onEscape);
            EXPECT_EQ(user.Stalled(), "");
        }
    }
    DialogUser user(
        {FocusWindow(Title(), DialogWith(FourCC("vers"))),
         {"the box clicked", nullptr, AtItem(FourCC("vers"), 10, 8, "click 1"), nullptr}});
    AboutDialog();
    EXPECT_EQ(user.Stalled(), "");
}

// The quit question of a game played in the window, as a player meets it:
// Escape typed asks; Escape pressed again chooses Cancel and, held on (a
// moment, or a second of the X server's auto-repeat), asks nothing more;
// let go and typed again, it asks again.
TEST_F(SdlWindow, AnEscapeHeldOnAfterItCancelledTheQuitQuestionDoesNotAskAgain) {
    using Clock = std::chrono::steady_clock;
    for (const auto held : {std::chrono::milliseconds(150), std::chrono::milliseconds(1000)}) {
        SCOPED_TRACE(held.count());
        heroFILE.temporary = 0;
        Clock::time_point pressed;
        uint32_t passesAtRelease = 0;
        bool done = false;
        const auto asking = [] { return confirmQuit != 0; };
        DialogUser user({
            FocusWindow(Title(), [this] { return passes >= 3; }),
            {"Escape typed", nullptr, Xdo("key Escape"), nullptr},
            {"Escape pressed on the question",
             [asking, shown = Frames(3)]() mutable { return asking() && shown(); },
             Xdo("keydown Escape"), [&pressed] { pressed = Clock::now(); }},
            {"Escape let go", [&] { return Clock::now() - pressed >= held; }, Xdo("keyup Escape"),
             [&] { passesAtRelease = passes; }},
            {"Escape typed again", [&] { return passes >= passesAtRelease + 10; },
             Xdo("key Escape"), nullptr},
            {"asked again, Escape typed", asking, Xdo("key Escape"), nullptr},
            {"the game played on", [&] { return passes >= passesAtRelease + 20; }, nullptr,
             [&done] { done = true; }},
        });
        Play("Trouble 3", 600, [&done] {
            if (done)
                CloseScreen();
        });
        EXPECT_EQ(user.Stalled(), "");
        EXPECT_TRUE(done) << "the game ended before the user was done";
        size_t questions = 0;
        for (const Tick& t : ticks)
            questions += size_t(std::count(t.calls.begin(), t.calls.end(), "HelpBox"));
        EXPECT_EQ(questions, 2u);
    }
    heroFILE.temporary = 1;
}
