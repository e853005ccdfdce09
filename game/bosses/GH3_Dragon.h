// The dragon in its lair: the lunge, the retreat and the pause by skill,
// and the drop, sleep and rise after water puts it to sleep. The mouth and
// the breath are stepped by AnimateBosses, the dousing by the pouring water.
//
// Main thread only, inside the logic tick.
#pragma once

// One tick of the _BOSS slot bossNum names (frame set 57 or 58).
void MoveDragon();
