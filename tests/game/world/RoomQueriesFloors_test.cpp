/*
 * Checks how sprites and rectangles are set down on floors, lifts, liquids and ceilings, in one
 * test room whose geometry is known to the pixel. Rectangles are written top, left, bottom, right,
 * so the third number is the edge that lands. The lift tests place lifts in a global pool, which
 * the floor searches consult besides the room's mask, and read the slot that was hit from the
 * global liftNum straight after the call.
 */
#include <gtest/gtest.h>

#include "game/model/ObjectModel.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RoomQueriesFixture.h"

namespace {

// "Probe Floors": the floor's top at y 320 (row 10) but for the shaft in
// column 8 (x 256 to 287), which is open to the room's bottom; a ledge at
// row 7 (y 224 to 255) over columns 3 and 4; a solid column 14 (x 448 to
// 479) from row 5 down; water (6) and swamp (40) surfaces from y 208 in
// columns 16 and 17.
class RoomQueriesFloors : public ProbeRoomTest {
protected:
    // Without the assertion macro, a fatal failure in the base SetUp would only end that call, and
    // the room would still be loaded.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProbeRoomTest::SetUp());
        LoadRoom("Probe Floors");
    }

    // A lift of the pool, on and solid, whose collision rectangle is r.
    SpriteGH& PlaceLift(int slot, Rect r) {
        SpriteGH& lift = _LIFT[slot];
        lift.on = 1;
        lift.isPlatform = 1;
        lift.realRect = r;
        return lift;
    }
};

TEST_F(RoomQueriesFloors, SpritesSettleOnTheFloor) {
    // The search runs down the sprite's centre: left 100 and right 120 give h 110, column 3, so
    // bottom 132 drops 92 pixels to the ledge at 224. With 260 and 284 the centre is 272, inside
    // the shaft.
    const struct {
        Rect rect;
        uint8_t result;
        short bottom;
        const char* what;
    } cases[] = {
        {{288, 100, 320, 120}, 1, 320, "already on the floor: stays"},
        {{298, 100, 330, 120}, 1, 320, "inside the floor: lifted"},
        {{100, 100, 132, 120}, 1, 224, "above the ledge: falls onto it"},
        {{100, 260, 132, 284}, 0, 132, "over the shaft: falls out, put back"},
    };
    for (const auto& c : cases) {
        SpriteGH sprite;
        sprite.rect = c.rect;
        EXPECT_EQ(AdjustSpriteToFloor(&sprite, 0, 140, 0), c.result) << c.what;
        EXPECT_EQ(sprite.rect.bottom, c.bottom) << c.what;
        EXPECT_EQ(sprite.rect.bottom - sprite.rect.top, c.rect.bottom - c.rect.top) << c.what;
    }
}

TEST_F(RoomQueriesFloors, FloorPointOfASpriteWithoutFrames) {
    SpriteGH sprite;
    sprite.rect = Rect{10, -7, 20, -2};
    Point p = GetSpriteFloorPoint(&sprite, 6);
    // Left plus half the width: 5 / 2 is 2, and -7 + 2 is -5. Halving the sum of the edges, -9 /
    // 2, would give -4.
    EXPECT_EQ(p.h, -5) << "the centre truncates toward zero";
    EXPECT_EQ(p.v, 20) << "the bottom itself, not one pixel lower";
    p = GetSpriteFloorPoint(&sprite, -1);
    EXPECT_EQ(p.v, 20);
}

TEST_F(RoomQueriesFloors, CheckFloorsProbesAndLifts) {
    SpriteGH sprite;
    // Floor point 6 pixels into the ledge: dv reaches the air under it, the
    // probe 4 pixels above the floor point still finds the ledge.
    sprite.rect = Rect{198, 100, 230, 120};
    // In numbers: 230 + 40 is 270, below the ledge's last row 255, while 230 - 4 is 226, inside
    // it.
    EXPECT_EQ(CheckFloors(&sprite, 0, 40, 0), 1);
    sprite.rect = Rect{100, 100, 132, 120};
    EXPECT_EQ(CheckFloors(&sprite, 0, 40, 0), 0);

    SpriteGH other;
    sprite.rect = Rect{100, 260, 132, 284};
    sprite.rideSprite = &other;
    EXPECT_EQ(CheckFloors(&sprite, 0, 0, 1), 0);
    EXPECT_EQ(sprite.rideSprite, nullptr) << "tracking clears the ridden lift";

    SpriteGH& lift = PlaceLift(3, Rect{130, 250, 140, 300});
    sprite.rideSprite = &other;
    // The floor point (272, 132) lies between the lift's sides and below its top, 130, so the lift
    // answers where the mask is empty.
    EXPECT_EQ(CheckFloors(&sprite, 0, 0, 0), 1);
    EXPECT_EQ(sprite.rideSprite, &other) << "without tracking the ridden lift stays";
    EXPECT_EQ(liftNum, 3);
    EXPECT_EQ(CheckFloors(&sprite, 0, 0, 1), 1);
    EXPECT_EQ(sprite.rideSprite, &lift);
}

TEST_F(RoomQueriesFloors, LiftsCarryFromTopToSevenBelowBottom) {
    PlaceLift(5, Rect{100, 100, 110, 140});
    PlaceLift(9, Rect{100, 100, 110, 140});
    const struct {
        short h, v;
        uint8_t result;
        int8_t slot;
    } cases[] = {
        {100, 100, 1, 9}, {139, 100, 1, 9}, {140, 100, 0, -1}, {99, 105, 0, -1},
        {120, 99, 0, -1}, {120, 117, 1, 9}, {120, 118, 0, -1},
    };
    // A lift reaches from left to right - 1, here 100 to 139, and from top to bottom + 7, here 100
    // to 117. Slots 5 and 9 share one rectangle and the higher slot wins; a miss sets liftNum to
    // -1.
    for (const auto& c : cases) {
        EXPECT_EQ(CheckLifts(c.h, c.v), c.result) << c.h << ", " << c.v;
        EXPECT_EQ(liftNum, c.slot) << c.h << ", " << c.v;
    }
    _LIFT[9].isPlatform = 0;
    EXPECT_EQ(CheckLifts(120, 105), 1);
    EXPECT_EQ(liftNum, 5) << "a lift that is not solid is passed over";
}

TEST_F(RoomQueriesFloors, RectanglesSettleOnFloorsWaterAndLifts) {
    Rect r = {100, 40, 132, 60};
    EXPECT_EQ(AdjustRectToFloor(&r, 0, 140), 1);
    EXPECT_TRUE(SameRect(r, Rect{288, 40, 320, 60}));

    r = Rect{100, 500, 132, 530};
    EXPECT_EQ(AdjustRectToFloor(&r, 0, 140), 1) << "through the water surface";
    EXPECT_EQ(r.bottom, 320);
    // The answer is the last value read: the free pixel above the surface.
    r = Rect{100, 500, 132, 530};
    EXPECT_EQ(AdjustRectToFloor_Water(&r, 0, 140), 0);
    EXPECT_EQ(r.bottom, 208) << "on the water surface";
    EXPECT_EQ(WallPixel(515, 208), 6);
    r = Rect{100, 532, 132, 562};
    EXPECT_EQ(AdjustRectToFloor_Water(&r, 0, 140), 0);
    EXPECT_EQ(r.bottom, 208) << "on the swamp surface";
    EXPECT_EQ(WallPixel(547, 208), 40);

    r = Rect{100, 260, 132, 284};
    EXPECT_EQ(AdjustRectToFloor(&r, 0, 140), 0) << "over the shaft";
    EXPECT_TRUE(SameRect(r, Rect{100, 260, 132, 284}));
    r = Rect{100, 260, 132, 284};
    // Unlike the plain search, which puts the rectangle back, this one leaves it where it stopped:
    // 480 is the room's height.
    EXPECT_EQ(AdjustRectToFloor_Water(&r, 0, 140), 0) << "the room's bottom stops it";
    EXPECT_EQ(r.bottom, 480);

    PlaceLift(0, Rect{400, 256, 410, 288});
    r = Rect{100, 260, 132, 284};
    EXPECT_EQ(AdjustRectToFloor(&r, 0, 140), 1) << "a lift over empty mask";
    EXPECT_EQ(r.bottom, 400);
}

TEST_F(RoomQueriesFloors, CeilingSearchEndsAtTheRoomsBottom) {
    SpriteGH sprite;
    sprite.rect = Rect{200, 452, 232, 476};
    EXPECT_EQ(AdjustSpriteToCeiling(&sprite, 0, 140), 255);
    // The column is solid from y 160 down, so there is no free pixel from 200 to 479 and the top
    // moves down to 480.
    EXPECT_EQ(sprite.rect.top, 480) << "inside the solid column";

    sprite.rect = Rect{200, 100, 232, 120};
    EXPECT_EQ(AdjustSpriteToCeiling(&sprite, 0, 140), 0);
    // The top comes to rest on 31, inside the wall of row 0 (y 0 to 31), not on 32, the first free
    // row.
    EXPECT_EQ(sprite.rect.top, 31) << "its probe on the top wall's last row";
}

} // namespace
