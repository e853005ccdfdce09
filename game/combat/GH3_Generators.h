// The spawn points: once per logic tick every active generator counts its
// countdown down or, when it has run out, makes what its type makes (an
// item, the final boss's elixir, a guard door, a boulder, a mutant, a snake,
// rat or grub, a parachute mutant, a bottle, a floating log) and re-arms.
// A generator whose point has left the room's activation area is put out
// and its marker written back, so that it is made again when the cell
// comes into view; bottles, logs and boulders run until the room is left.
//
// Main thread only, inside the logic tick, before the enemies move.
#pragma once

void CheckGenerators();
