#include <gtest/gtest.h>

#include <random>

#include "engine/levels/QN_Level.h"
#include "tests/levels/LevelFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace level_test;

namespace {

constexpr uint16_t kBackground = Pixel16(2, 4, 6);
constexpr uint16_t kMark = Pixel16(30, 1, 30);
constexpr uint16_t kKey = 0x7FFF;

// The "Tiles" set: 8 x 2 pieces of 8 pixels from 0x0100. Each piece's
// property and whether its left half is see-through:
//   0 solid        1 keyed        2 shade        3 shade keyed
//   4 trans        5 trans keyed  6 alpha 16     7 alpha over beneath
//   8 all key (0)  9 solid       10 property 10 11 property -1
//  12 solid, animating to 13     13 keyed
const int16_t kProps[16] = {1, 2, 3, 4, 5, 6, 7, 9, 0, 1, 10, -1, 1, 2, 1, 1};

uint16_t Colour(int i) {
    return Pixel16(i + 1, 31 - i, (i * 7) % 32);
}

bool LeftHalfKey(int i) {
    return i == 1 || i == 3 || i == 5 || i == 7 || i == 13;
}

uint16_t Piece(int i) {
    return uint16_t(0x0100 + (i / 8) * 256 + i % 8);
}

class Drawing : public LevelFileTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelFileTest::SetUp());
        PsetSpec tiles;
        tiles.columns = 8;
        tiles.prop.assign(kProps, kProps + 16);
        tiles.next = std::vector<uint16_t>(16, 0);
        tiles.next[12] = Piece(13);
        Add(kPieceSetType, 300, "Tiles", PsetBytes(tiles));
        Add(FourCC("PICT"), 300, "Tiles", PicturePNG(64, 16, [](int x, int y) {
                const int i = (y / 8) * 8 + x / 8;
                if (i == 8 || (LeftHalfKey(i) && x % 8 < 4))
                    return kKey;
                return Colour(i);
            }));
        Add(FourCC("PICT"), 301, "Tiles (alpha)",
            GreyPNG(64, 16, [](int, int) { return uint8_t(16); }));
        PsetSpec big;
        big.pieceWidth = big.pieceHeight = 32;
        big.columns = 2;
        big.rows = 1;
        big.base = 0x0500;
        Add(kPieceSetType, 302, "Big", PsetBytes(big));
        Add(FourCC("PICT"), 302, "Big", PicturePNG(64, 32, [](int x, int) {
                return x < 32 ? Pixel16(20, 20, 0) : Pixel16(0, 20, 20);
            }));
    }

    void TearDown() override {
        for (PixMapHandle* pm : {&dst, &back})
            DestroyPixMap(pm);
        LevelFileTest::TearDown();
    }

    // A level of sx x sy cells of piece pixels and 9 layers using one set,
    // drawn into a view of viewW x viewH at the picture's top-left.
    void Make(Level& level, short sx, short sy, int pieceSize, int viewW, int viewH,
              const char* set = "Tiles") {
        level.ownPixMaps = 1;
        level.pieceWidth = level.pieceHeight = uint16_t(pieceSize);
        level.AddPieceSet(P(set));
        level.Init(sx, sy, 9, 1);
        level.InitPsets();
        ASSERT_EQ(level.LoadPieceSets(), noErr);
        Rect bounds = {0, 0, int16_t(viewH), int16_t(viewW)};
        if (!dst) {
            ASSERT_EQ(CreatePixMap(16, &dst, &bounds, 1, 0, 0), noErr);
            ASSERT_EQ(CreatePixMap(16, &back, &bounds, 1, 0, 0), noErr);
            for (int y = 0; y < viewH; ++y)
                for (int x = 0; x < viewW; ++x)
                    SetPixelValue(*back, x, y, kBackground);
        }
        level.SetDestRect(&bounds);
        level.SetDestPmap(dst);
        level.SetBackPmap(back);
        level.tempLayer = 4;
    }

    void Clear(uint16_t colour) {
        const Rect& b = (**dst).bounds;
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                SetPixelValue(*dst, x, y, colour);
    }

    void DrawAll(Level& level, short from = 0, short to = 7) {
        for (short l = from; l <= to; ++l)
            level.Draw(l);
    }

    uint32_t At(int x, int y) { return GetPixelValue(*dst, x, y); }

    uint64_t Hash() {
        uint64_t h = 1469598103934665603ull;
        const Rect& b = (**dst).bounds;
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                h = (h ^ At(x, y)) * 1099511628211ull;
        return h;
    }

    PixMapHandle dst = nullptr;
    PixMapHandle back = nullptr;
    ErrorCapture capture;
};

// Table of 32768 shading entries, all darkening by the factor.
std::vector<uint16_t> ShadeTable(uint16_t factor) {
    return std::vector<uint16_t>(32768, uint16_t(0x8000 | factor));
}

} // namespace

TEST_F(Drawing, EachPropertyAboveTheCache) {
    Level level;
    Make(level, 4, 4, 8, 32, 32);
    std::vector<uint16_t> shadow = ShadeTable(16);
    std::vector<uint16_t> trans = ShadeTable(8);
    level.maskTransTable = reinterpret_cast<uint8_t*>(shadow.data());
    level.transTable = reinterpret_cast<uint8_t*>(trans.data());
    // Every cell has the solid piece 9 on layer 0 and one piece on layer 6.
    for (long c = 0; c < 16; ++c) {
        level.SetPiece(0, c, Piece(9));
        level.SetPiece(6, c, Piece(int(c)));
    }
    level.SetXY(0, 0);
    level.PrepareTempPmap(1);
    DrawAll(level);
    const uint32_t under = Colour(9);
    auto cell = [&](int i, int dx) { return At((i % 4) * 8 + dx, (i / 4) * 8 + 2); };
    EXPECT_EQ(cell(0, 1), Colour(0));
    EXPECT_EQ(cell(1, 1), under); // keyed half
    EXPECT_EQ(cell(1, 6), Colour(1));
    EXPECT_EQ(cell(2, 1), ShadePixel16(uint16_t(under), 16)); // shaded where the slot is opaque
    EXPECT_EQ(cell(3, 1), under);
    EXPECT_EQ(cell(3, 6), ShadePixel16(uint16_t(under), 16));
    EXPECT_EQ(cell(4, 1), ShadePixel16(uint16_t(under), 8));
    EXPECT_EQ(cell(5, 1), under);
    EXPECT_EQ(cell(5, 6), ShadePixel16(uint16_t(under), 8));
    EXPECT_EQ(cell(6, 1), BlendPixel16(uint16_t(under), Colour(6), 16));
    EXPECT_EQ(cell(7, 6), Colour(7)); // 9 above the cache: a keyed copy
    EXPECT_EQ(cell(7, 1), under);
    for (int nothing : {8, 10, 11})
        EXPECT_EQ(cell(nothing, 5), under) << nothing;
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
}

TEST_F(Drawing, TheCacheComposesTheLowerLayers) {
    Level level;
    Make(level, 4, 2, 8, 32, 16);
    auto slotOf = [&](long cell) { return At(int(cell % 4) * 8 + 1, int(cell / 4) * 8 + 1); };
    auto rightOf = [&](long cell) { return At(int(cell % 4) * 8 + 6, int(cell / 4) * 8 + 1); };
    // 0: all empty; 1: a keyed piece on layer 1 over nothing; 2: solid on
    // layer 2 over a keyed layer 1 (hidden); 3: alpha on layer 0; 4: a 9 on
    // layer 1 over an empty layer 0; 5: a 9 on layer 1 over a solid layer 0.
    level.SetPiece(1, 1, Piece(1));
    level.SetPiece(1, 2, Piece(1));
    level.SetPiece(2, 2, Piece(9));
    level.SetPiece(0, 3, Piece(6));
    level.SetPiece(1, 4, Piece(7));
    level.SetPiece(0, 5, Piece(0));
    level.SetPiece(1, 5, Piece(7));
    level.SetXY(0, 0);
    level.PrepareTempPmap(1);
    Clear(kMark);
    level.Draw(4);
    EXPECT_EQ(slotOf(0), kBackground);
    EXPECT_EQ(slotOf(1), kBackground);
    EXPECT_EQ(rightOf(1), Colour(1));
    EXPECT_EQ(slotOf(2), Colour(9));
    EXPECT_EQ(slotOf(3), Colour(6));   // layer 0 enters whole, its property aside
    EXPECT_EQ(slotOf(4), kBackground); // blended over the key colour stays see-through
    EXPECT_EQ(rightOf(4), kBackground);
    EXPECT_EQ(rightOf(5), BlendPixel16(Colour(0), Colour(7), 16));
    // With layerZeroByProp layer 0 enters by its property: blended over the
    // key colour, the alpha piece leaves the cell see-through.
    level.layerZeroByProp = 1;
    level.PrepareTempPmap(1);
    level.Draw(4);
    EXPECT_EQ(slotOf(3), kBackground);
}

TEST_F(Drawing, OpaquePiecesHideTheLayersBelowThem) {
    Level level;
    Make(level, 4, 3, 8, 32, 24);
    for (long c = 0; c < 12; ++c)
        level.SetPiece(2, c, Piece(0));
    level.SetPiece(6, 5, Piece(9)); // hides layers 4 and 5 of cell 5
    level.SetPiece(5, 5, Piece(0));
    level.SetPiece(6, 6, Piece(12)); // opaque, but now showing the keyed 13
    level.animTable[Piece(12)] = Piece(13);
    level.SetXY(0, 0);
    level.PrepareTempPmap(1);
    Clear(kMark);
    DrawAll(level, 0, 5);
    EXPECT_EQ(At(8 + 1, 8 + 1), kMark);      // cell 5 untouched below layer 6
    EXPECT_EQ(At(16 + 1, 8 + 1), Colour(0)); // cell 6: the cache was drawn
    EXPECT_EQ(At(1, 1), Colour(0));
    level.Draw(6);
    EXPECT_EQ(At(8 + 1, 8 + 1), Colour(9));
    EXPECT_EQ(At(16 + 1, 8 + 1), Colour(0)); // 13's see-through half
    EXPECT_EQ(At(16 + 6, 8 + 1), Colour(13));
}

TEST_F(Drawing, NothingIsDrawnWithoutSetsOrBelowTheCachedLayer) {
    Level level;
    Make(level, 4, 3, 8, 32, 24);
    level.SetPiece(0, 0, Piece(0));
    level.SetXY(0, 0);
    Clear(kMark);
    level.Draw(3);
    EXPECT_EQ(At(1, 1), kMark);
    level.RemovePieceSet(P("Tiles"), 0);
    level.Draw(4);
    level.Draw(6);
    EXPECT_EQ(At(1, 1), kMark);
}

TEST_F(Drawing, TheWalkClipsOnlyTheBorderCells) {
    Level level;
    Make(level, 40, 30, 32, 640, 480, "Big");
    static int clipped, unclipped;
    clipped = unclipped = 0;
    level.SetBackProc_Clip([](Level*, const Rect*, const Rect*, char) { ++clipped; });
    level.SetBackProc_NoClip([](Level*, const Rect*, const Rect*, char) { ++unclipped; });
    level.SetXY(16, 16);
    level.Draw(4);
    // 21 positions in the top and bottom rows, 2 clipped and 19 unclipped
    // cells in each of the 14 rows between.
    EXPECT_EQ(clipped, 21 + 14 * 2 + 21);
    EXPECT_EQ(unclipped, 14 * 19);
    clipped = unclipped = 0;
    level.SetXY(32, 32);
    level.Draw(4);
    // Aligned: the top row meets one more position at the right edge (it
    // shows nothing), each row below starts with one clipped cell, and there
    // is no partial bottom row.
    EXPECT_EQ(clipped, 21 + 14);
    EXPECT_EQ(unclipped, 14 * 19);
}

TEST_F(Drawing, ScrollingOneCellRendersOneColumnOfTheCache) {
    Level level;
    level.PrepareTempPmap(1); // before any view: nothing, not even a crash
    Make(level, 40, 20, 8, 32, 24);
    ASSERT_EQ(level.tempCols, 5);
    ASSERT_EQ(level.tempRows, 4);
    level.SetXY(40, 16);
    level.cacheRenders = 0;
    level.PrepareTempPmap(0); // every slot empty after SetDestRect
    EXPECT_EQ(level.cacheRenders, 20u);
    level.cacheRenders = 0;
    level.SetXY(48, 16);
    level.PrepareTempPmap(0);
    EXPECT_EQ(level.cacheRenders, 4u); // one new column
    level.cacheRenders = 0;
    level.SetXY(48, 24);
    level.PrepareTempPmap(0);
    EXPECT_EQ(level.cacheRenders, 5u); // one new row
    level.cacheRenders = 0;
    level.SetXY(48, 24);
    level.PrepareTempPmap(0);
    EXPECT_EQ(level.cacheRenders, 0u);
    level.cacheRenders = 0;
    level.SetXY(48 + 5 * 8, 24);
    level.PrepareTempPmap(0);
    EXPECT_EQ(level.cacheRenders, 20u); // a whole window: every slot
    // At the right edge the window's last column holds column 0.
    level.SetXY(1000, 0);
    level.PrepareTempPmap(0);
    Rect slot;
    EXPECT_FALSE(level.GetTempRect(40, 0, &slot));
    EXPECT_EQ(level.tempSourceX[uint32_t(40 % 5)], 0);
}

TEST_F(Drawing, ScrolledViewsMatchFreshViewsAndHashTheSame) {
    auto fill = [&](Level& level) {
        std::mt19937 cells(3);
        for (short l = 0; l < 8; ++l)
            for (long c = 0; c < level.NumPieces(); ++c)
                if (cells() % 3 == 0)
                    level.SetPiece(char(l), c, Piece(int(cells() % 16)));
    };
    std::vector<uint16_t> shadow = ShadeTable(20);
    Level scrolled;
    Make(scrolled, 30, 20, 8, 64, 48);
    scrolled.maskTransTable = scrolled.transTable = reinterpret_cast<uint8_t*>(shadow.data());
    fill(scrolled);
    scrolled.SetXY(0, 0);
    scrolled.PrepareTempPmap(1);
    for (int step = 0; step < 40; ++step) {
        scrolled.SetXY(short(step * 3), short(step * 2));
        DrawAll(scrolled);
    }
    const uint64_t afterScrolling = Hash();
    std::vector<uint32_t> frame;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            frame.push_back(At(x, y));

    Level fresh;
    Make(fresh, 30, 20, 8, 64, 48);
    fresh.maskTransTable = fresh.transTable = reinterpret_cast<uint8_t*>(shadow.data());
    fill(fresh);
    fresh.SetXY(39 * 3, 39 * 2);
    fresh.PrepareTempPmap(1);
    Clear(kMark);
    DrawAll(fresh);
    int shown = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (frame[size_t(y * 64 + x)] != At(x, y) && shown++ < 20)
                ADD_FAILURE() << "(" << x << ", " << y << ") scrolled " << frame[size_t(y * 64 + x)]
                              << " fresh " << At(x, y);
    EXPECT_EQ(Hash(), afterScrolling);
    Clear(kMark);
    DrawAll(fresh);
    EXPECT_EQ(Hash(), afterScrolling);
    // The walk that copies in 8-byte units draws the same picture.
    hasCACHE = 0;
    Clear(kMark);
    DrawAll(fresh);
    hasCACHE = 1;
    EXPECT_EQ(Hash(), afterScrolling);
}

TEST_F(Drawing, TheSkyIsPreparedInItsPixelMapsAndTheBackProceduresInstalled) {
    Level level;
    Make(level, 4, 3, 8, 32, 24);
    const std::vector<uint8_t> sky =
        PicturePNG(20, 10, [](int x, int) { return Pixel16(x, 9, 9); });
    // Opacities run 0 to 32: the bytes above are taken as 32.
    const std::vector<uint8_t> alpha = GreyPNG(20, 10, [](int x, int) { return uint8_t(x * 10); });
    level.skyMap.pict[0] = NewPicture(sky.data(), sky.size());
    level.skyMap.alphaPict[0] = NewPicture(alpha.data(), alpha.size());
    Rect bounds = {0, 0, 30, 40};
    PixMapHandle skyMap = nullptr;
    ASSERT_EQ(CreatePixMap2(16, &skyMap, &bounds, 1, 0, 1), noErr);
    level.skyMap.skyPmap[0] = skyMap;
    level.skyMap.shownH = 500;
    level.skyMap.keepOffsetV = 1;
    level.skyMap.shownV = 700;
    auto proc = [](Level*, const Rect*, const Rect*, char) {};
    SetupSkyMap(&level, proc, nullptr);
    EXPECT_EQ(level.skyMap.skyWidth, 20);
    EXPECT_EQ(level.skyMap.skyHeight, 10);
    EXPECT_EQ(GetPixelValue(*skyMap, 7, 3), Pixel16(7, 9, 9));
    EXPECT_EQ(GetPixelValue(*GetPixMapAlpha(skyMap), 3, 3), 30u);
    EXPECT_EQ(GetPixelValue(*GetPixMapAlpha(skyMap), 7, 3), 32u);
    EXPECT_NE(level.backProcClip, nullptr);
    EXPECT_EQ(level.backProcNoClip, nullptr);
    EXPECT_EQ(level.skyMap.shownH, 0);
    EXPECT_EQ(level.skyMap.shownV, 700);
    level.skyMap.skyPmap[0] = nullptr;
    DestroyPixMap(&skyMap);
}

TEST_F(Drawing, UpdatedPiecesReachTheCache) {
    Level level;
    Make(level, 8, 6, 8, 32, 24);
    APPL.mainLevel = &level;
    level.SetXY(0, 0);
    level.PrepareTempPmap(1);
    SetUpdatePiece(2, 9, Piece(0)); // cell (1, 1)
    level.Draw(4);
    EXPECT_EQ(At(8 + 1, 8 + 1), Colour(0));
    SetUpdatePiece(2, 9, -1, Piece(9)); // the cell above cell 9: (1, 0)
    level.Draw(4);
    EXPECT_EQ(At(8 + 1, 1), Colour(9));
    EXPECT_EQ(level.GetPiece(2, 1), Piece(9));
    SetUpdatePiece(2, -1, Piece(9));
    SetUpdatePiece(2, level.NumPieces(), Piece(9));
    EXPECT_EQ(level.GetPiece(2, 0), 0);
    // Above the cache a piece is stored and drawn by the next frame's layer.
    const Rect none = level.SetTempPiece(2, 2, 6, Piece(0));
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(level.GetPiece(6, 18), Piece(0));
    // Drawing at once returns the cell in the picture.
    const Rect r = level.UpdatePiece(3, 1, 1);
    EXPECT_EQ(r.left, 24);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(level.GetTempPixel(8 + 1, 1), int32_t(Colour(9)));
    EXPECT_EQ(level.GetTempPixel(-1, 0), -1);
    EXPECT_EQ(level.GetTempPixel(32, 0), -1);
}
