// The sky background procedures against a tiny reference: the sky picture
// tiled endlessly, shifted by the sky offset and the view times the
// parallax factor, with a piece's key-colour pixels letting the sky show.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "game/world/GH3_SkyBackProc.h"

namespace {

constexpr uint16_t kKey = 0x7FFF;
constexpr int kDestW = 640;
constexpr int kDestH = 480;
constexpr int kPiece = 32;

struct SkyFixture {
    SkyFixture(int skyW, int skyH)
        : sky(size_t(skyW * skyH)), dest(size_t(kDestW * kDestH), 0x1234),
          temp(size_t(kPiece * kPiece)) {
        for (int y = 0; y < skyH; ++y)
            for (int x = 0; x < skyW; ++x)
                sky[size_t(y * skyW + x)] = uint16_t((x * 7 + y * 131) & 0x7FFE);
        // A piece with a key-colour checkerboard of 4-pixel squares.
        for (int y = 0; y < kPiece; ++y)
            for (int x = 0; x < kPiece; ++x)
                temp[size_t(y * kPiece + x)] =
                    ((x / 4 + y / 4) % 2) ? kKey : uint16_t(0x0100 + x + y * kPiece);
        level.pieceWidth = kPiece;
        level.pieceHeight = kPiece;
        level.destRect = {40, 0, 440, kDestW};
        level.backBase = reinterpret_cast<uint8_t*>(sky.data());
        level.backRow = uint16_t(skyW * 2);
        level.destBase = reinterpret_cast<uint8_t*>(dest.data());
        level.destRow = uint16_t(kDestW * 2);
        level.tempBase = reinterpret_cast<uint8_t*>(temp.data());
        level.tempRow = uint16_t(kPiece * 2);
        level.skyMap.skyWidth = int16_t(skyW);
        level.skyMap.skyHeight = int16_t(skyH);
        level.skyMap.parallaxH = level.skyMap.parallaxV = 0.0;
        level.skyMap.shownH = level.skyMap.shownV = 0;
        APPL.gameDepth = 16;
    }

    // What a cell's pixel must be: the piece's pixel, or the tiled sky.
    uint16_t Expected(int x, int y, const Rect& cell, char property, int sx, int sy) const {
        const int w = level.skyMap.skyWidth, h = level.skyMap.skyHeight;
        if (property != 0) {
            const uint16_t p = temp[size_t((y - cell.top) * kPiece + (x - cell.left))];
            if (p != kKey)
                return p;
        }
        const int u = (((x - level.destRect.left + sx) % w) + w) % w;
        const int v = (((y - level.destRect.top + sy) % h) + h) % h;
        return sky[size_t(v * w + u)];
    }

    // Draws the cell and compares every pixel inside the clip; pixels outside
    // it must be untouched.
    void Check(const Rect& cell, char property, bool clipped, int sx, int sy) {
        const Rect piece = {0, 0, kPiece, kPiece};
        (clipped ? BackProc_Clip : BackProc_NoClip)(&level, &piece, &cell, property);
        const Rect& b = level.destRect;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                const uint16_t got = dest[size_t(y * kDestW + x)];
                const bool inside =
                    !clipped || (y >= b.top && y < b.bottom && x >= b.left && x < b.right);
                const uint16_t want = inside ? Expected(x, y, cell, property, sx, sy) : 0x1234;
                ASSERT_EQ(got, want) << "at " << x << "," << y;
            }
    }

    Level level;
    std::vector<uint16_t> sky;
    std::vector<uint16_t> dest;
    std::vector<uint16_t> temp;
};

Rect CellAt(int left, int top) {
    return {int16_t(top), int16_t(left), int16_t(top + kPiece), int16_t(left + kPiece)};
}

TEST(RoomEntrySky, TilesTheSkyWithOffsetAndParallax) {
    struct Case {
        const char* name;
        double parallax;
        short view;
        int32_t offset; // 1/256 pixel
        int cellLeft;   // where the cell lies in the view
        int sx;         // the sky position the reference expects
    } cases[] = {
        {"still sky", 0.0, 64, 0, 96, 0},
        {"half parallax: 64 pixels of view move the sky 32", 0.5, 64, 0, 96, 32},
        {"a cell whose sky starts at u = 608 crosses the edge", 0.0, 0, 0, 608, 0},
        {"u = 620 crosses the edge by 12", 0.0, 0, 620 * 256, 0, 620},
        {"a negative offset wraps into the picture", 0.0, 0, -256, 0, 639},
        {"a negative parallax result", -1.0, 100, 0, 32, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (char property : {char(0), char(2), char(7)}) {
            for (bool clipped : {false, true}) {
                SkyFixture f(640, 480);
                f.level.skyMap.parallaxH = c.parallax;
                f.level.skyMap.shownH = c.offset;
                f.level.levelX = c.view;
                f.Check(CellAt(c.cellLeft, 40 + 64), property, clipped, c.sx, 0);
            }
        }
    }
}

TEST(RoomEntrySky, KeepsTheOffsetsInsideOnePeriod) {
    SkyFixture f(640, 256);
    f.level.skyMap.shownH = -256;
    f.level.skyMap.shownV = 256 * 256 * 3 + 5;
    f.Check(CellAt(0, 40), 0, false, 639, 0);
    EXPECT_EQ(f.level.skyMap.shownH, 640 * 256 - 256);
    EXPECT_EQ(f.level.skyMap.shownV, 5);
}

TEST(RoomEntrySky, ASkyNarrowerThanAPieceAndTheBottomEdge) {
    SkyFixture f(20, 50);
    f.level.skyMap.parallaxV = 0.5;
    f.level.levelY = 30;
    for (bool clipped : {false, true})
        for (char property : {char(0), char(3)})
            f.Check(CellAt(64, 40 + 32 * 3), property, clipped, 0, 15);
}

// A piece wider than the sky's rest past u: what lies beyond one more
// period is not drawn (the sky is never read past its edge).
TEST(RoomEntrySky, ASkySmallerThanAPieceIsReadOnlyInsideThePicture) {
    SkyFixture f(20, 24);
    const Rect piece = {0, 0, kPiece, kPiece};
    const Rect cell = CellAt(15, 40 + 10);
    BackProc_NoClip(&f.level, &piece, &cell, 0);
    for (int y = cell.top; y < cell.top + 14; ++y)
        for (int x = cell.left; x < cell.left + 25; ++x)
            ASSERT_EQ(f.dest[size_t(y * kDestW + x)], f.Expected(x, y, cell, 0, 0, 0));
    EXPECT_EQ(f.dest[size_t((cell.bottom - 1) * kDestW + cell.right - 1)], 0x1234);
}

TEST(RoomEntrySky, TheClippedProcedureDrawsOnlyInsideTheDestination) {
    SkyFixture f(640, 480);
    // A cell hanging over the destination's top edge and one over its right.
    f.Check(CellAt(128, 40 - 16), 0, true, 0, 0);
    f.Check(CellAt(kDestW - 16, 200), 2, true, 0, 0);
}

TEST(RoomEntrySky, ASkyWithoutSizeIsNotDrawn) {
    for (int16_t size : {int16_t(0), int16_t(-5)}) {
        SkyFixture f(640, 480);
        f.level.skyMap.skyWidth = size;
        const Rect piece = {0, 0, kPiece, kPiece};
        const Rect cell = CellAt(0, 40);
        BackProc_Clip(&f.level, &piece, &cell, 0);
        BackProc_NoClip(&f.level, &piece, &cell, 2);
        for (uint16_t p : f.dest)
            ASSERT_EQ(p, 0x1234);
    }
}

TEST(RoomEntrySky, TheParallaxProductSaturatesBeforeItIsCut) {
    EXPECT_EQ(SkyScrollPosition(0, 64, 0.5, 1), 32);
    EXPECT_EQ(SkyScrollPosition(0, 64, 0.5, 0), 0);
    EXPECT_EQ(SkyScrollPosition(256 * 10, 3, -0.5, 1), 8); // 10 - 1.5, toward zero
    EXPECT_EQ(SkyScrollPosition(0, 1, std::numeric_limits<double>::quiet_NaN(), 1), 0);
    // 2^31 - 1 kept as 16 bits: 0xFFFF.
    EXPECT_EQ(SkyScrollPosition(0, 1000, 1e300, 1), int16_t(-1));
    EXPECT_EQ(SkyScrollPosition(0, 1000, -1e300, 1), int16_t(0));
    // 70000 wraps as 16 bits.
    EXPECT_EQ(SkyScrollPosition(0, 1000, 70.0, 1), int16_t(70000 & 0xFFFF));
}

} // namespace
