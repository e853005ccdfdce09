// Small helpers the hero's routines share: whether an action is one of a
// list, and a rectangle's centre (half its size from its top-left corner).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/platform/QN_MacTypes.h"

inline bool In(int16_t state, std::initializer_list<int16_t> states) {
    for (int16_t s : states)
        if (s == state)
            return true;
    return false;
}

inline short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}

inline short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}
