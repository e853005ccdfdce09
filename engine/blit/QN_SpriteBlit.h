// Sprite blits: copy (same size) and scale a rectangle of a source pixel map
// into a destination pixel map, with flips, quarter turns, a clip, a drawing
// mode, a fill colour, a lookup table, 8-bit translucency and a destination
// stencil. A front-end picks the dispatcher of the destination's depth; the
// dispatcher clips and orients the rectangles once and hands ready pointers
// and steps to one specialised inner loop (QN_BlitArgs.h).
//
// Arguments shared by every plain blit:
//   srcMap    source pixel map; null draws nothing.
//   dstMap    destination pixel map; must not be null for the front-ends.
//   maskMap   optional stencil of the destination's depth, read in
//             destination order (never flipped, turned or scaled).
//   srcRect   area of the source, in the source map's coordinates.
//   dstRect   area of the destination, in the destination map's coordinates.
//   clipRect  clip in destination coordinates, cut to the destination map's
//             bounds; null = those bounds.
//   mode      0 copy; 1 skip source pixels of the key colour; 2 also keep
//             destination pixels of the key colour; 3 skip where the looked-up
//             source is the key colour; +16 inverts the stencil test. The key
//             colour is white: 0 at 8 bits, 0x7FFF at 16, 0x00FFFFFF at 32.
//   color     -1 = none; else every drawn pixel takes this pixel value.
//   lookup    optional table of destination-width entries, indexed by the
//             source pixel (256 bytes at 8 bits, 32768 entries at 16 bits).
//   trans     optional 256 x 256 translucency table, 8-bit destinations only.
//   flipH, flipV  mirror the drawn image left to right, top to bottom.
//   rotation  quarter turns clockwise, 0 to 3; other values draw nothing.
//   maskRect  optional position of the stencil in the mask map (its top-left
//             corner, in destination coordinates); null = the stencil is read
//             at the destination's own coordinates.
//
// The image model: the source rectangle is turned clockwise by rotation,
// mirrored by flipH then flipV, and laid onto dstRect. Every rectangle is
// cut to its pixel map: the drawn area shrinks to the destination pixels
// whose source, stencil and destination pixels all lie inside their maps,
// so a blit never reads or writes outside them.
//
// No blit reports anything or returns a value. Blits share the scale table
// (QN_ScaleTable.h): main thread only, one at a time.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Same-size copy: draws only when the rectangles have the same size, width
// and height exchanged for rotations 1 and 3. The depth of dstMap chooses
// CopySprite8, CopySprite16 or CopySprite32 (any depth other than 8 and 16).
void CopySprite(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect* srcRect,
                const Rect* dstRect, const Rect* clipRect, int32_t mode, int32_t color,
                void* lookup, void* trans, unsigned char flipH, unsigned char flipV,
                signed char rotation, const Rect* maskRect);
// Nearest-sample scaling of srcRect onto dstRect, each axis on its own.
void ScaleSprite(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                 const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                 int32_t color, void* lookup, void* trans, unsigned char flipH, unsigned char flipV,
                 signed char rotation, const Rect* maskRect);

// The depth dispatchers. The 16- and 32-bit ones ignore trans.
void CopySprite8(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                 const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                 int32_t color, void* lookup, void* trans, unsigned char flipH, unsigned char flipV,
                 signed char rotation, const Rect* maskRect);
void CopySprite16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                  const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                  int32_t color, void* lookup, void* trans, unsigned char flipH,
                  unsigned char flipV, signed char rotation, const Rect* maskRect);
void CopySprite32(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                  const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                  int32_t color, void* lookup, void* trans, unsigned char flipH,
                  unsigned char flipV, signed char rotation, const Rect* maskRect);
void ScaleSprite8(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                  const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                  int32_t color, void* lookup, void* trans, unsigned char flipH,
                  unsigned char flipV, signed char rotation, const Rect* maskRect);
void ScaleSprite16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                   const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                   int32_t color, void* lookup, void* trans, unsigned char flipH,
                   unsigned char flipV, signed char rotation, const Rect* maskRect);
void ScaleSprite32(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                   const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                   int32_t color, void* lookup, void* trans, unsigned char flipH,
                   unsigned char flipV, signed char rotation, const Rect* maskRect);

// A slow 16-bit copy that prepares the blit exactly as CopySprite16 does and
// then decides every option per pixel: the reference for the specialised
// copy loops. Unlike them it also draws modes 16 to 18 without a stencil.
void TestSprite16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                  const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                  int32_t color, void* lookup, void* trans, unsigned char flipH,
                  unsigned char flipV, signed char rotation, const Rect* maskRect);

// ---- Colour-effect blits -------------------------------------------------------------------
// The plain blit's arguments with a tint in place of trans, and an 8-bit
// alpha map:
//   tint      r, g, b on a scale of 0 to 64 (32 unchanged, below darkens
//             toward black, above lightens toward white), a the opacity
//             (32 opaque, 0 invisible); null = (32, 32, 32, 32). A tint
//             whose r, g and b are equal is one brightness change.
//   alphaMap  optional 8-bit map of opacities 0 to 32 in the source's own
//             geometry: each drawn pixel is blended by the byte under its
//             source pixel (times a / 32 with a tint's opacity).
//   alphaRect not read; the alpha map is read at the source's coordinates.
// A fill colour is tinted once and then drawn plainly. Colour effects exist
// for 16-bit destinations only: the 8- and 32-bit entries draw nothing.

void CopySpriteRGB(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                   const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                   int32_t color, void* lookup, const RGBAColor* tint, unsigned char flipH,
                   unsigned char flipV, signed char rotation, const Rect* maskRect,
                   PixMapHandle alphaMap, const Rect* alphaRect);
void ScaleSpriteRGB(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, const RGBAColor* tint, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect,
                    PixMapHandle alphaMap, const Rect* alphaRect);

#define QN_RGB_BLIT_PARAMS                                                                         \
    PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect *srcRect,           \
        const Rect *dstRect, const Rect *clipRect, int32_t mode, int32_t color, void *lookup,      \
        const RGBAColor *tint, unsigned char flipH, unsigned char flipV, signed char rotation,     \
        const Rect *maskRect, PixMapHandle alphaMap, const Rect *alphaRect

void CopySpriteRGB8(QN_RGB_BLIT_PARAMS);
void CopySpriteRGB16(QN_RGB_BLIT_PARAMS);
void CopySpriteRGB32(QN_RGB_BLIT_PARAMS);
void ScaleSpriteRGB8(QN_RGB_BLIT_PARAMS);
void ScaleSpriteRGB16(QN_RGB_BLIT_PARAMS);
void ScaleSpriteRGB32(QN_RGB_BLIT_PARAMS);

#undef QN_RGB_BLIT_PARAMS

// ---- FX blits --------------------------------------------------------------------------------
// The plain blit's arguments; the number is the depth of every map, which
// is not tested. Copy and scale entries alike scale srcRect onto dstRect
// and write lookup[source pixel] for each drawn pixel, in the plain modes
// (3 tests the looked-up value). trans is never read. The table must be
// given with color -1: without a table that reaches the loop (none given,
// or a colour given, which consumes it) nothing is drawn.

void CopySpriteFX8(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                   const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                   int32_t color, void* lookup, void* trans, unsigned char flipH,
                   unsigned char flipV, signed char rotation, const Rect* maskRect);
void CopySpriteFX16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, void* trans, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect);
void CopySpriteFX32(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, void* trans, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect);
void ScaleSpriteFX8(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, void* trans, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect);
void ScaleSpriteFX16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                     const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                     int32_t color, void* lookup, void* trans, unsigned char flipH,
                     unsigned char flipV, signed char rotation, const Rect* maskRect);
void ScaleSpriteFX32(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                     const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                     int32_t color, void* lookup, void* trans, unsigned char flipH,
                     unsigned char flipV, signed char rotation, const Rect* maskRect);

// The shadow blit: an FX16 blit whose table marks shadow colours. An entry
// with bit 15 clear copies the source pixel itself; an entry with bit 15 set
// darkens the destination pixel by (its low 15 bits) / 32 per channel.
// Modes 0, 1 and 2 (+16 with a stencil; without one 16 to 18 act as 0 to
// 2); mode 3 and 19 draw nothing.
void TestSpriteFX16(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                    const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                    int32_t color, void* lookup, void* trans, unsigned char flipH,
                    unsigned char flipV, signed char rotation, const Rect* maskRect);

// Orientation codes of a blit, each 0 to 3 (QN_BlitArgs.h tells what each
// code means), and the trimming of the source and stencil rectangles to the
// part that lands inside the clip. srcRect is in source-local coordinates,
// dstRect and clipRect in destination-local ones; dstRect must not be empty.
// The trimmed amount at a destination edge is span x cut / destination span,
// truncated. shrinkX and shrinkY say whether the source extent along the
// destination's rows (columns) exceeds the destination's width (height).
void CalcRectStart(Rect* srcRect, const Rect* dstRect, const Rect* clipRect, Rect* maskRect,
                   unsigned char flipH, unsigned char flipV, signed char rotation,
                   int32_t* startCode, int32_t* stepCode, int32_t* rewindCode, int32_t* rowCode,
                   unsigned char* shrinkX, unsigned char* shrinkY);
