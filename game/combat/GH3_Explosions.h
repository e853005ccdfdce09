// The combat effects that reach into the room: explosion flames spreading
// and blasting walls, the fire blast's smoke and sparks, and bricks broken
// by the hero's projectiles.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// One logic tick of every flame of _EXPL.
void MoveExplosions();
// count smoke clouds rising over the sprite (smoke must be set when count
// is not 0) and sparkCount sparks from the centre of area, or of the
// sprite's draw rectangle when area is null.
void FireBlast(SpriteGH* sprite, int8_t count, int8_t sparkCount, uint8_t smoke, Rect* area);
// Breaks the brick (layer 4) at the cell; 1 when it broke, 0 when no extra
// was free to show it. The room's last brick fires switch action 0.
uint8_t BreakBrick(int32_t cell);
