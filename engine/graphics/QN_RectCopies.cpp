/*
 * Pixel loops over 8-bit indexed maps: a copy that fills its holes from a backdrop, a copy through
 * two lookup tables, and the average colour of a rectangle. Both copies check their pointers, let
 * ClipCopy cut the rectangles down into a CopyWalk, and pass it to WalkCopy with a small lambda
 * that decides each pixel. GetRectColor only reads, so it does its own clipping and turns indices
 * into colours through Index2Color.
 */
#include <algorithm>

#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_CopyClip.h"
#include "engine/graphics/QN_PixelEffects.h"

namespace {

// Walks the rectangles of a clipped copy row by row, handing each pixel's
// source, destination and backdrop addresses to the step.
template <class Step>
void WalkCopy(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle backMap, const CopyWalk& walk,
              Step step) {
    // The loop takes its size from walk.src alone, so walk.dst and walk.back must be at least as
    // large.
    const int32_t width = int32_t(walk.src.right) - walk.src.left;
    const int32_t height = int32_t(walk.src.bottom) - walk.src.top;
    const uint8_t* s = PixelAt(srcMap, walk.src);
    uint8_t* d = PixelAt(dstMap, walk.dst);
    const uint8_t* b = backMap ? PixelAt(backMap, walk.back) : nullptr;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t h = 0; h < width; ++h)
            step(s[h], d[h], b ? b[h] : 0);
        // Each map advances by its own row length, since the maps may differ in width.
        s += PixMapRowOf(srcMap);
        d += PixMapRowOf(dstMap);
        if (b)
            b += PixMapRowOf(backMap);
    }
}

} // namespace

void CopyRectMask(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle backMap, Rect* srcRect,
                  Rect* dstRect, Rect* backRect, Rect* clipRect) {
    CopyWalk walk;
    if (!srcRect || !dstRect || !backRect || !clipRect || !backMap ||
        !ClipCopy(srcMap, dstMap, backMap, *srcRect, *dstRect, backRect, *clipRect, &walk))
        return;
    WalkCopy(srcMap, dstMap, backMap, walk,
             [](uint8_t s, uint8_t& d, uint8_t back) { d = s != 0 ? s : back; });
}

void CopyRectTranslateTwice(PixMapHandle srcMap, PixMapHandle dstMap, Rect* srcRect, Rect* dstRect,
                            Rect* clipRect, const uint8_t* firstTable, const uint8_t* secondTable) {
    CopyWalk walk;
    if (!srcRect || !dstRect || !clipRect || !firstTable || !secondTable ||
        !ClipCopy(srcMap, dstMap, nullptr, *srcRect, *dstRect, nullptr, *clipRect, &walk))
        return;
    // The order of the tables matters: with firstTable[5] = 9, a source pixel 5 is written as
    // secondTable[9].
    WalkCopy(srcMap, dstMap, nullptr, walk,
             [&](uint8_t s, uint8_t& d, uint8_t) { d = secondTable[firstTable[s]]; });
}

void GetRectColor(PixMapHandle map, Rect* rect, RGBColor* color, uint8_t skipKey) {
    // Black is stored before the other checks, so a null map, an empty rectangle or one with every
    // pixel skipped answers black.
    if (!color)
        return;
    *color = RGBColor{0, 0, 0};
    if (!map || !*map || !rect)
        return;
    Rect r = RelativeToMap(*rect, map);
    const Rect& bounds = (**map).bounds;
    r.left = std::max<int16_t>(r.left, 0);
    r.top = std::max<int16_t>(r.top, 0);
    r.right = int16_t(std::min<int32_t>(r.right, int32_t(bounds.right) - bounds.left));
    r.bottom = int16_t(std::min<int32_t>(r.bottom, int32_t(bounds.bottom) - bounds.top));
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // 32-bit sums: more than 65537 pixels of full intensity wrap them.
    uint32_t red = 0, green = 0, blue = 0, counted = 0;
    const uint8_t* row = PixelAt(map, r);
    for (int32_t v = r.top; v < r.bottom; ++v, row += PixMapRowOf(map))
        for (int32_t h = 0; h < int32_t(r.right) - r.left; ++h) {
            if (skipKey && row[h] == 0)
                continue;
            RGBColor c;
            Index2Color(row[h], &c);
            red += c.red;
            green += c.green;
            blue += c.blue;
            ++counted;
        }
    // With skipKey the zero pixels count neither in the sums nor in the divisor, so they don't
    // darken the average.
    const uint32_t count =
        skipKey ? counted
                : uint32_t(int32_t(r.right) - r.left) * uint32_t(int32_t(r.bottom) - r.top);
    if (count == 0)
        return;
    *color = RGBColor{uint16_t(red / count), uint16_t(green / count), uint16_t(blue / count)};
}
