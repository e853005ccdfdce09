/*
 * Copies a rectangle with each row shifted sideways along a wave, for 8, 16 and 32-bit maps.
 * RippleBits picks the version for the destination's depth, and each version calls the Ripple
 * template with its pixel type and key value. Ripple runs WaveStep once per row on its own copies
 * of the wave's state, so drawing leaves the caller's RippleInfo unchanged. AdvanceRipple applies
 * the same step to the record itself, which is what moves the wave between drawings.
 */
#include "engine/graphics/QN_Ripple.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The wave's step on any phase type: the caller's record keeps a 16-bit
// phase, a copy keeps a 32-bit one.
template <class Phase> void WaveStep(int16_t& limit, int16_t& velocity, Phase& phase) {
    // Velocity walks one unit at a time towards limit, and limit changes sign on arrival, so the
    // walk turns back. Example: from limit 3, velocity 0 and phase 0, velocity runs 1, 2, 3, 2, 1,
    // 0, -1 and so on, and phase runs 1, 3, 6, 8, 9, 9, 8. The sign changes only after a step, so
    // a record starting with velocity equal to limit keeps that speed.
    bool changed = false;
    if (velocity < limit) {
        ++velocity;
        changed = true;
    } else if (velocity > limit) {
        --velocity;
        changed = true;
    }
    if (changed && velocity == limit)
        limit = int16_t(-limit);
    phase = Phase(phase + velocity);
}

// n + ... + 1 for n of either sign, wrapped to 16 bits: the running sum of
// a 16-bit accumulator ends on the exact sum modulo 65536.
int16_t Triangle(int32_t n) {
    // Triangle(4) is 10 and Triangle(-4) is -10. Triangle(300) is 45150, which wraps to -20386.
    const int64_t magnitude = std::abs(int64_t(n));
    const int64_t sum = magnitude * (magnitude + 1) / 2;
    return int16_t(uint16_t(uint64_t(n < 0 ? -sum : sum)));
}

int32_t Width(const Rect& r) {
    return int32_t(r.right) - r.left;
}

int32_t Height(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}

// A rectangle in 32-bit values, so moves and intersections cannot wrap.
struct Box {
    int32_t top, left, bottom, right;
};

Box BoxOf(const Rect& r) {
    return Box{r.top, r.left, r.bottom, r.right};
}

// Boxes that do not meet give a negative width or height, so the result must be tested before use.
Box Intersect(const Box& a, const Box& b) {
    return Box{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
               std::min(a.right, b.right)};
}

Box Offset(const Box& r, int32_t dh, int32_t dv) {
    return Box{r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
}

template <class Pixel>
void Ripple(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap, const Rect* srcRect,
            const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
            const Rect* maskRect, signed char mode, Pixel key) {
    if (!srcMap || !*srcMap || !dstMap || !*dstMap || !srcRect || !dstRect || !clipRect ||
        !ripple || (mode != 0 && mode != 1))
        return;
    const PixMap& src = **srcMap;
    const PixMap& dst = **dstMap;
    const PixMap* mask = maskMap && *maskMap ? *maskMap : nullptr;
    // All maps must have the depth of Pixel, because the loops below address them as arrays of
    // that type.
    const int16_t bits = int16_t(sizeof(Pixel) * 8);
    if (src.pixelSize != bits || dst.pixelSize != bits || (mask && mask->pixelSize != bits) ||
        !src.baseAddr || !dst.baseAddr || (mask && !mask->baseAddr))
        return;
    const int32_t dstRowPixels = PixMapRowBytes(&dst) / int32_t(sizeof(Pixel));
    const int32_t maskRowPixels = mask ? PixMapRowBytes(mask) / int32_t(sizeof(Pixel)) : 0;
    const int32_t srcWidth = Width(src.bounds);
    const int32_t srcHeight = Height(src.bounds);
    if (Width(*srcRect) != Width(*dstRect) || Height(*srcRect) != Height(*dstRect) ||
        srcWidth <= 0 || srcHeight <= 0)
        return;

    // Local coordinates: the source's in its map, the rest in the
    // destination's.
    const Box source = Offset(BoxOf(*srcRect), -src.bounds.left, -src.bounds.top);
    const Box whole = Offset(BoxOf(*dstRect), -dst.bounds.left, -dst.bounds.top);
    const Box clip =
        Offset(Intersect(BoxOf(*clipRect), BoxOf(dst.bounds)), -dst.bounds.left, -dst.bounds.top);
    const Box drawn = Intersect(whole, clip);
    const int32_t width = drawn.right - drawn.left;
    const int32_t rows = drawn.bottom - drawn.top;
    if (width <= 0 || rows <= 0)
        return;
    // The source follows the cut on each side.
    const int32_t srcLeft = source.left + (drawn.left - whole.left);
    const int32_t srcTop = source.top + (drawn.top - whole.top);

    // The mask runs in linear pixel offsets from its first pixel, as its
    // rows follow each other in memory.
    int64_t maskOffset = 0;
    if (mask && maskRect) {
        const Box m = Offset(BoxOf(*maskRect), -dst.bounds.left, -dst.bounds.top);
        maskOffset = int64_t(m.top) * dstRowPixels + m.left;
    } else if (mask) {
        maskOffset =
            int64_t(drawn.top + dst.bounds.top) * maskRowPixels + (drawn.left + dst.bounds.left);
    }
    // The number of pixels the mask holds, used to refuse offsets before or after its memory.
    const int64_t maskPixels = mask ? int64_t(maskRowPixels) * Height(mask->bounds) : 0;
    const auto* maskBase = mask ? reinterpret_cast<const Pixel*>(mask->baseAddr) : nullptr;

    int16_t limit = ripple->limit;
    int16_t velocity = ripple->velocity;
    // limit alternates in sign, so its size is used. Example: with limit 4, phase 0 and velocity 0
    // the wave would run from 0 to 16; p starts at 0 + 2 - 10 = -8 and runs from -8 to 8 instead.
    const int32_t swing = std::abs(int32_t(limit));
    // Centres the swing of p on the phase.
    int32_t p = int32_t(ripple->phase) + swing / 2 - Triangle(swing);
    // Rows cut away above still count.
    for (int32_t cut = drawn.top - whole.top; cut > 0; --cut)
        WaveStep(limit, velocity, p);

    for (int32_t row = 0; row < rows; ++row) {
        // scale is in 256ths of a pixel per unit of p: scale 128 with p 8 shifts by 4 columns. The
        // shift right rounds down, so p -3 gives -2, not -1.
        const int32_t shift = int32_t((int64_t(ripple->scale) * p) >> 8);
        const int32_t sy = srcTop + row;
        // A row outside the source map draws nothing, but the mask offset and the wave below still
        // advance so later rows stay in step.
        if (sy >= 0 && sy < srcHeight) {
            const auto* in =
                reinterpret_cast<const Pixel*>(src.baseAddr + int64_t(sy) * PixMapRowBytes(&src));
            auto* out = reinterpret_cast<Pixel*>(dst.baseAddr +
                                                 int64_t(drawn.top + row) * PixMapRowBytes(&dst)) +
                        drawn.left;
            const int64_t first = int64_t(srcLeft) + shift;
            for (int32_t i = 0; i < width; ++i) {
                // Columns pushed past the source map repeat its edge pixel: in a map 100 wide,
                // column 103 reads column 99. The limit is the map, not srcRect, so pixels beside
                // srcRect can come into view.
                const Pixel pixel = in[std::clamp<int64_t>(first + i, 0, srcWidth - 1)];
                if (mode == 1 && pixel == key)
                    continue;
                if (mask) {
                    const int64_t at = maskOffset + i;
                    // With a mask, a pixel is drawn only where the mask holds the key value;
                    // offsets outside the mask count as closed.
                    if (at < 0 || at >= maskPixels || maskBase[at] != key)
                        continue;
                }
                out[i] = pixel;
            }
        }
        maskOffset += maskRowPixels;
        WaveStep(limit, velocity, p);
    }
}

} // namespace

// Call this once per step of the animation; the phase is stored back at the record's own width.
void AdvanceRipple(RippleInfo* ripple) {
    if (ripple)
        WaveStep(ripple->limit, ripple->velocity, ripple->phase);
}

int16_t BuildVelocity(int16_t n) {
    return Triangle(n);
}

void RippleBits(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                const Rect* maskRect, signed char mode) {
    // The depth is read from dst here, so it must be checked before Ripple makes the remaining
    // checks.
    if (!dst || !*dst)
        return;
    switch ((**dst).pixelSize) {
    case 8:
        return RippleBits8(src, dst, mask, srcRect, dstRect, clipRect, ripple, maskRect, mode);
    case 16:
        return RippleBits16(src, dst, mask, srcRect, dstRect, clipRect, ripple, maskRect, mode);
    default:
        // Every other depth lands here too, and Ripple's depth check then draws nothing unless the
        // maps are 32-bit.
        return RippleBits32(src, dst, mask, srcRect, dstRect, clipRect, ripple, maskRect, mode);
    }
}

void RippleBits8(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                 const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                 const Rect* maskRect, signed char mode) {
    Ripple<uint8_t>(src, dst, mask, srcRect, dstRect, clipRect, ripple, maskRect, mode, 0);
}

void RippleBits16(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                  const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                  const Rect* maskRect, signed char mode) {
    Ripple<uint16_t>(src, dst, mask, srcRect, dstRect, clipRect, ripple, maskRect, mode, 0x7FFF);
}

void RippleBits32(PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect* srcRect,
                  const Rect* dstRect, const Rect* clipRect, const RippleInfo* ripple,
                  const Rect* maskRect, signed char mode) {
    // The key is compared with the whole 32-bit pixel, so a pixel whose top byte is not zero never
    // matches it.
    Ripple<uint32_t>(src, dst, mask, srcRect, dstRect, clipRect, ripple, maskRect, mode,
                     0x00FFFFFF);
}
