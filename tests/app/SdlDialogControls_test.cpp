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
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_MacRoman.h"
#include "tests/app/SdlWindowFixture.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/DialogUser.h"
#include "tests/support/HomeFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XWindowClose.h"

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
        // A new preferences file asks for full screen; the window test's
        // window stays a window.
        mainPREFS.fullScreen = 0;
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
    // The user's folders are the test's own: the file chooser lists them.
    TempHome home_{"qn-window-dialogs"};
    DialogsOn dialogs_;
};

} // namespace

// The audio sheet's channel count chosen by a press held on its button,
// dragged down the list and let go on "6"; the picture scaling's method by
// a click that opens the list (Escape closes it, choosing nothing, and the
// dialog stays) and a click on "Scale to fit inside the target". The wheel
// turned over an open list is the list's: the game's wheel handler does not
// see it.
TEST_F(SdlWindow, DropDownListsOpenOnAPressAndChooseOnReleaseOrClick) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    {
        DialogUser user({
            FocusTheWindow(kAudioButton),
            {"the Audio button clicked", nullptr, AtItem(kAudioButton, 20, 20, "click 1"), nullptr},
            {"the list pressed", DialogWith(kChannels), AtItem(kChannels, 10, 10, "mousedown 1"),
             nullptr},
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
    WheelSteps wheel;
    DialogUser user({
        FocusTheWindow(kMethod),
        {"the list clicked", nullptr, AtItem(kMethod, 10, 10, "click 1"), nullptr},
        // The list takes the click's release before the pointer moves on.
        {"the click let go", ListOpen(true), nullptr, nullptr},
        {"the wheel turned over the list", Frames(5),
         AtItem(kMethod, 10, DropDownRow(1), "click 5 click 4"), nullptr},
        {"the list closed by Escape", Frames(3), Xdo("key Escape"), nullptr},
        {"the list clicked again", ListOpen(false), AtItem(kMethod, 10, 10, "click 1"), nullptr},
        {"the third method clicked", ListOpen(true), AtItem(kMethod, 10, DropDownRow(2), "click 1"),
         nullptr},
        {"the dialog confirmed", ItemValue(kMethod, 3), Xdo("key Return"), nullptr},
    });
    EXPECT_EQ(ScaleDimensionsDialog(""_p, 0, ""_p, &picture, &target, nullptr), kCommandOK);
    EXPECT_EQ(user.Stalled(), "");
    EXPECT_EQ(picture.right - picture.left, 300);
    EXPECT_EQ(picture.bottom - picture.top, 150);
    EXPECT_EQ(wheel.seen, 0);
    EXPECT_TRUE(wheel.ReachTheGame());
}

// Shift held as the channels' list is clicked open and let go while the
// list stands open: the list keeps the keys typed for it, but the engine
// sees Shift go up, so the digits typed next into the volume field are
// digits, not the signs above them, and no Shift stays held afterwards.
TEST_F(SdlWindow, AKeyLetGoWhileAListIsOpenGoesUpForTheEngineToo) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    audioPREFS.soundOn = 1;
    audioPREFS.soundVol = 192;
    constexpr OSType kSoundPercent = FourCC("sprc");
    DialogUser user({
        FocusTheWindow(kChannels),
        {"Shift held", nullptr, Xdo("keydown shift"), nullptr},
        {"the list clicked", Frames(2), AtItem(kChannels, 10, 10, "click 1"), nullptr},
        {"Shift let go", ListOpen(true), Xdo("keyup shift"), nullptr},
        {"4 clicked", Frames(3), AtItem(kChannels, 10, DropDownRow(1), "click 1"), nullptr},
        {"the field's end clicked", ItemValue(kChannels, 2),
         AtItem(kSoundPercent, -3, 8, "click 1"), nullptr},
        {"typed", CaretAt(kSoundPercent, 2), Xdo("key BackSpace BackSpace type 40"), nullptr},
        {"the field left", Frames(2), Xdo("key Tab"), nullptr},
        {"OK", ItemValue(FourCC("svol"), 40), Xdo("key Return"), nullptr},
    });
    AudioPrefsDialog(nullptr);
    EXPECT_EQ(user.Stalled(), "");
    EXPECT_EQ(audioPREFS.numChans, 4);
    EXPECT_EQ(audioPREFS.soundVol, VolumeFromPercent(40));
    EXPECT_EQ(PlatformCurrentModifiers() & shiftKey, 0);
}

namespace {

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
             ispREADY = 1;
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
    StartPadsWithOneNeed();
    if (HasFatalFailure())
        return;
    for (const AnsweredDialog& dialog : EveryEngineDialog()) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(dialog.name) + (confirm ? ", Return" : ", Escape"));
            const auto shown = dialog.shownWith ? DialogWith(dialog.shownWith) : Frames(3);
            DialogUser::Move focus = FocusWindow(kTitle, shown);
            // Each dialog as shown, for a person to look at.
            if (confirm)
                focus.then = [&dialog] { KeepGameWindowShot(std::string(dialog.name) + ".png"); };
            std::vector<DialogUser::Move> moves = {focus};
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

// The window manager's close of the game window ends every dialog of the
// engine at once as its Escape does (a window of the platform's own too:
// the game pads', the file chooser); its request stays for the screen
// under the dialog to answer.
TEST_F(SdlWindow, AWindowCloseEndsEveryDialogAsItsCancelAtOnce) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    StartPadsWithOneNeed();
    if (HasFatalFailure())
        return;
    for (const AnsweredDialog& dialog : EveryEngineDialog()) {
        SCOPED_TRACE(dialog.name);
        const auto shown = dialog.shownWith ? DialogWith(dialog.shownWith) : Frames(3);
        bool sent = false;
        DialogUser user({FocusWindow(kTitle, shown),
                         {"the window's close asked", Frames(3), nullptr,
                          [&sent] { sent = AskWindowToClose(kTitle); }}});
        // The link notice's Escape follows its link, which carries the
        // Cancel command; the close follows nothing.
        const std::string cancelled =
            std::string(dialog.name) == "link notice" ? "closed" : dialog.onEscape;
        EXPECT_EQ(dialog.run(), cancelled);
        EXPECT_TRUE(sent);
        EXPECT_EQ(user.Stalled(), "");
        EXPECT_TRUE(PlatformWindowCloseWaiting());
        PlatformClearAppleRequests();
    }
    PwrtShutdown();
    ispREADY = 0;
}

namespace {

// One use of a control kind in one dialog: the user's moves once the
// dialog shows, and what the dialog answered (with what it changed).
struct ControlUse {
    const char* name;
    std::vector<DialogUser::Move> moves;
    std::function<std::string()> run;
    std::string expected;
};

// Runs each use through the X server and checks what it answered.
void ExpectUses(std::vector<ControlUse> uses) {
    for (ControlUse& use : uses) {
        SCOPED_TRACE(use.name);
        DialogUser user(std::move(use.moves));
        EXPECT_EQ(use.run(), use.expected);
        EXPECT_EQ(user.Stalled(), "");
    }
}

DialogUser::Move Click(const char* name, std::function<bool()> when,
                       std::function<std::string()> where) {
    return {name, std::move(when), std::move(where), nullptr};
}

DialogUser::Move Keys(const char* name, std::function<bool()> when, const std::string& keys) {
    return {name, std::move(when), Xdo(keys), nullptr};
}

} // namespace

// Push buttons end their dialogs with their own commands, a bevel button
// opens the sheet it names, and a link opens its address.
TEST_F(SdlWindow, ButtonsAndLinksDoWhatTheySay) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    SetURLOpener(RecordAddress);
    ExpectUses({
        {"a confirmation's third button",
         {FocusTheWindow(kCommandOK),
          Click("Don't Save clicked", nullptr, AtItem(kCommandDont, 10, 10, "click 1"))},
         [] {
             dlogPARAMS.SetOKString("Save"_p);
             CToPStr("Don't Save", dlogPARAMS.thirdString);
             return CommandText(ConfirmDialog("Save the hero before closing?"_p, 1));
         },
         "dont"},
        {"an alert's button",
         {FocusTheWindow(kCommandOK),
          Click("OK clicked", nullptr, AtItem(kCommandOK, 10, 10, "click 1"))},
         [] {
             AlertDialog("The demo could not be saved."_p, ""_p, "OK"_p);
             return std::string("closed");
         },
         "closed"},
        {"the colour picker's Cancel",
         {FocusTheWindow(kCommandCancel),
          Click("Cancel clicked", nullptr, AtItem(kCommandCancel, 10, 10, "click 1"))},
         [] {
             RGBColor chosen = {0, 0, 0};
             const Rect window = PlatformWindowBounds();
             return std::string(
                 PlatformGetColor({int16_t(window.top + 20), int16_t(window.left + 20)},
                                  "Choose hair color\xC9"_p, RGBColor{}, &chosen)
                     ? "confirmed"
                     : "cancelled");
         },
         "cancelled"},
        {"the link notice's link",
         {FocusTheWindow(kCommandOK),
          Click("the link clicked", nullptr, AtItem(kCommandCancel, 10, 8, "click 1"))},
         [] {
             OpenedAddresses().clear();
             const OSType answer =
                 LaunchURLDialog("Get it here:"_p, "https://example.org/pads"_p, "Later"_p, 2018);
             return CommandText(answer) +
                    (OpenedAddresses().empty() ? "" : " " + OpenedAddresses()[0]);
         },
         "not! https://example.org/pads"},
        {"the preferences' Audio button",
         {FocusTheWindow(kAudioButton),
          Click("Audio clicked", nullptr, AtItem(kAudioButton, 20, 20, "click 1")),
          Keys("the sheet cancelled", DialogWith(kChannels), "key Escape"),
          Keys("the preferences cancelled", DialogWith(kAudioButton), "key Escape")},
         [] { return CommandText(MainPrefsDialog(0)); },
         "not!"},
    });
    SetURLOpener(nullptr);
}

// Check boxes and radio buttons take a click, and the dialog keeps what
// they show once confirmed: the drawing mode of the preferences, the sound
// switch of the audio sheet, and the force feedback dialog's group box and
// player box (its classic loop).
TEST_F(SdlWindow, CheckBoxesAndRadioButtonsTakeAClick) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    mainPREFS.graphicsMode = 0;
    ExpectUses({
        {"the drawing mode's second radio button",
         {FocusTheWindow(FourCC("graf")),
          Click("Uploading clicked", nullptr, AtItem(FourCC("graf"), 8, 31, "click 1")),
          Keys("OK", ItemValue(FourCC("graf"), 2), "key Return")},
         [] {
             const OSType answer = MainPrefsDialog(0);
             return CommandText(answer) + std::to_string(mainPREFS.graphicsMode);
         },
         "ok  1"},
        {"the sound switch",
         {FocusTheWindow(FourCC("schk")),
          Click("Sound effects clicked", nullptr, AtItem(FourCC("schk"), 8, 9, "click 1")),
          Keys("OK", ItemValue(FourCC("schk"), 1), "key Return")},
         [] {
             const char answer = char(AudioPrefsDialog(nullptr));
             return std::string(1, answer) + std::to_string(audioPREFS.soundOn);
         },
         " 1"},
        {"the force feedback boxes",
         {FocusWindow(kTitle, Frames(3)),
          Click("the group's box clicked", nullptr, AtTitled("Force Feedback", 16, 9, "click 1")),
          Click("Player #1 clicked", ItemEnabled("Player #1"),
                AtTitled("Player #1", 8, 8, "click 1")),
          Keys("Save", TitledValue("Player #1", 1), "key Return")},
         [] {
             forceREADY = 1;
             forceFEEDBACK = 0;
             forcePLAYER[0] = 0;
             ForceFeedbackDialog();
             forceREADY = 0;
             return std::to_string(forceFEEDBACK) + std::to_string(forcePLAYER[0]);
         },
         "11"},
    });
}

// A slider follows a press dragged along it, and its field shows the
// value it is let go at.
TEST_F(SdlWindow, ASliderFollowsADrag) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    audioPREFS.soundOn = 1;
    audioPREFS.soundVol = 0;
    // Three quarters along the slider's 192 pixels, less half its grab.
    ExpectUses({
        {"the sound volume",
         {FocusTheWindow(FourCC("svol")),
          Click("the slider pressed", nullptr, AtItem(FourCC("svol"), 4, 9, "mousedown 1")),
          Click("dragged", Frames(2), AtItem(FourCC("svol"), 144, 9, "")),
          Keys("let go", Frames(2), "mouseup 1"), Keys("OK", Frames(2), "key Return")},
         [] {
             AudioPrefsDialog(nullptr);
             const int percent = PercentFromVolume(audioPREFS.soundVol);
             const DialogItem* field = ItemOf(PlatformShownDialogs().back().last, FourCC("sprc"));
             return std::string(percent >= 70 && percent <= 80 ? "about 75"
                                                               : std::to_string(percent)) +
                    (field && field->text == std::to_string(percent) ? ", shown" : ", not shown");
         },
         "about 75, shown"},
    });
}

// Text fields take a click, which places the caret, and typed text: a
// text entry's name, a volume field (its value reaches the slider when the
// field is left), and a password field, which shows bullets.
TEST_F(SdlWindow, TextFieldsTakeAClickAndTypedText) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    // Both volume fields can be used: Tab leaves the sound's for the music's.
    audioPREFS.soundOn = 1;
    audioPREFS.musicOn = 1;
    audioPREFS.soundVol = 192;
    const std::string bullets(6, char(0xA5));
    ExpectUses({
        {"a text entry",
         {FocusTheWindow(kCommandOK),
          Click("the field's end clicked", nullptr, AtItem(kCommandInput, -3, 8, "click 1")),
          Keys("typed", CaretAt(kCommandInput, 3), "type --delay 20 ning"),
          Keys("OK", Frames(2), "key Return")},
         [] {
             Str255 text;
             CToPStr("Run", text);
             InputDialog("Save demo as:"_p, text, nullptr);
             return PascalToUtf8(text);
         },
         "Running"},
        {"a volume field",
         {FocusTheWindow(FourCC("sprc")),
          Click("the field's end clicked", nullptr, AtItem(FourCC("sprc"), -3, 8, "click 1")),
          Keys("typed", CaretAt(FourCC("sprc"), 2), "key BackSpace BackSpace type 40"),
          Keys("the field left", Frames(2), "key Tab"),
          Keys("OK", ItemValue(FourCC("svol"), 40), "key Return")},
         [] {
             AudioPrefsDialog(nullptr);
             return std::to_string(audioPREFS.soundVol);
         },
         std::to_string(VolumeFromPercent(40))},
        {"a password field",
         {FocusTheWindow(FourCC("pass")), Keys("typed", nullptr, "type --delay 20 secret"),
          Keys(
              "OK",
              [bullets] {
                  const DialogFrame* frame = PlatformActiveDialog();
                  const DialogItem* field = frame ? ItemOf(*frame, FourCC("pass")) : nullptr;
                  return field && field->text == bullets;
              },
              "key Return")},
         [] { return CommandText(PasswordDialog("Please enter the password:"_p, "secret"_p)); },
         "ok  "},
    });
}

// The online settings' tabs: a click on the second shows its pane.
TEST_F(SdlWindow, TabsTakeAClick) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    // "Connection" is about 70 pixels wide in the dialogs' font, and each
    // tab stands 4 pixels off its title and 4 off the next tab.
    ExpectUses({
        {"the Chat tab",
         {FocusTheWindow(FourCC("tabs")),
          Click("Chat clicked", nullptr, AtItem(FourCC("tabs"), 100, 9, "click 1")),
          Keys("OK", ItemValue(FourCC("tabs"), 2), "key Return")},
         [] { return std::string(1, char(OnlinePrefsDialog(nullptr))); },
         " "},
    });
}

// The colour picker's well takes a click in its square: near its top-left
// corner the colour is nearly white.
TEST_F(SdlWindow, TheColourWellTakesAClick) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    ExpectUses({
        {"the well's square",
         {FocusTheWindow(kCommandOK),
          Click("the square clicked", nullptr, AtTitled("102030", 4, 4, "click 1")),
          Keys("OK", Frames(3), "key Return")},
         [] {
             RGBColor chosen = {0, 0, 0};
             const Rect window = PlatformWindowBounds();
             const bool confirmed = PlatformGetColor(
                 {int16_t(window.top + 20), int16_t(window.left + 20)}, "Choose shirt color\xC9"_p,
                 RGBColor{0x1010, 0x2020, 0x3030}, &chosen);
             const bool light =
                 chosen.red > 0xE000 && chosen.green > 0xE000 && chosen.blue > 0xE000;
             return std::string(confirmed ? "confirmed" : "cancelled") +
                    (light ? ", light" : ", dark");
         },
         "confirmed, light"},
    });
}

// The colour picker's hexadecimal field opens a menu of its own on a right
// click. Escape closes that menu, choosing nothing; then the picker takes
// Return and Escape again.
TEST_F(SdlWindow, EscapeClosesTheColourFieldsMenuAndThePickerTakesKeysAgain) {
    EngineDialogs engine;
    ASSERT_TRUE(engine.Ready());
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "Return" : "Escape");
        // The field lies below the picker's square, which is 217 pixels high.
        DialogUser user({
            FocusTheWindow(kCommandOK),
            {"the field right-clicked", nullptr, AtTitled("102030", 20, 230, "click 3"), nullptr},
            {"the menu open", ListOpen(true), nullptr, nullptr},
            {"the menu shown", Frames(3), nullptr,
             [] { KeepGameWindowShot("colour-field-menu.png"); }},
            {"the menu closed by Escape", nullptr, Xdo("key Escape"), nullptr},
            {"the picker answered", ListOpen(false), Xdo(confirm ? "key Return" : "key Escape"),
             nullptr},
        });
        RGBColor chosen = {0, 0, 0};
        const Rect window = PlatformWindowBounds();
        const bool confirmed =
            PlatformGetColor({int16_t(window.top + 20), int16_t(window.left + 20)},
                             "Choose shirt color\xC9"_p, RGBColor{0x1010, 0x2020, 0x3030}, &chosen);
        EXPECT_EQ(confirmed, confirm);
        EXPECT_EQ(user.Stalled(), "");
    }
}
