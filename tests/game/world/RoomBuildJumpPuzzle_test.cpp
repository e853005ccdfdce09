// Jump puzzles laid out on a lattice of candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/world/GH3_JumpPuzzle.h"
#include "tests/game/RoomBuildFixture.h"

namespace {

constexpr uint16_t kCandidate = 2344;
constexpr uint16_t kPathPlatform = 2600;

class RoomBuildJumpPuzzleTest : public RoomBuildTest {
protected:
    // A room 24 x 14 with a floor in row 13, and candidates where column c
    // is even, c from 2 to 20, and c / 2 + row is even: from each one the
    // next lie two columns on, a row up or down, and four columns on.
    void Lattice(int lastRow = 12) {
        std::vector<std::string> map(14, std::string(24, '.'));
        map[13] = std::string(24, '#');
        Room(map);
        for (int row = 1; row <= lastRow; ++row)
            for (int c = 2; c <= 20; c += 2)
                if ((c / 2 + row) % 2 == 0) {
                    Put(3, c, row, kCandidate);
                    Put(3, c + 1, row, kCandidate + 1);
                    candidates.insert(Cell(c, row));
                }
    }
    std::vector<int32_t> Platforms() {
        std::vector<int32_t> cells;
        for (int32_t cell = 0; cell < level.numPieces; ++cell)
            if (level.GetPiece(3, cell) == kPathPlatform)
                cells.push_back(cell);
        return cells;
    }
    std::set<int32_t> candidates;
};

TEST_F(RoomBuildJumpPuzzleTest, APathRunsFromStartDownToEnd) {
    for (int8_t skill = 0; skill < 4; ++skill) {
        Lattice();
        heroFILE.skill = skill;
        Marker(2, 1, 3339);
        Marker(16, 12, 3340);
        mainSEED = 12345 + uint32_t(skill);
        BuildJumpPuzzle(&level, Cell(2, 1));
        EXPECT_TRUE(ShownTexts().empty()) << int(skill);
        const std::vector<int32_t> path = Platforms();
        ASSERT_GE(path.size(), 5u) << int(skill);
        EXPECT_EQ(path.front(), Cell(2, 1)) << "START is a platform";
        int lowest = 0;
        for (int32_t cell : path) {
            EXPECT_TRUE(candidates.count(cell)) << cell;
            EXPECT_EQ(level.GetPiece(3, cell + 1), kPathPlatform + 1);
            lowest = std::max(lowest, cell / level.sizeX);
        }
        EXPECT_GE(lowest, 11) << "the path reaches END's level";
        EXPECT_EQ(jumpPuzzleSeed, 12345 + uint32_t(skill));
    }
}

TEST_F(RoomBuildJumpPuzzleTest, TheSameSeedLaysTheSamePath) {
    std::vector<std::vector<int32_t>> paths;
    for (uint32_t seed : {777u, 777u, 778u}) {
        Lattice();
        heroFILE.skill = 3;
        Marker(2, 1, 3339);
        Marker(16, 12, 3340);
        mainSEED = seed;
        BuildJumpPuzzle(&level, Cell(2, 1));
        paths.push_back(Platforms());
    }
    EXPECT_EQ(paths[0], paths[1]);
}

// Platforms four columns apart in one row with none between them, a row
// up or down: the path jumped there.
int LongJumps(const std::vector<int32_t>& path, int columns) {
    const std::set<int32_t> on(path.begin(), path.end());
    int jumps = 0;
    for (int32_t cell : path)
        if (cell % columns + 4 < columns && on.count(cell + 4) && !on.count(cell + 2 - columns) &&
            !on.count(cell + 2 + columns))
            ++jumps;
    return jumps;
}

// At skills 0 and 1 a path whose END lies four rows or more below START
// never jumps while a diagonal step is open (the lattice always has one);
// at skill 3 it often does.
TEST_F(RoomBuildJumpPuzzleTest, LongJumpsOnlyAtTheHighSkills) {
    for (int8_t skill : {0, 1, 3}) {
        int jumps = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Lattice();
            heroFILE.skill = skill;
            Marker(2, 1, 3339);
            Marker(16, 12, 3340);
            mainSEED = seed * 7919;
            BuildJumpPuzzle(&level, Cell(2, 1));
            jumps += LongJumps(Platforms(), level.sizeX);
        }
        if (skill < 2)
            EXPECT_EQ(jumps, 0) << int(skill);
        else
            EXPECT_GT(jumps, 5);
    }
}

TEST_F(RoomBuildJumpPuzzleTest, FailuresAlertAndBuildNothing) {
    struct Case {
        const char* name;
        int startColumn, startRow;
        int endColumn, endRow; // -1: no END
        const char* alert;
    };
    const Case cases[] = {
        {"START below END", 2, 8, 16, 4, "Jump Puzzle failed because START must be above END."},
        {"no candidate beside START", 22, 2, 16, 12,
         "Jump Puzzle failed because start is invalid."},
        {"no END", 2, 1, -1, -1, "Jump Puzzle failed because end is invalid."},
    };
    for (const Case& c : cases) {
        Lattice();
        Marker(c.startColumn, c.startRow, 3339);
        if (c.endColumn >= 0)
            Marker(c.endColumn, c.endRow, 3340);
        BuildJumpPuzzle(&level, Cell(c.startColumn, c.startRow));
        EXPECT_TRUE(Platforms().empty()) << c.name;
        const std::vector<std::string> texts = ShownTexts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_NE(texts[0].find(c.alert), std::string::npos) << texts[0];
    }
}

// A lattice that stops short of END: the walk marks where it stuck, tells
// the seed and still makes START a platform.
TEST_F(RoomBuildJumpPuzzleTest, AWalkThatCannotGoOnMarksTheSpotAndTellsTheSeed) {
    Lattice(6);
    heroFILE.skill = 0;
    Marker(2, 1, 3339);
    Marker(16, 12, 3340);
    mainSEED = 4242;
    BuildJumpPuzzle(&level, Cell(2, 1));
    const std::vector<std::string> texts = ShownTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Jump Puzzle failed because end is invalid."), std::string::npos);
    EXPECT_NE(texts[1].find("Random seed"), std::string::npos);
    EXPECT_NE(texts[1].find("4242"), std::string::npos);
    const std::vector<int32_t> path = Platforms();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), Cell(2, 1));
    int marks = 0;
    for (int32_t cell = 0; cell < level.numPieces; ++cell)
        marks += level.GetPiece(4, cell) == 3340;
    EXPECT_EQ(marks, 2);
}

// A lattice at the room's right edge: the walk never steps off it into the
// next row's first columns, where candidates wait.
TEST_F(RoomBuildJumpPuzzleTest, TheWalkEndsAtTheRoomsEdges) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        std::vector<std::string> map(12, std::string(10, '.'));
        map[11] = std::string(10, '#');
        Room(map);
        heroFILE.skill = 3;
        for (int row = 1; row <= 10; ++row) {
            const int c = row % 2 ? 6 : 8;
            Put(3, c, row, kCandidate);
            Put(3, c + 1, row, kCandidate + 1);
            Put(3, 0, row, kCandidate);
            Put(3, 1, row, kCandidate + 1);
        }
        Marker(6, 1, 3339);
        Marker(8, 10, 3340);
        mainSEED = seed;
        BuildJumpPuzzle(&level, Cell(6, 1));
        for (int32_t cell : Platforms())
            EXPECT_GE(cell % level.sizeX, 6) << "seed " << seed << ", cell " << cell;
        for (int row = 0; row < 12; ++row)
            EXPECT_NE(At(4, 0, row), 3340) << "an END mark wrapped into row " << row;
    }
}

TEST_F(RoomBuildJumpPuzzleTest, HidingEndsARevealOnce) {
    Room({"......"});
    Put(3, 1, 0, 2856);
    Put(3, 2, 0, 2857);
    SpriteGH sprite;
    sprite.mode = 1;
    jumpPuzzleREVEAL = 0;
    EXPECT_EQ(HideJumpPuzzle(&sprite), 0);
    EXPECT_EQ(At(3, 1, 0), 2856);
    jumpPuzzleREVEAL = 1;
    EXPECT_EQ(HideJumpPuzzle(&sprite), 1);
    EXPECT_EQ(At(3, 1, 0), 2600);
    EXPECT_EQ(At(3, 2, 0), 2601);
    EXPECT_EQ(jumpPuzzleREVEAL, -1);
    Put(3, 1, 0, 2856);
    EXPECT_EQ(HideJumpPuzzle(&sprite), 0);
    EXPECT_EQ(At(3, 1, 0), 2856);
    jumpPuzzleREVEAL = 0;
}

} // namespace
