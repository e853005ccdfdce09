// The task keys are counted on the key task's thread while the main thread
// polls and flushes them: these tests run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/app/QN_Keys.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

constexpr uint8_t kKeyCodeA = 0x00;
constexpr uint8_t kKeyCodeS = 0x01;

int8_t Count(int8_t& count) {
    return std::atomic_ref<int8_t>(count).load();
}

// Waits, without a time limit of its own, until the task has seen the key
// in the state asked for (ctest's time-out ends a hung run).
void WaitForTask(int16_t index, int8_t downs, int8_t ups) {
    while (Count(keydownsPTR[index]) != downs || Count(keyupsPTR[index]) != ups)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class KeysThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessResetEvents();
        APPL = ApplInfo();
        FlushTaskKeys();
    }
    void TearDown() override {
        RemoveTaskKeys();
        FlushTaskKeys();
        HeadlessResetEvents();
        APPL = ApplInfo();
    }
};

TEST_F(KeysThreadTest, TheInstalledTaskCountsAKeyTappedBetweenPolls) {
    APPL.taskKeys = 1;
    InstallTaskKeys();
    InstallTaskKeys(); // a second install changes nothing
    ASSERT_EQ(taskInstalled, 1);
    const int16_t a = KeyIndexOfKeyCode(kKeyCodeA);

    HeadlessKeyDown(kKeyCodeA);
    WaitForTask(a, 1, 0);
    HeadlessKeyUp(kKeyCodeA);
    WaitForTask(a, 1, 1);
    EXPECT_EQ(TaskKey(a), 1);
    EXPECT_EQ(TaskKey(a), 0);
    EXPECT_EQ(TaskKey(a), 0);

    RemoveTaskKeys();
    EXPECT_EQ(taskInstalled, 0);
    RemoveTaskKeys();
    EXPECT_EQ(TaskKey(a), 0);
}

TEST_F(KeysThreadTest, PollingAndFlushingWhileTheTaskCountsKeepTheCountsConsistent) {
    std::atomic<bool> stop = false;
    std::thread task([&stop] {
        while (!stop.load())
            KeyTasks();
    });
    taskInstalled = 1;
    const int16_t a = KeyIndexOfKeyCode(kKeyCodeA);
    const int16_t s = KeyIndexOfKeyCode(kKeyCodeS);
    for (int round = 0; round < 2000; ++round) {
        if (round % 2 == 0)
            HeadlessKeyDown(kKeyCodeA);
        else
            HeadlessKeyUp(kKeyCodeA);
        if (round % 7 == 0)
            HeadlessKeyDown(kKeyCodeS);
        if (round % 7 == 3)
            HeadlessKeyUp(kKeyCodeS);
        TaskKey(a);
        TaskKey(s);
        if (round % 500 == 499)
            FlushTaskKeys();
    }
    stop = true;
    task.join();
    taskInstalled = 0;

    for (int16_t key : {a, s}) {
        EXPECT_LE(Count(keyupsPTR[key]), Count(keydownsPTR[key]));
        EXPECT_LE(Count(keydownsPTR[key]), 100);
        EXPECT_GE(Count(keyupsPTR[key]), 0);
    }
}

} // namespace
