/*
 * Checks how the game window opens, centres itself, switches to full screen, captures input,
 * presents frames and maps the mouse, and how a display mode is chosen. Nearly all of the state
 * involved is global, so the fixture resets it before each test and closes the window afterwards.
 * Tests open the window with InitGameWindow(), InitWindow() or InitWindowGL(), act on it, and then
 * compare the engine's globals with what the platform layer reports. The display mode test at the
 * end works on its own Display and needs no fixture.
 */
#include "engine/app/QN_GameWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"

namespace {

// Hooks append to this in the order they run. It is global because the hook lambdas capture
// nothing.
std::vector<std::string> gCalls;

// The game window's state as at program start, on the headless back end
// (a 1024 x 768 main screen) with a fake clock; nothing is open.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        HeadlessResetEvents();
        // The whole record is replaced first; a name or setting assigned before this would be
        // lost.
        APPL = ApplInfo();
        APPL.SetName("Window Test"_p, ""_p);
        // The display services switch full screen through the shell.
        InstallEngineLinks();
        APPL.gameWindow = 1;
        APPL.gameDepth = 16;
        // Full red is easy to tell from black, so a pixel shows which colour a picture was painted
        // in.
        APPL.backColor = RGBColor{0xFFFF, 0, 0};
        mainPREFS.fullScreen = 0;
        mainDISPLAY.Resize(0);
        fullScreenMode = 0;
        fullScreenTried = 0;
        QN_ShowMenuBar();
        menuBarINIT = 0;
        gCalls.clear();
    }

    void TearDown() override {
        // A test may end with input still captured, so it is released before the window is shut
        // down.
        EnableAllEvents();
        Shutdown(1);
        fullScreenTried = 0;
        skipMouse = 0;
        mainDISPLAY.Resize(0);
        HeadlessResetEvents();
        APPL = ApplInfo();
        // The fake clock is a member that dies with the fixture, so it is withdrawn here, after
        // the shutdown has finished with it.
        SetClock(nullptr);
    }

    static Rect Bounds() { return PlatformWindowBounds(); }

    FakeClock clock;
};

// The arguments run left, top, right, bottom, unlike the Rect structure, whose fields are ordered
// top, left, bottom, right.
void ExpectRect(const Rect& r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST_F(GameWindowTest, InitGameWindowOpensTheCentredWindowInGameCapture) {
    // Each hook records what already existed when it ran. The plain texts "fade" and "menus"
    // therefore prove that the fade came before the menus and the menus before the window.
    APPL.hooks.VideoFadeOut = [] { gCalls.push_back(menuBarINIT ? "fade after menus" : "fade"); };
    APPL.hooks.InitLocalMenus = [] {
        gCalls.push_back(PlatformWindowIsOpen() ? "menus after window" : "menus");
    };
    InitGameWindow();

    EXPECT_EQ(gCalls, (std::vector<std::string>{"fade", "menus"}));
    ASSERT_TRUE(PlatformWindowIsOpen());
    EXPECT_NE(mainWIND, nullptr);
    EXPECT_TRUE(PlatformWindowIsVisible());
    EXPECT_EQ(PlatformWindowTitle(), "Window Test");
    // The 640 x 480 window is centred on 1024 x 768: (1024 - 640) / 2 = 192 and (768 - 480) / 2 =
    // 144. mainRECT keeps the same size but starts at 0, 0.
    ExpectRect(Bounds(), 192, 144, 832, 624);
    ExpectRect(mainRECT, 0, 0, 640, 480);
    EXPECT_EQ(offsH, 192);
    EXPECT_EQ(offsV, 144);
    EXPECT_EQ(windSIZE.h, 640);
    EXPECT_EQ(windSIZE.v, 480);
    EXPECT_EQ(displayMODE, 16);
    // The 1024 x 768 desktop is larger than the picture and its mode fits it.
    EXPECT_EQ(displayRES, 0);
    EXPECT_NE(blackWind, nullptr);

    // The build picture: 16 bits, painted in the back colour.
    ASSERT_NE(buildPMAP, nullptr);
    EXPECT_NE(videoPMAP, nullptr);
    EXPECT_EQ((*buildPMAP)->pixelSize, 16);
    EXPECT_EQ(buildBASE, (*buildPMAP)->baseAddr);
    // Rows of the picture are padded to a multiple of 32 bytes, so code that walks it has to step
    // by buildROWB and not by the width.
    EXPECT_EQ(buildROWB % 32, 0u);
    // A 16-bit pixel has five bits for each colour with red on top, so full red is 31 << 10 =
    // 0x7C00. Both corners are read to show that the fill reaches the far end.
    EXPECT_EQ(GetPixelValue(*buildPMAP, 0, 0), 0x7C00u);
    EXPECT_EQ(GetPixelValue(*buildPMAP, 639, 479), 0x7C00u);
    EXPECT_EQ(GameWindowLocked(), 1);
    EXPECT_EQ(IsFullScreen(), 0);
    EXPECT_EQ(fullScreenTried, 1);

    // Game capture: input held, cursor hidden and parked on the picture's centre.
    EXPECT_EQ(AllEventsEnabled(), 0);
    EXPECT_TRUE(PlatformIsCaptureMode());
    EXPECT_EQ(cursorVIS, 0);
    EXPECT_FALSE(PlatformCursorIsVisible());
    const Point pointer = PlatformGetGlobalMouse();
    EXPECT_EQ(pointer.h, 192 + 320);
    EXPECT_EQ(pointer.v, 144 + 240);
    EXPECT_EQ(skipMouse, 1);
}

TEST_F(GameWindowTest, TheFullScreenPreferenceAppliesAtStart) {
    // The preference has to be set before the window opens, because opening is what applies it.
    mainPREFS.fullScreen = 1;
    InitGameWindow();
    EXPECT_EQ(IsFullScreen(), 1);
    EXPECT_TRUE(PlatformIsFullScreen());
    ExpectRect(Bounds(), 0, 0, 1024, 768);
    EXPECT_FALSE(IsMenuBarVisible());
}

TEST_F(GameWindowTest, SwitchesOnlyOnAChangeOfMode) {
    InitGameWindow();
    // The count of presented frames reveals whether a switch took place: asking for the current
    // mode adds none, and a real change adds exactly one.
    const uint32_t frames = PlatformPresentedFrames();
    FullScreenMode(0);
    EXPECT_EQ(PlatformPresentedFrames(), frames);
    ExpectRect(Bounds(), 192, 144, 832, 624);

    FullScreenMode(1);
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    EXPECT_TRUE(PlatformIsFullScreen());
    ExpectRect(Bounds(), 0, 0, 1024, 768);
    FullScreenMode(1);
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);

    // Back at the centre, even after the window was dragged away.
    FullScreenMode(0);
    PlatformMoveWindow(10, 10);
    FullScreenMode(1);
    FullScreenMode(0);
    EXPECT_FALSE(PlatformIsFullScreen());
    ExpectRect(Bounds(), 192, 144, 832, 624);
    EXPECT_TRUE(IsMenuBarVisible());
}

TEST_F(GameWindowTest, IsFullScreenAnswersThePreferenceUntilTheFirstSwitch) {
    mainPREFS.fullScreen = 1;
    EXPECT_EQ(IsFullScreen(), 1);
    mainPREFS.fullScreen = 0;
    EXPECT_EQ(IsFullScreen(), 0);
    InitGameWindow();
    FullScreenMode(1);
    // Preference and mode now disagree, so an answer of 1 can come only from the mode in force.
    mainPREFS.fullScreen = 0;
    EXPECT_EQ(IsFullScreen(), 1);
}

TEST_F(GameWindowTest, TheWindowIsCentredOnTheMainScreen) {
    const struct {
        int16_t width, height, left, top;
    } cases[] = {
        {1024, 768, 192, 144}, {800, 600, 80, 60}, {1920, 1080, 640, 300}, {640, 480, 0, 0}};
    for (const auto& c : cases) {
        // The screen size must be set before the window opens, as the corner is worked out then.
        // For 1920 x 1080 that gives (1920 - 640) / 2 = 640 and (1080 - 480) / 2 = 300.
        HeadlessSetMainScreenSize(c.width, c.height);
        InitWindowGL(640, 480);
        ExpectRect(Bounds(), c.left, c.top, int16_t(c.left + 640), int16_t(c.top + 480));
        EXPECT_EQ(windCORN.h, c.left);
        EXPECT_EQ(windCORN.v, c.top);
        // Closing the window lets the next case open a new one on its own screen size.
        Shutdown(1);
    }
}

TEST_F(GameWindowTest, InitWindowPaintsBlackAndPresentsNothingBeforeItLocks) {
    InitWindow(640, 480);
    ASSERT_NE(buildPMAP, nullptr);
    // The fixture's back colour is red, so a zero pixel shows that InitWindow() paints black
    // whatever that colour is.
    EXPECT_EQ(GetPixelValue(*buildPMAP, 320, 240), 0u);
    EXPECT_EQ(GameWindowLocked(), 1);
    EXPECT_EQ(PlatformPresentedFrames(), 0u);
    ExpectRect(Bounds(), 192, 144, 832, 624);
}

TEST_F(GameWindowTest, AllEventsStateChangesOnlyOnceAndRestoresTheMenus) {
    InitMenuBar(0);
    MenuRef apple = GetMenuHandle(kAppleMenuID);
    ASSERT_NE(apple, nullptr);
    AppendMenuItem(apple, "Preferences"_p);
    // Preferences is item 2, so the menu holds two items before the capture, and the same number
    // must be left after the release.
    SetMenuItemCommandID(apple, 2, FourCC("pref"));
    MenuRef other = NewMenu(130, "Other"_p);
    InsertMenu(other, 0);
    MenuRef off = NewMenu(131, "Off"_p);
    InsertMenu(off, 0);
    // Item 0 stands for the menu as a whole. This one is off beforehand, which checks that the
    // release restores the earlier state and does not simply enable everything.
    DisableMenuItem(off, 0);

    DisableAllEvents();
    // The repeated call must do nothing. Adding its items again would push the count past 4, and
    // saving the menu states again would record them all as off, so the release could not bring
    // them back.
    DisableAllEvents();
    EXPECT_EQ(AllEventsEnabled(), 0);
    ASSERT_EQ(CountMenuItems(apple), 4);
    Str255 text;
    GetMenuItemText(apple, hideItemId, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "hide");
    EXPECT_EQ(GetItemCmd(apple, hideItemId), 'H');
    EXPECT_EQ(GetItemCmd(apple, hideOthersItemId), 'H');
    EXPECT_FALSE(IsMenuItemEnabled(apple, 2));
    for (MenuRef menu : {apple, other, off})
        EXPECT_FALSE(IsMenuItemEnabled(menu, 0));
    MenuRef catcher = GetMenuHandle(kCatchMenuID);
    ASSERT_NE(catcher, nullptr);
    // While input is held, an extra menu claims the Q key equivalent; it has to be gone again
    // after the release.
    EXPECT_EQ(GetItemCmd(catcher, logoutItemId), 'Q');

    EnableAllEvents();
    EnableAllEvents();
    EXPECT_EQ(AllEventsEnabled(), 1);
    EXPECT_FALSE(PlatformIsCaptureMode());
    EXPECT_EQ(CountMenuItems(apple), 2);
    EXPECT_TRUE(IsMenuItemEnabled(apple, 2));
    EXPECT_TRUE(IsMenuItemEnabled(apple, 0));
    EXPECT_TRUE(IsMenuItemEnabled(other, 0));
    EXPECT_FALSE(IsMenuItemEnabled(off, 0)); // it was off before
    EXPECT_EQ(GetMenuHandle(kCatchMenuID), nullptr);
    // The cursor stays hidden until the caller shows it.
    EXPECT_EQ(cursorVIS, 0);
    ShowInterface();
    EXPECT_EQ(cursorVIS, 1);
    EXPECT_TRUE(PlatformCursorIsVisible());
}

TEST_F(GameWindowTest, TheParkedCursorStaysSixPixelsInsideTheScreen) {
    const struct {
        int16_t left, top, h, v;
    } cases[] = {{192, 144, 512, 384}, {900, 700, 1018, 762}, {-400, -300, 6, 6}};
    InitWindowGL(640, 480);
    for (const auto& c : cases) {
        PlatformMoveWindow(c.left, c.top);
        DisableAllEvents();
        const Point pointer = PlatformGetGlobalMouse();
        EXPECT_EQ(pointer.h, c.h) << c.left;
        EXPECT_EQ(pointer.v, c.v) << c.left;
        // DisableAllEvents() acts only on a change of state, so input is released here or the next
        // case would not park the cursor again.
        EnableAllEvents();
    }
}

TEST_F(GameWindowTest, HideInterfaceHidesTheMenuBarOnlyOverThePicture) {
    InitMenuBar(0);
    InitWindowGL(640, 480);
    // The window's top edge is at 144, well below the menu bar, so only the cursor is hidden.
    HideInterface();
    EXPECT_EQ(cursorVIS, 0);
    EXPECT_TRUE(IsMenuBarVisible());

    QN_ShowMenuBar();
    PlatformMoveWindow(192, 10); // under the 22-pixel bar
    HideInterface();
    EXPECT_FALSE(IsMenuBarVisible());
}

TEST_F(GameWindowTest, FramesArePresentedOnlyWhileLockedAndTheLockAlternates) {
    InitWindowGL(640, 480);
    const uint32_t frames = PlatformPresentedFrames();
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    // A flush without the lock is ignored quietly: the frame count stays put and nothing is
    // raised.
    UnlockGameWindow();
    FlushToScreen();
    EXPECT_EQ(PlatformPresentedFrames(), frames + 1);
    LockGameWindow();

    ErrorCapture capture;
    EXPECT_THROW(LockGameWindow(), FatalReportRaised);
    EXPECT_EQ(capture.Reports().back().text, "Error:  The game window was already locked!");
    EXPECT_EQ(capture.Reports().back().context, "LockGameWindow()");
    // The first failure leaves the window locked, and unlocking it then would be correct. Both
    // globals are reset by hand so that the second report is raised for a missing lock alone.
    errorShutdown = 0;
    gameWindowLocked = 0;
    EXPECT_THROW(UnlockGameWindow(), FatalReportRaised);
    EXPECT_EQ(capture.Reports().back().text, "Error:  The game window was not locked!");
    EXPECT_EQ(capture.Reports().back().context, "UnlockGameWindow()");
}

TEST_F(GameWindowTest, MousePointsScaleBetweenWindowAndPicture) {
    InitWindowGL(640, 480);
    // A Point lists v before h, so this is row 100, column 200.
    Point p = {100, 200};
    ScaleMouseForOpenGL(&p, 0);
    EXPECT_EQ(p.h, 200); // identity at the picture's size
    EXPECT_EQ(p.v, 100);

    // 1280 x 800: scale 5/3, the picture over columns 106 to 1174 (its
    // 106.67-pixel borders rounded outward).
    HeadlessSetMainScreenSize(1280, 800);
    FullScreenMode(1);
    // The picture is 1174 - 106 = 1068 columns wide and fractions are dropped. Column 1172 gives
    // (1172 - 106) * 640 / 1068 = 638.8, hence 638, and row 799 gives 799 * 480 / 800 = 479.4,
    // hence 479.
    const struct {
        Point window, game;
    } cases[] = {{{0, 107}, {0, 0}}, {{400, 640}, {240, 320}}, {{799, 1172}, {479, 638}}};
    for (const auto& c : cases) {
        Point in = c.window;
        ScaleMouseForOpenGL(&in, 0);
        EXPECT_EQ(in.h, c.game.h);
        EXPECT_EQ(in.v, c.game.v);
    }
    Point out = {479, 639};
    // With 1 as the second argument the mapping runs from picture to window: 639 * 1068 / 640 +
    // 106 = 1172.3, hence 1172. The way back yields 638, so a round trip can lose a pixel.
    ScaleMouseForOpenGL(&out, 1);
    EXPECT_EQ(out.h, 1172);
    EXPECT_EQ(out.v, 798);
}

TEST_F(GameWindowTest, SuspendLeavesFullScreenAndResumeFollowsThePreference) {
    mainPREFS.fullScreen = 1;
    InitGameWindow();
    // The preference stays at 1 throughout. Suspending changes only the mode in force, which is
    // why resuming can find its way back to full screen.
    SuspendDisplay();
    EXPECT_FALSE(PlatformIsFullScreen());
    EXPECT_EQ(IsFullScreen(), 0);
    ResumeDisplay();
    EXPECT_TRUE(PlatformIsFullScreen());
}

// ---- Display modes --------------------------------------------------------------------------

Resolution Mode(uint32_t width, uint32_t height, uint32_t depths) {
    // Fields that are not given start at zero. The depths are a bit set in which each depth is its
    // own bit, so 16 | 32 is 48.
    Resolution r = {};
    r.width = width;
    r.height = height;
    r.depths = depths;
    return r;
}

TEST(DisplayModeTest, FindModeTakesDepthThenSizeThenRefresh) {
    Display display;
    display.resolutions.Resize(2);
    display.resolutions[0] = Mode(1024, 768, 32);
    display.resolutions[1] = Mode(640, 480, 16 | 32);
    // Depth 24 is not offered, so the next greater one, 32, is used and returned. No mode covers
    // 2000 x 2000, which gives depth 0 and index -1.
    const struct {
        int32_t depth, width, height, answer, index;
    } cases[] = {{16, 640, 480, 16, 1}, {24, 640, 480, 32, 1}, {16, 2000, 2000, 0, -1}};
    for (const auto& c : cases) {
        // Starting from 99, a value no case expects, shows that the index is written even when
        // nothing fits.
        int32_t index = 99;
        EXPECT_EQ(display.FindMode(&index, c.depth, c.width, c.height, 0, 0), c.answer);
        EXPECT_EQ(index, c.index);
    }

    // A mode narrower but taller than the best so far does not win.
    display.resolutions[0] = Mode(800, 600, 16);
    display.resolutions[1] = Mode(640, 480, 16);
    int32_t index = -1;
    display.FindMode(&index, 16, 640, 480, 0, 0);
    EXPECT_EQ(index, 1);
    // The same two modes in swapped order: the exact size wins by its fit and not by its place in
    // the list.
    display.resolutions[0] = Mode(640, 480, 16);
    display.resolutions[1] = Mode(800, 600, 16);
    display.FindMode(&index, 16, 640, 480, 0, 0);
    EXPECT_EQ(index, 0);

    // In the set 48, the first depth above 8 is 16. Nothing lies above 33, and 0 reports that.
    EXPECT_EQ(NextGreaterDepth(48, 8), 16);
    EXPECT_EQ(NextGreaterDepth(48, 33), 0);
}

} // namespace
