// The hedge maze as room entry builds it: sizes, reachability, where the
// hero arrives, slice changes and rebuilds, the slice's markers and the
// giant tree.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_Labyrinth.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomEntry.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/world/LevelLayers.h"

// Enters the maze through InRoom or GoToLevel, then reads the built level and the globals the
// entry leaves behind, among them maze, mazeSLICE, mazeROOM, HERO and TREE. A cell is found as its
// maze column times kColumn plus an offset inside the column. Entering a room also activates
// markers on layer 8 and takes them from the level, so tests that look at markers first call
// BuildHedgeMazeSlice or RestoreStamps to have the slice as it was built.
extern Level mainLEVEL;

namespace {

// Cells across one maze column. The level is one cell wider than its columns, for the closing
// wall: four columns make 4 * 19 + 1 = 77 cells.
constexpr int kColumn = 19;

Str255 gName;
// Makes a length-prefixed string in one shared buffer, so the result holds only until the next
// call, and s may be at most 255 characters long.
ConstStringPtr P(const char* s) {
    gName[0] = uint8_t(std::strlen(s));
    std::memcpy(gName + 1, s, gName[0]);
    return gName;
}

uint16_t At(char layer, int x, int y) {
    return laby::At(layer, x, y);
}

// The column under the hero's middle; a column is 19 * 32 = 608 pixels wide, so a middle at 700
// lies in column 1.
int HeroColumn() {
    return (HERO.rect.left + HERO.rect.right) / 2 / (kColumn * 32);
}

// Enters slice s of the maze the hero is in, as the door code does.
void EnterSlice(int s) {
    // Has to be set before GoToLevel, whose arguments don't name the slice. It works only from
    // inside the maze: an entry from another room chooses the slice itself.
    mazeSLICE = int16_t(s);
    GoToLevel(P("Hedge Maze"), 0, 0);
}

class HedgeMazeTest : public PlayTest {};

TEST_F(HedgeMazeTest, SizesAccessAndArrivalBySkill) {
    struct Case {
        int skill;
        int columns, slices, width;
    } cases[] = {{0, 4, 4, 77}, {1, 5, 5, 96}, {2, 6, 7, 115}, {3, 7, 9, 134}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        InRoom("Hedge Maze", c.skill, [&] {
            ASSERT_TRUE(inMAZE);
            EXPECT_EQ(maze.columns, c.columns);
            EXPECT_EQ(maze.slices, c.slices);
            EXPECT_EQ(mainLEVEL.sizeX, c.width);
            EXPECT_EQ(mainLEVEL.sizeY, 14);
            // One flag for each column of each slice, 16 at skill 0 and 63 at skill 3; a single 0
            // would mean a place the hero can't reach.
            for (uint32_t i = 0; i < maze.access.Size(); ++i)
                EXPECT_EQ(maze.access[i], 1) << i;
            EXPECT_EQ(maze.access.Size(), uint32_t(c.columns * c.slices));
            // From anywhere but the tree: the last slice, its way out's column.
            EXPECT_EQ(mazeSLICE, c.slices - 1);
            EXPECT_EQ(mazeROOM, maze.frontColumn);
            EXPECT_EQ(HeroColumn(), maze.frontColumn);
            EXPECT_EQ(MazeData(int8_t(maze.frontColumn), int8_t(c.slices - 1), 9, 2, -1), 0);
            EXPECT_EQ(MazeData(int8_t(maze.backColumn), 0, 9, 0, -1), 0);
            // The closing wall.
            const int x = c.columns * kColumn;
            // The wall is one piece column, stacked over rows 10 to 12, each piece numbered 256
            // above the one over it.
            EXPECT_EQ(At(3, x, 10), 4799);
            EXPECT_EQ(At(3, x, 11), 5055);
            EXPECT_EQ(At(3, x, 12), 5311);
            EXPECT_EQ(TREE.on, 1);
            // Leaving through the front: the stay ends.
            mazeSliceCHANGE = 1;
            HERO.realRect = HERO.rect;
            CalcMazeRoom(-1);
            EXPECT_FALSE(inMAZE);
            EXPECT_FALSE(mazeSliceCHANGE);
        });
    }
}

TEST_F(HedgeMazeTest, FromTheTreeTheHeroArrivesInSliceZero) {
    InRoom("Giant Tree", 1, [] {
        GoToLevel(P("Hedge Maze"), 0, 0);
        ASSERT_TRUE(inMAZE);
        EXPECT_EQ(mazeSLICE, 0);
        EXPECT_EQ(mazeROOM, maze.backColumn);
        EXPECT_EQ(HeroColumn(), maze.backColumn);
        EXPECT_EQ(levelEXTRA.doorExit[3], 175);
        // Slice 0's way out as built (the view's activation takes markers):
        // maces; no henchman, since the hero stands there.
        BuildHedgeMazeSlice(0);
        const int x0 = maze.backColumn * kColumn;
        EXPECT_EQ(At(8, x0 + 3, 12), 13);
        EXPECT_EQ(At(8, x0 + 7, 12), 12);
        EXPECT_EQ(At(8, x0 + 9, 12), 13);
        EXPECT_EQ(At(8, x0 + 13, 12), 12);
        EXPECT_EQ(At(8, x0 + 7, 11), 3345);
        // This gap is where slice 0 has its 1287 marker when the hero stands in another column, as
        // the next test checks.
        EXPECT_EQ(At(8, x0 + 8, 12), 0);
        EXPECT_EQ(At(8, x0 + 10, 12), 3603);
        EXPECT_EQ(At(8, x0 + 10, 11), 3088);
    });
}

TEST_F(HedgeMazeTest, ASliceIsBuiltTheSameEachTime) {
    InRoom("Hedge Maze", 3, [] {
        for (int s : {0, 4, 8}) {
            SCOPED_TRACE(s);
            EnterSlice(s);
            ASSERT_TRUE(inMAZE);
            EXPECT_EQ(mazeSLICE, s);
            BuildHedgeMazeSlice(int16_t(s));
            const std::vector<uint16_t> first = Layers();
            const uint32_t seedAfter = mainSEED;
            // This draw moves the seed on between the two builds, so a second build that merely
            // continued from the current seed would end on a different one.
            const uint32_t next = SubRandom();
            BuildHedgeMazeSlice(int16_t(s));
            EXPECT_EQ(Layers(), first);
            EXPECT_EQ(mainSEED, seedAfter) << "the rebuild restarts from the maze's seed";
            EXPECT_EQ(SubRandom(), next) << "so later draws repeat too";
            // No creature where the hero stands; the start marker there.
            const int x0 = mazeROOM * kColumn;
            for (int x = x0; x <= x0 + 18; ++x) {
                for (int y = 0; y < 14; ++y) {
                    const uint16_t m = At(8, x, y);
                    EXPECT_TRUE(m != 263 && m != 267 && m != 258 && m != 1287) << x << ", " << y;
                }
            }
            EXPECT_EQ(At(8, x0 + 10, 12), 3603);
            // Slice 0's way out is guarded where the hero is not.
            if (s == 0 && mazeROOM != maze.backColumn) {
                EXPECT_EQ(At(8, maze.backColumn * kColumn + 8, 12), 1287);
            }
        }
    });
}

TEST_F(HedgeMazeTest, TheTreeNearsSliceBySlice) {
    InRoom("Hedge Maze", 3, [] {
        // The slice picks the frame, and the frame picks depth and tint: slice 5 has frame 1, so
        // depth 0.78 and tint 6.
        const int frames[9] = {3, 2, 2, 2, 1, 1, 1, 0, 0};
        const float depth[4] = {0.87f, 0.78f, 0.62f, 0.35f};
        const int tint[4] = {9, 6, 3, 0};
        for (int s = 0; s < 9; ++s) {
            SCOPED_TRACE(s);
            mazeSLICE = int16_t(s);
            ActivateGiantTree();
            EXPECT_EQ(TREE.frameIndex, frames[s]);
            EXPECT_EQ(TREE.action, 153);
            EXPECT_FLOAT_EQ(treeDepth, depth[frames[s]]);
            EXPECT_EQ(TREE.tint.a, tint[frames[s]]);
            EXPECT_EQ(TREE.homeH, maze.backColumn * kColumn * 32);
            EXPECT_EQ(TREE.on, 1);
        }
    });
}

TEST_F(HedgeMazeTest, RestoreStampsPutsConsumedMarkersBack) {
    InRoom("Hedge Maze", 0, [] {
        // Brings back the markers that the entry used up, so that the copy taken next is the full
        // slice and not a partly emptied one.
        RestoreStamps();
        const std::vector<uint16_t> built = Layers();
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
            mainLEVEL.SetPiece(8, c, 0);
        RestoreStamps();
        EXPECT_EQ(Layers(), built);
        BuildHedgeMazeSlice(mazeSLICE);
        // A fresh build must agree with what RestoreStamps put back. Layers() holds the layers one
        // after another, so layer 8 starts at 8 * NumPieces().
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
            ASSERT_EQ(mainLEVEL.GetPiece(8, c), built[size_t(8 * mainLEVEL.NumPieces() + c)]);
    });
}

} // namespace
