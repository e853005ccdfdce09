// A small, slow model of the plain blits written from the image model: for
// every destination pixel it finds the source pixel by undoing the flips
// and the quarter turn, samples scaled axes with the scale table's error
// walk, and applies the pixel rule of the drawing modes. The blit tests
// compare the real dispatchers and loops with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/blit/BlitMaps.h"

namespace blittest {

struct PlainBlit {
    int depth = 16;
    bool scaled = false;
    // The generic reference loop draws modes 16 to 19 without a stencil.
    bool generic = false;
    Rect srcRect{};
    Rect dstRect{};
    bool hasClip = false;
    Rect clipRect{};
    bool hasMaskRect = false;
    Rect maskRect{};
    int32_t mode = 0;
    int32_t color = -1;
    const void* lookup = nullptr;
    const uint8_t* trans = nullptr;
    int flipH = 0;
    int flipV = 0;
    int rotation = 0;
};

inline uint32_t KeyOf(int depth) {
    return depth == 8 ? 0 : depth == 16 ? 0x7FFF : 0x00FFFFFF;
}

inline uint32_t LookUp(int depth, const void* table, uint32_t pixel) {
    switch (depth) {
    case 8:
        return static_cast<const uint8_t*>(table)[pixel & 0xFF];
    case 16:
        return static_cast<const uint16_t*>(table)[pixel & 0x7FFF];
    default:
        return static_cast<const uint32_t*>(table)[pixel];
    }
}

inline uint32_t LowBits(int depth, uint32_t value) {
    return depth == 32 ? value : value & ((1u << depth) - 1);
}

// Which source index each of count destination pixels reads along one axis,
// starting c pixels into a destination extent d over a source extent n.
// Along a row the enlarging walk takes at most one source step per pixel.
inline std::vector<int> AxisSamples(int n, int d, int c, int count, bool downColumns) {
    std::vector<int> out(std::max(count, 0));
    int64_t index = static_cast<int64_t>(n) * c / d;
    int64_t error = static_cast<int64_t>(c) * n % d + n / 2;
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<int>(index);
        error += n;
        if (downColumns || n > d) {
            while (error >= d) {
                error -= d;
                ++index;
            }
        } else if (error >= d) {
            error -= d;
            ++index;
        }
    }
    return out;
}

// Where oriented position (fu, fv) of the drawn image lies in a source
// rectangle of sw x sh, relative to its top-left corner.
inline void ImageToSource(int fu, int fv, int sw, int sh, int rotation, int flipH, int flipV,
                          int* sx, int* sy) {
    const int w = (rotation & 1) ? sh : sw;
    const int h = (rotation & 1) ? sw : sh;
    const int u = flipH ? w - 1 - fu : fu;
    const int v = flipV ? h - 1 - fv : fv;
    switch (rotation) {
    case 0:
        *sx = u, *sy = v;
        break;
    case 1:
        *sx = v, *sy = sh - 1 - u;
        break;
    case 2:
        *sx = sw - 1 - u, *sy = sh - 1 - v;
        break;
    default:
        *sx = sw - 1 - v, *sy = u;
        break;
    }
}

// The mode the loop receives: mode 3 (and 19) only reach a lookup table that
// no colour consumed.
inline int32_t FoldedMode(const PlainBlit& b) {
    const bool keepsLookup = b.lookup && b.color == -1;
    return !keepsLookup && (b.mode & 3) == 3 ? (b.mode & 16) | 1 : b.mode;
}

// Where a blit draws, in the maps' local coordinates: the destination pixels
// [x0, x1) x [y0, y1) and, for each, the source pixel it reads.
struct ReferenceArea {
    int sl, st, sw, sh; // the source rectangle
    int dl, dt, dw, dh; // the unclipped destination rectangle
    int x0, x1, y0, y1;
    int rotation, flipH, flipV;
    std::vector<int> xs, ys; // oriented source indexes per drawn column and row

    void SourceOf(int x, int y, int* sx, int* sy) const {
        ImageToSource(xs[x - x0], ys[y - y0], sw, sh, rotation, flipH, flipV, sx, sy);
        *sx += sl, *sy += st;
    }
};

// False when the blit draws nothing: a rotation outside 0 to 3, an empty
// rectangle, an unscaled blit whose sizes disagree, or nothing left inside
// the clip and the destination map.
inline bool ReferenceAreaOf(const PlainBlit& b, const TestMap& dst, const Rect& srcBounds,
                            const Rect& dstBounds, ReferenceArea* out) {
    if (b.rotation < 0 || b.rotation > 3)
        return false;
    ReferenceArea& r = *out;
    r.sl = b.srcRect.left - srcBounds.left, r.st = b.srcRect.top - srcBounds.top;
    r.sw = b.srcRect.right - b.srcRect.left, r.sh = b.srcRect.bottom - b.srcRect.top;
    r.dl = b.dstRect.left - dstBounds.left, r.dt = b.dstRect.top - dstBounds.top;
    r.dw = b.dstRect.right - b.dstRect.left, r.dh = b.dstRect.bottom - b.dstRect.top;
    r.rotation = b.rotation, r.flipH = b.flipH, r.flipV = b.flipV;
    const bool turned = b.rotation & 1;
    const int nx = turned ? r.sh : r.sw, ny = turned ? r.sw : r.sh;
    if (r.dw <= 0 || r.dh <= 0 || nx <= 0 || ny <= 0)
        return false;
    if (!b.scaled && (nx != r.dw || ny != r.dh))
        return false;

    int clipL = 0, clipT = 0, clipR = dst.Width(), clipB = dst.Height();
    if (b.hasClip) {
        clipL = std::max(clipL, b.clipRect.left - dstBounds.left);
        clipT = std::max(clipT, b.clipRect.top - dstBounds.top);
        clipR = std::min(clipR, b.clipRect.right - dstBounds.left);
        clipB = std::min(clipB, b.clipRect.bottom - dstBounds.top);
    }
    r.x0 = std::max(r.dl, clipL), r.x1 = std::min(r.dl + r.dw, clipR);
    r.y0 = std::max(r.dt, clipT), r.y1 = std::min(r.dt + r.dh, clipB);
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return false;
    r.xs = AxisSamples(nx, r.dw, r.x0 - r.dl, r.x1 - r.x0, false);
    r.ys = AxisSamples(ny, r.dh, r.y0 - r.dt, r.y1 - r.y0, true);
    return true;
}

// Draws b into dst as the model says; mask may be null.
inline void ReferenceBlit(const PlainBlit& b, const TestMap& src, TestMap& dst, const TestMap* mask,
                          const Rect& srcBounds, const Rect& dstBounds) {
    ReferenceArea area;
    if (!ReferenceAreaOf(b, dst, srcBounds, dstBounds, &area))
        return;
    const uint32_t K = KeyOf(b.depth);

    const void* lookup = b.lookup;
    int32_t color = b.color;
    if (lookup && color != -1) {
        color = static_cast<int32_t>(LookUp(b.depth, lookup, static_cast<uint32_t>(color)));
        lookup = nullptr;
    }
    const int32_t mode = FoldedMode(b);
    const bool plainMode = mode >= 0 && mode <= 2;
    const bool handled = b.generic
                             ? ((mode >= 0 && mode <= 3) || (mode >= 16 && mode <= 19))
                             : plainMode || (mode == 3 && lookup) ||
                                   (mask && ((mode >= 16 && mode <= 18) || (mode == 19 && lookup)));
    if (!handled)
        return;
    const uint8_t* trans = b.depth == 8 ? b.trans : nullptr;

    for (int y = area.y0; y < area.y1; ++y) {
        for (int x = area.x0; x < area.x1; ++x) {
            int sx, sy;
            area.SourceOf(x, y, &sx, &sy);
            if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height())
                continue;
            const uint32_t d = dst.Get(x, y);
            if (mask) {
                const int mx = b.hasMaskRect ? b.maskRect.left - dstBounds.left + (x - area.dl) : x;
                const int my = b.hasMaskRect ? b.maskRect.top - dstBounds.top + (y - area.dt) : y;
                if (mx < 0 || my < 0 || mx >= mask->Width() || my >= mask->Height())
                    continue;
                const uint32_t m = mask->Get(mx, my);
                if ((mode & 16) ? m == K : m != K)
                    continue;
            }
            const uint32_t s = src.Get(sx, sy);
            switch (mode & 3) {
            case 1:
                if (s == K)
                    continue;
                break;
            case 2:
                if (s == K || d == K)
                    continue;
                break;
            case 3:
                if (LookUp(b.depth, lookup, s) == K)
                    continue;
                if (trans && mask && d == K)
                    continue;
                break;
            default:
                break;
            }
            uint32_t w = color != -1 ? LowBits(b.depth, static_cast<uint32_t>(color))
                         : lookup    ? LookUp(b.depth, lookup, s)
                                     : s;
            if (trans)
                w = trans[w * 256 + d];
            dst.Set(x, y, w);
        }
    }
}

} // namespace blittest
