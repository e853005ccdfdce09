// The game's own dialogs in the game window, used as a person uses them:
// the mouse and the keys go through the X server (xdotool), and each
// dialog answers them itself, with no script.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_Present.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/shell/GH3_AppHooks.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/shell/GH3_PrefsDialog.h"
#include "game/shell/GH3_RoomChoice.h"
#include "tests/game/GameWindowFixture.h"
#include "tests/game/shell/LevelsFiles.h"
#include "tests/support/DialogUser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XWindowClose.h"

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

// The Record Demo dialog for a hero of the roster, who has visited the
// first room (a temporary one keeps none): the room chosen, if any.
std::string ChooseRoomToRecord() {
    heroFILE.temporary = 0;
    Str255 name = {0};
    const bool chosen = GoToLevelDialog(name);
    heroFILE.temporary = 1;
    return chosen ? "recorded in " + PascalToUtf8(name) : "not recorded";
}

} // namespace

// Every dialog of the game takes Return as its default button and Escape
// as its Cancel, typed through the X server; the about box closes on a
// click.
TEST_F(SdlWindow, ReturnAndEscapeAnswerTheGamesDialogs) {
    const std::vector<AnsweredDialog> dialogs = {
        {"game preferences", FourCC("sfps"), [] { return std::to_string(PrefsDialog(nullptr)); },
         "32", "33"},
        {"record demo", kRooms, ChooseRoomToRecord, "recorded in Trouble 3", "not recorded"},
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

namespace {

// The repeats of Escape the window system sent while the key was held.
int CountEscapeRepeats(void* count, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.repeat != 0 &&
        event->key.keysym.scancode == SDL_SCANCODE_ESCAPE)
        ++*static_cast<int*>(count);
    return 1;
}

} // namespace

// A paused game, the bar's first menu clicked open, Escape held a second
// and a half (the X server auto-repeating it): the menu closes and the game
// asks nothing; let go and pressed again, Escape asks the quit question.
TEST_F(SdlWindow, AnEscapeHeldOnAfterItClosedAMenuDoesNotAskToQuit) {
    using Clock = std::chrono::steady_clock;
    heroFILE.temporary = 0;
    gMenuPasses = 0;
    PlatformSetDialogBackdrop(BackdropServingTheUser);
    int repeats = 0;
    SDL_AddEventWatch(CountEscapeRepeats, &repeats);
    const std::string window = "search --sync --name '" + Title() + "' ";
    Clock::time_point pressed;
    uint32_t passesAtRelease = 0;
    size_t questionsWhileHeld = 0;
    bool done = false;
    const auto questions = [this] {
        size_t asked = 0;
        for (const Tick& t : ticks)
            asked += size_t(std::count(t.calls.begin(), t.calls.end(), "HelpBox"));
        return asked;
    };
    DialogUser user({
        FocusWindow(Title(), [this] { return passes >= 3; }),
        {"paused", nullptr, Xdo("key ctrl+p"), nullptr},
        {"the pointer on the bar", [] { return gamePAUSE != 0; },
         Xdo(window + "mousemove --window %1 200 200 mousemove --window %1 20 8"), nullptr},
        {"the bar's first menu clicked", IsMenuBarVisible, Xdo("click 1"), [] { gMenuPasses = 0; }},
        {"Escape pressed on the open menu", [] { return gMenuPasses >= 3; }, Xdo("keydown Escape"),
         [&pressed] { pressed = Clock::now(); }},
        {"Escape let go",
         [&pressed] { return Clock::now() - pressed >= std::chrono::milliseconds(1500); },
         Xdo("keyup Escape"),
         [&] {
             passesAtRelease = passes;
             // A question open now has not ended its tick yet.
             questionsWhileHeld = questions() + (confirmQuit ? 1 : 0);
         }},
        {"Escape typed again", [&] { return passes >= passesAtRelease + 10; }, Xdo("key Escape"),
         nullptr},
        {"asked, Escape typed", [] { return confirmQuit != 0; }, Xdo("key Escape"), nullptr},
        {"the game played on", [&] { return passes >= passesAtRelease + 20; }, nullptr,
         [&done] { done = true; }},
    });
    Play("Trouble 3", 400, [&done, &user] {
        if (done || user.GaveUp())
            CloseScreen();
    });
    SDL_DelEventWatch(CountEscapeRepeats, &repeats);
    PlatformSetDialogBackdrop(FlushToScreen);
    heroFILE.temporary = 1;
    gamePAUSE = 0;
    EXPECT_EQ(user.Stalled(), "");
    EXPECT_TRUE(done) << "the game ended before the user was done";
    EXPECT_GT(repeats, 0) << "the X server did not repeat the held key";
    EXPECT_EQ(questionsWhileHeld, 0u);
    EXPECT_EQ(questions(), 1u);
}

// The window's close asked by the window manager while "Recording" shows
// does nothing, and is gone; so is one asked over the "Save demo as:"
// dialog, which stays for its name: Escape ends the recording, Return keeps
// it under the name, and the program goes on.
TEST_F(SdlWindow, AWindowCloseDuringARecordingNeverActsLater) {
    TempFolder demos("gh3-window-demos");
    FSSpec folder;
    ASSERT_EQ(FSSpecFromPath(demos.Path(), &folder), noErr);
    ASSERT_EQ(UseDemoFolder(folder), noErr);
    // As the game binary does: requests reach a game while it owns input.
    AddEventType({kEventClassAppleEvent, kEventAppleEvent});
    quitAfterGAME = 0;
    uint32_t closedAt = 0;
    bool sent = false;
    DialogUser user({
        FocusWindow(Title(), [this] { return passes >= 3; }),
        {"the window's close asked", [this] { return passes >= 5; }, nullptr,
         [&] {
             sent = AskWindowToClose(Title());
             closedAt = passes;
         }},
        // Held over a few passes: the recording reads Escape only as a held
        // key, which a tap between two reads is not.
        {"Escape pressed", [&] { return passes >= closedAt + 15; }, Xdo("keydown Escape"),
         [&] { closedAt = passes; }},
        {"Escape let go",
         [&] { return passes >= closedAt + 3 || PlatformActiveDialog() != nullptr; },
         Xdo("keyup Escape"), nullptr},
        {"the window's close asked over the name dialog",
         [] { return PlatformActiveDialog() != nullptr; }, nullptr,
         [&] {
             sent = sent && AskWindowToClose(Title());
             closedAt = passes;
         }},
        {"the demo's name taken", Frames(10), Xdo("key Return"), nullptr},
    });
    mainDEMO.Record();
    Play("Trouble 3", 300);
    mainDEMO.Stop();
    mainDEMO.Reset();
    RemoveEventType({kEventClassAppleEvent, kEventAppleEvent});
    EXPECT_TRUE(sent);
    EXPECT_EQ(user.Stalled(), "");
    EXPECT_EQ(quitAfterGAME, 0) << "the close ended the program after the recording";
    EXPECT_EQ(quitEVENT, 0);
    EXPECT_EQ(applQUIT, 0);
    EXPECT_FALSE(PlatformQuitAsked());
    EXPECT_EQ(PlatformPendingAppleRequests(), 0u) << "a close waits to act later";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(demos.Path()),
                            std::filesystem::directory_iterator()),
              1);
    quitAfterGAME = 0;
}

// The window's close asked by the window manager over a dialog of the main
// screen closes it at once as its Cancel does, and the program quits.
TEST_F(SdlWindow, AWindowCloseOverAMainScreenDialogClosesItAndQuitsAtOnce) {
    const std::vector<AnsweredDialog> dialogs = {
        {"game preferences", FourCC("sfps"), [] { return std::to_string(PrefsDialog(nullptr)); },
         "", "33"},
        {"record demo", kRooms, ChooseRoomToRecord, "", "not recorded"},
    };
    for (const AnsweredDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        bool sent = false;
        DialogUser user({FocusWindow(Title(), DialogWith(dialog.shownWith)),
                         {"the window's close asked", Frames(3), nullptr,
                          [&sent] { sent = AskWindowToClose(Title()); }}});
        EXPECT_EQ(dialog.run(), dialog.onEscape);
        EXPECT_TRUE(sent);
        EXPECT_EQ(user.Stalled(), "");
        EXPECT_TRUE(PlatformQuitAsked()) << "the program goes on";
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
        applQUIT = quitEVENT = 0;
    }
}
