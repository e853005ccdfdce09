// Small rectangle and pixel operations: a fast 8-bit rectangle copy, a
// left-right mirror of a 16-bit rectangle, an 8-bit rectangle turned into a
// 1-bit mask, tiling a texture, and keeping a rectangle or point inside
// bounds or pushing one rectangle out of another. Rectangles are in their
// map's bounds coordinates. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Copies srcRect of an 8-bit map to dstRect of another, within clip and
// both maps' bounds (whatever is cut from one side of one rectangle is cut
// from the other). Rectangles of different sizes, or maps that are not
// 8-bit, copy nothing. clip must not be null.
void CopyRect(PixMapHandle src, PixMapHandle dst, Rect* srcRect, Rect* dstRect, Rect* clip);
// Mirrors a rectangle of a 16-bit map left to right in place, within the
// map's bounds.
void FlipPixels(PixMapHandle pixMap, Rect* rect);
// Turns the non-zero pixels of an 8-bit rectangle into set bits of a 1-bit
// map: mode 0 replaces the rectangle's bits, mode 1 only adds set bits; any
// other mode draws nothing. A destination that is not 1-bit, or rectangles
// of different sizes, are fatal.
void CopyBlack(PixMapHandle src, PixMapHandle dst, Rect* srcRect, Rect* dstRect,
               unsigned char mode);
// Covers area of dst with copies of tile from texture, row by row from the
// top-left; the last row and column are copied whole (the copy clips them to
// dst). Nothing when one tile does not fit in area.
void ApplyTexture(PixMapHandle texture, PixMapHandle dst, Rect* tile, Rect* area);

// Moves rect into limit keeping its size; true when it moved. A rectangle
// wider (or taller) than limit ends on limit's right (or bottom) edge.
unsigned char ContainRectH(Rect* rect, Rect* limit);
unsigned char ContainRectV(Rect* rect, Rect* limit);
unsigned char ContainRect(Rect* rect, Rect* limit);
// Clamps the point into limit (right and bottom exclusive); true when it
// changed.
unsigned char ContainPoint(Point* point, Rect* limit);
// When the two overlap, pushes rect out along the shorter way (ties: the
// vertical axis, then down or right); with both, moves rect and obstacle
// apart one pixel at a time, rect first, until they no longer overlap.
void ForceRect(Rect* rect, Rect* obstacle, unsigned char both);
