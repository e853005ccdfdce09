// The mouse wheel and the double-click time.
//
// Wheel movement does not enter the event queue: it is offered at once, as
// it arrives, to the wheel handlers the engine installed, newest first,
// until one takes it (as the Mac's application-wide wheel handlers
// did). SDL's wheel events arrive while events are pumped; headless,
// HeadlessMouseWheel (QN_HeadlessEvents.h) offers one.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

constexpr int32_t kWheelAxisHorizontal = 0;
constexpr int32_t kWheelAxisVertical = 1;
// A handler's answer for an event it leaves to the next handler.
constexpr OSStatus kWheelNotHandled = -9874;

struct WheelEvent {
    Point where;   // the pointer, in global coordinates
    int32_t axis;  // kWheelAxisVertical or kWheelAxisHorizontal
    int32_t delta; // steps; positive: away from the user (up, or left)
    uint32_t when; // ticks
};

// noErr when the handler took the event, kWheelNotHandled to pass it on.
using WheelHandler = OSStatus (*)(const WheelEvent* event, void* user);
struct OpaqueWheelHandler;
using WheelHandlerRef = OpaqueWheelHandler*;

// Null when the handler is null or memory runs out.
WheelHandlerRef PlatformInstallWheelHandler(WheelHandler handler, void* user);
// Nothing for null or a handler already removed.
void PlatformRemoveWheelHandler(WheelHandlerRef handler);
// Offers the event to the handlers, newest first; true when one took it. A
// handler may remove itself or another while it runs.
bool PlatformDispatchWheel(const WheelEvent& event);
int PlatformWheelHandlerCount();

// The double-click time in ticks. Fixed at half a second: the desktop's own
// setting is not readable in a portable way, and a fixed value keeps a
// recorded demo's clicks meaning the same everywhere.
constexpr uint32_t kDoubleClickTicks = 30;
uint32_t GetDblTime();
