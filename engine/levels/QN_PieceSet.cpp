// Piece sets: numbering, piece rectangles and properties, the 'pset' record,
// the set pictures and resizing.
#include "engine/levels/QN_PieceSet.h"

#include <algorithm>
#include <cstring>

#include "engine/blit/QN_ColorTests.h"
#include "engine/blit/QN_PixelUtils.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_PtrWrite.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_TileBlit.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_ResourceStore.h"

LinkedList<PieceSet*> psetLIST("( unnamed list )"_p);

namespace {

constexpr OSType kPictType = FourCC("PICT");

// name + " (alpha)", cut to 255 characters.
void AlphaName(ConstStringPtr name, Str255 out) {
    out[0] = 0;
    CopyString(name, out);
    AddString(" (alpha)"_p, out);
}

// name + suffix as a zero-terminated Mac Roman file name.
void FileName(ConstStringPtr name, const char* suffix, char out[300]) {
    // A name has at most 255 characters and the longest suffix, " (alpha).pct", has 12, so 268
    // bytes with the closing zero fit in the 300.
    PToCStr(name, out);
    std::strcat(out, suffix);
}

// Fills an 8-bit alpha map with 0: no pixel of the piece blends in.
void ClearAlphaMap(PixMapHandle alpha) {
    PixMap& map = **alpha;
    const int32_t rows = map.bounds.bottom - map.bounds.top;
    // Clears whole rows, padding included. A negative height counts as 0, since as a size_t it
    // would become huge.
    std::memset(map.baseAddr, 0, size_t(PixMapRowBytes(&map)) * size_t(std::max(rows, 0)));
}

void ReportDamagedSet(ConstStringPtr name) {
    ParamText_(name, nullptr, nullptr, nullptr);
    ErrorDialog("The piece set \"^0\" is damaged."_p, "PieceSet::Load()"_p, 0, 0);
}

// A pixel map of the level's own for a set's picture, named after the set
// and kept off the level's list of spare maps.
PixMapHandle NewSetPixMap(Level* level, int16_t width, int16_t height, ConstStringPtr name) {
    PixMapHandle pmap = level->NewPixMap(width, height, 1);
    SetPixMapName(pmap, name);
    // NewPixMap has listed the map, and DisposePixMaps destroys what is listed. Off the list, it
    // lives until the set's Dispose or Resize destroys it.
    level->levelPixMaps.RemoveItem(pmap);
    return pmap;
}

// Settles the alpha map after its picture was drawn into drawn (empty when
// there was none): without one no pixel blends, with one its values are
// held to the blend's range. Answers whether the set has alpha.
uint8_t SettleAlphaMap(PixMapHandle alpha, const Rect& drawn) {
    if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) {
        ClearAlphaMap(alpha);
        return 0;
    }
    ClampAlphaMap(alpha);
    return 1;
}

} // namespace

PieceSet::PieceSet()
    : name{0}, resID(0), pieceWidth(0), pieceHeight(0), basePiece(0), piecesH(0), piecesV(0),
      numPieces(0), hidden(0), pictRect{0, 0, 0, 0}, version(0), isPrivate(0), assembly(0),
      singleLayer(0), cryptKey{0}, pict(nullptr), pictBase(nullptr), pictRow(0), alphaPmap(nullptr),
      alphaBase(nullptr), alphaRow(0), hasAlpha(0), dataSize(0), builtIn(0) {
    rect.SetName("this->rect"_p, -1);
    maskTable.SetName("this->maskTable"_p, -1);
    propTable.SetName("this->propTable"_p, -1);
    layerTable.SetName("this->layerTable"_p, -1);
    animTable.SetName("this->animTable"_p, -1);
    animDelay.SetName("this->animDelay"_p, -1);
    curAnimDelay.SetName("this->curAnimDelay"_p, -1);
}

// Destroys no pixel map: Dispose has to run before, with the level at hand.
PieceSet::~PieceSet() = default;

// Piece numbers lie in a grid 256 columns wide, with the column in the low byte and the row in the
// high byte. With basePiece 0x0210 and 8 columns, index 19 is column 3 of row 2, so its number is
// 0x0413. The test for no columns avoids a division by zero.
uint16_t PieceSet::GlobalPiece(uint16_t index) const {
    if (piecesH <= 0)
        return basePiece;
    return uint16_t(basePiece + (index / piecesH) * 256 + index % piecesH);
}

// The reverse of GlobalPiece: 0x0413 in a set at 0x0210 with 8 columns gives 3 + 2 * 8 = 19. The
// answer can be negative or too large for a number outside the set, and can even look valid for
// one beside it, so callers have to check it.
int32_t PieceSet::LocalPiece(uint16_t p) const {
    return (int32_t(p & 0xFF) - int32_t(basePiece & 0xFF)) +
           (int32_t(p >> 8) - int32_t(basePiece >> 8)) * piecesH;
}

void PieceSet::GetName(unsigned char* out) const {
    CopyString(name, out);
}

// Derives numPieces and the rectangles from the grid and piece size, which must be set before.
// ReadRecord and Resize hold both counts to 127, so the product is at most 16129 and fits. With 32
// x 32 pieces in 8 columns, index 19 has its left at 96 and its top at 64.
void PieceSet::SetPieceRects() {
    numPieces = int16_t(piecesH * piecesV);
    rect.ManualInit(uint32_t(std::max<int16_t>(numPieces, 0)));
    for (int16_t i = 0; i < numPieces; ++i) {
        const int16_t column = int16_t(i % piecesH);
        const int16_t row = int16_t(i / piecesH);
        const int16_t left = int16_t(column * pieceWidth);
        const int16_t top = int16_t(row * pieceHeight);
        rect[uint32_t(i)] = Rect{top, left, int16_t(top + pieceHeight), int16_t(left + pieceWidth)};
    }
}

int16_t PieceSet::CalcPieceProp(uint16_t index) {
    int16_t prop = 0;
    if (pict && index < rect.Size()) {
        const int32_t keyed =
            RectHasColor(pict, &rect[index], int32_t(KeyColorForDepth((**pict).pixelSize)));
        // A result of 0 for the key colour becomes property 1, a result of 2 becomes 0, and
        // anything else becomes 2. Without a picture the property stays 0.
        prop = keyed == 0 ? 1 : (keyed == 2 ? 0 : 2);
    }
    const int32_t custom = APPL.CalcCustomPieceProp(this, index);
    // The application's hook has the last word; -1 means it leaves the value found above.
    if (custom != -1)
        prop = int16_t(custom);
    return prop;
}

// ---- The record ---------------------------------------------------------------------------

OSErr PieceSet::ReadRecord(const uint8_t* data, size_t size) {
    // Empties the tables before reporting, so a refused record leaves a set of no pieces and not a
    // half-filled one.
    auto damaged = [&]() {
        numPieces = 0;
        rect.Dispose();
        maskTable.Dispose();
        propTable.Dispose();
        layerTable.Dispose();
        animTable.Dispose();
        animDelay.Dispose();
        curAnimDelay.Dispose();
        ReportDamagedSet(name);
        return kPieceSetDamagedErr;
    };
    // The shortest header is 9 bytes; version 1 has one more, which is checked once the version is
    // known.
    if (!data || size < 9)
        return damaged();
    version = int8_t(data[0]);
    // An unknown version is reported and then read as version 3; the length test below still
    // decides whether the record is accepted.
    if (version < 1 || version > 3) {
        Str31 number = {0};
        AddNumToString(version, number);
        ParamText_(name, nullptr, nullptr, nullptr);
        AlertDialog("Version is invalid for pset \"^0.\""_p, number, "OK"_p);
        version = 3;
    }
    // Read as signed bytes, so a stored 128 or more turns negative and is refused below.
    const int8_t width = int8_t(data[1]);
    const int8_t height = int8_t(data[2]);
    const int8_t columns = int8_t(data[3]);
    const int8_t rows = int8_t(data[4]);
    basePiece = GetU16(data + 5);
    size_t pos = 7;
    if (size < (version == 1 ? 10u : 9u))
        return damaged();
    // Version 1 has one layer value for the whole set; it is spread over layerTable further down.
    if (version == 1)
        singleLayer = int8_t(data[pos++]);
    hidden = data[pos++];
    isPrivate = data[pos++];
    // Pieces are at least one pixel, and the set's numbers stay within the
    // 256-column numbering space and below 65536.
    if (width < 1 || height < 1 || columns < 1 || rows < 1 || (basePiece & 0xFF) + columns > 256 ||
        (basePiece >> 8) + rows > 256)
        return damaged();
    const size_t n = size_t(columns) * size_t(rows);
    // Each piece takes 4 bytes for mask and property, 1 for its layer from version 2 on, and 3 for
    // its animation in version 3. For 32 pieces that makes 138, 169 and 265 bytes in versions 1, 2
    // and 3. The length has to match exactly, so the reads below stay inside the block.
    const size_t need = pos + 4 * n + (version >= 2 ? n : 0) + (version == 3 ? 3 * n : 0);
    if (size != need)
        return damaged();

    pieceWidth = uint16_t(width);
    pieceHeight = uint16_t(height);
    piecesH = columns;
    piecesV = rows;
    // Must come before the animation table is read, since the checks there use numPieces and
    // piecesH.
    SetPieceRects();
    maskTable.ManualInit(uint32_t(n));
    propTable.ManualInit(uint32_t(n));
    layerTable.ManualInit(uint32_t(n));
    animTable.ManualInit(uint32_t(n));
    animDelay.ManualInit(uint32_t(n));
    for (size_t i = 0; i < n; ++i)
        maskTable[uint32_t(i)] = short(GetU16(data + pos + 2 * i));
    pos += 2 * n;
    for (size_t i = 0; i < n; ++i)
        propTable[uint32_t(i)] = short(GetU16(data + pos + 2 * i));
    pos += 2 * n;
    if (version == 1) {
        for (size_t i = 0; i < n; ++i)
            layerTable[uint32_t(i)] = char(singleLayer);
    } else {
        for (size_t i = 0; i < n; ++i)
            layerTable[uint32_t(i)] = char(data[pos + i]);
        pos += n;
    }
    if (version == 3) {
        for (size_t i = 0; i < n; ++i) {
            // Three bytes per piece: the number of the next piece, then the delay.
            const uint16_t next = GetU16(data + pos + 3 * i);
            // A piece animates within its own set: drawing looks the frame up
            // in the set of the piece stored in the cell.
            if (next != 0) {
                const int32_t local = LocalPiece(next);
                // The range test alone is not enough. In a set at 0x0210 with 8 columns and 4
                // rows, 0x040F lies left of the set yet gives 15; GlobalPiece(15) is 0x0317, so
                // the mismatch exposes it.
                if (local < 0 || local >= numPieces || GlobalPiece(uint16_t(local)) != next)
                    return damaged();
            }
            animTable[uint32_t(i)] = next;
            animDelay[uint32_t(i)] = char(data[pos + 3 * i + 2]);
        }
    }
    curAnimDelay = animDelay;
    return noErr;
}

// Without a level, pictures are wanted by default, but there must be a map to draw into or a level
// that may supply one. A hidden set gets its picture only when loadHidden asks for it.
bool PieceSet::WantsPictures(PixMapHandle pmap, Level* level, uint8_t loadHidden) const {
    const bool load = level ? level->loadPicts != 0 : true;
    return load && (pmap || level) && (!hidden || loadHidden);
}

// Finds the set by name, decodes its record and then, if wanted, its picture. A result of -1 means
// the record was not found or could not be loaded; other errors come from the record or the
// picture.
OSErr PieceSet::Load_Resource(const unsigned char* setName, PixMapHandle pmap, Level* level,
                              uint8_t loadHidden) {
    CopyString(setName, name);
    // Looked up quietly: a set missing here may still come from its file.
    StoredResource* found = ResGetNamed(kPieceSetType, setName, true);
    if (!found)
        return -1;
    Str255 foundName = {0};
    ResGetInfo(found, &resID, nullptr, foundName);
    // The stored name replaces the one asked for, since the pictures are looked up under it too.
    CopyString(foundName, name);

    void* block = nullptr;
    dataPARAMS.searchAllFiles = 1;
    dataPARAMS.reportErrors = 0;
    if (LoadData_Name(&block, kPieceSetType, name) != noErr || !block)
        return -1;
    dataSize = uint32_t(GetPtrSize(block));
    // homeResFile is read after the load, to tell whether the record came from the built-in file.
    // Only then is the built-in key taken over; otherwise a key already in cryptKey stays in
    // force.
    if (builtInRefNUM != -1 && dataPARAMS.homeResFile == builtInRefNUM) {
        CopyString(builtInCryptKEY, cryptKey);
        builtIn = 1;
    } else {
        builtIn = 0;
    }
    // Decoded in place, and before ReadRecord, which would otherwise take the coded bytes for a
    // header.
    if (cryptKey[0])
        CryptData(static_cast<char*>(block), long(dataSize), cryptKey);
    OSErr err = ReadRecord(static_cast<const uint8_t*>(block), dataSize);
    // ReadRecord has copied its values into the tables, so the block can go even when the record
    // was refused.
    DisposeData(&block);
    if (err != noErr)
        return err;
    if (WantsPictures(pmap, level, loadHidden))
        err = LoadPict_Resource(level, pmap);
    return err;
}

// Writes the version 3 layout whatever version was read, so field order and sizes have to match
// ReadRecord.
OSErr PieceSet::Save_Resource() {
    version = 3;
    const size_t n = size_t(std::max<int16_t>(numPieces, 0));
    // Each table must cover every piece, as the loops below read n entries from each.
    if (maskTable.Size() < n || propTable.Size() < n || layerTable.Size() < n ||
        animTable.Size() < n || animDelay.Size() < n)
        return paramErr;
    // A 9-byte header and 8 bytes per piece: 2 for the mask, 2 for the property, 1 for the layer
    // and 3 for the animation.
    Ptr block = NewPtrClear(9 + 8 * n);
    if (!block) {
        ReportMemoryError("PieceSet.Save()"_p);
        return memFullErr;
    }
    char* p = block;
    PtrWrite_Char(p, char(version));
    PtrWrite_Char(p, char(pieceWidth));
    PtrWrite_Char(p, char(pieceHeight));
    PtrWrite_Char(p, char(piecesH));
    PtrWrite_Char(p, char(piecesV));
    PtrWrite_Short(p, int16_t(basePiece));
    PtrWrite_Char(p, char(hidden));
    PtrWrite_Char(p, char(isPrivate));
    for (size_t i = 0; i < n; ++i)
        PtrWrite_Short(p, maskTable[uint32_t(i)]);
    for (size_t i = 0; i < n; ++i)
        PtrWrite_Short(p, propTable[uint32_t(i)]);
    for (size_t i = 0; i < n; ++i)
        PtrWrite_Char(p, layerTable[uint32_t(i)]);
    for (size_t i = 0; i < n; ++i) {
        PtrWrite_Short(p, int16_t(animTable[uint32_t(i)]));
        PtrWrite_Char(p, animDelay[uint32_t(i)]);
    }
    // Coded last, once the whole block is written; Load_Resource undoes it with the same key.
    if (cryptKey[0])
        CryptData(block, long(9 + 8 * n), cryptKey);
    void* data = block;
    const OSErr err = SaveData_ID(&data, kPieceSetType, resID, name);
    DisposeData(&data);
    if (hasAlpha) {
        bool blended = false;
        // Properties 7, 8 and 9 are the ones that keep the alpha picture; if no piece has one of
        // them, the stored picture is deleted.
        for (size_t i = 0; i < n; ++i) {
            const short prop = propTable[uint32_t(i)];
            blended = blended || prop == 7 || prop == 8 || prop == 9;
        }
        if (!blended) {
            Str255 alphaName;
            AlphaName(name, alphaName);
            DeleteData_Name(kPictType, alphaName);
        }
    }
    SystemIdle();
    return err;
}

// ---- Pictures --------------------------------------------------------------------------------

OSErr PieceSet::BindPicture(PixMapHandle pmap) {
    SetPixMapInUse(pmap, 1);
    pict = pmap;
    pictBase = PixMapBaseOf(pmap);
    pictRow = int16_t(PixMapRowBytes(*pmap));
    hasAlpha = 0;
    alphaPmap = GetPixMapAlpha(pmap);
    alphaBase = PixMapBaseOf(alphaPmap);
    alphaRow = alphaPmap ? int16_t(PixMapRowBytes(*alphaPmap)) : 0;
    if (!GridFits()) {
        ReportDamagedSet(name);
        return kPieceSetDamagedErr;
    }
    return noErr;
}

// Compared in 32 bits: 8 columns of 32 pixels need a map at least 256 wide. With no picture there
// is nothing to exceed.
bool PieceSet::GridFits() const {
    if (!pict)
        return true;
    const Rect& b = (**pict).bounds;
    return int32_t(piecesH) * pieceWidth <= b.right - b.left &&
           int32_t(piecesV) * pieceHeight <= b.bottom - b.top;
}

OSErr PieceSet::LoadPict_Resource(Level* level, PixMapHandle pmap) {
    StoredResource* found = ResGetNamed(kPictType, name, true);
    Rect frame = {0, 0, 0, 0};
    if (found) {
        // Opened only to learn the frame, and to treat a picture that cannot be read like a
        // missing one; the drawing below loads it again by name.
        Picture** picture = NewPicture(ResData(found), ResSize(found));
        if (!picture || GetPictureFrame(picture, &frame) != noErr)
            found = nullptr;
        DisposePicture(picture);
    }
    if (!found) {
        // The built-in levels file is the game's own data; a set brought by
        // the user only fails its room.
        ErrorDialog("Unable to load the 'PICT' resource."_p, "PieceSet::Load()"_p, 0, builtIn);
        return -1;
    }
    // From here on resID is the picture's ID, and Save_Resource and SavePict_Resource write under
    // it.
    ResGetInfo(found, &resID, nullptr, nullptr);
    // The new map follows the picture's frame, not the grid, so BindPicture can still refuse a
    // picture smaller than the grid.
    if (level && level->ownPixMaps && !pmap)
        pmap = NewSetPixMap(level, frame.right, frame.bottom, name);
    // Without a map the record alone counts as loaded.
    if (!pmap)
        return noErr;
    const OSErr bound = BindPicture(pmap);
    if (bound != noErr)
        return bound;
    dataPARAMS.searchAllFiles = 1;
    dataPARAMS.reportErrors = 0;
    PlacePicture_Point(kPictType, name, pmap, 0, 0, nullptr, &pictRect);
    if (alphaPmap) {
        Str255 alphaName;
        AlphaName(name, alphaName);
        // Starts empty, which is how SettleAlphaMap recognises that no alpha picture was drawn.
        Rect drawn = {0, 0, 0, 0};
        dataPARAMS.searchAllFiles = 1;
        dataPARAMS.reportErrors = 0;
        PlacePicture_Point(kPictType, alphaName, alphaPmap, 0, 0, nullptr, &drawn);
        hasAlpha = SettleAlphaMap(alphaPmap, drawn);
    }
    return noErr;
}

// Loads the pictures from files in the level's set folder, so it needs a level that has one. A new
// map gets the size of the grid, so the piece counts and sizes must be set before the call.
OSErr PieceSet::LoadPict(Level* level, PixMapHandle pmap) {
    FileClass* folder = level ? level->psetFolder : nullptr;
    if (!folder)
        return -1;
    if (level->ownPixMaps && !pmap)
        pmap = NewSetPixMap(level, int16_t(piecesH * pieceWidth), int16_t(piecesV * pieceHeight),
                            name);
    if (!pmap)
        return noErr;
    const OSErr bound = BindPicture(pmap);
    if (bound != noErr)
        return bound;
    char file[300];
    FileName(name, ".pct", file);
    Picture** picture = nullptr;
    OSErr err = LoadPictFile(&picture, file, nullptr, folder);
    if (err != noErr)
        return err;
    PlacePicHandle_Point(picture, pmap, 0, 0, 0, nullptr, &pictRect);
    DisposePicture(picture);
    if (alphaPmap) {
        FileName(name, " (alpha).pct", file);
        Picture** alpha = nullptr;
        Rect drawn = {0, 0, 0, 0};
        // A missing alpha file is no error: drawn stays empty and the set goes without alpha.
        if (LoadPictFile(&alpha, file, nullptr, folder) == noErr) {
            PlacePicHandle_Point(alpha, alphaPmap, 0, 0, 0, nullptr, &drawn);
            DisposePicture(alpha);
        }
        hasAlpha = SettleAlphaMap(alphaPmap, drawn);
    }
    return noErr;
}

namespace {

// A picture of the grid's area of a pixel map, as a block SaveData takes.
Ptr GridPicture(PixMapHandle pm, int16_t width, int16_t height) {
    // The caller owns the block. Null stands for a missing map as well as for lack of memory, and
    // both reach the callers' result as memFullErr.
    if (!pm)
        return nullptr;
    Rect r = {0, 0, height, width};
    Picture** picture = MakePicture(pm, &r);
    if (!picture)
        return nullptr;
    Ptr block = NewPtr(PictureDataSize(picture));
    if (block)
        std::memcpy(block, PictureData(picture), PictureDataSize(picture));
    DisposePicture(picture);
    return block;
}

} // namespace

OSErr PieceSet::SavePict_Resource() {
    // Only the grid's area is stored; pixels of the map beyond the last column or row are left
    // out.
    void* block = GridPicture(pict, int16_t(piecesH * pieceWidth), int16_t(piecesV * pieceHeight));
    if (!block)
        return memFullErr;
    const OSErr err = SaveData_ID(&block, kPictType, resID, name);
    DisposeData(&block);
    return err;
}

OSErr PieceSet::SaveAlpha_Resource() {
    void* block =
        GridPicture(alphaPmap, int16_t(piecesH * pieceWidth), int16_t(piecesV * pieceHeight));
    if (!block)
        return memFullErr;
    Str255 alphaName;
    AlphaName(name, alphaName);
    // Saved by name, since resID belongs to the main picture and the loading code finds the alpha
    // picture by name.
    const OSErr err = SaveData_Name(&block, kPictType, alphaName);
    DisposeData(&block);
    return err;
}

OSErr PieceSet::SavePict(FileClass* folder) {
    // Rect takes top, left, bottom, right, so the height comes before the width.
    Rect r = {0, 0, int16_t(piecesV * pieceHeight), int16_t(piecesH * pieceWidth)};
    Picture** picture = pict ? MakePicture(pict, &r) : nullptr;
    if (!picture)
        return memFullErr;
    const OSErr err = SavePictFile(picture, name, folder);
    DisposePicture(picture);
    return err;
}

OSErr PieceSet::SaveAlpha(FileClass* folder) {
    Rect r = {0, 0, int16_t(piecesV * pieceHeight), int16_t(piecesH * pieceWidth)};
    Picture** picture = alphaPmap ? MakePicture(alphaPmap, &r) : nullptr;
    if (!picture)
        return memFullErr;
    Str255 alphaName;
    AlphaName(name, alphaName);
    const OSErr err = SavePictFile(picture, alphaName, folder);
    DisposePicture(picture);
    return err;
}

// ---- Resizing and releasing -------------------------------------------------------------------

void PieceSet::Resize(short h, short v, Level* level) {
    // The record stores the counts as signed bytes, hence 127, and numbers must stay inside the
    // 256 x 256 grid: a set starting at column 250 cannot be 8 wide, as 258 is over 256.
    if (h < 1 || v < 1 || h > 127 || v > 127 || (basePiece & 0xFF) + h > 256 ||
        (basePiece >> 8) + v > 256)
        return;
    const int16_t oldH = piecesH;
    const int16_t oldV = piecesV;
    if (level && level->ownPixMaps && level->pieceWidth && level->pieceHeight) {
        level->levelPixMaps.RemoveItem(pict);
        DestroyPixMap(&pict);
        // Set before LoadPict, whose BindPicture measures the new map against the grid.
        piecesH = h;
        piecesV = v;
        PixMapHandle pm =
            level->NewPixMap(int16_t(h * level->pieceWidth), int16_t(v * level->pieceHeight), 1);
        // Off the spare list before loading, like the maps from NewSetPixMap, so DisposePixMaps
        // does not destroy the set's picture.
        level->levelPixMaps.RemoveItem(pm);
        LoadPict(level, pm);
    }
    // The old values, as many as there were (not a fixed number of them).
    Array<short> prevMask(0, "prevMask"_p);
    Array<short> prevProp(0, "prevProp"_p);
    Array<char> prevLayer(0, "prevLayer"_p);
    Array<unsigned short> prevAnimTable(0, "prevAnimTable"_p);
    Array<char> prevAnimDelay(0, "prevAnimDelay"_p);
    // Saved before ManualInit sets the tables up anew for the new count.
    prevMask = maskTable;
    prevProp = propTable;
    prevLayer = layerTable;
    prevAnimTable = animTable;
    prevAnimDelay = animDelay;

    piecesH = h;
    piecesV = v;
    numPieces = int16_t(h * v);
    const uint32_t n = uint32_t(numPieces);
    maskTable.ManualInit(n);
    propTable.ManualInit(n);
    layerTable.ManualInit(n);
    animTable.ManualInit(n);
    animDelay.ManualInit(n);
    SetPieceRects();
    // Only pieces in both grids are carried over, and their index changes with the column count:
    // going from 4 to 6 columns, row 1 column 2 moves from 6 to 8. The size tests cover tables
    // shorter than the old grid.
    for (int16_t row = 0; row < v && row < oldV; ++row) {
        for (int16_t column = 0; column < h && column < oldH; ++column) {
            const uint32_t from = uint32_t(row * oldH + column);
            const uint32_t to = uint32_t(row * h + column);
            if (from < prevMask.Size())
                maskTable[to] = prevMask[from];
            if (from < prevProp.Size())
                propTable[to] = prevProp[from];
            if (from < prevLayer.Size())
                layerTable[to] = prevLayer[from];
            if (from < prevAnimTable.Size())
                animTable[to] = prevAnimTable[from];
            if (from < prevAnimDelay.Size())
                animDelay[to] = prevAnimDelay[from];
        }
    }
    // The countdowns keep their values, but there must be one per piece.
    curAnimDelay.Resize(n);
    if (level)
        level->RebuildPieceSetTable();
}

// Releases the picture. It is destroyed only when the level owns its maps; otherwise it is just
// marked as free and left to its owner.
void PieceSet::Dispose(Level* level) {
    rect.Dispose();
    if (pict) {
        SetPixMapInUse(pict, 0);
        if (level && level->ownPixMaps) {
            level->levelPixMaps.RemoveItem(pict);
            DestroyPixMap(&pict);
        }
    }
    // The alpha map was obtained from the picture's map and is not destroyed separately; its
    // pointers are only cleared so that nothing reaches it through the set.
    pict = nullptr;
    pictBase = nullptr;
    alphaPmap = nullptr;
    alphaBase = nullptr;
}
