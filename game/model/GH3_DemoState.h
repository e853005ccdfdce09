// What a running demo changes in the game's own rules, for the routines of
// play to ask: a recording cannot be paused (a pause would replay as plain
// ticks), and a game over while a demo is recorded or played ends the demo
// at once.
//
// Main thread only.
#pragma once

#include <cstdint>

// 1 while the recorder records: the pause key is not taken.
uint8_t DemoForbidsPause();
// For the game over's first step: while a demo is recorded or played, sets
// gameOVER and gameQUIT (the demo ends; no game-over scene, no profile
// restored) and answers 1; otherwise 0 and nothing changes.
uint8_t DemoGameOver();
