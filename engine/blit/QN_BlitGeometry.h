// The blit area's own geometry: orientation codes, trimming to the clip and
// the preparation every dispatcher shares (local rectangles, clip, the cut of
// every rectangle to its pixel map, pointers and steps). Rectangles here have
// 32-bit edges, so making a 16-bit rectangle local never wraps.
#pragma once

#include <cstdint>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct BlitRect {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Empty() const { return bottom <= top || right <= left; }
};

BlitRect ToBlitRect(const Rect& rect);
// The intersection; false (and an empty result) when they do not meet.
bool SectBlitRect(const BlitRect& a, const BlitRect& b, BlitRect* out);

struct OrientCodes {
    int32_t start = 0;
    int32_t step = 0;
    int32_t rewind = 0;
    int32_t row = 0;
};

OrientCodes OrientationCodes(unsigned char flipH, unsigned char flipV, int32_t rotation);

// Trims src (and mask, when given) to the part that lands inside clip;
// answers the shrink flags. dst must not be empty.
void TrimToClip(BlitRect* src, const BlitRect& dst, const BlitRect& clip, BlitRect* mask,
                const OrientCodes& codes, int32_t rotation, bool* shrinkX, bool* shrinkY);

// What a dispatcher hands its loop, in pixels of the maps concerned; offsets
// count from each map's first pixel.
struct BlitGeometry {
    OrientCodes codes;
    bool shrinkX = false;
    BlitRect src;         // the source rectangle, local and trimmed
    BlitRect dst;         // the destination rectangle, local and unclipped
    BlitRect draw;        // the drawn rectangle, local
    int32_t srcSpanX = 0; // untrimmed source extent along the destination's rows
    int32_t srcSpanY = 0; // and down its columns
    int32_t srcRowPixels = 0;
    int32_t dstRowPixels = 0;
    int32_t maskRowPixels = 0;
    int32_t alphaRowPixels = 0;
    int32_t srcStep = 0;
    int32_t srcRowSkip = 0;
    int32_t alphaStep = 0;
    int32_t alphaRowSkip = 0;
    int64_t srcOffset = 0;
    int64_t dstOffset = 0;
    int64_t maskOffset = 0;
    int64_t alphaOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Shared preparation of a blit whose maps hold pixelBytes bytes a pixel
// (the alpha map one byte). With scaled the sizes may differ; otherwise they
// must agree, width and height exchanged for odd rotations. False when
// nothing is to be drawn: a null map or base address, a rotation outside 0
// to 3, disagreeing sizes, an empty source, or no destination pixel whose
// source, stencil, alpha and destination pixels all lie inside their maps.
bool PrepareBlitGeometry(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                         PixMapHandle alphaMap, const Rect* srcRect, const Rect* dstRect,
                         const Rect* clipRect, const Rect* maskRect, unsigned char flipH,
                         unsigned char flipV, signed char rotation, int32_t pixelBytes, bool scaled,
                         BlitGeometry* out);

// Fills table as BuildScaleTable does, from the extents themselves.
void FillScaleTable(int32_t srcSpanX, int32_t srcSpanY, const BlitRect& dst, const BlitRect& draw,
                    int32_t step, int32_t* table, int32_t* yError);

// The plain dispatchers' preparation (CopySprite16 and the others, and
// TestSprite16): the geometry, then colour, lookup and mode folded together
// and the slot formed; scaled blits also fill scaleTABLE. trans counts at 8
// bits only. False when nothing is to be drawn.
template <typename Pixel>
bool PreparePlainBlit(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                      const Rect* srcRect, const Rect* dstRect, const Rect* clipRect, int32_t mode,
                      int32_t color, void* lookup, void* trans, unsigned char flipH,
                      unsigned char flipV, signed char rotation, const Rect* maskRect, bool scaled,
                      BlitArgs<Pixel>* args, int32_t* slot);

// A colour given with a lookup table is looked up once and the table
// dropped (*table = null), so mode 3 reaches only the lookup loops. Mode 3
// tests the looked-up source: without a table it becomes 1, keeping the
// stencil inversion. Answers the mode the loop receives.
template <typename Pixel> int32_t FoldLookup(const Pixel** table, int32_t* color, int32_t mode) {
    if (*table && *color != -1) {
        *color = (*table)[LookupIndex(static_cast<Pixel>(*color))];
        *table = nullptr;
    }
    if (*table)
        return mode;
    return (mode & 3) == 3 ? (mode & 16) | 1 : mode;
}
