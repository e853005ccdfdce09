/*
 * Drives the screen stack with logging screens and checks in which order they open, run, close,
 * nest, replace one another and reopen. Tests hand LogScreen callbacks that open or close screens
 * from inside a running Main or Events, then compare the shared gLog with the expected sequence.
 * The state counts 0 opening, 1 running, 2 closing, 3 closed. An outermost OpenScreen returns only
 * when the screens it started have ended, so checks placed after it see the final state, while
 * checks on a live screen sit in its callbacks. The stack, state and event variables are global
 * and outlast a test, which is why ScreensTest cleans them on both sides.
 */
#include "engine/app/QN_Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"

namespace {

// One list for all screens, so the interleaving of two screens' operations can be checked as well
// as the order within one.
std::vector<std::string> gLog;
int gCustomEvents = 0;

// A screen that logs each operation with the state it found, and can be
// given its own Main and a closing effect that lasts two passes.
class LogScreen : public Screen {
public:
    explicit LogScreen(std::string tag) : tag(std::move(tag)) {}

    void Initialize() override { Log("Initialize"); }
    void Open() override {
        Log("Open");
        if (onOpen)
            onOpen();
    }
    void OpenEffect() override {
        Log("OpenEffect");
        Screen::OpenEffect();
    }
    // The entry is logged before onMain runs, so anything a nested OpenScreen logs comes after it.
    // An onMain that answers true skips the base Main; without that base call the state stays
    // where it is, unless onMain itself changes it.
    void Main() override {
        Log("Main");
        if (onMain && onMain())
            return;
        Screen::Main();
    }
    // With slowClose set, odd calls leave out the base effect, so the state remains closing and
    // Main is entered once more in state 2. Even calls let the base effect finish the closing.
    // Without slowClose the short circuit means closePasses isn't counted.
    void CloseEffect() override {
        Log("CloseEffect");
        if (!slowClose || ++closePasses % 2 == 0)
            Screen::CloseEffect();
    }
    void Close() override { Log("Close"); }
    void Dispose() override { Log("Dispose"); }
    void Events() override {
        Log("Events");
        if (onEvents)
            onEvents();
    }

    // Answers true when it has done the pass's work itself.
    std::function<bool()> onMain;
    std::function<void()> onOpen;
    std::function<void()> onEvents;
    bool slowClose = false;

private:
    // Adds the state only for Main and the two effects, giving "A.Main@1" but plain "A.Open".
    // Callers log before they call the base class, so the number is the state found on entry.
    void Log(const char* what) {
        std::string entry = tag + "." + what;
        if (std::string(what).find("Effect") != std::string::npos || std::string(what) == "Main")
            entry += "@" + std::to_string(GetScreenState());
        gLog.push_back(entry);
    }

    std::string tag;
    // Keeps counting across reopenings: if one closing uses a single odd call, the next closing
    // starts on an even one and ends at once.
    int closePasses = 0;
};

// Headless events on a fake clock, an empty stack and a clean state.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        Clean();
    }
    // The clock is a member of the fixture and dies with it, so the global pointer to it has to be
    // cleared here.
    void TearDown() override {
        Clean();
        SetClock(nullptr);
    }
    // Static and callable in mid-test, so a loop over cases can start each one afresh. It also
    // replaces APPL and zeroes backEVENTS, so a test must set its hooks and flags after this call.
    static void Clean() {
        // Pop answers false once the stack is empty, which ends the loop; the popped screen itself
        // is not wanted.
        while (screenSTACK.Pop(nullptr)) {
        }
        state = kScreenOpening;
        onlyUpdate = 0;
        previousSCREEN = nextSCREEN = closeCurrentRemember = nullptr;
        backEVENTS = 0;
        updateWIND = nullptr;
        APPL = ApplInfo();
        mainPREFS = MainPrefs{};
        HeadlessResetEvents();
        EnableAllEvents();
        QN_ShowMenuBar();
        gLog.clear();
        gCustomEvents = 0;
    }

    FakeClock clock;
};

using Log = std::vector<std::string>;

TEST_F(ScreensTest, BaseScreenLivesTwoPasses) {
    LogScreen a("A");
    a.onOpen = [&] {
        EXPECT_EQ(GetCurrentScreen(), &a);
        EXPECT_EQ(screenSTACK.Size(), 1);
    };
    OpenScreen(&a, 0);
    // The first pass runs OpenEffect and Main, the second CloseEffect, which moves the state to
    // closed so that Main is not entered again.
    EXPECT_EQ(gLog, (Log{"A.Initialize", "A.Open", "A.OpenEffect@0", "A.Main@1", "A.CloseEffect@2",
                         "A.Close", "A.Dispose"}));
    EXPECT_EQ(GetCurrentScreen(), nullptr);
    EXPECT_EQ(GetPreviousScreen(), &a);
    EXPECT_EQ(GetNextScreen(), nullptr);
    EXPECT_EQ(GetScreenState(), kScreenClosed);
    EXPECT_FALSE(MaintainScreen());
}

TEST_F(ScreensTest, NestedScreenClosesAndReopensTheOuterOne) {
    LogScreen outer("O");
    LogScreen inner("I");
    // Holds the first closing open for one more Main. CloseEffect call 1 is odd and leaves state
    // 2, Main@2 falls through to the base Main, and Close follows with no second CloseEffect.
    // After the reopening, call 2 is even and closes directly.
    outer.slowClose = true;
    bool opened = false;
    outer.onMain = [&] {
        // The flag makes the nesting happen once. When outer is reopened it is running again, and
        // without the flag it would open inner without end.
        if (opened || GetScreenState() != kScreenRunning)
            return false;
        opened = true;
        OpenScreen(&inner, 0);
        return true;
    };
    inner.onOpen = [&] {
        // The outer screen is both where inner came from and where it will return to, so previous
        // and next agree here.
        EXPECT_EQ(GetPreviousScreen(), &outer);
        EXPECT_EQ(GetNextScreen(), &outer);
        EXPECT_EQ(screenSTACK.Size(), 2);
    };
    OpenScreen(&outer, 0);
    // The outer Main is entered again, closing, while its own call of
    // OpenScreen runs; on the way back it opens without Initialize.
    EXPECT_EQ(gLog, (Log{"O.Initialize",    "O.Open",          "O.OpenEffect@0", "O.Main@1",
                         "O.CloseEffect@2", "O.Main@2",        "O.Close",        "I.Initialize",
                         "I.Open",          "I.OpenEffect@0",  "I.Main@1",       "I.CloseEffect@2",
                         "I.Close",         "I.Dispose",       "O.Open",         "O.OpenEffect@0",
                         "O.Main@1",        "O.CloseEffect@2", "O.Close",        "O.Dispose"}));
    EXPECT_EQ(GetCurrentScreen(), nullptr);
    EXPECT_EQ(GetPreviousScreen(), &outer);
}

// Outer opens inner, and inner opens outer again while outer still lies beneath. The lives run O,
// I, O, I, O, which gives three opens of O and two of I. Initialize belongs to the first entry and
// Dispose to the last exit, so each counts one per screen.
TEST_F(ScreensTest, ReopeningAStackedScreenSkipsInitializeAndDispose) {
    LogScreen outer("O");
    LogScreen inner("I");
    bool outerOpened = false;
    bool innerOpened = false;
    outer.onMain = [&] {
        if (outerOpened || GetScreenState() != kScreenRunning)
            return false;
        outerOpened = true;
        OpenScreen(&inner, 0);
        return true;
    };
    inner.onMain = [&] {
        if (innerOpened || GetScreenState() != kScreenRunning)
            return false;
        innerOpened = true;
        OpenScreen(&outer, 0); // outer is on the stack beneath
        return true;
    };
    OpenScreen(&outer, 0);
    auto count = [](const std::string& entry) {
        return std::count(gLog.begin(), gLog.end(), entry);
    };
    EXPECT_EQ(count("O.Initialize"), 1);
    EXPECT_EQ(count("O.Dispose"), 1);
    EXPECT_EQ(count("O.Open"), 3);
    EXPECT_EQ(count("I.Initialize"), 1);
    EXPECT_EQ(count("I.Dispose"), 1);
    EXPECT_EQ(count("I.Open"), 2);
    EXPECT_EQ(gLog.back(), "O.Dispose");
    EXPECT_EQ(GetCurrentScreen(), nullptr);
}

TEST_F(ScreensTest, ReplacementRunsAtTheSameLevel) {
    LogScreen base("B0");
    LogScreen a("A");
    LogScreen b("B");
    bool baseOpened = false;
    base.onMain = [&] {
        if (baseOpened || GetScreenState() != kScreenRunning)
            return false;
        baseOpened = true;
        OpenScreen(&a, 0);
        return true;
    };
    a.onMain = [&] {
        // The state check alone is enough here: a is replaced and disposed, not reopened, so its
        // Main runs only once in the running state.
        if (GetScreenState() != kScreenRunning)
            return false;
        // With 1 as second argument the call only marks a as closing and remembers b. The switch
        // happens after a's Main has returned, which is why "A.replaced" comes before
        // A.CloseEffect in the log.
        OpenScreen(&b, 1);
        // Back at once, with a closing and b waiting.
        EXPECT_EQ(GetScreenState(), kScreenClosing);
        EXPECT_EQ(closeCurrentRemember, &b);
        EXPECT_EQ(GetCurrentScreen(), &a);
        gLog.push_back("A.replaced");
        return true;
    };
    b.onOpen = [&] {
        // Still two levels: b has taken the place of a above base, so a counts as previous but no
        // longer as open, and the way back leads to base.
        EXPECT_EQ(screenSTACK.Size(), 2);
        EXPECT_FALSE(CheckScreenOpen(&a));
        EXPECT_TRUE(CheckScreenOpen(&base));
        EXPECT_EQ(GetPreviousScreen(), &a);
        EXPECT_EQ(GetNextScreen(), &base);
        EXPECT_EQ(closeCurrentRemember, nullptr);
    };
    OpenScreen(&base, 0);
    EXPECT_EQ(gLog, (Log{"B0.Initialize",    "B0.Open",   "B0.OpenEffect@0", "B0.Main@1",
                         "B0.CloseEffect@2", "B0.Close",  "A.Initialize",    "A.Open",
                         "A.OpenEffect@0",   "A.Main@1",  "A.replaced",      "A.CloseEffect@2",
                         "A.Close",          "A.Dispose", "B.Initialize",    "B.Open",
                         "B.OpenEffect@0",   "B.Main@1",  "B.CloseEffect@2", "B.Close",
                         "B.Dispose",        "B0.Open",   "B0.OpenEffect@0", "B0.Main@1",
                         "B0.CloseEffect@2", "B0.Close",  "B0.Dispose"}));
}

TEST_F(ScreensTest, StateOperations) {
    struct Case {
        int16_t from;
        int16_t advanced;
        int16_t closed;
    };
    // Columns are the start state, the state after advancing and the state after CloseScreen.
    // Closed is final for both operations. An out-of-range 7 is not advanced, but CloseScreen
    // still turns it into 2.
    const Case cases[] = {{0, 1, 2}, {1, 2, 2}, {2, 3, 2}, {3, 3, 3}, {7, 7, 2}};
    for (const Case& c : cases) {
        SetScreenState(c.from);
        AdvanceScreenState();
        EXPECT_EQ(GetScreenState(), c.advanced) << c.from;
        // Advancing has changed the state, so the start value is set again before the second
        // operation.
        SetScreenState(c.from);
        CloseScreen();
        EXPECT_EQ(GetScreenState(), c.closed) << c.from;
    }
}

TEST_F(ScreensTest, OnlyUpdateFreezesTheState) {
    LogScreen a("A");
    LogScreen other("X");
    a.normalEvents = 1;
    // Tries each way of changing the state or the stack from within a redraw; none may take effect
    // while onlyUpdate is set.
    a.onEvents = [&] {
        CloseScreen();
        AdvanceScreenState();
        SetScreenState(kScreenClosed);
        OpenScreen(&other, 0);
        OpenScreen(&other, 1);
    };
    screenSTACK.Push(&a);
    SetScreenState(kScreenRunning);

    // A redraw of another window is not the screens' business.
    char gameWindow;
    // Two addresses of unrelated locals give two distinct window values. No real window lies
    // behind them, so they may be compared but not used as windows.
    mainWIND = reinterpret_cast<WindowRef>(&gameWindow);
    updateWIND = reinterpret_cast<WindowRef>(&a);
    EXPECT_FALSE(SendScreenEvent());

    // A redraw of the main window: Events runs with onlyUpdate set.
    updateWIND = mainWIND;
    EXPECT_TRUE(SendScreenEvent());
    EXPECT_EQ(GetScreenState(), kScreenRunning);
    EXPECT_EQ(onlyUpdate, 0);
    EXPECT_EQ(closeCurrentRemember, nullptr);
    EXPECT_EQ(screenSTACK.Size(), 1);
    // A single entry also proves that neither OpenScreen call reached X, which would have logged
    // its Initialize.
    EXPECT_EQ(gLog, Log{"A.Events"});

    // The same screen in game capture also gets the redraw, frozen.
    a.normalEvents = 0;
    EXPECT_TRUE(SendScreenEvent());
    EXPECT_EQ(GetScreenState(), kScreenRunning);

    // Without an update a capture screen gets nothing, a normal one gets
    // the event with the state free.
    updateWIND = nullptr;
    EXPECT_FALSE(SendScreenEvent());
    // The second entry came from the frozen redraw in capture; the refused call added none.
    EXPECT_EQ(gLog.size(), 2u);
    a.normalEvents = 1;
    a.onEvents = [] { CloseScreen(); };
    EXPECT_TRUE(SendScreenEvent());
    EXPECT_EQ(GetScreenState(), kScreenClosing);

    screenSTACK.Pop(nullptr);
    EXPECT_FALSE(SendScreenEvent());
    // Clean does not reset mainWIND, and it points at a local of this test, so it must be cleared
    // before that local goes away.
    mainWIND = nullptr;
}

TEST_F(ScreensTest, FlushScreenEventsDropsInputAndFlags) {
    HeadlessKeyDown(kKeyCodeSpace);
    HeadlessMouseDown();
    HeadlessPostUpdate();
    // Every field and flag starts with a value other than the expected one, so the checks below
    // can only pass through the flush.
    theEVENT.what = keyDown;
    theEVENT.message = 0x3120;
    menuCLICKED = quitEVENT = prefsEVENT = 1;

    FlushScreenEvents();
    EXPECT_EQ(theEVENT.what, nullEvent);
    EXPECT_EQ(theEVENT.message, 0u);
    EXPECT_EQ(theEVENT.where.h, -32768);
    EXPECT_EQ(theEVENT.where.v, -32768);
    EXPECT_EQ(menuCLICKED, 0);
    EXPECT_EQ(quitEVENT, 0);
    EXPECT_EQ(prefsEVENT, 0);
    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, updateEvt); // updates are not input
    EXPECT_FALSE(PlatformGetNextEvent(everyEvent, &event));
    HeadlessKeyUp(kKeyCodeSpace);
    HeadlessMouseUp();
}

TEST_F(ScreensTest, PassesDispatchEventsOnlyForNormalScreens) {
    struct Case {
        uint8_t normalEvents;
        uint8_t back;
        uint8_t eachPass;
        bool dispatched;
        bool fetched;
    };
    // Events are fetched whenever eventsEachPass is set. They are dispatched only if, in addition,
    // the screen is normal or backEVENTS is set: the second row fetches the key but does not
    // dispatch, and the third differs from it only in backEVENTS.
    const Case cases[] = {
        {1, 0, 1, true, true},
        {0, 0, 1, false, true},
        {0, 1, 1, true, true},
        {1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Clean();
        APPL.hooks.CustomEvents = [] { ++gCustomEvents; };
        LogScreen s("S");
        s.normalEvents = c.normalEvents;
        s.eventsEachPass = c.eachPass;
        s.onMain = [] { return true; }; // stays running
        backEVENTS = c.back;
        screenSTACK.Push(&s);
        SetScreenState(kScreenRunning);
        HeadlessKeyDown(kKeyCodeSpace);

        EXPECT_TRUE(MaintainScreen());
        EXPECT_EQ(gLog, Log{"S.Main@1"});
        EXPECT_EQ(gCustomEvents > 0, c.dispatched) << int(c.normalEvents) << int(c.back);
        EventRecord event;
        // A key still waiting in the queue means the pass did not fetch it, hence the negation.
        EXPECT_EQ(!PlatformGetNextEvent(keyDownMask, &event), c.fetched) << int(c.eachPass);
        // s ends with this iteration, so its pointer must leave the global stack first.
        screenSTACK.Pop(nullptr);
    }
}

TEST_F(ScreensTest, EventModeAndMenuBarFollowTheScreen) {
    APPL.gameWindow = 1;
    APPL.gameDepth = 16;
    InitMenuBar(0);
    LogScreen menuScreen("M");
    LogScreen game("G");
    menuScreen.normalEvents = 1;
    bool played = false;
    std::vector<bool> capture;
    std::vector<bool> barVisible;
    // The engine's event mode and the platform's capture always agree.
    auto noteCapture = [&] {
        EXPECT_EQ(AllEventsEnabled() == 0, PlatformIsCaptureMode());
        capture.push_back(AllEventsEnabled() == 0);
    };
    menuScreen.onOpen = noteCapture;
    game.onOpen = [&] {
        noteCapture();
        barVisible.push_back(IsMenuBarVisible());
    };
    menuScreen.onMain = [&] {
        if (played || GetScreenState() != kScreenRunning)
            return false;
        played = true;
        OpenScreen(&game, 0);
        return true;
    };

    // A window under the menu bar: the capture screen hides it.
    InitWindowGL(640, 480);
    ASSERT_NE(mainWIND, nullptr);
    PlatformMoveWindow(0, 0);
    OpenScreen(&menuScreen, 0);
    // Three openings are noted: the menu screen, the game, and the menu screen again after the
    // game has closed. Capture is on only for the middle one.
    EXPECT_EQ(capture, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(barVisible, std::vector<bool>{false});

    // A window below it leaves the bar alone.
    QN_ShowMenuBar();
    PlatformMoveWindow(192, 144);
    played = false;
    OpenScreen(&menuScreen, 0);
    // barVisible keeps the entry of the first run; the second run adds the true.
    EXPECT_EQ(barVisible, (std::vector<bool>{false, true}));
    EXPECT_EQ(AllEventsEnabled(), 1);
    Shutdown(1);
}

TEST_F(ScreensTest, PushPastTheStackDepthIsReported) {
    // One screen more than the stack holds. The vector reaches its full size before any address is
    // passed to OpenScreen, so the pointers on the stack stay valid.
    std::vector<LogScreen> screens;
    screens.reserve(kScreenStackDepth + 1);
    for (int i = 0; i <= kScreenStackDepth; ++i)
        screens.emplace_back("S" + std::to_string(i));
    for (int i = 0; i < kScreenStackDepth; ++i) {
        // i is captured by value because the callbacks run after the loop has ended. The last
        // screen gets no callback, as it is never reached.
        screens[size_t(i)].onMain = [&, i] {
            if (GetScreenState() != kScreenRunning)
                return false;
            OpenScreen(&screens[size_t(i + 1)], 0);
            return true;
        };
    }
    ErrorCapture capture;
    EXPECT_THROW(OpenScreen(&screens[0], 0), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Screen stack is full!");
    EXPECT_EQ(capture.Reports()[0].context, "OpenScreen()");
    // The throw leaves the nested OpenScreen calls without popping, so the stack is still full
    // here; TearDown empties it.
    EXPECT_EQ(screenSTACK.Size(), kScreenStackDepth);
    // The tag is the index of the screen that did not fit, so this literal only tests something
    // while kScreenStackDepth is 20 and has to change along with it.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "S20.Initialize"), 0);
}

} // namespace
