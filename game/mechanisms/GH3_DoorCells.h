// The cell arithmetic and the sprite start every door-like object shares.
// Internal to the door files.
#pragma once

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace doors {

// The cell c columns right of and r rows below a.
inline int32_t At(int32_t a, int c, int r) {
    return a + c + r * int32_t(pieceROW);
}
// The piece of a layer at a cell; -1 outside the room.
inline int32_t Piece(char layer, int32_t cell) {
    const uint16_t p = mainLEVEL.GetPiece(layer, cell);
    return p == 0xFFFF ? -1 : int32_t(p);
}
inline bool Inside(int32_t cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}
// Writes and redraws a cell; nothing outside the room.
inline void Put(char layer, int32_t cell, uint16_t piece) {
    if (Inside(cell))
        SetUpdatePiece(layer, long(cell), piece);
}
inline Rect CellRect(int32_t cell) {
    return mainLEVEL.GetPieceRect(cell);
}
// The steps AnimateDoor runs, one file each.
void BoltStep();
void GateStep();
void SideGateStep();
void MoonGateStep();
void SecretStep();
void BarrierStep();

// The sprite (already reset) on frame set `set` at step, its rectangle the frame's
// centred on (h, v), and on.
void Start(SpriteGH& s, int16_t set, int8_t step, short h, short v);
// The door sprite's rectangle resized to its current frame keeping its left
// and bottom edges.
void FitKeepingLeftBottom(SpriteGH& s);

} // namespace doors
