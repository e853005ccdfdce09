/*
 * Edits pixels in place. Each routine has MemoryOf turn its map handle into a base address, row
 * sizes and a row count, stops if there is no base, and clips its coordinates to those limits
 * before it touches memory. The two colour replacements share one template that differs only in
 * pixel size.
 */
#include "engine/blit/QN_PixelUtils.h"

#include <algorithm>

namespace {

// The pixels of a map's memory, in pixels of the given size.
struct MapMemory {
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    int32_t rowPixels = 0;
    int32_t rows = 0;
};

// A null handle, null map or null base address gives a null base, which callers must test before
// using the rest. Inverted bounds give 0 rows rather than a negative count.
MapMemory MemoryOf(PixMapHandle map, int32_t pixelBytes) {
    MapMemory memory;
    if (!map || !*map || !(*map)->baseAddr)
        return memory;
    const PixMap* m = *map;
    memory.base = reinterpret_cast<uint8_t*>(m->baseAddr);
    memory.rowBytes = PixMapRowBytes(m);
    memory.rowPixels = memory.rowBytes / pixelBytes;
    memory.rows = std::max(0, m->bounds.bottom - m->bounds.top);
    return memory;
}

// Green moves to bits 21-25 (above it, bits 5-9 are cleared); every other
// bit of w stays.
uint32_t Spread(uint32_t w) {
    return (w & ~0x3E0u) | ((w << 16) & 0x03E00000u);
}

template <typename Pixel> void Replace(PixMapHandle map, const Rect* rect, Pixel from, Pixel to) {
    const MapMemory memory = MemoryOf(map, sizeof(Pixel));
    if (!memory.base)
        return;
    const Rect r = rect ? *rect : (*map)->bounds;
    // Clipping to the row and the row count keeps the loops inside the map; an inverted or wholly
    // outside rectangle leaves them empty.
    const int32_t left = std::max<int32_t>(r.left, 0);
    const int32_t right = std::min<int32_t>(r.right, memory.rowPixels);
    const int32_t top = std::max<int32_t>(r.top, 0);
    const int32_t bottom = std::min<int32_t>(r.bottom, memory.rows);
    for (int32_t y = top; y < bottom; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(memory.base +
                                              size_t(y) * size_t(memory.rowPixels) * sizeof(Pixel));
        for (int32_t x = left; x < right; ++x)
            if (row[x] == from)
                row[x] = to;
    }
}

} // namespace

void DrawPixelRGB_16(PixMapHandle map, int x, int y, const RGBAColor* color) {
    const MapMemory memory = MemoryOf(map, 2);
    if (!memory.base || !color || x < 0 || x >= memory.rowPixels || y < 0 || y >= memory.rows)
        return;
    uint16_t* pixel = reinterpret_cast<uint16_t*>(memory.base) + size_t(y) * memory.rowPixels + x;
    const uint32_t c = (uint32_t(color->r) << 10) + (uint32_t(color->g) << 5) + color->b;
    const int32_t a = static_cast<int16_t>(color->a);
    // Full opacity skips the blend and stores c as it is, bit 15 included, whereas the blend's
    // final mask clears bit 15.
    if (a == 32) {
        *pixel = static_cast<uint16_t>(c);
        return;
    }
    // One multiplication blends the three channels: each has free bits above
    // it in the spread form, and the wrapping difference borrows into them.
    const uint32_t old = Spread(*pixel);
    // With a = 16, a channel going from 10 to 20 gains 160 >> 5 = 5 and becomes 15. Going from 3
    // to 0, the product is -48, which floors to -2 and leaves 1. The mask below then drops the
    // fraction and borrow bits between channels.
    const uint32_t step = ((Spread(c) - old) * static_cast<uint32_t>(a)) >> 5;
    const uint32_t result = (old + step) & 0x03E07C1Fu;
    *pixel = static_cast<uint16_t>(result | ((result >> 16) & 0x3E0u));
}

void ReplaceColor(PixMapHandle map, const Rect* rect, unsigned char from, unsigned char to) {
    Replace<uint8_t>(map, rect, from, to);
}

void ReplaceColor_16(PixMapHandle map, const Rect* rect, unsigned short from, unsigned short to) {
    Replace<uint16_t>(map, rect, from, to);
}

void ClampAlphaMap(PixMapHandle alphaMap) {
    const MapMemory memory = MemoryOf(alphaMap, 1);
    if (!memory.base)
        return;
    // Bounds wider than the row are cut to rowBytes, so that a row's pass does not run on into the
    // next one.
    const int32_t width =
        std::min<int32_t>((*alphaMap)->bounds.right - (*alphaMap)->bounds.left, memory.rowBytes);
    for (int32_t y = 0; y < memory.rows; ++y) {
        uint8_t* row = memory.base + size_t(y) * size_t(memory.rowBytes);
        for (int32_t x = 0; x < width; ++x)
            row[x] = std::min<uint8_t>(row[x], 32);
    }
}
