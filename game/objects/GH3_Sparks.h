// The game's particles: single pixels in _SPARK (1024) with sub-pixel
// motion, friction, gravity, a bounce on floors and a life that is their
// opacity. Positions and speeds in 1/256 pixel.
//
// Main thread only, inside the logic tick.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"

// Up to count sparks at (h, v), filling free slots from the top: angles in
// angleLo..angleHi - 1 (any angle when equal), power in powerLo..powerHi - 1
// (powerLo when equal). During play a point in a floor or wall starts none.
// A power-0 spark starts at rest.
void DoSparks(int16_t count, int8_t powerLo, int8_t powerHi, RGBAColor color, int16_t h, int16_t v,
              uint8_t dim, int16_t angleLo, int16_t angleHi, uint8_t falls);
// One logic tick of every active spark.
void MoveSparks();
