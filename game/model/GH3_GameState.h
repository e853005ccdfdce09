// The game's run-wide state flags, read across the shell and the screens.
#pragma once

#include <cstdint>

// Set while a game is being played, and while it is paused.
extern uint8_t gamePLAY;
extern uint8_t gamePAUSE;
// The quit request: the screens' loops read it and close (QuitApplication).
extern uint8_t applQUIT;
// Non-zero once the level editor's test-run request has arrived.
extern uint8_t testRunMODE;
