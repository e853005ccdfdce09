// The hero's harm reactions, bumps and head hits, and the wall, death and
// fall steps that play them, called directly on the hero standing in a
// sample room.
#include <functional>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

// Each test here puts the hero into a chosen state in a loaded room, calls a harm or step function
// directly, and checks the action, speed, health and counters it leaves. The bodies run through
// InRoom, because they read and change the global HERO and mainLEVEL. Fresh clears what the last
// case left on the hero, but not the blocks that SolidAt wrote into the room. Tick is used where
// animation delays count, and the step functions are called straight where they do not.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint16_t kSolidBlock = 2929; // mask 255
// Written into layer 4, while SolidAt writes its blocks into layer 3.
constexpr uint16_t kBreakableWall = 0x380;

// The halving drops a fraction, so a change to a frame of another width can shift the result by a
// pixel even when the hero has not moved.
short CentreH() {
    return short((HERO.rect.left + HERO.rect.right) / 2);
}

class HeroHarmTest : public PlayTest {
protected:
    // Runs body once, in the first pass of a game in the room.
    void InRoom(const char* room, std::function<void()> body) { Play(room, 1, std::move(body)); }

    // The hero standing where the room starts him, alive, at health.
    static void Fresh(uint8_t health = 100) {
        // The rect goes back first, so that HeroStand starts from the room's start place and not
        // from where the last case left him.
        HERO.rect = heroSTART.rect;
        HeroStand();
        HERO.alive = 1;
        HERO.health = health;
        // These change outcomes: a stunned hero killed in mid-air is thrown instead of dropped,
        // and a runner with landState set stops at a wall without a bump.
        HERO.stunned = HERO.dizzy = HERO.landState = HERO.sunk = 0;
        // HeroDeath leaves a running countdown alone, so an old count would hide the new one.
        HERO.deathCount = 0;
        HERO.hSpeed = HERO.vSpeed = 0;
        HERO.mode = 0;
        HERO.facing = 1;
        HERO.flipH = 0;
    }

    // Steps the hero's action the way AnimateHero does: a tick with a step
    // delay only counts it down.
    static void Tick(void (*steps)()) {
        // With animCount at 3, three calls bring it to 0 and the fourth runs the step. The call
        // that reaches 0 does not run the step itself.
        if (HERO.animCount != 0)
            --HERO.animCount;
        else
            steps();
    }

    // Whether a pool channel or the hero's own channel plays the sound.
    static bool Playing(const SndCommand2* sound) {
        // A pool entry can be null, so it is tested before its sound is read. Sounds are matched
        // by address, not by content.
        for (MixerChannel* chan : sndCHAN)
            if (chan && chan->sound == sound)
                return true;
        return heroCHAN && heroCHAN->sound == sound;
    }

    // A solid block in the cell over the point (the layer-3 piece).
    static void SolidAt(short h, short v) {
        // The block takes the whole cell, so any pixel inside it will do. It stays in the room for
        // the later cases of the same body.
        mainLEVEL.SetPiece(3, mainLEVEL.GetPieceNumber(h, v), kSolidBlock);
    }
};

TEST_F(HeroHarmTest, AKillThrowsTheHeroByHisStateAndOnlyOnce) {
    InRoom("Physics Stairs", [] {
        struct Case {
            int16_t state;
            uint8_t stunned;
            int8_t dir;
            int16_t action; // entered
            int32_t hSpeed;
        } const cases[] = {
            {standFRAME, 0, 1, fallforwFRAME, 12},   // toward his facing
            {standFRAME, 0, -1, fallbackFRAME, -11}, // against it
            {jumpFRAME, 0, 1, fallFRAME, 0},         // in mid-air: straight down
            {jumpFRAME, 1, 1, fallforwFRAME, 12},    // stunned first: thrown
            {hangbarFRAME, 0, 1, fallFRAME, 0},      // off a bar: straight down
        };
        // Fresh leaves him facing 1, so a dir of 1 is toward his facing and -1 against it.
        for (const Case& c : cases) {
            Fresh();
            SetHeroFrameSet(c.state, 0);
            HERO.stunned = c.stunned;
            // Read after the frame set is changed, since a new frame can move the bottom edge by
            // itself.
            const short bottom = HERO.rect.bottom;
            HeroKill(c.dir);
            EXPECT_EQ(HERO.action, c.action) << c.state;
            EXPECT_EQ(HERO.hSpeed, c.hSpeed) << c.state;
            EXPECT_EQ(HERO.vSpeed, 0) << c.state;
            EXPECT_EQ(HERO.alive, 0);
            EXPECT_EQ(HERO.health, 0);
            EXPECT_EQ(HERO.stunned, 0);
            if (c.state == hangbarFRAME) {
                EXPECT_EQ(HERO.rect.bottom, bottom + 16);
            }
            // A kill sets the health to 0, so the 50 survives only if the second call leaves a
            // dead hero alone.
            HERO.health = 50;
            HeroKill(c.dir); // dead already: nothing
            EXPECT_EQ(HERO.health, 50);
        }
    });
}

// Killed against the room's open side, the hero falls inside it: the wider
// falling frame, kept on one of his edges, stood out of the room until his
// next move step brought him back.
TEST_F(HeroHarmTest, AKillAtTheRoomsOpenSideKeepsTheFallInsideIt) {
    InRoom("Zoo Critters", [] {
        const Rect& room = mainLEVEL.levelRect;
        struct Case {
            bool leftSide;
            int8_t facing, dir;
        } const cases[] = {{true, -1, -1}, {true, 1, -1}, {false, 1, 1}, {false, -1, 1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.leftSide << " " << int(c.facing));
            Fresh();
            HERO.facing = c.facing;
            HERO.flipH = c.facing < 0 ? 1 : 0;
            // Puts his near edge exactly on the room's edge. With room.left 0 and his left at 200
            // the shift is -200, and a wider frame then has no room on that side.
            OffsetSprite(
                HERO, short(c.leftSide ? room.left - HERO.rect.left : room.right - HERO.rect.right),
                0);
            HeroKill(c.dir);
            EXPECT_GE(HERO.rect.left, room.left);
            EXPECT_LE(HERO.rect.right, room.right);
            // The product is positive only when the speed has the sign of dir. A speed of 0 fails
            // too, so this also shows that he is thrown.
            EXPECT_EQ(HERO.hSpeed * c.dir > 0, true);
        }
        // The body runs before the pass, so the pass still plays with this hero. He is handed back
        // alive at his start place.
        Fresh();
    });
}

TEST_F(HeroHarmTest, AKillUnderALowCeilingStartsAtStepTwoAtHalfSpeed) {
    InRoom("Physics Stairs", [] {
        for (int8_t dir : {int8_t(1), int8_t(-1)}) {
            Fresh();
            SetHeroFrameSet(duckFRAME, 2);
            // The block stays for the second direction, where Fresh brings him back under the same
            // cell.
            SolidAt(CentreH(), short(HERO.rect.top - 16));
            HeroKill(dir);
            EXPECT_EQ(HERO.frameIndex, 2);
            // Half of the usual 12 and -11. Integer division rounds toward zero, so -11 gives -5,
            // where a right shift would give -6.
            EXPECT_EQ(HERO.hSpeed, dir > 0 ? 6 : -5);
        }
    });
}

TEST_F(HeroHarmTest, StunPoisonAndDeathFollowTheHealthLeft) {
    InRoom("Physics Stairs", [] {
        Fresh(40);
        // 40 - 45 falls below zero, so the stun becomes a death and returns 0. From 50 he keeps 5,
        // is thrown and stunned, and the call returns 1.
        EXPECT_EQ(HeroStun(1, -45), 0);
        EXPECT_EQ(HERO.alive, 0);
        Fresh(50);
        EXPECT_EQ(HeroStun(1, -45), 1);
        EXPECT_EQ(HERO.action, fallforwFRAME);
        EXPECT_EQ(HERO.stunned, 1);

        heroFILE.skill = 0; // Novice: poison costs 20
        Fresh(25);
        HeroPoison(1);
        EXPECT_EQ(HERO.health, 5);
        EXPECT_EQ(HERO.action, dizzyFRAME); // on a floor
        Fresh(25);
        // Lifts him off the floor, since the same poison makes a standing hero dizzy and an
        // airborne one fall.
        OffsetSprite(HERO, 0, -100);
        HeroPoison(1);
        EXPECT_EQ(HERO.action, fallFRAME); // in the air
        // The cost of 20 leaves exactly 0, which already counts as death.
        Fresh(20);
        HeroPoison(1);
        EXPECT_EQ(HERO.alive, 0);

        for (uint8_t lives : {uint8_t(2), uint8_t(0)}) {
            Fresh();
            heroFILE.info.lives = lives;
            HeroDeath();
            EXPECT_EQ(HERO.deathCount, lives ? 30 : 7);
            // 3 is neither of the two starting counts, so a restart of the countdown would show.
            HERO.deathCount = 3;
            HeroDeath();
            EXPECT_EQ(HERO.deathCount, 3); // a running countdown stays
        }
    });
}

TEST_F(HeroHarmTest, ARunnerStopsOrBumpsByHisMomentum) {
    InRoom("Physics Stairs", [] {
        struct Case {
            int8_t momentum;
            uint8_t hay;
            int16_t wallH;
            bool bumps;
        } const cases[] = {{2, 0, 300, false},
                           {3, 0, 300, true},
                           {3, 1, 300, false},
                           {3, 0, 640, true}}; // the room's edge bumps even when the wall is low
        for (const Case& c : cases) {
            Fresh();
            SetHeroFrameSet(runFRAME, 0);
            HERO.runSpeed = c.momentum;
            HERO.landState = c.hay;
            // A speed other than 0, so that the check for 0 shows the stop in both outcomes.
            HERO.hSpeed = 9;
            shakeCOUNT = 0;
            // The block stands in the wall's column, 48 pixels above his bottom, and makes the
            // wall high enough to bump into. The 640 case gets none, so its bump comes from the
            // room's edge alone.
            if (c.wallH == 300)
                SolidAt(short(c.wallH + 4), short(HERO.rect.bottom - 48));
            const short centre = CentreH();
            HeroStopWall(c.wallH, 1);
            EXPECT_EQ(HERO.hSpeed, 0);
            if (c.bumps) {
                EXPECT_EQ(HERO.action, bumpwallFRAME);
                EXPECT_EQ(HERO.health, 85);
                EXPECT_EQ(shakeCOUNT, 7);
                // The bump changes his frame, and a new width can round the centre by a pixel,
                // hence the tolerance of 1.
                EXPECT_NEAR(CentreH() - centre, 8, 1) << "moved 8 forward";
            } else {
                EXPECT_EQ(HERO.action, standFRAME);
                EXPECT_EQ(HERO.health, 100);
            }
        }
    });
}

TEST_F(HeroHarmTest, AHurledHeroBreaksThroughAWallPieceAndAJumperDropsInside) {
    InRoom("Physics Stairs", [] {
        Fresh();
        OffsetSprite(HERO, short(300 - CentreH()), 0);
        SetHeroFrameSet(flyingFRAME, 0);
        // The right edge is exclusive, so right - 1 is his last pixel and the probe lies 8 pixels
        // in front of it.
        const short front = short(HERO.rect.right - 1 + 8);
        const int32_t cell =
            mainLEVEL.GetPieceNumber(front, short((HERO.rect.top + HERO.rect.bottom) / 2));
        mainLEVEL.SetPiece(4, cell, kBreakableWall);
        // Silences what the room is playing, so that Playing finds only sounds started by the
        // blow.
        QuietAllChans();
        shakeCOUNT = 0;
        const short left = HERO.rect.left;
        HeroHitWall(-1);
        mainLEVEL.SetPiece(4, cell, 0); // the room has no such piece to draw
        EXPECT_EQ(HERO.action, flyingFRAME);
        // He is set back 24 pixels but keeps a forward speed of 16, so he flies on through the gap
        // without losing health.
        EXPECT_EQ(HERO.rect.left, left - 24);
        EXPECT_EQ(HERO.hSpeed, 16);
        EXPECT_EQ(HERO.health, 100);
        EXPECT_EQ(HERO.alive, 1);
        EXPECT_EQ(secretDelay, 30);
        // The blow is felt and heard even as the wall gives way.
        EXPECT_EQ(shakeCOUNT, 7);
        EXPECT_TRUE(Playing(&pummelSND));
        EXPECT_TRUE(Playing(&tripSND));
        QuietAllChans();

        Fresh();
        OffsetSprite(HERO, short(300 - CentreH()), 0);
        SetHeroFrameSet(jumpFRAME, 2);
        // With 0 as the second argument the jumper drops straight into a fall. With 1, as below,
        // he plays hitwallFRAME and has dizzyFRAME queued after it.
        HeroStopWall(320, 0);
        EXPECT_EQ(HERO.action, fallFRAME);
        Fresh();
        SetHeroFrameSet(jumpFRAME, 2);
        HeroStopWall(320, 1);
        EXPECT_EQ(HERO.action, hitwallFRAME);
        EXPECT_EQ(HERO.nextAction, dizzyFRAME);
    });
}

TEST_F(HeroHarmTest, HeadHitsRollOnStairsAndBumpUnderTenPixels) {
    InRoom("Physics Stairs", [] {
        Fresh();
        SetHeroFrameSet(downstairFRAME, 0);
        // On stairs the blow becomes a tumble that leads into a roll, and he is not stunned.
        EXPECT_EQ(HeroHitHead(0, -15), 1);
        EXPECT_EQ(HERO.action, fallforwFRAME);
        EXPECT_EQ(HERO.nextAction, rollFRAME);
        EXPECT_EQ(HERO.stunned, 0);

        for (short gap : {short(10), short(20)}) {
            Fresh();
            // 10 gives a shift of 32 and 20 one of 64, so the second case is clear of the first
            // one's block.
            OffsetSprite(HERO, short(32 * (gap / 10)), 0); // a fresh column each time
            SetHeroFrameSet(duckFRAME, 2);
            const short top = HERO.rect.top;
            // The nearest solid pixel `gap` pixels over the head.
            const int32_t cell = mainLEVEL.GetPieceNumber(CentreH(), short(top - gap));
            const Rect r = mainLEVEL.GetPieceRect(cell);
            // A block fills a whole cell, so the hero is moved to fit it. With top 207 and gap 10
            // the pixel is 197, in a cell whose last row is 223. He moves down 26 to top 233, and
            // 233 - 10 is 223.
            if (r.bottom - 1 != top - gap)
                OffsetSprite(HERO, 0, short(r.bottom - 1 - (top - gap)));
            // The top is read again because the shift above may have moved it.
            SolidAt(CentreH(), short(HERO.rect.top - gap));
            CheckHeadBump();
            // At a gap of 10 there are nine free rows between his head and the block, which is a
            // bump. At 20 there are nineteen, and he stays ducked.
            EXPECT_EQ(HERO.action, gap == 10 ? bumpheadFRAME : duckFRAME) << gap;
        }
    });
}

TEST_F(HeroHarmTest, WallStepsRollOffStaggerAndFlicker) {
    InRoom("Physics Stairs", [] {
        Fresh();
        SetHeroFrameSet(rolloffFRAME, 0);
        // The first step gives 12, each later one adds 8, and 52 is the ceiling: 12 + 5 * 8 = 52,
        // then no more.
        const int32_t speeds[] = {12, 20, 28, 36, 44, 52, 52};
        for (int32_t speed : speeds) {
            HeroSteps_Walls();
            EXPECT_EQ(HERO.vSpeed, speed);
        }

        Fresh();
        SetHeroFrameSet(bumpheadFRAME, 0);
        HERO.animDir = 1;
        // The number of staggers still to come, which is why seven footsteps are expected below.
        HERO.index = 7;
        int footsteps = 0, shakes = 0, ticks = 0;
        // The limit of 500 ends the loop if he never leaves the action.
        while (HERO.action == bumpheadFRAME && ticks++ < 500) {
            const int8_t before = HERO.frameIndex;
            const int16_t staggers = HERO.index;
            Tick(HeroSteps_Walls);
            // Counts only the arrival at step 4. The ticks that hold him there while animCount
            // runs down are not new footsteps.
            if (HERO.action == bumpheadFRAME && HERO.frameIndex == 4 && before != 4)
                ++footsteps;
            // A jump of index from 0 to 2 marks the start of the head shake, once the staggers are
            // used up.
            if (staggers == 0 && HERO.index == 2)
                ++shakes;
        }
        EXPECT_EQ(footsteps, 7);
        EXPECT_EQ(shakes, 1);
        EXPECT_EQ(HERO.action, duckFRAME);

        Fresh();
        HeroShock(0);
        std::vector<int> phases;
        for (int i = 0; i < 4; ++i) {
            // The fade level flips between 0 and 1 for four calls, and the fifth turns him to
            // bones.
            HeroSteps_Death();
            phases.push_back(HERO.fadeLevel);
        }
        EXPECT_EQ(phases, (std::vector<int>{0, 1, 0, 1}));
        HeroSteps_Death();
        EXPECT_EQ(HERO.action, bonesFRAME);
    });
}

TEST_F(HeroHarmTest, BonesInTheAirFallAgainWithoutASecondCountdown) {
    InRoom("Physics Stairs", [] {
        Fresh();
        heroFILE.info.lives = 2;
        SetHeroFrameSet(bonesFRAME, 6);
        HERO.animDir = 1;
        HeroSteps_Death(); // on the floor: to step 7, the life ends
        EXPECT_EQ(HERO.frameIndex, 7);
        EXPECT_EQ(HERO.deathCount, 30);
        // Differs from the 30 that a new countdown would start with, so the last check can tell
        // whether it was started again.
        HERO.deathCount = 12;
        OffsetSprite(HERO, 0, -100); // the floor is gone
        HeroSteps_Death();
        // With no floor under him the bones go back from step 7 to 6 and play in reverse. Once the
        // floor returns, three calls are enough to reach 7 again.
        EXPECT_EQ(HERO.frameIndex, 6);
        EXPECT_EQ(HERO.animDir, -1);
        OffsetSprite(HERO, 0, 100);
        for (int i = 0; i < 3; ++i)
            HeroSteps_Death();
        EXPECT_EQ(HERO.frameIndex, 7);
        EXPECT_EQ(HERO.deathCount, 12);
    });
}

TEST_F(HeroHarmTest, FallsSpeedUpToFortyEightAndTumblesGetUp) {
    InRoom("Physics Stairs", [] {
        Fresh();
        OffsetSprite(HERO, 0, -200);
        HERO.fallStart = 0;
        HeroFall(1, 0);
        // The first value comes from HeroFall itself. Each step then adds 12 until 48, where the
        // speed stays.
        std::vector<int32_t> speeds = {HERO.vSpeed};
        for (int i = 0; i < 4; ++i) {
            HeroSteps_Fall();
            speeds.push_back(HERO.vSpeed);
        }
        EXPECT_EQ(speeds, (std::vector<int32_t>{12, 24, 36, 48, 48}));

        for (uint8_t stunned : {uint8_t(0), uint8_t(1)}) {
            Fresh();
            SetHeroFrameSet(fallforwFRAME, 2);
            HERO.stunned = stunned;
            HERO.timer = 0;
            int ticks = 0;
            // The action is tested first, so ticks is not raised on the final check and equals the
            // number of Tick calls made.
            while (HERO.action == fallforwFRAME && ticks++ < 100)
                Tick(HeroSteps_Fall);
            EXPECT_EQ(HERO.action, getupFRAME);
            // A stunned hero gets up sooner, after 7 ticks instead of 17.
            EXPECT_EQ(ticks, stunned ? 7 : 17);
        }
    });
}

TEST_F(HeroHarmTest, AHeroInHayHidesCriesAndPopsOut) {
    InRoom("Physics Stairs", [] {
        Fresh();
        HERO.landState = 1;
        SetHeroFrameSet(fallFRAME, 1);
        HERO.animDir = 1;
        HERO.timer = 0;
        int cry = 0, out = 0;
        for (int tick = 1; tick <= 60 && !out; ++tick) {
            const int16_t pops = HERO.index;
            Tick(HeroSteps_Fall);
            // The cry is seen as index going from 1 to 0. Fresh does not reset index, so the first
            // tick is left out, as it may still start from an older value.
            if (tick > 1 && pops == 1 && HERO.index == 0)
                cry = tick;
            if (HERO.action == dturnforwFRAME)
                out = tick;
        }
        // Hidden for 15 ticks after the first; the cry on the fourth tick
        // after; out 15 ticks after the cry.
        EXPECT_EQ(cry, 1 + 15 + 4);
        // The cry falls on tick 20 and he is out on tick 36, with 15 full ticks between them and
        // well within the loop's 60.
        EXPECT_EQ(out, cry + 16);
    });
}

} // namespace
