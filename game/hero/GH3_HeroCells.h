// Cells of the current room by point, for the hero's probes: a point
// outside the room has no cell and reads no piece.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_MacTypes.h"

extern Level mainLEVEL;

// The cell under the point, -1 when the point lies outside the room.
inline int32_t RoomCell(short h, short v) {
    const Rect& room = mainLEVEL.levelRect;
    if (h < room.left || h >= room.right || v < room.top || v >= room.bottom)
        return -1;
    return mainLEVEL.GetPieceNumber(h, v);
}

// The piece of a layer under the point; none (0xFFFF) outside the room.
inline uint16_t RoomPiece(char layer, short h, short v) {
    const int32_t cell = RoomCell(h, v);
    return cell < 0 ? uint16_t(0xFFFF) : mainLEVEL.GetPiece(layer, cell);
}

// A cell index of the room (cells beyond its last one do not exist).
inline bool CellInCurrentRoom(int32_t cell) {
    return mainLEVEL.sizeX > 0 && cell >= 0 && cell < mainLEVEL.numPieces;
}
