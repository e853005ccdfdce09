// The action key at the room's objects: each row's probe, layer, piece and
// window start the hero's turn toward the object with the fields the step
// machines read; the gates that refuse a row (the door and switch sprites,
// the training controls, the pouring water) let the press fall through.
// Played inside games in "Zoo Doorways".
#include <functional>

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_ActionKey.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_HeroState.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/game/PlayFixture.h"

// Checks what one press of the action key leaves behind when the hero stands at a measured spot in
// a running room. A test body places him with StandAt, may edit room pieces or sprite flags, and
// calls Press, which goes straight into HeroActions_ without a logic tick. Results are read from
// shared globals such as HERO and heroINPUT. These and the edited pieces outlast a check, so the
// bodies put back what the next check depends on. The wall switch test also steps the hero and the
// switch by hand.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

// 384 is 12 * 32, so the objects of rows 10 and 11 are in the two cells above the floor line; the
// ledge at 224, 7 * 32, has row 6 above it.
constexpr short kFloor = 384;
constexpr short kLedge = 224;

class ActionKeyObjectsTest : public PlayTest {
protected:
    void TearDown() override {
        heroINPUT.Reset();
        heroINPUT.actionLatch = 0;
        DOOR.on = BOLT.on = SWITCH.on = WATER.on = 0;
    }

    void InGame(const std::function<void()>& body) {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        // The flag keeps the body to one run however often Play calls back, and the check after
        // Play catches a body that never ran.
        bool ran = false;
        Play("Zoo Doorways", 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            body();
        });
        EXPECT_TRUE(ran);
    }

    // A fresh standing hero, centred on h, his feet on bottom.
    static void StandAt(short h, short bottom, int8_t facing = 1) {
        heroINPUT.Reset();
        heroINPUT.actionLatch = 0;
        HERO.facing = facing;
        HERO.flipH = facing == -1 ? 1 : 0;
        HeroStand();
        HERO.mode = 0;
        HERO.nextAction = 0;
        HERO.cell = -1;
        const short w = short(HERO.rect.right - HERO.rect.left);
        const short ht = short(HERO.rect.bottom - HERO.rect.top);
        // The order is top, left, bottom, right. A hero 30 wide and 60 high at h 219 on 384 gets
        // top 324, left 204, right 234.
        HERO.rect = {short(bottom - ht), short(h - w / 2), bottom, short(h - w / 2 + w)};
        SetHeroReal();
    }

    static void Press() {
        heroINPUT.action = 1;
        HeroActions_();
    }

    static int32_t Cell(int column, int row) { return row * pieceROW + column; }
};

struct RowCase {
    const char* what;
    short h, bottom;
    int8_t facing;
    int16_t next;
    int16_t mode;
    int32_t cell;
    int8_t facingAfter;
};

TEST_F(ActionKeyObjectsTest, EachObjectStartsItsTurn) {
    InGame([] {
        // The centre lies in the expected cell's column: 219 / 32 is 6 for the hook, 476 / 32 is
        // 14 for the lock. He faces right at the start of these rows, so a facingAfter of -1
        // proves a turn.
        const RowCase cases[] = {
            {"key hook on the left", 219, kFloor, 1, reachFRAME, 1, Cell(6, 10), -1},
            {"five-key hook", 283, kFloor, 1, reachFRAME, 1, Cell(8, 10), -1},
            {"closed door", 368, kFloor, 1, opendoorFRAME, 0, Cell(11, 10), 1},
            {"locked door: the lock, not the door", 476, kFloor, 1, reachpocketFRAME, 0,
             Cell(14, 10), 1},
            {"pull cord: floor on both sides, he faces it", 721, kFloor, 1, reachFRAME, 0,
             Cell(22, 10), -1},
            {"chain", 775, kFloor, 1, pullchainFRAME, 0, Cell(24, 10), 1},
            {"wall switch", 862, kFloor, 1, pullswitchFRAME, 0, Cell(26, 10), -1},
            {"switch piece 0x1fca", 900, kFloor, 1, opendoorFRAME, 8, Cell(28, 11), -1},
            {"switch piece 0x1fc8 on layer 6", 1040, kFloor, 1, opendoorFRAME, 11, Cell(32, 11), 1},
            {"telescope, facing left afterwards", 1200, kFloor, 1, opendoorFRAME, 14, Cell(37, 11),
             -1},
            {"slot machine", 852, kLedge, 1, reachpocketFRAME, slotsFRAME, Cell(26, 6), 1},
        };
        for (const RowCase& c : cases) {
            SCOPED_TRACE(c.what);
            StandAt(c.h, c.bottom, c.facing);
            Press();
            EXPECT_EQ(heroINPUT.actionLatch, 1);
            EXPECT_EQ(HERO.nextAction, c.next);
            EXPECT_EQ(HERO.mode, c.mode);
            EXPECT_EQ(HERO.cell, c.cell);
            EXPECT_EQ(HERO.facing, c.facingAfter);
            EXPECT_TRUE(HERO.action == turnbackFRAME || HERO.action == turnforwFRAME);
        }
        // The lock is pressed before the door, so the 0 expected from the door has to overwrite
        // the 1 that the lock stored.
        StandAt(476, kFloor);
        Press();
        EXPECT_EQ(heroFILE.info.doorLocked, 1);
        EXPECT_EQ(HERO.emitterPiece, 0xb8a);
        StandAt(368, kFloor);
        Press();
        EXPECT_EQ(heroFILE.info.doorLocked, 0);
        EXPECT_EQ(HERO.emitterPiece, 0xd47);
        EXPECT_EQ(HERO.fadeLevel, 1);
    });
}

TEST_F(ActionKeyObjectsTest, GatesLetThePressFallThrough) {
    InGame([] {
        struct Gate {
            const char* what;
            short h;
            std::function<void()> set;
            bool starts;
        };
        // The row names say useOn for helpSYST.allowAction. Gates belong to particular objects:
        // the same SWITCH.on refuses the chain at 775 but not the cord at 721.
        const Gate gates[] = {
            {"a moving door refuses the door", 368, [] { DOOR.on = 1; }, false},
            {"the bolt refuses the lock", 476, [] { BOLT.on = 1; }, false},
            {"useOn clear refuses the door", 368, [] { helpSYST.allowAction = 0; }, false},
            {"useOn clear refuses the wall switch", 862, [] { helpSYST.allowAction = 0; }, false},
            {"useOn clear leaves the hook", 219, [] { helpSYST.allowAction = 0; }, true},
            {"useOn clear leaves the chain", 775, [] { helpSYST.allowAction = 0; }, true},
            {"the switch sprite refuses the chain", 775, [] { SWITCH.on = 1; }, false},
            {"the switch sprite leaves the cord", 721, [] { SWITCH.on = 1; }, true},
        };
        for (const Gate& g : gates) {
            SCOPED_TRACE(g.what);
            StandAt(g.h, kFloor);
            g.set();
            Press();
            // A refused press must leave the latch at 0 as well as the hero standing, since a set
            // latch would mean the press was used up.
            EXPECT_EQ(heroINPUT.actionLatch, g.starts ? 1 : 0);
            EXPECT_EQ(HERO.action, g.starts ? int16_t(turnbackFRAME) : int16_t(standFRAME));
            DOOR.on = BOLT.on = SWITCH.on = 0;
            helpSYST.allowAction = 1;
        }
    });
}

TEST_F(ActionKeyObjectsTest, ProbesReadTheirOwnLayerAndSideFirst) {
    InGame([] {
        // The chain's piece on layer 3 starts nothing.
        const int32_t chain = Cell(24, 10);
        // The same piece number moves from layer 4 to layer 3 of its cell, so the layer alone can
        // be what stops the press.
        mainLEVEL.SetPiece(4, chain, 0);
        mainLEVEL.SetPiece(3, chain, 0x31a);
        StandAt(775, kFloor);
        Press();
        EXPECT_EQ(HERO.action, standFRAME);
        mainLEVEL.SetPiece(3, chain, 0);
        mainLEVEL.SetPiece(4, chain, 0x31a);
        // Hooks on both sides: the left one is found first.
        const int32_t right = Cell(7, 10);
        mainLEVEL.SetPiece(4, right, 0x519);
        // 223 is still in column 6, one pixel before column 7 begins at 224. He faces right, yet
        // the left hook is taken.
        StandAt(219 + 4, kFloor);
        Press();
        EXPECT_EQ(HERO.cell, Cell(6, 10));
        mainLEVEL.SetPiece(4, right, 0);
        // A second chain behind him: the one he faces wins.
        const int32_t behind = Cell(23, 10);
        mainLEVEL.SetPiece(4, behind, 0x31a);
        // 766 is in column 23, two pixels short of the real chain's column at 768; facing left, he
        // must take the added one.
        StandAt(775 - 9, kFloor, -1);
        Press();
        EXPECT_EQ(HERO.cell, behind) << "facing left, the left chain";
        mainLEVEL.SetPiece(4, behind, 0);
    });
}

TEST_F(ActionKeyObjectsTest, TheBucketLooksBehindHimAndWaitsForTheWater) {
    InGame([] {
        const int32_t bucket = Cell(20, 11);
        mainLEVEL.SetPiece(7, bucket, 0xb8c);
        const short cc = 20 * 32 + 16;
        for (int8_t facing : {1, -1}) {
            SCOPED_TRACE(facing);
            // Gives 18 when he faces right and 14 when he faces left, so with the bucket's centre
            // at 656 he stands at 674 or 670, to the right of it both times.
            const short d = short(2 * facing + 16);
            levelEXTRA.trapSet = 0;
            StandAt(short(cc + d), kFloor, facing);
            WATER.on = 1;
            Press();
            EXPECT_EQ(HERO.action, standFRAME) << "water still pouring";
            WATER.on = 0;
            heroINPUT.actionLatch = 0;
            Press();
            EXPECT_EQ(HERO.action, turnforwFRAME);
            EXPECT_EQ(HERO.nextAction, liftFRAME);
            EXPECT_EQ(HERO.cell, bucket);
            EXPECT_EQ(levelEXTRA.trapSet, 1);
        }
        mainLEVEL.SetPiece(7, bucket, 0);
    });
}

TEST_F(ActionKeyObjectsTest, ACogLevelWithHisFeetIsNotTurned) {
    InGame([] {
        SpriteGH& cog = _EXTRA[5];
        cog.Reset();
        cog.action = cogwheelFRAME;
        cog.on = 1;
        StandAt(600, kFloor);
        // The bottom equals his feet at 384 and the cog is refused; below it is raised by one
        // pixel to 383 and accepted. Left and right stay the same, so height alone decides.
        cog.rect = {short(kFloor - 40), 600, kFloor, 632};
        Press();
        EXPECT_EQ(HERO.action, standFRAME) << "its bottom at his feet";
        cog.rect = {short(kFloor - 40), 600, short(kFloor - 1), 632};
        heroINPUT.actionLatch = 0;
        Press();
        EXPECT_EQ(HERO.nextAction, opendoorFRAME);
        EXPECT_EQ(HERO.mode, cogwheelFRAME);
        EXPECT_EQ(HERO.index, 5);
        cog.on = 0;
    });
}

// A wall switch linked to no switch action: the lever goes back and the
// hero, turned away from it, shrugs; one that fires an action does not.
TEST_F(ActionKeyObjectsTest, OnlyAnUnlinkedWallSwitchEndsInTheShrug) {
    InGame([] {
        for (const uint16_t stamp : {uint16_t(0), uint16_t(1802)}) {
            SCOPED_TRACE(stamp);
            // Overwrites layer 8 at the switch's own cell, so the same lever is tried without a
            // link and with one.
            mainLEVEL.SetPiece(8, Cell(26, 10), stamp);
            StandAt(862, kFloor);
            Press();
            ASSERT_EQ(HERO.nextAction, pullswitchFRAME);
            bool shrugged = false;
            // Runs at least 60 ticks, because SWITCH.on may still be 0 while he turns and reaches,
            // then goes on until the switch is off, with 120 as the limit.
            for (int tick = 0; tick < 120 && (SWITCH.on || tick < 60); ++tick) {
                AnimateHero();
                AnimateSwitches();
                shrugged = shrugged || HERO.action == giveupFRAME;
            }
            EXPECT_EQ(shrugged, stamp == 0);
            EXPECT_EQ(SWITCH.on, 0);
        }
    });
}

} // namespace
