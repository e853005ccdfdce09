// What runs while the main thread waits. The engine's loop timers (the
// streamed music's refill among them) must fire whenever the main thread
// waits, and so also inside dialogs, fades and other nested loops. Every
// wait of the main thread (the event fetches and waits, the sleeps until a
// tick or for a time, the passes of the modal loops) calls
// PlatformServeWaitingTasks, which runs the one procedure the engine
// installed: its loop timers.
#pragma once

#include <cstdint>

using WaitingTasksProc = void (*)();
// Installs the procedure (null removes it).
void PlatformSetWaitingTasks(WaitingTasksProc proc);
// Runs the procedure. Nothing off the main thread, and nothing while the
// procedure already runs (a wait inside it does not re-enter it).
void PlatformServeWaitingTasks();
// Sleeps on the current clock for us microseconds, in steps of at most one
// tick (1/60 s), serving the waiting tasks after each step.
void PlatformWaitMicroseconds(uint64_t us);

// Repeating timers served by every wait of the main thread (the modal
// loops, event fetches, sleeps): the procedure is called with the user data
// every interval seconds, the first time after delay.
struct OpaqueLoopTimer;
using LoopTimerRef = OpaqueLoopTimer*;
using LoopTimerProc = void (*)(LoopTimerRef timer, void* userData);
LoopTimerRef InstallLoopTimer(double delay, double interval, LoopTimerProc proc, void* userData);
void RemoveLoopTimer(LoopTimerRef timer);
// Fires the timers that are due.
void ServeLoopTimers();
