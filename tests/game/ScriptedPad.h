// A scripted pad layer for the tests that play the game's pad input: the
// element events a test queues, answered in order, and a stick at the state
// the test sets (at rest until then).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>

#include "engine/app/QN_InputDevices.h"
#include "game/model/GH3_Input.h"

struct ScriptedPad {
    static inline std::deque<PwrtElementEvent> events;
    static inline uint32_t axisState[3] = {0x80000000u, 0x80000000u, 0};

    // No events queued, the stick at rest.
    static void Reset() {
        events.clear();
        axisState[0] = axisState[1] = 0x80000000u;
        axisState[2] = 0;
    }
    static OSStatus NextEvent(PwrtElementListRef, uint32_t size, void* event, bool* wasEvent) {
        *wasEvent = !events.empty();
        if (*wasEvent) {
            std::memcpy(event, &events.front(), std::min<size_t>(size, sizeof(PwrtElementEvent)));
            events.pop_front();
        }
        return noErr;
    }
    static OSStatus ComplexState(PwrtElementRef, uint32_t size, void* state) {
        std::memcpy(state, axisState, std::min<size_t>(size, sizeof axisState));
        return noErr;
    }
};

inline const PadSource kScriptedPad = {ScriptedPad::NextEvent, ScriptedPad::ComplexState};
