// Shorthands that build a Rect in one expression, so layout code can pass
// a rectangle made from coordinates straight to a routine taking a Rect*.
// All three take the horizontal coordinate first (left, then top), unlike
// the fields, which run top, left, bottom, right. Edges are 16-bit: a sum
// past 32767 wraps, as the platform's rectangles do.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

namespace qn_rects_detail {
// The 16-bit sum of an edge and an extent, wrapping.
constexpr int16_t Edge16(int32_t origin, int32_t extent) {
    return static_cast<int16_t>(static_cast<uint16_t>(origin) + static_cast<uint16_t>(extent));
}
} // namespace qn_rects_detail

// A rectangle with exactly the four edges given.
struct QuickRect : Rect {
    QuickRect(int16_t left, int16_t top, int16_t right, int16_t bottom)
        : Rect{top, left, bottom, right} {}
    operator Rect*() { return this; }
};

// A rectangle from its top-left corner and its size.
struct QuickRect2 : Rect {
    QuickRect2(int16_t left, int16_t top, int16_t width, int16_t height)
        : Rect{top, left, qn_rects_detail::Edge16(top, height),
               qn_rects_detail::Edge16(left, width)} {}
    operator Rect*() { return this; }
};

// Only the low 16 bits of each argument count.
inline void SetRect2(Rect* rect, int32_t left, int32_t top, int32_t width, int32_t height) {
    rect->left = static_cast<int16_t>(left);
    rect->top = static_cast<int16_t>(top);
    rect->right = qn_rects_detail::Edge16(left, width);
    rect->bottom = qn_rects_detail::Edge16(top, height);
}
