/*
 * Draws one cell of the room's background by turning the sky's drift and the view position into a
 * start point (u, v) in the sky picture, then copying from there. SkyOrigin computes that point
 * and wraps the level's sky offsets on the way. BackProc copies the cell in one blit when it lies
 * inside the picture, and otherwise hands it to DrawSkyQuarters, which wraps around the edges.
 * Masked pieces are combined with the sky in the same blit in the first case and laid over it
 * afterwards in the second.
 */
#include "game/world/GH3_SkyBackProc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_TileBlit.h"

uint8_t horzScrollON = 1;
uint8_t vertScrollON = 1;

int32_t TruncateTo32(double value) {
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it and for values out of range.
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (t <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(t);
}

int32_t PositiveMod(int32_t value, int32_t period) {
    // The remainder takes the sign of value: -5 modulo 640 gives -5 here and 635 after the
    // correction. A period of 0 would divide by zero, which SkyOrigin rules out by checking the
    // sky's size first.
    const int32_t r = value % period;
    return r < 0 ? r + period : r;
}

namespace {

bool IsMaskedProperty(char property) {
    switch (property) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

Rect SectOf(const Rect& a, const Rect& b) {
    Rect r = {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
              std::min(a.right, b.right)};
    // Rectangles that do not meet would come out with crossed edges, so they collapse to one empty
    // form.
    if (r.top >= r.bottom || r.left >= r.right)
        r = {0, 0, 0, 0};
    return r;
}

bool IsEmpty(const Rect& r) {
    return r.top >= r.bottom || r.left >= r.right;
}

// Where the cell's sky starts in the picture: (u, v), each in 0 .. size - 1.
// False when the sky has no size.
bool SkyOrigin(Level* level, const Rect* dest, int16_t* u, int16_t* v) {
    SkyMap& sky = level->skyMap;
    const int32_t w = sky.skyWidth;
    const int32_t h = sky.skyHeight;
    if (w <= 0 || h <= 0)
        return false;
    // Within one period, so every later use sees 0 .. W - 1 and 0 .. H - 1.
    sky.shownH = PositiveMod(sky.shownH, w * 256);
    sky.shownV = PositiveMod(sky.shownV, h * 256);
    short viewH = 0, viewV = 0;
    level->GetXY(&viewH, &viewV);
    // Example: width 640, shownH 2560, view 100 and parallax 0.5 give 10 + 50 = 60. A cell 64
    // pixels from the destination's left edge then starts at u = 124.
    const int16_t sx = SkyScrollPosition(sky.shownH, viewH, sky.parallaxH, horzScrollON);
    const int16_t sy = SkyScrollPosition(sky.shownV, viewV, sky.parallaxV, vertScrollON);
    const int32_t dx = dest->left - level->destRect.left;
    const int32_t dy = dest->top - level->destRect.top;
    *u = int16_t(PositiveMod(dx + PositiveMod(sx, w), w));
    *v = int16_t(PositiveMod(dy + PositiveMod(sy, h), h));
    return true;
}

Rect SkySource(int32_t u, int32_t v, const Rect* dest) {
    // The order is top, left, bottom, right, so v comes first. The source has the size of dest,
    // and u or v may be negative when DrawSkyQuarters calls this.
    return {int16_t(v), int16_t(u), int16_t(v + dest->bottom - dest->top),
            int16_t(u + dest->right - dest->left)};
}

// The sky of a cell that crosses the picture's right or bottom edge, in four
// parts, each clipped to the part of the cell that maps onto the picture.
void DrawSkyQuarters(Level* level, const Rect* dest, int16_t u, int16_t v, const Rect& r) {
    const SkyMap& sky = level->skyMap;
    // Columns and rows left before the picture ends. With width 640, u = 620 and a 32-pixel piece,
    // a is 20: the left part shows columns 620 to 639, and the right part, starting at u = -20,
    // shows columns 0 to 11.
    const int16_t a = int16_t(sky.skyWidth - u);
    const int16_t b = int16_t(sky.skyHeight - v);
    const int16_t pw = int16_t(level->pieceWidth);
    const int16_t ph = int16_t(level->pieceHeight);
    const int16_t t = dest->top;
    const int16_t l = dest->left;
    const struct {
        int32_t u, v;
        Rect clip;
    } parts[4] = {
        {u, v, {t, l, int16_t(t + b), int16_t(l + a)}},
        {u - sky.skyWidth, v, {t, int16_t(l + a), int16_t(t + b), int16_t(l + pw)}},
        {u, v - sky.skyHeight, {int16_t(t + b), l, int16_t(t + ph), int16_t(l + a)}},
        {u - sky.skyWidth,
         v - sky.skyHeight,
         {int16_t(t + b), int16_t(l + a), int16_t(t + ph), int16_t(l + pw)}},
    };
    for (const auto& part : parts) {
        // Only where the part maps onto the picture: a sky smaller than a
        // piece would otherwise be read past its edge.
        const Rect onPicture = {int16_t(t - part.v), int16_t(l - part.u),
                                int16_t(t - part.v + sky.skyHeight),
                                int16_t(l - part.u + sky.skyWidth)};
        // When only one edge is crossed, a or b can exceed the piece size. The clip to r trims the
        // oversized parts, and those beyond the cell become empty and are skipped.
        const Rect clip = SectOf(SectOf(part.clip, r), onPicture);
        if (IsEmpty(clip))
            continue;
        const Rect src = SkySource(part.u, part.v, dest);
        BlitTile_16_Chars_Clip(&src, dest, level->backBase, level->destBase, short(level->backRow),
                               short(level->destRow), clip);
    }
}

template <bool Clipped>
void BackProc(Level* level, Rect const* piece, Rect const* dest, char property) {
    // Leaving here also leaves the sky offsets unwrapped, since SkyOrigin has not run yet.
    if (!level->backBase || !level->destBase)
        return;
    int16_t u = 0, v = 0;
    if (!SkyOrigin(level, dest, &u, &v))
        return;
    const SkyMap& sky = level->skyMap;
    const short br = short(level->backRow);
    const short dr = short(level->destRow);
    const short tr = short(level->tempRow);
    const Rect& bounds = level->destRect;
    // A cell ending exactly at the picture's edge fails this strict test and goes to the quarters,
    // where the parts past the edge are empty, so the sky comes out the same.
    if (u < sky.skyWidth - level->pieceWidth && v < sky.skyHeight - level->pieceHeight) {
        const Rect src = SkySource(u, v, dest);
        if (property == 0) {
            if constexpr (Clipped)
                BlitTile_16_Chars_Clip(&src, dest, level->backBase, level->destBase, br, dr,
                                       bounds);
            else
                BlitTile_16_Chars_NoClip2(&src, dest, level->backBase, level->destBase, br, dr);
        } else if (IsMaskedProperty(property) && level->tempBase) {
            if constexpr (Clipped)
                BlitTileMask_16_Chars_Clip(piece, dest, &src, level->tempBase, level->destBase,
                                           level->backBase, tr, dr, br, bounds);
            else
                BlitTileMask_16_Chars_NoClip2(piece, dest, &src, level->tempBase, level->destBase,
                                              level->backBase, tr, dr, br);
        }
        return;
    }
    // The unclipped variant relies on its caller to pass only cells that lie wholly inside the
    // destination.
    const Rect r = Clipped ? SectOf(*dest, bounds) : *dest;
    DrawSkyQuarters(level, dest, u, v, r);
    if (!IsMaskedProperty(property) || !level->tempBase)
        return;
    // The sky is already in the destination, so this blit adds only the piece and needs no sky
    // source.
    if constexpr (Clipped)
        BlitTilePartial_Chars_Clip(piece, dest, level->tempBase, level->destBase, tr, dr, bounds);
    else
        BlitTilePartial_16_Chars_NoClip2(piece, dest, level->tempBase, level->destBase, tr, dr);
}

} // namespace

int16_t SkyScrollPosition(int32_t offset, short view, double parallax, uint8_t scrollOn) {
    // Dropping the 8 fraction bits turns 2560 into 10 whole pixels; the fraction stays in the
    // stored offset, so slow drift still adds up.
    const int32_t start = offset >> 8;
    if (!scrollOn)
        return int16_t(start);
    return int16_t(TruncateTo32(double(start) + double(view) * parallax));
}

void BackProc_Clip(Level* level, Rect const* piece, Rect const* dest, char property) {
    BackProc<true>(level, piece, dest, property);
}

void BackProc_NoClip(Level* level, Rect const* piece, Rect const* dest, char property) {
    BackProc<false>(level, piece, dest, property);
}
