// The tile blitters: move one rectangular tile of pixels (a cell of a room,
// a piece of a piece set) between raw pixel buffers. Every buffer is a base
// address and its row bytes; every area a rectangle in pixels relative to
// that base (callers holding a pixel map subtract its bounds origin first
// and pass row bytes with the pixel-map flag cleared).
//
// Ten pixel rules (fill, copy, keyed copy, copy over one or two
// backgrounds, translucent and masked translucent copies with and without a
// source key, alpha blend) at 8, 16 and 32 bits per pixel. Each rule has an
// unclipped member (NoClip2: the whole destination rectangle is drawn) and a
// clipped one (Clip: the destination is cut to the clip rectangle and the
// other rectangles move in step). A dispatcher per rule and form picks the
// member of the application's pixel depth (APPL.gameDepth: 8, 16, anything
// else 32).
//
// Pixels and key colours: 8 bits an index, key 0; 16 bits 1-5-5-5 with bit
// 15 clear, key 0x7FFF (white); 32 bits 0x00RRGGBB, key 0x00FFFFFF (white).
// Only the destination rectangle decides how much is drawn; the others give
// their origins, and callers pass rectangles of the same size. Nothing is
// tested: buffers and rectangles are the caller's to keep valid.
//
// Tables: the 8-bit translucency table has 65536 bytes, entry S * 256 + D
// being S drawn over D. The 16-bit shading table has 32768 16-bit entries
// indexed by the source pixel: bit 15 clear copies the source pixel, bit 15
// set darkens the destination by f / 32, f being the low 15 bits (0 to 32).
// Alpha maps hold one byte per pixel, 0 (destination kept) to 32 (source
// drawn), laid out like the source and addressed with the source rectangle.
//
// The Chars members move 4-byte units and the Doubles members 8-byte ones;
// here both draw every pixel of every row (a row that is not a whole number
// of units is finished pixel by pixel), so they differ only in name.
//
// Line skipping: when APPL.lineSkipping and lineSKIPPING are both set, only
// destination rows whose y has the parity lineINTERLACE are drawn, the
// other buffers moving in step.
//
// Main thread only; no call allocates or keeps state.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Line skipping (0 off) and the parity of the rows drawn while it is on.
extern uint8_t lineSKIPPING;
extern uint8_t lineINTERLACE;
// Which walk the level drawing uses: 1 the 4-byte-unit members, 0 the
// 8-byte ones. Starts at 1.
extern uint8_t hasCACHE;
void CheckHasCache();

// The key colour of a depth: 0 at 8 bits, 0x7FFF at 16, 0x00FFFFFF otherwise.
uint32_t KeyColorForDepth(int depth);

using TileBase = unsigned char*;

// ---- Dispatchers ---------------------------------------------------------------

void SetTile_Chars_NoClip2(const Rect* r, TileBase base, short row, uint32_t colour);
void SetTile_Doubles_NoClip2(const Rect* r, TileBase base, short row, uint32_t colour);

void BlitTile_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                            short dr);
void BlitTile_Doubles_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                              short dr);
void BlitTilePartial_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                   short dr);
void BlitTile_Chars_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr, short dr,
                         Rect clip);
void BlitTile_Doubles_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                           short dr, Rect clip);
void BlitTilePartial_Chars_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                short dr, Rect clip);

void BlitTileMask_Chars_NoClip2(const Rect* s, const Rect* d, const Rect* b, TileBase sb,
                                TileBase db, TileBase bb, short sr, short dr, short br);
void BlitTileMask_Chars_Clip(const Rect* s, const Rect* d, const Rect* b, TileBase sb, TileBase db,
                             TileBase bb, short sr, short dr, short br, Rect clip);

void BlitTileTwiceMask_Chars_NoClip2(const Rect* s, const Rect* d, const Rect* b, const Rect* b2,
                                     TileBase sb, TileBase db, TileBase bb, TileBase b2b, short sr,
                                     short dr, short br, short b2r);
void BlitTileTwiceMask_Chars_Clip(const Rect* s, const Rect* d, const Rect* b, const Rect* b2,
                                  TileBase sb, TileBase db, TileBase bb, TileBase b2b, short sr,
                                  short dr, short br, short b2r, Rect clip);

void BlitTile_TransSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                 short dr, unsigned char* table);
void BlitTile_TransPartial_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                   short dr, unsigned char* table);
void BlitTile_TransSolid_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                              short dr, Rect clip, unsigned char* table);
void BlitTile_TransPartial_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                short dr, Rect clip, unsigned char* table);

void BlitTileMask_TransSolid_NoClip2(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                     TileBase db, TileBase mb, short sr, short dr, short mr,
                                     unsigned char* table);
void BlitTileMask_TransPartial_NoClip2(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                       TileBase db, TileBase mb, short sr, short dr, short mr,
                                       unsigned char* table);
void BlitTileMask_TransSolid_Clip(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                  TileBase db, TileBase mb, short sr, short dr, short mr, Rect clip,
                                  unsigned char* table);
void BlitTileMask_TransPartial_Clip(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                    TileBase db, TileBase mb, short sr, short dr, short mr,
                                    Rect clip, unsigned char* table);

void BlitTile_AlphaSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db,
                                 TileBase ab, short sr, short dr, short ar);
void BlitTile_AlphaSolid_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, TileBase ab,
                              short sr, short dr, short ar, Rect clip);

// ---- Members, one per depth ------------------------------------------------------
// Same arguments as their dispatchers; the clipped fills (which have no
// dispatcher) take the rectangle, base, row bytes, clip and colour.

#define QN_TILE_DEPTH_MEMBERS(DEPTH)                                                               \
    void SetTile_##DEPTH##_Chars_NoClip2(const Rect* r, TileBase base, short row,                  \
                                         uint32_t colour);                                         \
    void SetTile_##DEPTH##_Doubles_NoClip2(const Rect* r, TileBase base, short row,                \
                                           uint32_t colour);                                       \
    void SetTile_##DEPTH##_Chars_Clip(const Rect* r, TileBase base, short row, Rect clip,          \
                                      uint32_t colour);                                            \
    void SetTile_##DEPTH##_Doubles_Clip(const Rect* r, TileBase base, short row, Rect clip,        \
                                        uint32_t colour);                                          \
    void BlitTile_##DEPTH##_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db,  \
                                          short sr, short dr);                                     \
    void BlitTile_##DEPTH##_Doubles_NoClip2(const Rect* s, const Rect* d, TileBase sb,             \
                                            TileBase db, short sr, short dr);                      \
    void BlitTile_##DEPTH##_Chars_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db,     \
                                       short sr, short dr, Rect clip);                             \
    void BlitTile_##DEPTH##_Doubles_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db,   \
                                         short sr, short dr, Rect clip);                           \
    void BlitTilePartial_##DEPTH##_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb,        \
                                                 TileBase db, short sr, short dr);                 \
    void BlitTilePartial_##DEPTH##_Chars_Clip(const Rect* s, const Rect* d, TileBase sb,           \
                                              TileBase db, short sr, short dr, Rect clip);         \
    void BlitTileMask_##DEPTH##_Chars_NoClip2(const Rect* s, const Rect* d, const Rect* b,         \
                                              TileBase sb, TileBase db, TileBase bb, short sr,     \
                                              short dr, short br);                                 \
    void BlitTileMask_##DEPTH##_Chars_Clip(const Rect* s, const Rect* d, const Rect* b,            \
                                           TileBase sb, TileBase db, TileBase bb, short sr,        \
                                           short dr, short br, Rect clip);                         \
    void BlitTileTwiceMask_##DEPTH##_Chars_NoClip2(                                                \
        const Rect* s, const Rect* d, const Rect* b, const Rect* b2, TileBase sb, TileBase db,     \
        TileBase bb, TileBase b2b, short sr, short dr, short br, short b2r);                       \
    void BlitTileTwiceMask_##DEPTH##_Chars_Clip(                                                   \
        const Rect* s, const Rect* d, const Rect* b, const Rect* b2, TileBase sb, TileBase db,     \
        TileBase bb, TileBase b2b, short sr, short dr, short br, short b2r, Rect clip);            \
    void BlitTile_##DEPTH##_TransSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb,          \
                                               TileBase db, short sr, short dr,                    \
                                               unsigned char* table);                              \
    void BlitTile_##DEPTH##_TransPartial_NoClip2(const Rect* s, const Rect* d, TileBase sb,        \
                                                 TileBase db, short sr, short dr,                  \
                                                 unsigned char* table);                            \
    void BlitTile_##DEPTH##_TransSolid_Clip(const Rect* s, const Rect* d, TileBase sb,             \
                                            TileBase db, short sr, short dr, Rect clip,            \
                                            unsigned char* table);                                 \
    void BlitTile_##DEPTH##_TransPartial_Clip(const Rect* s, const Rect* d, TileBase sb,           \
                                              TileBase db, short sr, short dr, Rect clip,          \
                                              unsigned char* table);                               \
    void BlitTileMask_##DEPTH##_TransSolid_NoClip2(                                                \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, unsigned char* table);                                       \
    void BlitTileMask_##DEPTH##_TransPartial_NoClip2(                                              \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, unsigned char* table);                                       \
    void BlitTileMask_##DEPTH##_TransSolid_Clip(                                                   \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, Rect clip, unsigned char* table);                            \
    void BlitTileMask_##DEPTH##_TransPartial_Clip(                                                 \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, Rect clip, unsigned char* table);                            \
    void BlitTile_##DEPTH##_AlphaSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb,          \
                                               TileBase db, TileBase ab, short sr, short dr,       \
                                               short ar);                                          \
    void BlitTile_##DEPTH##_AlphaSolid_Clip(const Rect* s, const Rect* d, TileBase sb,             \
                                            TileBase db, TileBase ab, short sr, short dr,          \
                                            short ar, Rect clip);

QN_TILE_DEPTH_MEMBERS(8)
QN_TILE_DEPTH_MEMBERS(16)
QN_TILE_DEPTH_MEMBERS(32)

#undef QN_TILE_DEPTH_MEMBERS

// The 16-bit pixel arithmetic of the shading and alpha rules, on each 5-bit
// channel c: shade gives floor(D_c * f / 32); blend gives D_c + floor((S_c -
// D_c) * A / 32), rounded toward minus infinity. Both take one
// multiplication per pixel. Factors and alpha values run from 0 to 32.
uint16_t ShadePixel16(uint16_t d, uint32_t f);
uint16_t BlendPixel16(uint16_t d, uint16_t s, uint32_t a);
