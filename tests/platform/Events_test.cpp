#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/support/QuitSignals.h"

namespace {

class HeadlessEvents : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformSelectBackend(PlatformBackend::Headless);
        SetClock(&clock);
        HeadlessResetEvents();
    }
    void TearDown() override {
        HeadlessResetEvents();
        SetClock(nullptr);
    }

    static EventRecord Make(uint16_t what, uint32_t message = 0) {
        return EventRecord{what, message, 0, {0, 0}, 0};
    }

    FakeClock clock;
};

} // namespace

TEST_F(HeadlessEvents, FetchTakesTheOldestEventOfTheMaskAndLeavesTheRest) {
    HeadlessPostEvent(Make(mouseDown));
    HeadlessPostEvent(Make(keyDown, 0x3500));
    HeadlessPostEvent(Make(updateEvt, kPlatformGameWindowID));
    HeadlessPostEvent(Make(keyUp, 0x3500));

    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(keyDownMask | keyUpMask, &event));
    EXPECT_EQ(event.what, keyDown);
    ASSERT_TRUE(PlatformGetNextEvent(keyDownMask | keyUpMask, &event));
    EXPECT_EQ(event.what, keyUp);
    EXPECT_FALSE(PlatformGetNextEvent(keyDownMask | keyUpMask, &event));

    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, mouseDown);
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, updateEvt);
    EXPECT_EQ(event.message, kPlatformGameWindowID);
}

TEST_F(HeadlessEvents, NoMatchGivesANullEventWithTimePointerAndModifiers) {
    clock.Advance(1000000); // 60 ticks
    HeadlessMouseMove(30, 20);
    HeadlessKeyDown(kKeyCodeShift);
    HeadlessPostEvent(Make(mouseDown));

    EventRecord event;
    EXPECT_FALSE(PlatformGetNextEvent(keyDownMask, &event));
    EXPECT_EQ(event.what, nullEvent);
    EXPECT_EQ(event.when, 60u);
    EXPECT_EQ(event.where.h, 30);
    EXPECT_EQ(event.where.v, 20);
    EXPECT_EQ(event.modifiers, shiftKey);
}

TEST_F(HeadlessEvents, WaitSleepsOnTheClockUntilItsDeadline) {
    EventRecord event;
    EXPECT_FALSE(PlatformWaitNextEvent(everyEvent, &event, 3));
    EXPECT_EQ(PlatformTickCount(), 3u);
    EXPECT_EQ(event.what, nullEvent);

    HeadlessPostEvent(Make(keyDown));
    EXPECT_TRUE(PlatformWaitNextEvent(everyEvent, &event, 3));
    EXPECT_EQ(PlatformTickCount(), 3u); // an event waiting: no sleep
}

TEST_F(HeadlessEvents, FlushKeepsHighLevelEventsAndKindsOutsideTheMask) {
    HeadlessPostEvent(Make(keyDown));
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::Quit));
    HeadlessPostEvent(Make(mouseUp));
    HeadlessPostEvent(Make(autoKey));
    HeadlessPostEvent(Make(updateEvt));

    PlatformFlushEvents(0x3E);
    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, kHighLevelEvent);
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, updateEvt);
    EXPECT_FALSE(PlatformGetNextEvent(everyEvent, &event));

    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::Quit));
    PlatformFlushEvents(everyEvent);
    EXPECT_TRUE(PlatformGetNextEvent(highLevelEventMask, &event));
}

TEST_F(HeadlessEvents, RawFetchTakesOnlyTheListedClassesAndKinds) {
    HeadlessPostEvent(Make(mouseDown));
    HeadlessPostEvent(Make(autoKey, 0x7B1C));
    HeadlessPostEvent(Make(keyUp, 0x7B1C));
    HeadlessPostEvent(Make(updateEvt));
    HeadlessPostEvent(Make(keyDown, 0x7B1C));

    const EventTypeSpec keys[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                  {kEventClassKeyboard, kEventRawKeyUp}};
    EventRecord event;
    ASSERT_TRUE(PlatformGetNextRawEvent(keys, 2, &event));
    EXPECT_EQ(event.what, keyUp);
    ASSERT_TRUE(PlatformGetNextRawEvent(keys, 2, &event));
    EXPECT_EQ(event.what, keyDown);
    EXPECT_EQ(event.message, 0x7B1Cu);
    EXPECT_FALSE(PlatformGetNextRawEvent(keys, 2, &event));
    EXPECT_EQ(event.what, nullEvent);
    EXPECT_FALSE(PlatformGetNextRawEvent(nullptr, 0, &event));

    // Mouse kinds share numbers with keyboard kinds: the class decides.
    const EventTypeSpec mouse[] = {{kEventClassMouse, kEventMouseDown}};
    ASSERT_TRUE(PlatformGetNextRawEvent(mouse, 1, &event));
    EXPECT_EQ(event.what, mouseDown);
    // What the raw fetch passed over is still there for the classic fetch.
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, autoKey);
}

TEST_F(HeadlessEvents, RawTypesOfClassicKinds) {
    struct Case {
        uint16_t what;
        uint32_t message;
        OSType eventClass;
        uint32_t kind;
    };
    const Case cases[] = {
        {keyDown, 0, kEventClassKeyboard, 1},
        {autoKey, 0, kEventClassKeyboard, 2},
        {keyUp, 0, kEventClassKeyboard, 3},
        {mouseDown, 0, kEventClassMouse, 1},
        {mouseUp, 0, kEventClassMouse, 2},
        {osEvt, 0x01000001, kEventClassApplication, 1},
        {osEvt, 0x01000000, kEventClassApplication, 2},
        {osEvt, 0xFA000000, 0, 0},
        {updateEvt, 1, kEventClassWindow, 1},
        {kHighLevelEvent, 0, kEventClassAppleEvent, 1},
        {nullEvent, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EventTypeSpec type = RawEventTypeOf(Make(c.what, c.message));
        EXPECT_EQ(type.eventClass, c.eventClass) << "kind " << c.what;
        EXPECT_EQ(type.eventKind, c.kind) << "kind " << c.what;
    }
}

TEST_F(HeadlessEvents, KeysGiveEventsWithCodeCharacterAndModifiers) {
    HeadlessKeyDown(kKeyCodeCommand); // Ctrl: no event of its own
    HeadlessKeyDown(0x0C);            // Q
    HeadlessKeyRepeat(0x0C);
    HeadlessKeyUp(0x0C);
    HeadlessKeyUp(kKeyCodeCommand);
    HeadlessKeyDown(kKeyCodeShift);
    HeadlessKeyDown(0x12); // 1
    HeadlessKeyUp(kKeyCodeShift);

    struct Expected {
        uint16_t what;
        uint32_t message;
        uint16_t modifiers;
    };
    const Expected expected[] = {
        {keyDown, 0x0C71, cmdKey}, // exactly Command: Command-Q as the game tests it
        {autoKey, 0x0C71, cmdKey},
        {keyUp, 0x0C71, cmdKey},
        {keyDown, 0x1221, shiftKey},
    };
    EventRecord event;
    for (const Expected& e : expected) {
        ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
        EXPECT_EQ(event.what, e.what);
        EXPECT_EQ(event.message, e.message);
        EXPECT_EQ(event.modifiers, e.modifiers);
    }
    EXPECT_FALSE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(PlatformCurrentModifiers(), 0);
}

TEST_F(HeadlessEvents, CapsLockTogglesOnEachPress) {
    HeadlessKeyDown(kKeyCodeCapsLock);
    HeadlessKeyUp(kKeyCodeCapsLock);
    EXPECT_EQ(PlatformCurrentModifiers(), alphaLock);
    HeadlessKeyDown(0x00);
    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.message & charCodeMask, uint32_t('A'));
    HeadlessKeyDown(kKeyCodeCapsLock);
    EXPECT_EQ(PlatformCurrentModifiers(), 0);
}

TEST_F(HeadlessEvents, KeyMapSetsTheClassicBitOfEachHeldKey) {
    HeadlessKeyDown(kKeyCodeEscape);
    HeadlessKeyDown(kKeyCodeCommand);
    HeadlessKeyDown(kKeyCodeOption);
    HeadlessKeyDown(0x00); // A: byte 0, least significant bit -> index 7

    uint32_t map[4];
    PlatformGetKeys(map);
    EXPECT_EQ(map[0], 0x01000000u);
    // Command 48, Escape 50, Option 61, counted from word 1's top bit.
    EXPECT_EQ(map[1], (0x80000000u >> 16) | (0x80000000u >> 18) | (0x80000000u >> 29));
    EXPECT_EQ(map[2], 0u);
    EXPECT_EQ(map[3], 0u);
    for (int n : {7, 48, 50, 61})
        EXPECT_TRUE(KeyMapBit(map, n)) << n;
    EXPECT_FALSE(KeyMapBit(map, 49));
    EXPECT_FALSE(KeyMapBit(map, 128));
    EXPECT_FALSE(KeyMapBit(map, -1));

    HeadlessKeyUp(kKeyCodeEscape);
    PlatformGetKeys(map);
    EXPECT_FALSE(KeyMapBit(map, 50));
    EXPECT_TRUE(KeyMapBit(map, 48));
}

TEST_F(HeadlessEvents, MouseDeltaAccumulatesUntilTaken) {
    HeadlessSetMainScreenSize(800, 600);
    HeadlessMouseMove(5, 3);
    HeadlessMouseMove(-2, 4);
    Point delta = PlatformTakeMouseDelta();
    EXPECT_EQ(delta.h, 3);
    EXPECT_EQ(delta.v, 7);
    delta = PlatformTakeMouseDelta();
    EXPECT_EQ(delta.h, 0);
    EXPECT_EQ(delta.v, 0);

    // The pointer stays on the screen; the delta still counts all movement.
    HeadlessMouseMove(-100, 1000);
    Point pointer = PlatformGetGlobalMouse();
    EXPECT_EQ(pointer.h, 0);
    EXPECT_EQ(pointer.v, 599);
    EXPECT_EQ(PlatformTakeMouseDelta().v, 1000);

    // A warp moves the pointer without adding movement.
    PlatformWarpGlobalMouse({100, 200});
    EXPECT_EQ(PlatformGetGlobalMouse().h, 200);
    EXPECT_EQ(PlatformTakeMouseDelta().h, 0);

    // In capture mode the pointer is held while movement keeps arriving.
    PlatformSetCaptureMode(true);
    HeadlessMouseMove(40, -10);
    EXPECT_EQ(PlatformGetGlobalMouse().h, 200);
    delta = PlatformTakeMouseDelta();
    EXPECT_EQ(delta.h, 40);
    EXPECT_EQ(delta.v, -10);

    // Huge bursts clamp instead of wrapping.
    for (int i = 0; i < 4; ++i)
        HeadlessMouseMove(30000, 0);
    EXPECT_EQ(PlatformTakeMouseDelta().h, 32767);
}

TEST_F(HeadlessEvents, ButtonGivesMouseDownAndUpAtThePointer) {
    HeadlessMouseMove(12, 34);
    HeadlessMouseDown();
    EXPECT_TRUE(PlatformIsButtonDown());
    HeadlessMouseDown(); // already down: no second event
    HeadlessMouseUp();
    EXPECT_FALSE(PlatformIsButtonDown());

    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, mouseDown);
    EXPECT_EQ(event.where.h, 12);
    EXPECT_EQ(event.where.v, 34);
    EXPECT_EQ(event.modifiers, 0); // btnState is never set
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, mouseUp);
    EXPECT_FALSE(PlatformGetNextEvent(everyEvent, &event));
}

TEST_F(HeadlessEvents, FocusChangesGiveSuspendAndResume) {
    EXPECT_TRUE(PlatformIsFrontmost());
    HeadlessSetFrontmost(false);
    HeadlessSetFrontmost(false);
    EXPECT_FALSE(PlatformIsFrontmost());
    HeadlessSetFrontmost(true);

    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(osMask, &event));
    EXPECT_EQ(event.what, osEvt);
    EXPECT_EQ(event.message, uint32_t(suspendResumeMessage) << 24);
    ASSERT_TRUE(PlatformGetNextEvent(osMask, &event));
    EXPECT_EQ(event.message, (uint32_t(suspendResumeMessage) << 24) | resumeFlag);
    EXPECT_FALSE(PlatformGetNextEvent(osMask, &event));
}

TEST_F(HeadlessEvents, FullQueueDropsTheOldestButNeverARequest) {
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::ShowPreferences));
    for (uint32_t i = 0; i < 300; ++i)
        HeadlessPostEvent(Make(keyDown, i));

    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, kHighLevelEvent);
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.message, 300u - 255u); // the newest 255 key events remain
}

TEST_F(HeadlessEvents, RequestsArriveAsHighLevelEventsInOrder) {
    AppleRequest open = MakeAppleRequest(AppleRequestKind::OpenDocuments);
    open.paths = {"/tmp/a level", "/tmp/b"};
    PlatformPostAppleRequest(open);
    PlatformPostAppleRequest(MakeAppleRequest(AppleRequestKind::GetURL));

    EventRecord event;
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, kHighLevelEvent);
    EXPECT_EQ(event.message, kCoreEventClass);
    EXPECT_EQ((uint32_t(uint16_t(event.where.v)) << 16) | uint16_t(event.where.h),
              kAEOpenDocuments);
    ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.message, kInternetEventClass);

    AppleRequest request;
    ASSERT_TRUE(PlatformTakeAppleRequest(&request));
    EXPECT_EQ(request.kind, AppleRequestKind::OpenDocuments);
    EXPECT_EQ(request.paths, open.paths);
    ASSERT_TRUE(PlatformTakeAppleRequest(&request));
    EXPECT_EQ(request.kind, AppleRequestKind::GetURL);
    EXPECT_FALSE(PlatformTakeAppleRequest(&request));
}

// Each of the quit signals: the first signal and its number, then the
// others adding nothing.
TEST_F(HeadlessEvents, QuitSignalsBecomeOneQuitRequestAndTheHandlerStays) {
    for (const int first : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(first);
        const QuitSignalsInstalled quitSignals;
        EXPECT_FALSE(PlatformQuitSignalled());
        std::raise(first);
        EXPECT_EQ(PlatformPendingAppleRequests(), 0u); // nothing happens in the handler
        EXPECT_TRUE(PlatformQuitSignalled());
        EXPECT_EQ(PlatformQuitSignalNumber(), first);

        EventRecord event;
        ASSERT_TRUE(PlatformGetNextEvent(everyEvent, &event));
        EXPECT_EQ(event.what, kHighLevelEvent);
        EXPECT_EQ(event.message, kCoreEventClass);
        EXPECT_FALSE(PlatformGetNextEvent(everyEvent, &event));

        AppleRequest request;
        ASSERT_TRUE(PlatformTakeAppleRequest(&request));
        EXPECT_EQ(request.kind, AppleRequestKind::Quit);
        EXPECT_EQ(request.eventID, kAEQuitApplication);
        EXPECT_FALSE(PlatformTakeAppleRequest(&request));

        // The handler is still installed (a default action would end the
        // test binary here), and the program is quitting already: no second
        // request.
        for (const int later : {SIGTERM, SIGINT, SIGHUP})
            std::raise(later);
        PlatformFlushEvents(0);
        EXPECT_EQ(PlatformPendingAppleRequests(), 0u);
        EXPECT_EQ(PlatformQuitSignalNumber(), first);
    }
}

// The window's close goes where the application's gate sends it, as it
// comes: a request the next fetch takes (every modal run ending meanwhile),
// the program's quit, or nothing at all.
TEST_F(HeadlessEvents, AWindowCloseIsARequestAQuitOrNothingAsTheGateSays) {
    struct Case {
        const char* name;
        WindowCloseGate gate;
        size_t requests;
        bool waiting;
        bool quit;
    };
    const Case cases[] = {
        {"no gate: a request", nullptr, 1, true, false},
        {"request", [] { return WindowCloseUse::Request; }, 1, true, false},
        {"quit", [] { return WindowCloseUse::Quit; }, 1, false, true},
        {"drop", [] { return WindowCloseUse::Drop; }, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformSetWindowCloseGate(c.gate);
        PlatformPostWindowClose();
        EXPECT_EQ(PlatformPendingAppleRequests(), c.requests);
        EXPECT_EQ(PlatformWindowCloseWaiting(), c.waiting);
        EXPECT_EQ(PlatformQuitAsked(), c.quit);
        EXPECT_FALSE(PlatformQuitSignalled());
        EXPECT_EQ(PlatformModalRunsCancelled(), c.waiting || c.quit);
        // A quit is asked once: a second close adds no request.
        PlatformPostWindowClose();
        EXPECT_EQ(PlatformPendingAppleRequests(), c.quit ? 1u : 2 * c.requests);

        // Each request has its high-level event for the fetch.
        const size_t posted = PlatformPendingAppleRequests();
        EventRecord event;
        for (size_t i = 0; i < posted; ++i)
            ASSERT_TRUE(PlatformGetNextEvent(highLevelEventMask, &event));
        EXPECT_FALSE(PlatformGetNextEvent(highLevelEventMask, &event));
        AppleRequest request;
        while (PlatformTakeAppleRequest(&request)) {
            EXPECT_EQ(request.kind, AppleRequestKind::Quit);
            EXPECT_EQ(request.windowClose, c.waiting);
        }
        // Taken, the request waits no more; the quit stays asked.
        EXPECT_FALSE(PlatformWindowCloseWaiting());
        EXPECT_EQ(PlatformModalRunsCancelled(), c.quit);
        PlatformForgetQuitSignal();
        EXPECT_FALSE(PlatformQuitAsked());
    }
    PlatformSetWindowCloseGate(nullptr);
}

// A signal the parent left blocked, pending when the program starts, is
// taken as the handler is installed, before any start-up work.
TEST_F(HeadlessEvents, ASignalPendingAtTheStartIsTakenAsTheHandlerIsInstalled) {
    sigset_t hangUp, before;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &hangUp, &before), 0);
    std::raise(SIGHUP);
    {
        const QuitSignalsInstalled quitSignals;
        EXPECT_EQ(PlatformQuitSignalNumber(), SIGHUP);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// A program started under nohup was asked to outlive the hang-up: it stays
// ignored, and the other quit signals are still heard.
TEST_F(HeadlessEvents, AHangUpIgnoredFromTheStartStaysIgnored) {
    const QuitSignalsInstalled quitSignals;
    signal(SIGHUP, SIG_IGN);
    PlatformInstallQuitSignals();
    std::raise(SIGHUP);
    EXPECT_FALSE(PlatformQuitSignalled());
    std::raise(SIGTERM);
    EXPECT_EQ(PlatformQuitSignalNumber(), SIGTERM);
}

namespace {

bool Held(uint8_t keyCode) {
    uint32_t map[4];
    PlatformGetKeys(map);
    return KeyMapBit(map, KeyIndexOfKeyCode(keyCode));
}

// The key events queued, one letter each: d down, r repeat, u up.
std::string KeyEventsQueued() {
    std::string kinds;
    EventRecord event;
    while (PlatformGetNextEvent(keyDownMask | autoKeyMask | keyUpMask, &event))
        kinds += event.what == keyDown ? 'd' : event.what == autoKey ? 'r' : 'u';
    return kinds;
}

} // namespace

// A key is seen only by the modal level its press came at: a box opened
// over a held key sees it up and gets none of its repeats, and what lies
// beneath has it back when the box closes; a key pressed in a box and held
// as it closes is nobody's, repeats and release included, until pressed
// again; and a press a menu took is nobody's at once. Modifier keys are
// everyone's.
TEST_F(HeadlessEvents, AKeyIsSeenOnlyByTheModalLevelItsPressCameAt) {
    constexpr uint8_t kA = 0x00;
    HeadlessKeyDown(kKeyCodeShift);
    HeadlessKeyDown(kKeyCodeEscape);
    EXPECT_EQ(KeyEventsQueued(), "d");

    PlatformKeysEnterModal();
    HeadlessKeyRepeat(kKeyCodeEscape);
    EXPECT_FALSE(Held(kKeyCodeEscape));
    EXPECT_TRUE(Held(kKeyCodeShift));
    EXPECT_EQ(PlatformCurrentModifiers() & shiftKey, shiftKey);
    EXPECT_EQ(KeyEventsQueued(), "");
    PlatformKeysLeaveModal();
    HeadlessKeyRepeat(kKeyCodeEscape);
    EXPECT_TRUE(Held(kKeyCodeEscape));
    HeadlessKeyUp(kKeyCodeEscape);
    EXPECT_EQ(KeyEventsQueued(), "ru");

    PlatformKeysEnterModal();
    HeadlessKeyDown(kKeyCodeEscape);
    HeadlessKeyRepeat(kKeyCodeEscape);
    EXPECT_TRUE(Held(kKeyCodeEscape));
    EXPECT_EQ(KeyEventsQueued(), "dr");
    // A tap the box left unread goes with it too.
    HeadlessKeyDown(kA);
    HeadlessKeyUp(kA);
    PlatformKeysLeaveModal();
    EXPECT_EQ(KeyEventsQueued(), "");
    HeadlessKeyRepeat(kKeyCodeEscape);
    EXPECT_FALSE(Held(kKeyCodeEscape));
    HeadlessKeyUp(kKeyCodeEscape);
    EXPECT_EQ(KeyEventsQueued(), "");
    HeadlessKeyDown(kKeyCodeEscape);
    EXPECT_TRUE(Held(kKeyCodeEscape));
    EXPECT_EQ(KeyEventsQueued(), "d");

    PlatformTakeKeyPress(kKeyCodeEscape);
    HeadlessKeyRepeat(kKeyCodeEscape);
    EXPECT_FALSE(Held(kKeyCodeEscape));
    HeadlessKeyUp(kKeyCodeEscape);
    HeadlessKeyDown(kKeyCodeEscape);
    EXPECT_TRUE(Held(kKeyCodeEscape));
    EXPECT_EQ(KeyEventsQueued(), "d");
}
