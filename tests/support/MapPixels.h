// A rectangle's pixels of a 16-bit pixel map, row by row, for tests that
// compare what a map holds before and after some drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_Offscreen.h"

inline std::vector<uint16_t> MapPixels16(PixMapHandle map, const Rect& r) {
    std::vector<uint16_t> out;
    const PixMap& pm = **map;
    for (int v = r.top; v < r.bottom; ++v) {
        const auto* row = reinterpret_cast<const uint16_t*>(
            pm.baseAddr + size_t(v - pm.bounds.top) * size_t(PixMapRowBytes(&pm)));
        for (int h = r.left; h < r.right; ++h)
            out.push_back(row[h - pm.bounds.left]);
    }
    return out;
}
