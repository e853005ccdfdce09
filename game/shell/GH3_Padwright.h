// Game pads at start-up: the engine's game-controller layer (QN_GamePads.h)
// stands in the place of the separately installed input bundle. Its entry
// points are linked into the program, so none can be missing; the layer
// is simply started. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Starts the game-controller layer: 0 with ispREADY set, or -1 when it
// cannot start, and the game then runs on keyboard and mouse (the
// input-devices command shows its notice instead). The caller does not act
// on the result.
int16_t InitPadwright();

// The same with the layer's start-up given: tests give one that fails.
using PadStartupProc = OSStatus (*)(void* bundle);
int16_t InitPadwrightWith(PadStartupProc startup);
