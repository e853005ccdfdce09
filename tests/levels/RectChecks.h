// The rectangle comparison the level tests share: corners given in the
// Rect's own field order (top, left, bottom, right).
#pragma once

#include "engine/platform/QN_MacTypes.h"

inline bool SameRect(const Rect& r, int top, int left, int bottom, int right) {
    return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}
