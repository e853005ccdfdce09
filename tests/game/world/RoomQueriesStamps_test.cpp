/*
 * Checks the queries that look at stamps next to a cell and the calls that write a piece into a
 * layer, on one room loaded before each test. The tests walk tables of cells, or a range of
 * columns, and compare the answers with values that follow from the room's layout. The tests that
 * write do so in the loaded level itself, so their loops set or clear the cell that the next case
 * depends on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/world/GH3_Stamps.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RoomQueriesFixture.h"

namespace {

// "Probe Exits": rats at (2, 12) and (4, 12) under 2577 and 3345 stacked in
// both orders, a rat at (6, 12) with 2577 beside it, a rat at (8, 0) with
// 2577 below it, a rat at (12, 2) under 2577 at (12, 1) and 3345 in the top
// row; switch-action stamps 1801 to 1811 at (1..11, 13); door-frame pieces
// 276 and 532 on layer 4 at (15, 10) and (16, 10).
class RoomQueriesStamps : public ProbeRoomTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProbeRoomTest::SetUp());
        LoadRoom("Probe Exits");
    }
};

TEST_F(RoomQueriesStamps, OffsetStampsMoveTheRectangle) {
    // The shifts add up: 2577 alone moves the rectangle 4 to the right, and 2577 stacked with 3345
    // moves it 36, so 3345 adds 32. Top and bottom stay unchanged.
    const struct {
        int column, row;
        short dy;
        bool found;
        short moved;
        const char* what;
    } cases[] = {
        {2, 12, -1, true, 36, "2577 under 3345"},
        {4, 12, -1, true, 36, "3345 under 2577"},
        {6, 12, -1, false, 0, "a stamp beside the marker"},
        {8, 0, -1, true, 4, "a marker in the top row looks below"},
        {8, 0, 1, true, 4, "the same stamp asked for below"},
        {12, 2, -1, true, 36, "a top-row stamp above another: each once"},
        {5, 14, 1, false, 0, "below the last row"},
    };
    for (const auto& c : cases) {
        const Rect start = CellRect(c.column, c.row);
        Rect r = start;
        EXPECT_EQ(CheckOffsetStamp(Cell(c.column, c.row), c.dy, &r), c.found) << c.what;
        EXPECT_TRUE(SameRect(r, Rect{start.top, short(start.left + c.moved), start.bottom,
                                     short(start.right + c.moved)}))
            << c.what;
    }
    // Cells outside the room find nothing: a negative index, and row 15, one past the last row.
    Rect r = CellRect(0, 0);
    EXPECT_FALSE(CheckOffsetStamp(-1, -1, &r));
    EXPECT_FALSE(CheckOffsetStamp(Cell(0, 15), -1, &r));
}

TEST_F(RoomQueriesStamps, SwitchActionStamps) {
    for (int column = 1; column <= 11; ++column) {
        // Columns 2 to 10 hold 1802 to 1810 and answer 1 to 9, so column 4 gives 3. The end stamps
        // 1801 and 1811 answer 0.
        const uint8_t expected = column >= 2 && column <= 10 ? uint8_t(column - 1) : 0;
        EXPECT_EQ(CheckSwitchActionStamp(Cell(column, 14), -1), expected) << column;
        EXPECT_EQ(CheckSwitchActionStamp(Cell(column, 12), 1), expected) << column;
    }
    // This looks from row 13 into row 14, so the stamp 1803 on the asked cell itself must not
    // count.
    EXPECT_EQ(CheckSwitchActionStamp(Cell(3, 13), 1), 0);
}

TEST_F(RoomQueriesStamps, SafeWritesStayInTheRoomAndTheRow) {
    const struct {
        int column, row;
        short dh, dv;
        int targetColumn, targetRow; // -1: nothing written
        const char* what;
    } cases[] = {
        {5, 10, 1, -1, 6, 9, "one right, one up"},
        {19, 10, 1, 0, -1, -1, "right of the last column"},
        {0, 0, -1, 0, -1, -1, "left of column 0 in the top row"},
        {5, 14, 0, 1, -1, -1, "below the last row"},
        {5, 0, 0, -1, -1, -1, "above the top row"},
    };
    for (const auto& c : cases) {
        const int32_t cells = level.numPieces;
        // The whole layer is compared with this copy, so a write past column 19 that landed in
        // another row would show.
        std::vector<uint16_t> before(size_t(cells), 0);
        for (int32_t i = 0; i < cells; ++i)
            before[size_t(i)] = level.GetPiece(7, i);
        SetPiece_Safe(7, Cell(c.column, c.row), c.dh, c.dv, 999, 1);
        for (int32_t i = 0; i < cells; ++i) {
            const bool target = c.targetColumn >= 0 && i == Cell(c.targetColumn, c.targetRow);
            EXPECT_EQ(level.GetPiece(7, i), target ? 999 : before[size_t(i)]) << c.what;
        }
        // Clears the one cell a case may write; the next round's copy then starts from 0 there.
        level.SetPiece(7, Cell(6, 9), 0);
    }
}

TEST_F(RoomQueriesStamps, DoorPiecesFitThePieceThere) {
    // The written piece depends on both values: 2955 becomes 2440 over 276 but 2439 over 532, and
    // stays 2955 over 0.
    const struct {
        uint16_t there, piece, written;
    } cases[] = {
        {276, 2955, 2440}, {276, 2442, 2440},  {276, 3211, 2696},  {276, 2698, 2696},
        {276, 100, 100},   {2440, 2955, 2440}, {2696, 2698, 2696}, {532, 2955, 2439},
        {532, 2442, 2439}, {2439, 2442, 2439}, {532, 3211, 3211},  {0, 2955, 2955},
    };
    const int32_t cell = Cell(15, 10);
    EXPECT_EQ(level.GetPiece(4, cell), 276);
    EXPECT_EQ(level.GetPiece(4, Cell(16, 10)), 532);
    for (const auto& c : cases) {
        // The previous case left its result in this cell, so the starting piece is set again.
        level.SetPiece(4, cell, c.there);
        ApplyPiece(4, cell, c.piece);
        EXPECT_EQ(level.GetPiece(4, cell), c.written) << c.there << " " << c.piece;
    }
    ApplyPiece(4, -1, 2955);
    ApplyPiece(4, level.numPieces, 2955);
}

} // namespace
