// Gravenhold 3: the command line, then start-up, the main program and the
// shut-down in their fixed order.
//
// --data DIR names the data folder; --headless runs without a window (the
// main screen then quits by itself after a few passes); --dev-logos shows
// the developer's and the publisher's logo screens before the intro;
// --export-level-list writes the names of the built-in rooms to the
// desktop and quits (with 1 when the list could not be saved); --dev-tool
// NAME runs one of the developer's tools (GH3_DevTools.h) in the game
// window after start-up and quits; --version prints the version (a version
// or usage that cannot be written ends it with 1). A fatal error ends the
// program with exit status 1 after the orderly shut-down; a normal quit
// ends it with 0. Without --headless and without a display it says so and
// ends with 1; a display lost while it runs ends it at once with 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_CommandLine.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "engine/platform/QN_StandardStreams.h"
#include "game/shell/GH3_DevTools.h"
#include "game/shell/GH3_Extras.h"
#include "game/shell/GH3_HeroExits.h"
#include "game/shell/GH3_Main.h"

namespace {

constexpr const char* kUsage =
    "usage: gravenhold3 [--data DIR] [--headless] [--dev-logos] [--export-level-list]\n"
    "                   [--dev-tool PixelCheck|BuildSkyTransTables|TestLevelName|PolygonTests]\n"
    "                   [--test-run FILE --level ROOM [--mode M]] [DOCUMENT ...]\n"
    "       gravenhold3 --version\n"
    "       gravenhold3 --help\n";

void PrintVersion() {
    Str255 version;
    GetApplicationVersion(nullptr, version, 1);
    std::printf("Gravenhold 3 version %.*s (QN Engine)\n", int(version[0]),
                reinterpret_cast<const char*>(version + 1));
}

} // namespace

int main(int argc, char** argv) {
    // Before SDL or the start-up opens anything: a standard stream left
    // closed would otherwise be the next file opened, the preferences' save
    // among them.
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintVersion();
            return PlatformStatusAfterPrinting("gravenhold3", 0, closed.output);
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return PlatformStatusAfterPrinting("gravenhold3", 0, closed.output);
        }
    }
    CommandLine commandLine;
    std::string error;
    if (!ParseCommandLine(argc, argv, &commandLine, &error)) {
        std::fprintf(stderr, "gravenhold3: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!commandLine.devTool.empty() && !IsDevTool(commandLine.devTool)) {
        std::fprintf(stderr, "gravenhold3: no developer tool %s\n%s", commandLine.devTool.c_str(),
                     kUsage);
        return 2;
    }
    // From here a quit signal waits for the orderly quit: one that comes
    // during the start-up is acted on as the intro begins.
    PlatformInstallQuitSignals();
    PlatformSelectBackend(commandLine.headless ? PlatformBackend::Headless : PlatformBackend::SDL);
    // Without a display the window could not open, and the display checks
    // would blame the monitor's size.
    std::vector<uint32_t> displays;
    if (!commandLine.headless && (!PlatformActiveDisplays(&displays) || displays.empty())) {
        std::fprintf(stderr, "gravenhold3: no display found: the game needs a display (X11 or "
                             "Wayland), or --headless to run without a window\n");
        return 1;
    }
    if (!commandLine.dataFolder.empty())
        PlatformSetDataFolder(commandLine.dataFolder);

    GameStartup();
    if (commandLine.exportLevelList)
        GameShutdown(ExportLevelList() ? EXIT_SUCCESS : EXIT_FAILURE);
    if (!commandLine.devTool.empty()) {
        RunDevTool(commandLine.devTool);
        GameShutdown();
    }
    // Quitting and opening documents also reach the game while it owns input.
    AddEventType({kEventClassAppleEvent, kEventAppleEvent});
    PostCommandLineRequests(commandLine);
    if (commandLine.devLogos) {
        TDRLScreen();
        QuillfireScreen();
    }
    MainProgram();
    GameShutdown();
}
