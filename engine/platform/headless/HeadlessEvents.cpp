/*
 * Plays the part of the user and the window system when there is neither: calls become key
 * strokes, pointer moves, button changes and window events in the shared event queue, while wheel
 * turns are dispatched directly. A pump hook lets a test inject input each time
 * HeadlessRunPumpHook is called. Resetting the input drops that hook, so it must be set again
 * afterwards.
 */
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"

namespace {

HeadlessPumpHook gPumpHook = nullptr;
void* gPumpUser = nullptr;
// HeadlessResetInput leaves this alone, so a hook that resets the input and sets a new hook is
// still not re-entered.
bool gInPumpHook = false;

} // namespace

void HeadlessResetEvents() {
    HeadlessResetInput();
    WindowStateReset();
}

void HeadlessResetInput() {
    EventQueueReset();
    gPumpHook = nullptr;
    gPumpUser = nullptr;
    PlatformClearAppleRequests();
}

void HeadlessPostEvent(const EventRecord& event) {
    EventRecord stamped = event;
    // A time of zero means unset and takes the current tick.
    if (stamped.when == 0)
        stamped.when = PlatformTickCount();
    EventQueuePost(stamped);
}

void HeadlessKeyDown(uint8_t keyCode) {
    if (keyCode >= 128)
        return;
    // Caps lock toggles on the press and bypasses the ordinary key strokes; its release goes
    // through HeadlessKeyUp like any other key.
    if (keyCode == kKeyCodeCapsLock) {
        if (EventQueueSetKey(keyCode, true))
            EventQueueSetCapsLock(!EventQueueCapsLock());
        return;
    }
    EventQueueKeyStroke(keyCode, KeyStroke::Press);
}

void HeadlessKeyUp(uint8_t keyCode) {
    if (keyCode >= 128)
        return;
    EventQueueKeyStroke(keyCode, KeyStroke::Release);
}

void HeadlessKeyRepeat(uint8_t keyCode) {
    if (keyCode < 128)
        EventQueueKeyStroke(keyCode, KeyStroke::Repeat);
}

void HeadlessMouseMove(int dh, int dv) {
    // The relative movement is added first because capture mode still reports it while the pointer
    // stands still.
    EventQueueAddMouseDelta(dh, dv);
    if (PlatformIsCaptureMode())
        return;
    Point p = EventQueuePointer();
    Rect screen = PlatformMainScreenBounds();
    auto clamp = [](int value, int low, int high) {
        return int16_t(value < low ? low : value > high ? high : value);
    };
    // Right and bottom lie just outside the screen, hence the minus one: on a screen 1024 wide,
    // 1020 moved by 10 stops at 1023.
    EventQueueSetPointer({clamp(p.v + dv, screen.top, screen.bottom - 1),
                          clamp(p.h + dh, screen.left, screen.right - 1)});
}

void HeadlessMouseDown() {
    EventQueueSetButton(true);
}

void HeadlessMouseUp() {
    EventQueueSetButton(false);
}

void HeadlessSetFrontmost(bool front) {
    EventQueueSetFrontmost(front);
}

void HeadlessPostUpdate() {
    EventQueuePost({updateEvt, kPlatformGameWindowID, PlatformTickCount(), EventQueuePointer(),
                    PlatformCurrentModifiers()});
}

void HeadlessSetMinimised(bool minimised) {
    EventQueueSetMinimised(minimised);
}

void HeadlessMouseWheel(int32_t axis, int32_t delta) {
    PlatformDispatchWheel({EventQueuePointer(), axis, delta, PlatformTickCount()});
}

void HeadlessSetPumpHook(HeadlessPumpHook hook, void* user) {
    gPumpHook = hook;
    gPumpUser = user;
}

void HeadlessRunPumpHook() {
    if (!gPumpHook || gInPumpHook)
        return;
    gInPumpHook = true;
    gPumpHook(gPumpUser);
    gInPumpHook = false;
}
