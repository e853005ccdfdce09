// The big bird: it waits while the hero lingers in the room's approach
// zone, cries three times from beyond the view, swoops at the hero aiming
// ahead of him, climbs away after a strike, falls when shot (burning after
// fire, sinking into water, swamp or trees) and always goes back to waiting.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

class SpriteGH;

// The waiting step (frame set -2) of the _BOSS slot bossNum names.
void BigBirdWaiting();
// A flying (119) or falling (120) bird, the slot bossNum names.
void MoveBigBird();
// Back to waiting: frame set -2, three cries, the room's countdown reloaded
// from its start value; facing and position stay.
void ResetBigBird(SpriteGH* bird);
// The hero's attack on the flying bird bossNum names: a stoneball
// petrifies it, anything else brings it down. Answers 1, or for a
// stoneball what HitEnemy_Stone answers.
int16_t HitBigBird(int8_t hitKind);
