// Walls, ladders and stairs built from their markers.
#include <gtest/gtest.h>

#include "game/world/GH3_WallsLadders.h"
#include "tests/game/RoomBuildFixture.h"
#include "tests/support/Pascal.h"

namespace {

// Six columns, the marker at (1, 1); the floor of row 4 is given per case.
std::vector<std::string> WallRoom(const std::string& floorRow, const std::string& row2 = "......") {
    // On a full floor in row 4 the wall takes rows 2 and 3, so row2 lets a test put a ceiling
    // where the wall's upper piece would go.
    return {"......", "......", row2, "......", floorRow, "......"};
}

class RoomBuildWallTest : public RoomBuildTest {};

TEST_F(RoomBuildWallTest, WallsByMarkerSkillAndFloor) {
    struct Case {
        const char* name;
        uint16_t marker;
        int8_t skill;
        const char* floor;             // row 4
        std::vector<uint16_t> column1; // layer 4, rows 0 to 5, column 1
        std::vector<uint16_t> column2;
    };
    // Wall pieces that stand one above the other are 256 apart: 1152 over 1408, and 1664, 1920 and
    // 2176 for the tall wall, which reaches from row 3 down to row 5. The markers 18, 274, 530 and
    // 786 are 256 apart too and differ here only in the skill at which the wall stands.
    const Case cases[] = {
        {"530 at skill 1 is rubble",
         530,
         1,
         ".#....",
         {0, 0, 1413, 1669, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"530 at skill 2 stands", 530, 2, ".#....", {0, 0, 1152, 1408, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"786 at skill 2 is rubble",
         786,
         2,
         ".#....",
         {0, 0, 1413, 1669, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"274 stands at skill 0", 274, 0, ".#....", {0, 0, 1152, 1408, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"18 is always rubble", 18, 3, ".#....", {0, 0, 1413, 1669, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"a tall wall stands one row lower",
         274,
         3,
         "._....",
         {0, 0, 0, 1664, 1920, 2176},
         {0, 0, 0, 0, 0, 0}},
        {"tall rubble", 18, 3, "._....", {0, 0, 0, 1415, 1669, 1671}, {0, 0, 0, 0, 0, 0}},
        {"a wide wall", 275, 0, ".##...", {0, 0, 1153, 1409, 0, 0}, {0, 0, 1154, 1410, 0, 0}},
        {"wide rubble clears its right column",
         19,
         0,
         ".##...",
         {0, 0, 1414, 1670, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"a hero wall", 1042, 0, ".#....", {0, 0, 896, 896, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"a tall hero wall builds nothing",
         1042,
         0,
         "._....",
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"no floor in the room", 274, 3, "......", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Room(WallRoom(c.floor));
        heroFILE.skill = c.skill;
        // The 999 tells a cell that was written from one that was never touched: 19 must leave 0
        // there and 275 its own piece 1410.
        if (c.marker == 19 || c.marker == 275)
            Put(4, 2, 3, 999); // the right column of wide rubble is cleared
        // The last argument is 1 for a hero wall; among these cases 1042 is the only such marker.
        BuildWall(&level, c.marker, Cell(1, 1), c.marker >= 1042);
        std::vector<uint16_t> column1, column2;
        for (int row = 0; row < 6; ++row) {
            column1.push_back(At(4, 1, row));
            column2.push_back(At(4, 2, row));
        }
        std::vector<uint16_t> expected2 = c.column2;
        if (c.marker == 275)
            expected2[3] = 1410;
        EXPECT_EQ(column1, c.column1) << c.name;
        EXPECT_EQ(column2, expected2) << c.name;
    }
}

TEST_F(RoomBuildWallTest, BlastedOrDisabledWallsAreRubbleAtEverySkill) {
    Room(WallRoom(".#...."));
    heroFILE.skill = 3;
    // The mark is kept by the marker's cell, not by the cells the wall stands in. Marker 274
    // stands even at skill 0, so rubble here can only come from the mark.
    levelEXTRA.bombWall[uint32_t(Cell(1, 1))] = 1;
    BuildWall(&level, 274, Cell(1, 1), 0);
    EXPECT_EQ(At(4, 1, 2), 1413);
    EXPECT_EQ(At(4, 1, 3), 1669);

    // The blasted mark must not outlast this call, since the last wall of the test is built from
    // the same cell and is expected to stand.
    Room(WallRoom(".#...."));
    heroFILE.skill = 1;
    SetOption(Cell(1, 1), "Bomb Wall", "Beginner", "Enabled", false);
    BuildWall(&level, 274, Cell(1, 1), 0);
    EXPECT_EQ(At(4, 1, 3), 1669);
    heroFILE.skill = 3; // the option is the beginner's only
    Room(WallRoom(".#...."));
    BuildWall(&level, 274, Cell(1, 1), 0);
    EXPECT_EQ(At(4, 1, 3), 1408);
}

TEST_F(RoomBuildWallTest, AWallUnderALowCeilingHasNoTop) {
    Room(WallRoom(".#....", ".c...."));
    BuildWall(&level, 274, Cell(1, 1), 0);
    // The ceiling in row 2 costs the wall its upper piece 1152, while the lower piece 1408 is
    // placed as usual.
    EXPECT_EQ(At(4, 1, 2), 0);
    EXPECT_EQ(At(4, 1, 3), 1408);
}

TEST_F(RoomBuildWallTest, AWideWallInTheLastColumnWritesOnlyItsLeftColumn) {
    Room({"......", "......", "......", "......", "######", "......"});
    // Cells are numbered row by row, six to a row. The right column's pieces belong one cell after
    // (5, 2) and (5, 3), which are cells 17 and 23; cells 18 and 24 are already (0, 3) and (0, 4),
    // the two checked below.
    BuildWall(&level, 275, Cell(5, 1), 0);
    EXPECT_EQ(At(4, 5, 2), 1153);
    EXPECT_EQ(At(4, 5, 3), 1409);
    // Nothing wrapped into the next rows' first column.
    EXPECT_EQ(At(4, 0, 3), 0);
    EXPECT_EQ(At(4, 0, 4), 0);
}

TEST_F(RoomBuildWallTest, ADestroyedHeroWallLeavesNothingAndLosesItsDecoration) {
    Room(WallRoom(".#...."));
    CToPStr("Test Room", levelNAME);
    // A destroyed wall is recorded under the room's name, so levelNAME has to be set first. The
    // cell is that of the wall's lower piece in row 3, not that of the marker in row 1.
    heroFILE.SaveWall(levelNAME, int16_t(Cell(1, 3)));
    Put(6, 1, 3, 13461);
    Put(6, 1, 2, 13462);
    BuildWall(&level, 1043, Cell(1, 1), 1);
    // Whole rows are compared, so a piece left in any column would show.
    EXPECT_EQ(Row(4, 2), std::vector<uint16_t>(6, 0));
    EXPECT_EQ(Row(4, 3), std::vector<uint16_t>(6, 0));
    EXPECT_EQ(At(6, 1, 3), 0);
    EXPECT_EQ(At(6, 1, 2), 0);
}

TEST_F(RoomBuildWallTest, WallAndLadderMarkersInTheLastRowOrColumnStayInTheRoom) {
    Room({"....", "....", "...."});
    // The marker sits in the last cell of a room without a floor: the search downwards has no row
    // left and a right column has no cell, so nothing may be written.
    BuildWall(&level, 275, Cell(3, 2), 0);
    BuildWall(&level, 19, Cell(3, 2), 0);
    for (uint16_t ladder : {2816, 2817, 2818, 2819})
        BuildLadder(&level, ladder, Cell(3, 2));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Row(4, row), std::vector<uint16_t>(4, 0));
    // A wide ladder in the last column over a floor keeps to its column.
    Room({"....", "....", "...#"});
    BuildLadder(&level, 2817, Cell(3, 0));
    // The marker is in the top row, so the ladder has no top piece and starts with its middles.
    // Their right halves 3194 and 3450 would wrap to the first cells of rows 1 and 2, where 0 is
    // expected.
    EXPECT_EQ(Row(4, 0), (std::vector<uint16_t>{0, 0, 0, 3193}));
    EXPECT_EQ(Row(4, 1), (std::vector<uint16_t>{0, 0, 0, 3449}));
    EXPECT_EQ(Row(4, 2), std::vector<uint16_t>(4, 0));
}

// ---- Ladders ----------------------------------------------------------------------------------

class RoomBuildLadderTest : public RoomBuildTest {
protected:
    // Gives one entry for each row of the current room. Comparing it with a case's list therefore
    // checks the cells above and below the ladder as well.
    std::vector<uint16_t> Column(int column) {
        std::vector<uint16_t> out;
        for (int row = 0; row < level.sizeY; ++row)
            out.push_back(At(4, column, row));
        return out;
    }
};

TEST_F(RoomBuildLadderTest, LaddersRunFromTheirFloorToTheNext) {
    struct Case {
        const char* name;
        uint16_t marker;
        int row; // the marker's row
        std::vector<std::string> map;
        std::vector<uint16_t> column1;
    };
    // Below the top piece the middles 3192, 3448 and 3704 repeat down to the row above the next
    // floor: with floors in rows 2 and 5 they fill rows 2 to 4. After the low top 2939 the cycle
    // begins at its third piece, so 3704 comes before 3192.
    const Case cases[] = {
        {"a ladder below a floor",
         2816,
         1,
         {"....", "....", ".#..", "....", "....", ".#..", "...."},
         {0, 2936, 3192, 3448, 3704, 0, 0}},
        {"the top row: no top, middles from the marker",
         2816,
         0,
         {"....", "....", "....", ".#..", "...."},
         {3192, 3448, 3704, 0, 0}},
        {"a floor 20 px down: the low top one row lower",
         2816,
         1,
         {"....", "....", "._..", "....", "....", ".#..", "...."},
         {0, 0, 2939, 3704, 3192, 0, 0}},
        {"a lower floor 20 px down gets a bottom piece",
         2816,
         1,
         {"....", "....", ".#..", "....", "....", "._..", "...."},
         {0, 2936, 3192, 3448, 3704, 3195, 0}},
        {"hanging: no top, middles 6 on from inside the floor",
         2818,
         1,
         {"....", ".#..", "....", "....", ".#..", "...."},
         {0, 3198, 3454, 3710, 0, 0}},
        {"no floor: nothing", 2816, 1, {"....", "....", "....", "...."}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Room(c.map);
        BuildLadder(&level, c.marker, Cell(1, c.row));
        EXPECT_EQ(Column(1), c.column1) << c.name;
    }
}

TEST_F(RoomBuildLadderTest, AWideLadderUsesTheNextTwoPieces) {
    Room({"....", "....", ".##.", "....", ".##.", "...."});
    BuildLadder(&level, 2817, Cell(1, 1));
    // The narrow ladder's top is 2936; the wide one takes 2937 on the left and 2938 on the right,
    // and its middles are shifted by 1 and 2 in the same way.
    EXPECT_EQ(Column(1), (std::vector<uint16_t>{0, 2937, 3193, 3449, 0, 0}));
    EXPECT_EQ(Column(2), (std::vector<uint16_t>{0, 2938, 3194, 3450, 0, 0}));
}

TEST_F(RoomBuildLadderTest, AnOccupiedCellKeepsItsPieceAndTheCycleGoesOn) {
    Room({"....", "....", ".#..", "....", "....", ".#..", "...."});
    Put(4, 1, 3, 555);
    BuildLadder(&level, 2816, Cell(1, 1));
    // The skipped cell still uses up its turn: 3448 is passed over at 555 and the next row gets
    // 3704, not 3448.
    EXPECT_EQ(Column(1), (std::vector<uint16_t>{0, 2936, 3192, 555, 3704, 0, 0}));
}

TEST_F(RoomBuildLadderTest, ALadderTopOnAnOrbPedestalBecomesThePedestalWithALadder) {
    Room({"....", "....", ".##.", "....", ".##.", "...."});
    // The pedestal has to be there before the ladder is built. Unlike other occupied cells it does
    // not keep its piece but changes to the one 3 further on, 8096 to 8099.
    Put(4, 1, 1, 8096);
    BuildLadder(&level, 2816, Cell(1, 1));
    EXPECT_EQ(At(4, 1, 1), 8099);
    Room({"....", "....", ".##.", "....", ".##.", "...."});
    Put(4, 1, 1, 8097);
    Put(4, 2, 1, 8098);
    BuildLadder(&level, 2817, Cell(1, 1));
    EXPECT_EQ(At(4, 1, 1), 8100);
    EXPECT_EQ(At(4, 2, 1), 8101);
}

// ---- Stairs -----------------------------------------------------------------------------------

class RoomBuildStairsTest : public RoomBuildTest {};

TEST_F(RoomBuildStairsTest, StairPiecesCombineWithThePiecesTheyCross) {
    struct Case {
        // The piece already in the cell; 0 is an empty cell, which takes the new piece as it is.
        uint16_t there;
        uint16_t piece;
        int8_t kind;
        // 1 for a flight down to the right, -1 for one down to the left.
        int8_t d;
        uint16_t base;
        uint16_t written;
    };
    // A crossing with a known piece gives a joint piece, as 124 and 635 give 126, while an unknown
    // one such as 999 is simply replaced. With room pieces the base stands for 124 to the right
    // and for 123 to the left: 501 + (124 - 124) = 501 and 500 + (379 - 123) = 756.
    const Case cases[] = {
        {124, 635, kStairsFixed, -1, 0, 126},
        {0, 635, kStairsFixed, -1, 0, 635},
        {2936, 380, kStairsFixed, 1, 0, 2945},
        {276, 379, kStairsFixed, -1, 0, 1400},
        {999, 380, kStairsFixed, 1, 0, 380},
        // The second style is 8 on, and combines as the first.
        {132, 635, kStairsSecondStyle, -1, 0, 134},
        {0, 124, kStairsSecondStyle, 1, 0, 132},
        // The room's own pieces count from its stair pieces.
        {0, 379, kStairsRoomPieces, -1, 500, 756},
        {0, 124, kStairsRoomPieces, 1, 501, 501},
    };
    for (const Case& c : cases) {
        Room({"..", ".."});
        Put(4, 0, 0, c.there);
        SetPiece_Stairs(&level, Cell(0, 0), c.piece, c.kind, c.d, c.base);
        EXPECT_EQ(At(4, 0, 0), c.written) << c.there << " + " << c.piece;
    }
    Room({"..", ".."});
    // The marker reserves the cell: 77 stays, where the 999 in the table had to give way.
    Marker(0, 0, 3343);
    Put(4, 0, 0, 77);
    SetPiece_Stairs(&level, Cell(0, 0), 124, kStairsFixed, 1, 0);
    EXPECT_EQ(At(4, 0, 0), 77);
}

// A flight down to the right from the edge of a ledge in the top row: the
// first row over the edge, a band and a diagonal each pass, two rows down
// and three columns on, until the floor behind ends it.
TEST_F(RoomBuildStairsTest, AFlightRunsDownFromItsLedgeToTheFloor) {
    const std::vector<std::string> map = {
        "..........", "##........", "..........", "..........",
        "..........", "..........", "##########",
    };
    // The pattern repeats with each pass: 124 is at column 1 in row 0, at 4 in row 2 and at 7 in
    // row 4. The band in row 1 lacks the 380 that opens the later ones, because the ledge is in
    // that place.
    std::vector<std::vector<uint16_t>> expected = {
        {0, 124, 125, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 381, 382, 383, 0, 0, 0, 0, 0},
        {0, 0, 0, 638, 124, 125, 0, 0, 0, 0},
        {0, 0, 0, 0, 380, 381, 382, 383, 0, 0},
        {0, 0, 0, 0, 0, 0, 638, 124, 125, 0},
        {0, 0, 0, 0, 0, 0, 0, 380, 381, 0}, // the last column takes no band piece
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Captures expected by reference, so rows changed between two calls count in the next one.
    auto check = [&](const char* name) {
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(Row(4, row), expected[size_t(row)]) << name << ", row " << row;
    };
    Room(map);
    BuildStairs(&level, &levelEXTRA, Cell(1, 0), 1, kStairsFixed, 0);
    check("open to the floor");

    // A floor 20 pixels down ahead ends the flight with its end piece.
    std::vector<std::string> ending = map;
    ending[4][7] = '_';
    Room(ending);
    BuildStairs(&level, &levelEXTRA, Cell(1, 0), 1, kStairsFixed, 0);
    // The floor piece at column 7 of this row stops the flight here: 639 replaces the 124 that
    // would have begun another pass, and row 5 stays empty.
    expected[4] = {0, 0, 0, 0, 0, 0, 638, 639, 0, 0};
    expected[5] = std::vector<uint16_t>(10, 0);
    check("a floor ahead");

    // Leftwards, from the mirrored ledge, the pieces of the other table.
    std::vector<std::string> mirrored = map;
    // Reversing each row moves the ledge to columns 8 and 9, so the flight starts at column 8.
    for (std::string& row : mirrored)
        row.assign(row.rbegin(), row.rend());
    Room(mirrored);
    BuildStairs(&level, &levelEXTRA, Cell(8, 0), -1, kStairsFixed, 0);
    // A piece at column c of the rightward flight has its counterpart at 9 - c: 124 at 1 becomes
    // 123 at 8, and 638 at 3 becomes 633 at 6.
    EXPECT_EQ(Row(4, 0), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 122, 123, 0}));
    EXPECT_EQ(Row(4, 1), (std::vector<uint16_t>{0, 0, 0, 0, 0, 376, 377, 378, 0, 0}));
    EXPECT_EQ(Row(4, 2), (std::vector<uint16_t>{0, 0, 0, 0, 122, 123, 633, 0, 0, 0}));
}

// A start below the top row moves down to the floor edge first; a high
// start puts its first piece one column back.
TEST_F(RoomBuildStairsTest, TheStartIsFoundBelowTheMarker) {
    Room({"......", "......", "==....", "......", "......", "######"});
    // The marker is in row 1 and the floor edge in row 2; the column stays the same while the
    // start moves down.
    BuildStairs(&level, &levelEXTRA, Cell(1, 1), 1, kStairsFixed, 0);
    EXPECT_EQ(Row(4, 1), std::vector<uint16_t>(6, 0));
    EXPECT_EQ(Row(4, 2), (std::vector<uint16_t>{0, 124, 125, 0, 0, 0}));

    Room({"......", "......", "._....", "......", "......", "######"});
    BuildStairs(&level, &levelEXTRA, Cell(1, 1), 1, kStairsFixed, 1);
    // With the last argument 1, 893 stands in for 124 and the pair lies in columns 0 and 1 instead
    // of 1 and 2.
    EXPECT_EQ(Row(4, 2), (std::vector<uint16_t>{893, 125, 0, 0, 0, 0}));
}

TEST_F(RoomBuildStairsTest, ACellMarked3343KeepsItsPieceAndStairsStayInTheRoom) {
    Room({
        "......",
        "##....",
        "......",
        "......",
        "......",
    });
    // The flight's 638 falls on column 3 of row 2, so the marked cell is one the stairs really
    // want to write.
    Marker(3, 2, 3343);
    Put(4, 3, 2, 42);
    // The room ends at column 5, but the band in row 3 would run on to columns 6 and 7, which as
    // plain cell numbers lie in row 4.
    BuildStairs(&level, &levelEXTRA, Cell(1, 0), 1, kStairsFixed, 0);
    EXPECT_EQ(At(4, 3, 2), 42);
    // The flight runs off the room's right and bottom edges: nothing wraps
    // into the first column.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(At(4, 0, row), 0) << row;
}

TEST_F(RoomBuildStairsTest, RoomPiecesWithoutStairPiecesUseTheFixedOnes) {
    Room({"....", "##..", "....", "####"});
    // 0 means that the room has no stair pieces. Counting from it would make the first piece 0, an
    // empty cell, so 124 shows that the fixed pieces were taken.
    levelEXTRA.stairPieceL = levelEXTRA.stairPieceR = 0;
    BuildStairs(&level, &levelEXTRA, Cell(1, 0), 1, kStairsRoomPieces, 0);
    EXPECT_EQ(At(4, 1, 0), 124);
}

} // namespace
