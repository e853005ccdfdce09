// The player's controls read once per logic tick and turned into the hero's
// actions. Every configured key is read through PlayerKey in a fixed order,
// then the pad flag of heroINPUT is ORed in, so that a recorded demo replays
// the same reads.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// The duck, down and up controls acted this tick (cleared at its start).
extern uint8_t duckKey;
extern uint8_t downKey;
extern uint8_t upKey;
// The warp control was already down in an earlier tick.
extern uint8_t teleportTrig;

void HeroActions();
// A demo's playback passes over the notice that its recording showed (a
// tube or a custom-levels chain used while recording): what closing that
// box did to the game's state is done here too, so the playback goes on
// as the recording did. Inputs flushed, the warp control and the Escape key
// held until let go, the pad's escape cleared, the box counted as closed.
void PassOverRecordingNotice();
// A solid wall (252 and more) at one of the nine points over the hero's
// head: the ceiling that keeps a ducking hero down.
bool LowCeiling();
