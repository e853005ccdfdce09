/*
 * Draws rectangular tiles into 8-, 16- or 32-bit pixel buffers: fills, copies, key-colour copies,
 * layered masks, table-driven translucency and alpha blends. A dispatcher picks the form for
 * APPL.gameDepth, that form calls a template for the pixel type, MakePlan turns rectangles into
 * row pointers, and RunRows hands each drawn row to the pixel loop. Clipping and line skipping are
 * settled in MakePlan alone, so the pixel loops see just a width and some pointers. The line
 * globals and APPL are read during each call, so they have to be set before drawing.
 */
#include "engine/levels/QN_TileBlit.h"

#include <algorithm>
#include <cstring>

#include "engine/core/QN_ApplInfo.h"

// Takes effect only while APPL.lineSkipping is also set; then MakePlan draws every second
// destination row and leaves the rows between as they were.
uint8_t lineSKIPPING = 0;
// Only the lowest bit counts: 0 draws the even destination rows and 1 the odd ones, and it matters
// only while line skipping is on.
uint8_t lineINTERLACE = 0;
uint8_t hasCACHE = 1;

void CheckHasCache() {
    hasCACHE = 1;
}

// Must agree with Key<P>() below, which the pixel loops compare against: a buffer cleared with a
// different value would no longer count as see-through. Depths other than 8 and 16 get the 32-bit
// key, the same fallback the dispatchers use.
uint32_t KeyColorForDepth(int depth) {
    if (depth == 8)
        return 0;
    if (depth == 16)
        return 0x7FFF;
    return 0x00FFFFFF;
}

// Scales a 5-5-5 pixel by f/32, rounding each channel down. With f up to 32 the largest product is
// 31 * 32 = 992, which fits the ten bits each channel has. For example d = 0x7FFF and f = 16 give
// 496 >> 5 = 15 in every channel, so the result is 0x3DEF.
uint16_t ShadePixel16(uint16_t d, uint32_t f) {
    // The spread form leaves five empty bits above each channel, so one
    // multiplication scales all three without carries between them.
    const uint32_t spread = (d & 0x7C1Fu) | (uint32_t(d & 0x03E0u) << 16);
    // The shift leaves each channel's fraction in the bits just below it, and the mask removes
    // these before they can be taken for part of the neighbouring channel.
    const uint32_t r = ((spread * f) >> 5) & 0x03E07C1Fu;
    return uint16_t((r & 0x7C1Fu) | ((r >> 16) & 0x03E0u));
}

// Moves each 5-bit channel from d towards s by a/32, rounding down; a runs from 0, which returns
// d, to 32, which returns s. For a channel going from 20 to 10 with a = 8, the step is -80 / 32
// rounded down to -3, giving 17.
uint16_t BlendPixel16(uint16_t d, uint16_t s, uint32_t a) {
    // Green moves up by 16 bits, to bits 21 to 25, while the other two channels stay at bits 0 to
    // 4 and 10 to 14. That is the layout of the mask 0x03E07C1F.
    const uint32_t ds = (d & 0x7C1Fu) | (uint32_t(d & 0x03E0u) << 16);
    const uint32_t ss = (s & 0x7C1Fu) | (uint32_t(s & 0x03E0u) << 16);
    // Wrapping 32-bit arithmetic: a negative channel difference borrows
    // from the empty bits above it, which the mask clears again.
    const uint32_t r = ((((ss - ds) * a) >> 5) + ds) & 0x03E07C1Fu;
    // Brings green back from bit 21 to bit 5. Bit 15 of the result is always 0, whatever the
    // inputs held there.
    return uint16_t((r & 0x7C1Fu) | ((r >> 16) & 0x03E0u));
}

namespace {

// 32-bit pixels blend each 8-bit channel by the 16-bit rule.
uint32_t BlendPixel32(uint32_t d, uint32_t s, uint32_t a) {
    // Only bits 0 to 23 are filled in below, so the top byte of a blended pixel is 0 even when
    // both inputs had something there.
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // The channels are widened to signed values because sc - dc can be negative, which
        // unsigned arithmetic would turn into a huge number.
        const int32_t dc = int32_t((d >> shift) & 0xFF);
        const int32_t sc = int32_t((s >> shift) & 0xFF);
        const int32_t diff = (sc - dc) * int32_t(a);
        // Floor division by 32, toward minus infinity.
        const int32_t c = dc + (diff >= 0 ? diff / 32 : -((-diff + 31) / 32));
        // With a up to 32, c lies between the two channel values and the mask changes nothing. For
        // dc = 20, sc = 10 and a = 8, diff is -80, -((80 + 31) / 32) is -3 and c is 17, the same
        // as the 16-bit blend gives.
        out |= uint32_t(c & 0xFF) << shift;
    }
    return out;
}

// One buffer taking part in a tile operation: its current row pointer and
// how far it moves per drawn row.
struct Lane {
    // Points at the first drawn pixel of the row, not at the start of the buffer's row. RunRows
    // moves it on, so it is good for a single pass.
    uint8_t* p;
    // Counted in bytes, and already doubled when line skipping draws every second row.
    int32_t step;
};

// The drawn area of an operation: w pixels in each of h rows, lane 0 being
// the destination.
struct Plan {
    // Counted in pixels; the loops turn it into bytes with sizeof(P).
    int32_t w = 0;
    // Counts the rows really drawn, so with line skipping it is about half the height of the
    // clipped area.
    int32_t h = 0;
    // Lanes 1 to 3 follow the order of the sides array given to MakePlan. Lanes without a buffer
    // keep a null pointer and a step of 0, so RunRows can pass on and advance all four without
    // asking which are in use.
    Lane lane[4] = {};
};

// A rectangle in the role of an extra buffer: its origin, base and row
// bytes, and its pixel size when it differs from the destination's (the
// one-byte alpha map).
struct Side {
    // Only left and top are read. The size drawn comes from the destination rectangle, so nothing
    // is stretched, and the buffer must hold that many pixels from this origin on.
    const Rect* r;
    // Address of row 0, column 0 of the buffer; the rectangle's origin is added to it in MakePlan.
    uint8_t* base;
    // Bytes from one row to the next, not pixels.
    int16_t row;
    // 0 stands for the destination's pixel size.
    int pixelBytes = 0;
};

// Works out the rows and the starting pointers. clip null is the unclipped
// form. Answers false when nothing is drawn.
template <int kSize>
bool MakePlan(const Rect* d, uint8_t* dstBase, int16_t dstRow, const Side* sides, int n,
              const Rect* clip, Plan* plan) {
    // Work on copies of the edges: the offsets dx and dy need the original origin of d after
    // clipping has moved these.
    int32_t left = d->left;
    int32_t top = d->top;
    int32_t right = d->right;
    int32_t bottom = d->bottom;
    // The clip rectangle is in destination coordinates and can only shrink the area. Without one,
    // d itself has to lie inside the destination buffer, as nothing else limits the writes.
    if (clip) {
        if (clip->left > left)
            left = clip->left;
        if (clip->top > top)
            top = clip->top;
        if (clip->right < right)
            right = clip->right;
        if (clip->bottom < bottom)
            bottom = clip->bottom;
    }
    // Right and bottom are exclusive, so equal edges mean an empty area. This also catches a clip
    // that misses the tile altogether, where the edges cross, and plan is then left untouched.
    if (right <= left || bottom <= top)
        return false;
    // What clipping cut off at the left and top has to be skipped in the other buffers too, or the
    // picture would slide inside the tile. With d at left 10, top 20 and a clip at left 16, top
    // 25, dx is 6 and dy is 5, so a side whose origin is left 0, top 64 starts at column 6, row
    // 69.
    const int32_t dx = left - d->left;
    int32_t dy = top - d->top;

    // Number of buffer rows per drawn row: 1 normally, 2 with line skipping.
    int32_t stride = 1;
    if (APPL.lineSkipping && lineSKIPPING) {
        // Parity is taken from the destination row, not from the tile's own first row, so
        // neighbouring tiles starting at odd and even rows still draw the same set of lines. dy
        // moves along with top to keep the sides on the matching row.
        if ((top & 1) != (lineINTERLACE & 1)) {
            ++top;
            ++dy;
        }
        // An area one row high on the wrong parity has no row left after the step above.
        if (top >= bottom)
            return false;
        stride = 2;
    }
    plan->w = right - left;
    // Rounds up so that a last odd row is counted. For rows 25 to 51 (bottom 52) and even lines,
    // top becomes 26 and h is (26 + 1) / 2 = 13, which are rows 26, 28 and so on to 50.
    plan->h = (bottom - top + stride - 1) / stride;
    // The products are formed in 64 bits, so a large coordinate times the row bytes cannot
    // overflow before it is added to the pointer.
    plan->lane[0].p = dstBase + int64_t(top) * dstRow + int64_t(left) * kSize;
    plan->lane[0].step = int32_t(dstRow) * stride;
    for (int i = 0; i < n; ++i) {
        const Side& side = sides[i];
        // The column offset must use the side's own pixel size: 6 columns in are 12 bytes in a
        // 16-bit source, but 6 bytes in its alpha map.
        const int size = side.pixelBytes ? side.pixelBytes : kSize;
        plan->lane[i + 1].p =
            side.base + int64_t(side.r->top + dy) * side.row + int64_t(side.r->left + dx) * size;
        // The sides skip rows at the same rate as the destination. A source row whose destination
        // row is skipped is left out, not squeezed into the next one.
        plan->lane[i + 1].step = int32_t(side.row) * stride;
    }
    return true;
}

// Reads through memcpy because p is a plain byte pointer: it need not be aligned for P, and the
// access breaks no aliasing rule. The bytes are taken in the machine's own order.
template <class P> P Load(const uint8_t* p) {
    P v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The writing half of Load, with the same freedom from alignment.
template <class P> void Store(uint8_t* p, P v) {
    std::memcpy(p, &v, sizeof v);
}

// Key colour as a compile-time constant, so that the comparison in the pixel loops costs no
// lookup. The values have to stay equal to those of KeyColorForDepth.
template <class P> constexpr P Key() {
    if constexpr (sizeof(P) == 1)
        return 0;
    else if constexpr (sizeof(P) == 2)
        return 0x7FFF;
    else
        return 0x00FFFFFF;
}

// Runs row(dst, lane1, lane2, lane3) for every drawn row.
template <class Row> void RunRows(Plan& plan, Row&& row) {
    // Goes from the top row down and moves the plan's own lane pointers, so a plan is used up
    // after one run; a second pass needs a new MakePlan.
    for (int32_t y = 0; y < plan.h; ++y) {
        row(plan.lane[0].p, plan.lane[1].p, plan.lane[2].p, plan.lane[3].p);
        for (Lane& lane : plan.lane)
            lane.p += lane.step;
    }
}

template <class P>
void Fill(const Rect* r, uint8_t* base, int16_t row, const Rect* clip, uint32_t colour) {
    // A fill has no side buffers, so only lane 0 is set and the row function ignores the other
    // three pointers.
    Plan plan;
    if (!MakePlan<sizeof(P)>(r, base, row, nullptr, 0, clip, &plan))
        return;
    // Narrowing keeps the low bits: at 8 bits a colour of 0x1234 fills with 0x34. The key colour
    // is written like any other value, which is how an area can be made see-through for later key
    // tests.
    const P value = P(colour);
    RunRows(plan, [&](uint8_t* d, uint8_t*, uint8_t*, uint8_t*) {
        for (int32_t x = 0; x < plan.w; ++x)
            Store<P>(d + x * sizeof(P), value);
    });
}

template <class P>
void Copy(const Rect* s, const Rect* d, uint8_t* sb, uint8_t* db, int16_t sr, int16_t dr,
          const Rect* clip) {
    // The source becomes lane 1, which arrives as the second pointer of the row function.
    const Side sides[] = {{s, sb, sr}};
    Plan plan;
    if (!MakePlan<sizeof(P)>(d, db, dr, sides, 1, clip, &plan))
        return;
    // A row is copied as one block of bytes, key-coloured pixels included; Partial is the form
    // that leaves those out.
    const size_t bytes = size_t(plan.w) * sizeof(P);
    // memmove allows source and destination to overlap within a row. Between rows there is no such
    // care: they run top to bottom, so in a move down inside one buffer later rows would read
    // pixels already overwritten.
    RunRows(plan,
            [&](uint8_t* dp, uint8_t* sp, uint8_t*, uint8_t*) { std::memmove(dp, sp, bytes); });
}

template <class P>
void Partial(const Rect* s, const Rect* d, uint8_t* sb, uint8_t* db, int16_t sr, int16_t dr,
             const Rect* clip) {
    // Set up exactly as in Copy; the two differ only in what is done with the key colour.
    const Side sides[] = {{s, sb, sr}};
    Plan plan;
    if (!MakePlan<sizeof(P)>(d, db, dr, sides, 1, clip, &plan))
        return;
    RunRows(plan, [&](uint8_t* dp, uint8_t* sp, uint8_t*, uint8_t*) {
        // Every pixel is stored, the key colour's old one again: a select
        // the compiler runs on several pixels at once, where a skipped
        // store would be a branch per pixel.
        for (int32_t x = 0; x < plan.w; ++x) {
            // Compares the whole pixel with the key. At 32 bits that includes the top byte, so
            // 0xFFFFFFFF is not the key and is drawn.
            const P v = Load<P>(sp + x * sizeof(P));
            const P d = Load<P>(dp + x * sizeof(P));
            Store<P>(dp + x * sizeof(P), v != Key<P>() ? v : d);
        }
    });
}

template <class P>
void Mask(const Rect* s, const Rect* d, const Rect* b, uint8_t* sb, uint8_t* db, uint8_t* bb,
          int16_t sr, int16_t dr, int16_t br, const Rect* clip) {
    // The order matters: the source is lane 1 and the background lane 2, matching sp and bp below.
    const Side sides[] = {{s, sb, sr}, {b, bb, br}};
    Plan plan;
    if (!MakePlan<sizeof(P)>(d, db, dr, sides, 2, clip, &plan))
        return;
    RunRows(plan, [&](uint8_t* dp, uint8_t* sp, uint8_t* bp, uint8_t*) {
        for (int32_t x = 0; x < plan.w; ++x) {
            const P v = Load<P>(sp + x * sizeof(P));
            // Where the source is see-through the background's pixel is stored, even if that is
            // the key colour itself. The destination's old content is never read, so every drawn
            // pixel is replaced.
            Store<P>(dp + x * sizeof(P), v != Key<P>() ? v : Load<P>(bp + x * sizeof(P)));
        }
    });
}

template <class P>
void TwiceMask(const Rect* s, const Rect* d, const Rect* b, const Rect* b2, uint8_t* sb,
               uint8_t* db, uint8_t* bb, uint8_t* b2b, int16_t sr, int16_t dr, int16_t br,
               int16_t b2r, const Rect* clip) {
    // Source, first background and second background, from front to back, as lanes 1 to 3. This
    // uses all the lanes a Plan has; a further buffer would need a larger array there and in
    // RunRows.
    const Side sides[] = {{s, sb, sr}, {b, bb, br}, {b2, b2b, b2r}};
    Plan plan;
    if (!MakePlan<sizeof(P)>(d, db, dr, sides, 3, clip, &plan))
        return;
    RunRows(plan, [&](uint8_t* dp, uint8_t* sp, uint8_t* bp, uint8_t* b2p) {
        for (int32_t x = 0; x < plan.w; ++x) {
            const P v = Load<P>(sp + x * sizeof(P));
            // Inside the loop b and b2 are pixels and hide the rectangles of the same names.
            const P b = Load<P>(bp + x * sizeof(P));
            const P b2 = Load<P>(b2p + x * sizeof(P));
            // The second background shows only where both layers before it hold the key colour. At
            // 16 bits, v = 0x7FFF, b = 0x7FFF and b2 = 0x1234 store 0x1234; with b = 0x0020 it
            // would be 0x0020.
            const P under = b != Key<P>() ? b : b2;
            Store<P>(dp + x * sizeof(P), v != Key<P>() ? v : under);
        }
    });
}

// One row of an 8-bit translucent copy: the table gives the pixel for
// each source and destination pair.
template <bool kKeyed, bool kMasked>
void TransRow8(uint8_t* dp, const uint8_t* sp, const uint8_t* mp, int32_t w, const uint8_t* table) {
    for (int32_t x = 0; x < w; ++x) {
        const uint8_t sv = sp[x];
        // With kKeyed false this test vanishes at compile time, and source index 0 goes through
        // the table like any other.
        if (kKeyed && sv == 0)
            continue;
        // Here the mask decides about the whole pixel: index 0 leaves the destination alone. The
        // 16-bit form differs, as its mask holds back only the shading.
        if (kMasked && mp[x] == 0)
            continue;
        // The source selects one of 256 rows and the destination the column: source 3 over
        // destination 10 reads entry 3 * 256 + 10 = 778. The table therefore needs 65536 bytes.
        dp[x] = table[sv * 256 + dp[x]];
    }
}

// One row of a 16-bit translucent copy: an entry with its top bit set
// shades the destination by its factor (where the mask, or unmasked the
// destination, is not the key colour); any other entry draws the source.
// The table is read for a stretch of pixels first, so that the rest is a
// select the compiler runs on several pixels at once.
template <bool kKeyed, bool kMasked>
void TransRow16(uint8_t* dp, const uint8_t* sp, const uint8_t* mp, int32_t w,
                const uint8_t* table) {
    constexpr int32_t kStretch = 64;
    constexpr uint16_t K = 0x7FFF;
    // Sized for one full stretch; the loop below never fills more than kStretch entries of it.
    uint16_t entries[kStretch];
    for (int32_t start = 0; start < w; start += kStretch) {
        // The last stretch may be shorter: a row of 100 pixels is done as 64 and then 36.
        const int32_t n = std::min(kStretch, w - start);
        uint8_t* d = dp + start * 2;
        const uint8_t* s = sp + start * 2;
        // Computed even when there is no mask, so mp must point into a real buffer; Trans passes
        // the source for that case.
        const uint8_t* m = mp + start * 2;
        for (int32_t x = 0; x < n; ++x)
            entries[x] = Load<uint16_t>(table + size_t(Load<uint16_t>(s + x * 2) & 0x7FFF) * 2);
        // The table has 32768 two-byte entries, because the index drops bit 15 of the source
        // pixel. All source pixels of a stretch are looked up, key-coloured ones too; their
        // entries are then ignored if kKeyed is set.
        for (int32_t x = 0; x < n; ++x) {
            const uint16_t sv = Load<uint16_t>(s + x * 2);
            const uint16_t dv = Load<uint16_t>(d + x * 2);
            const uint16_t e = entries[x];
            // Unmasked, a destination still holding the key colour is not shaded, so an empty spot
            // stays recognisable as empty instead of turning into a darker ordinary colour.
            const bool shaded = kMasked ? Load<uint16_t>(m + x * 2) != K : dv != K;
            // The factor is the entry without its flag bit. An entry of 0x8010 means factor 16, so
            // a destination of 0x7C00 becomes 0x3C00.
            const uint16_t shade = shaded ? ShadePixel16(dv, e & 0x7FFFu) : dv;
            // An entry without the top bit serves only as a flag: the source pixel is drawn, not
            // the entry's value.
            const uint16_t drawn = (e & 0x8000) ? shade : sv;
            // The key test on the source comes last and wins over both shading and drawing,
            // putting the old destination pixel back.
            Store<uint16_t>(d + x * 2, kKeyed && sv == K ? dv : drawn);
        }
    }
}

// Translucent copies. keyed skips key-coloured source pixels; masked draws
// the shaded pixels only where the mask is not the key colour.
template <class P, bool kKeyed, bool kMasked>
void Trans(const Rect* s, const Rect* d, const Rect* m, uint8_t* sb, uint8_t* db, uint8_t* mb,
           int16_t sr, int16_t dr, int16_t mr, const Rect* clip, const uint8_t* table) {
    if constexpr (sizeof(P) == 4) {
        // No shading rule is defined for 32-bit pixels: nothing is drawn.
        (void)s, (void)d, (void)m, (void)sb, (void)db, (void)mb, (void)sr, (void)dr, (void)mr;
        (void)clip, (void)table;
    } else {
        // MakePlan reads the rectangle of every side, so a missing mask is replaced by the source
        // rather than left null. The row functions never read mask pixels when kMasked is false.
        const Side sides[] = {{s, sb, sr}, {m ? m : s, m ? mb : sb, m ? mr : sr}};
        Plan plan;
        if (!MakePlan<sizeof(P)>(d, db, dr, sides, 2, clip, &plan))
            return;
        RunRows(plan, [&](uint8_t* dp, uint8_t* sp, uint8_t* mp, uint8_t*) {
            if constexpr (sizeof(P) == 1)
                TransRow8<kKeyed, kMasked>(dp, sp, mp, plan.w, table);
            else
                TransRow16<kKeyed, kMasked>(dp, sp, mp, plan.w, table);
        });
    }
}

template <class P>
void Alpha(const Rect* s, const Rect* d, uint8_t* sb, uint8_t* db, uint8_t* ab, int16_t sr,
           int16_t dr, int16_t ar, const Rect* clip) {
    if constexpr (sizeof(P) == 1) {
        // Colour indexes cannot be blended without a table: nothing is drawn.
        (void)s, (void)d, (void)sb, (void)db, (void)ab, (void)sr, (void)dr, (void)ar, (void)clip;
    } else {
        // The alpha map shares the source's rectangle but has one byte per pixel and its own row
        // bytes, so its pixel size is given here. Clipping then moves both to the same pixel of
        // the tile.
        const Side sides[] = {{s, sb, sr}, {s, ab, ar, 1}};
        Plan plan;
        if (!MakePlan<sizeof(P)>(d, db, dr, sides, 2, clip, &plan))
            return;
        RunRows(plan, [&](uint8_t* dp, uint8_t* sp, uint8_t* ap, uint8_t*) {
            // Every pixel is blended and the kept ones selected, without a
            // branch per pixel.
            for (int32_t x = 0; x < plan.w; ++x) {
                // Weight of the source in 32nds: 0 keeps the destination and 32 gives the source.
                const uint32_t a = ap[x];
                uint8_t* dpx = dp + x * sizeof(P);
                const P dv = Load<P>(dpx);
                const P sv = Load<P>(sp + x * sizeof(P));
                P blended;
                if constexpr (sizeof(P) == 2)
                    blended = BlendPixel16(dv, sv, a);
                else
                    blended = BlendPixel32(dv, sv, a);
                // A destination pixel that is still see-through has no real colour to mix with, so
                // it stays the key colour until a weight of 32 replaces it outright. The source is
                // not tested for the key colour.
                Store<P>(dpx, dv == Key<P>() && a < 32 ? dv : blended);
            }
        });
    }
}

} // namespace

// ---- Members ---------------------------------------------------------------------

#define QN_DEFINE_TILE_MEMBERS(DEPTH, P)                                                           \
    void SetTile_##DEPTH##_Chars_NoClip2(const Rect* r, TileBase base, short row,                  \
                                         uint32_t colour) {                                        \
        Fill<P>(r, base, row, nullptr, colour);                                                    \
    }                                                                                              \
    void SetTile_##DEPTH##_Doubles_NoClip2(const Rect* r, TileBase base, short row,                \
                                           uint32_t colour) {                                      \
        Fill<P>(r, base, row, nullptr, colour);                                                    \
    }                                                                                              \
    void SetTile_##DEPTH##_Chars_Clip(const Rect* r, TileBase base, short row, Rect clip,          \
                                      uint32_t colour) {                                           \
        Fill<P>(r, base, row, &clip, colour);                                                      \
    }                                                                                              \
    void SetTile_##DEPTH##_Doubles_Clip(const Rect* r, TileBase base, short row, Rect clip,        \
                                        uint32_t colour) {                                         \
        Fill<P>(r, base, row, &clip, colour);                                                      \
    }                                                                                              \
    void BlitTile_##DEPTH##_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db,  \
                                          short sr, short dr) {                                    \
        Copy<P>(s, d, sb, db, sr, dr, nullptr);                                                    \
    }                                                                                              \
    void BlitTile_##DEPTH##_Doubles_NoClip2(const Rect* s, const Rect* d, TileBase sb,             \
                                            TileBase db, short sr, short dr) {                     \
        Copy<P>(s, d, sb, db, sr, dr, nullptr);                                                    \
    }                                                                                              \
    void BlitTile_##DEPTH##_Chars_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db,     \
                                       short sr, short dr, Rect clip) {                            \
        Copy<P>(s, d, sb, db, sr, dr, &clip);                                                      \
    }                                                                                              \
    void BlitTile_##DEPTH##_Doubles_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db,   \
                                         short sr, short dr, Rect clip) {                          \
        Copy<P>(s, d, sb, db, sr, dr, &clip);                                                      \
    }                                                                                              \
    void BlitTilePartial_##DEPTH##_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb,        \
                                                 TileBase db, short sr, short dr) {                \
        Partial<P>(s, d, sb, db, sr, dr, nullptr);                                                 \
    }                                                                                              \
    void BlitTilePartial_##DEPTH##_Chars_Clip(const Rect* s, const Rect* d, TileBase sb,           \
                                              TileBase db, short sr, short dr, Rect clip) {        \
        Partial<P>(s, d, sb, db, sr, dr, &clip);                                                   \
    }                                                                                              \
    void BlitTileMask_##DEPTH##_Chars_NoClip2(const Rect* s, const Rect* d, const Rect* b,         \
                                              TileBase sb, TileBase db, TileBase bb, short sr,     \
                                              short dr, short br) {                                \
        Mask<P>(s, d, b, sb, db, bb, sr, dr, br, nullptr);                                         \
    }                                                                                              \
    void BlitTileMask_##DEPTH##_Chars_Clip(const Rect* s, const Rect* d, const Rect* b,            \
                                           TileBase sb, TileBase db, TileBase bb, short sr,        \
                                           short dr, short br, Rect clip) {                        \
        Mask<P>(s, d, b, sb, db, bb, sr, dr, br, &clip);                                           \
    }                                                                                              \
    void BlitTileTwiceMask_##DEPTH##_Chars_NoClip2(                                                \
        const Rect* s, const Rect* d, const Rect* b, const Rect* b2, TileBase sb, TileBase db,     \
        TileBase bb, TileBase b2b, short sr, short dr, short br, short b2r) {                      \
        TwiceMask<P>(s, d, b, b2, sb, db, bb, b2b, sr, dr, br, b2r, nullptr);                      \
    }                                                                                              \
    void BlitTileTwiceMask_##DEPTH##_Chars_Clip(                                                   \
        const Rect* s, const Rect* d, const Rect* b, const Rect* b2, TileBase sb, TileBase db,     \
        TileBase bb, TileBase b2b, short sr, short dr, short br, short b2r, Rect clip) {           \
        TwiceMask<P>(s, d, b, b2, sb, db, bb, b2b, sr, dr, br, b2r, &clip);                        \
    }                                                                                              \
    void BlitTile_##DEPTH##_TransSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb,          \
                                               TileBase db, short sr, short dr,                    \
                                               unsigned char* table) {                             \
        Trans<P, false, false>(s, d, nullptr, sb, db, nullptr, sr, dr, 0, nullptr, table);         \
    }                                                                                              \
    void BlitTile_##DEPTH##_TransPartial_NoClip2(const Rect* s, const Rect* d, TileBase sb,        \
                                                 TileBase db, short sr, short dr,                  \
                                                 unsigned char* table) {                           \
        Trans<P, true, false>(s, d, nullptr, sb, db, nullptr, sr, dr, 0, nullptr, table);          \
    }                                                                                              \
    void BlitTile_##DEPTH##_TransSolid_Clip(const Rect* s, const Rect* d, TileBase sb,             \
                                            TileBase db, short sr, short dr, Rect clip,            \
                                            unsigned char* table) {                                \
        Trans<P, false, false>(s, d, nullptr, sb, db, nullptr, sr, dr, 0, &clip, table);           \
    }                                                                                              \
    void BlitTile_##DEPTH##_TransPartial_Clip(const Rect* s, const Rect* d, TileBase sb,           \
                                              TileBase db, short sr, short dr, Rect clip,          \
                                              unsigned char* table) {                              \
        Trans<P, true, false>(s, d, nullptr, sb, db, nullptr, sr, dr, 0, &clip, table);            \
    }                                                                                              \
    void BlitTileMask_##DEPTH##_TransSolid_NoClip2(                                                \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, unsigned char* table) {                                      \
        Trans<P, false, true>(s, d, m, sb, db, mb, sr, dr, mr, nullptr, table);                    \
    }                                                                                              \
    void BlitTileMask_##DEPTH##_TransPartial_NoClip2(                                              \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, unsigned char* table) {                                      \
        Trans<P, true, true>(s, d, m, sb, db, mb, sr, dr, mr, nullptr, table);                     \
    }                                                                                              \
    void BlitTileMask_##DEPTH##_TransSolid_Clip(                                                   \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, Rect clip, unsigned char* table) {                           \
        Trans<P, false, true>(s, d, m, sb, db, mb, sr, dr, mr, &clip, table);                      \
    }                                                                                              \
    void BlitTileMask_##DEPTH##_TransPartial_Clip(                                                 \
        const Rect* s, const Rect* d, const Rect* m, TileBase sb, TileBase db, TileBase mb,        \
        short sr, short dr, short mr, Rect clip, unsigned char* table) {                           \
        Trans<P, true, true>(s, d, m, sb, db, mb, sr, dr, mr, &clip, table);                       \
    }                                                                                              \
    void BlitTile_##DEPTH##_AlphaSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb,          \
                                               TileBase db, TileBase ab, short sr, short dr,       \
                                               short ar) {                                         \
        Alpha<P>(s, d, sb, db, ab, sr, dr, ar, nullptr);                                           \
    }                                                                                              \
    void BlitTile_##DEPTH##_AlphaSolid_Clip(const Rect* s, const Rect* d, TileBase sb,             \
                                            TileBase db, TileBase ab, short sr, short dr,          \
                                            short ar, Rect clip) {                                 \
        Alpha<P>(s, d, sb, db, ab, sr, dr, ar, &clip);                                             \
    }

// Each use creates the full set of functions for one depth, and DEPTH and P have to fit together.
// Within a depth the Chars and Doubles forms run the same template and give the same pixels. The
// clipped forms pass the address of their own copy of clip, which lives until the call returns.
// The 8-bit alpha forms and the 32-bit translucent forms exist so that the dispatchers can name
// them, but they draw nothing.
QN_DEFINE_TILE_MEMBERS(8, uint8_t)
QN_DEFINE_TILE_MEMBERS(16, uint16_t)
QN_DEFINE_TILE_MEMBERS(32, uint32_t)

#undef QN_DEFINE_TILE_MEMBERS

// ---- Dispatchers -------------------------------------------------------------------

#define QN_DISPATCH(NAME_8, NAME_16, NAME_32, ...)                                                 \
    do {                                                                                           \
        if (APPL.gameDepth == 8)                                                                   \
            NAME_8(__VA_ARGS__);                                                                   \
        else if (APPL.gameDepth == 16)                                                             \
            NAME_16(__VA_ARGS__);                                                                  \
        else                                                                                       \
            NAME_32(__VA_ARGS__);                                                                  \
    } while (0)

void SetTile_Chars_NoClip2(const Rect* r, TileBase base, short row, uint32_t colour) {
    // Any gameDepth other than 8 or 16 takes the 32-bit form, so it must match the real pixel size
    // of the buffer: column 10 is byte 10, 20 or 40 depending on that choice. The colour must
    // already be in the format of the current depth.
    QN_DISPATCH(SetTile_8_Chars_NoClip2, SetTile_16_Chars_NoClip2, SetTile_32_Chars_NoClip2, r,
                base, row, colour);
}

void SetTile_Doubles_NoClip2(const Rect* r, TileBase base, short row, uint32_t colour) {
    // Ends in the same Fill as the Chars form. There is no clip, so r must lie within the buffer.
    QN_DISPATCH(SetTile_8_Doubles_NoClip2, SetTile_16_Doubles_NoClip2, SetTile_32_Doubles_NoClip2,
                r, base, row, colour);
}

void BlitTile_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                            short dr) {
    // The area is sized by d alone; s supplies only its top left corner. Both buffers need the
    // same pixel format, as pixels are moved without conversion.
    QN_DISPATCH(BlitTile_8_Chars_NoClip2, BlitTile_16_Chars_NoClip2, BlitTile_32_Chars_NoClip2, s,
                d, sb, db, sr, dr);
}

void BlitTile_Doubles_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                              short dr) {
    // Gives the same result as BlitTile_Chars_NoClip2, down to the handling of overlapping rows.
    QN_DISPATCH(BlitTile_8_Doubles_NoClip2, BlitTile_16_Doubles_NoClip2,
                BlitTile_32_Doubles_NoClip2, s, d, sb, db, sr, dr);
}

void BlitTilePartial_Chars_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                   short dr) {
    // Source pixels equal to KeyColorForDepth(gameDepth) let the old destination show through.
    QN_DISPATCH(BlitTilePartial_8_Chars_NoClip2, BlitTilePartial_16_Chars_NoClip2,
                BlitTilePartial_32_Chars_NoClip2, s, d, sb, db, sr, dr);
}

void BlitTile_Chars_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr, short dr,
                         Rect clip) {
    // The clip is in destination coordinates. An empty one, or one that does not touch d, makes
    // the call do nothing.
    QN_DISPATCH(BlitTile_8_Chars_Clip, BlitTile_16_Chars_Clip, BlitTile_32_Chars_Clip, s, d, sb, db,
                sr, dr, clip);
}

void BlitTile_Doubles_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                           short dr, Rect clip) {
    // What the clip cuts from the left or top of d is skipped in the source as well, so the
    // visible part does not shift.
    QN_DISPATCH(BlitTile_8_Doubles_Clip, BlitTile_16_Doubles_Clip, BlitTile_32_Doubles_Clip, s, d,
                sb, db, sr, dr, clip);
}

void BlitTilePartial_Chars_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                short dr, Rect clip) {
    // Pixels outside the clip are neither read nor written; key-coloured ones inside it are
    // rewritten with their old value.
    QN_DISPATCH(BlitTilePartial_8_Chars_Clip, BlitTilePartial_16_Chars_Clip,
                BlitTilePartial_32_Chars_Clip, s, d, sb, db, sr, dr, clip);
}

void BlitTileMask_Chars_NoClip2(const Rect* s, const Rect* d, const Rect* b, TileBase sb,
                                TileBase db, TileBase bb, short sr, short dr, short br) {
    // The result is the source laid over the background b, written to the destination whatever
    // that held before. The background buffer itself is only read.
    QN_DISPATCH(BlitTileMask_8_Chars_NoClip2, BlitTileMask_16_Chars_NoClip2,
                BlitTileMask_32_Chars_NoClip2, s, d, b, sb, db, bb, sr, dr, br);
}

void BlitTileMask_Chars_Clip(const Rect* s, const Rect* d, const Rect* b, TileBase sb, TileBase db,
                             TileBase bb, short sr, short dr, short br, Rect clip) {
    // All three rectangles move by the same amount when clipped: with 4 columns cut from d, the
    // source and the background also start 4 columns further in.
    QN_DISPATCH(BlitTileMask_8_Chars_Clip, BlitTileMask_16_Chars_Clip, BlitTileMask_32_Chars_Clip,
                s, d, b, sb, db, bb, sr, dr, br, clip);
}

void BlitTileTwiceMask_Chars_NoClip2(const Rect* s, const Rect* d, const Rect* b, const Rect* b2,
                                     TileBase sb, TileBase db, TileBase bb, TileBase b2b, short sr,
                                     short dr, short br, short b2r) {
    // From front to back the layers are s, b and b2. Each buffer has its own row bytes, and the
    // pairs must be kept in the same order in both lists.
    QN_DISPATCH(BlitTileTwiceMask_8_Chars_NoClip2, BlitTileTwiceMask_16_Chars_NoClip2,
                BlitTileTwiceMask_32_Chars_NoClip2, s, d, b, b2, sb, db, bb, b2b, sr, dr, br, b2r);
}

void BlitTileTwiceMask_Chars_Clip(const Rect* s, const Rect* d, const Rect* b, const Rect* b2,
                                  TileBase sb, TileBase db, TileBase bb, TileBase b2b, short sr,
                                  short dr, short br, short b2r, Rect clip) {
    // As in the other clipped forms, the clip limits only the destination; the rectangles of s, b
    // and b2 are moved along with it, not clipped against their own buffers.
    QN_DISPATCH(BlitTileTwiceMask_8_Chars_Clip, BlitTileTwiceMask_16_Chars_Clip,
                BlitTileTwiceMask_32_Chars_Clip, s, d, b, b2, sb, db, bb, b2b, sr, dr, br, b2r,
                clip);
}

void BlitTile_TransSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                 short dr, unsigned char* table) {
    // The table's layout depends on the depth: 65536 one-byte entries at 8 bits, 32768 two-byte
    // entries at 16. A change of gameDepth therefore needs a different table. At 32 bits the table
    // is not read.
    QN_DISPATCH(BlitTile_8_TransSolid_NoClip2, BlitTile_16_TransSolid_NoClip2,
                BlitTile_32_TransSolid_NoClip2, s, d, sb, db, sr, dr, table);
}

void BlitTile_TransPartial_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                   short dr, unsigned char* table) {
    // Differs from TransSolid only where the source holds the key colour, 0 at 8 bits and 0x7FFF
    // at 16: such pixels leave the destination as it was.
    QN_DISPATCH(BlitTile_8_TransPartial_NoClip2, BlitTile_16_TransPartial_NoClip2,
                BlitTile_32_TransPartial_NoClip2, s, d, sb, db, sr, dr, table);
}

void BlitTile_TransSolid_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                              short dr, Rect clip, unsigned char* table) {
    // Solid means that a key-coloured source pixel is treated like any other and has its table
    // entry applied.
    QN_DISPATCH(BlitTile_8_TransSolid_Clip, BlitTile_16_TransSolid_Clip,
                BlitTile_32_TransSolid_Clip, s, d, sb, db, sr, dr, clip, table);
}

void BlitTile_TransPartial_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, short sr,
                                short dr, Rect clip, unsigned char* table) {
    // The clip comes before the table in the argument list, here and in the masked forms.
    QN_DISPATCH(BlitTile_8_TransPartial_Clip, BlitTile_16_TransPartial_Clip,
                BlitTile_32_TransPartial_Clip, s, d, sb, db, sr, dr, clip, table);
}

void BlitTileMask_TransSolid_NoClip2(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                     TileBase db, TileBase mb, short sr, short dr, short mr,
                                     unsigned char* table) {
    // The mask's effect depends on the depth. Where it holds the key colour, 8-bit drawing skips
    // the pixel, while 16-bit drawing leaves out only the shading and still draws source pixels
    // whose entry lacks the top bit.
    QN_DISPATCH(BlitTileMask_8_TransSolid_NoClip2, BlitTileMask_16_TransSolid_NoClip2,
                BlitTileMask_32_TransSolid_NoClip2, s, d, m, sb, db, mb, sr, dr, mr, table);
}

void BlitTileMask_TransPartial_NoClip2(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                       TileBase db, TileBase mb, short sr, short dr, short mr,
                                       unsigned char* table) {
    // Two tests apply here: the source's key colour skips the pixel at both depths, and the mask
    // then acts on what remains.
    QN_DISPATCH(BlitTileMask_8_TransPartial_NoClip2, BlitTileMask_16_TransPartial_NoClip2,
                BlitTileMask_32_TransPartial_NoClip2, s, d, m, sb, db, mb, sr, dr, mr, table);
}

void BlitTileMask_TransSolid_Clip(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                  TileBase db, TileBase mb, short sr, short dr, short mr, Rect clip,
                                  unsigned char* table) {
    // The mask has a rectangle of its own, so its pixels may sit at another place in their buffer
    // than the source's; clipping shifts both alike.
    QN_DISPATCH(BlitTileMask_8_TransSolid_Clip, BlitTileMask_16_TransSolid_Clip,
                BlitTileMask_32_TransSolid_Clip, s, d, m, sb, db, mb, sr, dr, mr, clip, table);
}

void BlitTileMask_TransPartial_Clip(const Rect* s, const Rect* d, const Rect* m, TileBase sb,
                                    TileBase db, TileBase mb, short sr, short dr, short mr,
                                    Rect clip, unsigned char* table) {
    // At 16 bits the mask takes the place of the destination's key test, so a key-coloured
    // destination pixel is shaded too if the mask allows it.
    QN_DISPATCH(BlitTileMask_8_TransPartial_Clip, BlitTileMask_16_TransPartial_Clip,
                BlitTileMask_32_TransPartial_Clip, s, d, m, sb, db, mb, sr, dr, mr, clip, table);
}

void BlitTile_AlphaSolid_NoClip2(const Rect* s, const Rect* d, TileBase sb, TileBase db,
                                 TileBase ab, short sr, short dr, short ar) {
    // ab holds one byte per pixel, laid out like the source and addressed through s, with ar as
    // its bytes per row. At 8 bits nothing is drawn, since palette indexes have no channels to
    // mix.
    QN_DISPATCH(BlitTile_8_AlphaSolid_NoClip2, BlitTile_16_AlphaSolid_NoClip2,
                BlitTile_32_AlphaSolid_NoClip2, s, d, sb, db, ab, sr, dr, ar);
}

void BlitTile_AlphaSolid_Clip(const Rect* s, const Rect* d, TileBase sb, TileBase db, TileBase ab,
                              short sr, short dr, short ar, Rect clip) {
    // Clipping moves the alpha map by whole bytes and the source by whole pixels, so each weight
    // stays with its own pixel.
    QN_DISPATCH(BlitTile_8_AlphaSolid_Clip, BlitTile_16_AlphaSolid_Clip,
                BlitTile_32_AlphaSolid_Clip, s, d, sb, db, ab, sr, dr, ar, clip);
}

#undef QN_DISPATCH
