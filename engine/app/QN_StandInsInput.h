// Stand-in for the game's loader of its game-pad layer, until the game
// shell lands.
// The owners' definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Starts the game-pad layer (QN_GamePads.h) and sets ispREADY: 0, or -1
// when it cannot start (ispREADY stays 0).
int16_t InitPadwright();
