// Level drawing: one layer per call into the destination pixel map through
// the view. The layers up to tempLayer come from the cell cache, one tile
// per cell; the layers above are drawn piece by piece. Cells hidden under an
// opaque piece skip their lower layers.
#include <algorithm>

#include "engine/blit/QN_PixelUtils.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_LevelCells.h"

namespace {

// C++'s remainder takes the sign of the dividend, so a negative result is shifted up by m: -32 mod
// 672 gives 640, not -32. The result lies in 0 to m - 1, and a modulus of zero or less answers 0
// rather than dividing by it.
int32_t PositiveMod(int32_t a, int32_t m) {
    if (m <= 0)
        return 0;
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

// The view in the destination pixel map's own coordinates.
Rect ViewInDest(const Level* level) {
    // Subtracting the pixel map's top-left corner makes coordinates count from its own origin: a
    // view starting at 100 in a map whose bounds start at 80 starts at 20. Width and height don't
    // change, so cell counts taken from destRect also hold for this rectangle.
    Rect r = level->destRect;
    if (level->destPmap) {
        const Rect& b = (**level->destPmap).bounds;
        r.left = int16_t(r.left - b.left);
        r.right = int16_t(r.right - b.left);
        r.top = int16_t(r.top - b.top);
        r.bottom = int16_t(r.bottom - b.top);
    }
    return r;
}

} // namespace

// The stored number picks the set, while the shown number, which may be another animation frame,
// picks the rectangle inside it. Everything is checked before the first write, so on false the
// outputs and locals are left as they were. The locals pointer may be null.
bool PieceSource(Level* level, uint16_t stored, uint16_t shown, PieceSet** set, Rect* src,
                 LevelDrawLocals* locals) {
    const int s = level->psetTable[stored];
    if (s < 0 || uint32_t(s) >= level->pset.Size())
        return false;
    PieceSet* pieceSet = level->pset[uint32_t(s)];
    if (!pieceSet || !pieceSet->pictBase)
        return false;
    // The local index is tested against both the set's count and the rectangle array's real
    // length, because the array is indexed with it just below.
    const int32_t local = pieceSet->LocalPiece(shown);
    if (local < 0 || local >= pieceSet->numPieces || uint32_t(local) >= pieceSet->rect.Size())
        return false;
    const Rect& r = pieceSet->rect[uint32_t(local)];
    *set = pieceSet;
    *src = Rect{r.top, r.left, int16_t(r.top + level->pieceHeight),
                int16_t(r.left + level->pieceWidth)};
    if (locals) {
        locals->piece = shown;
        locals->pieceSet = int16_t(s);
        locals->localPiece = int16_t(local);
    }
    return true;
}

template <int DrawMode, int Clipped>
BlitRect<DrawMode, Clipped>::BlitRect(Level* level, LevelDrawLocals& L) {
    // The layer and cell are used as indexes unchecked. DrawWalk keeps them in range by testing
    // column and row before it constructs this, and Level::Draw turns away layers past the last.
    const uint16_t stored = level->piece[uint32_t(L.layer)][uint32_t(L.cell)];
    if (stored == 0)
        return;
    const uint16_t shown = level->animTable[stored];
    PieceSet* set = nullptr;
    Rect src;
    if (!PieceSource(level, stored, shown, &set, &src, &L))
        return;
    const int16_t pw = int16_t(level->pieceWidth);
    const int16_t ph = int16_t(level->pieceHeight);
    const Rect dst = {L.cellY, L.cellX, int16_t(L.cellY + ph), int16_t(L.cellX + pw)};
    // The cell's place in the cache, used only by properties 3 and 4, whose blitters take the
    // cached picture as a third input beside the piece and the destination.
    const Rect slot = {L.tempY, L.tempX, int16_t(L.tempY + ph), int16_t(L.tempX + pw)};
    uint8_t* const db = level->destBase;
    const short dr = short(level->destRow);
    // The property comes from the shown frame, not the stored piece, so an animation can change
    // how it is drawn: with animTable[40] = 41, piece 40 is drawn by propTable[41].
    switch (level->propTable[shown]) {
    case 1:
        BlitTile<DrawMode, Clipped>(&src, &dst, set->pictBase, db, set->pictRow, dr, L.clip);
        break;
    case 2:
    case 9:
        BlitTilePartial<Clipped>(&src, &dst, set->pictBase, db, set->pictRow, dr, L.clip);
        break;
    case 3:
    case 4:
        if (!level->maskTransTable || !level->tempBase)
            break;
        if (level->propTable[shown] == 3)
            BlitTileMask_TransSolid<Clipped>(&src, &dst, &slot, set->pictBase, db, level->tempBase,
                                             set->pictRow, dr, short(level->tempRow), L.clip,
                                             level->maskTransTable);
        else
            BlitTileMask_TransPartial<Clipped>(
                &src, &dst, &slot, set->pictBase, db, level->tempBase, set->pictRow, dr,
                short(level->tempRow), L.clip, level->maskTransTable);
        break;
    case 5:
        if (level->transTable)
            BlitTile_TransSolid<Clipped>(&src, &dst, set->pictBase, db, set->pictRow, dr, L.clip,
                                         level->transTable);
        break;
    case 6:
        if (level->transTable)
            BlitTile_TransPartial<Clipped>(&src, &dst, set->pictBase, db, set->pictRow, dr, L.clip,
                                           level->transTable);
        break;
    case 7:
    case 8:
        if (set->alphaBase)
            BlitTile_AlphaSolid<Clipped>(&src, &dst, set->pictBase, db, set->alphaBase,
                                         set->pictRow, dr, set->alphaRow, L.clip);
        break;
    default:
        break;
    }
}

template <int DrawMode, int Clipped>
BlitTempRect<DrawMode, Clipped>::BlitTempRect(Level* level, LevelDrawLocals& L) {
    // A property outside 1 to 9 draws nothing, so it counts as an empty
    // piece here too: a cell of only such pieces shows the background
    // rather than what the picture held before.
    int kind = 0;
    const int top = std::min<int>(L.layer, level->numLayers - 1);
    // The scan runs downwards and each drawable piece overwrites kind, so the lowest one reached
    // decides. Properties 1, 8 and 9 end it. With 6 on layer 2, nothing on layer 1 and 1 on layer
    // 0, kind goes from 6 to 1 and the slot is copied solid; were layer 0 empty, kind would stay 6
    // and the background would be brought in.
    for (int l = top; l >= 0; --l) {
        const int prop = CellProp(level, l, L.cell);
        if (prop >= 1 && prop <= 9) {
            kind = prop;
            if (prop == 1 || prop == 8 || prop == 9)
                break;
        }
    }
    const int16_t pw = int16_t(level->pieceWidth);
    const int16_t ph = int16_t(level->pieceHeight);
    const Rect dst = {L.cellY, L.cellX, int16_t(L.cellY + ph), int16_t(L.cellX + pw)};
    const Rect slot = {L.tempY, L.tempX, int16_t(L.tempY + ph), int16_t(L.tempX + pw)};
    uint8_t* const db = level->destBase;
    const short dr = short(level->destRow);
    const LevelBackProc proc = BackProc<Clipped>::Func(level);
    switch (kind) {
    case 0:
        // A background procedure takes precedence over the background picture. The picture is read
        // at the destination rectangle itself, so it stays fixed to the view and does not scroll
        // with the cells.
        if (proc)
            proc(level, &dst, &dst, 0);
        else if (level->backBase)
            BlitTile<DrawMode, Clipped>(&dst, &dst, level->backBase, db, short(level->backRow), dr,
                                        L.clip);
        break;
    case 1:
        BlitTile<DrawMode, Clipped>(&slot, &dst, level->tempBase, db, short(level->tempRow), dr,
                                    L.clip);
        break;
    case 2:
    case 3:
    case 4:
    // The cache holds a property-5 or -6 piece shaded over the key colour,
    // as it does for 3 and 4, so it is shown over the background the same
    // way rather than leaving the cell's earlier pixels.
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        // Here the procedure gets the slot as its source and the kind, so it can combine the
        // cached image with the background. Without one, the background picture fills that role,
        // and without either the slot is blitted on its own over the existing pixels.
        if (proc)
            proc(level, &slot, &dst, char(kind));
        else if (level->backBase)
            BlitTileMask<Clipped>(&slot, &dst, &dst, level->tempBase, db, level->backBase,
                                  short(level->tempRow), dr, short(level->backRow), L.clip);
        else
            BlitTilePartial<Clipped>(&slot, &dst, level->tempBase, db, short(level->tempRow), dr,
                                     L.clip);
        break;
    default:
        break;
    }
}

// The header only declares these constructors, so other source files can link only to the
// combinations instanced here. A new DrawMode or Clipped value needs its own line.
template struct BlitRect<0, 0>;
template struct BlitRect<0, 1>;
template struct BlitRect<1, 0>;
template struct BlitRect<1, 1>;
template struct BlitTempRect<0, 0>;
template struct BlitTempRect<0, 1>;
template struct BlitTempRect<1, 0>;
template struct BlitTempRect<1, 1>;

// Draws one layer. tempLayer must come first in a frame: that call rebuilds visLayer, which the
// calls for higher layers then read to skip hidden cells.
void Level::Draw(short layer) {
    if (numPsets < 1 || layer < tempLayer || !destPmap || pieceWidth == 0 || pieceHeight == 0)
        return;
    // tempLayer itself may lie past the last layer, since BlitTempRect limits its scan to the
    // layers that exist. A higher layer indexes the piece arrays directly and may not.
    if (layer > tempLayer && layer >= numLayers)
        return;
    if (layer == tempLayer) {
        const int32_t w = destRect.right - destRect.left;
        const int32_t h = destRect.bottom - destRect.top;
        // Rounded up, and one more column and row are kept below because a scrolled view can cut a
        // cell at both ends. A 640-pixel view of 32-pixel pieces has 20 columns and 21 entries per
        // row.
        const int32_t cols = (w + pieceWidth - 1) / pieceWidth;
        const int32_t rows = (h + pieceHeight - 1) / pieceHeight;
        if (visLayer.Size() < uint32_t((cols + 1) * (rows + 1)))
            return; // the cache has not been built for this view
        const int32_t x = std::clamp<int32_t>(levelX, 0, std::max((sizeX - cols) * pieceWidth, 0));
        const int32_t y = std::clamp<int32_t>(levelY, 0, std::max((sizeY - rows) * pieceHeight, 0));
        const int32_t c0 = x / pieceWidth;
        const int32_t r0 = y / pieceHeight;
        for (int32_t i = 0; i <= rows; ++i) {
            for (int32_t j = 0; j <= cols; ++j) {
                unsigned char entry = 0;
                const int32_t c = c0 + j;
                const int32_t r = r0 + i;
                if (c < sizeX && r < sizeY) {
                    const int32_t cell = r * sizeX + c;
                    // Records the highest layer whose shown piece has property 1; DrawWalk skips
                    // the cell on layers below it. Layer 0 needs no test, as an entry of 0 hides
                    // nothing, and positions outside the level also get 0.
                    for (int l = numLayers - 1; l >= 1; --l) {
                        if (propTable[animTable[piece[uint32_t(l)][uint32_t(cell)]]] == 1) {
                            entry = (unsigned char)l;
                            break;
                        }
                    }
                }
                visLayer[uint32_t(i * (cols + 1) + j)] = entry;
            }
        }
    }
    if (hasCACHE)
        DrawLevel_Chars(layer);
    else
        DrawLevel_Doubles(layer);
}

namespace {

// The walk over the visible cells, common to both draw modes.
template <int DrawMode> void DrawWalk(Level* level, short layer) {
    const Rect r = ViewInDest(level);
    const int32_t pw = level->pieceWidth;
    const int32_t ph = level->pieceHeight;
    if (r.right <= r.left || r.bottom <= r.top || pw == 0 || ph == 0 || !level->destBase)
        return;
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    const int32_t W = (w + pw - 1) / pw * pw;
    const int32_t H = (h + ph - 1) / ph * ph;
    // This limit is in pixels where Level::Draw's is in whole cells, yet both give the same first
    // cell, which keeps visLayer aligned. For 30 columns of 32 and a view of 650, the limits are
    // 310 and 288, and both divide to column 9.
    const int32_t x = std::clamp<int32_t>(level->levelX, 0, std::max(level->sizeX * pw - w, 0));
    const int32_t y = std::clamp<int32_t>(level->levelY, 0, std::max(level->sizeY * ph - h, 0));

    LevelDrawLocals L = {};
    L.layer = layer;
    L.clip = r;
    // The first cell starts at or before the view's edge, by as much as the view has scrolled into
    // it, so it may need clipping.
    L.rowX = int16_t(r.left - x % pw);
    L.cellY = int16_t(r.top - y % ph);
    const int32_t firstColumn = x / pw;
    int32_t row = y / ph;
    int32_t rowFirst = row * level->sizeX + firstColumn;

    // The cache is walked once a frame, with its first layer, and again
    // only when the view moved or the slots were emptied since: the layers
    // above read the slots the walk left.
    if (layer == level->tempLayer || level->cacheWalkDue || level->levelX != level->preparedX ||
        level->levelY != level->preparedY)
        level->PrepareTempPmap(0);

    const int32_t tempW = W + pw;
    const int32_t tempH = H + ph;
    // The cache is addressed as a ring one cell larger than the rounded view in each direction.
    // With a ring 672 wide and 32-pixel pieces, levelX 700 rounds down to 672 and wraps to slot 0.
    L.rowTempX = int16_t(PositiveMod(level->levelX / pw * pw, tempW));
    L.tempY = int16_t(PositiveMod(level->levelY / ph * ph, tempH));
    // Must equal the cols + 1 that Level::Draw used as the row length of visLayer, or k would read
    // another cell's entry.
    const int32_t perRow = W / pw + 1;
    int32_t rowNumber = 0;
    int32_t k = 0;
    int32_t column = 0;

    auto startRow = [&]() {
        L.cellX = L.rowX;
        L.tempX = L.rowTempX;
        L.cell = rowFirst;
        // Recomputed from the row number rather than carried on, because rows may visit different
        // numbers of cells.
        k = rowNumber * perRow;
        column = firstColumn;
    };
    auto endRow = [&]() {
        L.cellY = int16_t(L.cellY + ph);
        L.tempY = int16_t(PositiveMod(L.tempY + ph, tempH));
        rowFirst += level->sizeX;
        ++row;
        ++rowNumber;
    };
    // The argument's type carries the clipping choice, so it is fixed at compile time. The
    // position advances even when the cell is skipped, keeping screen, cache, cell and visLayer
    // positions in step.
    auto visit = [&](auto clipped) {
        constexpr int kClipped = decltype(clipped)::value;
        // A position past the level's last column or row shows nothing.
        if (column < level->sizeX && row < level->sizeY && uint32_t(k) < level->visLayer.Size() &&
            level->visLayer[uint32_t(k)] <= layer) {
            if (layer == level->tempLayer)
                BlitTempRect<DrawMode, kClipped>(level, L);
            else
                BlitRect<DrawMode, kClipped>(level, L);
        }
        L.cellX = int16_t(L.cellX + pw);
        L.tempX = int16_t(PositiveMod(L.tempX + pw, tempW));
        ++L.cell;
        ++k;
        ++column;
    };
    using Clip = std::integral_constant<int, 1>;
    using NoClip = std::integral_constant<int, 0>;

    startRow();
    // The top row may begin above the view, so all its cells are clipped.
    while (L.cellX <= r.right)
        visit(Clip());
    endRow();
    // These rows fit the view vertically, so only their end cells need clipping. In a view from 0
    // to 640 scrolled by 5, the cell at -5 is clipped, those at 27 to 603 are not, and the one at
    // 635 is clipped again.
    while (L.cellY <= r.bottom - ph) {
        startRow();
        visit(Clip());
        while (L.cellX <= r.right - pw)
            visit(NoClip());
        if (L.cellX != r.right)
            visit(Clip());
        endRow();
    }
    // If the last full row ended exactly at the bottom edge, nothing remains to be drawn.
    if (L.cellY != r.bottom) {
        startRow();
        while (L.cellX < r.right)
            visit(Clip());
    }
}

} // namespace

void Level::DrawLevel_Chars(short layer) {
    DrawWalk<0>(this, layer);
}

void Level::DrawLevel_Doubles(short layer) {
    DrawWalk<1>(this, layer);
}

void SetupSkyMap(Level* level, LevelBackProc clipProc, LevelBackProc noClipProc) {
    SkyMap& sky = level->skyMap;
    PushPort();
    if (sky.pict[0]) {
        // The first picture's frame sizes all four sky layers. If it can't be read, skyRect keeps
        // its earlier value.
        Rect frame;
        if (GetPictureFrame(sky.pict[0], &frame) == noErr)
            sky.skyRect = frame;
    }
    for (int l = 0; l < 4; ++l) {
        if (!sky.pict[l] || !sky.skyPmap[l])
            continue;
        SetPort_(sky.skyPmap[l], nullptr);
        DrawPicture(sky.pict[l], &sky.skyRect);
        PixMapHandle alpha = GetPixMapAlpha(sky.skyPmap[l]);
        if (alpha && sky.alphaPict[l]) {
            SetPort_(alpha, nullptr);
            DrawPicture(sky.alphaPict[l], &sky.skyRect);
            ClampAlphaMap(alpha);
        }
        SetPixMapPictName(sky.skyPmap[l], ""_p);
    }
    // Pairs with the PushPort above, as the loop points drawing at the sky and alpha maps.
    PopPort();
    if (sky.skyRect.right != 0) {
        sky.skyWidth = int16_t(sky.skyRect.right - sky.skyRect.left);
        sky.skyHeight = int16_t(sky.skyRect.bottom - sky.skyRect.top);
    }
    // BackProc later picks between these two according to whether the cell is clipped.
    level->SetBackProc_Clip(clipProc);
    level->SetBackProc_NoClip(noClipProc);
    if (!sky.keepOffsetH)
        sky.shownH = 0;
    if (!sky.keepOffsetV)
        sky.shownV = 0;
}
