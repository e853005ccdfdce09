// The crossbow guards of _GUARD, the doors of _GDOOR they step out of and
// the arrows of _ARROW they shoot: the three tables share guardNum, and the
// door and the arrow at a guard's index are that guard's.
//
// A guard's fields: phase its aim level (1 lowered to 4 raised), toggle the
// noticed flag, guardTimer the shot delay, timer the ticks it lies when
// knocked down (-1 for good), animDir +1 falling and -1 getting up,
// doneFlag its smoke shown, mark a fall sound pending, soundChan the channel
// of its hit and fall, part 0 the arm with the crossbow. A door keeps its
// pause in timer and its spawn point in genLinkA/genLinkB; an arrow counts
// in timer.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteClass;
class SpriteGH;

// A walking guard in the highest free slot (guardNum on it), its centre on
// h, dropped onto the floor below v; 0 and guardNum -1 when all are active.
short NewGuard(short h, short v, short generator, uint8_t armoured);
// A door at the highest index whose guard slot is free (a door still
// running there starts again); 0 when every guard slot is active.
short NewGuardDoor(short h, short v, short generator);
// The arm of _GUARD[guardNum] beside it, bobbing with the walk.
void SetGuardArmPosition();
void MoveGuards();
void AnimateGuards();
// _GUARD[guardNum]'s reaction to the attacker's hit of the kind over the
// area; 1 when it took effect (a deflection counts).
int16_t HitGuard(SpriteClass* attacker, int8_t hitKind, Rect* area);
// A stone guard breaks up and leaves its crossbow.
void GuardShatter(SpriteGH* guard);
