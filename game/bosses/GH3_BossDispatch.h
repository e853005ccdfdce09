// The bosses' two per-tick passes: MoveBosses (the first call of
// MoveEnemies) and AnimateBosses (the last call of AnimateDoor). Each walks
// the final boss, the three _BOSS slots from 2 down by their frame set, then
// the 100 _BOSSPOW slots from 99 down; bossNum and bossPowNum are -1 after a
// whole pass.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

void MoveBosses();
void AnimateBosses();

// Set by a boss routine that changed the room (the gargoyle carrying the
// hero off): MoveBosses ends its pass there, since the slots it would go on
// with belong to the new room.
extern uint8_t bossPassEnded;
