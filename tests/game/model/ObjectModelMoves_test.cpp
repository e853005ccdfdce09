/*
 * Pins the arithmetic that moves sprites and rotatable quads. Offsets shift the rectangles or
 * corners and, in the GH variant and for free sprites, add to the move deltas; CalculateMoveDelta
 * derives deltas from two rectangles, and activation clears them. Rectangles are written top,
 * left, bottom, right, whereas offsets take the horizontal part first. Tests that depend on the
 * view or the scroll set up a level for their own duration.
 */
#include <gtest/gtest.h>

#include "game/model/GH3_SpriteMoves.h"
#include "tests/game/GameFixtures.h"

namespace {

TEST(ObjectModelMoves, OffsetMovesOnlyPartsThatAreOn) {
    SpriteBaseGH s;
    s.rect = Rect{10, 20, 30, 40};
    s.parts[0].rect = Rect{1, 2, 3, 4};
    s.parts[1].rect = Rect{5, 6, 7, 8};
    s.parts[1].on = 1;
    // Horizontal 3 goes to left and right, vertical -2 to top and bottom: {10, 20, 30, 40} becomes
    // {8, 23, 28, 43}.
    OffsetSprite_GH(s, 3, -2);
    EXPECT_TRUE(SameRect(s.rect, Rect{8, 23, 28, 43}));
    EXPECT_TRUE(SameRect(s.parts[0].rect, Rect{1, 2, 3, 4}));
    EXPECT_TRUE(SameRect(s.parts[1].rect, Rect{3, 9, 5, 11}));
    EXPECT_EQ(s.moveDeltaH, 3);
    EXPECT_EQ(s.moveDeltaV, -2);

    // A zero offset must not wipe the deltas already gathered.
    OffsetSprite_GH(s, 0, 0);
    EXPECT_TRUE(SameRect(s.rect, Rect{8, 23, 28, 43}));
    EXPECT_EQ(s.moveDeltaH, 3);

    OffsetSprite(s, 1, 1);
    EXPECT_TRUE(SameRect(s.parts[1].rect, Rect{4, 10, 6, 12}));
    EXPECT_EQ(s.moveDeltaH, 3) << "OffsetSprite keeps the deltas";
}

TEST(ObjectModelMoves, TwoOffsetsAddTheirSums) {
    SpriteBaseGH s;
    s.moveDeltaH = 5;
    s.moveDeltaV = -1;
    // The offsets add to what is there: 5 + 3 - 1 is 7, and -1 + 0 + 2 is 1.
    OffsetSprite_GH(s, 3, 0);
    OffsetSprite_GH(s, -1, 2);
    EXPECT_EQ(s.moveDeltaH, 7);
    EXPECT_EQ(s.moveDeltaV, 1);
}

TEST(ObjectModelMoves, MoveDeltaByCentres) {
    // Both rectangles of a case have the same size, so each expected delta is the plain shift of
    // the edges; halving an odd size must not cost a pixel.
    const struct {
        Rect rect, oldRect;
        int16_t addsH, addsV;
    } cases[] = {
        {{0, 0, 10, 5}, {0, 1, 10, 6}, -1, 0}, // centres 2 and 3
        {{0, 1, 10, 6}, {0, 0, 10, 5}, 1, 0},  // one pixel right, odd width
        {{0, 1, 10, 5}, {0, 0, 10, 4}, 1, 0},  // one pixel right, even width
        {{3, 0, 8, 0}, {0, 0, 5, 0}, 0, 3},
        {{-7, 0, -2, 0}, {0, 0, 5, 0}, 0, -7}, // truncation toward zero
    };
    for (const auto& c : cases) {
        SpriteBaseGH s;
        s.rect = c.rect;
        s.oldRect = c.oldRect;
        // Starting from 10 shows that the result is added to the deltas rather than stored over
        // them.
        s.moveDeltaH = 10;
        s.moveDeltaV = 10;
        CalculateMoveDelta(s);
        EXPECT_EQ(s.moveDeltaH, 10 + c.addsH);
        EXPECT_EQ(s.moveDeltaV, 10 + c.addsV);
    }
}

TEST(ObjectModelMoves, ActivateClearsTheDeltas) {
    ScopedGameLevel level(Rect{0, 0, 440, 640});
    SpriteBaseGH s;
    s.moveDeltaH = s.moveDeltaV = 4;
    s.Activate();
    EXPECT_EQ(s.on, 1);
    EXPECT_EQ(s.moveDeltaH + s.moveDeltaV, 0);
}

TEST(ObjectModelMoves, FreeSpriteClipAndDrawRect) {
    ScopedGameLevel level(Rect{0, 100, 440, 740}, 100, 0, Rect{0, 0, 440, 640});
    FreeSprite f;
    f.clipRect = Rect{10, 20, 30, 40};
    // A null clip leaves clipRect alone and points clip at the sprite's own drawClip.
    f.SetClip(nullptr);
    EXPECT_TRUE(SameRect(f.clipRect, Rect{10, 20, 30, 40}));
    EXPECT_EQ(f.clip, &f.drawClip);

    // Inactive: nothing drawn, nothing computed.
    f.drawClip = Rect{1, 1, 1, 1};
    f.drawQuad.cornerH[0] = 77;
    f.SetDrawRect();
    EXPECT_TRUE(SameRect(f.drawClip, Rect{1, 1, 1, 1}));
    EXPECT_EQ(f.drawQuad.cornerH[0], 77);

    f.ResetClip();
    EXPECT_TRUE(SameRect(f.clipRect, Rect{0, 100, 440, 740}));
    OffsetFreeSprite(&f, 150, 50); // the quad from (0, 0) to (150, 50)
    f.active = 1;
    f.SetDrawRect();
    // Level to screen: minus the scroll (100, 0); the clip cut to the destination.
    EXPECT_TRUE(SameRect(f.drawClip, Rect{0, 0, 440, 640}));
    EXPECT_EQ(f.drawQuad.vertices[0].h, 50);
    // Corners count in 256ths of a pixel, vertices in whole pixels: 150 less the scroll of 100 is
    // 50, or 12800 as a corner.
    EXPECT_EQ(f.drawQuad.cornerH[0], 50 * 256);
    EXPECT_EQ(f.drawQuad.vertices[0].v, 50);
    // The deltas stay in level units; the scroll does not enter them.
    EXPECT_EQ(f.moveDeltaH, 150);
    EXPECT_EQ(f.moveDeltaV, 50);
}

TEST(ObjectModelMoves, FreeRectBoundsAndOffset) {
    FreeRect r;
    EXPECT_EQ(r.scale, 65535);
    r.cornerH[0] = -1; // just left of 0: rounds toward minus infinity
    r.cornerV[0] = 10 * 256;
    r.cornerH[2] = 20 * 256 + 255;
    r.cornerV[2] = 30 * 256;
    const Rect clip = {0, 0, 440, 640};
    r.clipIdentity = &clip;
    EXPECT_TRUE(SameRect(r.GetBounds(), Rect{10, -1, 30, 20}));
    OffsetFreeRect(&r, 2, -3);
    // The left corner at -1 moves by 2 * 256 to 511, which rounds down to pixel 1; the right one
    // goes from 20 to 22.
    EXPECT_TRUE(SameRect(r.GetBounds(), Rect{7, 1, 27, 22}));
    EXPECT_EQ(r.pivotH, 2 * 256);
    EXPECT_EQ(r.pivotV, -3 * 256);
    EXPECT_EQ(r.clipIdentity, nullptr);
}

TEST(ObjectModelMoves, FreeSpriteAnglesAndReset) {
    FreeSprite f;
    f.StartAngle(30.0f);
    EXPECT_EQ(f.Angle(), 30.0f);
    // Starting an angle sets the previous one too, so no turn appears between them.
    EXPECT_EQ(f.PrevAngle(), 30.0f);
    f.hitRect = Rect{1, 2, 3, 4};
    f.active = f.shown = 1;
    f.turnSpeed = 2.0f;
    f.Reset();
    EXPECT_EQ(f.active + f.shown, 0);
    EXPECT_EQ(f.turnSpeed, 0.0f);
    EXPECT_EQ(f.Angle(), 0.0f);
    EXPECT_TRUE(SameRect(f.hitRect, Rect{1, 2, 3, 4}));
    f.moveDeltaH = 3;
    f.Activate();
    EXPECT_EQ(f.active + f.shown, 2);
    EXPECT_EQ(f.moveDeltaH, 0);
}

} // namespace
