// Thick lines in 8-bit pixel maps: a square pen of thickness t x t (its
// top-left pixel on the point) swept from (x1, y1) to (x2, y2), drawn as a
// bundle of parallel one-pixel lines that start on the two trailing edges
// of the first pen square. Both ends' pen squares are drawn; a line whose
// ends coincide, or a thickness of 0 or less, draws nothing.
//
// Coordinates are each map's own (its bounds' top-left is its first pixel),
// and every map is read and written one byte a pixel whatever its depth. A
// pixel is drawn when it lies in clip (left <= x < right, top <= y < bottom)
// and, with a mask map, where the mask's byte there is 0; a pixel outside a
// map's memory is neither read nor written. Null maps or clip draw nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Paints the line in the low byte of color.
void DrawLine(PixMapHandle dst, PixMapHandle mask, short x1, short y1, short x2, short y2,
              const Rect* clip, short color, signed char thickness);
// Copies the bytes under the line from src into dst, each at its own (x, y).
void CopyLine(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, short x1, short y1, short x2,
              short y2, const Rect* clip, signed char thickness);
