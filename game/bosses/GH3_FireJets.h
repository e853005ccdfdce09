// The fire jets: invisible emitters that end each period of their interval
// with a burst of boss fire straight up or straight down.
//
// Main thread only, inside the logic tick.
#pragma once

// One tick of the _BOSS slot bossNum names (frame set -3): the countdown
// runs down from the interval (timer2), and on its last six values
// (5 to 0) four flames leave the jet's middle column in its direction
// (dirV); an upward jet roars at 5. At 0 the countdown is reloaded.
void MoveFireJet();
