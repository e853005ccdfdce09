// The demo chooser and the custom-levels chooser: modal lists of the files
// of a folder, on a parchment scroll over the darkened picture. Each runs
// its own passes (a modal wait) until the list is done: a choice blinked,
// or cancelled by Escape, the pad's escape, a quit request or a click
// outside the scroll.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "game/shell/GH3_Lists.h"

extern GH3List demoLIST;
extern GH3List levelsLIST;

// Lists the demos of the demo folder; a choice copies its name (cut to 31
// characters) to outName and opens the demo file. 1 when the chosen demo
// was opened. *usedPad becomes 1 when the pad chose or left, 0 when the
// mouse or the keys did. Without a demo folder no list opens: an alert
// says why.
uint8_t ChooseDemo(uint8_t* usedPad, Str31& outName);
// Lists the custom levels files; a choice becomes the hero's file of that
// slot (0 to 3), clears the slot's trophies on every skill and takes its
// trophy out of the room. The hero's preferences are saved at every close.
void ChooseCustomLevels(uint8_t slot);
