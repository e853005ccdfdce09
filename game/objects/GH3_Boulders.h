// The rolling objects of _BOULD: boulders, barrels, logs, drums and iron
// balls under their own gravity, bouncing on floors, stairs and lifts and
// turning at walls. Their centre is kept in fineH, fineV (1/256 pixel), their
// speeds in hSpeed, vSpeed (1/256 pixel a tick).
//
// Main thread only.
#pragma once

#include <cstdint>

class SpriteGH;

// 1 with bouldNum on the highest free slot, 0 (bouldNum -1) when all are
// in use.
int32_t FreeBoulder();
// A boulder at rest centred on (h, v) in the highest free slot; null when
// the pool is full (nothing is reported).
SpriteGH* NewBoulder(short h, short v);
// The current object (bouldNum) turns round with its sound: atWall 1 at a
// wall met at column h (a barrier piece there starts), 0 struck back by the
// hero's weapon.
void BoulderHitWall(short h, uint8_t atWall);
// One logic tick of every rolling object.
void MoveBoulders();
