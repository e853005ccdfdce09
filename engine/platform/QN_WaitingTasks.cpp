#include "engine/platform/QN_WaitingTasks.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/QN_Clock.h"

struct OpaqueLoopTimer {
    uint64_t due; // microseconds of the current clock
    uint64_t interval;
    uint64_t longestWait; // the delay or the interval, whichever is longer
    LoopTimerProc proc;
    void* userData;
    bool removed;
};

namespace {

// The thread that runs static initialisation is the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

// Both are touched by the main thread only; constant-initialised, so a
// procedure installed during static initialisation stays.
WaitingTasksProc gProc = nullptr;
bool gServing = false;

constexpr uint64_t kStepMicroseconds = 1000000 / 60;

std::vector<std::unique_ptr<OpaqueLoopTimer>>& Timers() {
    static std::vector<std::unique_ptr<OpaqueLoopTimer>> timers;
    return timers;
}

int gTimerDepth = 0;

} // namespace

void PlatformSetWaitingTasks(WaitingTasksProc proc) {
    gProc = proc;
}

void PlatformServeWaitingTasks() {
    // The thread first: the other two belong to the main thread.
    if (std::this_thread::get_id() != kMainThread || !gProc || gServing)
        return;
    // Cleared however the procedure ends (a test's fatal report throws).
    struct Serving {
        Serving() { gServing = true; }
        ~Serving() { gServing = false; }
    } serving;
    gProc();
}

void PlatformWaitMicroseconds(uint64_t us) {
    Clock& clock = CurrentClock();
    do {
        const uint64_t step = std::min(us, kStepMicroseconds);
        if (step > 0)
            clock.SleepMicroseconds(step);
        us -= step;
        PlatformServeWaitingTasks();
    } while (us > 0);
}

// ---- Timers ---------------------------------------------------------------------------------

LoopTimerRef InstallLoopTimer(double delay, double interval, LoopTimerProc proc, void* userData) {
    if (!proc)
        return nullptr;
    // Every wait of the main thread serves the timers from now on.
    PlatformSetWaitingTasks(ServeLoopTimers);
    auto micros = [](double seconds) { return uint64_t(std::max(0.0, seconds) * 1e6); };
    auto timer = std::make_unique<OpaqueLoopTimer>();
    timer->due = CurrentClock().Microseconds() + micros(delay);
    timer->interval = std::max<uint64_t>(1, micros(interval));
    timer->longestWait = std::max(micros(delay), timer->interval);
    timer->proc = proc;
    timer->userData = userData;
    timer->removed = false;
    LoopTimerRef ref = timer.get();
    Timers().push_back(std::move(timer));
    return ref;
}

void RemoveLoopTimer(LoopTimerRef timer) {
    auto& timers = Timers();
    for (auto& t : timers)
        if (t.get() == timer)
            t->removed = true;
    if (gTimerDepth == 0)
        timers.erase(
            std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
            timers.end());
}

void ServeLoopTimers() {
    auto& timers = Timers();
    ++gTimerDepth;
    // A procedure may install timers: those wait for the next pass.
    const size_t count = timers.size();
    for (size_t i = 0; i < count; ++i) {
        OpaqueLoopTimer* t = timers[i].get();
        const uint64_t now = CurrentClock().Microseconds();
        // A timer is never due further ahead than its longest wait: one that
        // is was set on another clock (tests put clocks in and take them
        // out) and waits its interval from now on this one.
        if (t->due > now && t->due - now > t->longestWait)
            t->due = now + t->interval;
        if (t->removed || now < t->due)
            continue;
        t->due = std::max(t->due + t->interval, now);
        t->proc(t, t->userData);
    }
    --gTimerDepth;
    if (gTimerDepth == 0)
        timers.erase(
            std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
            timers.end());
}
