// Rectangle arithmetic shared by the frame and sprite code: 16-bit results
// that wrap as the platform's rectangles do, and the mapping of a point or
// rectangle from one rectangle onto another.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

namespace qn_sprite_rects {

inline int16_t Wrap16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

inline int16_t RectWidth16(const Rect& r) {
    return Wrap16(int32_t(r.right) - r.left);
}

inline int16_t RectHeight16(const Rect& r) {
    return Wrap16(int32_t(r.bottom) - r.top);
}

inline void OffsetRect16(Rect* r, int32_t dh, int32_t dv) {
    r->left = Wrap16(r->left + dh);
    r->right = Wrap16(r->right + dh);
    r->top = Wrap16(r->top + dv);
    r->bottom = Wrap16(r->bottom + dv);
}

// The intersection; all zero when the two do not meet.
inline Rect SectRect16(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    if (r.left >= r.right || r.top >= r.bottom)
        return Rect{0, 0, 0, 0};
    return r;
}

// One coordinate taken from the range [from0, from1) onto [to0, to1):
// offset by the difference of the starts and scaled by the ratio of the
// lengths, the quotient truncated toward zero. An empty source range only
// offsets.
inline int16_t MapCoord(int16_t c, int16_t from0, int16_t from1, int16_t to0, int16_t to1) {
    const int32_t fromLength = int32_t(from1) - from0;
    const int32_t toLength = int32_t(to1) - to0;
    const int32_t offset = int32_t(c) - from0;
    if (fromLength == 0 || fromLength == toLength)
        return Wrap16(to0 + offset);
    return Wrap16(to0 + int32_t(int64_t(offset) * toLength / fromLength));
}

inline Point MapPt16(Point p, const Rect& from, const Rect& to) {
    return Point{MapCoord(p.v, from.top, from.bottom, to.top, to.bottom),
                 MapCoord(p.h, from.left, from.right, to.left, to.right)};
}

inline Rect MapRect16(const Rect& r, const Rect& from, const Rect& to) {
    const Point topLeft = MapPt16(Point{r.top, r.left}, from, to);
    const Point bottomRight = MapPt16(Point{r.bottom, r.right}, from, to);
    return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

} // namespace qn_sprite_rects
