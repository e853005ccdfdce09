/*
 * Checks the rectangle shorthands, which take left before top although the comparison lists top
 * first. QuickRect takes two corners, the others a corner and a size.
 */
#include "engine/core/QN_Rects.h"

#include <gtest/gtest.h>

namespace {

struct Edges {
    int top, left, bottom, right;
    bool operator==(const Edges&) const = default;
};

Edges EdgesOf(const Rect* r) {
    return {r->top, r->left, r->bottom, r->right};
}

// Lets a failed comparison print the edges.
std::ostream& operator<<(std::ostream& out, const Edges& e) {
    return out << "(" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << ")";
}

} // namespace

TEST(Rects, ShorthandsTakeTheHorizontalCoordinateFirst) {
    EXPECT_EQ(EdgesOf(QuickRect(10, 20, 30, 40)), (Edges{20, 10, 40, 30}));
    EXPECT_EQ(EdgesOf(QuickRect2(10, 20, 30, 40)), (Edges{20, 10, 60, 40}));
    // 32760 + 10 is 32770, which wraps to -32766 in 16 bits.
    EXPECT_EQ(EdgesOf(QuickRect2(32760, 0, 10, 1)), (Edges{0, 32760, 1, -32766}));

    Rect r;
    SetRect2(&r, -5, 0, 10, 0);
    EXPECT_EQ(EdgesOf(&r), (Edges{0, -5, 0, 5}));
    // Only the low 16 bits of each argument count.
    SetRect2(&r, 0x10000 + 3, 0x20000 + 4, 0x30000 + 5, 0x40000 + 6);
    EXPECT_EQ(EdgesOf(&r), (Edges{4, 3, 10, 8}));
    SetRect2(&r, 32767, -32768, 1, -1);
    // -32768 - 1 wraps to 32767.
    EXPECT_EQ(EdgesOf(&r), (Edges{-32768, 32767, 32767, -32768}));
}
