// Lifts: their making from markers, their motion by kind, slide platforms,
// the rope winch, and their bouncing off walls and stoppers; played in
// "Zoo Switches" and "Zoo Lifts".
#include <gtest/gtest.h>

#include <vector>

#include "engine/levels/QN_SpriteAlign.h"
#include "game/mechanisms/GH3_LiftMotion.h"
#include "game/mechanisms/GH3_SlidePlatforms.h"
#include "game/model/GH3_FrameIds.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_Stoppers.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

namespace {

constexpr uint16_t kBricks = 2928; // mask 140 (floor and wall)

// A Large platform in slot `slot`, solid, its rectangle's left-top at (h, v).
SpriteGH& Platform(int slot, short h, short v, int8_t facing, int8_t dirV, int32_t speed) {
    SpriteGH& lift = _LIFT[slot];
    lift.Reset();
    placement::StartFrameSet(lift, FrameId::platformFRAME, 1);
    lift.rect =
        Rect{v, h, short(v + placement::FrameHeight(lift)), short(h + placement::FrameWidth(lift))};
    lift.Activate();
    lift.isPlatform = 1;
    lift.facing = facing;
    lift.dirV = dirV;
    lift.hSpeed = speed * facing;
    lift.vSpeed = speed * dirV;
    lift.paramA = -1;
    SetSpriteReal(&lift, 1);
    return lift;
}

void Shift(SpriteGH& s, short dh, short dv) {
    s.rect = Rect{short(s.rect.top + dv), short(s.rect.left + dh), short(s.rect.bottom + dv),
                  short(s.rect.right + dh)};
    SetSpriteReal(&s, 1);
}

} // namespace

// Untagged platforms move 2, 3, 4 or 5 pixels a tick by skill; the Advanced
// slide platform stays out 21 ticks and in 42.
TEST_F(MechanismsTest, LiftSpeedsAndSlideTimesFollowTheSkill) {
    for (int skill = 0; skill < 4; ++skill) {
        InRoom("Zoo Lifts", skill, [skill] {
            SCOPED_TRACE(skill);
            EXPECT_EQ(_LIFT[12].hSpeed, skill + 2);
            EXPECT_EQ(_LIFT[11].hSpeed, -(skill + 2));
            EXPECT_EQ(_LIFT[13].action, FrameId::slideplatFRAME);
            const int16_t out[4] = {34, 30, 25, 21}, in[4] = {69, 60, 51, 42};
            EXPECT_EQ(_LIFT[13].timer2, out[skill]);
            EXPECT_EQ(_LIFT[13].timer, in[skill]);
        });
    }
}

// A lift made against a wall is pushed out; a waiting lift stays put but
// its collision rectangle follows it.
TEST_F(MechanismsTest, NewLiftsLeaveWallsAndWaitForTheirSwitch) {
    InSwitches([] {
        Put(3, 11, 6, kBricks);
        // Centred so that its left edge starts 4 pixels inside the wall.
        NewLift(Cell(12, 6), short(12 * 32 - 4 + StandardLiftWidth() / 2), short(6 * 32), 2304);
        ASSERT_GE(liftNum, 0);
        SpriteGH& lift = _LIFT[liftNum];
        EXPECT_EQ(lift.rect.left, 12 * 32);
        EXPECT_EQ(lift.hSpeed, -3);
        EXPECT_EQ(lift.isPlatform, 1);
        Put(3, 11, 6, 0);

        lift.restFlag = 1;
        const Rect before = lift.rect;
        lift.rect.left = short(lift.rect.left + 1);
        lift.rect.right = short(lift.rect.right + 1);
        MoveLifts();
        EXPECT_EQ(lift.rect.left, before.left + 1) << "does not move";
        EXPECT_EQ(CheckLifts(short(lift.realRect.left), lift.realRect.top), 1)
            << "its collision rectangle followed";
    });
}

// A lift whose probe is 3 pixels in a wall moves back 2 and turns, its
// rider with it; 1 pixel deep it turns where it is.
TEST_F(MechanismsTest, LiftsTurnAtWalls) {
    InSwitches([] {
        for (int row = 4; row <= 8; ++row)
            Put(3, 15, row, kBricks);
        const short wall = 15 * 32;
        struct Case {
            short deep, back;
        } cases[] = {{3, 2}, {1, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.deep);
            SpriteGH& lift = Platform(0, 200, 6 * 32, 1, 0, 3);
            Shift(lift, short(wall + c.deep - 1 - lift.realRect.right), 0);
            const short left = lift.rect.left;
            HERO.rideSprite = &lift;
            const Rect hero = HERO.rect;
            BounceLifts();
            EXPECT_EQ(lift.rect.left, left - c.back);
            EXPECT_EQ(HERO.rect.left, hero.left - c.back);
            EXPECT_EQ(lift.facing, -1);
            EXPECT_EQ(lift.hSpeed, -3);
            HERO.rideSprite = nullptr;
            HERO.rect = hero;
        }
        for (int row = 4; row <= 8; ++row)
            Put(3, 15, row, 0);
    });
}

// At a stopper a horizontal lift turns once its probe is 3 pixels inside
// (2 pixels earlier at 4 pixels a tick); a vertical one as soon as it enters.
TEST_F(MechanismsTest, LiftsTurnAtStoppers) {
    InSwitches([] {
        Stopper* stop = new Stopper;
        // As marker 2312 places them over x 400 to 432.
        stop->rightStop = Rect{160, 400, 192, 416};
        stop->leftStop = Rect{160, 416, 192, 432};
        stopLIST.AddItem(stop);
        const short w = StandardLiftWidth();
        struct Case {
            int32_t speed;
            short probe; // where left + W stands, from the stop's left edge
            bool turns;
        } cases[] = {{3, 2, false}, {3, 3, true}, {4, 0, false}, {4, 1, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.speed << " " << c.probe);
            SpriteGH& lift = Platform(0, 0, 165, 1, 0, c.speed);
            const short centre = short((lift.realRect.left + lift.realRect.right) / 2);
            const short probe = short(centre - w / 2 + w);
            Shift(lift, short(400 + c.probe - probe), 0);
            BounceLifts();
            EXPECT_EQ(lift.facing, c.turns ? -1 : 1);
            if (c.turns) {
                EXPECT_EQ(lift.rect.right - lift.rect.left, placement::FrameWidth(lift));
            }
        }
        SpriteGH& up = Platform(0, 0, 0, 0, -1, 2);
        Shift(up, short(404 - (up.realRect.left + up.realRect.right) / 2),
              short(191 - up.realRect.top + 1));
        BounceLifts();
        EXPECT_EQ(up.dirV, 1);
        stopLIST.RemoveItem(stop);
        delete stop;
    });
}

// Slide platforms: a switch-made one started out is solid at once and ends
// as the pieces in; a repeating one waits its out time.
TEST_F(MechanismsTest, SlidePlatformsSlideAndBecomePieces) {
    InSwitches([] {
        const Rect r = Room().GetPieceRect(Cell(12, 6));
        SlidePlatform(Cell(12, 6), r, 0, 1, 16);
        ASSERT_GE(liftNum, 0);
        SpriteGH& one = _LIFT[liftNum];
        EXPECT_EQ(one.isPlatform, 1);
        EXPECT_EQ(one.frameIndex, 6);
        for (int step = 0; step < 7; ++step)
            AnimateLifts();
        EXPECT_FALSE(one.on);
        EXPECT_EQ(At(4, 12, 6), 2839);
        EXPECT_EQ(At(4, 13, 6), 2840);
        Put(4, 12, 6, 0);
        Put(4, 13, 6, 0);

        SlidePlatform(Cell(12, 6), r, 1, 0, 0);
        SpriteGH& repeating = _LIFT[liftNum];
        for (int step = 0; step < 7; ++step)
            AnimateLifts();
        EXPECT_EQ(repeating.frameIndex, 6);
        EXPECT_EQ(repeating.isPlatform, 1);
        EXPECT_EQ(repeating.animDir, -1);
        EXPECT_EQ(repeating.animCount, repeating.timer2);
    });
}

// The winch over a floor close below still drops its hook 4 steps before
// the floor counts: the drum starts at frame 4. The rope is laid below it.
TEST_F(MechanismsTest, TheWinchDropsItsRope) {
    InSwitches([] {
        Put(4, 6, 10, 28);
        DropRopeWinch(Cell(6, 10));
        EXPECT_TRUE(WINCH.on);
        EXPECT_EQ(WINCH.frameIndex, 4);
        EXPECT_EQ(At(4, 6, 10), 26);
        for (int tick = 0; tick < 20 && WINCH.on; ++tick)
            MoveLifts();
        EXPECT_FALSE(WINCH.on);
        EXPECT_EQ(At(4, 6, 10), 27);
        for (int row = 10; row <= 14; ++row)
            Put(4, 6, row, 0);
        // A second start while the first runs does nothing.
        Put(4, 6, 10, 28);
        DropRopeWinch(Cell(6, 10));
        Put(4, 6, 4, 28);
        DropRopeWinch(Cell(6, 4));
        EXPECT_EQ(At(4, 6, 4), 28);
        WINCH.on = 0;
        Put(4, 6, 10, 0);
        Put(4, 6, 4, 0);
    });
}

// Boats bob a pixel every three ticks; a tombstone of 30 ticks sinks from
// tick 23 and crumbles at 30; a chain lift steers to its target speed.
TEST_F(MechanismsTest, BoatsTombstonesAndChainLifts) {
    InSwitches([] {
        SpriteGH& boat = Platform(0, 100, 100, 0, 0, 0);
        boat.action = FrameId::boatFRAME;
        boat.vSpeed = 1;
        boat.stepV = 1;
        boat.timer2 = 1;
        std::vector<int> tops;
        for (int tick = 0; tick < 8; ++tick) {
            const short top = boat.rect.top;
            MoveLifts();
            tops.push_back(boat.rect.top - top);
        }
        EXPECT_EQ(tops, (std::vector<int>{0, -1, 0, 0, 1, 0, 0, -1}));
        boat.on = 0;

        SpriteGH& stone = Platform(1, 200, 100, 0, 0, 0);
        stone.action = FrameId::tombstoneFRAME;
        stone.timer = 30;
        stone.clip = stone.rect;
        stone.clip.bottom = short(stone.rect.bottom + 40);
        int sinks = 0;
        for (int tick = 1; tick <= 30; ++tick) {
            const short top = stone.rect.top;
            MoveLifts();
            if (!sinks && stone.rect.top > top)
                sinks = tick;
        }
        EXPECT_EQ(sinks, 23);
        EXPECT_EQ(stone.timer, 0);
        stone.on = 0;

        SpriteGH& chain = Platform(2, 300, 100, 0, 0, 0);
        chain.action = FrameId::chainliftFRAME;
        chain.isPlatform = 0;
        chain.stepV = 4;
        chain.vSpeed = -4;
        chain.timer = chain.timer2 = 40;
        for (int tick = 0; tick < 8; ++tick)
            MoveLifts();
        EXPECT_EQ(chain.vSpeed, 4);
    });
}
