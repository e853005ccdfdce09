// A display's periodic task. Either kind runs on a thread of its own that
// sleeps until each wake-up: the per-refresh task when the display gives a
// refresh rate, the 16 ms timer when it does not. A stop request wakes the
// thread at once, and removal joins it, so it returns as soon as the thread
// has ended, even when the thread ended by itself.
//
// The task's times come from the system's steady clock, not the engine's
// clock: the engine's clock belongs to the main thread (tests replace it).
#include "engine/graphics/QN_DisplayTask.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Displays.h"

struct DisplayTaskThread {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    // The task has read what it needs and set taskStatus.
    bool started = false;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kTimerSeconds = 0.016;
// The share of the beam's distance from the blank made up each period, and
// the lateness (in periods) past which a wake-up gets no correction.
constexpr double kCorrectionGain = 0.3;
constexpr double kOnTimeWindow = 0.1;

std::atomic<uint32_t> gLastTaskNumber{0};

double Now() {
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

// There is no beam position on this system; it reads as the top line, which
// makes every correction 0.
int32_t BeamPosition(const Display&) {
    return 0;
}

// Sleeps until the time (seconds on the steady clock) or a stop request;
// true when the task is to stop.
bool SleepUntil(Display& display, double when) {
    DisplayTaskThread& task = *display.taskThread;
    const auto deadline = SteadyClock::time_point(
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(when)));
    std::unique_lock<std::mutex> hold(task.lock);
    return task.wake.wait_until(hold, deadline, [&] { return display.taskStatus.load() != 0; });
}

void ReportStarted(Display& display, int32_t status) {
    DisplayTaskThread& task = *display.taskThread;
    {
        std::lock_guard<std::mutex> hold(task.lock);
        display.taskStatus = status;
        task.started = true;
    }
    task.wake.notify_all();
}

void TimerThread(Display* display) {
    ReportStarted(*display, 0);
    while (!SleepUntil(*display, Now() + kTimerSeconds))
        Display::MyTMTask(display);
}

// Numbers of running per-refresh tasks are never 0.
uint32_t NextTaskNumber() {
    uint32_t number = ++gLastTaskNumber;
    return number != 0 ? number : ++gLastTaskNumber;
}

} // namespace

double NextVBLWakeUp(double next, double now, double period, double lineRate, int32_t beam,
                     int32_t height) {
    double correction = 0;
    const double error = now - next;
    if (std::abs(error) < kOnTimeWindow * period) {
        // Past the middle, the beam is read as lines before the blank.
        if (beam > 0.5 * height)
            beam -= height;
        correction = kCorrectionGain * beam / lineRate;
    }
    return next + period - correction;
}

void Display::MyTMTask(Display* display) {
    if (display->vblProc)
        display->vblProc();
}

int32_t Display::MPTaskProcedure(void* param) {
    if (!param)
        return -1;
    Display& display = *static_cast<Display*>(param);
    PlatformDisplayMode current;
    Resolution mode;
    int32_t status = PlatformCurrentDisplayMode(display.displayID, &current)
                         ? ExtractModeDictionaryInfo(&current, &mode)
                         : 3;
    // A mode without lines or refresh would make the period endless.
    if (status == 0 && (mode.height == 0 || mode.refresh == 0))
        status = 3;
    ReportStarted(display, status);
    if (status == 0) {
        const double height = mode.height;
        const double period = 65536.0 / mode.refresh;
        const double lineRate = double(mode.refresh) * height / 65536.0;
        int32_t beam = BeamPosition(display);
        if (beam > int32_t(mode.height))
            beam = 0;
        double next = Now() + (height - beam) / lineRate;
        while (!SleepUntil(display, next)) {
            beam = BeamPosition(display);
            next = NextVBLWakeUp(next, Now(), period, lineRate, beam, int32_t(mode.height));
            if (display.vblProc)
                display.vblProc();
        }
        display.taskStatus = 0;
    }
    display.mpTask = 0;
    return display.taskStatus;
}

void Display::InstallVBLTask(void (*proc)()) {
    if (vblInstalled)
        return;
    vblProc = proc;
    mpTask = 0;
    taskStatus = 0;
    PlatformDisplayMode current;
    const bool perRefresh =
        PlatformCurrentDisplayMode(displayID, &current) && uint32_t(current.refreshRate) != 0;
    taskThread = new DisplayTaskThread;
    try {
        if (perRefresh) {
            mpTask = NextTaskNumber();
            taskThread->thread = std::thread([this] { MPTaskProcedure(this); });
        } else {
            taskThread->thread = std::thread(TimerThread, this);
        }
    } catch (const std::system_error& failure) {
        delete taskThread;
        taskThread = nullptr;
        mpTask = 0;
        vblProc = nullptr;
        Str255 code = {0};
        AddNumToString(failure.code().value(), code);
        ErrorDialog("Unable to initialize vbl tasks"_p, code, 0, 1);
        return;
    }
    {
        std::unique_lock<std::mutex> hold(taskThread->lock);
        taskThread->wake.wait(hold, [this] { return taskThread->started; });
    }
    if (const int32_t status = taskStatus; status != 0) {
        // The task has ended already.
        taskThread->thread.join();
        delete taskThread;
        taskThread = nullptr;
        taskStatus = 0;
        vblProc = nullptr;
        Str255 code = {0};
        AddNumToString(status, code);
        ErrorDialog("A problem occurred during a vbl task"_p, code, 0, 1);
        return;
    }
    vblInstalled = 1;
}

void Display::RemoveVBLTask() {
    if (!vblInstalled)
        return;
    if (taskThread) {
        {
            std::lock_guard<std::mutex> hold(taskThread->lock);
            taskStatus = -1;
        }
        taskThread->wake.notify_all();
        if (taskThread->thread.joinable())
            taskThread->thread.join();
        delete taskThread;
        taskThread = nullptr;
    }
    mpTask = 0;
    taskStatus = 0;
    vblProc = nullptr;
    vblInstalled = 0;
}
