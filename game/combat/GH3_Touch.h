// The rectangle rules of the hit tests: two rectangles touch when they
// overlap on both axes, each axis half-open (a.left <= b.left < a.right or
// b.left <= a.left < b.right). Unlike the activation's Overlaps, an empty
// rectangle is not refused: one lying inside another still touches it.
#pragma once

#include "engine/platform/QN_MacTypes.h"
#include "game/rooms/GH3_RectOverlap.h"

namespace combat {

inline bool Touches(const Rect& a, const Rect& b) {
    return SpansOverlap(a.left, a.right, b.left, b.right) &&
           SpansOverlap(a.top, a.bottom, b.top, b.bottom);
}

inline short CentreOf(short from, short to) {
    return short(from + (to - from) / 2);
}

// -1 when the centre of `who` lies left of the centre of `what`, else 1.
inline int8_t AwayFrom(const Rect& who, const Rect& what) {
    return CentreOf(who.left, who.right) < CentreOf(what.left, what.right) ? -1 : 1;
}

// Narrowed by dh at the left and at the right.
inline Rect Narrowed(Rect r, short dh) {
    r.left = short(r.left + dh);
    r.right = short(r.right - dh);
    return r;
}

// Shrunk by d on every side.
inline Rect Inset(Rect r, short d) {
    r.top = short(r.top + d);
    r.bottom = short(r.bottom - d);
    return Narrowed(r, d);
}

} // namespace combat
