// Small pixel routines that write straight into a pixel map's memory: a
// blended 16-bit plot, colour replacement in 8- and 16-bit rectangles, and
// the clamp of alpha-map bytes to the blits' scale.
//
// Coordinates are offsets from the map's first pixel: pixel (x, y) lies y
// rows and x pixels past the base address, the map's bounds not subtracted.
// Nothing is written outside the map's memory (x outside its row, y outside
// its bounds' height), and an inverted rectangle changes nothing. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

// Writes pixel (x, y) of a 16-bit map from color's r, g and b, each a 5-bit
// channel (larger values spill into the next channel), blended over the old
// pixel by a / 32 (a read as signed; 32 stores the colour, 0 keeps the old
// pixel): each channel becomes old + floor((new - old) x a / 32).
void DrawPixelRGB_16(PixMapHandle map, int x, int y, const RGBAColor* color);

// Sets every pixel of rect (null = the map's bounds, taken as offsets like
// any rectangle) that equals from to to, in an 8-bit or a 16-bit map.
void ReplaceColor(PixMapHandle map, const Rect* rect, unsigned char from, unsigned char to);
void ReplaceColor_16(PixMapHandle map, const Rect* rect, unsigned short from, unsigned short to);

// Alpha maps hold opacities 0 to 32; the blits' blend takes a byte above 32
// past the pixel it blends toward and into the neighbouring channel. Every
// byte of the 8-bit map's rows (its bounds' width and height) above 32
// becomes 32. Call it on an alpha map once a picture has been drawn into it.
void ClampAlphaMap(PixMapHandle alphaMap);
