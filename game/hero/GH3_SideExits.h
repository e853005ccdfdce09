// Leaving a room by its side exits, and the common end of a room change.
// An exit is a two-tick handshake: CheckSideExit, at the end of the hero's
// movement in one tick, records the exit in the hero profile (exitPiece the
// marker, exitCode the target room); DoSideExit, at the start of the next
// tick's animation, carries it out through GoToLevel. The climbing steps
// record exits through the top and bottom the same way. DoSideExit also
// ends the visit of a hero who has dropped out below the room.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// Shows or hides the exit marker and records a left or right exit taken.
void CheckSideExit();
// Carries out the exit recorded in the previous tick; a drop below the room.
void DoSideExit();
// 1 when the hero stands at an open left or right exit (up to 64 pixels
// beyond the room's edge), so the edge does not stop him.
uint8_t HeroCheckExitPiece();
// True in the states that can take a side exit (running, ducking, crawling,
// jumping, flying, flung or knocked down): only these may stand beyond the
// room's edge at an open exit.
bool HeroCanLeaveBySide();
