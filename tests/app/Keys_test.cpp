#include "engine/app/QN_Keys.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

constexpr uint8_t kKeyCodeA = 0x00;

// Headless keys, no task running. Tests that drive the counters call
// KeyTasks themselves and mark the task installed, so TaskKey reads them.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetEvents();
        APPL = ApplInfo();
        FlushTaskKeys();
        taskInstalled = 0;
    }
    void TearDown() override {
        taskInstalled = 0;
        FlushTaskKeys();
        PlatformCloseWindow();
        HeadlessResetEvents();
    }

    // A press and a release, each seen by the task.
    void Tap(uint8_t keyCode) {
        HeadlessKeyDown(keyCode);
        KeyTasks();
        HeadlessKeyUp(keyCode);
        KeyTasks();
    }
};

TEST_F(KeysTest, KeyCodesMapToTheirIndexInTheKeyboardMap) {
    const struct {
        uint8_t keyCode;
        int16_t index;
    } keys[] = {{kKeyCodeCommand, 48},  {kKeyCodeEscape, 50}, {kKeyCodeOption, 61},
                {kKeyCodeCapsLock, 62}, {kKeyCodeA, 7},       {kKeyCodeUpArrow, 121}};
    for (const auto& key : keys) {
        SCOPED_TRACE(testing::Message() << "key code " << int(key.keyCode));
        EXPECT_EQ(KeyIndexOfKeyCode(key.keyCode), key.index);
        EXPECT_FALSE(AnyKey());
        HeadlessKeyDown(key.keyCode);
        EXPECT_TRUE(KeyDown(key.index));
        EXPECT_TRUE(AnyKey());
        EXPECT_FALSE(KeyDown(key.keyCode == kKeyCodeA ? 8 : 7));
        HeadlessKeyUp(key.keyCode);
        EXPECT_FALSE(KeyDown(key.index));
    }
}

TEST_F(KeysTest, IndexesOutsideTheMapAnswerZero) {
    // Key index 127 is held, and 0 and 1 are the map's first bits.
    HeadlessKeyDown(0x78);
    HeadlessKeyDown(kKeyCodeA);
    HeadlessKeyDown(0x01);
    ASSERT_TRUE(KeyDown(127));
    taskInstalled = 1;
    KeyTasks();
    for (int16_t n : {128, 129, 255, 1000, -1, -128}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(KeyDown(n), 0);
        EXPECT_EQ(TaskKey(n), 0);
    }
    EXPECT_EQ(TaskKey(127), 1);
}

TEST_F(KeysTest, WithoutTheTaskTaskKeyIsKeyDown) {
    const int16_t option = KeyIndexOfKeyCode(kKeyCodeOption);
    EXPECT_EQ(TaskKey(option), 0);
    HeadlessKeyDown(kKeyCodeOption);
    KeyTasks(); // counted, but not read while no task is installed
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(TaskKey(option), 1);
    HeadlessKeyUp(kKeyCodeOption);
    EXPECT_EQ(TaskKey(option), 0);
}

TEST_F(KeysTest, TaskKeyReportsEachTapOnceAndHeldKeysOnEveryPoll) {
    taskInstalled = 1;
    const int16_t a = KeyIndexOfKeyCode(kKeyCodeA);

    // A tap between two polls: once, then never again.
    Tap(kKeyCodeA);
    EXPECT_EQ(TaskKey(a), 1);
    EXPECT_EQ(TaskKey(a), 0);
    EXPECT_EQ(TaskKey(a), 0);

    // A held key: every poll.
    HeadlessKeyDown(kKeyCodeA);
    KeyTasks();
    KeyTasks();
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(TaskKey(a), 1);
    EXPECT_EQ(keydownsPTR[a], 1);
    HeadlessKeyUp(kKeyCodeA);
    KeyTasks();
    // Its release is then consumed with the press: the trigger was set.
    EXPECT_EQ(TaskKey(a), 0);
    EXPECT_EQ(keydownsPTR[a], 0);
    EXPECT_EQ(keyupsPTR[a], 0);

    // Two taps between polls: one pair per two polls.
    Tap(kKeyCodeA);
    Tap(kKeyCodeA);
    const uint8_t expected[] = {1, 0, 1, 0, 0};
    for (uint8_t answer : expected)
        EXPECT_EQ(TaskKey(a), answer);
}

// A press a modal run took (the box closed on it) is no tap of the reader
// beneath, whether the key is let go in the box or held on after it; the
// next press is.
TEST_F(KeysTest, APressABoxTookIsNoTapBeneathIt) {
    taskInstalled = 1;
    const int16_t escape = KeyIndexOfKeyCode(kKeyCodeEscape);
    for (const bool letGoInTheBox : {true, false}) {
        SCOPED_TRACE(letGoInTheBox);
        PlatformKeysEnterModal();
        HeadlessKeyDown(kKeyCodeEscape);
        KeyTasks();
        if (letGoInTheBox) {
            HeadlessKeyUp(kKeyCodeEscape);
            KeyTasks();
        }
        PlatformKeysLeaveModal();
        KeyTasks();
        EXPECT_EQ(TaskKey(escape), 0);
        HeadlessKeyUp(kKeyCodeEscape);
        KeyTasks();
        EXPECT_EQ(TaskKey(escape), 0);
        Tap(kKeyCodeEscape);
        EXPECT_EQ(TaskKey(escape), 1);
        EXPECT_EQ(TaskKey(escape), 0);
    }
}

TEST_F(KeysTest, CountsStopAtOneHundred) {
    const int16_t escape = KeyIndexOfKeyCode(kKeyCodeEscape);
    for (int press = 0; press < 150; ++press)
        Tap(kKeyCodeEscape);
    EXPECT_EQ(keydownsPTR[escape], 100);
    EXPECT_EQ(keyupsPTR[escape], 100);

    // A press beyond the limit while released counts nothing more.
    HeadlessKeyDown(kKeyCodeEscape);
    KeyTasks();
    EXPECT_EQ(keydownsPTR[escape], 100);

    taskInstalled = 1;
    EXPECT_EQ(TaskKey(escape), 1);
    EXPECT_EQ(TaskKey(escape), 0);
    EXPECT_EQ(keydownsPTR[escape], 99);
    EXPECT_EQ(keyupsPTR[escape], 99);

    FlushTaskKeys();
    EXPECT_EQ(keydownsPTR[escape], 0);
    EXPECT_EQ(keyupsPTR[escape], 0);
    EXPECT_EQ(keytrigsPTR[escape], 0);
}

TEST_F(KeysTest, TheTaskCountsOnlyWhenTheApplicationAsksForTaskKeys) {
    const int16_t a = KeyIndexOfKeyCode(kKeyCodeA);
    HeadlessKeyDown(kKeyCodeA);
    VBLRoutines();
    EXPECT_EQ(keydownsPTR[a], 0);
    APPL.taskKeys = 1;
    VBLRoutines();
    EXPECT_EQ(keydownsPTR[a], 1);
}

TEST_F(KeysTest, MouseInRectIsHalfOpenInGameCoordinates) {
    // The window's content starts at (192, 144) on the main screen.
    ASSERT_TRUE(PlatformOpenWindow(Rect{144, 192, 624, 832}, "Test"_p));
    const Rect target{10, 20, 30, 40}; // top, left, bottom, right
    const struct {
        int h;
        int v;
        uint8_t inside;
    } points[] = {{20, 10, 1}, {39, 29, 1}, {40, 15, 0}, {25, 30, 0}, {19, 15, 0}, {25, 9, 0}};
    for (const auto& p : points) {
        PlatformWarpGlobalMouse(Point{int16_t(144 + p.v), int16_t(192 + p.h)});
        SCOPED_TRACE(testing::Message() << p.h << "," << p.v);
        EXPECT_EQ(MouseInRect(&target), p.inside);
    }
}

TEST_F(KeysTest, SystemIdleLeavesQueuedEventsAlone) {
    HeadlessKeyDown(kKeyCodeA);
    SystemIdle();
    EventRecord event;
    EXPECT_TRUE(PlatformGetNextEvent(everyEvent, &event));
    EXPECT_EQ(event.what, keyDown);
}

} // namespace

// A program that ends with the key task running, without the shut-down
// that stops it (a library's exit), ends with its own status: the task is
// stopped before its record is destroyed.
TEST(KeysDeathTest, AnExitWithTheTaskRunningEndsWithItsStatus) {
    EXPECT_EXIT(
        {
            APPL.taskKeys = 1;
            InstallTaskKeys();
            std::exit(5);
        },
        testing::ExitedWithCode(5), "");
}
