// The hero's controls read once a tick: the jump delay counted outside the
// jump states, one warp per press and its refusal, and the states in which
// nothing acts. Driven by the pad record inside a game in "Physics Gaps".
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

namespace {

class HeroActionsTest : public PlayTest {
protected:
    void TearDown() override {
        heroINPUT.Reset();
        teleportTrig = 0;
    }

    // Runs the body once inside a game in the room, the controls enabled
    // and the hero standing still.
    void InGame(const char* room, const std::function<void()>& body) {
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        Play(room, 1, {}, [&] {
            heroINPUT.Reset();
            HeroStand();
            HERO.hSpeed = HERO.vSpeed = 0;
            body();
        });
    }
};

TEST_F(HeroActionsTest, TheJumpDelayCountsDownOnlyOutsideTheJumpStates) {
    InGame("Physics Gaps", [] {
        using namespace FrameId;
        const struct {
            int16_t action;
            uint8_t after;
        } cases[] = {{standFRAME, 1}, {runjumpFRAME, 2}, {landFRAME, 2}, {jumpFRAME, 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.action);
            SetHeroFrameSet(c.action);
            HERO.jumpDelay = 2;
            HERO.jumpLatch = 1;
            HeroActions();
            EXPECT_EQ(HERO.jumpDelay, c.after);
        }
    });
}

TEST_F(HeroActionsTest, AHeldJumpWaitsForItsReleaseAndTheDelay) {
    InGame("Physics Gaps", [] {
        heroINPUT.jump = 1;
        HERO.jumpLatch = 1; // the press that already jumped
        HERO.jumpDelay = 0;
        HeroActions();
        EXPECT_EQ(HERO.action, FrameId::standFRAME);
        heroINPUT.jump = 0;
        HeroActions();
        EXPECT_EQ(HERO.jumpLatch, 0);
        HERO.jumpDelay = 2; // the delay counts down before the jump is read
        heroINPUT.jump = 1;
        HeroActions();
        EXPECT_EQ(HERO.action, FrameId::standFRAME);
        HeroActions();
        EXPECT_EQ(HERO.action, FrameId::landFRAME);
    });
}

TEST_F(HeroActionsTest, AWarpIsRefusedInTheAnteRoomAndLatchesThePress) {
    InGame("Ante Room ll", [] {
        heroFILE.info.warps = 3;
        heroINPUT.teleport = 1;
        HeroActions();
        EXPECT_EQ(heroFILE.info.warps, 3);
        EXPECT_EQ(teleportTrig, 1);
        heroINPUT.teleport = 0;
        HeroActions();
        EXPECT_EQ(teleportTrig, 0);
    });
}

TEST_F(HeroActionsTest, OneWarpPerPress) {
    InGame("Physics Gaps", [] {
        heroFILE.info.warps = 3;
        heroINPUT.teleport = 1;
        HeroActions();
        EXPECT_EQ(heroFILE.info.warps, 2);
        HeroStand();
        HeroActions();
        EXPECT_EQ(heroFILE.info.warps, 2) << "held: no second warp";
    });
}

TEST_F(HeroActionsTest, AStoneOrFrozenHeroDoesNothing) {
    InGame("Physics Gaps", [] {
        const struct {
            const char* name;
            int16_t mode;
            bool stone;
        } cases[] = {{"mode 5", 5, false}, {"mode 12", 12, false}, {"stone", 0, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            HeroStand();
            HERO.mode = c.mode;
            const auto colours = HERO.colorTable;
            if (c.stone)
                HERO.colorTable = stoneTABLE;
            heroINPUT.right = 1;
            heroINPUT.duck = 1;
            HeroActions();
            EXPECT_EQ(HERO.action, FrameId::standFRAME);
            EXPECT_EQ(HERO.hSpeed, 0);
            EXPECT_EQ(duckKey, 0);
            HERO.mode = 0;
            HERO.colorTable = colours;
        }
        HeroActions();
        EXPECT_EQ(HERO.action, FrameId::runFRAME) << "the same controls act on a plain hero";
    });
}

} // namespace
