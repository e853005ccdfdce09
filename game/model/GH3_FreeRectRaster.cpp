// Clipping free rectangles and scan-converting the clipped polygon: texture
// mapping and shadows at 16 bits, fills and copies at 8. The edge walk keeps
// positions in 24.8 and steps texels with 8-bit fraction accumulators, so
// the per-pixel loops neither multiply nor divide.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"

namespace {

// ---- Clipping --------------------------------------------------------------------------------

enum class Side { left, right, top, bottom };

// A point exactly on the edge counts as inside for all four sides, which makes the clip bounds
// inclusive.
bool Inside(const FreeVertex& p, Side side, int32_t edge) {
    switch (side) {
    case Side::left:
        return p.h >= edge;
    case Side::right:
        return p.h <= edge;
    case Side::top:
        return p.v >= edge;
    case Side::bottom:
        return p.v <= edge;
    }
    return false;
}

// The crossing of p-c with the edge. Differences are taken in integers and
// then made single precision; each product and quotient is rounded to
// float before the next operation, as the stored rooms' swings were tuned.
FreeVertex Intersect(const FreeVertex& p, const FreeVertex& c, Side side, int32_t edge) {
    // Needs p and c on opposite sides of the edge, as ClipPass ensures; otherwise ca - pa could be
    // 0. Example: p at h -10, v 0 and c at h 10, v 40 against a left edge of 0 give m = 2, along =
    // 20 and b = 20, with t = 0.5 taking the texture position halfway.
    FreeVertex out;
    const bool vertical = side == Side::left || side == Side::right;
    // a: the coordinate the edge fixes; b: the other one.
    const int32_t pa = vertical ? p.h : p.v, ca = vertical ? c.h : c.v;
    const int32_t pb = vertical ? p.v : p.h, cb = vertical ? c.v : c.h;
    // volatile forces each intermediate value to be stored as a float, so the compiler can neither
    // carry extra precision over nor fuse a multiply with the add after it. Removing it can shift
    // a clipped vertex by a pixel.
    const volatile float m = float(cb - pb) / float(ca - pa);
    const volatile float along = float(edge - pa) * m;
    const int32_t b = int32_t(float(pb) + along);
    // The share of the way from p to c at which the edge is crossed; the divisor reduces to pa -
    // ca.
    const volatile float t = float(pa - edge) / float((pa - edge) - (ca - edge));
    const volatile float th = float(c.textureH - p.textureH) * t;
    const volatile float tv = float(c.textureV - p.textureV) * t;
    out.textureH = int32_t(th + float(p.textureH));
    out.textureV = int32_t(tv + float(p.textureV));
    if (vertical) {
        // The fixed coordinate is set to the edge itself rather than computed, so rounding cannot
        // leave the new vertex outside the edge it was cut at.
        out.h = edge;
        out.v = b;
    } else {
        out.h = b;
        out.v = edge;
    }
    return out;
}

// One step of Sutherland-Hodgman clipping: walks the polygon's edges from p to c and writes what
// remains on the inner side of one clip edge, keeping the winding. A convex polygon crosses the
// edge at most twice and so gains at most one vertex a pass, which takes 4 corners to at most 8
// after four passes.
int ClipPass(const FreeVertex* in, int n, FreeVertex* out, Side side, int32_t edge) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // The predecessor wraps round, so the first edge handled is the closing one, from the last
        // vertex to vertex 0.
        const FreeVertex& p = in[(i + n - 1) % n];
        const FreeVertex& c = in[i];
        const bool pIn = Inside(p, side, edge), cIn = Inside(c, side, edge);
        if (pIn && cIn) {
            out[count++] = c;
        } else if (!pIn && cIn) {
            // Entering: the crossing goes in before c to keep the vertex order. If c lies exactly
            // on the edge, the two can be the same point; the edge walk passes such an edge
            // without drawing.
            out[count++] = Intersect(p, c, side, edge);
            out[count++] = c;
        } else if (pIn) {
            out[count++] = Intersect(p, c, side, edge);
        }
    }
    return count;
}

// Clips again unless the polygon was made against this rectangle.
void ClipIfStale(FreeRect* r, const Rect* clip) {
    // Only the address is compared. A rectangle changed in place looks the same here, so its owner
    // has to set clipIdentity to null to get a new polygon. A null clip leaves the last polygon in
    // use.
    if (r->clipIdentity != clip)
        ClipFreeRect(r, clip);
}

// ---- The edge walk ---------------------------------------------------------------------------

struct Chain {
    // Indexes into the clipped vertices: the edge being walked runs from start down to end.
    int start = 0;
    int end = 0;
    // Height of the edge in rows. At 0 or below the edge is passed without drawing, and slope then
    // still holds the value of an earlier edge.
    int32_t dv = 0;
    // Change of x per row, 24.8.
    int32_t slope = 0;
    int32_t x = 0; // 24.8
    int32_t y = 0;
};

// The walk over the n clipped vertices. span(row, leftChain, rightChain)
// draws one row; the chains carry the edges for the texture steps.
template <typename SpanProc> void WalkPolygon(const FreeVertex* vertex, int n, SpanProc span) {
    if (n <= 2)
        return;
    // Positions are narrowed to 16 bits, so a difference of two of them times 256 still fits in 32
    // bits.
    auto vh = [&](int i) { return int32_t(int16_t(vertex[i].h)); };
    auto vv = [&](int i) { return int32_t(int16_t(vertex[i].v)); };
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (vv(i) < vv(top))
            top = i;
    auto setEdge = [&](Chain& c) {
        c.dv = vv(c.end) - vv(c.start);
        // Truncated toward zero. An edge from (10, 0) to (20, 3) gets 2560 / 3 = 853, so its three
        // rows start at pixels 10, 13 and 16.
        if (c.dv != 0)
            c.slope = ((vh(c.end) - vh(c.start)) * 256) / c.dv;
        c.x = vh(c.start) * 256;
        c.y = vv(c.start) * 256;
    };
    Chain left, right;
    left.start = right.start = top;
    // From the top vertex one chain goes backward through the polygon and the other forward. With
    // clockwise vertices these are the left and right sides; the other way round the spans get a
    // negative length.
    left.end = (top + n - 1) % n;
    right.end = (top + 1) % n;
    setEdge(left);
    setEdge(right);
    // An edge that runs upward is passed at once: a convex polygon has
    // none, and walking one would never reach its end row.
    auto done = [&](const Chain& c) { return c.dv <= 0 || (c.y >> 8) >= vv(c.end); };
    // Counts the polygon's edges down as the chains pass them. Each round passes at least one, so
    // the loop ends; both chains may finish in the same round and take the counter below 0, hence
    // the test for more than 0.
    for (int counter = n; counter > 0;) {
        if (left.dv > 0 && right.dv > 0) {
            // The first row is due without a test, because a finished edge was replaced at the end
            // of the previous round. The test after each step leaves out the row where an edge
            // ends; the next edge draws it, or nothing does at the bottom.
            do {
                span(left.y >> 8, left, right);
                left.y += 256;
                right.y += 256;
                left.x += left.slope;
                right.x += right.slope;
            } while ((left.y >> 8) < vv(left.end) && (right.y >> 8) < vv(right.end));
        }
        if (done(left)) {
            left.start = left.end;
            left.end = (left.end + n - 1) % n;
            // Starting again from the exact vertex drops the error that the truncated slope built
            // up along the old edge.
            setEdge(left);
            --counter;
        }
        if (done(right)) {
            right.start = right.end;
            right.end = (right.end + 1) % n;
            setEdge(right);
            --counter;
        }
    }
}

// The chain's texture position at the row, 24.8.
void TextureAt(const FreeVertex* vertex, const Chain& c, int32_t row, int32_t* th, int32_t* tv) {
    // Needs an edge with height, which holds inside a span, where both chains have dv above 0.
    const FreeVertex& s = vertex[c.start];
    const FreeVertex& e = vertex[c.end];
    // The weight of the end vertex in 256ths: 0 at the start row, 256 at the end row. On an edge
    // from row 0 to row 10, row 5 gives f = 128; texture positions 0 and 64 then give 8192, which
    // is texel 32.
    const int32_t f = 256 - std::abs(((row - e.v) * 256) / (e.v - s.v));
    *th = s.textureH * 256 - (s.textureH - e.textureH) * f;
    *tv = s.textureV * 256 - (s.textureV - e.textureV) * f;
}

// The texel value that stands for transparent at the current depth. At depths other than 8 and 16
// the value is wider than a 16-bit texel, so a comparison with one does not match and nothing is
// skipped.
uint32_t KeyColor() {
    return APPL.gameDepth == 8 ? 0 : APPL.gameDepth == 16 ? 0x7FFF : 0xFFFFFF;
}

// Walks the texels of each span and hands (destination pixel, texel) to
// write. Rounding at a clipped edge can step a texel past the texture: it
// is held to the texture's known size.
template <typename WriteProc>
void TextureSpans(void* dstBase, uint32_t dstRowBytes, FreeRect* r, WriteProc write) {
    const FreeVertex* vertex = r->clipped;
    auto* dst = static_cast<uint8_t*>(dstBase);
    const auto* tex = static_cast<const uint8_t*>(r->textureBase);
    const bool sized = r->textureWidth > 0 && r->textureHeight > 0;
    WalkPolygon(vertex, r->clippedCount, [&](int32_t row, const Chain& left, const Chain& right) {
        const int32_t length = (right.x - left.x) >> 8;
        // Skips empty rows and those where the chains have crossed, and also keeps the divisions
        // by length below from dividing by 0.
        if (length <= 0)
            return;
        int32_t lth, ltv, rth, rtv;
        TextureAt(vertex, left, row, &lth, &ltv);
        TextureAt(vertex, right, row, &rth, &rtv);
        // Texels per pixel in 24.8. A row of 10 pixels across 32 texels steps by 8192 / 10 = 819,
        // about 3.2 texels.
        const int32_t stepH = (rth - lth) / length, stepV = (rtv - ltv) / length;
        // Sign and size are kept apart so that the accumulators only count upward and the mask
        // with 0xFF leaves a correct fraction for mirrored textures too.
        const int32_t dirH = stepH < 0 ? -1 : 1, dirV = stepV < 0 ? -1 : 1;
        const int32_t magH = std::abs(stepH), magV = std::abs(stepV);
        int32_t texH = lth >> 8, texV = ltv >> 8;
        int32_t accH = 0, accV = 0;
        // The row offset is in bytes, but left.x >> 8 is added to a 16-bit pointer and so counts
        // pixels.
        auto* out = reinterpret_cast<uint16_t*>(dst + ptrdiff_t(row) * dstRowBytes) + (left.x >> 8);
        for (int32_t k = 0; k < length; ++k, ++out) {
            // Only these copies are clamped. texH and texV run on unclamped, so holding one texel
            // at the border does not shift those after it.
            int32_t th = texH, tv = texV;
            if (sized) {
                th = std::clamp<int32_t>(th, 0, r->textureWidth - 1);
                tv = std::clamp<int32_t>(tv, 0, r->textureHeight - 1);
            }
            uint16_t texel;
            // Copies the two bytes instead of reading through a 16-bit pointer, so the texture
            // rows need no particular alignment.
            std::memcpy(&texel, tex + ptrdiff_t(tv) * r->textureRowBytes + ptrdiff_t(th) * 2, 2);
            write(out, texel);
            accH += magH;
            accV += magV;
            // Whole texels move the position and the fraction stays. With magH 819 the first pixel
            // moves 3 texels and leaves 51; by the sixth the fractions add up to a move of 4. With
            // 128, each texel is drawn twice.
            if (accH > 255) {
                texH += dirH * (accH >> 8);
                accH &= 0xFF;
            }
            if (accV > 255) {
                texV += dirV * (accV >> 8);
                accV &= 0xFF;
            }
        }
    });
}

// Bytes per row of a pixel map without its flag bits.
uint32_t MapRowBytes(PixMapHandle map) {
    return uint32_t((*map)->rowBytes & 0x3FFF);
}

} // namespace

void ClipFreeRect(FreeRect* r, const Rect* clip) {
    if (!clip)
        return;
    // The passes read one buffer and write the other, swapping after each, since ClipPass cannot
    // work in place.
    FreeVertex a[8], b[8];
    std::copy(r->vertices, r->vertices + 4, a);
    int n = 4;
    const Side sides[4] = {Side::left, Side::right, Side::top, Side::bottom};
    const int32_t edges[4] = {clip->left, clip->right, clip->top, clip->bottom};
    FreeVertex* in = a;
    FreeVertex* out = b;
    for (int pass = 0; pass < 4; ++pass) {
        n = ClipPass(in, n, out, sides[pass], edges[pass]);
        // Swapped before the early exit, so in holds the latest result however the loop ends.
        std::swap(in, out);
        if (n <= 2)
            break;
    }
    std::copy(in, in + n, r->clipped);
    // A count of 2 or less is stored as well, together with the clip's address, so a quad outside
    // the clip is not clipped again on each draw.
    r->clippedCount = int8_t(n);
    r->clipIdentity = clip;
}

void TextureFreeRect(void* dstBase, uint32_t dstRowBytes, FreeRect* r, const Rect* clip,
                     uint8_t mode, const uint8_t*) {
    ClipIfStale(r, clip);
    if (r->clippedCount <= 2 || !dstBase || !r->textureBase)
        return;
    const uint32_t key = KeyColor();
    // The mode picks a separate instance of TextureSpans, so it is tested once here and not for
    // each pixel.
    if (mode == 0)
        TextureSpans(dstBase, dstRowBytes, r, [](uint16_t* p, uint16_t t) { *p = t; });
    else if (mode == 1)
        TextureSpans(dstBase, dstRowBytes, r, [key](uint16_t* p, uint16_t t) {
            if (t != key)
                *p = t;
        });
}

void ShadowFreeRect(void* dstBase, uint32_t dstRowBytes, FreeRect* r, const Rect* clip,
                    uint8_t mode, Rect* save) {
    // Has to come before the darkening, or savePMAP would receive shadowed pixels. The bounds come
    // from the unclipped vertices; their largest v and h serve as bottom and right because the
    // spans leave out the last row and the end pixel.
    if (save) {
        *save = r->GetDrawVertexBounds();
        CopyBits(buildPMAP, savePMAP, save, save, srcCopy, nullptr);
    }
    ClipIfStale(r, clip);
    // With nothing left to darken there is nothing to hand back either, but save has already
    // received the bounds.
    if (r->clippedCount <= 2)
        return;
    if (mode != 0 && dstBase && r->textureBase) {
        const uint32_t key = KeyColor();
        // The shift moves the lowest bit of each 5-bit channel into the one below, and the mask
        // clears those stray bits: 0x7FFF becomes 0x3DEF, each channel going from 31 to 15.
        TextureSpans(dstBase, dstRowBytes, r, [key](uint16_t* p, uint16_t t) {
            if (t != key)
                *p = uint16_t((*p >> 1) & 0x3DEF);
        });
    }
    if (save && buildPMAP && savePMAP)
        mainLEVEL.CopyTempSpriteRGB(savePMAP, buildPMAP, nullptr, save, save, nullptr, 0, -1,
                                    nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0,
                                    nullptr, 1);
}

void FillFreeRect(void* dstBase, uint32_t dstRowBytes, FreeRect* r, uint8_t color) {
    if (!dstBase)
        return;
    auto* dst = static_cast<uint8_t*>(dstBase);
    WalkPolygon(r->clipped, r->clippedCount,
                [&](int32_t row, const Chain& left, const Chain& right) {
                    const int32_t length = (right.x - left.x) >> 8;
                    if (length <= 0)
                        return;
                    // One byte more than length, to include the right end: from pixel 10 with
                    // length 5 it fills 10 to 15. A row of length 0 is skipped above and gets no
                    // pixel.
                    std::memset(dst + ptrdiff_t(row) * dstRowBytes + (left.x >> 8), color,
                                size_t(length) + 1);
                });
}

void CopyFreeRect(PixMapHandle src, PixMapHandle dst, FreeRect* r, const Rect* clip) {
    ClipIfStale(r, clip);
    // Checks the handles, the pointers behind them and the pixel bases before anything is
    // dereferenced further.
    if (!src || !dst || !*src || !*dst || !(*src)->baseAddr || !(*dst)->baseAddr)
        return;
    const PixMap& s = **src;
    const PixMap& d = **dst;
    const uint32_t srcRow = MapRowBytes(src), dstRow = MapRowBytes(dst);
    WalkPolygon(
        r->clipped, r->clippedCount, [&](int32_t row, const Chain& left, const Chain& right) {
            const int32_t length = (right.x - left.x) >> 8;
            if (length <= 0)
                return;
            const int32_t h = left.x >> 8;
            // Only what lies inside both pixel maps is copied.
            const int32_t from = std::max({h, int32_t(s.bounds.left), int32_t(d.bounds.left)});
            const int32_t to =
                std::min({h + length, int32_t(s.bounds.right), int32_t(d.bounds.right)});
            if (to <= from || row < s.bounds.top || row >= s.bounds.bottom || row < d.bounds.top ||
                row >= d.bounds.bottom)
                return;
            // The coordinates are shared, but each map's own origin is subtracted: with
            // bounds.left 100, h 130 is byte 30 of the row.
            std::memcpy(
                d.baseAddr + ptrdiff_t(row - d.bounds.top) * dstRow + (from - d.bounds.left),
                s.baseAddr + ptrdiff_t(row - s.bounds.top) * srcRow + (from - s.bounds.left),
                size_t(to - from));
        });
}

void FillPolygon(void* dstBase, uint32_t dstRowBytes, FreeRect* r, const Rect* clip,
                 uint8_t color) {
    ClipIfStale(r, clip);
    const int n = r->clippedCount;
    if (n <= 2 || !dstBase)
        return;
    auto* dst = static_cast<uint8_t*>(dstBase);
    const FreeVertex* vertex = r->clipped;
    auto vh = [&](int i) { return int32_t(int16_t(vertex[i].h)); };
    auto vv = [&](int i) { return int32_t(int16_t(vertex[i].v)); };
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (vv(i) < vv(top))
            top = i;
    // A Bresenham stepper along one chain: its pixel pointer, its position,
    // and an error term that starts at 0 for every edge.
    struct Stepper {
        // step is added modulo n to reach the next vertex: n - 1 goes backward, 1 forward.
        int start, end, step;
        // left is the number of steps remaining along the edge's longer direction, and not a
        // screen side.
        int32_t h, v, dh, dv, err, left;
        bool sideways() const { return std::abs(dh) > dv; }
    };
    auto begin = [&](Stepper& s) {
        s.h = vh(s.start);
        s.v = vv(s.start);
        s.dh = vh(s.end) - s.h;
        s.dv = vv(s.end) - s.v;
        s.err = 0;
        s.left = s.sideways() ? std::abs(s.dh) : s.dv;
    };
    Stepper chain[2] = {{top, (top + n - 1) % n, n - 1, 0, 0, 0, 0, 0, 0},
                        {top, (top + 1) % n, 1, 0, 0, 0, 0, 0, 0}};
    begin(chain[0]);
    begin(chain[1]);
    // Steps one row down along the chain's edge; sideways edges cross
    // several pixels per row.
    auto stepRow = [](Stepper& s) {
        // Example for a sideways edge with dh 5 and dv 2: err goes 2, 4, 6 and stops the row after
        // 3 pixels with 1 left over, then 3, 5 stops the next after 2, making 5 in all. A steep
        // edge with dh 2 and dv 5 moves one pixel sideways on its third and fifth rows.
        const int32_t adh = std::abs(s.dh), dir = s.dh < 0 ? -1 : 1;
        if (s.sideways()) {
            while (s.left > 0) {
                s.h += dir;
                --s.left;
                s.err += s.dv;
                if (s.err >= adh) {
                    s.err -= adh;
                    break;
                }
            }
        } else if (s.left > 0) {
            s.err += adh;
            if (s.err >= s.dv && s.dv > 0) {
                s.err -= s.dv;
                s.h += dir;
            }
            --s.left;
        }
        ++s.v;
    };
    for (int counter = n; counter > 0;) {
        // Brings both chains to an edge that still has rows below the current one, passing flat,
        // rising and finished edges. The counter test inside the inner loop stops it on a polygon
        // with no such edge left.
        for (Stepper& s : chain)
            while (counter > 0 && (s.dv <= 0 || s.v >= vv(s.end))) {
                s.start = s.end;
                s.end = (s.end + s.step) % n;
                begin(s);
                --counter;
            }
        if (counter <= 0 || chain[0].dv <= 0 || chain[1].dv <= 0)
            break;
        // Taking the smaller and larger h fills the row whichever chain lies to the left, so the
        // winding does not matter here.
        const int32_t a = std::min(chain[0].h, chain[1].h), b = std::max(chain[0].h, chain[1].h);
        const bool bothSideways = chain[0].sideways() && chain[1].sideways();
        // With two sideways edges the right end is left out: a = 10 and b = 15 fill 10 to 14,
        // otherwise 10 to 15. If a equals b, such a row is empty.
        const int32_t last = bothSideways ? b - 1 : b;
        if (last >= a)
            std::memset(dst + ptrdiff_t(chain[0].v) * dstRowBytes + a, color, size_t(last - a + 1));
        stepRow(chain[0]);
        stepRow(chain[1]);
    }
}

void FrameFreeRect(FreeRect* r, const Rect* clip) {
    ClipIfStale(r, clip);
    const int n = r->clippedCount;
    if (n <= 2)
        return;
    MoveTo(int16_t(r->clipped[0].h), int16_t(r->clipped[0].v));
    for (int i = 1; i < n; ++i)
        LineTo(int16_t(r->clipped[i].h), int16_t(r->clipped[i].v));
    // Closes the outline, as the loop stops at the last vertex.
    LineTo(int16_t(r->clipped[0].h), int16_t(r->clipped[0].v));
}

void FrameTextureRect(FreeRect* r, const Rect* clip) {
    ClipIfStale(r, clip);
    const int n = r->clippedCount;
    if (n <= 2)
        return;
    // Clipping also cut the texture positions, so this outlines the part of the texture that
    // remains visible, in texture coordinates.
    MoveTo(int16_t(r->clipped[0].textureH), int16_t(r->clipped[0].textureV));
    for (int i = 1; i < n; ++i)
        LineTo(int16_t(r->clipped[i].textureH), int16_t(r->clipped[i].textureV));
    LineTo(int16_t(r->clipped[0].textureH), int16_t(r->clipped[0].textureV));
}
