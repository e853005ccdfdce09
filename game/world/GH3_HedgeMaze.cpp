// The hedge maze's record, its generation and reachability, the slice
// bookkeeping and the stamp copy.
#include "game/world/GH3_HedgeMaze.h"

#include <algorithm>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_Labyrinth.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelExtraIO.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

MazeVars maze;
int16_t mazeSLICE = 0;
int16_t mazeROOM = 0;

namespace {

constexpr int kColumnCells = 19;
constexpr int kSliceRows = 14;
constexpr char kMarkerLayer = 8;
// Indexed by the hero's skill level, 0 to 3. The smallest maze matters to BuildNewHedgeMaze: its
// draw of connecting columns can rule out two columns, so it needs at least three to finish.
constexpr int16_t kColumnsBySkill[4] = {4, 5, 6, 7};
constexpr int16_t kSlicesBySkill[4] = {4, 5, 7, 9};

// Side walls dy 1 at dx 0 (left) and 19 (right); openings dx 9 at dy 0
// (toward slice - 1) and 2 (toward slice + 1).
bool LeftOpen(int c, int s) {
    return MazeData(int8_t(c), int8_t(s), 0, 1, -1) == 0;
}
bool RightOpen(int c, int s) {
    return MazeData(int8_t(c), int8_t(s), kColumnCells, 1, -1) == 0;
}
bool BackOpen(int c, int s) {
    return MazeData(int8_t(c), int8_t(s), 9, 0, -1) == 0;
}
bool FrontOpen(int c, int s) {
    return MazeData(int8_t(c), int8_t(s), 9, 2, -1) == 0;
}

// The index is checked only against the whole array, so a slice out of range could land in a
// neighbouring column; callers keep c and s in range.
bool Reachable(int c, int s) {
    const uint32_t i = uint32_t(c * maze.slices + s);
    return i < maze.access.Size() && maze.access[i] != 0;
}

// Needs levelWidth and levelHeight set. The level is loaded before its piece sets are checked, and
// the push and pop give the caller its current file back.
void SetUpMazeLevel() {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    laby::LoadGeneratedLevel(maze.levelWidth, maze.levelHeight,
                             {"Basic Stamps"_p, "Basic Stuff"_p, "Hedge Maze"_p, "Basic Assembly"_p,
                              "Forest Stuff"_p, "Giant Tree"_p});
    PopFile();
    // Laid out as a horizon; the sky's colours are recomputed there.
    SetupDefaultSkyMap(1);
    laby::StartEmptyExtra();
    GH3_CheckPieceSets(&mainLEVEL, &levelEXTRA);
}

void AllocateMaze() {
    // Rows are 19 entries per column apart; the 20 leaves room for the closing entry of the last
    // row. With 4 columns and 4 slices that is entry 76 + 8 * 76 = 684 of 720.
    const uint32_t gridSize = uint32_t(maze.columns) * 20u * uint32_t(2 * maze.slices + 1);
    maze.data.Dispose();
    maze.access.Dispose();
    maze.stampData.Dispose();
    maze.data.Init(gridSize);
    maze.access.Init(uint32_t(maze.columns) * uint32_t(maze.slices));
    if (maze.data.Size() != gridSize || maze.access.Size() == 0) {
        ReportMemoryError("allocate hedge maze memory"_p);
        // Leaves stampData unallocated. The grid and stamp accesses elsewhere compare their index
        // with Size(), so they skip the entry or read a closed wall.
        return;
    }
    maze.data.SetName("maze.data"_p, -1);
    maze.access.SetName("maze.access"_p, -1);
    maze.stampData.Init(uint32_t(maze.levelWidth) * uint32_t(maze.levelHeight));
    maze.stampData.SetName("maze.stampData"_p, -1);
}

} // namespace

MazeVars::MazeVars() {
    access.SetName("(unnamed)"_p, -1);
    data.SetName("(unnamed)"_p, -1);
    stampData.SetName("(unnamed)"_p, -1);
}

MazeVars::~MazeVars() = default;

void MazeVars::SaveStampData() {
    for (int y = 0; y < levelHeight; ++y) {
        for (int x = 0; x < levelWidth; ++x) {
            const uint32_t i = uint32_t(y * levelWidth + x);
            if (i >= stampData.Size())
                continue;
            const bool in = x < mainLEVEL.sizeX && y < mainLEVEL.sizeY;
            // Cells outside the level get 0xFFFF as a filler. RestoreStampData skips them by the
            // same size test, so the filler is not written back while the level keeps its size.
            stampData[i] =
                in ? mainLEVEL.GetPiece(kMarkerLayer, long(y) * mainLEVEL.sizeX + x) : 0xFFFF;
        }
    }
}

void MazeVars::RestoreStampData() {
    for (int y = 0; y < levelHeight; ++y) {
        for (int x = 0; x < levelWidth; ++x) {
            const uint32_t i = uint32_t(y * levelWidth + x);
            if (i >= stampData.Size() || x >= mainLEVEL.sizeX || y >= mainLEVEL.sizeY)
                continue;
            mainLEVEL.SetPiece(kMarkerLayer, long(y) * mainLEVEL.sizeX + x, stampData[i]);
        }
    }
}

// Neighbours share their walls, so one write opens a wall for both rooms. With 4 columns, the
// right wall of (2, 1) is x = 57, y = 3, entry 285, and so is the left wall of (3, 1). In the same
// way, the front of a slice is the back of the next one.
char MazeData(int8_t column, int8_t slice, int16_t dx, int16_t dy, int8_t value) {
    const int64_t x = int64_t(kColumnCells) * column + dx;
    const int64_t y = int64_t(2) * slice + dy;
    const int64_t i = x + y * maze.columns * kColumnCells;
    if (x < 0 || y < 0 || i < 0 || i >= int64_t(maze.data.Size()))
        return 1;
    if (value >= 0)
        maze.data[uint32_t(i)] = char(value);
    return maze.data[uint32_t(i)];
}

void GoToHedgeMaze(uint8_t fromFar) {
    if (!inMAZE) {
        const int skill = std::clamp<int>(heroFILE.SkillLevel(), 0, 3);
        maze.columns = kColumnsBySkill[skill];
        maze.slices = kSlicesBySkill[skill];
        // One cell more than the columns need, to hold the hedge that closes the right end: 4
        // columns give 77 cells.
        maze.levelWidth = int16_t(maze.columns * kColumnCells + 1);
        maze.levelHeight = kSliceRows;
        SetUpMazeLevel();
        AllocateMaze();
        pieceROW = mainLEVEL.sizeX;
        mazeSLICE = int16_t(fromFar ? maze.slices - 1 : 0);
        BuildNewHedgeMaze(fromFar);
    } else {
        // A slice change: the level and its sets stay; the slice is laid
        // anew over empty layers.
        laby::StartEmptyExtra();
        pieceROW = mainLEVEL.sizeX;
    }
    BuildHedgeMazeSlice(mazeSLICE);
    // Set after the slice is built: BuildHedgeMazeSlice raises mazeSliceCHANGE only when inMAZE is
    // already set, so a first entry does not count as a slice change.
    inMAZE = 1;
}

// Closes every wall, opens one connection between each pair of slices and the two ways out, adds
// some extra openings, then lets CheckMazeAccess open side walls until all rooms can be reached.
// No room ends up with both its back and its front open, so the hero cannot walk straight through
// a slice.
void BuildNewHedgeMaze(uint8_t fromFar) {
    const int cols = maze.columns;
    const int slices = maze.slices;
    std::vector<int> connection(size_t(std::max(slices - 1, 0)), 0);
    for (int y = 0; y <= 2 * slices; ++y) {
        for (int x = 0; x <= kColumnCells * cols; ++x) {
            const int64_t i = x + int64_t(y) * cols * kColumnCells;
            if (i < 0 || i >= int64_t(maze.data.Size()))
                continue;
            if (y % 2 == 0)
                maze.data[uint32_t(i)] = 1;
            else
                maze.data[uint32_t(i)] = char(x % kColumnCells == 0 ? 1 : 0);
        }
    }
    maze.backColumn = int16_t(SubRandom() % uint32_t(cols));
    maze.frontColumn = int16_t(SubRandom() % uint32_t(cols));
    for (int i = 0; i < slices - 1; ++i) {
        int c = 0;
        for (;;) {
            c = int(SubRandom() % uint32_t(cols));
            // Two connections in a row in one column would line up. The next two tests keep the
            // first connection away from the way in at the back and the last one away from the
            // front way out.
            if (i > 0 && c == connection[size_t(i - 1)])
                continue;
            if (i == 0 && c == maze.backColumn)
                continue;
            if (i == slices - 2 && c == maze.frontColumn)
                continue;
            break;
        }
        connection[size_t(i)] = c;
    }
    for (int s = 0; s < slices; ++s) {
        for (int c = 0; c < cols; ++c) {
            if (s != slices - 1 && c == connection[size_t(s)])
                MazeData(int8_t(c), int8_t(s), 9, 2, 0);
            if (c == maze.backColumn && s == 0)
                MazeData(int8_t(c), 0, 9, 0, 0);
            if (c == maze.frontColumn && s == slices - 1)
                MazeData(int8_t(c), int8_t(s), 9, 2, 0);
        }
    }
    for (int s = 0; s < slices; ++s) {
        for (int c = 0; c < cols; ++c) {
            // An extra opening needs a closed back here and a closed front in the next slice,
            // which keeps openings from lining up. For slice 1 that means y = 2 and y = 6 are
            // closed before y = 4 may open.
            if (!BackOpen(c, s) && (s == slices - 1 || !FrontOpen(c, s + 1))) {
                if (SubRandom() % 3 == 0 && s != slices - 1)
                    MazeData(int8_t(c), int8_t(s), 9, 2, 0);
            }
        }
    }
    CheckMazeAccess(int8_t(maze.backColumn), 0);
    mazeROOM = fromFar ? maze.frontColumn : maze.backColumn;
    // Taken after the last draw of the generation. BuildHedgeMazeSlice starts from this value each
    // time, which makes a slice repeat its look.
    maze.seed = mainSEED;
}

// A recursive flood fill. The room is marked before its neighbours are visited, so loops in the
// maze end, and the depth cannot exceed the number of rooms, 63 in the largest maze.
void CheckMazeRoomAccess(int8_t c, int8_t s) {
    if (c < 0 || s < 0 || c >= maze.columns || s >= maze.slices || Reachable(c, s))
        return;
    const uint32_t i = uint32_t(c * maze.slices + s);
    if (i >= maze.access.Size())
        return;
    maze.access[i] = 1;
    if (c > 0 && LeftOpen(c, s))
        CheckMazeRoomAccess(int8_t(c - 1), s);
    if (c < maze.columns - 1 && RightOpen(c, s))
        CheckMazeRoomAccess(int8_t(c + 1), s);
    if (s > 0 && BackOpen(c, s))
        CheckMazeRoomAccess(c, int8_t(s - 1));
    if (s < maze.slices - 1 && FrontOpen(c, s))
        CheckMazeRoomAccess(c, int8_t(s + 1));
}

// Works from slice 0 forward. A finished slice passes its reach on through its connection, so the
// next one already has a reachable room to grow from, and no room is left out.
void CheckMazeAccess(int8_t column, int8_t slice) {
    CheckMazeRoomAccess(column, slice);
    for (int s = 0; s < maze.slices; ++s) {
        for (int c = 0; c < maze.columns; ++c) {
            if (Reachable(c, s))
                continue;
            bool opened = false;
            if (c + 1 < maze.columns && Reachable(c + 1, s) && !RightOpen(c, s)) {
                MazeData(int8_t(c), int8_t(s), kColumnCells, 1, 0);
                opened = true;
            } else if (c > 0 && Reachable(c - 1, s) && !LeftOpen(c, s)) {
                MazeData(int8_t(c), int8_t(s), 0, 1, 0);
                opened = true;
            }
            if (opened) {
                CheckMazeRoomAccess(int8_t(c), int8_t(s));
                // Restarts the row, since a room just reached can serve neighbours already passed.
                // If only column 2 of 4 is reachable, column 1 opens to the right first, then
                // column 0, then column 3 to the left. Each restart follows a newly reached room,
                // so the loop ends.
                c = -1;
            }
        }
    }
}

void CalcMazeRoom(int16_t delta) {
    const Rect& r = HERO.realRect;
    // A column is 19 * 32 = 608 pixels wide; a hero centred at 1300 is in column 2.
    mazeROOM = int16_t((r.left + (r.right - r.left) / 2) / (kColumnCells * 32));
    mazeSLICE = int16_t(mazeSLICE - delta);
    if (mazeSLICE < 0 || mazeSLICE >= maze.slices)
        inMAZE = 0;
    if (!inMAZE)
        mazeSliceCHANGE = 0;
}

void RestoreStamps() {
    if (inMAZE)
        maze.RestoreStampData();
}

// Keeps the sizes, mazeSLICE and stampData; the next entry sets the first two anew, and
// AllocateMaze disposes of the old stamps.
void ExitHedgeMaze() {
    maze.data.Dispose();
    maze.access.Dispose();
    mazeROOM = 0;
    inMAZE = 0;
    mazeSliceCHANGE = 0;
}

void DrawMazeMap() {}
