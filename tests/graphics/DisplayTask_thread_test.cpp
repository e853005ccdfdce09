// A display's periodic task on its own thread: the per-refresh task and the
// 16 ms timer call their procedure until removed, removal waits for the
// thread and never hangs, also when the task ended by itself, and a display
// takes one task at a time. Waits for the task are bounded real sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/graphics/QN_Displays.h"
#include "engine/platform/QN_PlatformDisplays.h"
#include "tests/support/ErrorCapture.h"

namespace {

std::atomic<int> gFirstCalls{0};
std::atomic<int> gSecondCalls{0};

void First() {
    ++gFirstCalls;
}

void Second() {
    ++gSecondCalls;
}

// Waits (at most 10 s) until the procedure has run count more times.
bool RunsAgain(const std::atomic<int>& calls, int count) {
    const int target = calls.load() + count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calls.load() < target) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class DisplayTask : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetDisplays();
        gFirstCalls = 0;
        gSecondCalls = 0;
        display.displayID = 1;
    }
    void TearDown() override {
        display.RemoveVBLTask();
        HeadlessResetDisplays();
    }

    Display display;
};

} // namespace

TEST_F(DisplayTask, TheTaskRunsEachPeriodUntilRemoved) {
    for (float hertz : {75.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << hertz << " Hz");
        HeadlessSetDisplayRefresh(hertz);
        display.InstallVBLTask(First);
        ASSERT_EQ(display.vblInstalled, 1);
        // A refresh rate makes the per-refresh task; none, the timer.
        EXPECT_EQ(display.mpTask.load() != 0, hertz != 0);
        ASSERT_TRUE(RunsAgain(gFirstCalls, 3));

        display.RemoveVBLTask();
        EXPECT_EQ(display.vblInstalled, 0);
        EXPECT_EQ(display.mpTask.load(), 0u);
        EXPECT_EQ(display.vblProc, nullptr);
        const int calls = gFirstCalls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        EXPECT_EQ(gFirstCalls.load(), calls);
    }
}

TEST_F(DisplayTask, ASecondInstallKeepsTheFirstTask) {
    display.InstallVBLTask(First);
    display.InstallVBLTask(Second);
    ASSERT_TRUE(RunsAgain(gFirstCalls, 2));
    display.RemoveVBLTask();
    EXPECT_EQ(gSecondCalls.load(), 0);

    // Removing again does nothing; installing works again.
    display.RemoveVBLTask();
    display.InstallVBLTask(Second);
    EXPECT_TRUE(RunsAgain(gSecondCalls, 2));
}

TEST_F(DisplayTask, ATaskThatCannotReadTheModeEndsAndLeavesNothingToWaitFor) {
    ErrorCapture capture;
    // The installer reads the refresh rate; the task's own read fails.
    HeadlessFailDisplayModeReadsAfter(1);
    EXPECT_THROW(display.InstallVBLTask(First), FatalReportRaised);
    EXPECT_EQ(capture.Reports().back().text, "Error:  A problem occurred during a vbl task");
    EXPECT_EQ(capture.Reports().back().context, "3");
    EXPECT_EQ(display.vblInstalled, 0);
    EXPECT_EQ(display.mpTask.load(), 0u);
    // Nothing is left running, so removal returns at once.
    display.RemoveVBLTask();
    EXPECT_EQ(gFirstCalls.load(), 0);

    HeadlessFailDisplayModeReadsAfter(-1);
    display.InstallVBLTask(First);
    EXPECT_TRUE(RunsAgain(gFirstCalls, 1));
}

TEST_F(DisplayTask, ADisplayDestroyedWithItsTaskStopsIt) {
    {
        Display other;
        other.displayID = 1;
        other.InstallVBLTask(Second);
        ASSERT_TRUE(RunsAgain(gSecondCalls, 1));
    }
    const int calls = gSecondCalls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(gSecondCalls.load(), calls);
}
