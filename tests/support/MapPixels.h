// A rectangle's pixels of a 16-bit pixel map, row by row, for tests that
// compare what a map holds before and after some drawing.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/QN_Offscreen.h"

// A rectangle reaching outside the map is a fault of the test: it fails and
// reads nothing.
inline std::vector<uint16_t> MapPixels16(PixMapHandle map, const Rect& r) {
    std::vector<uint16_t> out;
    const PixMap& pm = **map;
    if (r.top < pm.bounds.top || r.left < pm.bounds.left || r.bottom > pm.bounds.bottom ||
        r.right > pm.bounds.right) {
        ADD_FAILURE() << "rectangle " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                      << " outside the map";
        return out;
    }
    for (int v = r.top; v < r.bottom; ++v) {
        const auto* row = reinterpret_cast<const uint16_t*>(
            pm.baseAddr + size_t(v - pm.bounds.top) * size_t(PixMapRowBytes(&pm)));
        for (int h = r.left; h < r.right; ++h)
            out.push_back(row[h - pm.bounds.left]);
    }
    return out;
}
