/*
 * Simulated input from the headless back end is passed through the application's event layer, and
 * the checks look at what the game's hook saw. A test posts keys, mouse moves or activation
 * changes; Pump fetches one event with GetEvent and passes it to HandleEvents, which calls
 * RecordingHook, and each call leaves a snapshot in gCalls. The layer keeps its state in globals
 * such as theEVENT, quitEVENT and isFrontProcess, so the fixture sets them before a test and
 * undoes its changes afterwards. Some tests skip the queue and fill theEVENT or call a function
 * directly.
 */
#include "engine/app/QN_Events.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_PlatformMenus.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/ErrorCapture.h"

namespace {

// Virtual key codes. In an event's message they sit one byte up, hence the shifts by 8 in the
// tests.
constexpr uint8_t kKeyCodeQ = 0x0C;
constexpr uint8_t kKeyCodeA = 0x00;

// What the game's event hook saw on one call.
struct HookCall {
    // The values are copied during the call, since several of the flags are cleared as soon as the
    // hook returns.
    uint16_t what;
    uint32_t message;
    uint8_t menu;
    int16_t theMenu;
    int16_t theItem;
    uint8_t quit;
    uint8_t prefs;
    uint8_t fullScreen;
    uint8_t resume;
    uint8_t suspend;
    uint8_t update;
    // Stays all zero when update is 0.
    Rect updateRect;
};

std::vector<HookCall> gCalls;

// Runs in place of the game's event handling. It reads the flags with the same predicates a game
// would use, so the record shows what was visible at that moment and not what is left after
// HandleEvents.
void RecordingHook() {
    WindowRef window = nullptr;
    Rect rect = {};
    const uint8_t update = UpdateEvent(&window, &rect);
    gCalls.push_back(HookCall{theEVENT.what, theEVENT.message, MenuEvent(nullptr, nullptr), theMENU,
                              theITEM, quitEVENT, prefsEVENT, fullScreenEVENT, ResumeEvent(),
                              SuspendEvent(), update, rect});
}

int gAbouts = 0;
void CountAbout() {
    ++gAbouts;
}

// A fresh event layer on the headless back end and a fake clock: no window,
// the application in front, all events enabled, no menus.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Waits then pass on the fake clock, so the tests do not sleep for real and can measure
        // the time slept.
        SetClock(&clock);
        HeadlessResetEvents();
        APPL = ApplInfo();
        APPL.hooks.CustomEvents = RecordingHook;
        // The display services switch full screen through the shell.
        InstallEngineLinks();
        gCalls.clear();
        gAbouts = 0;
        theEVENT = EventRecord{};
        // The predicates read through this pointer, so it has to point at the record that GetEvent
        // fills.
        gEventREC = &theEVENT;
        menuCLICKED = quitEVENT = prefsEVENT = fullScreenEVENT = 0;
        resumeEVENT = suspendEVENT = 0;
        updateWIND = nullptr;
        isFrontProcess = 1;
        skipMouse = 0;
        virtualMouse = Point{0, 0};
        mainPREFS.fullScreen = 0;
        menuBarINIT = 0;
        QN_ShowMenuBar();
        // Some tests change the list of event types, which is global; TearDown puts back this
        // copy.
        savedTypeCount = GetEventTypes(kMaxEventTypes, savedTypes);
    }

    void TearDown() override {
        // Undoes the capture mode in which some tests end.
        EnableAllEvents();
        // Menus that the engine made are disposed of here too, if the test added their handle to
        // the list.
        for (MenuRef menu : menus)
            DisposeMenu(menu);
        windowMenuID = 0;
        SetEventTypes(uint16_t(savedTypeCount), savedTypes);
        Shutdown(1);
        fullScreenTried = 0;
        HeadlessResetEvents();
        APPL = ApplInfo();
        // The clock is a member and dies with the fixture, so the global pointer to it must not
        // remain.
        SetClock(nullptr);
    }

    // Fetches the next event of any kind into theEVENT and handles it.
    bool Pump() {
        // HandleEvents runs even when nothing was fetched, and the hook is then called with a null
        // event. The return value tells the two apart.
        const bool fetched = GetEvent(everyEvent) != 0;
        HandleEvents();
        return fetched;
    }

    MenuRef AddMenu(MenuID id, ConstStringPtr title, ConstStringPtr item) {
        MenuRef menu = NewMenu(id, title);
        // The item text may hold Menu Manager marks: "Quit/Q" makes Command-Q its key equivalent.
        AppendMenuItem(menu, item);
        InsertMenu(menu, 0);
        menus.push_back(menu);
        return menu;
    }

    // A 640 x 480 game window centred on the 1024 x 768 main screen; with
    // gameWindow, the engine presents its picture there.
    void OpenWindow(uint8_t gameWindow) {
        // Set before InitWindowGL, which opens the window by these settings. Centred, the content
        // starts at (192, 144), which later tests count from.
        APPL.gameWindow = gameWindow;
        APPL.gameDepth = 16;
        InitWindowGL(640, 480);
        ASSERT_NE(mainWIND, nullptr);
    }
    void OpenWindowedGame() { OpenWindow(1); }

    FakeClock clock;
    EventTypeSpec savedTypes[kMaxEventTypes] = {};
    int16_t savedTypeCount = 0;
    std::vector<MenuRef> menus;
};

TEST_F(EventsTest, KeyEquivalentCallsTheHookInsideAndAfterTheMenu) {
    AddMenu(129, "File"_p, "Quit/Q"_p);
    // Pressing Command alone queues no event of its own, so the single Pump below already reaches
    // the Q.
    HeadlessKeyDown(kKeyCodeCommand);
    HeadlessKeyDown(kKeyCodeQ);
    EXPECT_TRUE(Pump());

    ASSERT_EQ(gCalls.size(), 2u);
    // The first call comes while the choice is being handled, the only time when MenuEvent answers
    // 1. The second is the ordinary call for the key event, with the menu already cleared.
    EXPECT_EQ(gCalls[0].menu, 1);
    EXPECT_EQ(gCalls[0].theMenu, 129);
    EXPECT_EQ(gCalls[0].theItem, 1);
    EXPECT_EQ(gCalls[1].menu, 0);
    EXPECT_EQ(gCalls[1].what, keyDown);
    EXPECT_EQ(menuCLICKED, 0);
    EXPECT_EQ(HilitedMenu(), 0);
    // The event record still holds the key press after the menu has used it.
    EXPECT_TRUE(KeyEvent(kKeyCodeQ << 8, cmdKey));
}

// The menu took the key equivalent's press: held on, the key repeats into
// nothing and reads as up, until it is let go and pressed again. A key
// that chooses nothing stays the hook's.
TEST_F(EventsTest, AKeyEquivalentHeldOnRepeatsIntoNothing) {
    AddMenu(129, "File"_p, "Quit/Q"_p);
    // KeyDown takes a key index, not a key code, so both codes are converted first.
    const int16_t q = KeyIndexOfKeyCode(kKeyCodeQ);
    const int16_t a = KeyIndexOfKeyCode(kKeyCodeA);
    HeadlessKeyDown(kKeyCodeCommand);
    HeadlessKeyDown(kKeyCodeQ);
    HeadlessKeyDown(kKeyCodeA);
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(Pump());
    gCalls.clear();
    HeadlessKeyRepeat(kKeyCodeQ);
    HeadlessKeyRepeat(kKeyCodeA);
    EXPECT_TRUE(Pump());
    // Two repeats were queued but only one was fetched, so Q's repeat never came out as an event.
    EXPECT_FALSE(Pump());
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].what, autoKey);
    EXPECT_EQ(gCalls[0].message >> 8, kKeyCodeA);
    EXPECT_EQ(gCalls[1].what, nullEvent);
    // Q reads as up although it is still held. A and the Command key are unaffected, as the next
    // two checks show.
    EXPECT_EQ(KeyDown(q), 0);
    EXPECT_EQ(KeyDown(a), 1);
    EXPECT_EQ(PlatformCurrentModifiers() & cmdKey, cmdKey);
    HeadlessKeyUp(kKeyCodeQ);
    HeadlessKeyDown(kKeyCodeQ);
    // Letting go of the key ends this state, so a new press counts again.
    EXPECT_EQ(KeyDown(q), 1);
}

TEST_F(EventsTest, APressInTheMenuBarTakesTheChoiceOfAnItemThatCanBeChosen) {
    MenuRef file = AddMenu(129, "File"_p, "New/N"_p);
    // The leading parenthesis disables the item, so the platform may name it but it cannot be
    // chosen.
    AppendMenuItem(file, "(Gone"_p);
    // AppendMenuItem returns the number of the new item, here 3, to which the quit command is
    // attached.
    SetMenuItemCommandID(file, AppendMenuItem(file, "Quit/Q"_p), kAEQuitApplication);
    menuBarINIT = 1;
    menuBarRECT = PlatformMenuBarBounds(GetMBarHeight());
    QN_ShowMenuBar();
    HeadlessMouseMove(10, 5);
    struct Row {
        int16_t menu, item; // the platform's answer; 0: none
        bool chosen;
        uint8_t quit;
    } rows[] = {
        {129, 1, true, 0},  {129, 2, false, 0}, {129, 9, false, 0},
        {130, 1, false, 0}, {0, 0, false, 0},   {129, 3, true, 1},
    };
    // Only the first and last rows are valid choices. The others name a disabled item, an item 9
    // that does not exist, a menu that was not made, and no choice at all.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        gCalls.clear();
        // The quit flag outlives its event, so it is cleared before each row.
        quitEVENT = 0;
        if (row.menu)
            PlatformQueueMenuChoice(row.menu, row.item);
        HeadlessMouseDown();
        Pump();
        HeadlessMouseUp();
        Pump();
        int menuCalls = 0;
        for (const HookCall& call : gCalls) {
            if (!call.menu)
                continue;
            ++menuCalls;
            EXPECT_EQ(call.theMenu, row.menu);
            EXPECT_EQ(call.theItem, row.item);
            // The flag is already set when the hook is called for the quit item, so a game can
            // react in that same call.
            EXPECT_EQ(call.quit, row.quit);
        }
        EXPECT_EQ(menuCalls, row.chosen ? 1 : 0);
    }
    quitEVENT = 0;
}

TEST_F(EventsTest, CaptureModeOffersNoKeyEquivalents) {
    AddMenu(129, "File"_p, "Quit/Q"_p);
    // In capture mode the key press is an ordinary key for the hook, for instance when a player
    // assigns keys.
    DisableAllEvents();
    HeadlessKeyDown(kKeyCodeCommand);
    HeadlessKeyDown(kKeyCodeQ);
    EXPECT_TRUE(Pump());
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].menu, 0);
}

TEST_F(EventsTest, InTheBackgroundKeysAreDroppedAndUpdatesDrawn) {
    OpenWindow(0);
    HeadlessSetFrontmost(false);
    EXPECT_TRUE(Pump());
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].suspend, 1);
    EXPECT_EQ(isFrontProcess, 0);
    // The suspend flag lasts for one hook call only.
    EXPECT_EQ(SuspendEvent(), 0);

    HeadlessKeyDown(kKeyCodeA);
    EXPECT_TRUE(Pump());
    // The key was taken from the queue, as Pump's true shows, but it did not reach the hook.
    EXPECT_EQ(gCalls.size(), 1u);

    HeadlessPostUpdate();
    EXPECT_TRUE(Pump());
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[1].update, 1);
    EXPECT_EQ(gCalls[1].what, nullEvent); // the record is put aside meanwhile
    EXPECT_EQ(gCalls[1].updateRect.bottom, 480);
    EXPECT_EQ(gCalls[1].updateRect.right, 640);
    // The update is cleared once the hook has seen it, and the next line shows the real event
    // record back in place.
    EXPECT_FALSE(UpdateEvent(nullptr, nullptr));
    EXPECT_EQ(theEVENT.what, updateEvt);
}

TEST_F(EventsTest, ResumeFlushesInputAndIsTakenOnlyFromTheBackground) {
    // Already in front: a resume is ignored.
    HeadlessPostEvent(
        EventRecord{osEvt, (uint32_t(suspendResumeMessage) << 24) | resumeFlag, 0, Point{0, 0}, 0});
    // The event is fetched but leads to no hook call, because the application was never in the
    // background.
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(gCalls.empty());

    HeadlessSetFrontmost(false);
    Pump();
    HeadlessSetFrontmost(true);
    HeadlessKeyDown(kKeyCodeA); // queued behind the resume, then discarded by it
    EXPECT_TRUE(Pump());
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[1].resume, 1);
    EXPECT_EQ(gCalls[1].suspend, 0);
    EXPECT_EQ(isFrontProcess, 1);
    EXPECT_EQ(ResumeEvent(), 0);
    // Nothing is left, so the key typed before the return to the front cannot act in the game.
    EXPECT_FALSE(Pump());
}

// The Window menu's "Full Screen" item shows the presentation in force
// through the switch too.
TEST_F(EventsTest, SwitchingWithAGameWindowLeavesAndRestoresFullScreen) {
    OpenWindowedGame();
    InsertWindowMenu(130);
    menus.push_back(GetMenuHandle(130));
    mainPREFS.fullScreen = 1;
    FullScreenMode(1);
    // Hides the interface first, so the visible cursor checked below shows that leaving the
    // application brought it back.
    HideInterface();

    HeadlessSetFrontmost(false);
    Pump();
    EXPECT_FALSE(PlatformIsFullScreen());
    EXPECT_EQ(IsFullScreen(), 0);
    EXPECT_FALSE(IsMenuItemChecked(GetMenuHandle(130), 2));
    EXPECT_TRUE(PlatformCursorIsVisible());
    EXPECT_EQ(cursorVIS, 1);

    HeadlessSetFrontmost(true);
    Pump();
    EXPECT_TRUE(PlatformIsFullScreen());
    EXPECT_EQ(IsFullScreen(), 1);
    EXPECT_TRUE(IsMenuItemChecked(GetMenuHandle(130), 2));
}

TEST_F(EventsTest, QuitAndPrefsOutliveTheirHookCallUntilTheScreensFlush) {
    // Installs the handlers that turn the posted requests into the quit and preferences flags.
    InitAppleEvents();
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::Quit));
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::ShowPreferences));
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(Pump());
    HeadlessKeyDown(kKeyCodeA);
    EXPECT_TRUE(Pump());
    // The flags add up: the first call sees quit alone, and the third, made for an ordinary key,
    // sees both.
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[0].what, kHighLevelEvent);
    EXPECT_EQ(gCalls[0].quit, 1);
    EXPECT_EQ(gCalls[0].prefs, 0);
    EXPECT_EQ(gCalls[2].quit, 1);
    EXPECT_EQ(gCalls[2].prefs, 1);

    // Putting an event aside does not touch them either.
    SaveEvent();
    RestoreEvent();
    EXPECT_EQ(quitEVENT, 1);
    // This is the point where a screen declares both requests dealt with; until then they stay
    // set.
    FlushScreenEvents();
    EXPECT_EQ(quitEVENT, 0);
    EXPECT_EQ(prefsEVENT, 0);
}

TEST_F(EventsTest, SaveEventBlanksTheRecordAndRestoreClearsTheUpdate) {
    // The message holds key code 0x0C in its second byte and the character 0x71, "q", in its
    // lowest.
    theEVENT = EventRecord{keyDown, 0x0C71, 99, Point{10, 20}, cmdKey};
    menuCLICKED = 1;
    resumeEVENT = 1;
    SaveEvent();
    EXPECT_EQ(theEVENT.what, nullEvent);
    // The lowest 16-bit value cannot be mistaken for a real pointer position.
    EXPECT_EQ(theEVENT.where.v, -32768);
    EXPECT_EQ(theEVENT.where.h, -32768);
    EXPECT_EQ(menuCLICKED, 0);
    EXPECT_EQ(resumeEVENT, 0);
    EXPECT_TRUE(NullEvent());

    updateWIND = reinterpret_cast<WindowRef>(&theEVENT);
    // A pending update counts as an event, even when the record itself is blank.
    EXPECT_FALSE(NullEvent());
    RestoreEvent();
    EXPECT_EQ(theEVENT.message, 0x0C71u);
    EXPECT_EQ(theEVENT.modifiers, cmdKey);
    EXPECT_EQ(menuCLICKED, 1);
    // Restoring ends the update by clearing its window, while the record and the menu flag come
    // back as they were saved.
    EXPECT_EQ(updateWIND, nullptr);
}

TEST_F(EventsTest, WindowMenuSwitchesFullScreenAroundItsOwnHookCall) {
    OpenWindowedGame();
    InsertWindowMenu(130);
    menus.push_back(GetMenuHandle(130));
    // Item 2 is "Full Screen". The first hook call announces the request, and the second comes
    // with the flag already cleared, so a game can act before and after the switch.
    HandleMenu(130, 2);

    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].fullScreen, 1);
    EXPECT_EQ(gCalls[0].menu, 1);
    EXPECT_EQ(gCalls[1].fullScreen, 0);
    EXPECT_EQ(gCalls[1].menu, 1);
    EXPECT_EQ(fullScreenEVENT, 0);
    EXPECT_EQ(menuCLICKED, 0);
    EXPECT_EQ(mainPREFS.fullScreen, 1);
    EXPECT_TRUE(PlatformIsFullScreen());
    EXPECT_EQ(IsFullScreen(), 1);
    EXPECT_TRUE(IsMenuItemChecked(GetMenuHandle(130), 2));

    // And back: the item, the preference and the mode in force agree.
    HandleMenu(130, 2);
    EXPECT_EQ(mainPREFS.fullScreen, 0);
    EXPECT_FALSE(PlatformIsFullScreen());
    EXPECT_EQ(IsFullScreen(), 0);
    EXPECT_FALSE(IsMenuItemChecked(GetMenuHandle(130), 2));

    APPL.hooks.AboutDialog = CountAbout;
    // Item 1 of the Apple menu calls the game's About hook and must leave the full screen setting
    // alone.
    HandleMenu(kAppleMenuID, 1);
    EXPECT_EQ(gAbouts, 1);
    EXPECT_EQ(mainPREFS.fullScreen, 0);
}

TEST_F(EventsTest, MenuBarStripOverTheFullScreenPicture) {
    OpenWindowedGame();
    InitMenuBar(0);
    menus.push_back(GetMenuHandle(kAppleMenuID));
    FullScreenMode(1);
    // The pointer was on the bar while the mode changed.
    QN_ShowMenuBar();

    // Pointer away from the bar: the bar goes, and the game redraws under it.
    HeadlessMouseMove(300, 300);
    Pump();
    EXPECT_FALSE(IsMenuBarVisible());
    // Hiding the bar uncovers part of the picture, so the hook is called once for the update and
    // once for the event itself.
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].update, 1);
    EXPECT_EQ(gCalls[0].updateRect.bottom, 480);
    EXPECT_EQ(gCalls[0].updateRect.right, 640);
    EXPECT_EQ(gCalls[1].update, 0);
    EXPECT_EQ(oldMouse.h, 300);

    // Pointer on the bar: it shows again.
    HeadlessMouseMove(0, -295);
    Pump();
    EXPECT_TRUE(IsMenuBarVisible());
    // Showing the bar uncovers nothing, so just one more call is added.
    EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(EventsTest, MenuBarStripLeavesAWindowBelowTheBarAlone) {
    OpenWindowedGame();
    InitMenuBar(0);
    menus.push_back(GetMenuHandle(kAppleMenuID));
    HeadlessMouseMove(300, 300);
    Pump();
    // The window starts at 144, well below the bar, so there is no picture to uncover and the bar
    // stays.
    EXPECT_TRUE(IsMenuBarVisible());
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(EventsTest, CaptureModeTakesOnlyRegisteredTypesWithoutWaiting) {
    DisableAllEvents();
    const uint64_t slept = clock.SleptMicroseconds();
    // An old record is left in place on purpose: a call that fetches nothing has to blank it.
    theEVENT.what = keyDown;
    EXPECT_FALSE(GetEvent(everyEvent));
    EXPECT_EQ(theEVENT.what, nullEvent);
    // Capture mode polls, so the fake clock must not have moved.
    EXPECT_EQ(clock.SleptMicroseconds(), slept);

    HeadlessPostUpdate();
    // The update stays in the queue because its type is not registered. Once the type is added
    // below, the same update is delivered.
    EXPECT_FALSE(GetEvent(everyEvent));
    HeadlessKeyDown(kKeyCodeA);
    EXPECT_TRUE(GetEvent(everyEvent));
    EXPECT_EQ(theEVENT.what, keyDown);

    ASSERT_TRUE(AddEventType({kEventClassWindow, kEventWindowUpdate}));
    EXPECT_TRUE(GetEvent(everyEvent));
    EXPECT_EQ(theEVENT.what, updateEvt);
}

TEST_F(EventsTest, EventTypeListKeepsSixtyFourDistinctTypes) {
    EXPECT_EQ(numEventTypes, 5);
    EXPECT_TRUE(HasEventType({kEventClassMouse, kEventMouseUp}));
    // Adding a type that is already listed succeeds but does not lengthen the list.
    EXPECT_TRUE(AddEventType({kEventClassKeyboard, kEventRawKeyDown}));
    EXPECT_EQ(numEventTypes, 5);

    // Kinds from 100 upwards serve as distinct entries to fill the list to its limit.
    for (uint32_t kind = 100; numEventTypes < kMaxEventTypes; ++kind)
        ASSERT_TRUE(AddEventType({kEventClassApplication, kind}));
    EXPECT_FALSE(AddEventType({kEventClassWindow, kEventWindowUpdate}));
    // A full list refuses new types but still accepts one it already holds.
    EXPECT_TRUE(AddEventType({kEventClassMouse, kEventMouseDown}));

    EXPECT_TRUE(RemoveEventType({kEventClassKeyboard, kEventRawKeyRepeat}));
    EXPECT_FALSE(RemoveEventType({kEventClassKeyboard, kEventRawKeyRepeat}));
    EventTypeSpec first[3];
    // The result is the full count, even though the buffer takes only three. With a size of 0 and
    // no buffer, the call simply counts.
    EXPECT_EQ(GetEventTypes(3, first), kMaxEventTypes - 1);
    EXPECT_EQ(first[1].eventKind, kEventRawKeyUp); // the gap is closed
    EXPECT_EQ(GetEventTypes(0, nullptr), kMaxEventTypes - 1);

    ErrorCapture capture;
    EventTypeSpec many[kMaxEventTypes + 1] = {};
    EXPECT_THROW(SetEventTypes(kMaxEventTypes + 1, many), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Passed too many event types to SetEventMask()");
    // The oversized request is refused before anything is copied, so the old list stays.
    EXPECT_EQ(numEventTypes, kMaxEventTypes - 1);
}

TEST_F(EventsTest, PredicatesReadTheRecordInPlace) {
    const EventRecord key{keyDown, (uint32_t(kKeyCodeQ) << 8) | 'q', 0, Point{0, 0}, cmdKey};
    const EventRecord repeat{autoKey, uint32_t(kKeyCodeQ) << 8, 0, Point{0, 0}, 0};
    const EventRecord click{mouseDown, 0, 0, Point{0, 0}, shiftKey};
    struct Case {
        const EventRecord* record;
        // The key code is compared together with its shift, so the character "q" alone matches
        // nothing; -1 accepts any key.
        int32_t key;
        // -1 accepts any modifiers, while 0 with a named key or a click means none held. With the
        // key at -1, the first row matches despite the Command key.
        int32_t modifiers;
        uint8_t keyEvent;
        // With a named key a first press counts as well as a repeat; with -1 only a repeat does.
        uint8_t autoKeyEvent;
        uint8_t buttonEvent;
    } cases[] = {
        {&key, -1, 0, 1, 0, 0},
        {&key, kKeyCodeQ << 8, cmdKey, 1, 1, 0},
        {&key, kKeyCodeQ << 8, -1, 1, 1, 0},
        {&key, kKeyCodeQ << 8, 0, 0, 1, 0},
        {&key, 'q', cmdKey, 0, 0, 0},
        {&repeat, -1, -1, 0, 1, 0},
        {&repeat, kKeyCodeQ << 8, -1, 0, 1, 0},
        {&click, -1, shiftKey, 0, 0, 1},
        {&click, -1, -1, 0, 0, 1},
        {&click, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EventRecord copy = *c.record;
        SetEventRecord(&copy);
        SCOPED_TRACE(testing::Message() << "kind " << copy.what << " key " << c.key);
        EXPECT_EQ(KeyEvent(c.key, c.modifiers), c.keyEvent);
        EXPECT_EQ(AutoKeyEvent(c.key), c.autoKeyEvent);
        EXPECT_EQ(ButtonEvent(c.modifiers), c.buttonEvent);
        EXPECT_EQ(ModifierEvent(copy.modifiers), 1);
        // Goes back to theEVENT, so the next check can only succeed through the record passed as
        // an argument.
        SetEventRecord(nullptr);
        EXPECT_EQ(KeyEvent(c.key, c.modifiers, &copy), c.keyEvent);
    }
    EXPECT_EQ(gEventREC, &theEVENT);
}

TEST_F(EventsTest, EventRecordStackEndsTheProgramWhenFullOrEmpty) {
    {
        ErrorCapture capture;
        // The reports are fatal and would end the program; under ErrorCapture they arrive as
        // exceptions.
        EXPECT_THROW(PopEventRecord(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  EventRec stack is empty!");
        EXPECT_EQ(capture.Reports()[0].context, "");
    }

    EventRecord other = {};
    SetEventRecord(&other);
    // 128 entries are the most the stack holds, so the next push has to fail.
    for (int i = 0; i < 128; ++i)
        PushEventRecord();
    {
        ErrorCapture capture;
        EXPECT_THROW(PushEventRecord(), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), "Error:  EventRec stack is full!");
    }
    // Points elsewhere first, so the check after the pops shows that they really brought back
    // &other.
    SetEventRecord(nullptr);
    for (int i = 0; i < 128; ++i)
        PopEventRecord();
    EXPECT_EQ(gEventREC, &other);
    SetEventRecord(nullptr);
}

TEST_F(EventsTest, ClickEventAnswersGameCoordinatesOutsideTheMenuBar) {
    OpenWindowedGame();
    InitMenuBar(0);
    menus.push_back(GetMenuHandle(kAppleMenuID));
    int16_t h = 0;
    int16_t v = 0;

    // A Point lists v before h. From the window's origin, 200 - 192 = 8 across and 150 - 144 = 6
    // down.
    theEVENT = EventRecord{mouseDown, 0, 0, Point{150, 200}, 0};
    EXPECT_TRUE(ClickEvent(&h, &v));
    EXPECT_EQ(h, 8);
    EXPECT_EQ(v, 6);

    theEVENT.where = Point{5, 200};
    // At height 5 the click belongs to the menu bar; once the bar is hidden, the same point counts
    // as the game's.
    EXPECT_FALSE(ClickEvent(&h, &v));
    QN_HideMenuBar();
    EXPECT_TRUE(ClickEvent(nullptr, nullptr));

    // Full screen: the picture is scaled by 1.6 to fill 1024 x 768.
    PlatformMoveWindow(0, 0);
    PlatformSizeWindow(1024, 768);
    // The last screen pixel maps to the last game pixel: 1023 / 1.6 = 639 and 767 / 1.6 = 479,
    // both rounded down.
    theEVENT.where = Point{767, 1023};
    EXPECT_TRUE(ClickEvent(&h, &v));
    EXPECT_EQ(h, 639);
    EXPECT_EQ(v, 479);

    theEVENT.what = mouseUp;
    EXPECT_FALSE(ClickEvent(&h, &v));
}

TEST_F(EventsTest, MouseDeltasMoveTheVirtualMouseWithinTheScreen) {
    HeadlessMouseMove(30, 40);
    Point delta = GetMouseDelta();
    EXPECT_EQ(delta.h, 30);
    EXPECT_EQ(delta.v, 40);
    EXPECT_EQ(virtualMouse.h, 30);

    // Drops the next movement and then clears itself, and the virtual mouse stays where it was.
    skipMouse = 1;
    HeadlessMouseMove(5, 5);
    delta = GetMouseDelta();
    EXPECT_EQ(delta.h, 0);
    EXPECT_EQ(skipMouse, 0);
    EXPECT_EQ(virtualMouse.h, 30);

    // From (30, 40) this would lead to (-470, 5040), which is held at the left edge and the last
    // row, 767.
    HeadlessMouseMove(-500, 5000);
    const Point at = GetVirtualMouse();
    EXPECT_EQ(at.h, 0);
    EXPECT_EQ(at.v, 767);
}

TEST_F(EventsTest, PointerWarpsStayOnTheScreenAndFollowTheGameScale) {
    // The vertical value comes first, so -5 is held at 0 and 2000 at 1023.
    SetGlobalMouse(Point{-5, 2000});
    EXPECT_EQ(GetGlobalMouse().h, 1023);
    EXPECT_EQ(GetGlobalMouse().v, 0);
    OffsetGlobalMouse(-2000, 10);
    EXPECT_EQ(GetGlobalMouse().h, 0);
    EXPECT_EQ(GetGlobalMouse().v, 10);

    OpenWindowedGame();
    // Game coordinates are moved to the window's origin: 192 + 50 = 242 across and 144 + 100 = 244
    // down.
    SetMouse(Point{100, 50});
    EXPECT_EQ(GetGlobalMouse().h, 242);
    EXPECT_EQ(GetGlobalMouse().v, 244);

    PlatformMoveWindow(0, 0);
    PlatformSizeWindow(1024, 768);
    SetMouse(Point{0, 0});
    // Offsets are scaled like positions: 10 x 1.6 = 16 and 5 x 1.6 = 8.
    OffsetMouse(10, 5);
    EXPECT_EQ(GetGlobalMouse().h, 16);
    EXPECT_EQ(GetGlobalMouse().v, 8);
}

} // namespace
