// Walls, ladders and stairs: the room designer places one marker each, and
// the room build searches the collision mask for the floors they stand on
// and writes the pieces into layer 4.
//
// Walls (markers 18/19 rubble always, 274/275 at every skill, 530/531 from
// skill 2, 786/787 at skill 3, 1042/1043 hero walls until the hero file
// records them destroyed; odd markers are two cells wide). Ladders (2816
// narrow, 2817 wide, 2818 and 2819 hanging). Stairs (3072-3079: direction,
// piece style and start height by marker) combine with the layer-4 pieces
// they cross through pieceHASH; a cell marked 3343 keeps its piece.
//
// Every write stays inside the room: a target beyond it, or a column that
// would leave its row, is skipped.
#pragma once

#include <cstdint>

class Level;
class LevelExtra;

// The stair piece kinds.
constexpr int8_t kStairsFixed = 0;
constexpr int8_t kStairsSecondStyle = 1; // the fixed pieces 8 numbers on
constexpr int8_t kStairsRoomPieces = -1; // the room's stairPieceL / stairPieceR

// Writes piece into layer at cell + dh + dv rows when cell and the target
// lie in the room and cell + dh stays in cell's row. The redraw flag is
// accepted for the callers' sake; the cell is written without redrawing.
void SetPiece_Safe_(Level* level, char layer, int64_t cell, int dh, int dv, uint16_t piece,
                    uint8_t redraw);

void BuildWall(Level* level, uint16_t marker, int32_t cell, uint8_t heroWall);
void BuildLadder(Level* level, uint16_t marker, int32_t cell);
// d: +1 the stairs run down to the right, -1 down to the left.
void BuildStairs(Level* level, LevelExtra* extra, int32_t cell, int8_t d, int8_t kind,
                 uint8_t high);
// Writes one stair piece (a piece of the d = +1 / d = -1 tables) at cell in
// the kind's numbering, combined with the piece already there.
void SetPiece_Stairs(Level* level, int64_t cell, uint16_t piece, int8_t kind, int8_t d,
                     uint16_t base);
