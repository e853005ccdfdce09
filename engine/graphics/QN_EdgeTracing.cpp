/*
 * Outlines shapes: where a source element equal to match has a neighbour that differs, edge is
 * written at that neighbour's place in the destination, so the outline lies just outside the shape
 * and other destination elements keep their values. Three entry points hand plain grids to one
 * shared walk. The pixel map version clips a pair of equal-sized rectangles, keeps them aligned,
 * then walks their rows using each map's own row length.
 */
#include <algorithm>

#include "engine/graphics/QN_CopyClip.h"
#include "engine/graphics/QN_PixelEffects.h"

namespace {

// Neighbour offsets in a grid of row length w, in the order they are
// visited: up-left, up, up-right, left, right, down-left, down, down-right;
// the four without diagonals are up, left, right, down.
struct Neighbours {
    int32_t offsets[8];
    int count;
};

Neighbours NeighboursOf(int32_t w, uint8_t diagonals) {
    if (diagonals)
        return Neighbours{{-w - 1, -w, -w + 1, -1, +1, w - 1, w, w + 1}, 8};
    return Neighbours{{-w, -1, +1, w, 0, 0, 0, 0}, 4};
}

// The grid walk: from the second element of the second row to the one
// before the last of the second-to-last row, every element in between.
template <class SrcGrid, class DstGrid, class T>
void TraceGrid(const SrcGrid& src, DstGrid& dst, int16_t width, int16_t height, T match, T edge,
               uint8_t diagonals) {
    const int32_t w = width;
    // With width 5 and height 4 the walk covers 6 to 13; the farthest offsets are -6 and +6, so
    // indices stay within 0 to 19. Fewer than three rows give an empty walk.
    const int32_t end = w * height - w - 1;
    const Neighbours n = NeighboursOf(w, diagonals);
    for (int32_t i = w + 1; i < end; ++i) {
        if (src[i] != match)
            continue;
        // Only elements that differ from match are overwritten, so src and dst may be the same
        // array as long as edge differs from match; if the two values were equal, a written edge
        // would count as part of the shape later in the walk.
        for (int k = 0; k < n.count; ++k)
            if (src[i + n.offsets[k]] != match)
                dst[i + n.offsets[k]] = edge;
    }
}

Rect Grown(const Rect& r, int16_t by) {
    return Rect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by),
                int16_t(r.right + by)};
}

} // namespace

void TraceEdges_Chars(const uint8_t* src, uint8_t* dst, int16_t width, int16_t height,
                      uint8_t match, uint8_t edge, uint8_t diagonals) {
    if (src && dst)
        TraceGrid(src, dst, width, height, match, edge, diagonals);
}

void TraceEdges_Shorts(const uint16_t* src, uint16_t* dst, int16_t width, int16_t height,
                       uint16_t match, uint16_t edge, uint8_t diagonals) {
    if (src && dst)
        TraceGrid(src, dst, width, height, match, edge, diagonals);
}

void TraceEdges_ArrayClass_Shorts(Array<unsigned short>* src, Array<unsigned short>* dst,
                                  int16_t width, int16_t height, uint16_t match, uint16_t edge,
                                  uint8_t diagonals) {
    if (src && dst)
        TraceGrid(*src, *dst, width, height, match, edge, diagonals);
}

void TraceEdges_PixMap(PixMapHandle srcMap, PixMapHandle dstMap, Rect* srcRect, Rect* dstRect,
                       Rect* clipRect, uint8_t match, uint8_t edge, uint8_t diagonals) {
    if (!srcMap || !*srcMap || !dstMap || !*dstMap || !srcRect || !dstRect || !clipRect)
        return;
    // The clip applies to the rectangles grown by one pixel, so that every
    // neighbour written lies inside it.
    const Rect grownSrc = Grown(*srcRect, 1);
    const Rect grownDst = Grown(*dstRect, 1);
    // d0 keeps the unclipped destination, the reference for how far each side moves.
    const Rect d0 = RelativeToMap(grownDst, dstMap);
    Rect src = RelativeToMap(grownSrc, srcMap);
    Rect dst = d0;
    const Rect& bounds = (**dstMap).bounds;
    const Rect clip = RelativeToMap(
        Rect{std::max(clipRect->top, bounds.top), std::max(clipRect->left, bounds.left),
             std::min(clipRect->bottom, bounds.bottom), std::min(clipRect->right, bounds.right)},
        dstMap);
    if (int32_t(src.right) - src.left != int32_t(dst.right) - dst.left ||
        int32_t(src.bottom) - src.top != int32_t(dst.bottom) - dst.top)
        return;
    dst = Rect{std::max(dst.top, clip.top), std::max(dst.left, clip.left),
               std::min(dst.bottom, clip.bottom), std::min(dst.right, clip.right)};
    if (dst.right <= dst.left || dst.bottom <= dst.top)
        return;
    // Each source side moves as far as its destination side was cut, which keeps the two aligned;
    // a side that merely touches the clip moves by 0. A grown left of -1 under a clip starting at
    // 0 moves src.left by +1.
    if (dst.top == clip.top)
        src.top = int16_t(src.top + (dst.top - d0.top));
    if (dst.bottom == clip.bottom)
        src.bottom = int16_t(src.bottom + (dst.bottom - d0.bottom));
    if (dst.right == clip.right)
        src.right = int16_t(src.right + (dst.right - d0.right));
    if (dst.left == clip.left)
        src.left = int16_t(src.left + (dst.left - d0.left));
    // Every neighbour read must lie inside the source's pixels.
    if (!InsideMap(src, srcMap))
        return;
    // Back to the pixels whose neighbours are examined; the ring around them is reached only
    // through the offsets. A clipped rectangle two pixels wide leaves width 0 and nothing to
    // trace.
    const Rect traced = Grown(src, -1);
    const Rect written = Grown(dst, -1);
    const int32_t width = int32_t(traced.right) - traced.left;
    const int32_t height = int32_t(traced.bottom) - traced.top;
    if (width <= 0 || height <= 0)
        return;
    // The maps may differ in row length, so each has its own offsets; index k is the same
    // direction in both.
    const Neighbours sn = NeighboursOf(PixMapRowOf(srcMap), diagonals);
    const Neighbours dn = NeighboursOf(PixMapRowOf(dstMap), diagonals);
    const uint8_t* s = PixelAt(srcMap, traced);
    uint8_t* d = PixelAt(dstMap, written);
    for (int32_t v = 0; v < height; ++v, s += PixMapRowOf(srcMap), d += PixMapRowOf(dstMap))
        for (int32_t h = 0; h < width; ++h) {
            if (s[h] != match)
                continue;
            for (int k = 0; k < sn.count; ++k)
                if (s[h + sn.offsets[k]] != match)
                    d[h + dn.offsets[k]] = edge;
        }
}
