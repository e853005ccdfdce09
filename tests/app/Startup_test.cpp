/*
 * Checks how the engine comes up and goes down: the order of its named steps, the globals they
 * leave behind, and how the process ends. The fixture tests run Startup and Shutdown(1) inside the
 * test process, with step names collected in gSteps and engine state, as seen from the APPL hooks,
 * in gHookViews. Paths that end the process run in death-test children, so the globals they change
 * do not reach other tests. Startup is called only after ToolBoxInit, which does its work once
 * until toolboxInited is cleared. The last test runs the built game through the shell.
 */
#include "engine/app/QN_Startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_StyledText.h"
#include "engine/blit/QN_ScaleTable.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_SoundLink.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/HomeFile.h"
#include "tests/support/QuickPrefs.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<std::string> gSteps;

void RecordStep(const char* step) {
    gSteps.push_back(step);
}

// What the game's hooks saw of the engine when they were called.
struct HookView {
    bool windowOpen;
    bool cursorShown;
    uint8_t cursorFlag;
    bool scaleTable;
    bool soundMixer;
    bool keyTask;
    std::string bundle;
};
std::vector<std::pair<std::string, HookView>> gHookViews;
// The sound engine is above the shell: a fake mixer that shut-down stops
// through its slot.
bool gSoundRunning = false;

void See(const char* hook) {
    // The braces fill HookView by position. Several neighbours are plain bools, so a changed field
    // order would still compile and put answers under the wrong names.
    gHookViews.push_back(
        {hook,
         {PlatformWindowIsOpen(), PlatformCursorIsVisible(), cursorVIS, scaleTABLE != nullptr,
          gSoundRunning, taskInstalled != 0, appBundleREF}});
}

// The engine on the headless back end with the sample data set, a fake
// clock and a user home of its own; start-up has not run.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetEvents();
        PlatformSetDataFolder(SampleDataFolder());
        ForgetHomeFile();
        // An invalid desktopFOLD makes Startup run FindDesktopFolder, and a zero toolboxInited
        // lets ToolBoxInit do its work again in this process.
        desktopFOLD = FileClass();
        toolboxInited = 0;
        APPL = ApplInfo();
        APPL.SetName("Start Test"_p, "ST"_p);
        APPL.SetCreatorCode(FourCC("STst"));
        APPL.gameDepth = 16;
        gSteps.clear();
        gHookViews.clear();
        SetStartupStepProc(RecordStep);
    }

    void TearDown() override {
        SetStartupStepProc(nullptr);
        // Shutdown(1) returns where Shutdown(0) ends the process. It may be the second call in a
        // row here, as some tests shut down themselves.
        Shutdown(1);
        SetFatalShutdownProc(nullptr);
        EnableAllEvents();
        skipMouse = 0;
        ForgetHomeFile();
        PlatformSetDataFolder("");
        HeadlessResetEvents();
        // Cleared after Shutdown, which still calls the hooks held in APPL.
        APPL = ApplInfo();
        SetClock(nullptr);
        soundLINK = SoundLink{};
        gSoundRunning = false;
    }

    FakeClock clock;
    TempHome home{"qn-startup"};
};

// The whole list for a run with task keys, bundle resources and a desktop folder still to be
// found. The test compares entire vectors, so a missing, extra or swapped step fails.
const std::vector<std::string> kStartupSteps = {
    "mainSEED",
    "InitAppleEvents",
    "InitAllEvents",
    "InitDialogs",
    "SetUpHomeFile",
    "FindDesktopFolder",
    "ActivateBundleResources",
    "GetFontNum",
    "RegisterIconCode",
    "grayINDEX",
    "CheckSystemVersion",
    "InitScaleTable",
    "InstallTaskKeys",
    "hasPowerMGR",
    "FlushEvents",
    "UpdateTime",
};

const std::vector<std::string> kShutdownSteps = {
    "DisposeSoundMixer", "RemoveTaskKeys", "DisposeScaleTable",     "DeactivateBundleResources",
    "UnlockGameWindow",  "DisposeWindow",  "DisposeWindowPictures", "DisposeMenuBar",
    "VideoFadeIn",       "ShowCursor",     "DisposeInputSprockets", "DisposeGlobals",
    "FlushEvents",
};

TEST_F(StartupTest, StartupRunsItsStepsInOrderAndSetsTheEngineUp) {
    APPL.taskKeys = 1;
    ToolBoxInit();
    HeadlessKeyDown(kKeyCodeSpace); // pending input is dropped by start-up
    Startup();

    EXPECT_EQ(gSteps, kStartupSteps);
    EXPECT_TRUE(homeFILE.isOpen);
    EXPECT_TRUE(desktopFOLD.isValid);
    EXPECT_NE(scaleTABLE, nullptr);
    EXPECT_EQ(taskInstalled, 1);
    EXPECT_EQ(genevaFONT, 3);
    EXPECT_EQ(monacoFONT, 4);
    EXPECT_EQ(chicagoFONT, 0);
    EXPECT_EQ(hasPowerMGR, 0);
    EXPECT_EQ(appBundleREF, SampleDataFolder());
    EXPECT_EQ(fontsFoldURL, SampleDataFolder() + "/Fonts");
    EXPECT_EQ(layoutsFoldURL, SampleDataFolder() + "/Layouts");
    EventRecord event;
    EXPECT_FALSE(PlatformGetNextEvent(everyEvent, &event));
    // The globals of ToolBoxInit.
    EXPECT_NE(mainDEVICE, nullptr);
    EXPECT_EQ(cursorVIS, 1);
    EXPECT_EQ(quietCMD.cmd, 3);
    EXPECT_EQ(redRGB.red, 65535);
    EXPECT_EQ(redRGB.green, 0);
}

TEST_F(StartupTest, OptionalStepsFollowTheApplicationRecord) {
    APPL.taskKeys = 0;
    APPL.bundleResources = 0;
    desktopFOLD.isValid = 1; // located already
    ToolBoxInit();
    Startup();

    for (const char* step : {"InstallTaskKeys", "ActivateBundleResources", "FindDesktopFolder"})
        EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), step), 0) << step;
    EXPECT_EQ(taskInstalled, 0);
    EXPECT_TRUE(fontsFoldURL.empty());
    EXPECT_TRUE(musicFoldURL.empty());
}

TEST_F(StartupTest, ASecondToolBoxInitDoesNothing) {
    ToolBoxInit();
    // ToolBoxInit sets cursorVIS to 1, so a 0 that survives the second call shows that it returned
    // without doing its work.
    cursorVIS = 0;
    ToolBoxInit();
    EXPECT_EQ(cursorVIS, 0);
    cursorVIS = 1;
}

TEST_F(StartupTest, GreyTablesFollowTheGameDepth) {
    const uint8_t kIndexes[16] = {0,  32, 64, 96,  128, 160, 192, 224,
                                  31, 63, 95, 127, 159, 191, 223, 255};
    struct Case {
        int8_t depth;
        // At depth 8 the entries equal kIndexes. At depth 16 entry 1 has level 65535 - 4369 =
        // 61166, whose top five bits are 29, and entry 15 has level 0. At depth 32 the table is
        // expected to stay zero.
        uint16_t first, second, last;
    } cases[] = {
        {8, 0, 32, 255},
        // Level 65535 - i * 4369, five bits a channel.
        {16, 0x7FFF, (29 << 10) | (29 << 5) | 29, 0},
        {32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Wiped before each pass. Otherwise the 0x7FFF that depth 16 puts in entry 0 could still
        // be there when depth 32 expects 0.
        std::fill(std::begin(grayRGBINDEX), std::end(grayRGBINDEX), uint16_t(0));
        APPL.gameDepth = c.depth;
        toolboxInited = 0;
        ToolBoxInit();
        Startup();
        EXPECT_TRUE(std::equal(std::begin(kIndexes), std::end(kIndexes), grayINDEX));
        EXPECT_EQ(grayRGBINDEX[0], c.first) << int(c.depth);
        EXPECT_EQ(grayRGBINDEX[1], c.second) << int(c.depth);
        EXPECT_EQ(grayRGBINDEX[15], c.last) << int(c.depth);
        Shutdown(1);
    }
}

TEST_F(StartupTest, ShutdownReleasesInOrderAndReturnsWithNoExit) {
    APPL.taskKeys = 1;
    APPL.gameWindow = 1;
    APPL.hooks.VideoFadeIn = [] { See("VideoFadeIn"); };
    APPL.hooks.DisposeGlobals = [] { See("DisposeGlobals"); };
    mainPREFS.fullScreen = 0;
    ToolBoxInit();
    Startup();
    InitGameWindow();
    soundLINK.DisposeSoundMixer = [] { gSoundRunning = false; };
    gSoundRunning = true;
    ASSERT_TRUE(PlatformWindowIsOpen());
    ASSERT_EQ(cursorVIS, 0);
    gSteps.clear();

    Shutdown(1);

    EXPECT_EQ(gSteps, kShutdownSteps);
    ASSERT_EQ(gHookViews.size(), 2u);
    // By the fade-in the window is gone; by the game's own release the
    // sound, the key task, the tables, the bundle are released and the
    // cursor is back.
    EXPECT_EQ(gHookViews[0].first, "VideoFadeIn");
    EXPECT_FALSE(gHookViews[0].second.windowOpen);
    // Only this view is asked about the cursor: in kShutdownSteps ShowCursor comes after
    // VideoFadeIn and before DisposeGlobals.
    const HookView& last = gHookViews[1].second;
    EXPECT_FALSE(last.windowOpen);
    EXPECT_TRUE(last.cursorShown);
    EXPECT_EQ(last.cursorFlag, 1);
    EXPECT_FALSE(last.scaleTable);
    EXPECT_FALSE(last.soundMixer);
    EXPECT_FALSE(last.keyTask);
    EXPECT_TRUE(last.bundle.empty());
    EXPECT_EQ(mainWIND, nullptr);
    EXPECT_EQ(buildPMAP, nullptr);
    EXPECT_EQ(GameWindowLocked(), 0);
    EXPECT_EQ(CountMenuBarMenus(), 0);
}

// Neither Startup nor InitGameWindow has run here, yet Shutdown still goes from its first step to
// its last and leaves out the three window steps.
TEST_F(StartupTest, ShutdownBeforeTheWindowSkipsTheWindowSteps) {
    ToolBoxInit();
    Shutdown(1);
    for (const char* step : {"UnlockGameWindow", "DisposeWindow", "VideoFadeIn"})
        EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), step), 0) << step;
    EXPECT_EQ(gSteps.front(), "DisposeSoundMixer");
    EXPECT_EQ(gSteps.back(), "FlushEvents");
}

// ---- The end of the process -----------------------------------------------------------------

TEST(StartupDeathTest, ShutdownEndsWithStatusZeroAndAFatalReportWithOne) {
    EXPECT_EXIT(
        {
            ToolBoxInit();
            Shutdown(0);
        },
        testing::ExitedWithCode(0), "");
    // The hook writes to the same stream as the report, so the pattern also fixes the order: the
    // report comes first, then the shut-down that calls DisposeGlobals, then the exit with 1. The
    // closing $ allows no further output.
    EXPECT_EXIT(
        {
            ToolBoxInit();
            APPL.hooks.DisposeGlobals = [] { std::fputs("game released\n", stderr); };
            ErrorDialog("Dying."_p, "Here()"_p, 0, 1);
        },
        testing::ExitedWithCode(1), "Error:  Dying\\.\n    \\(Here\\(\\)\\)\ngame released\n$");
}

// The hook raises the fatal report from inside Shutdown(0). The status must be 1 and not the 0
// asked for, and the $ proves that no step, not even the FlushEvents that normally follows, is
// named after the report.
TEST(StartupDeathTest, AFatalReportDuringShutdownEndsAtOnce) {
    // Were Shutdown entered again, its steps would be named a second time
    // after the report.
    EXPECT_EXIT(
        {
            ToolBoxInit();
            SetStartupStepProc([](const char* step) { std::fprintf(stderr, "step %s\n", step); });
            APPL.hooks.DisposeGlobals = [] { ErrorDialog("Dying."_p, ""_p, 0, 1); };
            Shutdown(0);
        },
        testing::ExitedWithCode(1), "step DisposeGlobals\nError:  Dying\\.\n$");
}

TEST(StartupDeathTest, AScreenSmallerThanThePictureEndsWithTheMonitorMessage) {
    // 600x400 is below 640x480 in both directions. The message takes the name and the depth from
    // APPL, which is filled after ToolBoxInit and before InitGameWindow looks at it.
    EXPECT_EXIT(
        {
            HeadlessResetEvents();
            HeadlessSetMainScreenSize(600, 400);
            mainDISPLAY.Resize(0);
            ToolBoxInit();
            APPL = ApplInfo();
            APPL.SetName("Small"_p, ""_p);
            APPL.gameWindow = 1;
            APPL.gameDepth = 16;
            InitGameWindow();
        },
        testing::ExitedWithCode(1),
        "Sorry, Small requires a monitor at least 640x480 capable of displaying 16 bit color\\.");
}

// ---- The engine's allocator -----------------------------------------------------------------

struct Probe : EngineAllocated {
    int32_t values[16];
};

TEST(EngineAllocatorTest, BlocksAreZeroFilled) {
    // Without parentheses after the type, new leaves the array unset by the language, so zeros
    // here can come only from the engine's operator new.
    Probe* one = new Probe;
    Probe* many = new Probe[3];
    for (int32_t v : one->values)
        EXPECT_EQ(v, 0);
    for (int i = 0; i < 3; ++i)
        for (int32_t v : many[i].values)
            EXPECT_EQ(v, 0);
    delete one;
    delete[] many;
}

TEST(EngineAllocatorDeathTest, FailuresEndTheProgramWithTheirMessages) {
    const std::string kMemory = "Error:  Sorry, a memory error has occured\\.  Please increase the "
                                "application's \"Preferred size\" requirements, and try again\\.";
    // No allocator can meet a request of SIZE_MAX bytes, so this reaches the failure path on every
    // machine. Calling the operator by name skips any constructor.
    EXPECT_EXIT(EngineAllocated::operator new(SIZE_MAX), testing::ExitedWithCode(1),
                kMemory + "\n    \\(operator new\\)");
    EXPECT_EXIT(EngineAllocated::operator new[](SIZE_MAX), testing::ExitedWithCode(1),
                kMemory + "\n    \\(operator new\\[\\]\\)");
    // A block the allocator never handed out cannot be released.
    // Through a volatile pointer, so the compiler does not refuse the call.
    alignas(16) char foreign[64] = {};
    // Points 32 bytes into the array, so a look at the bytes just in front of the block stays
    // within memory the test owns.
    char* volatile block = foreign + 32;
    EXPECT_EXIT(EngineAllocated::operator delete(block), testing::ExitedWithCode(1),
                "Error:  DisposePtr\\(\\):  Couldn't dispose the pointer!  File:  QN_Engine");
}

// ---- The game binary ------------------------------------------------------------------------

// Runs the game binary of this build tree headless; its output lands in *output.
int RunGame(const std::string& arguments, std::string* output) {
    const std::string game = SampleDataFolder() + "/../gravenhold3";
    TempFolder scratch("qn-game-run");
    const std::string log = scratch.Path() + "/out.txt";
    // Paths are in single quotes so that blanks in them survive the shell, while arguments goes in
    // as it is and may hold several words; callers quote their own paths. 2>&1 comes after the
    // file redirection so both streams land in the log.
    const std::string command = "'" + game + "' --headless " + arguments + " >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
    // system returns a wait status, not the exit code. If the shell did not exit normally the
    // result is -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameBinaryTest, RunsHeadlessAndOnlyAcknowledgesDocuments) {
    TempHome home("qn-game-home");
    // Without the intros, which last over a minute of the real clock.
    WriteQuickPrefs(home.Root());
    const std::string data = "--data '" + SampleDataFolder() + "'";
    std::string output;

    EXPECT_EQ(RunGame(data, &output), 0) << output;

    // The game opens no document it is given: it only says it got it.
    EXPECT_EQ(RunGame(data + " /no/such/level.gh3", &output), 0) << output;
    EXPECT_NE(output.find("open file\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Error opening file."), std::string::npos) << output;

    TempFolder empty("qn-no-data");
    EXPECT_EQ(RunGame("--data '" + empty.Path() + "'", &output), 1) << output;
    EXPECT_NE(output.find("could not be found"), std::string::npos) << output;
}

} // namespace
