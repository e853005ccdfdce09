/*
 * Passes a tint through one shared record and widens 16-bit pixels to full colour channels.
 */
#include "engine/graphics/QN_ColorTypes.h"

RGBAColor tempRGBA;

RGBAColor* TempRGBA(unsigned short r, unsigned short g, unsigned short b, unsigned short a) {
    tempRGBA.r = r;
    tempRGBA.g = g;
    tempRGBA.b = b;
    tempRGBA.a = a;
    return &tempRGBA;
}

void IndexToRGB_16(int pixel, RGBColor& out) {
    auto widen = [](int c) {
        // For 16 the shifted copies add up as 32768 + 1024 + 32 + 1 = 33825.
        return static_cast<uint16_t>((c << 11) + (c << 6) + (c << 1) + (c >> 4));
    };
    out.red = widen((pixel >> 10) & 31);
    out.green = widen((pixel >> 5) & 31);
    out.blue = widen(pixel & 31);
}
