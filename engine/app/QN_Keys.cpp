#include "engine/app/QN_Keys.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Atomics.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"

int8_t keydownsPTR[128] = {};
int8_t keyupsPTR[128] = {};
int8_t keytrigsPTR[128] = {};
uint8_t taskInstalled = 0;
uint32_t theKeyMap[4] = {};

namespace {

constexpr int8_t kMaxCount = 100;

bool ValidKey(int16_t n) {
    return n >= 0 && n < 128;
}

int8_t Load(int8_t& count) {
    return std::atomic_ref<int8_t>(count).load(std::memory_order_acquire);
}

void Store(int8_t& count, int8_t value) {
    std::atomic_ref<int8_t>(count).store(value, std::memory_order_release);
}

// Adds one to a count only while it still holds the value the task read.
// A plain add could land after the main thread flushed the counts, leaving
// a release without its press, and the key would never be counted again.
void AddOneIfUnchanged(int8_t& count, int8_t seen) {
    std::atomic_ref<int8_t>(count).compare_exchange_strong(seen, int8_t(seen + 1),
                                                           std::memory_order_acq_rel);
}

// The taken presses of each key (PlatformKeyTakes) as TaskKey last saw
// them.
uint32_t takesSeen[128] = {};

// A press taken from this level (a box that closed on it, a menu's key
// equivalent) was counted while its box stood, and its release, or the key
// hidden once the box was gone, counted after: forgotten, it is no tap.
void ForgetTakenPress(int16_t n) {
    const uint32_t takes = PlatformKeyTakes(n);
    if (takes == takesSeen[n])
        return;
    takesSeen[n] = takes;
    // Presses before releases, for the same reason as in TaskKey.
    Store(keydownsPTR[n], 0);
    Store(keyupsPTR[n], 0);
    keytrigsPTR[n] = 0;
}

// The display task: a thread that runs VBLRoutines at the display's usual
// 60 Hz in real time, whatever clock the engine reads.
struct KeyTask {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
};

KeyTask& Task() {
    static KeyTask task;
    return task;
}

void RunKeyTask() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::microseconds(1000000 / 60);
    KeyTask& task = Task();
    auto next = Clock::now();
    std::unique_lock<std::mutex> lock(task.mutex);
    while (!task.stop) {
        lock.unlock();
        VBLRoutines();
        lock.lock();
        next += kPeriod;
        task.wake.wait_until(lock, next, [&task] { return task.stop; });
    }
}

} // namespace

uint8_t KeyDown(int16_t n) {
    PlatformGetKeys(theKeyMap);
    return ValidKey(n) && KeyMapBit(theKeyMap, n) ? 1 : 0;
}

uint8_t AnyKey() {
    PlatformGetKeys(theKeyMap);
    return (theKeyMap[0] | theKeyMap[1] | theKeyMap[2] | theKeyMap[3]) != 0 ? 1 : 0;
}

uint8_t TaskKey(int16_t n) {
    if (!ValidKey(n))
        return 0;
    ForgetTakenPress(n);
    const int8_t downs = Load(keydownsPTR[n]);
    const int8_t ups = Load(keyupsPTR[n]);
    uint8_t answer;
    if (downs == 0) {
        keytrigsPTR[n] = 0;
        answer = 0;
    } else if (ups == 0) {
        keytrigsPTR[n] = 1;
        answer = 1;
    } else if (!keytrigsPTR[n]) {
        keytrigsPTR[n] = 1;
        answer = 1;
    } else {
        // One press and its release are consumed; both counts are non-zero
        // and only this thread takes from them. The press goes first: taking
        // the release first would let the task, seeing the key up, count the
        // same release again.
        keytrigsPTR[n] = 0;
        AtomicAdd8(-1, &keydownsPTR[n]);
        AtomicAdd8(-1, &keyupsPTR[n]);
        answer = 0;
    }
    if (!taskInstalled)
        return KeyDown(n);
    return answer;
}

void FlushTaskKeys() {
    // Presses before releases, for the same reason as in TaskKey. The task
    // may be running, so the stores are atomic too.
    for (int8_t& count : keydownsPTR)
        Store(count, 0);
    for (int8_t& count : keyupsPTR)
        Store(count, 0);
    std::fill(std::begin(keytrigsPTR), std::end(keytrigsPTR), int8_t(0));
}

void InstallTaskKeys() {
    if (taskInstalled)
        return;
    KeyTask& task = Task();
    // An exit that skips the shut-down stops the task before the task's
    // record is destroyed (a running thread's record ends the process
    // abnormally) and before what its look at the keys reads goes.
    static const bool stoppedAtExit = std::atexit(RemoveTaskKeys) == 0;
    (void)stoppedAtExit;
    task.stop = false;
    task.thread = std::thread(RunKeyTask);
    taskInstalled = 1;
}

void RemoveTaskKeys() {
    if (!taskInstalled)
        return;
    KeyTask& task = Task();
    {
        std::lock_guard<std::mutex> lock(task.mutex);
        task.stop = true;
    }
    task.wake.notify_all();
    task.thread.join();
    taskInstalled = 0;
}

void VBLRoutines() {
    if (APPL.taskKeys)
        KeyTasks();
}

void KeyTasks() {
    uint32_t map[4];
    PlatformGetKeys(map);
    for (int16_t n = 0; n < 128; ++n) {
        const int8_t downs = Load(keydownsPTR[n]);
        const int8_t ups = Load(keyupsPTR[n]);
        if (KeyMapBit(map, n)) {
            if (downs == ups && downs < kMaxCount)
                AddOneIfUnchanged(keydownsPTR[n], downs);
        } else if (ups < downs && ups < kMaxCount) {
            AddOneIfUnchanged(keyupsPTR[n], ups);
        }
    }
}

uint8_t MouseInRect(const Rect* rect) {
    const Point global = PlatformGetGlobalMouse();
    const Rect window = PlatformWindowBounds();
    Point where{int16_t(global.v - window.top), int16_t(global.h - window.left)};
    ScaleMouseForOpenGL(&where, 0);
    return where.h >= rect->left && where.h < rect->right && where.v >= rect->top &&
                   where.v < rect->bottom
               ? 1
               : 0;
}
