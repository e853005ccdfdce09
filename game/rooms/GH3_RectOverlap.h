// The overlap test of the activation and the bounds checks: half-open on
// both axes (a.left <= b.left < a.right, or b.left <= a.left < b.right,
// and the same vertically). An empty rectangle overlaps nothing.
#pragma once

#include "engine/platform/QN_MacTypes.h"

inline bool SpansOverlap(short aFrom, short aTo, short bFrom, short bTo) {
    return (aFrom <= bFrom && bFrom < aTo) || (bFrom <= aFrom && aFrom < bTo);
}

inline bool Overlaps(const Rect& a, const Rect& b) {
    if (a.left >= a.right || a.top >= a.bottom || b.left >= b.right || b.top >= b.bottom)
        return false;
    return SpansOverlap(a.left, a.right, b.left, b.right) &&
           SpansOverlap(a.top, a.bottom, b.top, b.bottom);
}
