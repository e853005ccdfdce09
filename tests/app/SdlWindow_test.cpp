// The game window on a real X server (scripts/test runs this under Xvfb
// with SDL_VIDEODRIVER=x11): it opens, presents the build picture, and a key
// typed through the server reaches the game's event hook by way of the
// engine's event layer. Without a display it is skipped.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_PlatformMenus.h"
#include "engine/platform/QN_Window.h"
#include "tests/app/DialogTexts.h"
#include "tests/app/SdlWindowFixture.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/HomeFile.h"
#include "tests/support/SdlWindowTests.h"
#include "tests/support/XWindowClose.h"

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
    HookEvents().clear();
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

namespace {

// Saves a snapshot as a PNG in the folder QN_DIALOG_SHOTS names (when set),
// for a person to look at.
void KeepShot(const char* name, int width, int height, const std::vector<uint32_t>& pixels) {
    KeepWindowShot("QN_DIALOG_SHOTS", name, width, height, pixels);
}

// Pixels of the snapshot inside the dialog's rectangle that differ from
// the game picture there (green above the middle, blue below), as a share
// of the rectangle, and the same share just outside it.
struct Coverage {
    double inside;
    double outside;
};

Coverage DialogCoverage(const std::vector<uint32_t>& pixels, int width, int height,
                        const Rect& dialog) {
    const Rect window = PlatformWindowBounds();
    auto game = [&](int y) { return y < height / 2 ? 0x00FF00u : 0x0000FFu; };
    auto differs = [&](int x, int y) {
        const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        const uint32_t want = game(y);
        auto channel = [](uint32_t v, int shift) { return int((v >> shift) & 0xFF); };
        return std::abs(channel(p, 16) - channel(want, 16)) > 40 ||
               std::abs(channel(p, 8) - channel(want, 8)) > 40 ||
               std::abs(channel(p, 0) - channel(want, 0)) > 40;
    };
    const int left = dialog.left - window.left;
    const int top = dialog.top - window.top;
    const int right = dialog.right - window.left;
    const int bottom = dialog.bottom - window.top;
    int in = 0, inTotal = 0, out = 0, outTotal = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            const bool near = x >= left - 40 && x < right + 40 && y >= top - 40 && y < bottom + 40;
            if (inside) {
                ++inTotal;
                in += differs(x, y);
            } else if (near) {
                ++outTotal;
                out += differs(x, y);
            }
        }
    }
    return {inTotal ? double(in) / inTotal : 0, outTotal ? double(out) / outTotal : 1};
}

} // namespace

TEST_F(SdlWindow, AnErrorDialogIsDrawnOverTheGamePicture) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    DialogsOn dialogs;
    // The first pass makes the window; the second is shown and kept.
    PlatformQueueDialogAnswer(
        {DialogStep::Wait(1), DialogStep::Snapshot(), DialogStep::Press(kKeyCodeReturn)});
    ErrorDialog("The room \"Keep\" could not be loaded."_p, "GoToLevel()"_p, 0, 0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
    KeepShot("error-dialog.png", width, height, pixels);
    const Rect dialog = PlatformShownDialogs().back().first.bounds;
    const Coverage coverage = DialogCoverage(pixels, width, height, dialog);
    EXPECT_GT(coverage.inside, 0.9) << "the dialog covers its rectangle";
    EXPECT_LT(coverage.outside, 0.05) << "the game picture shows around it";
    EXPECT_FALSE(PlatformShownDialogs().back().tookDefault);
}

TEST_F(SdlWindow, AConfirmationAndATextEntryAreDrawnOverTheGamePicture) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    DialogsOn dialogs;
    PlatformQueueDialogAnswer(
        {DialogStep::Wait(1), DialogStep::Snapshot(), DialogStep::ClickTitle("Don't Save")});
    dlogPARAMS.SetOKString("Save"_p);
    CToPStr("Don't Save", dlogPARAMS.thirdString);
    dlogPARAMS.iconID = 2;
    EXPECT_EQ(ConfirmDialog("Save the changes to the hero \"Arn\" before closing?"_p, 1),
              kCommandDont);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
    KeepShot("confirmation.png", width, height, pixels);
    Coverage coverage =
        DialogCoverage(pixels, width, height, PlatformShownDialogs().back().first.bounds);
    EXPECT_GT(coverage.inside, 0.9);
    EXPECT_LT(coverage.outside, 0.05);

    Str255 text = {0};
    PlatformQueueDialogAnswer({DialogStep::Type("Morning run"), DialogStep::Wait(1),
                               DialogStep::Snapshot(), DialogStep::Press(kKeyCodeReturn)});
    EXPECT_EQ(InputDialog("Save demo as:"_p, text, nullptr), kCommandOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Morning run");
    ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
    KeepShot("text-entry.png", width, height, pixels);
    coverage = DialogCoverage(pixels, width, height, PlatformShownDialogs().back().first.bounds);
    EXPECT_GT(coverage.inside, 0.9);
}

TEST_F(SdlWindow, TheColourPickerIsDrawnOverTheGamePictureAndTakesATypedColour) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    DialogsOn dialogs;
    PlatformQueueDialogAnswer({DialogStep::Type("FF0000"), DialogStep::Wait(1),
                               DialogStep::Snapshot(), DialogStep::ClickTitle("OK")});
    const Rect window = PlatformWindowBounds();
    RGBColor chosen = {0, 0, 0};
    EXPECT_TRUE(PlatformGetColor({int16_t(window.top + 40), int16_t(window.left + 40)},
                                 "Choose shirt color\xC9"_p, RGBColor{0x6B5A, 0x7B9E, 0x4A52},
                                 &chosen));
    EXPECT_EQ(chosen.red, 0xFFFF);
    EXPECT_EQ(chosen.green, 0);
    EXPECT_EQ(chosen.blue, 0);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
    KeepShot("colour-picker.png", width, height, pixels);
    const Coverage coverage =
        DialogCoverage(pixels, width, height, PlatformShownDialogs().back().first.bounds);
    EXPECT_GT(coverage.inside, 0.9);
    EXPECT_LT(coverage.outside, 0.05);
}

namespace {

void SettleWindow() {
    EventRecord ignored;
    PlatformWaitNextEvent(0, &ignored, 6);
}

bool Near(uint32_t pixel, uint32_t want) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 40)
            return false;
    return true;
}

// Full screen over the whole X screen, with or without a window manager:
// the picture scaled to the screen with its shape kept, black bars beside
// or above and below it, nothing cut off; an alert shows whole over it.
void ExpectFullScreenFits(const char* shot) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    FullScreenMode(1);
    for (int i = 0; i < 3; ++i) {
        SettleWindow();
        FlushToScreen();
    }
    ASSERT_TRUE(PlatformIsFullScreen());
    int width = 0, height = 0;
    std::vector<uint32_t> screen;
    ASSERT_TRUE(TakeScreenShot(&width, &height, &screen));
    KeepWindowShot("QN_DIALOG_SHOTS", shot, width, height, screen);
    const double scale = std::min(width / 640.0, height / 480.0);
    const int pictureWidth = int(640 * scale), pictureHeight = int(480 * scale);
    const int left = (width - pictureWidth) / 2, top = (height - pictureHeight) / 2;
    auto at = [&](int x, int y) { return screen[size_t(y) * size_t(width) + size_t(x)]; };
    const int upper = top + pictureHeight / 4, lower = top + pictureHeight * 3 / 4;
    EXPECT_TRUE(Near(at(width / 2, upper), 0x00FF00)) << std::hex << at(width / 2, upper);
    EXPECT_TRUE(Near(at(width / 2, lower), 0x0000FF)) << std::hex << at(width / 2, lower);
    // Its four edges are on the screen.
    EXPECT_TRUE(Near(at(left + 4, upper), 0x00FF00)) << std::hex << at(left + 4, upper);
    EXPECT_TRUE(Near(at(left + pictureWidth - 5, lower), 0x0000FF));
    EXPECT_TRUE(Near(at(width / 2, top + 4), 0x00FF00));
    EXPECT_TRUE(Near(at(width / 2, top + pictureHeight - 5), 0x0000FF));
    if (left >= 8) {
        EXPECT_TRUE(Near(at(left / 2, height / 2), 0));
        EXPECT_TRUE(Near(at(width - left / 2, height / 2), 0));
    }
    if (top >= 8) {
        EXPECT_TRUE(Near(at(width / 2, top / 2), 0));
        EXPECT_TRUE(Near(at(width / 2, height - top / 2), 0));
    }

    DialogsOn dialogs;
    PlatformQueueDialogAnswer(
        {DialogStep::Wait(1), DialogStep::Snapshot(), DialogStep::Press(kKeyCodeReturn)});
    ErrorDialog("The room \"Keep\" could not be loaded."_p, "GoToLevel()"_p, 0, 0);
    const int screenWidth = width, screenHeight = height;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
    KeepWindowShot("QN_DIALOG_SHOTS", std::string("alert-") + shot, width, height, pixels);
    EXPECT_EQ(width, screenWidth);
    EXPECT_EQ(height, screenHeight);
    const Rect window = PlatformWindowBounds();
    const Rect dialog = PlatformShownDialogs().back().first.bounds;
    EXPECT_GE(dialog.left - window.left, 0);
    EXPECT_GE(dialog.top - window.top, 0);
    EXPECT_LE(dialog.right - window.left, width);
    EXPECT_LE(dialog.bottom - window.top, height);

    FullScreenMode(0);
    SettleWindow();
    EXPECT_FALSE(PlatformIsFullScreen());
    const Rect bounds = PlatformWindowBounds();
    EXPECT_EQ(bounds.right - bounds.left, 640);
    EXPECT_EQ(bounds.bottom - bounds.top, 480);
}

} // namespace

TEST_F(SdlWindow, FullScreenFitsTheScreenWithoutAWindowManager) {
    ExpectFullScreenFits("full-screen-bare.png");
}

TEST_F(SdlWindow, FullScreenFitsTheScreenUnderAWindowManager) {
    WindowManagerRunning manager;
    if (!manager.Running())
        GTEST_SKIP() << "no window manager (evilwm) to start";
    ExpectFullScreenFits("full-screen-managed.png");
}

namespace {

// The pointer moved through the X server, as a user's mouse moves it.
void MovePointerTo(int x, int y) {
    ASSERT_EQ(
        std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)).c_str()),
        0);
}

// A fifth of a second of the passes a screen with normal events runs: an
// event fetched and handled, the picture presented.
void RunEventPasses() {
    for (int i = 0; i < 12; ++i) {
        GetEvent(everyEvent);
        HandleEvents();
        FlushToScreen();
        PlatformSleepUntilTick(PlatformTickCount() + 1);
    }
}

// Whether the screen shows the bar's light strip near the right end of the
// window's top edge, where no title lies.
bool BarOnScreen(const char* shot) {
    int width = 0, height = 0;
    std::vector<uint32_t> screen;
    if (!TakeScreenShot(&width, &height, &screen))
        return false;
    KeepWindowShot("QN_DIALOG_SHOTS", shot, width, height, screen);
    const Rect window = PlatformWindowBounds();
    const int x = window.right - 20, y = window.top + 8;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const uint32_t pixel = screen[size_t(y) * size_t(width) + size_t(x)];
    return ((pixel >> 16) & 0xFF) > 180 && ((pixel >> 8) & 0xFF) > 180 && (pixel & 0xFF) > 180;
}

// In full screen and in the window, the menu bar shows while the pointer is
// in its strip along the window's top edge and goes when it leaves.
void ExpectTheMenuBarFollowsThePointer(const char* manager) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    EnableAllEvents();
    PaintGamePicture();
    for (const bool full : {true, false, true}) {
        FullScreenMode(full);
        for (int i = 0; i < 3; ++i) {
            SettleWindow();
            FlushToScreen();
        }
        ASSERT_EQ(PlatformIsFullScreen(), full);
        const std::string mode = std::string(full ? "full-screen-" : "windowed-") + manager;
        const Rect window = PlatformWindowBounds();
        const int h = (window.left + window.right) / 2;
        MovePointerTo(h, window.top + 200);
        RunEventPasses();
        EXPECT_FALSE(IsMenuBarVisible()) << mode;

        MovePointerTo(h, window.top + 5);
        RunEventPasses();
        EXPECT_TRUE(IsMenuBarVisible()) << mode;
        EXPECT_TRUE(BarOnScreen(("menu-bar-" + mode + ".png").c_str())) << mode;

        MovePointerTo(h, window.top + 300);
        RunEventPasses();
        EXPECT_FALSE(IsMenuBarVisible()) << mode << ": the pointer left the strip";
        EXPECT_FALSE(BarOnScreen(("menu-bar-gone-" + mode + ".png").c_str())) << mode;
    }
}

// The longest refusals as alerts and error reports over the game picture:
// each text fits its rectangle as the dialogs' font wraps it, and the
// dialog is drawn whole. Shots "long-alert-N.png" (with the prefix).
void ExpectLongAlertsWhole(const std::string& prefix) {
    DialogsOn dialogs;
    const std::vector<LongAlert> alerts = LongestAlerts();
    for (size_t n = 0; n < alerts.size(); ++n) {
        SCOPED_TRACE(alerts[n].message);
        Str255 message, info;
        CToPStr(alerts[n].message.c_str(), message);
        CToPStr(alerts[n].info.c_str(), info);
        PlatformQueueDialogAnswer(
            {DialogStep::Wait(1), DialogStep::Snapshot(), DialogStep::Press(kKeyCodeReturn)});
        if (n % 2 == 0)
            AlertDialog(message, info, "OK"_p);
        else
            ErrorDialog(message, info, 0, 0);
        const DialogFrame& frame = PlatformShownDialogs().back().first;
        ExpectTextsShowWhole(frame);
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
        KeepWindowShot("QN_DIALOG_SHOTS", prefix + "long-alert-" + std::to_string(n) + ".png",
                       width, height, pixels);
        // The dialog lies inside the window.
        const Rect window = PlatformWindowBounds();
        EXPECT_GE(frame.bounds.left - window.left, 0);
        EXPECT_GE(frame.bounds.top - window.top, 0);
        EXPECT_LE(frame.bounds.right - window.left, width);
        EXPECT_LE(frame.bounds.bottom - window.top, height);
    }
}

} // namespace

TEST_F(SdlWindow, TheMenuBarFollowsThePointerWithoutAWindowManager) {
    ExpectTheMenuBarFollowsThePointer("bare");
}

TEST_F(SdlWindow, TheMenuBarFollowsThePointerUnderAWindowManager) {
    WindowManagerRunning manager;
    if (!manager.Running())
        GTEST_SKIP() << "no window manager (evilwm) to start";
    ExpectTheMenuBarFollowsThePointer("managed");
}

TEST_F(SdlWindow, TheLongestRefusalsShowWholeWindowedAndInFullScreen) {
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    ExpectLongAlertsWhole("");
    FullScreenMode(1);
    for (int i = 0; i < 3; ++i) {
        SettleWindow();
        FlushToScreen();
    }
    ASSERT_TRUE(PlatformIsFullScreen());
    ExpectLongAlertsWhole("full-screen-");
    FullScreenMode(0);
    SettleWindow();
}

TEST_F(SdlWindow, TheMainPreferencesWithTheAudioSheetAreDrawnOverTheGamePicture) {
    PlatformSetDataFolder(SampleDataFolder());
    ForgetHomeFile();
    SetUpHomeFile();
    ASSERT_TRUE(homeFileSetup);
    LoadQNEngineNib();
    APPL.gamePane = 1;
    // The sheet may start the mixers: with both switched off none runs.
    soundtest::SetAudioPrefs(16, soundtest::kRate44, 1);
    audioPREFS.soundOn = 0;
    audioPREFS.musicOn = 0;
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    DialogsOn dialogs;
    PlatformQueueDialogAnswer({DialogStep::Wait(1), DialogStep::ClickCommand(FourCC("audi")),
                               DialogStep::ClickCommand(kCommandCancel)});
    PlatformQueueDialogAnswer({DialogStep::Wait(1), DialogStep::Wait(1), DialogStep::Snapshot(),
                               DialogStep::ClickCommand(kCommandCancel)});
    EXPECT_EQ(MainPrefsDialog(0), kCommandCancel);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PlatformDialogSnapshot(&width, &height, &pixels));
    KeepShot("main-prefs-audio.png", width, height, pixels);

    const auto& shown = PlatformShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].first.sheet);
    EXPECT_EQ(shown[1].first.title, "Audio Settings");
    // The sheet hangs from its window's top edge, centred across it.
    const Rect& prefs = shown[0].first.bounds;
    const Rect& sheet = shown[1].first.bounds;
    EXPECT_EQ(sheet.top, prefs.top);
    EXPECT_LE(std::abs((sheet.left + sheet.right) - (prefs.left + prefs.right)), 1);
    const Coverage coverage = DialogCoverage(pixels, width, height, prefs);
    EXPECT_GT(coverage.inside, 0.9) << "the window covers its rectangle";
    // The game picture shows below the window, not through it: beside the
    // sheet, the window under it keeps its own background.
    EXPECT_EQ(pixels[size_t(height - 4) * size_t(width) + 4], 0x0000FFu);
    const Rect window = PlatformWindowBounds();
    const uint32_t beside = pixels[size_t(prefs.bottom - window.top - 4) * size_t(width) +
                                   size_t(prefs.left - window.left + 4)];
    const uint32_t inside = pixels[size_t(sheet.bottom - window.top - 4) * size_t(width) +
                                   size_t(sheet.left - window.left + 4)];
    EXPECT_EQ(beside, inside) << std::hex << beside << " " << inside;
    ForgetHomeFile();
    PlatformSetDataFolder("");
}

namespace {

// The game window with the engine's nib and the pad layer ready, one need
// declared, as the game has them once started.
void SetUpPrefsWithPads() {
    PlatformSetDataFolder(SampleDataFolder());
    ForgetHomeFile();
    SetUpHomeFile();
    ASSERT_TRUE(homeFileSetup);
    LoadQNEngineNib();
    soundtest::SetAudioPrefs(16, soundtest::kRate44, 1);
    audioPREFS.soundOn = 0;
    audioPREFS.musicOn = 0;
    InitGameWindow();
    ASSERT_TRUE(PlatformWindowIsOpen());
    PaintGamePicture();
    StartPadsWithOneNeed();
}

void TearDownPrefsWithPads() {
    PwrtShutdown();
    ispREADY = 0;
    ForgetHomeFile();
    PlatformSetDataFolder("");
}

// A key of the game window pressed or let go, as the window system sends it.
void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
}

} // namespace

// The preferences' "Inputs" button, pressed while the window runs in its
// modal loop, opens the game pads' window over it; Escape closes it.
TEST_F(SdlWindow, TheInputsButtonOfThePreferencesOpensTheGamePadsWindow) {
    SetUpPrefsWithPads();
    if (HasFatalFailure())
        return;
    DialogsOn dialogs;
    PlatformQueueDialogAnswer({DialogStep::Wait(1), DialogStep::ClickCommand(FourCC("inpu")),
                               DialogStep::ClickCommand(kCommandCancel)});
    // The pads' window answers the user alone: Escape, typed through the
    // server once it has shown, closes it.
    std::atomic<bool> finished{false};
    std::thread typist([&finished] {
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (!finished && PlatformPadConfigurationPasses() > 0)
                std::system((std::string("xdotool search --name '") + kTitle +
                             "' windowfocus key Escape >/dev/null 2>&1")
                                .c_str());
        }
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(MainPrefsDialog(0), kCommandCancel);
    const std::string errors = testing::internal::GetCapturedStderr();
    finished = true;
    typist.join();
    EXPECT_GT(PlatformPadConfigurationPasses(), 0u) << "the window was never shown\n" << errors;
    EXPECT_EQ(errors.find("Game pads:"), std::string::npos) << errors;
    TearDownPrefsWithPads();
}

// A new hero's name is taken with Return, and the key is let go after its
// dialog has ended, while no window takes the keys. The game pads' window
// opened later from the preferences stays until the user closes it: the
// Return is not held there.
TEST_F(SdlWindow, AReturnLetGoBetweenDialogsDoesNotCloseTheGamePadsWindow) {
    SetUpPrefsWithPads();
    if (HasFatalFailure())
        return;
    DialogsOn dialogs;
    // Return goes down until the dialog has taken it (the dialog drops what
    // came before it showed), and comes up once the dialog is gone.
    std::atomic<bool> named{false};
    std::thread presser([&named] {
        while (!named) {
            PushKey(SDL_SCANCODE_RETURN, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        PushKey(SDL_SCANCODE_RETURN, false);
    });
    Str255 name;
    CToPStr("Bram", name);
    EXPECT_EQ(InputDialog("Enter your hero's name:"_p, name, nullptr), kCommandOK);
    named = true;
    presser.join();
    Settle();

    PlatformQueueDialogAnswer({DialogStep::Wait(1), DialogStep::ClickCommand(FourCC("inpu")),
                               DialogStep::ClickCommand(kCommandCancel)});
    // Escape closes the pads' window once it has stayed half a second.
    constexpr uint32_t kStayPasses = 30;
    const uint32_t before = PlatformPadConfigurationPasses();
    std::atomic<bool> finished{false};
    std::thread typist([&finished, before] {
        while (!finished && PlatformPadConfigurationPasses() - before < kStayPasses)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!finished) {
            // Held over a few passes: a press and release within one pass
            // would not be seen.
            PushKey(SDL_SCANCODE_ESCAPE, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            PushKey(SDL_SCANCODE_ESCAPE, false);
        }
    });
    EXPECT_EQ(MainPrefsDialog(0), kCommandCancel);
    finished = true;
    typist.join();
    EXPECT_GE(PlatformPadConfigurationPasses() - before, kStayPasses)
        << "the pads' window closed by itself";
    TearDownPrefsWithPads();
}

namespace {

// The xdotool command that finds the test's window, as %1 for the words
// that follow.
std::string OnTheWindow() {
    return std::string("xdotool search --sync --name '") + SdlWindow::kTitle + "' ";
}

// A menu of one item under a long title, so that the points pressed fall
// well inside it.
PlatformMenu MenuOfOne(int16_t id, const char* title, const char* item) {
    PlatformMenu menu;
    menu.id = id;
    menu.title = title;
    menu.items = {{item, "", true, false, false}};
    return menu;
}

// Presses the mouse on the bar's first title.
void PressOnTheFirstTitle() {
    ASSERT_EQ(std::system(
                  (OnTheWindow() + "windowfocus --sync %1 mousemove --window %1 30 10 mousedown 1")
                      .c_str()),
              0);
}

// Follows the menus from the press on the first title, as the event loop
// does: the item chosen (menu << 16 | item), or 0.
int32_t TrackFromTheFirstTitle(const std::vector<PlatformMenu>& menus) {
    const Rect bounds = PlatformWindowBounds();
    return PlatformTrackMenuBar(menus, Point{int16_t(bounds.top + 10), int16_t(bounds.left + 30)});
}

// A menu let go of at once stays open: the player's actions, played while
// it is tracked, should close it. Should it stay open past them, a click
// outside ends the tracking, late, and the test says so.
struct OpenMenuPlayer {
    std::atomic<bool> tracked{false};
    std::atomic<bool> clickedOutside{false};
    std::thread player;

    template <typename Actions> explicit OpenMenuPlayer(Actions actions) {
        player = std::thread([this, actions] {
            actions();
            for (int i = 0; i < 30 && !tracked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!tracked) {
                clickedOutside = true;
                std::system((OnTheWindow() + "mousemove --window %1 300 300 click 1").c_str());
            }
        });
    }
    // Once the tracking has ended.
    void Tracked() {
        tracked = true;
        player.join();
    }
};

} // namespace

// A menu followed while the button is held, as a classic menu is: pressed
// on the first title, dragged over the second and down onto its first item,
// and let go there, which chooses it.
TEST_F(SdlWindow, AHeldPressDraggedAcrossTheBarChoosesTheItemItIsLetGoOn) {
    InitGameWindow();
    EnableAllEvents();
    FlushToScreen();
    Settle();
    std::vector<PlatformMenu> menus = {MenuOfOne(200, "AAAAAAAAAAAA", "First"),
                                       MenuOfOne(201, "BBBBBBBBBBBB", "Chosen by release")};
    menus[1].items.push_back({"Another", "", true, false, false});
    PressOnTheFirstTitle();
    // The drag and the release come while the menus are tracked.
    ASSERT_EQ(std::system((OnTheWindow() + "sleep 1 mousemove --window %1 150 10 sleep 1 "
                                           "mousemove --window %1 150 34 sleep 1 mouseup 1 &")
                              .c_str()),
              0);
    const int32_t chosen = TrackFromTheFirstTitle(menus);
    EXPECT_EQ(chosen >> 16, 201);
    EXPECT_EQ(chosen & 0xFFFF, 1);
}

// A menu opened by a click closes at once at the window manager's close of
// the window, choosing nothing; the close's request stays for the screen.
TEST_F(SdlWindow, AWindowCloseClosesAnOpenMenuAtOnce) {
    InitGameWindow();
    EnableAllEvents();
    FlushToScreen();
    Settle();
    PressOnTheFirstTitle();
    // Let go at once, the menu stays open; the close half a second later.
    OpenMenuPlayer player([] {
        std::system("xdotool sleep 0.3 mouseup 1 sleep 0.5");
        AskWindowToClose(kTitle);
    });
    const int32_t chosen = TrackFromTheFirstTitle({MenuOfOne(200, "AAAAAAAAAAAA", "First")});
    player.Tracked();
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(player.clickedOutside) << "the close left the menu open";
    EXPECT_TRUE(PlatformWindowCloseWaiting());
    PlatformClearAppleRequests();
}

// A menu opened by a click stays open; Escape closes it, choosing nothing,
// and goes nowhere else: the game sees neither it nor the click, nor the
// wheel turned while the menu was open.
TEST_F(SdlWindow, EscapeClosesAnOpenMenuAndGoesNowhereElse) {
    InitGameWindow();
    EnableAllEvents();
    FlushToScreen();
    Settle();
    PressOnTheFirstTitle();
    // Let go at once, the menu stays open; Escape a second later.
    WheelSteps wheel;
    OpenMenuPlayer player(
        [] { std::system("xdotool sleep 0.3 mouseup 1 sleep 0.5 click 5 sleep 0.5 key Escape"); });
    const int32_t chosen = TrackFromTheFirstTitle({MenuOfOne(200, "AAAAAAAAAAAA", "First")});
    player.Tracked();
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(player.clickedOutside) << "Escape left the menu open";
    EventRecord event;
    EXPECT_FALSE(PlatformGetNextEvent(keyDownMask | autoKeyMask | mDownMask, &event))
        << "an event of the menu's reached the game: " << event.what;
    EXPECT_EQ(wheel.seen, 0);
    EXPECT_TRUE(wheel.ReachTheGame());
}
