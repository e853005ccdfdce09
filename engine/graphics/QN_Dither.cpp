#include "engine/graphics/QN_Dither.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kWhite = 0x7FFF;
constexpr int16_t kFullIntensity = 93;

// The components' sum of two pixels held in one 32-bit word, both at once:
// each half keeps its own sum, which stays far below 16 bits.
uint32_t PairIntensity(uint32_t pair) {
    return (pair & 0x001F001Fu) + ((pair & 0x03E003E0u) >> 5) + ((pair & 0x7C007C00u) >> 10);
}

uint16_t Intensity(uint16_t pixel) {
    return uint16_t((pixel & 0x1F) + ((pixel >> 5) & 0x1F) + ((pixel >> 10) & 0x1F));
}

} // namespace

void DitherRect(PixMapHandle pixMap, const Rect* rect, int32_t level) {
    if (!pixMap || !*pixMap || !rect)
        return;
    PixMap& map = **pixMap;
    if (map.pixelSize != 16 || !map.baseAddr)
        return;
    const int32_t rowPixels = PixMapRowBytes(&map) / 2;
    const int32_t mapWidth =
        std::min<int32_t>(int32_t(map.bounds.right) - map.bounds.left, rowPixels);
    const int32_t mapHeight = int32_t(map.bounds.bottom) - map.bounds.top;
    const int32_t left = std::max<int32_t>(rect->left, 0);
    const int32_t top = std::max<int32_t>(rect->top, 0);
    const int32_t right = std::min<int32_t>(rect->right, mapWidth);
    const int32_t bottom = std::min<int32_t>(rect->bottom, mapHeight);
    if (left >= right || top >= bottom)
        return;
    auto* pixels = reinterpret_cast<uint16_t*>(map.baseAddr);

    // Intensities, two pixels a word; an odd last pixel on its own.
    for (int32_t y = top; y < bottom; ++y) {
        uint16_t* row = pixels + int64_t(y) * rowPixels;
        int32_t x = left;
        for (; x + 1 < right; x += 2) {
            uint32_t pair;
            std::memcpy(&pair, row + x, sizeof pair);
            pair = PairIntensity(pair);
            std::memcpy(row + x, &pair, sizeof pair);
        }
        if (x < right)
            row[x] = Intensity(row[x]);
    }

    const int32_t threshold = level * 3;
    // A neighbour at or past the pixel below the rectangle's lower left
    // corner is not touched, nor one past the map.
    const int64_t stop =
        std::min<int64_t>(int64_t(bottom) * rowPixels + left, int64_t(mapHeight) * rowPixels);
    const int64_t neighbours[6] = {1, 2, rowPixels - 1, rowPixels, rowPixels + 1, 2 * rowPixels};
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const int64_t at = int64_t(y) * rowPixels + x;
            const int16_t v = int16_t(pixels[at]);
            int16_t error;
            if (v <= threshold) {
                pixels[at] = 0;
                error = int16_t(v / 8);
            } else {
                pixels[at] = kWhite;
                error = int16_t((v - kFullIntensity) / 8);
            }
            if (error == 0)
                continue;
            for (int64_t offset : neighbours) {
                if (at + offset < stop)
                    pixels[at + offset] = uint16_t(int16_t(pixels[at + offset]) + error);
            }
        }
    }
}
