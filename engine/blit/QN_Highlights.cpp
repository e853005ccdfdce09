/*
 * Copies pictures through a rounded mask, draws highlights with it, and carries rectangles through
 * turns and mirrors. HiliteRoundRect works in tiles: HiliteTile cuts a piece of the source, a
 * sprite blit draws it into the scratch map of the destination's depth, and MaskedCopy moves it to
 * the destination. MaskedCopy, which also serves CopyRoundRect, asks RoundMask for the spans of
 * each row and copies them one by one. The scratch maps are shared between calls, made when a
 * highlight first needs them. TransformSubRect and TransformRect are arithmetic on rectangles and
 * touch no map.
 */
#include "engine/blit/QN_Highlights.h"

#include <algorithm>
#include <cmath>

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"

// Slots 0, 1 and 2 are for 8, 16 and 32 bits; a null slot is one that MakeScratchMaps still has to
// fill.
PixMapHandle scratchPmap[3] = {nullptr, nullptr, nullptr};

namespace {

// Both the side of the scratch maps and the largest side of a tile. The two must agree, or a tile
// would not fit its scratch map.
constexpr int16_t kTile = 32;

// The result is wider than the edges: -20000 and 20000 give 40000, too much for an int16_t.
int32_t Width(const Rect& r) {
    return int32_t(r.right) - r.left;
}

int32_t Height(const Rect& r) {
    return int32_t(r.bottom) - r.top;
}

// Half-open: left is included, right is not, and the span is empty unless left is below right.
struct Span {
    int32_t left;
    int32_t right;
};

// The rounded mask. Regions here are rectangles only, so the mask is a
// shape tested row by row.
struct RoundMask {
    Rect shape;
    // The full width and height of a corner oval, not its radius; Inset halves it.
    int32_t corner;
    bool outside;
    Rect area;

    // Pixels cut from each end of a row of the shape by its corner ovals,
    // which are never larger than the shape.
    int32_t Inset(int32_t row) const {
        const int32_t width = Width(shape);
        const int32_t height = Height(shape);
        const double rx = std::min(corner, width) / 2.0;
        const double ry = std::min(corner, height) / 2.0;
        // A corner of 0 or less means square corners, and the test also keeps a zero ry out of the
        // division below.
        if (rx <= 0 || ry <= 0)
            return 0;
        // Rows are measured at their centres, the lower half folded onto the upper. For a 20 by 20
        // shape with corner 8, rows 0, 1 and 2 give cuts of about 2.06, 0.88 and 0.29, so insets
        // of 2, 1 and 0; row 19 folds back to 0.5 and gives 2 again.
        double y = row + 0.5;
        if (y > height / 2.0)
            y = height - y;
        if (y >= ry)
            return 0;
        const double dy = (ry - y) / ry;
        const double cut = rx * (1.0 - std::sqrt(1.0 - dy * dy));
        // The first pixel whose centre lies inside the oval.
        return int32_t(std::ceil(cut - 0.5));
    }

    // The spans of row y that the mask covers, in order (at most two).
    int Spans(int32_t y, Span* out) const {
        Span inside = {0, 0};
        if (y >= shape.top && y < shape.bottom && Width(shape) > 0) {
            const int32_t inset = Inset(y - shape.top);
            inside = {shape.left + inset, shape.right - inset};
        }
        if (!outside) {
            out[0] = inside;
            return inside.left < inside.right ? 1 : 0;
        }
        // With an area from 0 to 640 and an inside span from 102 to 118, the result is 0 to 102
        // and 118 to 640.
        Span all = {0, 0};
        if (y >= area.top && y < area.bottom)
            all = {area.left, area.right};
        // The symmetric difference of the two spans.
        int count = 0;
        auto add = [&](int32_t a, int32_t b) {
            if (a < b)
                out[count++] = {a, b};
        };
        // An empty span must not reach the min and max below, since its ends would be taken for
        // real edges: 0 to 0 against 100 to 200 would give 0 to 100 and 0 to 200.
        if (inside.left >= inside.right) {
            add(all.left, all.right);
        } else if (all.left >= all.right) {
            add(inside.left, inside.right);
        } else {
            add(std::min(all.left, inside.left), std::max(all.left, inside.left));
            add(std::min(all.right, inside.right), std::max(all.right, inside.right));
        }
        return count;
    }
};

RoundMask MakeMask(const Rect* dstRect, int16_t corner, uint8_t outside) {
    return RoundMask{*dstRect, corner, outside != 0, mainRECT};
}

// The platform copy of srcRect onto dstRect, limited to the mask: one row
// span at a time, each fed from the proportional part of the source.
void MaskedCopy(PixMapHandle srcMap, PixMapHandle dstMap, const Rect& srcRect, const Rect& dstRect,
                int16_t mode, const RoundMask& mask) {
    const int32_t dw = Width(dstRect);
    const int32_t dh = Height(dstRect);
    if (dw <= 0 || dh <= 0 || !srcMap || !dstMap)
        return;
    const int32_t sw = Width(srcRect);
    const int32_t sh = Height(srcRect);
    for (int32_t y = dstRect.top; y < dstRect.bottom; ++y) {
        Span spans[2];
        const int count = mask.Spans(y, spans);
        const int32_t row = y - dstRect.top;
        // Multiplying before dividing keeps the proportion. With 10 source rows for 20 destination
        // rows, rows 0 and 1 both read source row 0; the max keeps the source at least one row
        // high when the picture is enlarged.
        const int32_t top = srcRect.top + row * sh / dh;
        const int32_t bottom = std::max(srcRect.top + (row + 1) * sh / dh, top + 1);
        for (int i = 0; i < count; ++i) {
            // Spans of the outside mask run far beyond dstRect. For a dstRect from 100 to 120, the
            // spans 0 to 102 and 118 to 640 shrink to 100 to 102 and 118 to 120, the two corners.
            const int32_t a = std::max(spans[i].left, int32_t(dstRect.left));
            const int32_t b = std::min(spans[i].right, int32_t(dstRect.right));
            if (a >= b)
                continue;
            const int32_t left = srcRect.left + (a - dstRect.left) * sw / dw;
            const int32_t right = std::max(srcRect.left + (b - dstRect.left) * sw / dw, left + 1);
            const Rect from = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
            const Rect to = {int16_t(y), int16_t(a), int16_t(y + 1), int16_t(b)};
            CopyBits(srcMap, dstMap, &from, &to, mode, nullptr);
        }
    }
}

void MakeScratchMaps() {
    const int8_t depths[3] = {8, 16, 32};
    for (int i = 0; i < 3; ++i) {
        // Filled slots are kept, so calling this before each highlight is cheap.
        if (scratchPmap[i])
            continue;
        Rect bounds = {0, 0, kTile, kTile};
        CreatePixMap(depths[i], &scratchPmap[i], &bounds, 1, 0, 1);
    }
}

} // namespace

void DisposeScratchPixMaps() {
    // By reference, so that DestroyPixMap gets the address of the global slot and not of a copy.
    for (PixMapHandle& map : scratchPmap)
        if (map)
            DestroyPixMap(&map);
}

void CopyRoundRect(PixMapHandle srcMap, PixMapHandle dstMap, const Rect* srcRect,
                   const Rect* dstRect, int16_t mode, int16_t corner, uint8_t outside) {
    if (!srcRect || !dstRect)
        return;
    MaskedCopy(srcMap, dstMap, *srcRect, *dstRect, mode, MakeMask(dstRect, corner, outside));
}

// The tile starts h and v pixels into the source and is cut at its far edges: for a source from 10
// to 80, h of 64 gives 74 to 80. An offset past the end gives a rectangle with crossed edges,
// which the caller must skip.
Rect HiliteTile(const Rect* srcRect, int16_t h, int16_t v) {
    Rect r = {int16_t(srcRect->top + v), int16_t(srcRect->left + h), srcRect->bottom,
              srcRect->right};
    r.bottom = int16_t(std::min<int32_t>(r.bottom, r.top + kTile));
    r.right = int16_t(std::min<int32_t>(r.right, r.left + kTile));
    return r;
}

void HiliteRoundRect(PixMapHandle srcMap, PixMapHandle dstMap, const Rect* srcRect,
                     const Rect* dstRect, int16_t corner, int16_t level, uint8_t outside) {
    if (!srcMap || !dstMap || !*dstMap || !srcRect || !dstRect)
        return;
    MakeScratchMaps();
    PixMapHandle scratch = nullptr;
    switch ((**dstMap).pixelSize) {
    case 8:
        scratch = scratchPmap[0];
        // Equal seeds make the platform copy move indexes unchanged.
        if (scratch && (**scratch).pmTable && (**dstMap).pmTable)
            (**(**scratch).pmTable).ctSeed = (**(**dstMap).pmTable).ctSeed;
        break;
    case 16:
        scratch = scratchPmap[1];
        break;
    case 32:
        scratch = scratchPmap[2];
        break;
    default:
        return;
    }
    if (!scratch)
        return;
    const RoundMask mask = MakeMask(dstRect, corner, outside);
    // The shift from source to destination coordinates. Tiles are moved and not scaled, so
    // destination pixels beyond the source's size receive nothing.
    const int16_t dh = int16_t(dstRect->left - srcRect->left);
    const int16_t dv = int16_t(dstRect->top - srcRect->top);
    for (int32_t v = 0; v < Height(*dstRect); v += kTile) {
        for (int32_t h = 0; h < Width(*dstRect); h += kTile) {
            Rect r = HiliteTile(srcRect, int16_t(h), int16_t(v));
            if (Width(r) <= 0 || Height(r) <= 0)
                continue;
            const Rect t = {0, 0, int16_t(Height(r)), int16_t(Width(r))};
            if ((**dstMap).pixelSize == 16) {
                // Multiplied first, as level / 24 alone would drop the fraction: level 12 gives
                // 16, and 24 gives 32.
                const uint16_t c = uint16_t(int32_t(level) * 32 / 24);
                CopySpriteRGB(srcMap, scratch, nullptr, &r, &t, &mainRECT, 0, -1, nullptr,
                              TempRGBA(c, c, c, 32), 0, 0, 0, nullptr, nullptr, nullptr);
            } else {
                // 8 and 32 bits keep the source's colours.
                CopySprite(srcMap, scratch, nullptr, &r, &t, &mainRECT, 0, -1, nullptr, nullptr, 0,
                           0, 0, nullptr);
            }
            // From here r is the tile's place in the destination. It has the size of t, so
            // MaskedCopy copies pixel for pixel, and the mask, built from the whole dstRect,
            // rounds the corners of the picture and not of each tile.
            r.left = int16_t(r.left + dh);
            r.right = int16_t(r.right + dh);
            r.top = int16_t(r.top + dv);
            r.bottom = int16_t(r.bottom + dv);
            MaskedCopy(scratch, dstMap, t, r, 0, mask);
        }
    }
}

// Finds the part of srcRect that shows at dstPart when the source is drawn turned and mirrored
// into dstRect. Coordinates are taken relative to dstRect's centre, so turns and mirrors become
// swaps and sign changes, then moved to srcRect's centre. Nothing is scaled.
void TransformSubRect(const Rect* dstRect, const Rect* dstPart, const Rect* srcRect, Rect* outRect,
                      uint8_t flipH, uint8_t flipV, int8_t rotation) {
    const int16_t dstWidth = int16_t(dstRect->right - dstRect->left);
    const int16_t dstHeight = int16_t(dstRect->bottom - dstRect->top);
    int16_t left = int16_t((dstPart->left - dstRect->left) - dstWidth / 2);
    int16_t top = int16_t((dstPart->top - dstRect->top) - dstHeight / 2);
    int16_t right = int16_t(left + (dstPart->right - dstPart->left));
    int16_t bottom = int16_t(top + (dstPart->bottom - dstPart->top));
    // Undo the turn, counter-clockwise.
    if (rotation == 1) {
        // Rect lists top, left, bottom, right. In a 32 by 32 picture, the part 0 to 8 across and 0
        // to 4 down is -16 to -8 and -16 to -12 here; it turns into -16 to -12 across and 8 to 16
        // down, thus source columns 0 to 4 and rows 24 to 32.
        const Rect turned = {int16_t(-right), top, int16_t(-left), bottom};
        left = turned.left;
        top = turned.top;
        right = turned.right;
        bottom = turned.bottom;
        // A quarter turn exchanges the axes, so a mirror across the destination's width acts on
        // the source's height.
        std::swap(flipH, flipV);
    } else if (rotation == 3) {
        const Rect turned = {left, int16_t(-bottom), right, int16_t(-top)};
        left = turned.left;
        top = turned.top;
        right = turned.right;
        bottom = turned.bottom;
        std::swap(flipH, flipV);
    } else if (rotation == 2) {
        // A half turn equals both mirrors at once, so a mirror already asked for cancels out.
        flipH = flipH ? 0 : 1;
        flipV = flipV ? 0 : 1;
    }
    // Undo the mirrors.
    if (flipH) {
        // Negating swaps the roles of the edges, so the old left is saved for the new right: -16
        // to -12 becomes 12 to 16.
        const int16_t l = left;
        left = int16_t(-right);
        right = int16_t(-l);
    }
    if (flipV) {
        const int16_t t = top;
        top = int16_t(-bottom);
        bottom = int16_t(-t);
    }
    const int16_t h = int16_t(srcRect->left + (srcRect->right - srcRect->left) / 2);
    const int16_t v = int16_t(srcRect->top + (srcRect->bottom - srcRect->top) / 2);
    outRect->left = int16_t(left + h);
    outRect->right = int16_t(right + h);
    outRect->top = int16_t(top + v);
    outRect->bottom = int16_t(bottom + v);
}

void TransformRect(const Rect* rect, Rect* outRect, int8_t rotation) {
    // Copied first, so rect and outRect may be the same rectangle.
    const Rect in = *rect;
    if ((rotation & 1) == 0) {
        *outRect = in;
        return;
    }
    // An odd rotation exchanges width and height about the centre: 0 to 40 across and 0 to 20 down
    // becomes 10 to 30 across and -10 to 30 down.
    const int16_t w = int16_t(in.right - in.left);
    const int16_t h = int16_t(in.bottom - in.top);
    const int16_t cx = int16_t(in.left + w / 2);
    const int16_t cy = int16_t(in.top + h / 2);
    outRect->left = int16_t(cx - h / 2);
    outRect->top = int16_t(cy - w / 2);
    // Added to the new left edge, not to the centre, so that an odd size survives the halving: a
    // height of 5 gives cx - 2 to cx + 3.
    outRect->right = int16_t(outRect->left + h);
    outRect->bottom = int16_t(outRect->top + w);
}
