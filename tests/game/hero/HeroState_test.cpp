// The hero's state changes: the rectangle resized around its anchors, the
// resting states, and the collision rectangle.
#include <vector>

#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "tests/game/PlayFixture.h"

namespace {

// Checks how the hero's rectangle, action and step change together when his state changes. The
// first two tests need no room: one pins frame ids to numbers, the other feeds plain spans to
// ResizeSpan. The rest run inside a played room, write the fields of the global HERO directly,
// call one state function and read the same fields back. Rectangles are written top, left, bottom,
// right, so {100, 300, 160, 330} is 60 high and 30 wide.
TEST(HeroState, FrameIdsAreTheFrameListsPlaces) {
    EXPECT_EQ(FrameId::standFRAME, 154);
    EXPECT_EQ(FrameId::runFRAME, 155);
    EXPECT_EQ(FrameId::fallFRAME, 164);
    EXPECT_EQ(FrameId::duckFRAME, 172);
    EXPECT_EQ(FrameId::crawlFRAME, 183);
    EXPECT_EQ(FrameId::weapstandFRAME, 197);
    EXPECT_EQ(FrameId::weapduckFRAME, 206);
    EXPECT_EQ(FrameId::hangbarFRAME, 217);
    EXPECT_EQ(FrameId::teleportFRAME, 255);
}

// The wanted span is exactly the new size in each case, so a pixel lost by halving moves the span
// but never shortens it. From 100..130 to 31 px the near edge stays at 100 and the odd pixel goes
// to the far edge, 131; from 100..131 to 30 px the near edge stays again and the far one comes in
// to 130.
TEST(HeroState, ResizingKeepsTheAnchorAndTruncatesHalves) {
    struct Case {
        int16_t from, to, size;
        int8_t anchor;
        int16_t wantFrom, wantTo;
    } cases[] = {
        {100, 130, 40, 0, 95, 135},  // 30 to 40 px about the centre
        {100, 130, 31, 0, 100, 131}, // both halves truncate
        {100, 130, 20, 0, 105, 125}, // narrower
        {100, 131, 30, 0, 100, 130}, // odd old width
        {-31, -1, 40, 0, -36, 4},    // toward zero on the left of the room
        {100, 130, 40, 1, 100, 140}, // left (top) edge kept
        {100, 130, 40, -1, 90, 130}, // right (bottom) edge kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << ".." << c.to << " to " << c.size << " anchor " << int(c.anchor));
        // ResizeSpan writes both ends in place, so it works on copies and the const case keeps its
        // input for the trace.
        int16_t from = c.from, to = c.to;
        ResizeSpan(from, to, c.size, c.anchor);
        EXPECT_EQ(from, c.wantFrom);
        EXPECT_EQ(to, c.wantTo);
    }
}

class HeroStateTest : public PlayTest {};

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

// The result is dereferenced at once, so ask only for a step the set has; for duckFRAME the last
// is 2.
const Frame& FrameOf(int16_t set, short step) {
    return *GetArrayFrame(set, step, 0, 0);
}

// With facing 1 the back is the left edge and with -1 the right one; the front is the opposite
// edge. Facing 0 has no back, so the rectangle grows about its centre and both edges move.
// HeroAnchorH::none leaves the width alone, even at one pixel.
TEST_F(HeroStateTest, BackAndFrontEdgesFollowTheFacing) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            int8_t facing;
            HeroAnchorH anchor;
            bool keepsLeft, keepsRight;
        } cases[] = {
            {1, HeroAnchorH::back, true, false},  {-1, HeroAnchorH::back, false, true},
            {1, HeroAnchorH::front, false, true}, {-1, HeroAnchorH::front, true, false},
            {0, HeroAnchorH::back, false, false}, {1, HeroAnchorH::none, true, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.facing));
            HERO.rect = {200, 100, 260, 101}; // one pixel wide: every frame differs
            HERO.facing = c.facing;
            SetHeroFrameSet(FrameId::runFRAME, 3, c.anchor, HeroAnchorV::none);
            // Comparing the two truths checks both ways: an edge that should stay must be where it
            // was, and one that should move must have left its place.
            EXPECT_EQ(HERO.rect.left == 100, c.keepsLeft);
            EXPECT_EQ(HERO.rect.right == 101, c.keepsRight);
            EXPECT_EQ(HERO.rect.bottom, 260);
            EXPECT_EQ(HERO.frameIndex, 3);
            EXPECT_EQ(HERO.action, FrameId::runFRAME);
        }
    });
}

// No anchors are passed, so this also pins the defaults: the bottom stays at 160 and the top moves
// to fit the height of step 2. The size comes from the step asked for, not from step 0 of the new
// set.
TEST_F(HeroStateTest, AStateChangeSizesByTheStartStepAndKeepsTheBottom) {
    Play("Trouble 3", 1, {}, [] {
        HERO.rect = {100, 300, 160, 330};
        HERO.action = FrameId::standFRAME;
        SetHeroFrameSet(FrameId::duckFRAME, 2);
        const Frame& down = FrameOf(FrameId::duckFRAME, 2);
        EXPECT_EQ(HERO.prevAction, FrameId::standFRAME);
        EXPECT_EQ(HERO.rect.bottom, 160);
        EXPECT_EQ(HERO.rect.bottom - HERO.rect.top, down.frameRect.bottom - down.frameRect.top);
        EXPECT_EQ(Width(HERO.rect), Width(down.frameRect));
        EXPECT_EQ(HERO.animCount, 0);
    });
}

// duckFRAME has steps 0 to 2, so 9 and 5 both end as 2, and the held step is what frameIndex
// stores. The report is counted once for the set: asking for 5 after 9 adds nothing, and a good
// step such as 1 in between does not change the count either.
TEST_F(HeroStateTest, AStepPastTheFramesHoldsTheLastFrameAndIsReportedOnce) {
    Play("Trouble 3", 1, {}, [] {
        // The record of reported sets outlives a test, so it is emptied here for the count to
        // start at nothing, and again at the end for the tests that follow.
        ForgetShortFrameSets();
        HERO.rect = {100, 300, 160, 330};
        SetHeroFrameSet(FrameId::duckFRAME, 9);
        const Frame& last = FrameOf(FrameId::duckFRAME, 2);
        EXPECT_EQ(HERO.rect.bottom - HERO.rect.top, last.frameRect.bottom - last.frameRect.top);
        EXPECT_EQ(HERO.frameIndex, 2);
        SetHeroFrameSet(FrameId::duckFRAME, 5);
        EXPECT_EQ(HERO.frameIndex, 2);
        EXPECT_EQ(ShortFrameSetsReported(), 1u);
        SetHeroFrameSet(FrameId::duckFRAME, 1);
        EXPECT_EQ(HERO.frameIndex, 1);
        EXPECT_EQ(ShortFrameSetsReported(), 1u);
        ForgetShortFrameSets();
    });
}

TEST_F(HeroStateTest, HeroDuckIsStepTwoMovedOnePixelTowardTheFacing) {
    Play("Trouble 3", 1, {}, [] {
        for (int8_t facing : {1, -1, 0}) {
            SCOPED_TRACE(int(facing));
            HERO.rect = {100, 300, 160, 330};
            HERO.facing = facing;
            HERO.runSpeed = 3;
            SetHeroFrameSet(FrameId::duckFRAME, 2);
            // The expected place is measured rather than written down: the plain change to step 2
            // runs first, then the same starting rectangle is put back, so the only difference
            // left is HeroDuck's own one-pixel shift. With facing 0 there is none.
            const Rect ducked = HERO.rect;
            HERO.rect = {100, 300, 160, 330};
            HeroDuck();
            EXPECT_EQ(HERO.action, FrameId::duckFRAME);
            EXPECT_EQ(HERO.frameIndex, 2);
            EXPECT_EQ(HERO.rect.left, ducked.left + facing);
            EXPECT_EQ(HERO.runSpeed, 0);
        }
    });
}

// The set headFlag shows up afterwards as headPose 1 and is itself cleared, so it acts for a
// single stand. The run speed and mouseAction must also be gone, or he would stand while still
// carrying the earlier movement or click.
TEST_F(HeroStateTest, StandingWithoutAWeaponRestsBothArms) {
    Play("Trouble 3", 1, {}, [] {
        HERO.action = FrameId::fallFRAME;
        HERO.headFlag = 1;
        HERO.runSpeed = 2;
        heroFILE.info.mouseAction = 1;
        HeroStand();
        EXPECT_EQ(HERO.action, FrameId::standFRAME);
        EXPECT_EQ(HERO.prevAction, FrameId::fallFRAME);
        ASSERT_GE(HERO.parts.Size(), 2u);
        EXPECT_EQ(HERO.parts[0].action, FrameId::armstillFRAME);
        EXPECT_EQ(HERO.parts[1].action, FrameId::armstillFRAME);
        EXPECT_TRUE(HERO.parts[0].on && HERO.parts[1].on);
        EXPECT_EQ(HERO.headPose, 1);
        EXPECT_EQ(HERO.headFlag, 0);
        EXPECT_EQ(HERO.runSpeed, 0);
        EXPECT_EQ(heroFILE.info.mouseAction, 0);
    });
}

// Standing up after a fall, a jump or a running jump tries every living
// pest in play for a stomp, from the top slot down: with the boots the rats
// under him splat; other states stomp none. pestNum stays on the last slot
// tried.
TEST_F(HeroStateTest, OnlyALandingFromTheAirStompsThePests) {
    Play("Trouble 3", 1, {}, [] {
        const uint8_t boots = heroFILE.armor[3];
        heroFILE.armor[3] = 1;
        // Large enough to cover the hero wherever the room has put him, so whether a rat is
        // stomped depends on the state he comes from and not on his position.
        const Rect under = {-1000, -1000, 30000, 30000};
        const struct {
            int16_t from;
            bool stomps;
        } cases[] = {{FrameId::fallFRAME, true},    {FrameId::jumpFRAME, true},
                     {FrameId::runjumpFRAME, true}, {FrameId::landFRAME, false},
                     {FrameId::duckFRAME, false},   {FrameId::runFRAME, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.from);
            for (int slot : {3, 10, 30}) {
                SpriteGH& rat = _PEST[slot];
                rat.Reset();
                placement::StartFrameSet(rat, FrameId::ratwalkFRAME);
                rat.rect = rat.realRect = under;
                rat.kind = 2;
                rat.on = 1;
                // Slot 10 is switched on but not alive, so it must be passed over and keep walking
                // even on a landing.
                rat.alive = slot != 10;
            }
            HERO.action = c.from;
            HERO.realRect = HERO.rect;
            // A value no slot has: if it is still -1 afterwards, no pest was tried. On a landing
            // the order is 30, then 10 skipped, then 3, which leaves 3.
            pestNum = -1;
            HeroStand();
            for (int slot : {3, 30}) {
                EXPECT_EQ(_PEST[slot].action == FrameId::splatFRAME, c.stomps) << slot;
                EXPECT_EQ(_PEST[slot].alive == 0, c.stomps) << slot;
            }
            EXPECT_EQ(_PEST[10].action, FrameId::ratwalkFRAME);
            EXPECT_EQ(pestNum, c.stomps ? 3 : -1);
        }
        // The rats are switched off again so that they take no part in whatever the room still
        // plays.
        for (int slot : {3, 10, 30})
            _PEST[slot].on = _PEST[slot].alive = 0;
        heroFILE.armor[3] = boots;
    });
}

TEST_F(HeroStateTest, TheCollisionRectangleIsKeptForADeadHeroOutOfWater) {
    Play("Trouble 3", 1, {}, [] {
        // A marker rectangle that no real pose gives: a right edge of 4 afterwards means
        // SetHeroReal left it alone, any other value that it was worked out anew.
        HERO.realRect = {1, 2, 3, 4};
        HERO.alive = 0;
        SetHeroReal();
        EXPECT_EQ(HERO.realRect.right, 4);
        HERO.alive = 1;
        SetHeroReal();
        EXPECT_NE(HERO.realRect.right, 4);
    });
}

} // namespace
