// The cell cache: layers 0 to tempLayer of each cell of a window the size of
// the view plus one cell each way, composed once into a slot of tempPmap.
// Cell (column c, row r) lives in slot (r mod tempRows, c mod tempCols), so a
// scroll by one cell renders only the cells that enter the window. Pieces
// the game changes reach the cache through SetUpdatePiece and UpdatePiece.
#include <algorithm>
#include <cstdlib>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_LevelCells.h"

// Lays out the slots and creates the maps but renders no cell; PrepareTempPmap fills the slots
// afterwards.
void Level::BuildTempPmap() {
    if (pieceWidth == 0 || pieceHeight == 0)
        return;
    const int32_t w = destRect.right - destRect.left;
    const int32_t h = destRect.bottom - destRect.top;
    // Rounds the view up to whole cells and adds one for the cell that shows partly at each side
    // while scrolling. A view 640 wide with pieces of 32 gives 21 columns, one 650 wide gives 22.
    tempCols = int16_t((w + pieceWidth - 1) / pieceWidth + 1);
    tempRows = int16_t((h + pieceHeight - 1) / pieceHeight + 1);
    const uint32_t slots = uint32_t(tempCols) * uint32_t(tempRows);
    visLayer.SetName("visLayer"_p, -1);
    tempRect.SetName("tempRect"_p, -1);
    tempSourceX.SetName("tempSourceX"_p, -1);
    tempSourceY.SetName("tempSourceY"_p, -1);
    visLayer.ManualInit(slots);
    tempRect.ManualInit(slots);
    tempSourceX.ManualInit(slots);
    tempSourceY.ManualInit(slots);
    for (int16_t i = 0; i < tempRows; ++i) {
        for (int16_t j = 0; j < tempCols; ++j) {
            const uint32_t s = uint32_t(i * tempCols + j);
            // Slots are numbered row by row, and PrepareTempPmap and GetTempRect compute the same
            // index.
            tempRect[s] = Rect{int16_t(i * pieceHeight), int16_t(j * pieceWidth),
                               int16_t((i + 1) * pieceHeight), int16_t((j + 1) * pieceWidth)};
            // No cell has column or row -1, so the first walk finds each slot out of date and
            // renders it.
            tempSourceX[s] = -1;
            tempSourceY[s] = -1;
        }
    }
    cacheWalkDue = true;
    if (hasTempPmap)
        DestroyPixMap(&tempPmap);
    Rect bounds = {0, 0, int16_t(tempRows * pieceHeight), int16_t(tempCols * pieceWidth)};
    CreatePixMap(APPL.gameDepth, &tempPmap, &bounds, 1, 1, 1);
    // The flag follows the result, so a failed creation leaves nothing to destroy next time.
    hasTempPmap = tempPmap ? 1 : 0;
    if (tempPmap)
        SetClutUpdate(tempPmap, 1);
    // The blits use this stored base and row length rather than the handle, so both must be read
    // again whenever the map is replaced.
    tempBase = PixMapBaseOf(tempPmap);
    tempRow = PixMapRowOf(tempPmap);
    // The scratch cell is created once and kept when the cache is rebuilt. Its flag is set only
    // after success, so a failed creation is tried again on the next build.
    if (!hasScratchPmap) {
        Rect cell = {0, 0, int16_t(pieceHeight), int16_t(pieceWidth)};
        CreatePixMap2(APPL.gameDepth, &scratchPmap, &cell, 1, 1, 1);
        if (scratchPmap) {
            SetClutUpdate(scratchPmap, 1);
            PixMapHandle alpha = GetPixMapAlpha(scratchPmap);
            scratchBase = PixMapBaseOf(scratchPmap);
            scratchRow = PixMapRowOf(scratchPmap);
            scratchAlphaBase = PixMapBaseOf(alpha);
            scratchAlphaRow = PixMapRowOf(alpha);
        }
    }
    Str255 pixMapName = {0};
    if (tempPmap) {
        CopyString(name, pixMapName);
        AddString(": tempPmap"_p, pixMapName);
        SetPixMapName(tempPmap, pixMapName);
    }
    if (scratchPmap) {
        CopyString(name, pixMapName);
        AddString("scratchPmap"_p, pixMapName);
        SetPixMapName(scratchPmap, pixMapName);
        hasScratchPmap = 1;
    }
}

// The work happens in the constructor: it composes one cell into its slot, from the lowest layer
// that can show up to the last cached one.
template <int DrawMode, int Clipped>
BlitTempUpdateRect<DrawMode, Clipped>::BlitTempUpdateRect(Level* level, LevelDrawLocals& L) {
    ++level->cacheRenders;
    const int16_t pw = int16_t(level->pieceWidth);
    const int16_t ph = int16_t(level->pieceHeight);
    const Rect S = {L.slotTop, L.slotLeft, int16_t(L.slotTop + ph), int16_t(L.slotLeft + pw)};
    const Rect scratch = {0, 0, ph, pw};
    const uint32_t key = KeyColorForDepth(APPL.gameDepth);
    uint8_t* const tb = level->tempBase;
    const short tr = short(level->tempRow);
    const int32_t cell = L.cell;
    // A level may have fewer layers than the cache could hold, so the top is the lower of the two.
    const int top = std::min<int>(level->tempLayer, level->numLayers - 1);
    if (top < 0 || !tb)
        return;
    auto prop = [&](int l) { return CellProp(level, l, cell); };
    auto stored = [&](int l) { return level->piece[uint32_t(l)][uint32_t(cell)]; };

    int b = top;
    // Looks downward for a property-1 piece, which hides what lies beneath it. One directly under
    // a property-9 piece does not count, since it goes to the scratch cell and not to the slot.
    // With properties 1, 1, 2, 1, 9 from layer 0 up, the search passes layer 3 and stops at 1.
    while (b > 0 && !(prop(b) == 1 && prop(b + 1) != 9))
        --b;
    int start = b;
    // Only a start at layer 0 needs a ground laid here; higher up, the property-1 piece is copied
    // over the slot first.
    if (b == 0) {
        if (prop(0) == 0) {
            SetTile(&S, tb, tr, key);
            // The loop must still visit layer 0 when a property-9 piece lies on it, because that
            // visit prepares the scratch cell for the blend.
            start = prop(1) == 9 ? 0 : 1;
        } else if (level->layerZeroByProp || prop(1) == 9) {
            // Layer 0 is left to the loop here, so its property decides how it is drawn, or it
            // becomes the ground of the 9 above it.
            SetTile(&S, tb, tr, key);
            start = 0;
        } else {
            // Otherwise layer 0 is copied whole without regard to its property, and the loop
            // begins above it. Without a source the slot gets the key colour, so no pixels of its
            // former cell remain.
            PieceSet* set = nullptr;
            Rect src;
            if (PieceSource(level, stored(0), stored(0), &set, &src, nullptr))
                BlitTile<1, 0>(&src, &S, set->pictBase, tb, set->pictRow, tr, S);
            else
                SetTile(&S, tb, tr, key);
            start = 1;
        }
    }

    for (int l = start; l <= top; ++l) {
        const uint16_t p = stored(l);
        PieceSet* set = nullptr;
        Rect src;
        // A stored piece of 0 means an empty cell, so no source is looked up for it.
        const bool drawable = p != 0 && PieceSource(level, p, p, &set, &src, nullptr);
        // A piece under a property-9 piece goes to the scratch cell, over
        // which the 9 is blended. Only when the 9 is itself cached: above
        // the cache it is drawn as a keyed copy, and the piece beneath stays
        // in its slot.
        if (l + 1 <= top && prop(l + 1) == 9) {
            if (!level->scratchBase)
                continue;
            // One of the two branches refills the scratch cell, so the 9 does not blend over what
            // an earlier cell left there.
            if (drawable)
                BlitTile<1, 0>(&src, &scratch, set->pictBase, level->scratchBase, set->pictRow,
                               short(level->scratchRow), scratch);
            else
                SetTile(&scratch, level->scratchBase, short(level->scratchRow), key);
            continue;
        }
        if (!drawable)
            continue;
        // The property picks the blitter. Inside the cache 3 is drawn like 5, 4 like 6 and 7 like
        // 8; a value without a case draws nothing.
        switch (prop(l)) {
        case 1:
            BlitTile<1, 0>(&src, &S, set->pictBase, tb, set->pictRow, tr, S);
            break;
        case 2:
            BlitTilePartial<0>(&src, &S, set->pictBase, tb, set->pictRow, tr, S);
            break;
        case 3:
        case 5:
            // Without the translucency table the piece is left out rather than drawn solid.
            if (level->transTable)
                BlitTile_TransSolid<0>(&src, &S, set->pictBase, tb, set->pictRow, tr, S,
                                       level->transTable);
            break;
        case 4:
        case 6:
            if (level->transTable)
                BlitTile_TransPartial<0>(&src, &S, set->pictBase, tb, set->pictRow, tr, S,
                                         level->transTable);
            break;
        case 7:
        case 8:
            if (set->alphaBase)
                BlitTile_AlphaSolid<0>(&src, &S, set->pictBase, tb, set->alphaBase, set->pictRow,
                                       tr, set->alphaRow, S);
            break;
        case 9:
            // The pass for the layer below has just filled the scratch cell. The 9 is blended
            // there first, and the result is then carried into the slot, so these two blits cannot
            // change places.
            if (set->alphaBase && level->scratchBase) {
                BlitTile_AlphaSolid<0>(&src, &scratch, set->pictBase, level->scratchBase,
                                       set->alphaBase, set->pictRow, short(level->scratchRow),
                                       set->alphaRow, scratch);
                BlitTilePartial<0>(&scratch, &S, level->scratchBase, tb, short(level->scratchRow),
                                   tr, S);
            }
            break;
        default:
            break;
        }
    }
}

// The constructor's body is in this file, so the combination is instantiated here for other files
// to link against.
template struct BlitTempUpdateRect<1, 0>;

void RenderCacheCell(Level* level, int32_t cell, int16_t slotLeft, int16_t slotTop) {
    LevelDrawLocals L = {};
    L.cell = cell;
    L.slotLeft = slotLeft;
    L.slotTop = slotTop;
    L.clip = level->destRect;
    // Cached cells are always complete, whatever line skipping the frame uses.
    const uint8_t saved = lineSKIPPING;
    // lineSKIPPING is a global that the frame's own drawing also depends on, so the value saved
    // above is put back as soon as the cell is done.
    if (APPL.lineSkipping)
        lineSKIPPING = 0;
    // Creating the temporary does the drawing; the object itself is not needed afterwards.
    BlitTempUpdateRect<1, 0>(level, L);
    lineSKIPPING = saved;
}

// Brings the slots of the current window up to date. After a small scroll only the slots whose
// cell has changed are rendered; a nonzero all renders the whole window again, for instance when
// pieces look different but the cell numbers are the same.
void Level::PrepareTempPmap(unsigned char all) {
    if (numPsets < 1 || pieceWidth == 0 || pieceHeight == 0 || sizeX <= 0 || sizeY <= 0)
        return;
    const int32_t c0 = levelX / pieceWidth;
    const int32_t r0 = levelY / pieceHeight;
    // The window may reach one cell past the level. With sizeX 40 and 21 columns starting at 20, c
    // runs to 40, and column 40 is drawn from column 0.
    const int32_t cEnd = std::min<int32_t>(c0 + tempCols, sizeX + 1);
    const int32_t rEnd = std::min<int32_t>(r0 + tempRows, sizeY + 1);
    // After a scroll of a whole window or more, no cell of the old window is expected to remain,
    // so the comparison slot by slot is skipped.
    const bool full = all || std::abs(levelX - preparedX) >= tempCols * pieceWidth ||
                      std::abs(levelY - preparedY) >= tempRows * pieceHeight;
    // The size test makes sure the arrays match the current columns and rows before they are
    // indexed.
    if (rEnd > r0 && tempCols > 0 && tempRect.Size() == uint32_t(tempCols * tempRows)) {
        for (int32_t r = r0; r < rEnd; ++r) {
            for (int32_t c = c0; c < cEnd; ++c) {
                // With 21 columns, a scroll from first column 5 to 6 brings in column 26, and 26
                // mod 21 = 5 reuses the slot that column 5 has just left. The others keep their
                // places.
                const uint32_t s = uint32_t((r % tempRows) * tempCols + c % tempCols);
                // The one column and row past the level's last show its first.
                const int16_t cx = int16_t(c % sizeX);
                const int16_t cy = int16_t(r % sizeY);
                // Source numbers tell only which cell a slot holds, not whether its pieces have
                // changed; such changes must go through SetTempPiece or a full pass.
                if (!full && tempSourceX[s] == cx && tempSourceY[s] == cy)
                    continue;
                tempSourceX[s] = cx;
                tempSourceY[s] = cy;
                RenderCacheCell(this, int32_t(cy) * sizeX + cx, tempRect[s].left, tempRect[s].top);
            }
        }
    }
    // The next call measures its scroll distance from here.
    preparedX = levelX;
    preparedY = levelY;
    cacheWalkDue = false;
}

// Gives the slot of a cell, or false with *r untouched when the cell is outside the level or the
// current window.
bool Level::GetTempRect(short h, short v, Rect* r) {
    if (tempCols <= 0 || tempRows <= 0 || pieceWidth == 0 || pieceHeight == 0 || h < 0 || v < 0 ||
        h >= sizeX || v >= sizeY)
        return false;
    const int32_t c0 = levelX / pieceWidth;
    const int32_t r0 = levelY / pieceHeight;
    // This test has to come before the modulo: with 21 columns, cells 5 and 26 share a slot, and
    // only the window tells which one it belongs to.
    if (h < c0 || h >= c0 + tempCols || v < r0 || v >= r0 + tempRows)
        return false;
    const uint32_t s = uint32_t((v % tempRows) * tempCols + h % tempCols);
    if (s >= tempRect.Size())
        return false;
    *r = tempRect[s];
    return true;
}

// h and v count from the view's top-left corner. -1 means that the cache has no pixel for the
// point.
int32_t Level::GetTempPixel(short h, short v) {
    const int32_t w = destRect.right - destRect.left;
    const int32_t hh = destRect.bottom - destRect.top;
    if (h < 0 || v < 0 || h >= w || v >= hh || !tempPmap || pieceWidth == 0 || pieceHeight == 0)
        return -1;
    // The cached pixel under the point of the view.
    const int32_t x = levelX + h;
    const int32_t y = levelY + v;
    Rect slot;
    // The quotient finds the cell and the remainder the pixel within it: with levelX 100, h 10 and
    // pieces of 32, x is 110, which is column 3, pixel 14.
    if (!GetTempRect(short(x / pieceWidth), short(y / pieceHeight), &slot))
        return -1;
    return int32_t(
        GetPixelValue(*tempPmap, slot.left + x % pieceWidth, slot.top + y % pieceHeight));
}

// Stores the piece before rendering, because the renderer reads the cell from the level's arrays.
// The store is not range checked, so h, v and layer must lie within the level.
Rect Level::SetTempPiece(short h, short v, short layer, uint16_t p) {
    *(*this)(h, v, layer) = p;
    Rect slot;
    // The empty rectangle returned below means that no slot was rendered: the layer is above the
    // cache or the cell is outside the window. The piece is stored all the same.
    if (layer <= tempLayer && GetTempRect(h, v, &slot)) {
        RenderCacheCell(this, int32_t(v) * sizeX + h, slot.left, slot.top);
        return slot;
    }
    return Rect{0, 0, 0, 0};
}

Rect Level::UpdatePiece(short h, short v, unsigned char draw) {
    const int32_t pw = pieceWidth;
    const int32_t ph = pieceHeight;
    Rect r = destRect;
    if (destPmap) {
        const Rect& b = (**destPmap).bounds;
        // Destination coordinates are made relative to the map's bounds, so the cell's place and
        // the clip below share that frame.
        r = Rect{int16_t(r.top - b.top), int16_t(r.left - b.left), int16_t(r.bottom - b.top),
                 int16_t(r.right - b.left)};
    }
    if (pw == 0 || ph == 0 || h < 0 || v < 0 || h >= sizeX || v >= sizeY)
        return Rect{0, 0, 0, 0};
    const int32_t w = r.right - r.left;
    const int32_t hh = r.bottom - r.top;
    // Holds the view inside the level. The inner max covers a level smaller than the view, where
    // the upper limit would otherwise be negative.
    const int32_t x = std::clamp<int32_t>(levelX, 0, std::max(sizeX * pw - w, 0));
    const int32_t y = std::clamp<int32_t>(levelY, 0, std::max(sizeY * ph - hh, 0));
    LevelDrawLocals L = {};
    // Cell column times width less the scroll, taken in two parts: with x and levelX 100, pieces
    // of 32, h 5 and r.left 0, this is 0 - 4 + 2 x 32 = 60.
    L.cellX = int16_t(r.left - x % pw + (h - levelX / pw) * pw);
    L.cellY = int16_t(r.top - y % ph + (v - levelY / ph) * ph);
    L.cell = int32_t(v) * sizeX + h;
    L.clip = r;

    int top = 0;
    for (int l = numLayers - 1; l >= 1; --l) {
        // The stored piece goes through animTable first, so the property is that of the
        // animation's current piece. Layers under the highest property-1 piece are hidden and need
        // no drawing; without one, drawing starts at layer 0.
        if (propTable[animTable[piece[uint32_t(l)][uint32_t(L.cell)]]] == 1) {
            top = l;
            break;
        }
    }
    bool rendered = false;
    for (int l = top; l < numLayers; ++l) {
        // Re-rendering the slot composes every cached layer at once, so one
        // render serves all of them.
        if (l <= tempLayer && !rendered) {
            // Writes the cell's own value back; the call is made for the rendering it causes. It
            // comes before the draw test, so the cache is refreshed even when draw is 0.
            SetTempPiece(h, v, short(l), *(*this)(h, v, short(l)));
            rendered = true;
        }
        if (!draw || !destBase)
            continue;
        L.layer = int16_t(l);
        // Gives the same place as the slot rectangle: column 26 with 21 columns of 32 is 832 mod
        // 672 = 160, the left edge of slot column 5.
        L.tempX = int16_t(tempCols > 0 ? (h * pw) % (tempCols * pw) : 0);
        L.tempY = int16_t(tempRows > 0 ? (v * ph) % (tempRows * ph) : 0);
        // The cached layers reach the screen together when the loop gets to tempLayer, and the
        // layers above follow one at a time. Lower layers draw nothing on their own turn.
        if (l == tempLayer)
            BlitTempRect<0, 1>(this, L);
        else if (l > tempLayer)
            BlitRect<0, 1>(this, L);
    }
    // The cell's full rectangle in the destination map's frame, not cut to the view, so it may lie
    // partly or wholly outside it.
    return Rect{L.cellY, L.cellX, int16_t(L.cellY + ph), int16_t(L.cellX + pw)};
}

void UpdatePiece(int32_t index, unsigned char draw) {
    Level* level = APPL.mainLevel;
    if (!level || level->sizeX <= 0 || index < 0 || index >= level->numPieces)
        return;
    // Cells are numbered row by row: with sizeX 40, index 85 is column 5 of row 2. The check on
    // sizeX above keeps this division from failing.
    level->UpdatePiece(short(index % level->sizeX), short(index / level->sizeX), draw);
}

void SetUpdatePiece(char layer, long h, short v, uint16_t p) {
    Level* level = APPL.mainLevel;
    if (!level)
        return;
    // Widened to 64 bits before multiplying, so that an extreme row or column is rejected by the
    // range test instead of wrapping into it.
    const int64_t index = int64_t(v) * level->sizeX + h;
    if (index < 0 || index >= level->numPieces)
        return;
    level->SetPiece(layer, long(index), p);
    // Runs after SetPiece, because the renderer reads the stored piece. With draw 0 only the cache
    // is refreshed, and the screen shows the change when the level is next drawn.
    UpdatePiece(int32_t(index), 0);
}

void SetUpdatePiece(char layer, long index, uint16_t p) {
    Level* level = APPL.mainLevel;
    if (!level || index < 0 || index >= level->numPieces)
        return;
    // The same order as above: the piece is stored first, then its slot is composed from the
    // stored layers.
    level->SetPiece(layer, index, p);
    UpdatePiece(int32_t(index), 0);
}
