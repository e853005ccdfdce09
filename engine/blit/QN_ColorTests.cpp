/*
 * Answers two colour questions about a rectangle of pixels, with one template per question,
 * instantiated for pixels of 1, 2 and 4 bytes. The entry points with a depth in their name fix the
 * pixel type, and the ones without choose among them by the map's pixelSize. Both templates turn
 * away a null map first, then hand ScanRect a lambda that gathers the answer in local variables
 * captured by reference. No state outlives a call, and no pixel is written.
 */
#include "engine/blit/QN_ColorTests.h"

#include <algorithm>
#include <string>

#include "engine/blit/QN_BlitArgs.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_StrClasses.h"

namespace {

// The primary template also serves any pixel type without a specialisation below, so a further
// depth with another key needs its own.
template <typename Pixel> constexpr uint32_t kKey = kKeyColor32;
template <> inline constexpr uint32_t kKey<uint8_t> = kKeyColor8;
template <> inline constexpr uint32_t kKey<uint16_t> = kKeyColor16;

// The programming error of a null map ends the program.
template <typename Pixel> void ReportNilMap(const char* family) {
    const std::string message = std::string("Tried to pass a nil pixmap to ") + family + "Name" +
                                std::to_string(sizeof(Pixel));
    ErrorDialog(PStr(message.c_str()), ""_p, 0, 1);
}

// Calls visit(pixel) for every pixel of rect that lies in the map's memory,
// rows from the top, each from the left.
template <typename Pixel, class Visit>
void ScanRect(const PixMap* map, const Rect& rect, Visit visit) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(map->baseAddr);
    if (!base)
        return;
    // The row length comes from the row's bytes, not from the width of the bounds, so padding is
    // scanned too: 72 bytes at 16 bits give 36 columns even if the bounds are 32 wide.
    const int32_t rowPixels = PixMapRowBytes(map) / int32_t(sizeof(Pixel));
    const int32_t rows = map->bounds.bottom - map->bounds.top;
    // Clamping up front keeps y from going negative, which the size_t casts below rely on. A
    // rectangle wholly off the map leaves an empty range, and visit is not called.
    const int32_t left = std::max<int32_t>(rect.left, 0);
    const int32_t right = std::min<int32_t>(rect.right, rowPixels);
    const int32_t top = std::max<int32_t>(rect.top, 0);
    const int32_t bottom = std::min<int32_t>(rect.bottom, rows);
    for (int32_t y = top; y < bottom; ++y) {
        const Pixel* row =
            reinterpret_cast<const Pixel*>(base + size_t(y) * size_t(rowPixels) * sizeof(Pixel));
        for (int32_t x = left; x < right; ++x)
            visit(row[x]);
    }
}

template <typename Pixel> int32_t HasColor(PixMapHandle map, const Rect* rect, int32_t color) {
    if (!map || !*map) {
        ReportNilMap<Pixel>("RectHasColor");
        return 0;
    }
    // Unsigned, so that a 32-bit colour with its top bit set can match: -1 becomes 0xFFFFFFFF.
    const uint32_t wanted = static_cast<uint32_t>(color);
    int64_t count = 0;
    ScanRect<Pixel>(*map, *rect, [&](Pixel p) { count += uint32_t(p) == wanted; });
    // An empty rectangle counts as wholly of the colour.
    const int64_t area = int64_t(rect->right - rect->left) * (rect->bottom - rect->top);
    // The area is that of the unclipped rectangle: with two columns of a 10 by 10 rectangle off
    // the map, count reaches at most 80 of 100, so the answer is at most 1.
    if (count == area)
        return 2;
    return count > 0 ? 1 : 0;
}

template <typename Pixel>
int32_t ContainsColors(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                       unsigned char* solidFlag, const void* flagTable) {
    if (!map || !*map) {
        ReportNilMap<Pixel>("RectContainsColors");
        // This path leaves *solidFlag unwritten.
        return 0;
    }
    // Only the 16-bit scan reads a flag table: 32768 entries, indexed by
    // the colour bits.
    const int16_t* flags = sizeof(Pixel) == 2 ? static_cast<const int16_t*>(flagTable) : nullptr;
    // The scan goes on after a match, because solid depends on all the pixels visited.
    bool found = false;
    bool solid = true;
    ScanRect<Pixel>(*map, *rect, [&](Pixel p) {
        // The table index drops bit 15, so 0x8001 and 0x0001 share entry 1, while the key test
        // still compares the whole pixel.
        const uint32_t v = p;
        if (flags)
            found |= flags[v & 0x7FFF] < 0;
        else
            found |= low <= v && v <= high;
        solid &= v != kKey<Pixel>;
    });
    if (solidFlag)
        *solidFlag = solid ? 1 : 0;
    return found ? 1 : 0;
}

} // namespace

int32_t RectHasColor8(PixMapHandle map, const Rect* rect, int32_t color) {
    return HasColor<uint8_t>(map, rect, color);
}
int32_t RectHasColor16(PixMapHandle map, const Rect* rect, int32_t color) {
    return HasColor<uint16_t>(map, rect, color);
}
int32_t RectHasColor32(PixMapHandle map, const Rect* rect, int32_t color) {
    return HasColor<uint32_t>(map, rect, color);
}

int32_t RectHasColor(PixMapHandle map, const Rect* rect, int32_t color) {
    // The handle is tested before pixelSize is read.
    switch (map && *map ? (*map)->pixelSize : 8) {
    case 8:
        return RectHasColor8(map, rect, color);
    case 16:
        return RectHasColor16(map, rect, color);
    default:
        return RectHasColor32(map, rect, color);
    }
}

int32_t RectContainsColors8(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                            unsigned char* solidFlag, const void* flagTable) {
    return ContainsColors<uint8_t>(map, rect, low, high, solidFlag, flagTable);
}
int32_t RectContainsColors16(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                             unsigned char* solidFlag, const void* flagTable) {
    return ContainsColors<uint16_t>(map, rect, low, high, solidFlag, flagTable);
}
int32_t RectContainsColors32(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                             unsigned char* solidFlag, const void* flagTable) {
    return ContainsColors<uint32_t>(map, rect, low, high, solidFlag, flagTable);
}

int32_t RectContainsColors(PixMapHandle map, const Rect* rect, uint32_t low, uint32_t high,
                           unsigned char* solidFlag, const void* flagTable) {
    // The table is passed on at all depths, so a caller that gives one still needs a meaningful
    // low and high for maps that are not 16-bit.
    switch (map && *map ? (*map)->pixelSize : 8) {
    case 8:
        return RectContainsColors8(map, rect, low, high, solidFlag, flagTable);
    case 16:
        return RectContainsColors16(map, rect, low, high, solidFlag, flagTable);
    default:
        return RectContainsColors32(map, rect, low, high, solidFlag, flagTable);
    }
}
