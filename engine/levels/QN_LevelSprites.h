// Sprite copies through the level cache (Level::CopyTempSprite and
// Level::CopyTempSpriteRGB, declared with Level): a sprite frame is drawn
// cell by cell with each cell's cached image as the stencil, so that with a
// plain mode it shows only where the cached layers are see-through (behind
// the scenery) and with the inverted mode (+16) only where they are opaque.
// A layer mask (bit L selects layer L) opens holes in the stencil where the
// pieces of those layers have chosen mask values: the mask-value table has
// 256 entries of the depth's pixel size, and an entry other than the key
// colour opens a hole at the pixels of that mask value.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Where the 8-bit values of src map through table to anything but the key
// colour, the pixel of dst becomes the key colour. Rectangles are in their
// maps' bounds coordinates and must have the same size; only what lies in
// clipRect, in dst and (for the source) in src is touched.
void CopyRectTable(PixMapHandle src, PixMapHandle dst, Rect* srcRect, Rect* dstRect, Rect* clipRect,
                   void* table);

// Of the pixels of r (relative to the map's first pixel) of a 16-bit map:
// 2 when all have the colour (and, when the map has an alpha map, that alpha
// value), 1 when some have, 0 when none has. A null map is fatal.
uint8_t RectHasColorAlpha16(PixMapHandle pm, Rect* r, long colour, long alpha);
