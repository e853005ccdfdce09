// The view of a level: scroll position and its rectangles, the pixel maps
// the level is bound to, coordinate conversion, the level's extent in cells
// and its pool of tile-picture pixel maps.
#include <algorithm>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"

namespace {

// A cell a caller addresses outside the level's layers reads and writes
// here instead, so it never reaches past them.
uint16_t outsideCell = 0;

} // namespace

// Scrolls the view to level pixel (h, v), held inside the level, and renews the rectangles that
// depend on it. The position before the move goes into both the old and the prev fields, so it has
// to be saved first.
void Level::SetXY(short h, short v) {
    levelOldX = prevLevelX = levelX;
    levelOldY = prevLevelY = levelY;
    const int32_t w = destRect.right - destRect.left;
    const int32_t hh = destRect.bottom - destRect.top;
    const int32_t width = int32_t(sizeX) * pieceWidth;
    const int32_t height = int32_t(sizeY) * pieceHeight;
    if (width < w || height < hh)
        ErrorDialog("Level::SetLocHV():  The viewing area is larger than the actual level "
                    "dimensions."_p,
                    ""_p, 0, 1);
    int32_t x = h;
    int32_t y = v;
    // The far edge is applied before 0, so a level smaller than the view ends at 0 and not at a
    // negative position. In a 640-pixel level with a 480-pixel view, h = 200 gives 160 and h = -5
    // gives 0.
    x = std::min(x, width - w);
    y = std::min(y, height - hh);
    x = std::max(x, 0);
    y = std::max(y, 0);
    levelX = int16_t(x);
    levelY = int16_t(y);
    viewRect = Rect{levelY, levelX, int16_t(levelY + hh), int16_t(levelX + w)};
    // The view grown by actionH and actionV but cut to the level: a view from 160 to 640 with
    // actionH 100 in a 640-pixel level gives 60 to 640.
    actionRect = Rect{int16_t(std::max<int32_t>(viewRect.top - actionV, levelRect.top)),
                      int16_t(std::max<int32_t>(viewRect.left - actionH, levelRect.left)),
                      int16_t(std::min<int32_t>(viewRect.bottom + actionV, levelRect.bottom)),
                      int16_t(std::min<int32_t>(viewRect.right + actionH, levelRect.right))};
    // Not cut to the level: at the level's top left corner it starts at -32.
    drawRect = Rect{int16_t(actionRect.top - 32), int16_t(actionRect.left - 32),
                    int16_t(actionRect.bottom + 32), int16_t(actionRect.right + 32)};
}

void Level::GetXY(short* h, short* v) {
    if (h)
        *h = levelX;
    if (v)
        *v = levelY;
}

void Level::GetOldXY(short* h, short* v) {
    if (h)
        *h = levelOldX;
    if (v)
        *v = levelOldY;
}

void Level::SetDestRect(Rect* r) {
    destRect = *r;
    // An inside-out rectangle becomes empty, so the sizes below are not negative.
    if (destRect.right < destRect.left)
        destRect.right = destRect.left;
    if (destRect.bottom < destRect.top)
        destRect.bottom = destRect.top;
    const int32_t w = destRect.right - destRect.left;
    const int32_t h = destRect.bottom - destRect.top;
    // A larger destination can push the old position past the level's end, so it is clamped again.
    // The view, action and draw rectangles stay as they are until SetXY renews them.
    int32_t x = std::max<int32_t>(levelX, 0);
    int32_t y = std::max<int32_t>(levelY, 0);
    x = std::min<int32_t>(x, int32_t(sizeX) * pieceWidth - w);
    y = std::min<int32_t>(y, int32_t(sizeY) * pieceHeight - h);
    levelX = int16_t(std::max(x, 0));
    levelY = int16_t(std::max(y, 0));
    BuildTempPmap();
}

void Level::GetDestRect(Rect* r) {
    *r = destRect;
}

// The base address and row bytes are copied now, so a map whose pixels are reallocated has to be
// set again.
void Level::SetDestPmap(PixMapHandle pm) {
    destPmap = pm;
    destBase = PixMapBaseOf(pm);
    destRow = PixMapRowOf(pm);
}

void Level::SetBackPmap(PixMapHandle pm) {
    backPmap = pm;
    backBase = PixMapBaseOf(pm);
    backRow = PixMapRowOf(pm);
}

void Level::SetInfoPmap(unsigned char index, PixMapHandle pm) {
    if (index >= numInfo || index >= infoPmap.Size() || index >= infoBase.Size() ||
        index >= infoRow.Size())
        return;
    infoPmap[index] = pm;
    infoBase[index] = PixMapBaseOf(pm);
    infoRow[index] = short(PixMapRowOf(pm));
}

// Points at the cell itself, for reading or writing. A position outside is moved to the nearest
// edge cell: h = 45 in a level 40 cells wide gives column 39.
uint16_t* Level::operator()(short h, short v, short layer) {
    if (layer < 0 || layer >= numLayers || sizeX <= 0 || sizeY <= 0) {
        // Zeroed on each use, because all such callers share it and must not read back an earlier
        // write.
        outsideCell = 0;
        return &outsideCell;
    }
    const int32_t x = std::clamp<int32_t>(h, 0, sizeX - 1);
    const int32_t y = std::clamp<int32_t>(v, 0, sizeY - 1);
    return &piece[uint32_t(layer)][uint32_t(y * sizeX + x)];
}

void Level::GetLevelCorners(short* w, short* h) {
    if (w)
        *w = sizeX;
    if (h)
        *h = sizeY;
}

// Cuts or extends the level to the given corners, in old cell coordinates, with right and bottom
// exclusive. Corners -2, 0, 10, 8 on a level of 10 x 8 cells make it 12 x 8, with old column 0 now
// at column 2.
void Level::SetLevelCorners(short left, short top, short right, short bottom) {
    int32_t W = right - left;
    int32_t H = bottom - top;
    if (W < 0) {
        W = 0;
        left = right = 0;
    }
    if (H < 0) {
        H = 0;
        top = bottom = 0;
    }
    Array<unsigned short> newPiece(uint32_t(W * H), "newPiece"_p);
    const int32_t c0 = std::max<int32_t>(left, 0);
    const int32_t c1 = std::min<int32_t>(right, sizeX);
    const int32_t r0 = std::max<int32_t>(top, 0);
    const int32_t r1 = std::min<int32_t>(bottom, sizeY);
    for (int16_t l = 0; l < numLayers; ++l) {
        Array<unsigned short>& layer = piece[uint32_t(l)];
        // The buffer is shared by all layers, so it is cleared for each one; cells the old level
        // did not have stay 0.
        for (uint32_t i = 0; i < newPiece.Size(); ++i)
            newPiece[i] = 0;
        for (int32_t r = r0; r < r1; ++r)
            for (int32_t c = c0; c < c1; ++c)
                newPiece[uint32_t((r - top) * W + (c - left))] = layer[uint32_t(r * sizeX + c)];
        layer.SetName("BookPage( piece, countC )"_p, -1);
        layer.ManualInit(uint32_t(W * H));
        for (uint32_t i = 0; i < newPiece.Size(); ++i)
            layer[i] = newPiece[i];
    }
    // Changed only after the last layer, since the copy above finds old cells through the old
    // sizeX.
    sizeX = int16_t(W);
    sizeY = int16_t(H);
    numPieces = W * H;
    levelRect = Rect{0, 0, int16_t(H * pieceHeight), int16_t(W * pieceWidth)};
}

// The map is listed in levelPixMaps and marked as not in use. A caller that keeps it for itself
// takes it off the list, as the piece sets do.
PixMapHandle Level::NewPixMap(short w, short h, unsigned char alpha) {
    PixMapHandle pm = nullptr;
    Rect bounds = {0, 0, h, w};
    if (alpha)
        CreatePixMap2(APPL.gameDepth, &pm, &bounds, 1, 0, 1);
    else
        CreatePixMap(APPL.gameDepth, &pm, &bounds, 1, 0, 1);
    if (!pm)
        return nullptr;
    SetClutUpdate(pm, 1);
    SetPixMapName(pm, "level pixmap"_p);
    if (!levelPixMaps.AddItem(pm))
        AlertDialog("Failed to list the PixMap:"_p, name, "OK"_p);
    SetPixMapInUse(pm, 0);
    return pm;
}

void Level::DisposePixMaps() {
    Str31 number = {0};
    AddNumToString(int32_t(levelPixMaps.Size()), number);
    AlertDialog("count"_p, number, "OK"_p);
    // Takes the first item each time because the list shrinks. A failed removal has to end the
    // loop, or the same map would come up forever.
    for (int32_t i = 0; levelPixMaps.Size() > 0; ++i) {
        PixMapHandle pm = levelPixMaps.FirstItem();
        Str255 pmName = {0};
        GetPixMapName(pm, pmName);
        number[0] = 0;
        AddNumToString(i, number);
        AlertDialog(number, pmName, "OK"_p);
        if (!levelPixMaps.RemoveItem(pm)) {
            AlertDialog("remove failed!"_p, ""_p, "OK"_p);
            break;
        }
        DestroyPixMap(&pm);
        number[0] = 0;
        AddNumToString(int32_t(levelPixMaps.Size()), number);
        AlertDialog("remaining"_p, number, "OK"_p);
    }
}

// ---- Coordinates of the main level --------------------------------------------------------

void MapLevelRect(Level* level, Rect* r) {
    if (!level || !r)
        return;
    // Level to destination coordinates: with levelX 80 and destRect.left 10, level column 100
    // lands at 30.
    const int16_t dh = int16_t(level->destRect.left - level->levelX);
    const int16_t dv = int16_t(level->destRect.top - level->levelY);
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right + dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom + dv);
}

Rect GetLevelRect(const Rect* r) {
    Rect out = *r;
    MapLevelRect(APPL.mainLevel, &out);
    return out;
}

// Without a main level the coordinate comes back unchanged.
short GetLevelLocH(short h) {
    const Level* level = APPL.mainLevel;
    return level ? short(h + level->destRect.left - level->levelX) : h;
}

short GetLevelLocV(short v) {
    const Level* level = APPL.mainLevel;
    return level ? short(v + level->destRect.top - level->levelY) : v;
}

void FrameLevelRect(Rect* r) {
    Rect frame = GetLevelRect(r);
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return;
    // Right and bottom are exclusive, so the one-pixel edges lie inside the rectangle.
    const Rect edges[4] = {
        {frame.top, frame.left, int16_t(frame.top + 1), frame.right},
        {int16_t(frame.bottom - 1), frame.left, frame.bottom, frame.right},
        {frame.top, frame.left, frame.bottom, int16_t(frame.left + 1)},
        {frame.top, int16_t(frame.right - 1), frame.bottom, frame.right},
    };
    for (const Rect& edge : edges)
        PaintRect(&edge);
}

void PlayLevelSound(SndCommand2* sound, MixerChannel* channel, Rect* r, short volume,
                    unsigned char note, short a, short b) {
    PlayLevelSound_(APPL.mainLevel, sound, channel, r, volume, note, a, b);
}

void PlayLevelSound_(Level* level, SndCommand2* sound, MixerChannel* channel, Rect* r, short volume,
                     unsigned char note, short a, short b) {
    if (!level || !r)
        return;
    // A copy is mapped, so the caller's rectangle stays in level coordinates.
    Rect view = *r;
    MapLevelRect(level, &view);
    PlaySound_Stereo(sound, channel, &view, volume, note, a, b);
}
