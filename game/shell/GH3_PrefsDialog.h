// The game's pane of the engine's preferences window.
//
// Main thread only.
#pragma once

#include <cstdint>

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

// The game's pane, "Game Prefs" of the game's interface description: its
// seven check boxes set options 0 to 6 when it is closed with OK. 32 for OK,
// 33 otherwise. The options are written by the engine's window.
int32_t PrefsDialog(WindowRef parent);
