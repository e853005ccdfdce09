// The free sprites' tick in "Zoo Swings": the ropes' pendulum, the hero on
// a rope and on the blade, the catapult's wobble, release and throw, and
// the blade's stop stages and where its swing sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Swings.h"
#include "tests/game/PlayFixture.h"

namespace {

using namespace FrameId;

class SwingsTest : public PlayTest {
protected:
    // Runs the check inside the first tick of "Zoo Swings", where the
    // ropes, the blade and the catapult stand as placed.
    void InSwings(std::function<void()> check) {
        InRoom("Zoo Swings", 1, [&] {
            QuietAllChans();
            check();
            QuietAllChans();
        });
    }
};

} // namespace

TEST_F(SwingsTest, RopesSwingBetweenTheirEndsAndHoldATickThere) {
    InSwings([] {
        FreeSprite& rope = _ROPE[0];
        rope.StartAngle(90.0f);
        rope.swingDir = -1;
        rope.stateA = 0;
        MoveSprite_Rope(&rope);
        EXPECT_FLOAT_EQ(rope.Angle(), 99.0f);
        EXPECT_FLOAT_EQ(rope.PrevAngle(), 90.0f);
        EXPECT_FLOAT_EQ(rope.quad.angle, 99.0f);
        // On to the end: steps of 2 near it, one overshoot, then a held tick.
        std::vector<float> angles;
        for (int i = 0; i < 40; ++i) {
            MoveSprite_Rope(&rope);
            angles.push_back(rope.Angle());
        }
        float highest = 0, lowest = 360;
        int held = 0;
        for (size_t i = 1; i < angles.size(); ++i) {
            highest = std::max(highest, angles[i]);
            lowest = std::min(lowest, angles[i]);
            held += angles[i] == angles[i - 1];
        }
        EXPECT_GE(highest, 145.0f);
        EXPECT_LT(highest, 147.0f);
        EXPECT_LE(lowest, 35.0f);
        EXPECT_GT(lowest, 33.0f);
        EXPECT_GE(held, 2);
        // Direction 0: the angle stays, but the quad is still copied and turned.
        rope.swingDir = 0;
        rope.stateA = 0;
        rope.quad.angle = -1.0f;
        const float a = rope.Angle();
        MoveSprite_Rope(&rope);
        EXPECT_FLOAT_EQ(rope.Angle(), a);
        EXPECT_FLOAT_EQ(rope.saveQuad.angle, -1.0f);
        EXPECT_FLOAT_EQ(rope.quad.angle, a);
    });
}

TEST_F(SwingsTest, TheHeroHangsFromTheRopesEndMirroredByHisFacing) {
    InSwings([] {
        SetHeroFrameSet(swingFRAME);
        HERO.ropeSlot = 0;
        const Frame* f = HeroStepFrame(HERO);
        ASSERT_NE(f, nullptr);
        const Point hand = f->AlignPoint(4);
        const int dh = f->frameRect.left + (f->frameRect.right - f->frameRect.left) / 2 - hand.h;
        for (int8_t facing : {int8_t(1), int8_t(-1), int8_t(0)}) {
            HERO.facing = facing;
            MoveRopes();
            const Point end = _ROPE[0].quad.alignPoints[1];
            const int centre = HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2;
            EXPECT_NEAR(centre, end.h + facing * dh, 1) << int(facing);
        }
        // Only the rope he holds carries him.
        HERO.ropeSlot = 1;
        MoveRopes();
        const Point end1 = _ROPE[1].quad.alignPoints[1];
        EXPECT_NEAR(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2, end1.h, 1);
        HeroStand();
    });
}

TEST_F(SwingsTest, TheBladesHandholdsSwapWithMirrorAndStep) {
    InSwings([] {
        SetHeroFrameSet(bladehangFRAME, 1);
        struct Case {
            int16_t flip;
            int8_t step;
            int8_t hold;
        } cases[] = {{0, 1, 5}, {1, 1, 4}, {0, 0, 4}, {1, 0, 5}};
        for (const Case& c : cases) {
            HERO.flipH = c.flip;
            HERO.frameIndex = c.step;
            EXPECT_EQ(BladeHandhold(), c.hold);
        }
        HERO.frameIndex = 1;
        HERO.flipH = 0;
        MoveRopes(); // the blade carries the hanging hero
        EXPECT_EQ(HERO.rect.top, HeroHangRect(swingBLADE.quad, 5, 3).top);
        HeroStand();
    });
}

TEST_F(SwingsTest, TheCatapultWobblesReleasesAndThrowsFromItsPull) {
    struct Case {
        float pull;
        std::vector<float> afterRelease; // the arm's angle from the release tick on
        int speed;
    } cases[] = {
        {315.0f, {315.0f}, 4},
        {325.0f, {315.0f}, 19},
        {334.0f, {324.0f, 315.0f}, 33},
        {355.0f, {345.0f, 335.0f, 325.0f, 315.0f}, 64},
    };
    for (const Case& c : cases) {
        InSwings([&] {
            ASSERT_TRUE(CATAPULT.active);
            CATAPULT.quad.angle = c.pull;
            CATAPULT.launchState = 1;
            CATAPULT.stateA = 6;
            cataBOWL.active = 1;
            HERO.mode = 330;
            HERO.alive = 1;
            inputsLOCK = 1;
            const Rect start = HERO.rect;
            // Six wobble ticks that end where they began.
            for (int i = 0; i < 6; ++i)
                MoveRopes();
            EXPECT_FLOAT_EQ(CATAPULT.quad.angle, c.pull);
            EXPECT_EQ(CATAPULT.launchState, 1);
            EXPECT_EQ(HERO.rect.top, start.top);
            std::vector<float> seen;
            for (size_t i = 0; i < c.afterRelease.size(); ++i) {
                MoveRopes();
                seen.push_back(CATAPULT.quad.angle);
            }
            EXPECT_EQ(seen, c.afterRelease) << c.pull;
            EXPECT_EQ(HERO.action, flyingFRAME);
            EXPECT_EQ(HERO.hSpeed, -c.speed);
            EXPECT_EQ(HERO.vSpeed, -c.speed);
            EXPECT_EQ(HERO.facing, -1);
            EXPECT_EQ(HERO.mode, 0);
            EXPECT_EQ(inputsLOCK, 0);
            EXPECT_FALSE(cataBOWL.active);
            EXPECT_EQ(CATAPULT.launchState, 0);
            // The bowl turned and placed as the arm.
            EXPECT_FLOAT_EQ(cataBOWL.quad.angle, CATAPULT.quad.angle);
            EXPECT_EQ(cataBOWL.quad.pivotH, CATAPULT.quad.alignPoints[1].h * 256);
            HeroStand();
        });
    }
}

TEST_F(SwingsTest, AStopRequestWindsTheBladeDownThroughItsStages) {
    InSwings([] {
        FreeSprite& blade = swingBLADE;
        ASSERT_TRUE(blade.active);
        blade.stopRequest = 1;
        std::vector<int> stages;
        int tick = 0;
        for (; tick < 400 && blade.freeFrame != 0; ++tick) {
            MoveRopes();
            if (stages.empty() || stages.back() != blade.swingStage)
                stages.push_back(blade.swingStage);
            ASSERT_GE(blade.Angle(), 40.0f);
            ASSERT_LE(blade.Angle(), 140.0f);
        }
        EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3})) << tick;
        EXPECT_EQ(blade.freeFrame, 0);
        // A stopped blade keeps its angle, its turn and its box.
        const float a = blade.Angle();
        const Rect box = blade.hitRect;
        for (int i = 0; i < 5; ++i)
            MoveRopes();
        EXPECT_FLOAT_EQ(blade.Angle(), a);
        EXPECT_EQ(blade.hitRect.left, box.left);
        EXPECT_EQ(blade.hitRect.top, box.top);
        EXPECT_EQ(blade.hitRect.bottom - blade.hitRect.top, 22);
        EXPECT_EQ(blade.hitRect.right - blade.hitRect.left, 32);
    });
}

// The blade's swing sound sits where the blade is in the room: its box is
// kept in room pixels and mapped to the screen, so with the view scrolled
// the sound moves with it.
TEST_F(SwingsTest, TheBladeSoundsWhereItSwingsWithTheViewScrolled) {
    InSwings([] {
        Level& room = *APPL.mainLevel;
        const int16_t scrolled = room.levelX;
        room.levelX = int16_t(scrolled + 160);
        MixerChannel* chan = loopCHAN[1];
        ASSERT_NE(chan, nullptr);
        bool played = false;
        for (int tick = 0; tick < 200 && !played; ++tick) {
            chan->Stop();
            const Rect box = swingBLADE.hitRect;
            MoveRopes();
            if (chan->CurrentSound() != &bladeSND)
                continue;
            played = true;
            MixerChannel expected;
            PlayLevelSound_GH3(&bladeSND, &expected, &box, 255, 60, -1, -1);
            EXPECT_EQ(chan->left, expected.left);
            EXPECT_EQ(chan->right, expected.right);
            expected.Stop();
        }
        room.levelX = scrolled;
        EXPECT_TRUE(played);
    });
}
