/*
 * Builds Level objects in memory, without a level file, and checks cell access, mask lookup, range
 * checking, scrolling, coordinate conversion and resizing. Most tests give a level its size with
 * Sized, write to its public tables and fields, and read the effect back through the getters. Some
 * state is shared by all levels, namely the list of live levels, the old scroll position and APPL.
 * The fixtures therefore restore what they change, and the list test compares counts instead of
 * expecting fixed ones.
 */
#include "engine/levels/QN_Level.h"

#include <gtest/gtest.h>

#include "tests/levels/LevelFixtures.h"
#include "tests/levels/RectChecks.h"
#include "tests/support/ErrorCapture.h"

using namespace level_test;

namespace {

// A level of the given cells in one layer, with a view of w x h pixels.
void Sized(Level& level, short sizeX, short sizeY, short layers = 1) {
    level.Init(sizeX, sizeY, layers, 0);
}

// The home file (alpha maps take its grey ramp) and the game's depth.
class WithHome : public SampleHomeFileTest {
protected:
    // A failed ASSERT leaves just the function it stands in, so the wrapper is what stops this
    // SetUp when the base one fails.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleHomeFileTest::SetUp());
        savedDepth = APPL.gameDepth;
        APPL.gameDepth = 16;
    }
    void TearDown() override {
        APPL.gameDepth = savedDepth;
        // A test may have pointed this at a Level on its own stack, which is gone by now.
        APPL.mainLevel = nullptr;
        SampleHomeFileTest::TearDown();
    }
    int8_t savedDepth = 0;
};

// Adds an 8-bit picture 256 pixels wide and 64 high: two rows of eight 32-pixel tiles.
class LevelMasks : public WithHome {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WithHome::SetUp());
        Rect bounds = {0, 0, 64, 256};
        ASSERT_EQ(CreatePixMap(8, &masks, &bounds, 0, 0, 0), noErr);
        // Every byte of tile t is t + 1, so a read shows which tile it hit.
        PixMap& map = **masks;
        // Pixel (40, 33) lies in row 1, column 1 and gets 1 * 8 + 1 + 1 = 10. Adding one keeps
        // tile 0 apart from the 0 that a failed lookup returns.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x)
                SetPixelValue(&map, x, y, uint32_t((y / 32) * 8 + x / 32 + 1));
    }
    void TearDown() override {
        DestroyPixMap(&masks);
        WithHome::TearDown();
    }
    PixMapHandle masks = nullptr;
};

} // namespace

TEST(LevelModel, AFreshLevelHasNoCellsAndShowsEveryPieceAsItself) {
    Level level;
    EXPECT_EQ(level.GetPiece(0, 0), 0xFFFF);
    for (uint32_t n : {0u, 1u, 0x1234u, 0xFFFFu})
        EXPECT_EQ(level.animTable[n], n);
    EXPECT_EQ(level.pset.Size(), 11u);
    EXPECT_EQ(level.assemblyPset.Size(), 10u);
    EXPECT_EQ(level.tempLayer, 1);
}

TEST(LevelModel, CellsAndTheirRectangles) {
    Level level;
    Sized(level, 10, 5, 2);
    // This counts the cells of one layer, 10 * 5, although the level has two.
    EXPECT_EQ(level.NumPieces(), 50);
    EXPECT_TRUE(SameRect(level.levelRect, 0, 0, 160, 320));
    EXPECT_TRUE(SameRect(level.GetPieceRect(13), 32, 96, 64, 128));
    // Pixels outside the level are clamped to the nearest cell. (40, 1000) is column 1, held at
    // row 4, so 4 * 10 + 1 = 41.
    EXPECT_EQ(level.GetPieceNumber(-5, -5), 0);
    EXPECT_EQ(level.GetPieceNumber(1000, 40), 19); // last column of row 1
    EXPECT_EQ(level.GetPieceNumber(40, 1000), 41); // last row
    level.SetPiece(1, 49, 7);
    level.SetPiece(1, 50, 8); // outside: nothing
    level.SetPiece(2, 0, 9);  // no such layer: nothing
    EXPECT_EQ(level.GetPiece(1, 49), 7);
    // 0xFFFF tells a cell that does not exist from an empty one, which reads 0.
    EXPECT_EQ(level.GetPiece(1, 50), 0xFFFF);
    EXPECT_EQ(level.GetPiece(1, -1), 0xFFFF);
    EXPECT_EQ(level.GetPiece(2, 0), 0xFFFF);
    // The accessor clamps a column to the row's edges.
    *level(3, 2, 0) = 0x55;
    // Row 2 runs from cell 20 to cell 29, so a column out of range must not slip into a
    // neighbouring row.
    EXPECT_EQ(*level(-5, 2, 0), level.GetPiece(0, 20));
    EXPECT_EQ(*level(13, 2, 0), level.GetPiece(0, 29));
    EXPECT_EQ(*level(3, 2, 0), 0x55);
    level.Dispose();
    EXPECT_EQ(level.GetPiece(1, 0), 0xFFFF);
    EXPECT_EQ(level.NumPieces(), 0);
}

// The lookup goes from pixel to cell, from the cell's piece through maskTable to a tile, and from
// there to a byte. Pixel (40, 5) is cell 1, whose piece has tile 9, and the bytes of that tile are
// 10.
TEST_F(LevelMasks, MaskPixelsComeFromThePiecesTile) {
    Level level;
    Sized(level, 4, 2, 2);
    level.InitPsets();
    level.SetInfoPmap(0, masks);
    level.maskTable[0x0205] = 9; // 256 / 32 = 8 tiles a row: tile 9 is row 1, column 1
    level.maskTable[0x0206] = 2;
    level.maskTable[0x0207] = 40; // past the picture's two rows of tiles
    level.SetPiece(1, 1, 0x0205);
    EXPECT_EQ(level.GetMaskPixel8(40, 5, 1, 0), 10);
    EXPECT_EQ(level.GetMaskPixel8(40, 5, 0, 0), 0); // an empty cell
    // The last argument decides whether the piece is first replaced by its animTable entry: 1
    // leads to tile 2 and byte 3, 0 stays with tile 9.
    level.animTable[0x0205] = 0x0206;
    EXPECT_EQ(level.GetMaskPixel8(40, 5, 1, 1), 3);
    EXPECT_EQ(level.GetMaskPixel8(40, 5, 1, 0), 10);
    // Tile 40 would start in row 5 of a picture with two rows, so the lookup must answer 0 and not
    // read past the pixels.
    level.SetPiece(1, 2, 0x0207);
    EXPECT_EQ(level.GetMaskPixel8(70, 5, 1, 0), 0);
    EXPECT_EQ(level.GetMaskPixel8(-100, -100, 5, 0), 0); // no layer 5
    // PieceMask gives the tile number itself, not the byte 3 stored in that tile.
    EXPECT_EQ(level.PieceMask(1, 1, 1), 2);
}

TEST(LevelModel, RangeCheckClearsPiecesOfNoLoadedSet) {
    ErrorCapture capture;
    Level level;
    Sized(level, 3, 1, 2);
    // The set covers 0x0100 and 0x0101. 0x0102 is one column too far and 0x0300 is in no set; both
    // are cleared, yet the result is 1 and there is a single alert.
    PieceSet* set = new PieceSet;
    set->basePiece = 0x0100;
    set->piecesH = 2;
    set->piecesV = 1;
    set->numPieces = 2;
    level.pset[0] = set;
    level.SetPiece(0, 0, 0x0101);
    EXPECT_EQ(level.CheckPieceRanges(1), 0);
    EXPECT_TRUE(capture.Reports().empty());
    level.SetPiece(0, 1, 0x0102);
    level.SetPiece(1, 2, 0x0300);
    EXPECT_EQ(level.CheckPieceRanges(1), 1);
    EXPECT_EQ(level.GetPiece(0, 0), 0x0101);
    EXPECT_EQ(level.GetPiece(0, 1), 0);
    EXPECT_EQ(level.GetPiece(1, 2), 0);
    EXPECT_EQ(level.changed, 1);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(capture.Reports()[0].alert);
    // The slot is emptied first, so the level, destroyed later, holds no pointer to the released
    // set.
    level.pset[0] = nullptr;
    set->Release();
}

TEST(LevelModel, LiveLevelsAreListedOnce) {
    ErrorCapture capture;
    const int16_t before = levelList.Count();
    Level a, b;
    Sized(a, 1, 1);
    Sized(b, 1, 1);
    // Init has already listed the level, so neither this nor a second Init may add it again.
    AddLevel(&a);
    EXPECT_EQ(levelList.Count(), before + 2);
    a.Init(2, 2, 1, 0);
    EXPECT_EQ(levelList.Count(), before + 2);
    a.Dispose();
    EXPECT_EQ(levelList.Count(), before + 1);
    // Changing the list while walking it is refused.
    levelList.StartLoop();
    EXPECT_THROW(AddLevel(&a), FatalReportRaised);
    // The list is global: left open, this loop would make later additions fail too.
    levelList.StopLoop();
    EXPECT_EQ(capture.Reports().back().text, "Error:  Already looping the list!");
}

TEST_F(WithHome, ScrollPositionsAreKeptInsideTheLevel) {
    ErrorCapture capture;
    Level level;
    Sized(level, 10, 5); // 320 x 160
    // The view is 128 wide and 96 high, so the furthest position is (320 - 128, 160 - 96) = (192,
    // 64).
    Rect view = {0, 0, 96, 128};
    level.SetDestRect(&view);
    level.SetActionHV(64, 64);
    struct Case {
        short h, v, x, y;
    } cases[] = {{-20, -3, 0, 0}, {100, 30, 100, 30}, {500, 500, 192, 64}, {192, 64, 192, 64}};
    for (const Case& c : cases) {
        level.SetXY(c.h, c.v);
        short x = 0, y = 0;
        level.GetXY(&x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_TRUE(SameRect(level.viewRect, c.y, c.x, c.y + 96, c.x + 128));
    }
    // Near the edge the action rectangle stops at the level, the draw
    // rectangle reaches 32 beyond it.
    EXPECT_TRUE(SameRect(level.actionRect, 0, 128, 160, 320));
    // The last case left the view at (192, 64). The action rectangle starts 64 before it, at (128,
    // 0), and 32 more on each side gives left 96 and top -32.
    EXPECT_TRUE(SameRect(level.drawRect, -32, 96, 192, 352));
    EXPECT_TRUE(capture.Reports().empty());

    // A level exactly the view's size shows only (0, 0).
    Level exact;
    Sized(exact, 4, 3);
    exact.SetDestRect(&view);
    exact.SetXY(5, 5);
    EXPECT_EQ(exact.levelX, 0);
    EXPECT_EQ(exact.levelY, 0);

    // A view larger than the level ends the program.
    Level small;
    // 96 x 96 pixels are high enough for the view but 32 too narrow, and one short side is enough
    // to be fatal.
    Sized(small, 3, 3);
    small.SetDestRect(&view);
    EXPECT_THROW(small.SetXY(0, 0), FatalReportRaised);
}

TEST_F(WithHome, TheOldPositionIsTheOneAnyLevelLeft) {
    Level a, b;
    Sized(a, 20, 20);
    Sized(b, 20, 20);
    Rect view = {0, 0, 32, 32};
    a.SetDestRect(&view);
    b.SetDestRect(&view);
    a.SetXY(10, 20);
    b.SetXY(30, 40);
    short h = 0, v = 0;
    a.GetOldXY(&h, &v);
    EXPECT_EQ(h, 0); // b's position before its SetXY
    b.SetXY(50, 60);
    // (30, 40) is a position that only b has held, which proves the value is shared and not kept
    // per level.
    a.GetOldXY(&h, &v);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(v, 40);
}

TEST_F(WithHome, DestinationRectanglesAndConversions) {
    Level level;
    Sized(level, 20, 20);
    // Bottom lies above top and right before left. The result collapses to an empty rectangle at
    // the top left corner; the sides are not swapped.
    Rect inverted = {10, 50, 5, 40};
    level.SetDestRect(&inverted);
    EXPECT_TRUE(SameRect(level.destRect, 10, 50, 10, 50));
    Rect view = {8, 16, 72, 112};
    level.SetDestRect(&view);
    level.SetXY(40, 24);
    // Mapping subtracts the scroll position and adds the view's corner: left 40 - 40 + 16 = 16,
    // top 24 - 24 + 8 = 8.
    Rect r = {24, 40, 40, 56};
    MapLevelRect(&level, &r);
    EXPECT_TRUE(SameRect(r, 8, 16, 24, 32));
    APPL.mainLevel = &level;
    EXPECT_EQ(GetLevelLocH(50), 26);
    EXPECT_EQ(GetLevelLocV(30), 14);
}

TEST(LevelView, CornersCropOrExtendTheLevel) {
    Level level;
    Sized(level, 4, 3);
    for (short c = 0; c < 12; ++c)
        level.SetPiece(0, c, uint16_t(c + 1));
    // The corners are left, top, right and bottom in old cells, the last two exclusive: width 3 -
    // (-2) = 5, height 2.
    level.SetLevelCorners(-2, 0, 3, 2); // two new columns on the left, one cut
    EXPECT_EQ(level.sizeX, 5);
    EXPECT_EQ(level.sizeY, 2);
    EXPECT_TRUE(SameRect(level.levelRect, 0, 0, 64, 160));
    const uint16_t row0[] = {0, 0, 1, 2, 3};
    for (short c = 0; c < 5; ++c)
        EXPECT_EQ(level.GetPiece(0, c), row0[c]);
    // Row 1 now starts at cell 5 and opens with two empty cells, so its old first piece, 5, moves
    // to cell 7.
    EXPECT_EQ(level.GetPiece(0, 7), 5);
    // The right edge lies before the left one; the outcome is an empty level, not a negative
    // width.
    level.SetLevelCorners(3, 0, 1, 2);
    EXPECT_EQ(level.sizeX, 0);
    EXPECT_EQ(level.NumPieces(), 0);
}

TEST_F(LevelMasks, NewPoolPixMapsAreFree) {
    Level level;
    // Adding a map to the pool does not claim it, so it must start out as not in use.
    PixMapHandle pm = level.NewPixMap(64, 32, 1);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(GetPixMapInUse(pm), 0);
    EXPECT_NE(GetPixMapAlpha(pm), nullptr);
    EXPECT_EQ(level.levelPixMaps.Size(), 1u);
    ErrorCapture capture;
    level.DisposePixMaps();
    EXPECT_EQ(level.levelPixMaps.Size(), 0u);
}
