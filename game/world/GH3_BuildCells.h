// Cell helpers shared by the room builders: cells of a Level by index
// (row x sizeX + column), their rectangles, and the blocked test of the
// collision mask. Probes beyond the room read its edge (WallPixel clamps).
#pragma once

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_MacTypes.h"
#include "game/world/GH3_MaskProbes.h"

constexpr char kMarkerLayer = 8;

inline bool CellInRoom(const Level* level, int64_t cell) {
    return level && level->sizeX > 0 && cell >= 0 && cell < level->numPieces;
}

// The cell's rectangle in room pixels (32-pixel cells); also for cells
// beyond the room's last row, whose rectangles lie below it.
inline Rect CellRectOf(const Level* level, int64_t cell) {
    const int64_t row = cell / level->sizeX;
    const int64_t column = cell % level->sizeX;
    const short top = short(row * 32);
    const short left = short(column * 32);
    return Rect{top, left, short(top + 32), short(left + 32)};
}

// Floor or wall at the point: a wall-layer mask value of 140 or more.
inline bool Blocked(Level* level, int h, int v) {
    return WallPixel(level, short(h), short(v)) >= kFloorMask;
}

// The piece of a layer at a cell; 0xFFFF outside the room.
inline uint16_t PieceAt(Level* level, char layer, int64_t cell) {
    return CellInRoom(level, cell) ? level->GetPiece(layer, long(cell)) : 0xFFFF;
}
