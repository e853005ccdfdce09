/*
 * Draws a sprite frame into the level view one cell at a time, using the level's cached cell
 * pictures in tempPmap as stencils. CopyTempSprite and CopyTempSpriteRGB share one walk over the
 * cells and differ just in the blitter they call for a cell. When layers are selected, the walk
 * first copies the cell's stencil to scratchPmap, and CopyRectTable stamps key-coloured holes into
 * it from the mask tiles in infoPmap[0]. Scroll position, piece numbers and lookup tables are read
 * from the Level, so they must match what the cache holds. RectHasColorAlpha16 stands apart and
 * tests how much of a rectangle has a given colour and alpha.
 */
#include "engine/levels/QN_LevelSprites.h"

#include <algorithm>

#include "engine/blit/QN_Highlights.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_TileBlit.h"

namespace {

// Rectangles that merely touch count as not overlapping and give the all-zero rectangle, so
// callers can test the result with Empty instead of handling inverted edges.
Rect Sect(const Rect& a, const Rect& b) {
    const Rect r = {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                    std::min(a.right, b.right)};
    if (r.left >= r.right || r.top >= r.bottom)
        return Rect{0, 0, 0, 0};
    return r;
}

bool Empty(const Rect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The sums are narrowed to 16 bits, so the moved edges must stay within -32768 to 32767.
Rect Offset(const Rect& r, int32_t dh, int32_t dv) {
    return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
                int16_t(r.right + dh)};
}

// A cell index of the range under a destination coordinate: the signed
// 16-bit sum divided with truncation toward zero, clamped to 0 .. limit.
int32_t CellOf(int32_t dest, int32_t viewEdge, int32_t scroll, int32_t size, int32_t limit) {
    const int16_t sum = int16_t(dest - viewEdge + scroll);
    return std::clamp<int32_t>(sum / size, 0, limit);
}

} // namespace

// The walk shared by both copies: for every cell under dstRect that the
// cache holds, the stencil (the cell's slot, or its copy in scratchPmap with
// the layer mask's holes stamped) and the part of the frame that falls into
// the cell, handed to draw(part, cellRect, clip, stencil, stencilRect).
template <class Draw>
static void CopyThroughCache(Level* level, Rect* srcRect, Rect* dstRect, Rect* clipRect,
                             unsigned char flipH, unsigned char flipV, char rotation,
                             unsigned long layers, void* maskValues, unsigned char animated,
                             Draw&& draw) {
    const int32_t pw = level->pieceWidth;
    const int32_t ph = level->pieceHeight;
    // The cell sizes are divisors in CellOf and below, so zero has to be turned away here.
    if (!srcRect || !dstRect || pw == 0 || ph == 0 || !level->tempPmap)
        return;
    const Rect& view = level->destRect;
    // With 32-pixel pieces, view.left 0 and levelX 40, a sprite from 10 to 60 gives c0 = 50 / 32 =
    // 1 and c1 = 100 / 32 = 3. Both ends are inclusive in the loops.
    const int32_t c0 = CellOf(dstRect->left, view.left, level->levelX, pw, level->sizeX);
    const int32_t c1 = CellOf(dstRect->right, view.left, level->levelX, pw, level->sizeX);
    const int32_t r0 = CellOf(dstRect->top, view.top, level->levelY, ph, level->sizeY);
    const int32_t r1 = CellOf(dstRect->bottom, view.top, level->levelY, ph, level->sizeY);
    // The cell range comes from the unclipped dstRect; D alone limits what is drawn. Without a
    // clipRect the whole destination is open.
    const Rect D = clipRect ? Sect(*dstRect, *clipRect) : *dstRect;
    if (Empty(D))
        return;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            Rect S;
            // A cell without a rectangle in the cache has no stencil, so that part of the sprite
            // is not drawn.
            if (!level->GetTempRect(short(c), short(r), &S))
                continue;
            // The inverse of CellOf: the cell's place on the destination. With levelX 40,
            // view.left 0 and 32-pixel pieces, column 1 starts at 32 - 40 = -8 and column 3 at 56.
            const int16_t qLeft = int16_t(c * pw - level->levelX + view.left);
            const int16_t qTop = int16_t(r * ph - level->levelY + view.top);
            Rect Q = {qTop, qLeft, int16_t(qTop + ph), int16_t(qLeft + pw)};
            Rect part;
            // The mapping uses the full dstRect, not D, so clipping never shifts or scales the
            // frame; flips and rotation are resolved here for the single cell.
            TransformSubRect(dstRect, &Q, srcRect, &part, flipH, flipV, rotation);
            // With no layers to cut out, the cache slot itself serves as the stencil and the copy
            // is saved.
            if (layers == 0 || !level->scratchPmap) {
                draw(&part, &Q, &D, level->tempPmap, &S);
                continue;
            }
            // The stencil with holes, built in the scratch cell.
            const Rect inCell = Sect(Q, D);
            if (Empty(inCell))
                continue;
            // R is the visible part counted from the cell's own corner. If the cell starts at 56
            // and D ends at 60, R runs from 0 to 4. The same R, moved, addresses the cache slot
            // and the mask tile, which keeps the three aligned.
            Rect R = Offset(inCell, -Q.left, -Q.top);
            Rect fromSlot = Offset(R, S.left, S.top);
            // The holes go into a copy because the slot belongs to the cache and is used again by
            // later draws. Refreshing R is enough, since the draw below is clipped to D.
            CopySprite(level->tempPmap, level->scratchPmap, nullptr, &fromSlot, &R, &R, 0, -1,
                       nullptr, nullptr, 0, 0, 0, nullptr);
            const int32_t cell = r * level->sizeX + c;
            PixMapHandle masks = level->infoPmap.Size() ? level->infoPmap[0] : nullptr;
            const int32_t tilesPerRow =
                masks ? ((**masks).bounds.right - (**masks).bounds.left) / pw : 0;
            for (int l = 0; l < level->numLayers && l < 32 && masks && tilesPerRow > 0; ++l) {
                // Bit l selects layer l, so a value of 5 cuts out layers 0 and 2. The loop stops
                // at 32 to keep the shift within the mask's low 32 bits.
                if (!(layers & (1ul << l)))
                    continue;
                uint16_t p = level->piece[uint32_t(l)][uint32_t(cell)];
                const int s = level->psetTable[p];
                // A piece of no set the level holds opens no hole.
                if (s < 0 || uint32_t(s) >= level->pset.Size() || !level->pset[uint32_t(s)] ||
                    level->pset[uint32_t(s)]->hidden)
                    continue;
                // The animated piece replaces p only after the set was looked up, so the set and
                // its hidden flag are judged by the piece stored in the room.
                if (animated)
                    p = level->animTable[p];
                const uint32_t m = uint16_t(level->maskTable[p]);
                // Mask tiles are numbered row by row. With 10 tiles per row and 32-pixel cells,
                // tile 23 is column 3, row 2, so R moves by 96 and 64.
                Rect tile = Offset(R, int32_t(m % uint32_t(tilesPerRow)) * pw,
                                   int32_t(m / uint32_t(tilesPerRow)) * ph);
                // Holes add up over the selected layers, because stamping only ever writes the key
                // colour. A null maskValues makes this call return at once and leaves the stencil
                // whole.
                CopyRectTable(masks, level->scratchPmap, &tile, &R, &R, maskValues);
            }
            Rect scratchBounds = (**level->scratchPmap).bounds;
            draw(&part, &Q, &D, level->scratchPmap, &scratchBounds);
        }
    }
}

// The third pixel map is ignored, since the stencil comes from the cache or scratchPmap. The frame
// is assembled from one CopySprite call per cached cell, with the same mode and colours for all of
// them.
void Level::CopyTempSprite(PixMapHandle src, PixMapHandle dst, PixMapHandle, Rect* srcRect,
                           Rect* dstRect, Rect* clipRect, char mode, short colour,
                           unsigned char* lookup, unsigned char* trans, unsigned char flipH,
                           unsigned char flipV, char rotation, unsigned long layers,
                           void* maskValues, unsigned char animated) {
    CopyThroughCache(this, srcRect, dstRect, clipRect, flipH, flipV, rotation, layers, maskValues,
                     animated,
                     [&](Rect* part, Rect* Q, const Rect* D, PixMapHandle stencil, Rect* at) {
                         CopySprite(src, dst, stencil, part, Q, D, mode, colour, lookup, trans,
                                    flipH, flipV, rotation, at);
                     });
}

// Runs the same walk with CopySpriteRGB, adding a tint and an alpha map. The unnamed pixel map and
// rectangle are ignored here too, as the walk supplies both the stencil and its rectangle.
void Level::CopyTempSpriteRGB(PixMapHandle src, PixMapHandle dst, PixMapHandle, Rect* srcRect,
                              Rect* dstRect, Rect* clipRect, char mode, short colour,
                              unsigned char* lookup, RGBAColor* tint, unsigned char flipH,
                              unsigned char flipV, char rotation, Rect*, PixMapHandle alphaMap,
                              Rect* alphaRect, unsigned long layers, void* maskValues,
                              unsigned char animated) {
    CopyThroughCache(this, srcRect, dstRect, clipRect, flipH, flipV, rotation, layers, maskValues,
                     animated,
                     [&](Rect* part, Rect* Q, const Rect* D, PixMapHandle stencil, Rect* at) {
                         CopySpriteRGB(src, dst, stencil, part, Q, D, mode, colour, lookup, tint,
                                       flipH, flipV, rotation, at, alphaMap, alphaRect);
                     });
}

// Looks up each source byte in table and writes the key colour where the entry is anything but the
// key; the entry's own value is never drawn. The source is read as one byte per pixel at any
// screen depth, while the table's entries must be as wide as a screen pixel. Missing arguments, or
// rectangles of different size, draw nothing, for there is no scaling.
void CopyRectTable(PixMapHandle src, PixMapHandle dst, Rect* srcRect, Rect* dstRect, Rect* clipRect,
                   void* table) {
    if (!src || !dst || !srcRect || !dstRect || !clipRect || !table)
        return;
    const PixMap& s = **src;
    PixMap& d = **dst;
    // Everything in the maps' own coordinates.
    Rect sr = Offset(*srcRect, -s.bounds.left, -s.bounds.top);
    // baseAddr is the pixel at the top left of bounds, so coordinates have to count from that
    // corner before they can index rows and pixels.
    Rect dr = Offset(*dstRect, -d.bounds.left, -d.bounds.top);
    const Rect dLocal = Offset(d.bounds, -d.bounds.left, -d.bounds.top);
    const Rect sLocal = Offset(s.bounds, -s.bounds.left, -s.bounds.top);
    const Rect clip = Sect(Offset(*clipRect, -d.bounds.left, -d.bounds.top), dLocal);
    if (sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top)
        return;
    Rect drawn = Sect(clip, dr);
    if (Empty(drawn))
        return;
    // The source must lie inside its map too: the drawn area shrinks with it.
    const int32_t dh = sr.left - dr.left;
    const int32_t dv = sr.top - dr.top;
    // A source pixel is the destination pixel plus dh and dv. With dh 96 and a source 320 wide,
    // the drawn area ends at x = 224, since the next column would be read past the source's edge.
    drawn = Sect(drawn, Offset(sLocal, -dh, -dv));
    if (Empty(drawn))
        return;

    const int depth = APPL.gameDepth;
    if (depth != 8 && depth != 16 && depth != 32) {
        Str31 number = {0};
        AddNumToString(depth, number);
        ParamText_(number, nullptr, nullptr, nullptr);
        ErrorDialog("Bit Depth unsupported: ^0"_p, "CopyRectTable()"_p, 0, 1);
        return;
    }
    const uint32_t key = KeyColorForDepth(depth);
    const int bytes = depth / 8;
    const int32_t srcRow = PixMapRowBytes(&s);
    const int32_t dstRow = PixMapRowBytes(&d);
    // The byte is used as an index without a range check, so the table needs an entry for any
    // value the source can hold.
    auto entry = [&](uint8_t v) -> uint32_t {
        if (bytes == 1)
            return static_cast<const uint8_t*>(table)[v];
        if (bytes == 2)
            return static_cast<const uint16_t*>(table)[v];
        return static_cast<const uint32_t*>(table)[v];
    };
    auto stamp = [&](int32_t srcY, int32_t dstY) {
        const uint8_t* sp = reinterpret_cast<const uint8_t*>(s.baseAddr) + int64_t(srcY) * srcRow;
        uint8_t* dp = reinterpret_cast<uint8_t*>(d.baseAddr) + int64_t(dstY) * dstRow;
        for (int32_t x = drawn.left; x < drawn.right; ++x) {
            if (entry(sp[x + dh]) == key)
                continue;
            uint8_t* px = dp + int64_t(x) * bytes;
            if (bytes == 1)
                *px = uint8_t(key);
            else if (bytes == 2)
                *reinterpret_cast<uint16_t*>(px) = uint16_t(key);
            else
                *reinterpret_cast<uint32_t*>(px) = key;
        }
    };
    const bool skipping = APPL.lineSkipping != 0;
    if (skipping && lineSKIPPING == 1) {
        // Every second source row, each drawn into two destination rows.
        int32_t y = drawn.top;
        // Only even source rows are read. With dv 0 and rows 3 to 8, drawing starts at 4: source
        // row 4 fills rows 4 and 5, and row 6 fills 6 and 7. The check inside the loop keeps the
        // doubled row within the area.
        if ((y + dv) & 1)
            ++y;
        for (; y < drawn.bottom; y += 2) {
            stamp(y + dv, y);
            if (y + 1 < drawn.bottom)
                stamp(y + dv, y + 1);
        }
    } else if (skipping && (lineSKIPPING == 2 || lineSKIPPING == 3)) {
        int32_t y = drawn.top;
        // Only rows with the parity of lineINTERLACE are stamped; the rows between keep what they
        // had.
        if ((y & 1) != (lineINTERLACE & 1))
            ++y;
        for (; y < drawn.bottom; y += 2)
            stamp(y + dv, y);
    } else {
        for (int32_t y = drawn.top; y < drawn.bottom; ++y)
            stamp(y + dv, y);
    }
}

// Returns 2 when all pixels of r match, 1 when some do and 0 when none do. The rectangle counts
// from the map's top-left pixel, not from its bounds, and the map must hold 16-bit pixels. Without
// an alpha map the colour alone decides.
uint8_t RectHasColorAlpha16(PixMapHandle pm, Rect* r, long colour, long alpha) {
    if (!pm) {
        ErrorDialog("Tried to pass a nil pixmap to RectHasColorAlpha2"_p, ""_p, 0, 1);
        return 0;
    }
    PixMapHandle alphaMap = GetPixMapAlpha(pm);
    const PixMap& map = **pm;
    const int32_t width = map.bounds.right - map.bounds.left;
    const int32_t height = map.bounds.bottom - map.bounds.top;
    // The total is taken before clipping, so a rectangle reaching outside the map cannot give 2: a
    // 4 by 4 one with half its rows inside counts at most 8 of 16. An empty rectangle has 0 of 0
    // and gives 2.
    const int32_t total = std::max(r->right - r->left, 0) * std::max(r->bottom - r->top, 0);
    const Rect inside = Sect(*r, Rect{0, 0, int16_t(height), int16_t(width)});
    const int32_t rowPixels = PixMapRowBytes(&map) / 2;
    int32_t count = 0;
    for (int32_t y = inside.top; y < inside.bottom; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(map.baseAddr) + y * rowPixels;
        // The alpha map is read at the same x and y with its own row length, so it must cover the
        // same area as the colour map.
        const uint8_t* alphaRow = alphaMap
                                      ? reinterpret_cast<const uint8_t*>((**alphaMap).baseAddr) +
                                            y * PixMapRowBytes(*alphaMap)
                                      : nullptr;
        for (int32_t x = inside.left; x < inside.right; ++x) {
            if (row[x] == uint16_t(colour) && (!alphaRow || alphaRow[x] == uint8_t(alpha)))
                ++count;
        }
    }
    if (count == total)
        return 2;
    return count > 0 ? 1 : 0;
}
