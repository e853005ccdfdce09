/*
 * Checks the probes that decide whether the hero can move along or around a rope, and whether a
 * winch's hook is close to a floor. Apart from the offset dh they take their input from the
 * globals HERO and WINCH, so each case writes these first and then calls one probe. SetUp saves
 * the fields that the cases change and TearDown puts them back, or they would leak into later
 * tests.
 */
#include <gtest/gtest.h>

#include "game/model/ObjectModel.h"
#include "game/world/GH3_RopeProbes.h"
#include "tests/game/RoomQueriesFixture.h"

namespace {

// "Probe Ropes": the rope's pixels are columns 332 to 339 (layer 4, column
// 10) in rows 3 to 11 but row 9; rope edges (139) fill rows 2 and 12 of the
// column; a floor crosses it at row 6; a wall fills x 320 to 331 at row 4
// (y 128 to 159); a floor at row 13 with nothing below.
class RoomQueriesRopes : public ProbeRoomTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProbeRoomTest::SetUp());
        saved_ = {HERO.ropeH, HERO.facing, HERO.rect, WINCH.parts[0].rect};
        LoadRoom("Probe Ropes");
    }
    void TearDown() override {
        HERO.ropeH = saved_.ropeH;
        HERO.facing = saved_.facing;
        HERO.rect = saved_.rect;
        WINCH.parts[0].rect = saved_.hook;
        ProbeRoomTest::TearDown();
    }

private:
    // Zeroed because gtest runs TearDown even after a fatal failure in SetUp, when nothing has
    // been saved yet. The field order must match the braces in SetUp.
    struct {
        int16_t ropeH;
        int8_t facing;
        Rect rect, hook;
    } saved_ = {};
};

enum Probe { kUp, kDown, kSide, kSwap };

TEST_F(RoomQueriesRopes, EachConditionDecides) {
    // The hands hold ropeH 334, on the rope's 332 to 339; dh -34 gives 300, off it. The wall lies
    // left of the rope, so it is behind with facing 1 and in front with -1. A wall behind stops
    // climbing, one in front stops the swap, and with facing 0 neither does. The gap is y 288 to
    // 319: top 292 fails going up, bottom 308 going down.
    const struct {
        Probe probe;
        short dh;
        int8_t facing;
        short top, bottom;
        uint8_t result;
        const char* what;
    } cases[] = {
        {kUp, 0, 1, 170, 234, 1, "free rope"},
        {kUp, -34, 1, 170, 234, 0, "hands off the rope"},
        {kUp, 0, 1, 292, 356, 0, "hands in the rope's gap"},
        {kUp, 0, 1, 68, 132, 0, "a rope edge at the hands is not rope"},
        {kUp, 0, 1, 96, 160, 0, "a rope edge behind, above the hands"},
        {kUp, 0, 1, 136, 200, 0, "a wall behind"},
        {kUp, 0, -1, 136, 200, 1, "a wall in front"},
        {kUp, 0, 0, 136, 200, 1, "no facing: no side is behind"},
        {kUp, 0, 1, 196, 260, 1, "a floor on both sides of the rope"},
        {kDown, 0, 1, 126, 190, 1, "free rope"},
        {kDown, 0, 1, 244, 308, 0, "feet in the rope's gap"},
        {kDown, 0, 1, 38, 102, 0, "a rope edge above the feet"},
        {kDown, 0, 1, 86, 150, 0, "a wall behind"},
        {kDown, 0, -1, 86, 150, 1, "a wall in front"},
        {kDown, 0, 0, 86, 150, 1, "no facing"},
        {kSide, 0, 1, 170, 234, 1, "free rope, a floor across the body"},
        {kSide, 0, 1, 40, 104, 0, "a rope edge along the body"},
        {kSide, -8, 1, 136, 200, 0, "a wall on the new side only"},
        {kSwap, 0, -1, 136, 200, 0, "a wall in front"},
        {kSwap, 0, 1, 136, 200, 1, "a wall behind"},
        {kSwap, 0, 0, 136, 200, 1, "no facing"},
        {kSwap, 0, 1, 250, 300, 0, "the rope's gap at the feet"},
    };
    for (const auto& c : cases) {
        HERO.ropeH = 334;
        HERO.facing = c.facing;
        HERO.rect = Rect{c.top, 322, c.bottom, 346};
        uint8_t result = 0;
        switch (c.probe) {
        case kUp:
            result = RopeCheckUp(c.dh);
            break;
        case kDown:
            result = RopeCheckDown(c.dh);
            break;
        case kSide:
            result = RopeCheckSide(c.dh);
            break;
        case kSwap:
            result = RopeCheckSwap(c.dh);
            break;
        }
        EXPECT_EQ(result, c.result) << "probe " << c.probe << ": " << c.what;
    }
}

TEST_F(RoomQueriesRopes, WinchHookTouchesFloor) {
    // The floor's top is y 416: 376 + 40 just reaches it, 375 + 40 is 415 and misses. Bottom 440
    // is within the floor's own row, yet answers 0, so the row the hook is in does not count.
    // Bottom 481 is past the room's height, 480, and counts as touching.
    const struct {
        short bottom;
        uint8_t result;
        const char* what;
    } cases[] = {
        {376, 1, "40 pixels above the floor"},
        {375, 0, "41 pixels above"},
        {400, 1, "16 pixels above"},
        {440, 0, "nothing below the floor's row"},
        {481, 1, "below the room"},
    };
    for (const auto& c : cases) {
        // The cast is needed: c.bottom - 10 is an int, and narrowing it to short inside braces is
        // ill-formed.
        WINCH.parts[0].rect = Rect{short(c.bottom - 10), 90, c.bottom, 110};
        EXPECT_EQ(RopeWinchTouchFloor(), c.result) << c.what;
    }
}

} // namespace
