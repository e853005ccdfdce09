#include "engine/levels/QN_LevelSprites.h"

#include <gtest/gtest.h>

#include "engine/blit/QN_Highlights.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/levels/QN_Level.h"
#include "tests/levels/LevelFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace level_test;

namespace {

constexpr uint16_t kWall = Pixel16(5, 5, 5);
constexpr uint16_t kScene = Pixel16(0, 0, 20);

// A level of 6 x 4 cells of 8 pixels seen whole through a 48 x 32 view:
// the left half of the cells hold a solid wall piece on layer 2, the right
// half nothing. Piece 0x0101 of the set is hidden-set free and has mask
// tile 1.
class SpriteCopies : public LevelFileTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelFileTest::SetUp());
        PsetSpec walls;
        walls.columns = 2;
        walls.rows = 1;
        walls.mask = {0, 1};
        Add(kPieceSetType, 300, "Walls", PsetBytes(walls));
        Add(FourCC("PICT"), 300, "Walls", PicturePNG(16, 8, [](int, int) { return kWall; }));
        PsetSpec ghosts = walls;
        ghosts.base = 0x0300;
        ghosts.hidden = 1;
        Add(kPieceSetType, 301, "Ghosts", PsetBytes(ghosts));

        level.ownPixMaps = 1;
        level.loadHidden = 0;
        level.pieceWidth = level.pieceHeight = 8;
        level.AddPieceSet(P("Walls"));
        level.AddPieceSet(P("Ghosts"));
        level.Init(6, 4, 4, 2);
        level.InitPsets();
        ASSERT_EQ(level.LoadPieceSets(), noErr);
        for (short r = 0; r < 4; ++r)
            for (short c = 0; c < 3; ++c)
                level.SetPiece(2, r * 6 + c, 0x0100);
        Rect view = {0, 0, 32, 48};
        ASSERT_EQ(CreatePixMap(16, &scene, &view, 1, 0, 0), noErr);
        Rect spriteBounds = {0, 0, 32, 48};
        ASSERT_EQ(CreatePixMap(16, &sprite, &spriteBounds, 1, 0, 0), noErr);
        // A sprite sheet whose pixel shows where it came from.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                SetPixelValue(*sprite, x, y, uint32_t(Pixel16(x % 32, y % 32, 3)));
        // The mask picture: tile 0 all 0, tile 1 all 140; 4 tiles a row.
        Rect maskBounds = {0, 0, 8, 32};
        ASSERT_EQ(CreatePixMap(8, &masks, &maskBounds, 1, 0, 0), noErr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                SetPixelValue(*masks, x, y, x >= 8 && x < 16 ? 140 : 0);
        level.SetDestRect(&view);
        level.SetDestPmap(scene);
        level.SetInfoPmap(0, masks);
        level.tempLayer = 3;
        level.SetXY(0, 0);
        level.PrepareTempPmap(1);
        Paint(kScene);
    }

    void TearDown() override {
        level.Dispose();
        for (PixMapHandle* pm : {&scene, &sprite, &masks})
            DestroyPixMap(pm);
        LevelFileTest::TearDown();
    }

    void Paint(uint16_t colour) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                SetPixelValue(*scene, x, y, colour);
    }

    uint32_t At(int x, int y) { return GetPixelValue(*scene, x, y); }

    Level level;
    PixMapHandle scene = nullptr;
    PixMapHandle sprite = nullptr;
    PixMapHandle masks = nullptr;
    ErrorCapture capture;
};

} // namespace

TEST_F(SpriteCopies, PlainModesDrawBehindTheCachedLayersInvertedOnes) {
    // A 32 x 16 frame over the wall (x 0..23) and the open cells.
    Rect src = {0, 0, 16, 32};
    Rect dst = {8, 8, 24, 40};
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 1, -1, nullptr, nullptr, 0, 0,
                         0, 0, nullptr, 1);
    EXPECT_EQ(At(10, 10), kScene);                      // behind the wall
    EXPECT_EQ(At(30, 10), uint32_t(Pixel16(22, 2, 3))); // in the open
    Paint(kScene);
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 17, -1, nullptr, nullptr, 0,
                         0, 0, 0, nullptr, 1);
    EXPECT_EQ(At(10, 10), uint32_t(Pixel16(2, 2, 3))); // on the wall
    EXPECT_EQ(At(30, 10), kScene);
    // A sprite wholly outside the window draws nothing.
    Paint(kScene);
    Rect away = {100, 200, 116, 232};
    level.CopyTempSprite(sprite, scene, nullptr, &src, &away, nullptr, 17, -1, nullptr, nullptr, 0,
                         0, 0, 0, nullptr, 1);
    EXPECT_EQ(At(10, 10), kScene);
}

TEST_F(SpriteCopies, CellByCellCopiesMatchOneCopyWithFlipsAndTurns) {
    // Over open cells only the stencil lets everything through, so the copy
    // through the cache must equal a plain copy, whatever the orientation.
    Rect src = {3, 5, 19, 17}; // 12 x 16
    for (int rotation = 0; rotation < 4; ++rotation)
        for (int flips = 0; flips < 4; ++flips) {
            const bool odd = rotation % 2;
            Rect dst = {5, 26, int16_t(5 + (odd ? 12 : 16)), int16_t(26 + (odd ? 16 : 12))};
            Paint(kScene);
            CopySprite(sprite, scene, nullptr, &src, &dst, nullptr, 1, -1, nullptr, nullptr,
                       uint8_t(flips & 1), uint8_t(flips >> 1), char(rotation), nullptr);
            std::vector<uint32_t> direct;
            for (int y = 0; y < 32; ++y)
                for (int x = 24; x < 48; ++x)
                    direct.push_back(At(x, y));
            Paint(kScene);
            level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 1, -1, nullptr,
                                 nullptr, uint8_t(flips & 1), uint8_t(flips >> 1), char(rotation),
                                 0, nullptr, 1);
            size_t i = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 24; x < 48; ++x, ++i)
                    ASSERT_EQ(At(x, y), direct[i])
                        << rotation << " " << flips << " " << x << "," << y;
        }
}

TEST_F(SpriteCopies, TheLayerMaskOpensHolesByMaskValue) {
    // The wall cell (1, 1) gets the mask tile 1 piece on layer 1.
    level.SetPiece(1, 7, 0x0101);
    std::vector<uint16_t> table(256, 0x7FFF);
    table[140] = 0; // mask value 140 opens a hole
    Rect src = {0, 0, 8, 8};
    Rect dst = {8, 8, 16, 16};
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 17, 0, nullptr, nullptr, 0, 0,
                         0, 1ul << 1, table.data(), 1);
    EXPECT_EQ(At(10, 10), kScene); // the hole: no shadow there
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 17, 0, nullptr, nullptr, 0, 0,
                         0, 1ul << 2, table.data(), 1);
    EXPECT_EQ(At(10, 10), 0u); // layer 2's piece has tile 0: no hole, the shadow lands
    // A piece of a hidden set opens no hole.
    Paint(kScene);
    level.SetPiece(1, 7, 0x0301);
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 17, 0, nullptr, nullptr, 0, 0,
                         0, 1ul << 1, table.data(), 1);
    EXPECT_EQ(At(10, 10), 0u);
    // With the animation flag the frame shown gives the tile.
    Paint(kScene);
    level.SetPiece(1, 7, 0x0100);
    level.animTable[0x0100] = 0x0101;
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 17, 0, nullptr, nullptr, 0, 0,
                         0, 1ul << 1, table.data(), 1);
    EXPECT_EQ(At(10, 10), kScene);
    level.CopyTempSprite(sprite, scene, nullptr, &src, &dst, nullptr, 17, 0, nullptr, nullptr, 0, 0,
                         0, 1ul << 1, table.data(), 0);
    EXPECT_EQ(At(10, 10), 0u);
    level.animTable[0x0100] = 0x0100;
}

TEST_F(SpriteCopies, TintedCopiesFollowTheSameStencil) {
    Rect src = {0, 0, 8, 32};
    Rect dst = {8, 8, 16, 40};
    RGBAColor tint;
    level.CopyTempSpriteRGB(sprite, scene, nullptr, &src, &dst, nullptr, 17, 0, nullptr, &tint, 0,
                            0, 0, nullptr, nullptr, nullptr, 0, nullptr, 1);
    EXPECT_EQ(At(10, 10), 0u);     // on the wall
    EXPECT_EQ(At(30, 10), kScene); // not in the open
}

TEST_F(SpriteCopies, CopyRectTableStampsTheKeyColour) {
    Rect bounds = {0, 0, 8, 8};
    PixMapHandle target = nullptr;
    ASSERT_EQ(CreatePixMap(16, &target, &bounds, 1, 0, 0), noErr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixelValue(*target, x, y, 5);
    std::vector<uint16_t> table(256, 0x7FFF);
    table[140] = 1;
    Rect from = {0, 4, 8, 12}; // half of tile 0, half of tile 1
    Rect to = {0, 0, 8, 8};
    Rect narrow = {0, 4, 8, 11};
    CopyRectTable(masks, target, &narrow, &to, &to, table.data()); // sizes differ: nothing
    EXPECT_EQ(GetPixelValue(*target, 6, 2), 5u);
    CopyRectTable(masks, target, &from, &to, &to, table.data());
    EXPECT_EQ(GetPixelValue(*target, 2, 2), 5u);
    EXPECT_EQ(GetPixelValue(*target, 6, 2), 0x7FFFu);
    // A source past the mask picture's edge stamps only what it has.
    Rect past = {4, 28, 12, 36};
    CopyRectTable(masks, target, &past, &to, &to, table.data());
    DestroyPixMap(&target);
}

TEST_F(SpriteCopies, CountingAColourWithItsAlpha) {
    Rect bounds = {0, 0, 4, 4};
    PixMapHandle pm = nullptr;
    ASSERT_EQ(CreatePixMap2(16, &pm, &bounds, 1, 0, 0), noErr);
    PixMapHandle alpha = GetPixMapAlpha(pm);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SetPixelValue(*pm, x, y, x < 2 ? 0x1234 : 0x7FFF);
            SetPixelValue(*alpha, x, y, y < 2 ? 32 : 0);
        }
    Rect empty = {1, 1, 1, 1};
    Rect all = {0, 0, 4, 2};
    Rect left = {0, 0, 2, 2};
    Rect none = {2, 0, 4, 2};
    EXPECT_EQ(RectHasColorAlpha16(pm, &empty, 0x1234, 32), 2);
    EXPECT_EQ(RectHasColorAlpha16(pm, &left, 0x1234, 32), 2);
    EXPECT_EQ(RectHasColorAlpha16(pm, &all, 0x1234, 32), 1);
    EXPECT_EQ(RectHasColorAlpha16(pm, &none, 0x1234, 32), 0);
    EXPECT_EQ(RectHasColorAlpha16(pm, &left, 0x1234, 0), 0);
    EXPECT_THROW(RectHasColorAlpha16(nullptr, &all, 0, 0), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Tried to pass a nil pixmap to RectHasColorAlpha2");
    DestroyPixMap(&pm);
}

TEST(SpriteRectTransform, PartsFollowTheCopysOrientation) {
    const Rect whole = {10, 20, 20, 40}; // 20 x 10
    const Rect part = {10, 20, 15, 25};  // its top-left 5 x 5
    const Rect target = {0, 0, 10, 20};
    struct Case {
        unsigned char flipH, flipV;
        char rotation;
        Rect target;
        Rect expected;
    } cases[] = {
        {0, 0, 0, target, {0, 0, 5, 5}},
        {1, 0, 0, target, {0, 15, 5, 20}},
        {0, 1, 0, target, {5, 0, 10, 5}},
        // Turned a quarter clockwise the source is 10 x 20: the top-left of
        // the copy comes from the source's bottom-left.
        {0, 0, 1, {0, 0, 20, 10}, {15, 0, 20, 5}},
        {0, 0, 2, target, {5, 15, 10, 20}},
        {0, 0, 3, {0, 0, 20, 10}, {0, 5, 5, 10}},
    };
    for (const Case& c : cases) {
        Rect out;
        TransformSubRect(&whole, &part, &c.target, &out, c.flipH, c.flipV, c.rotation);
        EXPECT_EQ(out.top, c.expected.top) << int(c.rotation) << int(c.flipH) << int(c.flipV);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.bottom, c.expected.bottom);
        EXPECT_EQ(out.right, c.expected.right);
    }
}
