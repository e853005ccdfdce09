// Stamp pieces on the current room's marker layer (layer 8) that modify
// the object of a neighbouring marker cell, and two piece writers used by
// the room's mechanisms.
//
// The stamp cell of marker cell c for row offset dy is c + dy x pieceROW,
// except that a cell in the top row looks below itself (dy = 1) when asked
// for the cell above (dy = -1).
//
// Offset stamps move a rectangle: 2576-2579 by 4 pixels left, right, up,
// down; 2832-2835 by 8; 3088-3091 by 16; 3344-3347 by 32. Stamps stack
// upwards and add up. Switch-action stamps 1802-1810 tie an object to
// switch action 1 to 9.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Moves rect by the offset stamp at the stamp cell and by every stamp
// stacked above it, each stamp once; true when there was one. The walk ends
// at a cell it has seen, so a top-row stamp right above another (which
// looks back down at it) is applied once.
bool CheckOffsetStamp(int32_t cell, short dy, Rect* rect);
// The switch action 1 to 9 of the stamp at the stamp cell, 0 when none.
uint8_t CheckSwitchActionStamp(int32_t cell, short dy);
// Writes piece into layer at cell + dv rows + dh columns, redrawing that
// cell with update. Nothing is written when cell lies outside the room,
// when cell + dh leaves cell's row, or when the target lies outside the
// room's cells.
void SetPiece_Safe(char layer, int32_t cell, short dh, short dv, uint16_t piece, uint8_t update);
// The variant of a door piece that fits the piece already in its cell:
// 2955 or 2442 over 276, 2440 or 2696 becomes 2440, over 532 or 2439
// becomes 2439; 3211 or 2698 over 276, 2440 or 2696 becomes 2696; any
// other stays. ApplyPiece writes it and redraws the cell.
uint16_t FitDoorPiece(uint16_t there, uint16_t piece);
void ApplyPiece(char layer, int32_t cell, uint16_t piece);
