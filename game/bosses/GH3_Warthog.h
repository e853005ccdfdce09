// The warthog: runs its floor at a fixed speed, turning at walls and
// ledges, and snorts once a run cycle while it is in view. A petrified one
// falls and slides as a statue; one that leaves the area around the view
// gives its marker back and is gone.
//
// Main thread only, inside the logic tick.
#pragma once

// One tick of the _BOSS slot bossNum names (frame set 124).
void MoveWarthog();
