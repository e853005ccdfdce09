#include "engine/platform/QN_WaitingTasks.h"

#include <algorithm>
#include <thread>

#include "engine/platform/QN_Clock.h"

namespace {

// The thread that runs static initialisation is the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

// Both are touched by the main thread only; constant-initialised, so a
// procedure installed during static initialisation stays.
WaitingTasksProc gProc = nullptr;
bool gServing = false;

constexpr uint64_t kStepMicroseconds = 1000000 / 60;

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
