// Breakable walls and secret areas: the layer-5 covers that hide passages,
// the walls of layer 4 that explosions (and the flying hero) break, and what
// an explosion does to the scenery at its centre.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class SpriteGH;

// Clears the connected patch of layer-5 pieces (sides only, no diagonals)
// that holds the cell; 1 when the cell held a piece. bounds (may be null)
// grows to every cleared cell's rectangle.
uint8_t RevealSecret(short column, short row, Rect* bounds);
// count smoke clouds inside r (darkened when dark is set) and 50 sparks
// from its centre.
void SmokeAndSparks(Rect* r, int8_t count, uint8_t dark);
// Breaks the wall piece of layer 4 at the cell, records it, and reveals
// the secret behind it.
void BlastWall(int32_t cell);
// An explosion at the sprite's centre reveals the secret there and breaks
// tombstones, crosses and boards.
void BombPassages(SpriteGH* s);
