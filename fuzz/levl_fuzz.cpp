// Feeds arbitrary bytes as a descrambled room record ('levl') through the
// reader. A damaged record must be refused with a report, never a fatal one;
// a record it takes must read again into the same level (the revert path)
// and leave every cell addressable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_Level.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    // Rooms of any size are taken: no view is bound.
    APPL.gameWidth = 0;
    APPL.gameHeight = 0;
    // One level for every input, as the game reuses its main level: its
    // tables by piece number are large to make.
    static Level level;
    if (level.ReadRecord(data, size, 1) != noErr) {
        Require(level.NumPieces() == 0);
        return 0;
    }
    Require(level.numLayers > 0 && level.NumPieces() == long(level.sizeX) * level.sizeY);
    Require(level.numPsets <= 11 && level.extraData != nullptr);
    const uint16_t first = level.GetPiece(char(level.numLayers - 1), level.NumPieces() - 1);
    Require(level.ReadRecord(data, size, 0) == noErr);
    Require(level.GetPiece(char(level.numLayers - 1), level.NumPieces() - 1) == first);
    Require(level.GetPiece(0, level.NumPieces()) == 0xFFFF);
    level.Dispose();
    return 0;
}
