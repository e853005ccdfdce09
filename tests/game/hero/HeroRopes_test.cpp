// Ropes, bars, swings and the contacts a moving hero meets: the catches of
// a jump (swinging ropes, the chandelier, bars), haystacks and water, the
// rope climb and its helpers, staged on the hero in "Zoo Ropes".
#include <functional>
#include <vector>

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroShield.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/hero/GH3_Ropes.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint16_t kBrick = 2928;    // mask 140
constexpr uint16_t kStopper = 20486; // mask 139

class HeroRopesTest : public PlayTest {
protected:
    void InRoom(std::function<void()> body) { Play("Zoo Ropes", 1, std::move(body)); }

    // The hero in state `state`, his centre at h and his bottom at b.
    static void Place(int16_t state, short h, short b, int8_t facing = 1) {
        HERO.rect = heroSTART.rect;
        SetHeroFrameSet(state, 0);
        HERO.facing = facing;
        HERO.flipH = facing < 0 ? 1 : 0;
        HERO.alive = 1;
        HERO.hSpeed = HERO.vSpeed = 0;
        OffsetSprite(HERO, short(h - (HERO.rect.left + HERO.rect.right) / 2),
                     short(b - HERO.rect.bottom));
        HERO.oldRect = HERO.rect;
    }

    static int32_t Cell(int column, int row) { return row * mainLEVEL.sizeX + column; }
    static void Put(char layer, int column, int row, uint16_t piece) {
        mainLEVEL.SetPiece(layer, Cell(column, row), piece);
    }
};

TEST_F(HeroRopesTest, AJumpOffARopeGainsSpeedByWhereTheLedgeStarts) {
    InRoom([] {
        // A wall cell at column 12, row 5 (x 384..415); the rope D px before it.
        Put(3, 12, 5, kBrick);
        const struct {
            short gap;
            int wantH, wantV;
        } cases[] = {{30, 4, -2}, {22, 2, 0}, {14, 0, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.gap);
            Place(jumpFRAME, 300, 200);
            HERO.ropeH = short(384 - c.gap);
            HERO.hSpeed = 9;
            HERO.vSpeed = -5;
            OffsetSprite(HERO, 0, short(5 * 32 + 16 - (HERO.rect.top + HERO.rect.bottom) / 2));
            AdjustRopeJump();
            EXPECT_EQ(HERO.hSpeed, 9 + c.wantH);
            EXPECT_EQ(HERO.vSpeed, -5 + c.wantV);
        }
    });
}

TEST_F(HeroRopesTest, ABarsEndStopsTheHero12PxInside) {
    InRoom([] {
        // The bar's left end 0x814 at column 10, row 6 (x 320..351).
        Place(hangbarFRAME, 330, short(6 * 32 + 16 + 40));
        HERO.hSpeed = -6;
        EXPECT_TRUE(AdjustHeroToBar());
        EXPECT_EQ(HERO.rect.left, 320 + 12);
        EXPECT_EQ(HERO.hSpeed, 0);
        EXPECT_EQ(HERO.frameIndex, 2);
        EXPECT_EQ(HERO.animDir, -1);
        // Inside the bar's middle nothing happens.
        Place(hangbarFRAME, 368, short(6 * 32 + 16 + 40));
        EXPECT_FALSE(AdjustHeroToBar());
    });
}

TEST_F(HeroRopesTest, ARopeIsCaughtAtTheHandsUnlessAStopperLiesOnIt) {
    // Rope A: column 4 (mask 41 at x 140..147), rows 2 to 11. A stopper's
    // cell at the hands, the middle or the feet takes the rope's place.
    for (int at : {-1, 0, 1, 2}) {
        SCOPED_TRACE(at);
        InRoom([at] {
            Place(jumpFRAME, 143, 300);
            HERO.ropeGrabH = 0;
            const Rect& r = HERO.rect;
            const short rows[] = {short(r.top + 8), short((r.top + r.bottom) / 2),
                                  short(r.bottom - 8)};
            if (at >= 0)
                mainLEVEL.SetPiece(4, mainLEVEL.GetPieceNumber(143, rows[at]), kStopper);
            EXPECT_EQ(HeroCheckRopes(&HERO), at < 0 ? 1 : 0);
            if (at < 0) {
                EXPECT_EQ(HERO.action, ropeclimbFRAME);
                EXPECT_EQ(HERO.ropeH, 140 + 4);
            }
        });
    }
}

TEST_F(HeroRopesTest, TheRopeProbeLooks8PxAheadButNeverBehindTheJumpsTarget) {
    InRoom([] {
        Place(jumpFRAME, 136, 300); // the centre 4 px short of the rope
        HERO.ropeGrabH = 0;
        EXPECT_EQ(HeroCheckRopes(&HERO), 1);
        Place(jumpFRAME, 143, 300); // on the rope, but the jump aims beyond it
        HERO.ropeGrabH = 170;
        EXPECT_EQ(HeroCheckRopes(&HERO), 0);
    });
}

TEST_F(HeroRopesTest, ARopeClimbCycleClimbs30PxAndRetracesDown) {
    InRoom([] {
        Place(jumpFRAME, 143, 330);
        HERO.ropeGrabH = 0;
        ASSERT_EQ(HeroCheckRopes(&HERO), 1);
        const Rect start = HERO.rect;
        HERO.moveV = 1;
        HERO.dirV = -1;
        for (int i = 0; i < 4; ++i)
            AnimateHero_RopeClimb(HERO);
        EXPECT_EQ(HERO.frameIndex, 0);
        EXPECT_EQ(HERO.rect.top, start.top - 30);
        HERO.dirV = 1;
        for (int i = 0; i < 4; ++i)
            AnimateHero_RopeClimb(HERO);
        EXPECT_EQ(HERO.rect.top, start.top);
        EXPECT_EQ(HERO.rect.left, start.left);
        // Still, without the vertical control, nothing moves.
        HERO.moveV = 0;
        AnimateHero_RopeClimb(HERO);
        EXPECT_EQ(HERO.rect.top, start.top);
    });
}

TEST_F(HeroRopesTest, AStillHeroOnABarSwingsThenDanglesHisLegsToRest) {
    InRoom([] {
        Place(jumpFRAME, 368, short(6 * 32 + 16 + 40));
        HERO.prevAction = jumpFRAME;
        HERO.longJump = 0;
        MoveHero();
        ASSERT_EQ(HERO.action, hangbarFRAME);
        HERO.moveH = 0;
        std::vector<int> legs = {HERO.parts[3].frameIndex};
        for (int tick = 0; tick < 12; ++tick) {
            if (HERO.animCount != 0) {
                --HERO.animCount;
                continue;
            }
            HeroSteps_Hang();
            legs.push_back(HERO.parts[3].frameIndex);
        }
        const std::vector<int> want = {0, 1, 0, 1, 0, 1, 2, 2};
        legs.resize(want.size());
        EXPECT_EQ(legs, want);
    });
}

} // namespace

namespace {

using namespace FrameId;

class HeroContactsTest : public PlayTest {
protected:
    static void Fall(short h, short b, int32_t vSpeed) {
        HERO.rect = heroSTART.rect;
        SetHeroFrameSet(fallFRAME, 0);
        HERO.facing = 1;
        HERO.flipH = 0;
        HERO.alive = 1;
        HERO.on = 1;
        HERO.landState = 0;
        HERO.sunk = 0;
        HERO.hSpeed = 0;
        HERO.vSpeed = vSpeed;
        OffsetSprite(HERO, short(h - (HERO.rect.left + HERO.rect.right) / 2),
                     short(b - HERO.rect.bottom));
        HERO.oldRect = HERO.rect;
    }
};

TEST_F(HeroContactsTest, HayClipsTheHeroALowStackACellShorterUnlessHeSticksOut) {
    // Tall hay 0xd8d at column 14, low hay 0xe8d at column 17 (row 12).
    const struct {
        short h;
        int shift; // his left edge moved this far from the widened hay's left
        bool caught;
        short clipBottom;
    } cases[] = {{470, 0, true, 416}, {566, 0, true, 384}, {470, -1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        Play("Zoo Ropes", 1, [&c] {
            Fall(c.h, 396, 8);
            if (c.shift != 0)
                OffsetSprite(HERO, short(428 + c.shift - HERO.rect.left), 0);
            MoveHero();
            EXPECT_EQ(HERO.landState, c.caught ? 1 : 0);
            if (c.caught) {
                EXPECT_EQ(HERO.hitDelay, -1);
                EXPECT_EQ(HERO.clip.bottom, c.clipBottom);
            }
        });
    }
}

TEST_F(HeroContactsTest, BonesSinkFromY416AndATrainingHeroStaysAlive) {
    for (uint8_t training : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(training);
        Play("Zoo Ropes", 1, [training] {
            Fall(336, 396, 8); // water (mask 6) at column 10, y 400 to 415
            SetHeroFrameSet(bonesFRAME, 0);
            OffsetSprite(HERO, 0, short(396 - HERO.rect.bottom));
            helpSYST.active = training;
            MoveHero();
            EXPECT_EQ(HERO.sunk, 1);
            EXPECT_EQ(HERO.rect.bottom, 416);
            EXPECT_EQ(HERO.vSpeed, 1);
            EXPECT_EQ(HERO.alive, training);
            helpSYST.active = 0;
        });
    }
}

TEST_F(HeroContactsTest, TheShieldStaysUp35TicksAPressAndIsUsedOnlyInItsStates) {
    Play("Zoo Ropes", 1, [] {
        HERO.rect = heroSTART.rect;
        SetHeroFrameSet(shielduseFRAME, 0);
        HERO.holdCount = 1;
        HERO.fadeLevel = 32;
        HERO.struckFlag = 0;
        heroINPUT.action = 1;
        heroINPUT.actionLatch = 0;
        EXPECT_TRUE(HeroUsingShield());
        int up = 0;
        while (HERO.action == shielduseFRAME && up < 60) {
            HeroSteps_Shield();
            ++up;
        }
        EXPECT_EQ(up, 36); // 35 ticks up, down on the 36th
        EXPECT_EQ(HERO.action, shieldturnFRAME);
        EXPECT_EQ(HERO.fadeLevel, 24);
        heroINPUT.action = 0;
        HeroSteps_Shield();
        EXPECT_EQ(HERO.action, standFRAME);
        EXPECT_FALSE(HeroUsingShield());
    });
}

} // namespace
