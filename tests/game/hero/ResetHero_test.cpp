// The hero's reset to the room's entry snapshot: health and rocks, the
// flags, the input, the pack on a flying entry, and a snapshot that the
// room's clearing switched off.
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tests/game/PlayFixture.h"

namespace {

using namespace FrameId;

// Checks what ResetHero builds from heroSTART, the snapshot of the hero at the room's entry,
// together with the profile and a few globals. Each test runs its body through InRoom, which keeps
// part of the snapshot, lets the body change it and call ResetHero at will, then restores it and
// resets once more so that the room goes on with a sound hero. InRoom looks after the snapshot
// only: the maze, input and pack globals have to be put back by the body that changed them.
class ResetHeroTest : public PlayTest {
protected:
    // Runs the body in a room, then puts the entry snapshot back as the room
    // made it and resets the hero from it.
    void InRoom(std::function<void()> body) {
        Play("Physics Gaps", 1, [&body] {
            const int16_t action = heroSTART.action, mode = heroSTART.mode;
            const uint8_t alive = heroSTART.alive;
            const Rect rect = heroSTART.rect;
            body();
            heroSTART.action = action;
            heroSTART.mode = mode;
            heroSTART.alive = alive;
            heroSTART.hSpeed = 0;
            heroSTART.rect = rect;
            heroSTART.on = 1;
            ResetHero();
        });
    }
};

// Health stays at 40 only when both flags are set; either one alone gives a full 100. Rocks are
// raised to 10 but never lowered, so 3 becomes 10 and 25 stays 25.
TEST_F(ResetHeroTest, HealthIsKeptOnlyWhenTheMazeChangedSlicesAndRocksRiseToTen) {
    InRoom([] {
        struct Case {
            uint8_t maze, sliceChange, health, rocks;
            uint8_t wantHealth, wantRocks;
        } const cases[] = {
            {0, 0, 40, 3, 100, 10},
            {1, 0, 40, 25, 100, 25},
            {0, 1, 40, 10, 100, 10},
            {1, 1, 40, 0, 40, 10},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.maze) << int(c.sliceChange));
            inMAZE = c.maze;
            // Set again for each case because a reset clears it, so a slice change spares his
            // health once and not on the next restart.
            mazeSliceCHANGE = c.sliceChange;
            HERO.health = c.health;
            heroFILE.info.rocks = c.rocks;
            ResetHero();
            EXPECT_EQ(HERO.health, c.wantHealth);
            EXPECT_EQ(heroFILE.info.rocks, c.wantRocks);
            EXPECT_EQ(mazeSliceCHANGE, 0);
        }
        // The reset leaves this one alone, so it is cleared here, before InRoom's own final reset.
        inMAZE = 0;
    });
}

// The room's clearing before a restart switches every sprite off, the
// snapshot among them: the hero comes back on wherever he has a rectangle.
TEST_F(ResetHeroTest, ASnapshotSwitchedOffByTheRoomsClearingComesBackOn) {
    InRoom([] {
        const Rect start = heroSTART.rect;
        ClearSprites(1);
        // Without this the check that he comes back on would prove nothing, as he might never have
        // been off.
        ASSERT_EQ(heroSTART.on, 0);
        ResetHero();
        EXPECT_EQ(HERO.on, 1);
        EXPECT_EQ(HERO.action, standFRAME);
        EXPECT_EQ(HERO.rect.bottom, start.bottom);

        // An empty rectangle gives him nowhere to stand, so the reset doesn't switch him on by
        // itself.
        heroSTART.rect = {0, 0, 0, 0};
        ResetHero();
        EXPECT_EQ(HERO.on, 0) << "no rectangle: left as the snapshot has him";
    });
}

// Of the modes tried, 200 and 255 survive while 7 and 4 drop to 0. The snapshot says dead in each
// case, yet he comes back alive except in teleportFRAME, and the speed of 20 lasts only into
// slideFRAME, as a standing hero must not drift off.
TEST_F(ResetHeroTest, TheFlagsClearAndTheModeAliveAndSpeedsFollowTheState) {
    InRoom([] {
        struct Case {
            int16_t state, mode;
            int16_t wantMode;
            uint8_t wantAlive;
            int32_t wantSpeed;
        } const cases[] = {
            {standFRAME, 7, 0, 1, 0},
            {standFRAME, 200, 200, 1, 0},
            {teleportFRAME, 255, 255, 0, 0},
            {slideFRAME, 4, 0, 1, 20},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.state);
            heroSTART.action = c.state;
            heroSTART.mode = c.mode;
            heroSTART.alive = 0;
            heroSTART.hSpeed = 20;
            // Everything is made non-zero first, so that a field the reset forgets shows up in the
            // sums below.
            HERO.deathCount = 9;
            HERO.sunk = HERO.landState = HERO.stairState = HERO.headFlag = 1;
            HERO.dizzy = HERO.poisonKind = HERO.struckFlag = HERO.staring = 1;
            heroFILE.info.exitCode = heroFILE.info.exitPiece = 5;
            heroFILE.info.aimMode = heroFILE.info.weaponSwing = heroFILE.info.storeToggle = 1;
            ResetHero();
            EXPECT_EQ(HERO.mode, c.wantMode);
            EXPECT_EQ(HERO.alive, c.wantAlive);
            EXPECT_EQ(HERO.hSpeed, c.wantSpeed);
            EXPECT_EQ(HERO.deathCount + HERO.sunk + HERO.landState + HERO.stairState +
                          HERO.headFlag + HERO.dizzy + HERO.poisonKind + HERO.struckFlag +
                          HERO.staring,
                      0);
            // These start from values other than zero, so a reset that simply blanked the hero
            // would fail here.
            EXPECT_EQ(HERO.drainCount, 57);
            EXPECT_EQ(HERO.ropeSlot, 255);
            EXPECT_EQ(HERO.dirV, -1);
            EXPECT_EQ(HERO.colorTable, heroFILE.colorTable);
            EXPECT_EQ(heroFILE.info.exitCode + heroFILE.info.exitPiece, 0);
            EXPECT_EQ(heroFILE.info.aimMode + heroFILE.info.weaponSwing + heroFILE.info.storeToggle,
                      0);
        }
    });
}

// Lock and jump both start at 1, so each ends equal to defeated: cleared to 0 in ordinary play,
// still 1 once morgrathDEFEAT is set.
TEST_F(ResetHeroTest, ThePadInputClearsUnlessTheFinalBossIsDefeated) {
    InRoom([] {
        for (uint8_t defeated : {0, 1}) {
            SCOPED_TRACE(int(defeated));
            morgrathDEFEAT = defeated;
            inputsLOCK = 1;
            heroINPUT.jump = 1;
            ResetHero();
            EXPECT_EQ(inputsLOCK, defeated);
            EXPECT_EQ(heroINPUT.jump, defeated);
        }
        // The last round leaves all three set, so they are cleared by hand; otherwise InRoom's
        // final reset would keep the input locked.
        morgrathDEFEAT = 0;
        inputsLOCK = 0;
        heroINPUT.Reset();
    });
}

TEST_F(ResetHeroTest, AFlyingEntryStartsThePacksEngine) {
    InRoom([] {
        const int16_t standing = heroSTART.action;
        heroSTART.action = chopflyFRAME;
        // Reset before the call, so that the three flags summed below are ResetHero's own doing;
        // each is 1, hence 3.
        CHOP.Reset();
        ResetHero();
        EXPECT_EQ(HERO.flying, 1);
        EXPECT_EQ(CHOP.propFast + CHOP.propRow + CHOP.engineOn, 3); // fast, in flight, running
        EXPECT_EQ(loopSND[1], chopperSND);

        // Back on his feet the flying flag goes, which shows that it follows the snapshot's action
        // on each reset.
        heroSTART.action = standing;
        ResetHero();
        EXPECT_EQ(HERO.flying, 0);
        CHOP.Reset();
        // The engine's loop is stopped and its entry emptied, so that the sound doesn't run on
        // into other tests.
        StopLoopChannel(heroLoopCHAN);
        loopSND[1] = nullptr;
    });
}

} // namespace
