// A per-channel model of the 16-bit colour-effect blits, written from their
// description: the geometry of BlitReference.h, then for each drawn pixel
// the lookup, the tint's change of each channel on its own (toward black
// below 32, toward white above) or the plain value, and the blend
// c_d + floor((c_v - c_d) x f / 32) per channel. It knows nothing of the
// loops' spread form, brightness path or add terms. Pixels with bit 15 set
// only meet it through a lookup table.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "tests/blit/BlitReference.h"

namespace blittest {

struct RGBBlit {
    PlainBlit plain; // depth 16; trans unused
    bool hasTint = false;
    RGBAColor tint;
    // The generic loop: every drawn pixel mapped and blended, modes 16 to 19
    // drawn without a stencil.
    bool generic = false;
};

inline int FloorDiv32(int value) {
    return value >= 0 ? value / 32 : -((-value + 31) / 32);
}

// Channel x under a tint component c of 0 to 64.
inline uint32_t MapChannel(uint32_t x, int c) {
    if (c <= 32)
        return (x * c) >> 5;
    if (c == 64)
        return 31;
    return (x * (64 - c) + (c - 32) * 32) >> 5;
}

inline uint16_t BlendChannels(uint32_t d, uint32_t v, uint32_t f) {
    uint32_t out = 0;
    for (int shift : {0, 5, 10}) {
        const int cd = int((d >> shift) & 31), cv = int((v >> shift) & 31);
        out |= uint32_t(cd + FloorDiv32((cv - cd) * int(f))) << shift;
    }
    return uint16_t(out);
}

inline void ReferenceRGBBlit(const RGBBlit& rb, const TestMap& src, TestMap& dst,
                             const TestMap* mask, const TestMap* alpha, const Rect& srcBounds,
                             const Rect& dstBounds) {
    const PlainBlit& b = rb.plain;
    ReferenceArea area;
    if (!ReferenceAreaOf(b, dst, srcBounds, dstBounds, &area))
        return;
    constexpr uint32_t K = 0x7FFF;

    const uint16_t* lookup = static_cast<const uint16_t*>(b.lookup);
    int32_t color = b.color;
    if (lookup && color != -1) {
        color = lookup[uint32_t(color) & 0x7FFF];
        lookup = nullptr;
    }
    const int32_t mode = FoldedMode(b);
    const int r = rb.hasTint ? rb.tint.r : 32, g = rb.hasTint ? rb.tint.g : 32,
              bl = rb.hasTint ? rb.tint.b : 32;
    const uint32_t opacity = rb.hasTint ? rb.tint.a : 32;
    const bool neutral = r == 32 && g == 32 && bl == 32;
    auto map = [&](uint32_t p) {
        return (MapChannel((p >> 10) & 31, r) << 10) | (MapChannel((p >> 5) & 31, g) << 5) |
               MapChannel(p & 31, bl);
    };
    if (color != -1 && !neutral)
        color = int32_t(map(uint32_t(color)));
    const bool mapped = !neutral && color == -1;
    const bool blends = rb.generic || opacity != 32 || alpha;
    const bool lookupOrColor = lookup || color != -1;
    const bool handled =
        rb.generic ? ((mode >= 0 && mode <= 3) || (mode >= 16 && mode <= 19))
                   : (mode >= 0 && mode <= 2) || (mode == 3 && lookupOrColor) ||
                         (mask && ((mode >= 16 && mode <= 18) || (mode == 19 && lookupOrColor)));
    if (!handled)
        return;

    for (int y = area.y0; y < area.y1; ++y) {
        for (int x = area.x0; x < area.x1; ++x) {
            int sx, sy;
            area.SourceOf(x, y, &sx, &sy);
            const uint32_t d = dst.Get(x, y);
            if (mask) {
                const int mx = b.hasMaskRect ? b.maskRect.left - dstBounds.left + (x - area.dl) : x;
                const int my = b.hasMaskRect ? b.maskRect.top - dstBounds.top + (y - area.dt) : y;
                const uint32_t m = mask->Get(mx, my);
                if ((mode & 16) ? m == K : m != K)
                    continue;
            }
            const uint32_t s = src.Get(sx, sy);
            uint32_t v = lookup ? lookup[s & 0x7FFF] : s;
            if ((mode & 3) == 1 && s == K)
                continue;
            if ((mode & 3) == 2 && (s == K || d == K))
                continue;
            if ((mode & 3) == 3 && v == K)
                continue;
            if (color != -1)
                v = uint32_t(color);
            else if (mapped || rb.generic)
                v = map(v);
            if (!blends) {
                dst.Set(x, y, v);
                continue;
            }
            const uint32_t a = alpha ? alpha->Get(sx, sy) : 32;
            dst.Set(x, y, BlendChannels(d, v, alpha ? (opacity * a) >> 5 : opacity));
        }
    }
}

} // namespace blittest
