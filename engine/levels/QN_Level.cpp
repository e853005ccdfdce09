// The level model: construction and disposal, piece access, the tables by
// piece number, the mask lookup, the range check and the list of levels.
#include "engine/levels/QN_Level.h"

#include <algorithm>
#include <numeric>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"

LinkedList<Level*> levelList("( unnamed list )"_p);
int16_t levelOldX = 0;
int16_t levelOldY = 0;
int16_t builtInRefNUM = -1;
// Nine characters, as the game's keys have.
Str31 builtInCryptKEY = {9, 'H', 'o', 'l', 'd', '3', 'K', 'e', 'e', 'p'};
// The first byte is the string's length and must equal the number of characters after it.
Str31 optionsCryptKEY = {9, 'H', 'e', 'r', 'o', 'L', 'e', 'd', 'g', 'r'};

namespace {

// One entry for each value a 16-bit piece number can take, so the tables can be indexed by any
// piece number without a range check.
constexpr uint32_t kPieceNumbers = 65536;

} // namespace

Level::Level() {
    pset.SetName("this->pset"_p, -1);
    psetTable.SetName("this->psetTable"_p, -1);
    propTable.SetName("this->propTable"_p, -1);
    maskTable.SetName("this->maskTable"_p, -1);
    animTable.SetName("this->animTable"_p, -1);
    assemblyPset.SetName("this->assemblyPset"_p, -1);
    psetTable.Init(kPieceNumbers);
    propTable.Init(kPieceNumbers);
    maskTable.Init(kPieceNumbers);
    animTable.Init(kPieceNumbers);
    // Each piece starts out shown as itself: entry 5 holds 5. The size test keeps the address of
    // entry 0 from being taken in an empty table.
    if (animTable.Size() != 0)
        std::iota(&animTable[0], &animTable[0] + animTable.Size(), uint16_t(0));
    pset.Init(kMaxLevelPieceSets);
    assemblyPset.Init(kMaxAssemblySets);
}

Level::~Level() {
    Dispose();
}

// Anything the level held is released first, so a level can be initialised again. Negative sizes
// and layer counts become 0. A piece size set beforehand is kept, since Dispose does not reset it;
// only a zero size becomes 32.
void Level::Init(short newSizeX, short newSizeY, short newNumLayers, short newNumPsets) {
    Dispose();
    memSize = sizeof(Level);
    numLayers = std::max<short>(newNumLayers, 0);
    if (pieceWidth == 0)
        pieceWidth = 32;
    if (pieceHeight == 0)
        pieceHeight = 32;
    sizeX = std::max<short>(newSizeX, 0);
    sizeY = std::max<short>(newSizeY, 0);
    // Multiplied in 32 bits, because a room of 300 by 300 cells has 90000, more than 16 bits hold.
    numPieces = int32_t(sizeX) * sizeY;
    piece.SetName("piece"_p, -1);
    piece.ManualInit(uint32_t(numLayers));
    for (int16_t l = 0; l < numLayers; ++l) {
        piece[uint32_t(l)].SetName("ArrayPart1( piece, countA )"_p, -1);
        piece[uint32_t(l)].ManualInit(uint32_t(numPieces));
    }
    levelX = levelY = 0;
    prevLevelX = prevLevelY = 0;
    preparedX = preparedY = 0;
    cacheWalkDue = true;
    // A Rect lists top, left, bottom, right, so the height comes before the width. With 32-pixel
    // pieces, 20 columns and 15 rows give a bottom of 480 and a right of 640.
    levelRect = Rect{0, 0, int16_t(sizeY * pieceHeight), int16_t(sizeX * pieceWidth)};
    numPsets = newNumPsets;
    AddLevel(this);
}

// Can be called repeatedly, as Init and the destructor both do: each pointer is cleared and each
// flag reset once its object is released. The piece size, the names and the tables by piece number
// are not reset here.
void Level::Dispose() {
    // Leaving the list comes first, so that RealignLevels cannot reach a level that is partly
    // taken apart.
    RemoveLevel(this);
    piece.Dispose();
    visLayer.Dispose();
    tempRect.Dispose();
    tempSourceX.Dispose();
    tempSourceY.Dispose();
    // The cache belongs to the view it was built for; the next SetDestRect
    // builds it again.
    tempCols = tempRows = 0;
    // The flag, not the pointer, decides whether there is a pixel map to destroy, so the two must
    // be kept in step.
    if (hasTempPmap)
        DestroyPixMap(&tempPmap);
    tempPmap = nullptr;
    tempBase = nullptr;
    hasTempPmap = 0;
    if (hasScratchPmap)
        DestroyPixMap(&scratchPmap);
    scratchPmap = nullptr;
    scratchBase = scratchAlphaBase = nullptr;
    hasScratchPmap = 0;
    if (extraData) {
        DisposeHandle(extraData);
        extraData = nullptr;
    }
    DisposePieceSets();
    // No cells remain, so every cell index is outside the level.
    numPieces = 0;
    sizeX = sizeY = 0;
    levelRect = Rect{0, 0, 0, 0};
    numLayers = 0;
    memSize = 0;
    numPsets = 0;
}

// The three arrays run in parallel, one entry per information picture, and numInfo must be set
// before this call. GetMaskPixel8 reads entry 0 of each.
void Level::InitPsets() {
    infoPmap.SetName("infoPmap"_p, -1);
    infoBase.SetName("infoBase"_p, -1);
    infoRow.SetName("infoRow"_p, -1);
    infoPmap.ManualInit(numInfo);
    infoBase.ManualInit(numInfo);
    infoRow.ManualInit(numInfo);
}

uint16_t Level::GetPiece(char layer, long cell) {
    if (layer < 0 || layer >= numLayers || cell < 0 || cell >= numPieces)
        return 0xFFFF;
    return piece[uint32_t(layer)][uint32_t(cell)];
}

void Level::SetPiece(char layer, long cell, uint16_t p) {
    if (layer < 0 || layer >= numLayers || cell < 0 || cell >= numPieces)
        return;
    piece[uint32_t(layer)][uint32_t(cell)] = p;
}

int32_t Level::GetPieceNumber(short h, short v) {
    if (pieceWidth == 0 || pieceHeight == 0)
        return 0;
    // The inner max keeps the upper bound from falling below 0 in an empty level, where std::clamp
    // would be undefined. With 32-pixel pieces and 20 columns, the point (70, 40) lies in column 2
    // of row 1, which is cell 22. An empty level gives 0, which GetPiece then rejects as outside.
    const int32_t x = std::clamp<int32_t>(h, 0, std::max(levelRect.right - 1, 0));
    const int32_t y = std::clamp<int32_t>(v, 0, std::max(levelRect.bottom - 1, 0));
    return x / pieceWidth + (y / pieceHeight) * sizeX;
}

// The reverse of GetPieceNumber: in a level 20 columns wide, cell 22 is row 1, column 2, so with
// 32-pixel pieces its left is 64 and its top 32. The index itself is not checked against the
// number of cells.
Rect Level::GetPieceRect(long cell) {
    if (sizeX <= 0)
        return Rect{0, 0, 0, 0};
    const long row = cell / sizeX;
    const long column = cell - row * sizeX;
    const int16_t left = int16_t(column * pieceWidth);
    const int16_t top = int16_t(row * pieceHeight);
    return Rect{top, left, int16_t(top + pieceHeight), int16_t(left + pieceWidth)};
}

void Level::GetName(unsigned char* out) {
    CopyString(name, out);
}

void Level::GetPieceSetName(char index, unsigned char* out) {
    if (index < 0 || uint32_t(index) >= psetName.Size()) {
        out[0] = 0;
        return;
    }
    CopyString(psetName[uint32_t(index)], out);
}

void Level::SetActionHV(short h, short v) {
    actionH = h;
    actionV = v;
}

// Finds the piece under the point, then its mask tile, then the matching pixel inside that tile.
// Tiles lie in rows across information picture 0. For example, with 32-pixel pieces and a picture
// 320 wide, tile 13 is the fourth tile of the second row, so the point (70, 40) reads x = 6 + 96 =
// 102 and y = 8 + 32 = 40.
uint8_t Level::GetMaskPixel8(short h, short v, short layer, uint8_t animate) {
    if (layer < 0 || layer >= numLayers || numPieces <= 0 || infoPmap.Size() == 0 || !infoPmap[0] ||
        pieceWidth == 0 || pieceHeight == 0)
        return 0;
    const int32_t x0 = std::clamp<int32_t>(h, 0, levelRect.right - 1);
    const int32_t y0 = std::clamp<int32_t>(v, 0, levelRect.bottom - 1);
    const int32_t cell = x0 / pieceWidth + (y0 / pieceHeight) * sizeX;
    uint16_t p = piece[uint32_t(layer)][uint32_t(cell)];
    // Tested before the animation table is applied, so an empty cell gives 0 whatever entry 0 of
    // that table says.
    if (p == 0)
        return 0;
    if (animate)
        p = animTable[p];
    // The table holds signed values; the cast reads them as 0 to 65535, so a tile above 32767 does
    // not turn negative.
    const uint32_t tile = uint16_t(maskTable[p]);
    const PixMap& info = **infoPmap[0];
    const int32_t width = info.bounds.right - info.bounds.left;
    const int32_t height = info.bounds.bottom - info.bounds.top;
    const int32_t tilesPerRow = width / pieceWidth;
    // A picture narrower than one piece holds no whole tile, and the divisions below would divide
    // by zero.
    if (tilesPerRow <= 0)
        return 0;
    const int32_t x = x0 % pieceWidth + pieceWidth * int32_t(tile % uint32_t(tilesPerRow));
    const int32_t y = y0 % pieceHeight + int32_t(tile / uint32_t(tilesPerRow)) * pieceHeight;
    // A tile past the mask picture reads as nothing rather than past its end.
    if (y >= height)
        return 0;
    return infoBase[0][x + y * infoRow[0]];
}

uint8_t Level::GetMaskPixel1(short, short, short, uint8_t) {
    return 0;
}

uint8_t Level::GetMaskPixel4(short, short, short, uint8_t) {
    return 0;
}

// Gives the mask tile number, not a pixel. Unlike GetMaskPixel8 it does not single out empty
// cells: piece 0 is looked up in the tables like any other.
int16_t Level::PieceMask(char layer, long cell, uint8_t animate) {
    if (layer < 0 || layer >= numLayers || cell < 0 || cell >= numPieces)
        return 0;
    uint16_t p = piece[uint32_t(layer)][uint32_t(cell)];
    if (animate)
        p = animTable[p];
    return maskTable[p];
}

void Level::StripBasePiece(uint16_t* p, char set) {
    if (set < 0 || uint32_t(set) >= pset.Size() || !pset[uint32_t(set)])
        return;
    *p = uint16_t(*p - pset[uint32_t(set)]->basePiece);
}

// Copies a set's own mask entries to the level's table, moving each from its number within the set
// to its number in the level. The loop stops at the shorter of the piece count and the set's
// table, and other sets' entries stay as they are.
void Level::SyncMaskTable(char set) {
    if (set < 0 || uint32_t(set) >= pset.Size() || !pset[uint32_t(set)])
        return;
    PieceSet* s = pset[uint32_t(set)];
    for (int16_t i = 0; i < s->numPieces && uint32_t(i) < s->maskTable.Size(); ++i)
        maskTable[s->GlobalPiece(uint16_t(i))] = s->maskTable[uint32_t(i)];
}

void Level::SyncPropTable(char set) {
    if (set < 0 || uint32_t(set) >= pset.Size() || !pset[uint32_t(set)])
        return;
    PieceSet* s = pset[uint32_t(set)];
    for (int16_t i = 0; i < s->numPieces && uint32_t(i) < s->propTable.Size(); ++i)
        propTable[s->GlobalPiece(uint16_t(i))] = char(s->propTable[uint32_t(i)]);
}

void Level::RebuildPieceSetTable() {
    // Clearing everything first drops the numbers of sets that have since gone. Where two sets
    // claim the same number, the one with the higher index wins, because it is written last.
    for (uint32_t i = 0; i < psetTable.Size(); ++i)
        psetTable[i] = -1;
    for (uint32_t s = 0; s < pset.Size(); ++s) {
        PieceSet* set = pset[s];
        if (!set)
            continue;
        for (int16_t i = 0; i < set->numPieces; ++i)
            psetTable[set->GlobalPiece(uint16_t(i))] = char(s);
    }
}

uint8_t Level::CheckPieceRanges(uint8_t alert) {
    // The table must reflect the sets held now, since the test below takes -1 to mean that no set
    // owns the piece.
    RebuildPieceSetTable();
    bool cleared = false;
    for (int16_t l = 0; l < numLayers; ++l) {
        Array<unsigned short>& layer = piece[uint32_t(l)];
        for (int32_t c = 0; c < numPieces; ++c) {
            // Piece 0 means an empty cell and is skipped, so it does not count as a removal even
            // when no set owns it.
            if (layer[uint32_t(c)] != 0 && psetTable[layer[uint32_t(c)]] == -1) {
                layer[uint32_t(c)] = 0;
                cleared = true;
            }
        }
    }
    if (!cleared)
        return 0;
    changed = 1;
    if (alert)
        AlertDialog("Some pieces were removed because their parent piece sets are not available."_p,
                    ""_p, "OK"_p);
    return 1;
}

void Level::InitPieceSetTables(char) {}

// The table stores -1 for a number without a set, which the range test turns into null. The answer
// is only as current as the last RebuildPieceSetTable.
PieceSet* Level::SetOfPiece(uint16_t p) const {
    const int s = psetTable[p];
    if (s < 0 || uint32_t(s) >= pset.Size())
        return nullptr;
    return pset[uint32_t(s)];
}

// Pixel addresses are cached as raw pointers and go stale when a pixel map moves, so they are read
// again from the handles. Set pictures are refreshed only when the level loads pictures.
void Level::Realign() {
    if (loadPicts) {
        for (uint32_t s = 0; s < pset.Size(); ++s) {
            PieceSet* set = pset[s];
            if (!set)
                continue;
            set->pictBase = PixMapBaseOf(set->pict);
            set->pictRow = set->pict ? int16_t(PixMapRowBytes(*set->pict)) : 0;
            set->alphaBase = PixMapBaseOf(set->alphaPmap);
            set->alphaRow = set->alphaPmap ? int16_t(PixMapRowBytes(*set->alphaPmap)) : 0;
        }
    }
    for (uint32_t j = 0; j < infoPmap.Size() && j < infoBase.Size() && j < infoRow.Size(); ++j) {
        if (!infoPmap[j])
            continue;
        infoBase[j] = PixMapBaseOf(infoPmap[j]);
        infoRow[j] = int16_t(PixMapRowBytes(*infoPmap[j]));
    }
    backBase = PixMapBaseOf(backPmap);
    destBase = PixMapBaseOf(destPmap);
    tempBase = PixMapBaseOf(tempPmap);
    scratchBase = PixMapBaseOf(scratchPmap);
}

void Level::SetCryptKey(const unsigned char* key) {
    // A null key clears the stored key by setting its length to 0.
    if (!key) {
        cryptKey[0] = 0;
        return;
    }
    CopyString(key, cryptKey);
}

void Level::CheckBuiltIn() {
    // Relies on what the latest load left in dataPARAMS, so it must run before another load
    // replaces it. When the file is a different one, only the flag is cleared and the key stays as
    // it was.
    if (builtInRefNUM != -1 && dataPARAMS.homeResFile == builtInRefNUM) {
        CopyString(builtInCryptKEY, cryptKey);
        builtIn = 1;
    } else {
        builtIn = 0;
    }
}

// ---- The level list ---------------------------------------------------------------------

namespace {

// Walks the list with its own cursor; a walk already under way is fatal
// inside StartLoop.
bool ListHolds(Level* level) {
    bool found = false;
    for (levelList.StartLoop(); levelList.Looping(); levelList.NextLoop()) {
        if (levelList.CurItem() == level) {
            found = true;
            // Ends the walk before leaving the loop; otherwise it would still count as under way
            // at the next StartLoop.
            levelList.StopLoop();
            break;
        }
    }
    return found;
}

} // namespace

void AddLevel(Level* level) {
    if (!ListHolds(level))
        levelList.AddItem(level);
}

void RemoveLevel(Level* level) {
    // Repeats until no entry is left, and does nothing for a level that is not listed. Each search
    // has finished its walk before the list is changed.
    while (ListHolds(level))
        levelList.RemoveItem(level);
}

void RealignLevels() {
    // Realign must not add, remove or look up levels, since ListHolds would start a second walk
    // inside this one.
    for (levelList.StartLoop(); levelList.Looping(); levelList.NextLoop())
        levelList.CurItem()->Realign();
}
