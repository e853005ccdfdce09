// Feeds arbitrary bytes as the level editor's files, read from disk: a
// level's property list, a piece set's property list and a picture file.
// The first byte chooses the file; the rest is its contents. A damaged file
// is reported, never fatally, and a level or set that is read agrees with
// its own sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/platform/QN_PictureCodec.h"
#include "fuzz/FuzzSupport.h"

namespace {

FileClass& ScratchFolder() {
    static FileClass folder = [] {
        FileClass made;
        const int32_t id = FSDirIDForPath(FuzzScratchFolder());
        Require(id != 0);
        made.spec.parID = id;
        made.dirID = id;
        made.isOpen = made.isFolder = made.isValid = 1;
        return made;
    }();
    return folder;
}

FileClass FileIn(ConstStringPtr name) {
    FileClass file;
    Require(FSMakeSpec(ScratchFolder().dirID, name, &file.spec) == noErr);
    file.isValid = 1;
    return file;
}

void Write(const std::string& name, const uint8_t* data, size_t size) {
    WriteScratchFile(FuzzScratchFolder() + "/" + name, data, size);
}

void CheckLevel(const uint8_t* data, size_t size) {
    Write("Fuzz.plist", data, size);
    FileClass file = FileIn("Fuzz.plist"_p);
    Level level;
    if (level.Load(&file, 0, 1, "Fuzz"_p) != noErr)
        return;
    Require(level.numLayers > 0 && level.NumPieces() == long(level.sizeX) * level.sizeY);
    Require(level.pieceWidth >= 1 && level.pieceWidth <= 127);
    level.Dispose();
}

void CheckPieceSet(const uint8_t* data, size_t size) {
    Write("Fuzz Set.plist", data, size);
    Level level;
    level.psetFolder = &ScratchFolder();
    PieceSet* set = new PieceSet;
    if (set->Load("Fuzz Set"_p, nullptr, &level, 0) == noErr) {
        const uint32_t n = uint32_t(set->piecesH * set->piecesV);
        Require(set->numPieces == int16_t(n) && n > 0);
        Require(set->maskTable.Size() == n && set->animTable.Size() == n &&
                set->animDelay.Size() == n && set->rect.Size() == n);
    } else {
        Require(set->numPieces == 0);
    }
    set->Release();
}

void CheckPicture(const uint8_t* data, size_t size) {
    Write("Fuzz.pct", data, size);
    Picture** picture = nullptr;
    if (LoadPictFile(&picture, "Fuzz.pct", nullptr, &ScratchFolder()) != noErr) {
        Require(picture == nullptr);
        return;
    }
    Require(picture != nullptr);
    DisposePicture(picture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveWithoutFlushing();
    if (size < 1)
        return 0;
    SetErrorReportHook(RefuseFatalReports);
    // Levels of any size are taken: no view is bound.
    APPL.gameWidth = 0;
    APPL.gameHeight = 0;
    switch (data[0] % 3) {
    case 0:
        CheckLevel(data + 1, size - 1);
        break;
    case 1:
        CheckPieceSet(data + 1, size - 1);
        break;
    default:
        CheckPicture(data + 1, size - 1);
        break;
    }
    return 0;
}
