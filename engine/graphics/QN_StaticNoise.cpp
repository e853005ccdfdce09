/*
 * Draws television-like static in 8-bit maps: random indexes painted over a rectangle, or a sprite
 * copied with random pixels left out. Both entry points clip first, then start a fresh noise
 * generator from the tick count and walk the clipped area row by row, one byte per pixel. The
 * density byte is compared with a noise byte to decide whether a pixel is taken, and the optional
 * table remaps an index just before it is written.
 */
#include <algorithm>

#include "engine/graphics/QN_CopyClip.h"
#include "engine/graphics/QN_PixelEffects.h"
#include "engine/platform/QN_Clock.h"

namespace {

constexpr uint8_t kEveryPixel = 255;

// The seed is the tick count alone, so two calls within one tick start from the same seed.
StaticNoise SeededNoise() {
    return StaticNoise(PlatformTickCount());
}

// A null table stands for the identity, so callers need no second path for unmapped indexes.
uint8_t Through(const uint8_t* table, uint8_t index) {
    return table ? table[index] : index;
}

// Writes index into every pixel of r (relative to the map and inside it).
void FillIndex(PixMapHandle map, const Rect& r, uint8_t index) {
    uint8_t* row = PixelAt(map, r);
    for (int32_t v = r.top; v < r.bottom; ++v, row += PixMapRowOf(map))
        std::fill_n(row, int32_t(r.right) - r.left, index);
}

// Rectangles that only touch also give the zero rectangle, so loops over the result run no rows
// instead of seeing negative sizes.
Rect SectOrEmpty(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    return r.right <= r.left || r.bottom <= r.top ? Rect{0, 0, 0, 0} : r;
}

// The whole map, relative to itself.
Rect MapArea(PixMapHandle map) {
    return RelativeToMap((**map).bounds, map);
}

} // namespace

void PaintRectStatic(PixMapHandle map, Rect* rect, Rect* clipRect, int8_t mode,
                     const uint8_t* table, uint8_t density) {
    if (!map || !*map || !rect)
        return;
    // Zero needs its own path, because the test below is "noise byte <= density" and a noise byte
    // of 0 would still pass at density 0.
    if (density == 0) {
        if (mode == 1)
            return;
        if (mode == 0) {
            // The clip does not apply to this fill; the map's edges do.
            const Rect area = SectOrEmpty(RelativeToMap(*rect, map), MapArea(map));
            FillIndex(map, area, Through(table, 255));
            return;
        }
    }
    if (!clipRect)
        return;
    // The clip is cut to the bounds in the map's own coordinates first and only then made
    // relative, so that it shares a frame with rect on the next step.
    const Rect clip = RelativeToMap(SectOrEmpty(*clipRect, (**map).bounds), map);
    const Rect area = SectOrEmpty(RelativeToMap(*rect, map), clip);
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    if (density != kEveryPixel && mode != 0 && mode != 1)
        return;
    StaticNoise noise = SeededNoise();
    uint8_t* row = PixelAt(map, area);
    for (int32_t v = area.top; v < area.bottom; ++v, row += PixMapRowOf(map))
        for (int32_t h = 0; h < int32_t(area.right) - area.left; ++h) {
            // At density 255 the mode is not looked at, and one noise byte per pixel is enough.
            // Below that, a pixel takes one byte for the choice and a second for its index.
            if (density == kEveryPixel) {
                row[h] = Through(table, noise.NextByte());
            } else if (noise.NextByte() <= density) {
                row[h] = Through(table, noise.NextByte());
            } else if (mode == 0) {
                // Mode 0 covers the missed pixels with entry 255; mode 1 leaves what was there.
                row[h] = Through(table, 255);
            }
        }
}

void CopySpriteStatic(PixMapHandle srcMap, PixMapHandle dstMap, Rect* srcRect, Rect* dstRect,
                      Rect* clipRect, int8_t mode, const uint8_t* table, uint8_t density) {
    if (density == 0 || !srcRect || !dstRect || !clipRect)
        return;
    // Modes that have no candidate pixel draw nothing at any density.
    if (mode < 0 || mode > 2 || (mode == 2 && !table))
        return;
    CopyWalk walk;
    if (!ClipCopy(srcMap, dstMap, nullptr, *srcRect, *dstRect, nullptr, *clipRect, &walk))
        return;
    StaticNoise noise = SeededNoise();
    const int32_t width = int32_t(walk.src.right) - walk.src.left;
    const int32_t height = int32_t(walk.src.bottom) - walk.src.top;
    const uint8_t* s = PixelAt(srcMap, walk.src);
    uint8_t* d = PixelAt(dstMap, walk.dst);
    for (int32_t v = 0; v < height; ++v, s += PixMapRowOf(srcMap), d += PixMapRowOf(dstMap))
        for (int32_t h = 0; h < width; ++h) {
            const uint8_t value = Through(table, s[h]);
            // Mode 1 tests the source index before the table, mode 2 the value after it. If the
            // table turns 5 into 0, a source pixel of 5 is written as 0 in mode 1 and skipped in
            // mode 2.
            const bool candidate =
                mode == 0 || (mode == 1 && s[h] != 0) || (mode == 2 && value != 0);
            if (!candidate)
                continue;
            if (density == kEveryPixel || noise.NextByte() <= density)
                d[h] = value;
        }
}
