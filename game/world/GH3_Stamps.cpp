/*
 * Reads stamp pieces on the marker layer next to a given cell and writes pieces for the room's
 * mechanisms. Both stamp readers find their cell through StampCell, which turns back downwards in
 * the top row; CheckOffsetStamp then keeps climbing and shifts the caller's rectangle at each
 * stamp. The writers work on the current main level, and InRoom guards their reads of it as well
 * as the relative writes.
 */
#include "game/world/GH3_Stamps.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

constexpr char kMarkerLayer = 8;
constexpr uint16_t kFirstSwitchStamp = 1802; // action 1
constexpr uint16_t kLastSwitchStamp = 1810;  // action 9, the combination's targets

bool InRoom(int64_t cell) {
    const Level* level = APPL.mainLevel;
    // The test of pieceROW also protects RowOf, which divides by it.
    return level && pieceROW > 0 && cell >= 0 && cell < level->numPieces;
}

// The stamp cell of cell for the row offset, or -1 outside the room.
int64_t StampCell(int32_t cell, short dy) {
    if (!InRoom(cell))
        return -1;
    // With 20 cells a row, cell 5 asked for the cell above gives 25, and so does cell 45.
    if (cell < pieceROW && dy == -1)
        dy = 1;
    const int64_t stamp = int64_t(cell) + int64_t(dy) * pieceROW;
    return InRoom(stamp) ? stamp : -1;
}

// Moves rect by the offset stamp piece; false for any other piece.
bool ApplyOffsetStamp(uint16_t piece, Rect* rect) {
    static constexpr struct {
        uint16_t first;
        short distance;
    } kStamps[] = {{2576, 4}, {2832, 8}, {3088, 16}, {3344, 32}};
    // The four ranges do not overlap, so at most one entry matches: 2833 is 2832 + 1 and moves the
    // rectangle 8 pixels right.
    for (const auto& stamp : kStamps) {
        if (piece < stamp.first || piece > stamp.first + 3)
            continue;
        const short d = stamp.distance;
        switch (piece - stamp.first) {
        case 0: // left
            rect->left = short(rect->left - d);
            rect->right = short(rect->right - d);
            break;
        case 1: // right
            rect->left = short(rect->left + d);
            rect->right = short(rect->right + d);
            break;
        case 2: // up
            rect->top = short(rect->top - d);
            rect->bottom = short(rect->bottom - d);
            break;
        default: // down
            rect->top = short(rect->top + d);
            rect->bottom = short(rect->bottom + d);
            break;
        }
        return true;
    }
    return false;
}

int64_t RowOf(int64_t cell) {
    // Rounds down for negative cells. Plain division would put cell -1 in row 0, and a step left
    // from cell 0 would pass as staying in its row.
    return cell >= 0 ? cell / pieceROW : (cell - pieceROW + 1) / pieceROW;
}

} // namespace

bool CheckOffsetStamp(int32_t cell, short dy, Rect* rect) {
    int64_t stamp = StampCell(cell, dy);
    if (stamp < 0 || !ApplyOffsetStamp(APPL.mainLevel->GetPiece(kMarkerLayer, long(stamp)), rect))
        return false;
    // Above the first stamp the walk only climbs, except where a top-row
    // stamp looks back down: at the cell it came from, or at the marker.
    int64_t previous = cell;
    // Example with 20 cells a row: from cell 45 the stamps at 25 and 5 are applied, then the top
    // row points back to 25, which equals previous and ends the walk. From cell 5 the stamp at 25
    // leads back to 5, the marker itself.
    for (;;) {
        const int64_t next = StampCell(int32_t(stamp), -1);
        if (next < 0 || next == previous || next == cell)
            break;
        if (!ApplyOffsetStamp(APPL.mainLevel->GetPiece(kMarkerLayer, long(next)), rect))
            break;
        previous = stamp;
        stamp = next;
    }
    return true;
}

uint8_t CheckSwitchActionStamp(int32_t cell, short dy) {
    const int64_t stamp = StampCell(cell, dy);
    if (stamp < 0)
        return 0;
    const uint16_t piece = APPL.mainLevel->GetPiece(kMarkerLayer, long(stamp));
    return piece >= kFirstSwitchStamp && piece <= kLastSwitchStamp ? uint8_t(piece - 1801) : 0;
}

void SetPiece_Safe(char layer, int32_t cell, short dh, short dv, uint16_t piece, uint8_t update) {
    // With 20 cells a row, cell 19 and dh 1 reach row 1 and are refused. The sums are 64-bit, so
    // large offsets cannot overflow before the range tests.
    if (!InRoom(cell) || RowOf(int64_t(cell) + dh) != RowOf(cell))
        return;
    const int64_t target = int64_t(cell) + int64_t(dv) * pieceROW + dh;
    if (!InRoom(target))
        return;
    APPL.mainLevel->SetPiece(layer, long(target), piece);
    if (update)
        UpdatePiece(int32_t(target), 0);
}

uint16_t FitDoorPiece(uint16_t there, uint16_t piece) {
    const bool doorGroup = there == 276 || there == 2440 || there == 2696;
    const bool archGroup = there == 532 || there == 2439;
    if (doorGroup && (piece == 2955 || piece == 2442))
        return 2440;
    if (doorGroup && (piece == 3211 || piece == 2698))
        return 2696;
    if (archGroup && (piece == 2955 || piece == 2442))
        return 2439;
    return piece;
}

void ApplyPiece(char layer, int32_t cell, uint16_t piece) {
    // A cell outside the room is not read and counts as 0, for which FitDoorPiece returns the
    // piece unchanged.
    const uint16_t there = InRoom(cell) ? APPL.mainLevel->GetPiece(layer, cell) : 0;
    SetUpdatePiece(layer, long(cell), FitDoorPiece(there, piece));
}
