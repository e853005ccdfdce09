// Checks a rectangle's sides, given in the order SetRect takes them.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/QN_MacTypes.h"

inline void ExpectRect(const Rect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}
