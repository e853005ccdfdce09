// Feeds arbitrary bytes as a descrambled piece-set record ('pset') through
// the reader. A damaged record must be refused with a report, never a fatal
// one; a record it takes must have tables of its size whose animations stay
// within the set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/levels/QN_PieceSet.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReportHook(RefuseFatalReports);
    PieceSet* set = new PieceSet;
    if (set->ReadRecord(data, size) == noErr) {
        const uint32_t n = uint32_t(set->piecesH * set->piecesV);
        Require(set->numPieces == int16_t(n) && n > 0);
        Require(set->maskTable.Size() == n && set->propTable.Size() == n &&
                set->layerTable.Size() == n && set->animTable.Size() == n &&
                set->animDelay.Size() == n && set->curAnimDelay.Size() == n &&
                set->rect.Size() == n);
        for (uint32_t i = 0; i < n; ++i) {
            Require(set->LocalPiece(set->GlobalPiece(uint16_t(i))) == int32_t(i));
            const uint16_t next = set->animTable[i];
            Require(next == 0 ||
                    (set->LocalPiece(next) >= 0 && set->LocalPiece(next) < int32_t(n)));
        }
    } else {
        Require(set->numPieces == 0);
    }
    set->Release();
    return 0;
}
