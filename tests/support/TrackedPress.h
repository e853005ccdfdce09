// A press of the mouse button for controls that track it: the button goes
// down now and comes up at the next pump of events, while the control polls.
#pragma once

#include "engine/platform/headless/QN_HeadlessEvents.h"

inline void PressReleasedAtNextPump() {
    HeadlessMouseDown();
    HeadlessSetPumpHook(
        [](void*) {
            HeadlessMouseUp();
            HeadlessSetPumpHook(nullptr, nullptr);
        },
        nullptr);
}
