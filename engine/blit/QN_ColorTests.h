// Pixel colour tests: how many pixels of a rectangle hold a colour, or a
// colour of a set. The level code derives a piece's properties from its
// picture with them.
//
// A rectangle's coordinates are offsets from the map's first pixel (the
// map's bounds are not subtracted) and it is not clipped to the bounds:
// pixel (x, y) lies y rows and x pixels past the base address. Pixels
// outside the map's memory (x outside its row, y outside its bounds'
// height) are never read and count as not matching. A rectangle with a
// negative width or height visits no pixel.
//
// The dispatchers pick the scan of the map's depth: 8, 16, or 32 for any
// other pixel size. A null map is fatal ("Tried to pass a nil pixmap to
// RectHasColorName" and the bytes per pixel; the dispatchers report the
// 8-bit message). Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// 2 when every pixel of rect equals color (also for an empty rectangle), 1
// when at least one does, 0 when none does. A pixel is compared zero-
// extended with the whole colour, so an 8-bit map never matches 261.
int32_t RectHasColor(PixMapHandle map, const Rect* rect, int32_t color);
int32_t RectHasColor8(PixMapHandle map, const Rect* rect, int32_t color);
int32_t RectHasColor16(PixMapHandle map, const Rect* rect, int32_t color);
int32_t RectHasColor32(PixMapHandle map, const Rect* rect, int32_t color);

// 1 when a pixel of rect lies in low..high (unsigned), 0 otherwise. At 16
// bits with a flag table (one signed 16-bit entry per pixel value, 32768 of
// them) a pixel matches when its entry is negative instead, and the range is
// not used; the other depths never read the table. *solidFlag, when given,
// becomes 1 when no pixel of rect is the depth's key colour, else 0.
int32_t RectContainsColors(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                           unsigned char* solidFlag, const void* flagTable);
int32_t RectContainsColors8(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                            unsigned char* solidFlag, const void* flagTable);
int32_t RectContainsColors16(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                             unsigned char* solidFlag, const void* flagTable);
int32_t RectContainsColors32(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                             unsigned char* solidFlag, const void* flagTable);
