// The floating eyes of _EYE: the fire eye drifts toward the hero and shoots
// fireballs, the slime eye drifts sideways, drips and drops acid, the
// medusa eye spits snake balls, and the boss eye glides along the view,
// bobs and fires fans of fireballs until it is beaten, then falls and
// explodes. Any eye shuts for a while when hit; DisableEyes shuts them all
// until EnableEyes.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

// One tick of every eye, slots 1 down to 0 (eyeNum, fireNum, pestNum and
// bombNum are left changed).
void MoveEyes();
// The eye eyeNum names is hit by the kind (0 rock ... 7 sword); answers 1,
// or for a stoneball that petrifies what HitEnemy_Stone answers.
int16_t HitEye(int8_t hitKind);
// Every eye shut with the disabled mark (-1 in its rest timer); a boss eye
// with hits left stays where it is, frozen.
void DisableEyes();
// The eyes DisableEyes shut open again (a beaten boss eye stays down).
void EnableEyes();
