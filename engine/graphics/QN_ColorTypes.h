// The colour values the engine's parts hand each other: the platform's
// RGBColor (16-bit channels), the tint every sprite carries (RGBAColor) and
// the widening of a 16-bit pixel to an RGBColor.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// A colour effect on a scale of 0 to 64 per component, 32 leaving things as
// they are: r, g and b below 32 darken their channel toward black, above 32
// lighten it toward white; a is the opacity (32 opaque, 0 transparent).
// Nothing is clamped here: the blits decide what out-of-range values do.
// The first three components lie where an RGBColor's channels do.
struct RGBAColor {
    RGBAColor() { Reset(); }

    void Reset() { r = g = b = a = 32; }
    // r, g and b take the level widened with its sign (-1 stores 65535); a
    // stays.
    void SetBright(char level) {
        b = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(level)));
        g = b;
        r = g;
    }

    uint16_t r;
    uint16_t g;
    uint16_t b;
    uint16_t a;
};

// One shared tint for writing a colour inline in a blit call. Main thread
// only; it holds the values of the latest TempRGBA call.
extern RGBAColor tempRGBA;

// Stores the four components in tempRGBA and answers its address.
RGBAColor* TempRGBA(unsigned short r, unsigned short g, unsigned short b, unsigned short a);

// The colour of a 1-5-5-5 pixel: each 5-bit channel repeated down the 16
// bits (0 -> 0, 16 -> 33825, 31 -> 65535). Bit 15 and higher bits are
// ignored.
void IndexToRGB_16(int pixel, RGBColor& out);
