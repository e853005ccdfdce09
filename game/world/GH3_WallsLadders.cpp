/*
 * Builds walls, ladders and stairs on layer 4 of a room from their markers. Each builder walks
 * down from the marker's cell, probing the room's masks until it meets floor, and picks its pieces
 * by how far below the cell that floor lies. Walls and ladders write through SetPiece_Safe_, which
 * drops what falls outside the room. Stairs step a StairWalk down the room pass by pass and write
 * through SetPiece_Stairs, which also merges a piece with the one already there.
 */
#include "game/world/GH3_WallsLadders.h"

#include "engine/levels/QN_Level.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_BuildCells.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_OptionTags.h"

namespace {

constexpr char kBuildLayer = 4;
// Differs from 0, which is written and empties the cell, as the right column of wide rubble does.
constexpr uint16_t kNone = 0xFFFF; // nothing written in that column
constexpr uint8_t kLowCeiling = 4;

// ---- Walls ----------------------------------------------------------------------------------

// One row of a wall: the narrow piece, and the wide wall's two columns.
struct WallRow {
    uint16_t narrow;
    uint16_t left;
    uint16_t right;
};
struct WallPieces {
    WallRow top;
    WallRow base;
    WallRow lowerBase; // tall variants only
};

constexpr WallPieces kStandingShort = {
    {1152, 1153, 1154}, {1408, 1409, 1410}, {kNone, kNone, kNone}};
constexpr WallPieces kStandingTall = {{1664, 1665, 1666}, {1920, 1921, 1410}, {2176, 2177, 2178}};
constexpr WallPieces kHeroShort = {{896, 897, kNone}, {896, 897, kNone}, {kNone, kNone, kNone}};
constexpr WallPieces kRubbleShort = {{1413, 1414, 0}, {1669, 1670, 0}, {kNone, kNone, kNone}};
constexpr WallPieces kRubbleTall = {{1415, 1416, 0}, {1669, 1670, 0}, {1671, 1672, 0}};
constexpr uint16_t kHeroWallDecoration = 13461; // layer 6 at a hero wall's base

void WriteWallRow(Level* level, int32_t base, int dv, const WallRow& row, bool wide) {
    const uint16_t first = wide ? row.left : row.narrow;
    if (first != kNone)
        SetPiece_Safe_(level, kBuildLayer, base, 0, dv, first, 0);
    if (wide && row.right != kNone)
        SetPiece_Safe_(level, kBuildLayer, base, 1, dv, row.right, 0);
}

// Short walls stand in the base cell with their top above it; tall ones
// (floor 20 pixels down) one row lower, with a lower base.
void WriteWall(Level* level, int32_t base, const WallPieces& pieces, bool wide, bool tall,
               bool withTop) {
    // With a base cell in row 10, a short wall has its top in row 9 and its base in row 10. A tall
    // one has its top in row 10, its base in row 11 and its lower base in row 12.
    const int shift = tall ? 1 : 0;
    if (withTop)
        WriteWallRow(level, base, shift - 1, pieces.top, wide);
    WriteWallRow(level, base, shift, pieces.base, wide);
    if (tall)
        WriteWallRow(level, base, shift + 1, pieces.lowerBase, wide);
}

bool WallOpen(uint16_t marker, int32_t cell) {
    // Starts at 1, so the wall counts as enabled unless the option tag sets it to 0. A disabled
    // wall is treated as open.
    uint8_t enabled = 1;
    CheckOptionTags(cell, "Bomb Wall", "Enabled", &enabled);
    const int8_t skill = heroFILE.SkillLevel();
    // Clears the bit that marks a wide wall, so 530 and 531 follow the same skill rule.
    const uint16_t kind = marker & ~1u;
    // The blasted record is looked up by the marker's cell, not by the base cell BuildWall finds
    // later. The size test keeps the index inside the array.
    const bool blasted =
        uint32_t(cell) < levelEXTRA.bombWall.Size() && levelEXTRA.bombWall[uint32_t(cell)];
    return kind == 18 || (kind == 530 && skill < 2) || (kind == 786 && skill < 3) || blasted ||
           !enabled;
}

bool CeilingAbove(Level* level, const Rect& base) {
    // For a 32-pixel cell these are the columns 8 and 24 pixels in, both read 8 pixels above the
    // cell. One hit is enough.
    for (int h : {base.left + 8, base.right - 8}) {
        const uint8_t mask = WallPixel(level, short(h), short(base.top - 8));
        if (mask >= kFloorMask || mask == kLowCeiling)
            return true;
    }
    return false;
}

// ---- Ladders --------------------------------------------------------------------------------

constexpr uint16_t kLadderTop = 2936;
constexpr uint16_t kLadderLowTop = 2939;
constexpr uint16_t kLadderMiddle[3] = {3192, 3448, 3704};
// The same three pieces as kLadderMiddle, begun one step earlier in the cycle because the low top
// has moved the ladder down a row.
constexpr uint16_t kLadderLowMiddle[3] = {3704, 3192, 3448};
constexpr uint16_t kLadderBottom[3] = {3195, 3451, 3707};
constexpr uint16_t kLadderLowBottom[3] = {3707, 3195, 3451};
constexpr uint16_t kHangingShift = 6;
constexpr uint16_t kPedestal = 8096;
constexpr uint16_t kPedestalPair[2] = {8097, 8098};
constexpr uint16_t kPedestalLadder = 8099;
constexpr uint16_t kPedestalPairLadder[2] = {8100, 8101};

// Both points of the column below the cell's bottom are open.
bool FallsOn(Level* level, int x, int y) {
    // The walks stop as soon as either point is blocked. The caller then tests the point at 4
    // pixels again: if that one is open, the floor must have been found at 20 pixels, which
    // selects the low variant.
    return !Blocked(level, x, y + 4) && !Blocked(level, x, y + 20);
}

// A ladder piece for the narrow or the wide ladder (one and two on).
void WriteLadderPiece(Level* level, int64_t cell, uint16_t piece, bool wide) {
    if (!wide) {
        SetPiece_Safe_(level, kBuildLayer, cell, 0, 0, piece, 0);
        return;
    }
    // Wide pieces follow the narrow one in number: 2936 is the narrow top, 2937 and 2938 the two
    // halves of the wide one.
    SetPiece_Safe_(level, kBuildLayer, cell, 0, 0, uint16_t(piece + 1), 0);
    SetPiece_Safe_(level, kBuildLayer, cell, 1, 0, uint16_t(piece + 2), 0);
}

bool Occupied(Level* level, int64_t cell, bool wide) {
    auto holds = [&](int64_t c) {
        const uint16_t p = PieceAt(level, kBuildLayer, c);
        return p != 0 && p != 0xFFFF;
    };
    // In the last column cell + 1 would be the first cell of the next row, so only the cell itself
    // is tested there.
    const bool sameRow = cell % level->sizeX != level->sizeX - 1;
    return holds(cell) || (wide && sameRow && holds(cell + 1));
}

// The top on the found cell: on an orb pedestal it becomes the pedestal
// with a ladder; in any other occupied cell it overlaps and is left out.
void WriteLadderTop(Level* level, int64_t cell, bool wide) {
    const uint16_t there = PieceAt(level, kBuildLayer, cell);
    if (!wide && there == kPedestal) {
        SetPiece_Safe_(level, kBuildLayer, cell, 0, 0, kPedestalLadder, 0);
        return;
    }
    const bool sameRow = cell % level->sizeX != level->sizeX - 1;
    // Both halves of the pedestal must be present; a lone left half is handled like any other
    // occupied cell.
    if (wide && there == kPedestalPair[0] && sameRow &&
        PieceAt(level, kBuildLayer, cell + 1) == kPedestalPair[1]) {
        SetPiece_Safe_(level, kBuildLayer, cell, 0, 0, kPedestalPairLadder[0], 0);
        SetPiece_Safe_(level, kBuildLayer, cell, 1, 0, kPedestalPairLadder[1], 0);
        return;
    }
    if (!Occupied(level, cell, wide))
        WriteLadderPiece(level, cell, kLadderTop, wide);
}

// ---- Stairs ---------------------------------------------------------------------------------

constexpr uint16_t kNoStairsMarker = 3343;
constexpr uint16_t kSecondStyleShift = 8;

// A flight's walk: the current cell as a column and row, so that a step
// sideways never wraps into the next row.
struct StairWalk {
    Level* level;
    LevelExtra* extra;
    int8_t d;
    int8_t kind;
    uint16_t base;
    int column;
    int row;

    // Valid as an index only while the column lies in the room. The walk may step outside for a
    // moment, so CellEmpty and NoStairsHere check the column and row before they read.
    int64_t Cell() const { return int64_t(row) * level->sizeX + column; }
    bool ColumnInRoom(int c) const { return c >= 0 && c < level->sizeX; }
    bool BelowRoom() const { return row >= level->sizeY; }
    Rect CellRect() const {
        return Rect{short(row * 32), short(column * 32), short(row * 32 + 32),
                    short(column * 32 + 32)};
    }
    int Centre() const { return column * 32 + 16; }
    // With column 3 and d = 1 the centre is 112, Ahead is 124 and Behind is 100; with d = -1 the
    // last two change places.
    int Ahead() const { return Centre() + 12 * d; }
    int Behind() const { return Centre() - 12 * d; }
    // The piece of the d = +1 / d = -1 pair.
    uint16_t Pick(uint16_t right, uint16_t left) const { return d > 0 ? right : left; }
    // Writes at the current column moved by dc, when that lies in the room.
    void Write(uint16_t right, uint16_t left, int dc = 0) const {
        // A step outside the room is dropped without ending the flight, so the walk's position
        // stays right for the pieces that follow.
        const int c = column + dc;
        if (ColumnInRoom(c) && row >= 0 && row < level->sizeY)
            SetPiece_Stairs(level, int64_t(row) * level->sizeX + c, Pick(right, left), kind, d,
                            base);
    }
    bool NotLastColumn() const { return ColumnInRoom(column) && column != level->sizeX - 1; }
    bool CellEmpty() const {
        return ColumnInRoom(column) && !BelowRoom() &&
               level->GetPiece(kBuildLayer, long(Cell())) == 0;
    }
    bool NoStairsHere() const {
        return ColumnInRoom(column) && !BelowRoom() &&
               level->GetPiece(kMarkerLayer, long(Cell())) == kNoStairsMarker;
    }
};

// Step 1: down from the marker to the floor edge the stairs leave from.
bool FindStairStart(StairWalk& w, bool high) {
    // In the top row the probe above the cell would lie outside the room, so the flight starts
    // right there.
    if (!high && w.row == 0)
        return true;
    // High stairs look for an edge 20 pixels from the cell's top line, others 4 pixels from it.
    // The first probe looks below that line on the side behind, the second above it at the cell's
    // rear edge.
    const int below = high ? 20 : 4;
    for (;;) {
        const Rect r = w.CellRect();
        if (Blocked(w.level, w.Behind(), r.top + below) ||
            Blocked(w.level, w.Centre() - 16 * w.d, r.top - below))
            break;
        ++w.row;
        if (w.BelowRoom())
            return false;
    }
    // The high start lies one column further back. That may be outside the room, which the first
    // StairPass detects before it writes anything.
    if (high)
        w.column -= w.d;
    return true;
}

// One pass of the flight: two rows down, three columns along. False when
// the flight ends.
bool StairPass(StairWalk& w, bool firstHigh) {
    // From column c and row r with d = 1, a full pass writes at c and c+1 in row r, at c to c+3 in
    // row r+1 and at c+2 in row r+2. It ends at c+3 in row r+2, where the next pass begins.
    if (!w.ColumnInRoom(w.column) || w.BelowRoom())
        return false;
    Rect r = w.CellRect();
    // a: floor ahead at this row's foot ends the flight.
    if (Blocked(w.level, w.Ahead(), r.bottom - 4)) {
        w.Write(890, 889);
        w.Write(891, 888, w.d);
        return false;
    }
    // b: the first row.
    if (firstHigh)
        w.Write(893, 892);
    else
        w.Write(124, 123);
    w.column += w.d;
    if (w.NotLastColumn())
        w.Write(125, 122);
    // c: one row down, one column back.
    ++w.row;
    w.column -= w.d;
    if (w.BelowRoom())
        return false;
    r = w.CellRect();
    // Only an empty cell is filled here, so the underside of the stairs does not replace a piece
    // already built.
    if (w.CellEmpty() && !Blocked(w.level, w.Ahead(), r.top + 4))
        w.Write(380, 379);
    // d
    w.column += w.d;
    if (Blocked(w.level, w.Ahead(), r.top + 4)) {
        // The floor begins inside this cell rather than at its rear, so a closing piece still
        // fits, together with the one behind it.
        if (!Blocked(w.level, w.Centre() - 4 * w.d, r.top + 4)) {
            w.Write(636, 635);
            w.Write(380, 379, -w.d);
        }
        return false;
    }
    // e: the band.
    static constexpr uint16_t kBand[3][2] = {{381, 378}, {382, 377}, {383, 376}};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            w.column += w.d;
        // The column advances even when a piece is skipped, because the step back of two columns
        // below counts on all three positions.
        if (w.NotLastColumn() && w.CellEmpty() && !w.NoStairsHere())
            w.Write(kBand[i][0], kBand[i][1]);
    }
    // f: one row down, two columns back, then one on.
    ++w.row;
    w.column -= 2 * w.d;
    if (w.BelowRoom())
        return false;
    w.column += w.d;
    r = w.CellRect();
    if (w.NotLastColumn() && !Blocked(w.level, w.Ahead(), r.top + 4))
        w.Write(638, 633);
    // g
    w.column += w.d;
    // Floor behind the centre ends the flight without a closing piece. Floor only ahead, 20 pixels
    // down, gets one.
    if (Blocked(w.level, w.Behind(), r.top + 4))
        return false;
    if (Blocked(w.level, w.Ahead(), r.top + 20)) {
        w.Write(639, 632);
        return false;
    }
    return true;
}

} // namespace

void SetPiece_Safe_(Level* level, char layer, int64_t cell, int dh, int dv, uint16_t piece,
                    uint8_t) {
    if (!CellInRoom(level, cell))
        return;
    const int64_t column = cell % level->sizeX + dh;
    // Tested apart from the target, since a sideways step past the row's end would still give a
    // valid cell number in the neighbouring row.
    if (column < 0 || column >= level->sizeX)
        return;
    const int64_t target = cell + dh + int64_t(dv) * level->sizeX;
    if (CellInRoom(level, target))
        level->SetPiece(layer, long(target), piece);
}

void BuildWall(Level* level, uint16_t marker, int32_t cell, uint8_t heroWall) {
    if (!CellInRoom(level, cell))
        return;
    const bool wide = marker & 1;
    // The probe column lies 8 pixels in from the left for a narrow wall and 24 for a wide one.
    const int x = CellRectOf(level, cell).left + (wide ? 24 : 8);
    const bool open = WallOpen(marker, cell);
    int64_t base = cell;
    while (FallsOn(level, x, CellRectOf(level, base).bottom)) {
        base += level->sizeX;
        if (base >= level->numPieces)
            return; // the wall has no floor in the room
    }
    // A wall recorded in the hero file is not built again. Its layer 6 decoration is removed from
    // the base cell and the cell above, but only if the base still holds that piece.
    if (heroWall && heroFILE.CheckWall(levelNAME, int16_t(base))) {
        if (PieceAt(level, 6, base) == kHeroWallDecoration) {
            SetPiece_Safe_(level, 6, base, 0, 0, 0, 0);
            SetPiece_Safe_(level, 6, base, 0, -1, 0, 0);
        }
        return;
    }
    const Rect r = CellRectOf(level, base);
    const bool low = !Blocked(level, x, r.bottom + 4);
    // A tall wall keeps its top in any case. A short one loses it under a ceiling, where the top
    // would land in the cell above the base.
    const bool withTop = low || !CeilingAbove(level, r);
    if (open && !heroWall)
        WriteWall(level, int32_t(base), low ? kRubbleTall : kRubbleShort, wide, low, withTop);
    if (open && !heroWall)
        return;
    if (heroWall) {
        // Hero walls have no tall pieces, so nothing is written when the floor lies 20 pixels
        // down. They also ignore the open state.
        if (!low)
            WriteWall(level, int32_t(base), kHeroShort, wide, false, withTop);
        return;
    }
    WriteWall(level, int32_t(base), low ? kStandingTall : kStandingShort, wide, low, withTop);
}

void BuildLadder(Level* level, uint16_t marker, int32_t cell) {
    if (!CellInRoom(level, cell))
        return;
    const bool wide = marker == 2817 || marker == 2819;
    const bool hanging = marker == 2818 || marker == 2819;
    // A wide ladder is probed along the seam between its two columns, a narrow one along the
    // middle of its cell.
    const int x = CellRectOf(level, cell).left + (wide ? 32 : 16);
    const bool topRow = cell < level->sizeX;
    int64_t found = cell;
    // A marker in the top row skips the search and gets no top piece; the middle pieces begin in
    // its own cell.
    if (!topRow) {
        for (;;) {
            const Rect r = CellRectOf(level, found);
            // A hanging ladder tests from the cell's top, so it stops in the cell that holds the
            // solid part and starts there. A standing one stops in the cell above the floor.
            if (!FallsOn(level, x, hanging ? r.top : r.bottom))
                break;
            found += level->sizeX;
            if (found >= level->numPieces)
                return;
        }
    }
    const bool lowTop =
        !hanging && !topRow && !Blocked(level, x, CellRectOf(level, found).bottom + 4);
    int64_t middle = found;
    const uint16_t* cycle = kLadderMiddle;
    const uint16_t* bottom = kLadderBottom;
    if (lowTop) {
        // With the floor 20 pixels down, the top goes one row below the found cell and the middle
        // pieces start two rows below it.
        const int64_t top = found + level->sizeX;
        if (!Occupied(level, top, wide))
            WriteLadderPiece(level, top, kLadderLowTop, wide);
        middle = top + level->sizeX;
        cycle = kLadderLowMiddle;
        bottom = kLadderLowBottom;
    } else if (!topRow && !hanging) {
        WriteLadderTop(level, found, wide);
        middle = found + level->sizeX;
    }
    int position = 0;
    int64_t c = middle;
    for (;;) {
        // The low top can put the start two rows further down, past the room's end, so this is
        // checked before the first write.
        if (c >= level->numPieces)
            return;
        if (!Occupied(level, c, wide))
            WriteLadderPiece(level, c, uint16_t(cycle[position] + (hanging ? kHangingShift : 0)),
                             wide);
        // Advances over occupied cells too, so the pattern depends on depth alone. After one
        // ordinary middle piece, 3192, the position is 1 and a bottom piece would be 3451.
        position = (position + 1) % 3;
        if (!FallsOn(level, x, CellRectOf(level, c).bottom))
            break;
        c += level->sizeX;
    }
    // The ladder stops 20 pixels short of the floor, and the bottom piece fills that gap. It
    // replaces whatever the cell holds, unlike the middle pieces.
    if (!Blocked(level, x, CellRectOf(level, c).bottom + 4))
        WriteLadderPiece(level, c + level->sizeX, bottom[position], wide);
}

void SetPiece_Stairs(Level* level, int64_t cell, uint16_t piece, int8_t kind, int8_t d,
                     uint16_t base) {
    uint16_t shift = 0;
    if (base == 0) {
        shift = kind == kStairsSecondStyle ? kSecondStyleShift : 0;
        piece = uint16_t(piece + shift);
    } else {
        // Maps both directions onto the same offsets from the room's own first piece: with base
        // 1000, 380 going right and 379 going left both become 1256.
        piece = uint16_t(base + piece - (d < 0 ? 123 : 124));
    }
    if (!CellInRoom(level, cell) || level->GetPiece(kMarkerLayer, long(cell)) == kNoStairsMarker)
        return;
    const uint16_t there = level->GetPiece(kBuildLayer, long(cell));
    // The style shift is taken off both numbers for the lookup and put back on the result, so 388
    // in the second style is looked up as 380. When the result is 0 the new piece replaces the old
    // one.
    const uint16_t combined = CombinedPiece(uint16_t(there - shift), uint16_t(piece - shift));
    level->SetPiece(kBuildLayer, long(cell), combined ? uint16_t(combined + shift) : piece);
}

void BuildStairs(Level* level, LevelExtra* extra, int32_t cell, int8_t d, int8_t kind,
                 uint8_t high) {
    if (!CellInRoom(level, cell))
        return;
    uint16_t base = 0;
    if (kind == kStairsRoomPieces)
        base = d < 0 ? extra->stairPieceL : extra->stairPieceR;
    // Clears the marker's cell before the walk, so an old piece there is not merged with the first
    // step.
    level->SetPiece(kBuildLayer, long(cell), 0);
    StairWalk w{level, extra, d, kind, base, int(cell % level->sizeX), int(cell / level->sizeX)};
    if (!FindStairStart(w, high))
        return;
    bool firstHigh = high;
    // Just the first pass can use the high first step. Each completed pass moves two rows down, so
    // the loop ends at the room's bottom at the latest.
    while (StairPass(w, firstHigh))
        firstHigh = false;
}
