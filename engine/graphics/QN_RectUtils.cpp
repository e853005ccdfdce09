/*
 * Rectangle arithmetic and the pixel loops built on it. The pixel routines turn their 16-bit
 * rectangles into 32-bit boxes relative to a map's first pixel, cut them to what the maps hold,
 * and then work row by row through PixelRow. CopyRect and CopyBlack share TrimPair, which keeps
 * source and destination aligned while cutting; ApplyTexture leaves the pixels to CopyBits. The
 * Contain functions and ForceRect touch no pixels and change the caller's rectangles or point in
 * place.
 */
#include "engine/graphics/QN_RectUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/graphics/QN_Ports.h"

namespace {

// A rectangle in 32-bit coordinates relative to a map's first pixel.
struct Box {
    int32_t left, top, right, bottom;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// Subtracting the bounds' corner makes the map's first pixel (0, 0): with bounds.left = -10, a
// left of 5 becomes 15. Working in 32 bits keeps the difference from wrapping.
Box Relative(const Rect& r, const Rect& bounds) {
    return Box{int32_t(r.left) - bounds.left, int32_t(r.top) - bounds.top,
               int32_t(r.right) - bounds.left, int32_t(r.bottom) - bounds.top};
}

int32_t RectWidth(const Rect& r) {
    return int32_t(r.right) - r.left;
}

int32_t RectHeight(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}

// y counts rows from the first one in memory, not in bounds coordinates, and is not checked, so
// callers must clip first.
uint8_t* PixelRow(const PixMap* map, int32_t y) {
    return reinterpret_cast<uint8_t*>(map->baseAddr) + size_t(y) * size_t(PixMapRowBytes(map));
}

// Trims a source and a destination box of equal size by the same amounts
// until the source lies in [0, srcW) x [0, srcH) and the destination in
// limit; false when nothing is left.
bool TrimPair(Box* src, Box* dst, int32_t srcW, int32_t srcH, const Box& limit) {
    // Each cut is the larger of what the destination and the source need on that side. Example: a
    // source of 0 to 10 going to -3 to 7 with a limit starting at 0 gives cutLeft 3, leaving
    // source 3 to 10 and destination 0 to 7.
    const int32_t cutLeft = std::max({0, limit.left - dst->left, -src->left});
    const int32_t cutTop = std::max({0, limit.top - dst->top, -src->top});
    const int32_t cutRight = std::max({0, dst->right - limit.right, src->right - srcW});
    const int32_t cutBottom = std::max({0, dst->bottom - limit.bottom, src->bottom - srcH});
    // Tested before anything is changed, so both boxes keep their values when the answer is false.
    if (dst->Width() - cutLeft - cutRight <= 0 || dst->Height() - cutTop - cutBottom <= 0)
        return false;
    for (Box* b : {src, dst}) {
        b->left += cutLeft;
        b->top += cutTop;
        b->right -= cutRight;
        b->bottom -= cutBottom;
    }
    return true;
}

// Right and bottom edges are exclusive: 0 to 10 and 10 to 20 touch but do not overlap. ForceRect
// relies on this to stop with the edges touching.
bool Overlap(const Rect& a, const Rect& b) {
    const bool h = (a.left >= b.left && a.left < b.right) || (b.left >= a.left && b.left < a.right);
    const bool v = (a.top >= b.top && a.top < b.bottom) || (b.top >= a.top && b.top < a.bottom);
    return h && v;
}

void MoveV(Rect* r, int16_t by) {
    r->top = int16_t(r->top + by);
    r->bottom = int16_t(r->bottom + by);
}

void MoveH(Rect* r, int16_t by) {
    r->left = int16_t(r->left + by);
    r->right = int16_t(r->right + by);
}

} // namespace

void CopyRect(PixMapHandle src, PixMapHandle dst, Rect* srcRect, Rect* dstRect, Rect* clip) {
    if (!src || !dst || !*src || !*dst || !srcRect || !dstRect || !clip)
        return;
    const PixMap* s = *src;
    PixMap* d = *dst;
    if (s->pixelSize != 8 || d->pixelSize != 8 || !s->baseAddr || !d->baseAddr)
        return;
    if (RectWidth(*srcRect) != RectWidth(*dstRect) || RectHeight(*srcRect) != RectHeight(*dstRect))
        return;
    Box sr = Relative(*srcRect, s->bounds);
    Box dr = Relative(*dstRect, d->bounds);
    Box limit = Relative(*clip, d->bounds);
    // The caller's clip may reach beyond the destination map, so it is cut to the map here;
    // TrimPair then bounds the writes by this one limit.
    limit.left = std::max(limit.left, 0);
    limit.top = std::max(limit.top, 0);
    limit.right = std::min(limit.right, RectWidth(d->bounds));
    limit.bottom = std::min(limit.bottom, RectHeight(d->bounds));
    if (!TrimPair(&sr, &dr, RectWidth(s->bounds), RectHeight(s->bounds), limit))
        return;
    // memmove: the two may be rows of one map.
    for (int32_t y = 0; y < dr.Height(); ++y)
        std::memmove(PixelRow(d, dr.top + y) + dr.left, PixelRow(s, sr.top + y) + sr.left,
                     size_t(dr.Width()));
}

void FlipPixels(PixMapHandle pixMap, Rect* rect) {
    if (!pixMap || !*pixMap || !rect)
        return;
    PixMap* map = *pixMap;
    if (map->pixelSize != 16 || !map->baseAddr)
        return;
    Box r = Relative(*rect, map->bounds);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, RectWidth(map->bounds));
    r.bottom = std::min(r.bottom, RectHeight(map->bounds));
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // The mirror axis is the middle of the clipped part, not of the rectangle asked for: when the
    // map's edge cuts a rectangle, the remaining pixels swap among themselves.
    const int32_t w = r.Width();
    for (int32_t y = r.top; y < r.bottom; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(PixelRow(map, y)) + r.left;
        std::reverse(row, row + w);
    }
}

void CopyBlack(PixMapHandle src, PixMapHandle dst, Rect* srcRect, Rect* dstRect,
               unsigned char mode) {
    if (!src || !dst || !*src || !*dst || !srcRect || !dstRect)
        return;
    const PixMap* s = *src;
    PixMap* d = *dst;
    if (d->pixelSize != 1) {
        ErrorDialog("Destination must be a one bit PixMap (BitMap)."_p, "CopyBlack()"_p, 0, 1);
        return;
    }
    if (RectWidth(*srcRect) != RectWidth(*dstRect) ||
        RectHeight(*srcRect) != RectHeight(*dstRect)) {
        ErrorDialog("Source & destination rects are not equal size."_p, "CopyBlack()"_p, 0, 1);
        return;
    }
    // Unlike the two errors above, an unknown mode, a source that is not 8-bit or a map without
    // pixels draws nothing and reports nothing.
    if (mode > 1 || s->pixelSize != 8 || !s->baseAddr || !d->baseAddr)
        return;
    Box sr = Relative(*srcRect, s->bounds);
    Box dr = Relative(*dstRect, d->bounds);
    const Box limit{0, 0, RectWidth(d->bounds), RectHeight(d->bounds)};
    if (!TrimPair(&sr, &dr, RectWidth(s->bounds), RectHeight(s->bounds), limit))
        return;
    // One bit per pixel, the leftmost pixel in a byte's most significant
    // bit, whatever the machine's byte order.
    for (int32_t y = 0; y < dr.Height(); ++y) {
        const uint8_t* from = PixelRow(s, sr.top + y) + sr.left;
        uint8_t* to = PixelRow(d, dr.top + y);
        for (int32_t x = 0; x < dr.Width(); ++x) {
            // bit counts from the start of the row, so the rectangle need not begin on a byte
            // boundary. Example: dr.left 5 and x 6 give bit 11, which is byte 1 with mask 0x10.
            // Neighbouring bits in a shared byte stay as they are.
            const int32_t bit = dr.left + x;
            const uint8_t mask = uint8_t(0x80 >> (bit & 7));
            if (from[x] != 0)
                to[bit >> 3] |= mask;
            else if (mode == 0)
                to[bit >> 3] &= uint8_t(~mask);
        }
    }
}

void ApplyTexture(PixMapHandle texture, PixMapHandle dst, Rect* tile, Rect* area) {
    if (!tile || !area)
        return;
    const int32_t w = RectWidth(*tile);
    const int32_t h = RectHeight(*tile);
    if (w <= 0 || h <= 0)
        return;
    // The sums are 32-bit, so a tile near the end of the coordinate range cannot wrap and seem to
    // fit.
    if (area->left + w > area->right || area->top + h > area->bottom)
        return;
    // Tiles step by their full size and may overhang the area: a 40-wide tile over an area from 0
    // to 100 is placed at 0, 40 and 80, the last one reaching 120.
    for (int32_t top = area->top; top < area->bottom; top += h) {
        for (int32_t left = area->left; left < area->right; left += w) {
            // The far edges are held at 32767, because a larger value would turn negative when
            // narrowed to 16 bits.
            const Rect copy{int16_t(top), int16_t(left), int16_t(std::min(top + h, INT16_MAX + 0)),
                            int16_t(std::min(left + w, INT16_MAX + 0))};
            CopyBits(texture, dst, tile, &copy, 0, nullptr);
        }
    }
}

unsigned char ContainRectH(Rect* rect, Rect* limit) {
    // The width is taken before either edge moves, and both corrections rebuild the opposite edge
    // from it.
    const int16_t w = int16_t(rect->right - rect->left);
    unsigned char moved = 0;
    if (rect->left < limit->left) {
        rect->left = limit->left;
        rect->right = int16_t(rect->left + w);
        moved = 1;
    }
    // This runs after the left-edge correction and so wins when the rectangle is too wide.
    // Example: 0 to 50 in a limit of 10 to 40 first becomes 10 to 60, then -10 to 40.
    if (rect->right > limit->right) {
        rect->right = limit->right;
        rect->left = int16_t(rect->right - w);
        moved = 1;
    }
    return moved;
}

unsigned char ContainRectV(Rect* rect, Rect* limit) {
    const int16_t h = int16_t(rect->bottom - rect->top);
    unsigned char moved = 0;
    if (rect->top < limit->top) {
        rect->top = limit->top;
        rect->bottom = int16_t(rect->top + h);
        moved = 1;
    }
    if (rect->bottom > limit->bottom) {
        rect->bottom = limit->bottom;
        rect->top = int16_t(rect->bottom - h);
        moved = 1;
    }
    return moved;
}

unsigned char ContainRect(Rect* rect, Rect* limit) {
    // Both axes are called before the results are combined; joining the calls directly with ||
    // would skip the vertical move after a horizontal one.
    const unsigned char h = ContainRectH(rect, limit);
    const unsigned char v = ContainRectV(rect, limit);
    return (h || v) ? 1 : 0;
}

unsigned char ContainPoint(Point* point, Rect* limit) {
    const Point before = *point;
    if (point->h < limit->left)
        point->h = limit->left;
    // The last point inside is right - 1, so in a limit of 0 to 640 a point at 640 moves to 639.
    if (point->h > limit->right - 1)
        point->h = int16_t(limit->right - 1);
    if (point->v < limit->top)
        point->v = limit->top;
    if (point->v > limit->bottom - 1)
        point->v = int16_t(limit->bottom - 1);
    return (point->h != before.h || point->v != before.v) ? 1 : 0;
}

void ForceRect(Rect* rect, Rect* obstacle, unsigned char both) {
    // The four distances are how far rect would have to travel to leave the obstacle on each side.
    // Example: rect 0 to 10 against obstacle 8 to 20 gives toLeft 2 and toRight 20, so left is the
    // shorter way out horizontally.
    const int32_t toLeft = std::abs(int32_t(rect->right) - obstacle->left);
    const int32_t toRight = std::abs(int32_t(obstacle->right) - rect->left);
    const int32_t up = std::abs(int32_t(rect->bottom) - obstacle->top);
    const int32_t down = std::abs(int32_t(obstacle->bottom) - rect->top);
    const int32_t horizontal = std::min(toLeft, toRight);
    const int32_t vertical = std::min(up, down);
    if (!Overlap(*rect, *obstacle))
        return;
    const bool moveVertically = vertical <= horizontal;

    // Without both, a single jump lays rect's edge exactly on the obstacle's edge and the obstacle
    // stays where it is.
    if (!both) {
        if (moveVertically) {
            if (down <= up)
                MoveV(rect, int16_t(obstacle->bottom - rect->top));
            else
                MoveV(rect, int16_t(obstacle->top - rect->bottom));
        } else {
            if (toRight <= toLeft)
                MoveH(rect, int16_t(obstacle->right - rect->left));
            else
                MoveH(rect, int16_t(obstacle->left - rect->right));
        }
        return;
    }

    // Each step moves one of the two a pixel further from the other, so the
    // overlap ends within the span of 16-bit coordinates.
    const int16_t rectStep =
        int16_t(moveVertically ? (up < down ? -1 : 1) : (toLeft < toRight ? -1 : 1));
    // The opposite sign makes the two move apart. As rect goes first, it takes the extra pixel of
    // an odd overlap: 5 pixels are undone by 3 steps of rect and 2 of the obstacle.
    const int16_t obstacleStep = int16_t(-rectStep);
    bool rectTurn = true;
    for (int32_t steps = 0; steps < 2 * 65536 && Overlap(*rect, *obstacle); ++steps) {
        Rect* which = rectTurn ? rect : obstacle;
        const int16_t by = rectTurn ? rectStep : obstacleStep;
        if (moveVertically)
            MoveV(which, by);
        else
            MoveH(which, by);
        rectTurn = !rectTurn;
    }
}
