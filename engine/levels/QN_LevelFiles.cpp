// Level editor files: a level and its piece sets as property-list files
// (name + ".plist") with the sets' pictures as picture files (name + ".pct",
// name + " (alpha).pct"), and removing pieces' definitions from a header
// text.
//
// Level file keys: "Piece Width", "Piece Height", "Size X", "Size Y",
// "Layers" (integers); "Pieces" (data: every cell of every layer, layer 0
// first, 16-bit big-endian); "Piece Sets" (a dictionary of empty strings
// keyed by set name, in order); "Sky Map" (string, written, not read).
// Piece-set file keys: "Piece Width", "Piece Height", "Pieces H",
// "Pieces V", "Base Piece" (integers); "Hidden", "Private" (booleans);
// "Mask Table", "Prop Table", "Anim Table" (16-bit big-endian data);
// "Layer Table", "Anim Delay" (one byte per piece).
//
// Saving reads the old file's keys and saves the whole new text over it as
// every save of the user's files is made: a new file appears only whole, a
// link has the file it leads to saved (a link to nothing makes it), and a
// pipe, device or folder is refused before anything is written.
//
// Reading checks every size and data length against the others before the
// level or set changes; a file that disagrees with itself is reported and
// refused, never fatally.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_SaveFailures.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"

namespace {

// name + ".plist".
void PlistName(ConstStringPtr name, Str63 out) {
    out[0] = 0;
    CopyString(name, out);
    AddString(".plist"_p, out);
}

// A root read from an open file, its children released when it goes.
struct PlistRoot {
    PlistTag tag;
    ~PlistRoot() { tag.DeleteChildren(); }
};

// A property-list file of the folder being saved: name + ".plist", named
// whether or not it exists, and the tree it is to hold.
struct PlistSave {
    Str63 fileName = {0};
    FSSpec spec = {0, 0, {0}};
    std::string path;
    PlistRoot root;
};

// Names the file and reads its current property list into the root, so
// that keys other than the ones the save sets remain. Nothing is read for
// a file that does not exist (a link to nothing among them); one that is
// there but cannot be read, or that the save would refuse (a pipe, a
// device, a folder, a folder that cannot be written), answers the error
// before anything is written, as a file that cannot be opened.
OSErr BeginPlistSave(ConstStringPtr name, FileClass* folder, PlistSave* save) {
    PlistName(name, save->fileName);
    // Named in a report whatever stops the save.
    CopyString(save->fileName, save->spec.name);
    OSErr err = ItemInFolder(folder, save->fileName, &save->spec);
    if (err == noErr)
        err = FSSpecToPath(save->spec, &save->path);
    if (err == noErr)
        err = CheckFileSave(save->path);
    if (err != noErr)
        return err;
    std::vector<uint8_t> bytes;
    err = FSReadDataFork(save->path, &bytes);
    if (err == fnfErr)
        return noErr;
    if (err != noErr)
        return err;
    if (bytes.size() > size_t(INT32_MAX))
        return memFullErr;
    TextBuffer buffer;
    buffer.WriteData(bytes.data(), int32_t(bytes.size()));
    buffer.SetPos(0);
    // Text that is no property list leaves the keys it could read.
    save->root.tag.LoadBuffer(&buffer);
    return noErr;
}

// Saves the tree over the file whole, as every save of the user's files is
// made (FSSaveDataFile), and points file at it, closed.
OSErr FinishPlistSave(PlistSave* save, FileClass* file, FileClass* folder) {
    TextBuffer buffer;
    save->root.tag.SaveBuffer(&buffer);
    const OSErr err = FSSaveDataFile(save->spec, reinterpret_cast<const uint8_t*>(buffer.Start()),
                                     size_t(buffer.DataSize()), kAnyTypeCreator, kAnyTypeCreator);
    if (err == noErr)
        FindFile(file, save->fileName, folder, kAnyTypeCreator, kAnyTypeCreator, 1);
    return err;
}

bool PlistSafe(ConstStringPtr text) {
    return !CharInPStr('<', text) && !CharInPStr('>', text);
}

int32_t Number(PlistTag& root, const char* key, int32_t fallback) {
    int32_t value = fallback;
    root.GetNumber(key, &value, 0);
    return value;
}

void ReportDamagedFile(ConstStringPtr what, ConstStringPtr name, ConstStringPtr why) {
    ParamText_(what, name, nullptr, nullptr);
    ErrorDialog("The ^0 file \"^1\" is damaged."_p, why, 0, 0);
}

void ReportDamagedFile(ConstStringPtr what, ConstStringPtr name, const char* why) {
    Str255 text;
    CToPStr(why, text);
    ReportDamagedFile(what, name, text);
}

} // namespace

// ---- Level files -----------------------------------------------------------------------

OSErr Level::Save(FileClass* file, FileClass* folder) {
    if (!file || !folder)
        return paramErr;
    PlistSave save;
    const OSErr err = BeginPlistSave(name, folder, &save);
    if (err != noErr)
        return err;
    PlistRoot& root = save.root;
    root.tag.SetNumber("Piece Width", pieceWidth);
    root.tag.SetNumber("Piece Height", pieceHeight);
    root.tag.SetNumber("Size X", sizeX);
    root.tag.SetNumber("Size Y", sizeY);
    root.tag.SetNumber("Layers", numLayers);
    const size_t cells = size_t(std::max<int32_t>(numPieces, 0));
    std::vector<uint8_t> pieces;
    pieces.reserve(size_t(std::max<int16_t>(numLayers, 0)) * cells * 2);
    for (int16_t l = 0; l < numLayers; ++l)
        for (size_t c = 0; c < cells; ++c)
            PutU16(pieces, piece[uint32_t(l)][uint32_t(c)]);
    root.tag.SetData("Pieces", pieces.data(), int32_t(pieces.size()));
    PlistTag* sets = root.tag.FindDictionary("Piece Sets", 1);
    sets->DeleteChildren();
    for (int16_t s = 0; s < numPsets && uint32_t(s) < psetName.Size(); ++s) {
        // A key cannot hold the property list's own brackets.
        if (!PlistSafe(psetName[uint32_t(s)]))
            continue;
        char key[32];
        PToCStr(psetName[uint32_t(s)], key);
        sets->NewTag("string", key, "");
    }
    char sky[32];
    PToCStr(skyMap.name, sky);
    root.tag.SetString("Sky Map", sky);
    return FinishPlistSave(&save, file, folder);
}

OSErr Level::Load(FileClass* file, uint8_t loadSets, uint8_t init, const unsigned char* levelName) {
    if (!file)
        return paramErr;
    OSErr err = OpenFile(file, 1, 0, 1);
    if (err != noErr)
        return err;
    name[0] = 0;
    if (levelName && levelName[0])
        CopyString(levelName, name);
    PlistRoot root;
    err = root.tag.LoadFile(file);
    CloseFile(file);
    if (err != noErr) {
        ReportDamagedFile("level"_p, name, "Level::Load()"_p);
        return err;
    }
    CheckBuiltIn();

    const int32_t pw = Number(root.tag, "Piece Width", pieceWidth ? pieceWidth : 32);
    const int32_t ph = Number(root.tag, "Piece Height", pieceHeight ? pieceHeight : 32);
    const int32_t sx = Number(root.tag, "Size X", sizeX);
    const int32_t sy = Number(root.tag, "Size Y", sizeY);
    const int32_t layers = Number(root.tag, "Layers", numLayers);
    PlistTag* sets = root.tag.FindDictionary("Piece Sets", 0);
    const int32_t setCount = sets ? sets->NumChildren() : 0;
    const char* why = nullptr;
    if (pw < 1 || pw > 127 || ph < 1 || ph > 127 || sx < 1 || sy < 1 || layers < 1 ||
        layers > kMaxLevelLayers || sx * pw > 32767 || sy * ph > 32767)
        why = "Its sizes are out of range.";
    else if (sx * pw < APPL.gameWidth || sy * ph < APPL.gameHeight)
        why = "It is smaller than the view.";
    else if (setCount > kMaxLevelPieceSets)
        why = "It names more than 11 piece sets.";
    else if (!init && (sx != sizeX || sy != sizeY || layers != numLayers))
        why = "Its size differs from the level's.";
    Ptr cells = nullptr;
    int32_t cellBytes = 0;
    const bool hasPieces = root.tag.GetData("Pieces", &cells, &cellBytes) == noErr;
    // In 64 bits: the largest sizes allowed above overflow 32.
    if (!why && hasPieces && int64_t(cellBytes) != int64_t(layers) * sx * sy * 2)
        why = "Its cell count disagrees with its size.";
    if (why) {
        DisposePtr(cells);
        ReportDamagedFile("level"_p, name, why);
        if (init)
            Dispose();
        return kLevelDamagedErr;
    }

    pieceWidth = uint16_t(pw);
    pieceHeight = uint16_t(ph);
    if (init) {
        psetName.SetName("psetName"_p, -1);
        psetName.ManualInit(uint32_t(setCount));
        for (int32_t s = 0; s < setCount; ++s)
            sets->GetChild(uint16_t(s))->GetName(psetName[uint32_t(s)]);
        Init(int16_t(sx), int16_t(sy), int16_t(layers), int16_t(setCount));
    }
    if (hasPieces) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(cells);
        for (int16_t l = 0; l < numLayers; ++l)
            for (int32_t c = 0; c < numPieces; ++c)
                piece[uint32_t(l)][uint32_t(c)] = GetU16(p + (size_t(l) * numPieces + c) * 2);
        if (DisposePtr(cells) != noErr)
            ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Levels"_p, ""_p, 0,
                        1);
    }
    if (init)
        InitPsets();
    if (!loadSets)
        return noErr;
    err = LoadPieceSets();
    if (err != noErr) {
        Dispose();
        return err;
    }
    for (int16_t l = 0; l < numLayers; ++l) {
        for (int32_t c = 0; c < numPieces; ++c) {
            const uint16_t p = piece[uint32_t(l)][uint32_t(c)];
            if (p != 0 && psetTable[p] == -1) {
                ReportDamagedFile("level"_p, name,
                                  "A cell holds a piece of none of its piece sets."_p);
                Dispose();
                return kLevelDamagedErr;
            }
        }
    }
    return noErr;
}

OSErr Level::Revert(FileClass* file) {
    return Load(file, 0, 0, nullptr);
}

// ---- Piece-set files -------------------------------------------------------------------------

OSErr PieceSet::Save(FileClass* file, FileClass* folder) {
    if (!file || !folder)
        return paramErr;
    PlistSave save;
    const OSErr err = BeginPlistSave(name, folder, &save);
    if (err != noErr) {
        // The file and why, in words, where a bare error number would say
        // neither.
        Str255 why;
        SaveFailureLine(save.spec, err, why);
        ParamText_(why, nullptr, nullptr, nullptr);
        ErrorDialog("^0\t\rFailed to open piece set file."_p, "PieceSet.Save()"_p, 0, 1);
        return err;
    }
    PlistRoot& root = save.root;
    root.tag.SetNumber("Piece Width", pieceWidth);
    root.tag.SetNumber("Piece Height", pieceHeight);
    root.tag.SetNumber("Pieces H", piecesH);
    root.tag.SetNumber("Pieces V", piecesV);
    root.tag.SetNumber("Base Piece", basePiece);
    root.tag.SetBoolean("Hidden", hidden);
    root.tag.SetBoolean("Private", isPrivate);
    root.tag.SaveArray("Mask Table", maskTable);
    root.tag.SaveArray("Prop Table", propTable);
    root.tag.SaveArray("Layer Table", layerTable);
    root.tag.SaveArray("Anim Table", animTable);
    root.tag.SaveArray("Anim Delay", animDelay);
    return FinishPlistSave(&save, file, folder);
}

OSErr PieceSet::Load(const unsigned char* setName, PixMapHandle pmap, Level* level,
                     uint8_t loadHidden) {
    if (!level || !level->psetFolder)
        return -1;
    CopyString(setName, name);
    Str63 fileName;
    PlistName(name, fileName);
    FileClass file;
    OSErr err = FindFile(&file, fileName, level->psetFolder, kAnyTypeCreator, kAnyTypeCreator, 1);
    if (err != noErr)
        return -1;
    err = OpenFile(&file, 1, 0, 1);
    if (err != noErr)
        return err;
    PlistRoot root;
    err = root.tag.LoadFile(&file);
    CloseFile(&file);
    if (err != noErr) {
        ReportDamagedFile("piece set"_p, name, "PieceSet::Load()"_p);
        return err;
    }
    const int32_t pw = Number(root.tag, "Piece Width", 0);
    const int32_t ph = Number(root.tag, "Piece Height", 0);
    const int32_t columns = Number(root.tag, "Pieces H", 0);
    const int32_t rows = Number(root.tag, "Pieces V", 0);
    const int32_t base = Number(root.tag, "Base Piece", 0);
    const char* why = nullptr;
    if (pw < 1 || pw > 127 || ph < 1 || ph > 127 || columns < 1 || columns > 127 || rows < 1 ||
        rows > 127 || base < 0 || base > 0xFFFF || (base & 0xFF) + columns > 256 ||
        (base >> 8) + rows > 256)
        why = "Its sizes are out of range.";
    pieceWidth = uint16_t(pw);
    pieceHeight = uint16_t(ph);
    piecesH = int16_t(columns);
    piecesV = int16_t(rows);
    basePiece = uint16_t(base);
    hidden = isPrivate = 0;
    root.tag.GetBoolean("Hidden", &hidden, 0);
    root.tag.GetBoolean("Private", &isPrivate, 0);
    const uint32_t n = why ? 0 : uint32_t(columns * rows);
    numPieces = int16_t(n);
    // Each table is as long as the set or absent (then all zero).
    auto table = [&](auto& array, const char* key) {
        if (root.tag.LoadArray(key, &array) != 0)
            array.ManualInit(n);
        else if (array.Size() != n && !why)
            why = "A table's length disagrees with the set's size.";
    };
    table(maskTable, "Mask Table");
    table(propTable, "Prop Table");
    table(layerTable, "Layer Table");
    table(animTable, "Anim Table");
    table(animDelay, "Anim Delay");
    for (uint32_t i = 0; !why && i < n; ++i) {
        const uint16_t next = animTable[i];
        if (next != 0) {
            const int32_t local = LocalPiece(next);
            if (local < 0 || uint32_t(local) >= n || GlobalPiece(uint16_t(local)) != next)
                why = "A piece animates into another set.";
        }
    }
    if (why) {
        numPieces = 0;
        ReportDamagedFile("piece set"_p, name, why);
        return kPieceSetDamagedErr;
    }
    SetPieceRects();
    curAnimDelay.SetName("this->curAnimDelay"_p, -1);
    curAnimDelay = animDelay;
    if (WantsPictures(pmap, level, loadHidden))
        return LoadPict(level, pmap);
    return noErr;
}

// ---- Piece definitions in a header text --------------------------------------------------------

void ClearPieceDefine(uint16_t p, FileClass* file, TextBuffer* text) {
    if (!text || !text->Start())
        return;
    Str31 number = {0};
    AddNumToString(p, number);
    text->SetPos(0);
    const int32_t end = text->FindText(number, 1, 1, 1);
    if (end < 0)
        return;
    int32_t pos = end;
    const char* start = text->Start();
    while (pos > 0 && start[pos] != '#')
        --pos;
    if (pos > 0)
        --pos;
    text->SetPos(pos);
    text->DeleteChars(end - pos);
    text->SaveFile(file);
}

void PieceSet::ClearPieceDefines(uint16_t start, uint8_t width, uint8_t height, FileClass* file,
                                 TextBuffer* text) {
    for (uint8_t row = 0; row < height; ++row)
        for (uint8_t column = 0; column < width; ++column)
            ClearPieceDefine(GlobalPiece(uint16_t(start + column + row * piecesH)), file, text);
    SystemIdle();
}
