// The enemies' tick: AnimateEnemies steps every family's animation (the
// eyes', the hopping buckets' flash and the brooms' walk inline), then
// MoveEnemies runs every family's behaviour, each family's procedures
// called every tick in a fixed order whether or not its table is empty.
//
// Main thread only, inside the logic tick: AnimateEnemies in the animation
// pass, MoveEnemies in the game pass after the hero has moved.
#pragma once

void MoveEnemies();
void AnimateEnemies();
// The looping trap decorations: flags, gears and spikes.
void AnimateTraps();
