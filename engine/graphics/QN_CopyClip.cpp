#include "engine/graphics/QN_CopyClip.h"

#include <algorithm>

namespace {

int32_t Width(const Rect& r) {
    return int32_t(r.right) - r.left;
}

int32_t Height(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}

bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The intersection; all zero when the two do not meet.
Rect Sect(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    return IsEmpty(r) ? Rect{0, 0, 0, 0} : r;
}

bool SameSize(const Rect& a, const Rect& b) {
    return Width(a) == Width(b) && Height(a) == Height(b);
}

// The four tests that carry the destination's cut over to another side's
// rectangle, in their order: an edge of the destination lying on the clip
// moves the matching edge of r to keep the cut size.
void CarryCut(const Rect& dst, const Rect& clip, Rect* r) {
    const int32_t dh = Height(dst);
    const int32_t dw = Width(dst);
    if (dst.top == clip.top)
        r->top = int16_t(r->bottom - dh);
    if (dst.bottom == clip.bottom)
        r->bottom = int16_t(r->top + dh);
    if (dst.right == clip.right)
        r->right = int16_t(r->left + dw);
    if (dst.left == clip.left)
        r->left = int16_t(r->right - dw);
}

} // namespace

Rect RelativeToMap(const Rect& r, PixMapHandle map) {
    const Rect& bounds = (**map).bounds;
    return Rect{int16_t(r.top - bounds.top), int16_t(r.left - bounds.left),
                int16_t(r.bottom - bounds.top), int16_t(r.right - bounds.left)};
}

bool InsideMap(const Rect& r, PixMapHandle map) {
    const Rect& bounds = (**map).bounds;
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
           r.right <= Width(bounds) && r.bottom <= Height(bounds);
}

bool ClipCopy(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle backMap, const Rect& srcRect,
              const Rect& dstRect, const Rect* backRect, const Rect& clipRect, CopyWalk* walk) {
    if (!srcMap || !*srcMap || !dstMap || !*dstMap || (backMap && (!*backMap || !backRect)))
        return false;
    walk->src = RelativeToMap(srcRect, srcMap);
    walk->dst = RelativeToMap(dstRect, dstMap);
    walk->back = backMap ? RelativeToMap(*backRect, backMap) : Rect{0, 0, 0, 0};
    const Rect clip = RelativeToMap(Sect(clipRect, (**dstMap).bounds), dstMap);
    if (!SameSize(walk->src, walk->dst))
        return false;
    const Rect cut = Sect(walk->dst, clip);
    if (IsEmpty(cut))
        return false;
    walk->dst = cut;
    CarryCut(walk->dst, clip, &walk->src);
    if (backMap)
        CarryCut(walk->dst, clip, &walk->back);
    // The source (and backdrop) is read with the destination's size; a
    // rectangle that reaches past its map would read outside its pixels.
    if (!SameSize(walk->src, walk->dst) || !InsideMap(walk->src, srcMap))
        return false;
    return !backMap || (SameSize(walk->back, walk->dst) && InsideMap(walk->back, backMap));
}
