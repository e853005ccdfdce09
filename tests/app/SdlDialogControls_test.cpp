// Every kind of control of the engine's dialogs in the game window, used as
// a person uses it: the mouse and the keys go through the X server
// (xdotool), and each dialog answers them itself, with no script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_ProgressDialogs.h"
#include "engine/core/QN_Files.h"
#include "tests/app/SdlWindowFixture.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/DialogUser.h"
#include "tests/support/HomeFile.h"

namespace {

constexpr OSType kAudioButton = FourCC("audi");
constexpr OSType kChannels = FourCC("chan");
constexpr OSType kMethod = FourCC("mthd");

// The window gets the keyboard once a dialog with that item shows.
DialogUser::Move FocusTheWindow(OSType shownWith) {
    return FocusWindow(SdlWindow::kTitle, DialogWith(shownWith));
}

// The engine's own windows with the sample data's resources, the sound
// switched off so that no mixer runs, in the open game window out of game
// capture, as a screen with menus has it.
class EngineDialogs {
public:
    EngineDialogs() {
        PlatformSetDataFolder(SampleDataFolder());
        ForgetHomeFile();
        SetUpHomeFile();
        LoadQNEngineNib();
        soundtest::SetAudioPrefs(16, soundtest::kRate44, 1);
        audioPREFS.soundOn = 0;
        audioPREFS.musicOn = 0;
        InitGameWindow();
        EnableAllEvents();
        PaintGamePicture();
    }
    ~EngineDialogs() {
        ForgetHomeFile();
        PlatformSetDataFolder("");
    }
    bool Ready() const { return homeFileSetup && PlatformWindowIsOpen(); }

private:
    DialogsOn dialogs_;
};

} // namespace

// The audio sheet's channel count chosen by a press held on its button,
// dragged down the list and let go on "6"; the picture scaling's method by
// a click that opens the list (Escape closes it, choosing nothing, and the
// dialog stays) and a click on "Scale to fit inside the target".
TEST_F(SdlWindow, DropDownListsOpenOnAPressAndChooseOnReleaseOrClick) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    {
        DialogUser user({
            FocusTheWindow(kAudioButton),
            {"the Audio button clicked", nullptr, AtItem(kAudioButton, 20, 20, "click 1"), nullptr},
            {"the list pressed", DialogWith(kChannels), AtItem(kChannels, 10, 10, "mousedown 1"),
             [] { KeepGameWindowShot("debug.png"); }},
            {"dragged to 6", ListOpen(true), AtItem(kChannels, 10, DropDownRow(2), ""), nullptr},
            {"6 shown lit", Frames(3), nullptr,
             [] { KeepGameWindowShot("sound-channels-list.png"); }},
            {"let go on 6", nullptr, Xdo("mouseup 1"), nullptr},
            {"the sheet confirmed", ItemValue(kChannels, 3), Xdo("key Return"), nullptr},
            {"the preferences cancelled", DialogWith(kAudioButton), Xdo("key Escape"), nullptr},
        });
        EXPECT_EQ(MainPrefsDialog(0), kCommandCancel);
        EXPECT_EQ(user.Stalled(), "");
    }
    EXPECT_EQ(audioPREFS.numChans, 6);

    Rect picture = {0, 0, 50, 100}; // 100 wide, 50 high
    const Rect target = {0, 0, 300, 300};
    DialogUser user({
        FocusTheWindow(kMethod),
        {"the list clicked", nullptr, AtItem(kMethod, 10, 10, "click 1"), nullptr},
        {"the list closed by Escape", ListOpen(true), Xdo("key Escape"), nullptr},
        {"the list clicked again", ListOpen(false), AtItem(kMethod, 10, 10, "click 1"), nullptr},
        {"the third method clicked", ListOpen(true), AtItem(kMethod, 10, DropDownRow(2), "click 1"),
         nullptr},
        {"the dialog confirmed", ItemValue(kMethod, 3), Xdo("key Return"), nullptr},
    });
    EXPECT_EQ(ScaleDimensionsDialog(""_p, 0, ""_p, &picture, &target, nullptr), kCommandOK);
    EXPECT_EQ(user.Stalled(), "");
    EXPECT_EQ(picture.right - picture.left, 300);
    EXPECT_EQ(picture.bottom - picture.top, 150);
}
