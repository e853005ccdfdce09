// Black-and-white dithering of a rectangle of a 16-bit pixel map in place,
// by error diffusion: the game's black-and-white video mode runs it over
// the whole frame (level 2) just before presenting it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Every pixel of rect (counted from the map's first pixel, cut to the map)
// becomes black (0) or white (0x7FFF). Its intensity is the sum of its
// three 5-bit components (0 to 93); rows top to bottom, pixels left to
// right, a pixel at or below the threshold level x 3 turns black and one
// above it white, and an eighth of what it lost or gained goes to each of
// six neighbours (x + 1 and x + 2 on its row, x - 1, x and x + 1 on the
// next, x two rows down: Atkinson's pattern). Neighbours are found along
// the map's rows, so near the rectangle's sides the error reaches the
// pixels beside it; it never goes below the rectangle's last row or past
// the map. Maps of other depths are left alone.
void DitherRect(PixMapHandle pixMap, const Rect* rect, int32_t level);
