// Every kind of control of the engine's dialogs in the game window, used as
// a person uses it: the mouse and the keys go through the X server
// (xdotool), and each dialog answers them itself, with no script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Launch.h"
#include "engine/app/QN_PasswordDialogs.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_ProgressDialogs.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_MacRoman.h"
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
        OpenPrefsFile();
        InitGameWindow();
        EnableAllEvents();
        PaintGamePicture();
    }
    ~EngineDialogs() {
        if (prefsFILE.isOpen)
            CloseFile(&prefsFILE);
        prefsFILE.Init();
        prefsFOLD.Init();
        ForgetHomeFile();
        PlatformSetDataFolder("");
    }
    bool Ready() const { return homeFileSetup && prefsFILE.isOpen && PlatformWindowIsOpen(); }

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

namespace {

std::string CommandText(OSType command) {
    const char text[] = {char(command >> 24), char(command >> 16), char(command >> 8),
                         char(command), 0};
    return text;
}

// The addresses the link notice opened.
std::vector<std::string>& OpenedAddresses() {
    static std::vector<std::string> opened;
    return opened;
}
int16_t RecordAddress(const char* utf8) {
    OpenedAddresses().push_back(utf8);
    return 0;
}

// A dialog of the engine, run until the user answers it: what it answered
// (its command, or how it ended), and when it is shown (an item it has,
// else three frames of a window of its own).
struct AnsweredDialog {
    const char* name;
    OSType shownWith;
    std::string typedFirst; // before Return
    std::function<std::string()> run;
    std::string onReturn;
    std::string onEscape;
};

std::vector<AnsweredDialog> EveryEngineDialog() {
    const auto closed = [](auto show) {
        return [show] {
            show();
            return std::string("closed");
        };
    };
    return {
        {"alert", kCommandOK, "",
         closed([] { AlertDialog("Escape and Return close an alert."_p, ""_p, "OK"_p); }), "closed",
         "closed"},
        {"error report", kCommandOK, "",
         closed([] { ErrorDialog("The room could not be loaded."_p, "GoToLevel()"_p, 0, 0); }),
         "closed", "closed"},
        {"confirmation", kCommandOK, "",
         [] { return CommandText(ConfirmDialog("Delete the hero?"_p, 0)); }, "ok  ", "not!"},
        {"question with a second button", kCommandOK, "",
         [] {
             Str255 message, second;
             CToPStr("Replace the file?", message);
             CToPStr("Keep Both", second);
             return CommandText(ConfirmDialog3(message, second));
         },
         "ok  ", "not!"},
        {"don't-save question", kCommandOK, "",
         [] { return CommandText(ConfirmDontDialog("Save the hero?"_p, "Save"_p, 2, 1, 1)); },
         "ok  ", "not!"},
        {"text entry", kCommandOK, "Morning run",
         [] {
             Str255 text = {0};
             const OSType answer = InputDialog("Save demo as:"_p, text, nullptr);
             return CommandText(answer) + ":" + PascalToUtf8(text);
         },
         "ok  :Morning run", "not!:"},
        {"main preferences", FourCC("audi"), "", [] { return CommandText(MainPrefsDialog(0)); },
         "ok  ", "not!"},
        {"audio settings", FourCC("chan"), "",
         [] { return std::string(1, char(AudioPrefsDialog(nullptr))); }, " ", "!"},
        {"online settings", FourCC("tabs"), "",
         [] { return std::string(1, char(OnlinePrefsDialog(nullptr))); }, " ", "!"},
        {"password", FourCC("pass"), "secret",
         [] { return CommandText(PasswordDialog("Please enter the password:"_p, "secret"_p)); },
         "ok  ", "not!"},
        {"picture scaling", FourCC("mthd"), "",
         [] {
             Rect picture = {0, 0, 50, 100};
             const Rect target = {0, 0, 100, 100};
             return CommandText(ScaleDimensionsDialog(""_p, 0, ""_p, &picture, &target, nullptr));
         },
         "ok  ", "not!"},
        {"colour picker", FourCC("ok  "), "",
         [] {
             RGBColor chosen = {0, 0, 0};
             const Rect window = PlatformWindowBounds();
             return std::string(
                 PlatformGetColor({int16_t(window.top + 20), int16_t(window.left + 20)},
                                  "Choose shirt color\xC9"_p, RGBColor{0x1000, 0x2000, 0x3000},
                                  &chosen)
                     ? "confirmed"
                     : "cancelled");
         },
         "confirmed", "cancelled"},
        {"link notice", FourCC("ok  "), "",
         [] {
             OpenedAddresses().clear();
             SetURLOpener(RecordAddress);
             ispREADY = 0;
             InputDevicesDialog(nullptr);
             SetURLOpener(nullptr);
             return std::string(OpenedAddresses().empty() ? "closed" : "followed");
         },
         // Its link carries the Cancel command: Escape follows it.
         "closed", "followed"},
        {"force feedback", 0, "", closed(ForceFeedbackDialog), "closed", "closed"},
        {"game pads", 0, "", closed([] { PwrtConfigure(0); }), "closed", "closed"},
        {"file chooser", 0, "",
         [] {
             const std::string path =
                 PlatformChooseNewFile("Save the level list as:"_p, "Levels"_p);
             return path.empty() ? std::string("cancelled") : path.substr(path.rfind('/'));
         },
         "/Levels", "cancelled"},
    };
}

} // namespace

// Every dialog of the engine takes Return as its default button and
// Escape as its Cancel, typed as quick taps through the X server, whatever
// the dialog (its own loop, a sheet, the classic loop, a window of the
// platform's own) and wherever the keyboard's focus is in it.
TEST_F(SdlWindow, ReturnAndEscapeAnswerEveryDialog) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    ASSERT_EQ(PwrtStartup(nullptr), noErr);
    for (const AnsweredDialog& dialog : EveryEngineDialog()) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(dialog.name) + (confirm ? ", Return" : ", Escape"));
            fprintf(stderr, "ROW %s %d\n", dialog.name, confirm);
            const auto shown = dialog.shownWith ? DialogWith(dialog.shownWith) : Frames(3);
            std::vector<DialogUser::Move> moves = {FocusWindow(kTitle, shown)};
            if (confirm && !dialog.typedFirst.empty())
                moves.push_back({"typed", nullptr,
                                 Xdo("type --delay 20 '" + dialog.typedFirst + "'"), nullptr});
            moves.push_back(
                {"the key pressed", nullptr, Xdo(confirm ? "key Return" : "key Escape"), nullptr});
            DialogUser user(std::move(moves));
            EXPECT_EQ(dialog.run(), confirm ? dialog.onReturn : dialog.onEscape);
            EXPECT_EQ(user.Stalled(), "");
        }
    }
    PwrtShutdown();
    ispREADY = 0;
}
