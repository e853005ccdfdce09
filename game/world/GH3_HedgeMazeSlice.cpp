// One slice of the hedge maze laid into mainLEVEL, and the giant tree seen
// above the maze.
#include <cstdint>

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_Labyrinth.h"
#include "game/world/GH3_LevelExtra.h"

extern Level mainLEVEL;

namespace {

constexpr int kColumnCells = 19;
constexpr int kSliceRows = 14;
constexpr int kLayers = 9;
constexpr int16_t kTreeFrameSet = 153;
constexpr int16_t kTreeExit = 175;

void Put(int x, int y, int piece) {
    SetAutoPiece(int16_t(x), int16_t(y), uint16_t(piece));
}

bool Empty(char layer, int x, int y) {
    return laby::At(layer, x, y) == 0;
}

// The patterns follow the absolute x, not the place within a column, so they run on unbroken
// across column borders: x 18 uses 4020 + 2 and x 19 uses 4020 + 3.
void GroundAndHedge(int x) {
    Put(x, 13, 7976 + x % 2);
    Put(x, 13, 7720 + x % 2);
    Put(x, 10, 4020 + x % 8);
    Put(x, 11, 4276 + x % 8);
    Put(x, 12, 4532 + x % 8);
}

// Lays four consecutive pieces in each of three rows over the hedge, so it has to follow
// GroundAndHedge.
void Opening(int xg, int row0, int row1, int row2) {
    for (int d = 0; d < 4; ++d) {
        Put(xg + d, 10, row0 + d);
        Put(xg + d, 11, row1 + d);
        Put(xg + d, 12, row2 + d);
    }
}

// Lays hedge, walls and openings first and the decoration after them, because the later passes
// test which cells are still empty. All random choices come from the replayed seed, so adding,
// dropping or moving a draw changes the look of everything laid after it.
void BuildColumn(int i, int slice) {
    const int x0 = i * kColumnCells;
    const int xg = x0 + 8;
    const bool heroHere = i == mazeROOM;
    const bool lastSlice = slice == maze.slices - 1;
    for (int x = x0; x <= x0 + 18; ++x)
        GroundAndHedge(x);

    if (MazeData(int8_t(i), int8_t(slice), 0, 1, -1) != 0) {
        Put(x0, 10, 4799);
        Put(x0, 11, 5055);
        Put(x0, 12, 5311);
    } else {
        Put(x0, 10, 5562);
        Put(x0, 11, 5818);
        Put(x0, 12, 6074);
    }
    // Ends the column to the left, over pieces that column has already laid; columns must
    // therefore be built from left to right.
    if (i > 0)
        for (int y = 10; y <= 12; ++y)
            Put(x0 - 1, y, 1317);
    Put(x0 + 1, 10, 38);
    Put(x0 + 1, 11, 294);
    Put(x0 + 1, 12, 286);

    if (MazeData(int8_t(i), int8_t(slice), 9, 0, -1) == 0) {
        if (slice == 0) {
            Opening(xg, 4028, 4284, 4540);
            Put(xg + 3, 11, 5062);
            Put(xg + 4, 11, 5063);
            Put(xg, 12, 2075);
            Put(xg + 1, 12, 2076);
            if (!heroHere) {
                Put(xg, 11, 3089);
                Put(xg, 12, 1287);
            }
            Put(x0 + 7, 11, 3345);
            Put(x0 + 7, 12, 12);
            Put(x0 + 9, 12, 13);
            Put(x0 + 3, 12, 13);
            Put(x0 + 13, 12, 12);
            // Entry 3 is the one that marker 1795 names. GetDoorExitPiece accepts that marker only
            // while the entry is not 0.
            if (levelEXTRA.doorExit.Size() > 3)
                levelEXTRA.doorExit[3] = kTreeExit;
        } else {
            Opening(xg, 4032, 4288, 4544);
            Put(xg + 1, 10, 4806);
            Put(xg + 2, 10, 4807);
        }
    }
    if (MazeData(int8_t(i), int8_t(slice), 9, 2, -1) == 0) {
        if (lastSlice) {
            Opening(xg, 4800, 5056, 5312);
            Put(xg + 1, 10, 4804);
            Put(xg + 2, 10, 4805);
            Put(xg + 1, 11, 5060);
            Put(xg + 2, 11, 5061);
            Put(xg + 1, 12, 5316);
            Put(xg + 2, 12, 5317);
        } else {
            Opening(xg, 4036, 4292, 4548);
        }
    }

    // The spacing counter is passed by address and runs on from column to column, so items are
    // spaced over the whole slice.
    for (int x = x0; x <= x0 + 18; ++x)
        if (Empty(3, x, 12) && Empty(7, x, 12))
            PlaceLabyItem(int16_t(x), 12, &maze.itemSpacing);

    for (int x = x0 + 1; x <= x0 + 18; ++x) {
        if (SubRandom() % 10 == 0 && x % 2 == 0 && !heroHere)
            Put(x, 6, 263);
        if (SubRandom() % 15 == 0 && Empty(3, x, 12) && Empty(7, x, 12) && Empty(8, x, 12)) {
            // The creature is drawn before the hero's column is tested, so this draw is made
            // either way and does not itself shift the ones that follow.
            const uint16_t creature = (SubRandom() & 3) == 0 ? 267 : 258;
            if (!heroHere)
                Put(x, 12, creature);
        }
    }

    // Goes through the cells in pairs. A 5318 on the first cell sets n to 1, and since any number
    // % 1 is 0, the matching 5319 follows if it fits; otherwise the second cell has a 1 in 4
    // chance of a single piece.
    for (int x = x0; x <= x0 + 18; x += 2) {
        int n = 4;
        const auto flowerFits = [](int fx) {
            // 4545 is 4544 + 1, the second bottom piece of the opening toward the previous slice.
            return Empty(7, fx, 12) && Empty(3, fx, 12) && laby::At(1, fx, 12) != 4545;
        };
        if (SubRandom() % 4 == 0 && flowerFits(x)) {
            Put(x, 12, 5318);
            n = 1;
        }
        // At x0 + 18 this is the first cell of the next column, or the closing cell of the level
        // after the last column.
        if (SubRandom() % uint32_t(n) == 0 && flowerFits(x + 1))
            Put(x + 1, 12, n == 1 ? 5319 : 5318 + int(SubRandom() & 1));
    }

    // Fills what is left, so it follows the passes that look for empty cells in layer 7. The coin
    // picks a pair and x % 2 the half that fits its place.
    for (int x = x0; x <= x0 + 18; ++x)
        if (Empty(7, x, 12))
            Put(x, 12, (SubRandom() & 1) ? 10042 + x % 2 : 10040 + x % 2);

    if ((SubRandom() & 3) == 0) {
        // Six cells wide, the block covers offsets 2 to 7 or 12 to 17 and so misses the opening at
        // 8 to 11.
        const int xo = (SubRandom() & 1) ? x0 + 12 : x0 + 2;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 6; ++dx)
                Put(xo + dx, 9 + dy, 5556 + dx + 256 * dy);
    }

    if (heroHere) {
        Put(x0 + 10, 12, 3603);
        Put(x0 + 10, 11, 3088);
    }
}

} // namespace

void BuildHedgeMazeSlice(int16_t slice) {
    // Seed and spacing are both reset, so the slice does not depend on which one was built before
    // it.
    mainSEED = maze.seed;
    maze.itemSpacing = 0;
    // Clearing comes first because BuildColumn decides by empty cells; pieces of the previous
    // slice would block new ones.
    for (char layer = 0; layer < kLayers; ++layer)
        for (int y = 0; y < kSliceRows; ++y)
            for (int x = 0; x < maze.columns * kColumnCells; ++x)
                laby::Put(layer, x, y, 0);
    Put(0, 0, 5575);
    Put(0, 1, 1037);
    Put(0, 2, 1551);
    Put(0, 3, 2321);
    for (int i = 0; i < maze.columns; ++i)
        BuildColumn(i, slice);
    // The closing cell past the last column, x 76 with 4 columns, has no column of its own to lay
    // its hedge and end wall.
    const int x = maze.columns * kColumnCells;
    GroundAndHedge(x);
    Put(x, 10, 4799);
    Put(x, 11, 5055);
    Put(x, 12, 5311);
    for (int y = 10; y <= 12; ++y)
        Put(x - 1, y, 1317);
    // Saved last, so that RestoreStamps brings back the markers of the finished slice.
    maze.SaveStampData();
    if (inMAZE)
        mazeSliceCHANGE = 1;
}

void ActivateGiantTree() {
    TREE.Reset();
    TREE.homeH = int32_t(maze.backColumn) * kColumnCells * 32;
    int f = 3;
    // Falls from 3 at slice 0 toward 0 at the far end, cut to a whole number. With 4 slices, slice
    // 1 gives 2.25, so 2; slice 2 gives 1.5, so 1; slice 3 gives 0.75, so 0.
    if (mazeSLICE > 0 && maze.slices > 0)
        f = int(float(-3.0f / float(maze.slices)) * float(mazeSLICE) + 3.0f);
    // Keeps f a valid index for the two tables below, even if mazeSLICE lies outside the maze.
    f = f < 0 ? 0 : (f > 3 ? 3 : f);
    static constexpr float kDepth[4] = {0.87f, 0.78f, 0.62f, 0.35f};
    static constexpr uint16_t kTintAlpha[4] = {9, 6, 3, 0};
    treeDepth = kDepth[f];
    TREE.tint.a = kTintAlpha[f];
    TREE.prevAction = TREE.action;
    TREE.SetFrame(FrameSetHead(kTreeFrameSet));
    TREE.action = kTreeFrameSet;
    TREE.frameIndex = int16_t(f);
    TREE.animCount = 0;
    TREE.DisableParts();
    static const Frame kNoFrame;
    // Read only after action and frameIndex are set, as it looks up the frame they select. The
    // rectangle is then fitted to that frame around its old centre, with an empty frame standing
    // in for a null one.
    const Frame* frame = CurrentFrame(TREE);
    const short h = short(TREE.rect.left + (TREE.rect.right - TREE.rect.left) / 2);
    const short v = short(TREE.rect.top + (TREE.rect.bottom - TREE.rect.top) / 2);
    CenterRectToFrame(&TREE.rect, h, v, frame ? *frame : kNoFrame);
    TREE.Activate();
}
