/*
 * Checks what the mask probes read at single points of two test rooms, then the searches that look
 * for an opening near a rectangle and for the exit, lock or start marker beside it. Points are h,
 * v in pixels, rectangles are top, left, bottom, right, and a cell is 32 pixels square. Some
 * searches take h and v by reference and move them, so the tests copy or reset both before a call.
 */
#include <gtest/gtest.h>

#include "game/world/GH3_DoorMarkers.h"
#include "game/world/GH3_MaskProbes.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RoomQueriesFixture.h"

namespace {

class RoomQueriesMasks : public ProbeRoomTest {};

// "Probe Floors": walls along the top and both sides, floor at row 10, a
// shaft in column 8, a solid column 14, stairs at (6, 9), foliage in
// column 2, water and swamp at (16, 6) and (17, 6).
TEST_F(RoomQueriesMasks, FloorRoomPointsAnswerTheirCodes) {
    LoadRoom("Probe Floors");
    // Points outside the 640 x 480 room answer like the nearest edge cell: h -50 reads the left
    // wall, and v 600 reads the bottom row, solid at h 100 but empty at h 266. The extreme values
    // of short check that this holds over the type's whole range. Where two stairs overlap, the
    // one on the higher layer answers.
    const struct {
        short h, v;
        uint8_t wall, stair;
        bool trees;
        const char* what;
    } cases[] = {
        {-50, 100, 255, 0, false, "left of the room: the left wall"},
        {700, 100, 255, 0, false, "right of the room: the right wall"},
        {100, -50, 255, 0, false, "above the room: the top wall"},
        {100, 600, 140, 0, false, "below the room: the earth under the floor"},
        {266, 600, 0, 0, false, "below the shaft: nothing"},
        {-32768, 32767, 255, 0, false, "the far corner"},
        {32767, -32768, 255, 0, false, "the other far corner"},
        {357, 69, 0, 0, false, "a solid piece on layer 5 only"},
        {389, 69, 0, 0, false, "a solid piece on layer 8 only"},
        {325, 101, 4, 0, false, "a low ceiling"},
        {222, 319, 2, 2, false, "stair 1 on layer 3 under stair 2 on layer 7"},
        {222, 293, 1, 1, false, "stair 1 alone"},
        {192, 293, 2, 2, false, "stair 2 alone"},
        {69, 229, 0, 0, true, "foliage on layer 0"},
        {69, 197, 11, 0, true, "foliage on wall layer 6"},
        {69, 165, 0, 0, false, "foliage on layer 1, which no probe reads"},
        {517, 212, 6, 0, false, "a water surface"},
        {549, 212, 40, 0, false, "a swamp surface"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WallPixel(c.h, c.v), c.wall) << c.what;
        EXPECT_EQ(WallPixel(&level, c.h, c.v), c.wall) << c.what;
        EXPECT_EQ(StairPixel(c.h, c.v), c.stair) << c.what;
        EXPECT_EQ(TreesPixel(c.h, c.v), c.trees) << c.what;
    }
}

// "Probe Exits": exit openings at column 5 (8 on layer 2 at rows 4 and 6, 7
// on layer 1 and 9 on layer 3 at row 5, 9 on layer 3 at row 6) and column
// 17; doors at column 12 (layer 3) and column 16 (layer 2 only).
TEST_F(RoomQueriesMasks, ExitAndDoorCodesByLayer) {
    LoadRoom("Probe Exits");
    // In column 5 (h 165) each row mixes the layers differently: row 5 (v 165) holds 7 and 9, row
    // 6 (v 197) holds 8 and 9, row 4 (v 133) only 8. Layer 3 wins over the other two.
    const struct {
        short h, v;
        uint8_t exit;
        bool door;
        uint8_t anyDoor;
        const char* what;
    } cases[] = {
        {165, 165, 9, false, 0, "9 on layer 3 over 7 on layer 1"},
        {165, 197, 9, false, 0, "9 on layer 3 over 8 on layer 2"},
        {165, 133, 8, false, 0, "8 alone"},
        {389, 165, 0, true, 5, "a door on layer 3 is no exit"},
        {517, 165, 0, false, 5, "a door on layer 2 only"},
        {549, 165, 8, false, 0, "an exit beside it"},
        {100, 400, 0, false, 0, "open space"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExitPixel(c.h, c.v), c.exit) << c.what;
        EXPECT_EQ(ExitPixel_(&level, c.h, c.v), c.exit) << c.what;
        // The two door probes are not interchangeable: this one is true only for a door on layer
        // 3, while the next also answers 5 for one on layer 2.
        EXPECT_EQ(DoorPixel(c.h, c.v), c.door) << c.what;
        EXPECT_EQ(DoorPixel_(&level, c.h, c.v), c.anyDoor) << c.what;
    }
}

TEST_F(RoomQueriesMasks, BoundsCountTheWarpZones) {
    LoadRoom("Probe Floors");
    // The two checks have opposite senses: BoundsPixel answers 1 outside, InLevelBounds answers 1
    // when the sprite is at least partly inside.
    EXPECT_EQ(BoundsPixel(639, 100), 0);
    EXPECT_EQ(BoundsPixel(640, 100), 1) << "one pixel right of the room";
    EXPECT_EQ(BoundsPixel(-1, 100), 1);
    EXPECT_EQ(BoundsPixel(100, 480), 1);
    SpriteGH sprite;
    sprite.rect = Rect{100, 640, 150, 660};
    EXPECT_EQ(InLevelBounds(sprite), 0);
    sprite.rect = Rect{-10, 100, 0, 120};
    EXPECT_EQ(InLevelBounds(sprite), 0) << "the spans are half-open";
    // Bottom 1 takes in row 0 and left 630 lies before 640, so one shared row is enough.
    sprite.rect = Rect{-10, 630, 1, 650};
    EXPECT_EQ(InLevelBounds(sprite), 1);

    // The zone adds h 640 to 703, which makes 704 the first pixel outside.
    warpRectRIGHT = Rect{0, 640, 480, 704};
    EXPECT_EQ(BoundsPixel(640, 100), 0);
    EXPECT_EQ(BoundsPixel(704, 100), 1);
    sprite.rect = Rect{100, 640, 150, 660};
    EXPECT_EQ(InLevelBounds(sprite), 1);
    warpRectLEFT = Rect{0, -64, 480, 0};
    EXPECT_EQ(BoundsPixel(-1, 100), 0);
}

TEST_F(RoomQueriesMasks, OpeningSearches) {
    LoadRoom("Probe Exits");
    // The search reaches 8 pixels left of the bounds: from left 199 it gets to 191, the last
    // column of the opening at 160 to 191; from left 200 it gets only to 192 and misses. A hit
    // moves h and v to the opening's left and top, and the rectangle found covers the whole
    // opening, not just the part beside the bounds.
    const struct {
        bool door;
        short h, v;
        Rect bounds;
        uint8_t result;
        Rect opening;
        short endH;
        const char* what;
    } cases[] = {
        {false,
         170,
         150,
         {128, 160, 160, 192},
         1,
         {128, 160, 224, 192},
         160,
         "32 x 96, right and bottom exclusive"},
        {false,
         199,
         150,
         {128, 199, 160, 231},
         1,
         {128, 160, 224, 192},
         160,
         "the opening 8 pixels left of the bounds"},
        {false, 200, 150, {128, 200, 160, 232}, 0, {}, 191, "9 pixels left: too far"},
        {false, 330, 40, {32, 320, 64, 352}, 1, {0, 320, 64, 352}, 320, "at the top edge"},
        {false, 20, 220, {192, 0, 224, 32}, 1, {192, 0, 288, 32}, 0, "at the left edge"},
        {false, 400, 150, {128, 384, 160, 416}, 0, {}, 375, "a door is no exit"},
        {true,
         560,
         150,
         {128, 544, 160, 576},
         1,
         {128, 512, 224, 544},
         512,
         "a door on layer 2 left of an exit"},
        {true, 400, 150, {128, 384, 160, 416}, 1, {128, 384, 224, 416}, 384, "a door on layer 3"},
    };
    for (const auto& c : cases) {
        short h = c.h, v = c.v;
        Rect found = {-1, -1, -1, -1};
        const uint8_t result = c.door ? FindDoorPixels_(&level, h, v, c.bounds, &found)
                                      : FindExitPixels_(&level, h, v, c.bounds, &found);
        EXPECT_EQ(result, c.result) << c.what;
        // After a miss h stands one pixel past the reach, at left - 9: 200 gives 191 and 384 gives
        // 375.
        EXPECT_EQ(h, c.endH) << c.what;
        if (c.result) {
            EXPECT_TRUE(SameRect(found, c.opening)) << c.what;
            EXPECT_EQ(v, c.opening.top) << c.what;
        } else {
            // The -1 values set before the call show that a miss leaves the result rectangle
            // untouched.
            EXPECT_TRUE(SameRect(found, Rect{-1, -1, -1, -1})) << c.what;
        }
    }
}

class RoomQueriesMarkers : public ProbeRoomTest {};

TEST_F(RoomQueriesMarkers, DoorExitMarkersBesideOpenings) {
    LoadRoom("Probe Exits");
    // A hit moves h and v to the middle of the marker's cell: column 5, row 4 gives 5 * 32 + 16 =
    // 176 and 4 * 32 + 16 = 144.
    const struct {
        short h, v;
        Rect bounds;
        uint16_t marker;
        short endH, endV;
        const char* what;
    } cases[] = {
        {170,
         150,
         {128, 160, 160, 192},
         1794,
         176,
         144,
         "door exit 1 leads nowhere: the scan goes on to door exit 2"},
        {330, 40, {32, 320, 64, 352}, 1792, 336, 16, "the opening at the top edge"},
        {20, 220, {192, 0, 224, 32}, 1795, 16, 208, "the opening at the left edge"},
        {560,
         150,
         {128, 544, 160, 576},
         1797,
         528,
         144,
         "the exit's only marker leads nowhere: the door search starts again"},
        {400, 150, {128, 384, 160, 416}, 0, 400, 144, "a door without an exit marker"},
        {100, 400, {384, 96, 416, 128}, 0, 100, 400, "no opening at all"},
    };
    for (const auto& c : cases) {
        short h = c.h, v = c.v;
        EXPECT_EQ(GetDoorExitPiece(h, v, c.bounds, nullptr), c.marker) << c.what;
        if (c.marker || c.endH != c.h) {
            EXPECT_EQ(h, c.endH) << c.what;
            EXPECT_EQ(v, c.endV) << c.what;
        }
    }
}

TEST_F(RoomQueriesMarkers, LockAndStartPieces) {
    LoadRoom("Probe Exits");
    short h = 170, v = 150;
    EXPECT_EQ(GetDoorLockPiece(h, v, Rect{128, 160, 160, 192}), 2886);
    h = 400;
    v = 150;
    EXPECT_EQ(GetDoorLockPiece(h, v, Rect{128, 384, 160, 416}), 0)
        << "a lock beside a door-only opening is not looked for";
    h = 170;
    v = 150;
    // The answer is a cell, here column 5, row 4, the top of the opening; none is -1, whereas the
    // lock search answers 0.
    EXPECT_EQ(GetDoorStartPiece(h, v, Rect{128, 160, 160, 192}), Cell(5, 4));
    h = 100;
    v = 400;
    EXPECT_EQ(GetDoorStartPiece(h, v, Rect{384, 96, 416, 128}), -1);
}

} // namespace
