// Feeds arbitrary bytes to GH3_LoadLevelExtra as a room's extra data. The
// reader never reports; whatever it reads survives a save and a second
// read: the same exits and origin, and piecesTag either null or the root's
// "Pieces". The same bytes then go through the older fixed-form reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Platform.h"
#include "fuzz/FuzzSupport.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelExtraIO.h"

namespace {

Level& Room() {
    static Level* level = [] {
        PlatformSelectBackend(PlatformBackend::Headless);
        SetErrorReportHook(RefuseFatalReports);
        auto* made = new Level;
        made->Init(4, 4, 9, 0);
        return made;
    }();
    return *level;
}

void SetExtraData(Level& level, const uint8_t* data, size_t size) {
    if (level.extraData)
        DisposeHandle(level.extraData);
    level.extraData = NewHandleClear(size);
    Require(level.extraData != nullptr || size == 0);
    if (size)
        std::memcpy(*level.extraData, data, size);
}

struct Exits {
    short values[16 + 2];
};

Exits Read(const LevelExtra& extra) {
    Exits e;
    for (uint32_t i = 0; i < 4; ++i) {
        e.values[i] = extra.sideExit[i];
        e.values[4 + i] = extra.sideExit2[i];
    }
    for (uint32_t i = 0; i < 8; ++i)
        e.values[8 + i] = extra.doorExit[i];
    e.values[16] = extra.OriginH;
    e.values[17] = extra.OriginV;
    return e;
}

void CheckPieces(LevelExtra& extra) {
    Require(extra.piecesTag == nullptr || extra.piecesTag == extra.FindDictionary("Pieces", 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveWithoutFlushing();
    Level& level = Room();
    SetExtraData(level, data, size);
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    CheckPieces(levelEXTRA);
    Require(levelEXTRA.fallLevel[0] == 0);
    const Exits first = Read(levelEXTRA);

    GH3_SaveLevelExtra(&level, &levelEXTRA);
    CheckPieces(levelEXTRA);
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    CheckPieces(levelEXTRA);
    const Exits second = Read(levelEXTRA);
    Require(std::memcmp(&first, &second, sizeof first) == 0);

    SetExtraData(level, data, size);
    GH3_LoadLevelExtra_Old(&level, &levelEXTRA);
    Require(GetHandleSize(level.extraData) >= std::min<size_t>(size, 36));
    return 0;
}
