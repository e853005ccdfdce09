// Hopping buckets: full of water, they gather themselves and hop toward a
// hero who comes close, splash at every landing and break into planks when
// smashed.
//
// Main thread only, inside the logic tick.
#pragma once

class SpriteGH;

// One tick of every hopping bucket in _ENEMY.
void MoveBuckets();
// A bucket that met a wall or the room's edge bounces back.
void StopBucket(SpriteGH* bucket);
// Planks, a splash, and the slot free.
void SmashBucket(SpriteGH* bucket);
