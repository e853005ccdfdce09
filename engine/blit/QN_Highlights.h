// Rounded copies and rectangle transforms: copying a rectangle through a
// rounded-rectangle mask (the button lists redraw rounded buttons with it),
// copying a rounded rectangle darkened or brightened (disabled, clicked and
// pulsing buttons), and the rectangle arithmetic of flipped and turned
// blits (the tile level draws a turned sprite cell by cell with it).
//
// The mask of a rounded copy is the rounded rectangle of dstRect with
// corner ovals corner pixels wide and high (a pixel is inside when its
// centre is); with outside set it is instead the game area (mainRECT)
// less that shape, so within dstRect only the four rounded-off corners are
// drawn. Main thread only: the scratch maps are shared.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// The highlight's 32 x 32 scratch maps at 8, 16 and 32 bits, made by the
// first HiliteRoundRect and kept to the end of the program.
extern PixMapHandle scratchPmap[3];
// Frees the scratch maps before the pixel-map registry goes (the next
// highlight makes them again).
void DisposeScratchPixMaps();

// Copies srcRect of srcMap to dstRect of dstMap through the rounded mask,
// with the platform copy's transfer mode (0: a plain copy).
void CopyRoundRect(PixMapHandle srcMap, PixMapHandle dstMap, const Rect* srcRect,
                   const Rect* dstRect, int16_t mode, int16_t corner, uint8_t outside);
// The same, plain, with the colours at level / 24 of their brightness (24
// unchanged, 16 darker, 30 brighter) on a 16-bit destination; 8- and
// 32-bit destinations keep their colours. The copy goes in tiles of at
// most 32 x 32 (HiliteTile) through the scratch map of the destination's
// depth; other depths draw nothing.
void HiliteRoundRect(PixMapHandle srcMap, PixMapHandle dstMap, const Rect* srcRect,
                     const Rect* dstRect, int16_t corner, int16_t level, uint8_t outside);
// The part of srcRect a highlight copies at (h, v) from its top-left: the
// rectangle moved by (h, v), cut to srcRect, and cut to 32 x 32.
Rect HiliteTile(const Rect* srcRect, int16_t h, int16_t v);

// The part of srcRect that a blit from srcRect to dstRect, turned by
// rotation quarter turns clockwise and then mirrored by flipH and flipV,
// draws at dstPart of dstRect. 16-bit arithmetic; centres are taken at the
// halves truncated toward zero.
void TransformSubRect(const Rect* dstRect, const Rect* dstPart, const Rect* srcRect, Rect* outRect,
                      uint8_t flipH, uint8_t flipV, int8_t rotation);
// The rectangle that rect covers after a quarter turn about its centre (an
// odd rotation), or rect itself (an even one). rect and outRect may be the
// same.
void TransformRect(const Rect* rect, Rect* outRect, int8_t rotation);
