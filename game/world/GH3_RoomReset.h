// Putting the current room back into its starting state: after room entry
// (ResetLevel(0, 0)) and after a death that does not end the game
// (ResetLevel(1, 1), which also reverts the pieces from the levels file and
// builds the room's objects again). Beside it, the small routines of the
// same kind: the switch combination, closing open doors, the two-piece
// objects, writing consumed markers back, the automatic switches and the
// per-tick piece animation.
//
// Main thread only, between logic ticks.
#pragma once

#include <cstdint>

void ResetLevel(uint8_t fade, uint8_t rebuild);
// Closes every open door of the room (the pieces' writes that fall outside
// the room are skipped).
void CloseDoors();
// The two-piece objects marked 3589 back in their first state.
void ResetObjects();
// A new secret order of the three-switch combination: a permutation of 0,
// 1, 2 from two draws of the logic generator.
void NewSwitchCombo();
// Deactivates the marker-created mutants and generators and writes their
// markers back, so that they are created again when their cells come into
// view.
void ReplaceStamps();
// Fires the room's automatic switches and its start switches.
void AutoSwitchActions();
// Advances the animated pieces by one logic tick. A frame that names a
// piece outside its set stops that piece's animation.
void AnimateLevelPieces();

// Objects the reset reads or restarts, owned by later parts of the game.
extern uint8_t orbShineNow;
extern uint8_t waterEdgesFIX;
extern int16_t vultCount; // vultures placed in the room
extern uint8_t mgLoaded;  // the final boss's sounds are loaded
// The room's laser sequence: the placement fills it from the room's
// "Lasers" tags, the laser mover reads it every tick.
struct LaserTimer {
    uint8_t running = 0;   // the tags were read; the mover idles while 0
    int16_t countdown = 0; // ticks until the next laser fires
    int16_t delay = 0;     // the pause after a full cycle
    int16_t space = 0;     // ticks between two lasers of a cycle
    int8_t current = 0;    // the position in order of the next laser
    int8_t count = 0;      // the laser sprites placed in the room
    int8_t order[12] = {}; // the _LASER slot fired at each position
    int8_t step = 0;       // +1 forward through order, -1 backward
};
extern LaserTimer laserTIMER;
