// The engine's pixel-effect toolbox for 8-bit pictures: outlines traced
// around a region, static noise and dissolving copies, copies through a
// backdrop or two index tables, and the average colour of a rectangle.
// They walk pixel memory directly (no blitters) and treat every map as
// 8 bits per pixel, one palette index per byte, index 0 being the key
// colour. Rectangles are in their own map's bounds coordinates; a clip is in
// the destination's and must be given. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Edge tracing ---------------------------------------------------------------------------
// Every element equal to match marks each neighbour that differs from match
// with edge in dst: an outline one element wide just outside the region,
// with eight neighbours when diagonals is set, else four. Grids are width x
// height elements, row by row, both of the same layout. The first and last
// rows are never walked; neighbours are plain index offsets, so an element
// in the first or last column reaches into the row before or after.

void TraceEdges_Chars(const uint8_t* src, uint8_t* dst, int16_t width, int16_t height,
                      uint8_t match, uint8_t edge, uint8_t diagonals);
void TraceEdges_Shorts(const uint16_t* src, uint16_t* dst, int16_t width, int16_t height,
                       uint16_t match, uint16_t edge, uint8_t diagonals);
void TraceEdges_ArrayClass_Shorts(Array<unsigned short>* src, Array<unsigned short>* dst,
                                  int16_t width, int16_t height, uint16_t match, uint16_t edge,
                                  uint8_t diagonals);
// The same over a rectangle of two maps. Only pixels whose neighbours all
// lie inside the clip are traced, so nothing is written outside it. Rects of
// different sizes, a destination outside the clip, or a source whose
// neighbours reach outside its map draw nothing.
void TraceEdges_PixMap(PixMapHandle srcMap, PixMapHandle dstMap, Rect* srcRect, Rect* dstRect,
                       Rect* clipRect, uint8_t match, uint8_t edge, uint8_t diagonals);

// ---- Static noise and dissolves ---------------------------------------------------------------

// The noise generator: one step is state = (state x 331691 mod 2^32) mod
// 199604759 + 65089; the low byte of the state is the random byte. Each
// effect seeds it with the tick count as it starts, so two calls within one
// tick draw the same pattern.
class StaticNoise {
public:
    explicit StaticNoise(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = (state_ * 331691u) % 199604759u + 65089u;
        return state_;
    }
    uint8_t NextByte() { return uint8_t(Next() & 0xFF); }

private:
    uint32_t state_;
};

// Paints noise into rect within the clip. density 255 writes a random index
// (through table when given) into every pixel; 1 to 254 draws a pixel when
// a random byte is at most density, then with a second random index, and
// otherwise mode 0 writes index 255 (table[255]) and mode 1 leaves it. With
// density 0, mode 0 fills rect, unclipped but within the map, with index 255
// (table[255]); mode 1 does nothing. Other modes draw nothing.
void PaintRectStatic(PixMapHandle map, Rect* rect, Rect* clipRect, int8_t mode,
                     const uint8_t* table, uint8_t density);
// Copies srcRect to dstRect so that only a random share of the pixels lands:
// density 255 draws every candidate, 1 to 254 each with a chance of
// (density + 1) / 256, 0 none. Candidates by mode: 0 every pixel, 1 source
// pixels other than 0, 2 pixels whose table value is not 0 (none without a
// table); the value drawn is table[s], or s without a table.
void CopySpriteStatic(PixMapHandle srcMap, PixMapHandle dstMap, Rect* srcRect, Rect* dstRect,
                      Rect* clipRect, int8_t mode, const uint8_t* table, uint8_t density);

// ---- Masked and translated copies, rectangle colour -------------------------------------------
// The copies draw nothing for rectangles of different sizes, a destination
// outside the clip, or a source (or backdrop) that reaches outside its map.
// A cut edge of the destination is carried over to the source and backdrop.

// Copies source pixels; where a source pixel is 0, the backdrop's pixel at
// the same place. backRect is expected to be the size of srcRect.
void CopyRectMask(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle backMap, Rect* srcRect,
                  Rect* dstRect, Rect* backRect, Rect* clipRect);
// Each pixel becomes secondTable[firstTable[s]].
void CopyRectTranslateTwice(PixMapHandle srcMap, PixMapHandle dstMap, Rect* srcRect, Rect* dstRect,
                            Rect* clipRect, const uint8_t* firstTable, const uint8_t* secondTable);
// The average colour of the rectangle's pixels (through Index2Color), each
// component's 32-bit sum divided by the count and truncated. With skipKey,
// pixels of index 0 are neither summed nor counted. The part of rect outside
// the map is left out. No pixel counted answers black.
void GetRectColor(PixMapHandle map, Rect* rect, RGBColor* color, uint8_t skipKey);
