// Gravenhold 3, early form: the engine starts, opens the game window and
// runs one plain screen until the player quits.
//
// The screen shows a plain frame each pass: blue while the game owns input
// (game capture: cursor hidden, keyboard grabbed), grey in desktop mode.
// Escape or a click switches between the two; in desktop mode the Window
// menu's Full Screen (Ctrl-\) switches the presentation. Ctrl-Q, closing the
// window or SIGINT/SIGTERM quit. Headless, it quits by itself after a few
// passes.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_StandIns.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_CommandLine.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "engine/sound/QN_MixerSetup.h"

namespace {

constexpr uint8_t kKeyCodeQ = 0x0C;
// How many passes a headless run makes before it quits by itself.
constexpr int kHeadlessPasses = 10;

constexpr RGBColor kCaptureColor = {0x1000, 0x3000, 0x6000};
constexpr RGBColor kDesktopColor = {0x3000, 0x3000, 0x3000};

constexpr const char* kUsage =
    "usage: gravenhold3 [--data DIR] [--headless] [--test-run FILE --level ROOM [--mode M]]\n"
    "                   [DOCUMENT ...]\n"
    "       gravenhold3 --version\n";

// The one screen of the early game.
class PlainScreen : public Screen {
public:
    PlainScreen() { SetName("Plain"_p); }

    void Main() override {
        if (GetScreenState() != kScreenRunning)
            return;
        if (quitEVENT || KeyEvent(kKeyCodeQ << 8, cmdKey)) {
            CloseScreen();
            return;
        }
        if (KeyEvent(kKeyCodeEscape << 8, -1) || ClickEvent(nullptr, nullptr))
            ToggleCapture();
        Paint(AllEventsEnabled() ? kDesktopColor : kCaptureColor);
        FlushToScreen();
        if (PlatformIsHeadless() && ++passes_ >= kHeadlessPasses)
            CloseScreen();
        WaitTicks(1);
    }

private:
    static void Paint(const RGBColor& color) {
        PushPort();
        SetPort_(buildPMAP, nullptr);
        RGBForeColor(&color);
        PaintRect(&mainRECT);
        PopPort();
    }

    static void ToggleCapture() {
        if (AllEventsEnabled()) {
            DisableAllEvents();
        } else {
            EnableAllEvents();
            ShowInterface();
        }
    }

    int passes_ = 0;
};

void InitGameMenus() {
    InsertWindowMenu(FreeMenuID());
}

void GameEvents() {
    SendScreenEvent();
}

bool SameItem(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && EqualStr(a.name, b.name, true, true);
}

// A document named on the command line or dropped on the window. The early
// game only checks that it is a resource file it can open; any error makes
// the engine say so with an alert.
OSErr OpenDocument(FSSpec* spec) {
    // The home file is open already, and closing it would end the program.
    if (homeFILE.isOpen && SameItem(*spec, homeFILE.spec))
        return noErr;
    FileClass document;
    document.spec = *spec;
    PushFile();
    const OSErr err = OpenFile(&document, 0, 0, 0);
    if (err == noErr)
        CloseFile(&document);
    PopFile();
    return err;
}

void FillApplicationRecord() {
    APPL.SetName("Gravenhold 3"_p, "GH3"_p);
    APPL.SetCreatorCode(FourCC("GH3\xC6"));
    APPL.gameWindow = 1;
    APPL.gameDepth = 16;
    APPL.gameWidth = 640;
    APPL.gameHeight = 480;
    APPL.demoBytes = 100000;
    APPL.hooks.InitLocalMenus = InitGameMenus;
    APPL.hooks.CustomEvents = GameEvents;
    APPL.hooks.AE_OpenFile = OpenDocument;
}

void PrintVersion() {
    Str255 version;
    GetApplicationVersion(nullptr, version, 1);
    std::printf("Gravenhold 3 version %.*s (QN Engine)\n", int(version[0]),
                reinterpret_cast<const char*>(version + 1));
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintVersion();
            return 0;
        }
    }
    CommandLine commandLine;
    std::string error;
    if (!ParseCommandLine(argc, argv, &commandLine, &error)) {
        std::fprintf(stderr, "gravenhold3: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    PlatformSelectBackend(commandLine.headless ? PlatformBackend::Headless : PlatformBackend::SDL);
    if (!commandLine.dataFolder.empty())
        PlatformSetDataFolder(commandLine.dataFolder);
    PlatformInstallQuitSignals();

    ToolBoxInit();
    FillApplicationRecord();
    Startup();
    LoadPrefs();
    InitGameWindow();
    InitSoundMixer();
    InitMusicMixer();
    // Quitting and opening documents also reach the game while it owns input.
    AddEventType({kEventClassAppleEvent, kEventAppleEvent});
    PostCommandLineRequests(commandLine);

    PlainScreen screen;
    backEVENTS = 1;
    OpenScreen(&screen, 0);

    SavePrefs();
    Shutdown(0);
}
