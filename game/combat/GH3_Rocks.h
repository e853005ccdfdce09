// The hero's projectiles in flight (_ROCK): rocks, fireballs and stoneballs
// thrown from the hand, the splats they leave, and the crossbow's bolts.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// One logic tick of every projectile, then the stalactites and the
// explosion flames.
void MoveRocks();
// One animation step of every projectile and splat.
void AnimateRocks();
// A stoneball, a medusa-tinted sprite or (in the egg mode) any projectile
// but a fireball becomes a splat; true when it did.
bool DoSplat(SpriteGH* sprite);
// A fireball becomes a burning splat; false for anything else.
bool SplatFireball(SpriteGH* sprite);
// The current projectile (rockNum) splats, or bounces away from the area.
void BounceRock(Rect* area);
// One tick of a crossbow bolt, flying or stuck; a flying one hurts the
// enemies it meets when hitEnemies is set.
void MoveSprite_Arrow(SpriteGH* bolt, bool hitEnemies);
// The bolt sticks where it is, quivering.
void ArrowHitWall(SpriteGH* bolt);
