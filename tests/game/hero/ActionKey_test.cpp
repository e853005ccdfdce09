// The action key and what it starts with weapons, racks and items: one
// action per press, the Command key, the gate of weapon states, the duck
// drop, the block, racks taken or free, weapons never taken, the item
// span; then the pick-up timelines and the weapon steps as the logic ticks
// play them. Played inside games in "Zoo Items" and "Zoo Weapons".
#include <functional>

#include "engine/levels/QN_Level.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/hero/GH3_ActionKey.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

// Drives the action key in two ways. Most bodies run once inside a room and call Press, which
// enters HeroActions_ directly, so they see how an action starts; the timeline tests hold the key
// through Play's input callback and record what whole ticks make of it. Weapons and items are put
// by hand into the _WEAP and _ITEM slots and switched off afterwards. The latch in heroINPUT
// survives between presses, so it has to be cleared before a press that is meant to count.
extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr uint8_t kCommandCode = 0x37;

class ActionKeyTest : public PlayTest {
protected:
    void TearDown() override {
        heroINPUT.Reset();
        heroINPUT.actionLatch = 0;
        HeadlessKeyUp(kCommandCode);
    }

    void InGame(const char* room, const std::function<void()>& body) {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        bool ran = false;
        Play(room, 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            heroINPUT.Reset();
            heroINPUT.actionLatch = 0;
            HeroStand();
            body();
        });
        EXPECT_TRUE(ran);
    }

    // The first free weapon slot as a weapon of the kind in the hero's hand.
    static Weapon& Hold(int16_t kind) {
        // Searches down from the last slot, so the highest free one is found, and leaves its index
        // in the shared weapNum. HeroHoldWeapon is given just the kind, so weapNum has to be set
        // before the call. At least one slot must be off.
        for (weapNum = kWeapons - 1; weapNum >= 0 && _WEAP[weapNum].on; --weapNum) {
        }
        Weapon& w = _WEAP[weapNum];
        HeroHoldWeapon(kind);
        return w;
    }

    // Stands the hero with his centre on (h, bottom).
    static void StandAt(short h, short bottom) {
        const short w = short(HERO.rect.right - HERO.rect.left);
        const short ht = short(HERO.rect.bottom - HERO.rect.top);
        HERO.rect = {short(bottom - ht), short(h - w / 2), bottom, short(h - w / 2 + w)};
        SetHeroReal();
    }

    static void Press() {
        heroINPUT.action = 1;
        HeroActions_();
    }
};

TEST_F(ActionKeyTest, OnePressStartsOneActionAndCommandKeepsTheLatch) {
    InGame("Zoo Items", [] {
        Press();
        EXPECT_EQ(HERO.action, pickupFRAME) << "the poison at his feet";
        EXPECT_EQ(heroINPUT.actionLatch, 1);
        // Standing him up again leaves the latch set, so the latch alone stops the second press.
        HeroStand();
        Press();
        EXPECT_EQ(HERO.action, standFRAME) << "held, the press starts nothing more";
        HeadlessKeyDown(kCommandCode);
        heroINPUT.action = 0;
        HeroActions_();
        EXPECT_EQ(heroINPUT.actionLatch, 1) << "with Command down the latch stays";
        HeadlessKeyUp(kCommandCode);
        HeroActions_();
        EXPECT_EQ(heroINPUT.actionLatch, 0) << "released, the latch clears";
        // The poison is still there, because the presses so far started the pick-up without a step
        // tick to finish it.
        Press();
        EXPECT_EQ(HERO.action, pickupFRAME);
    });
}

TEST_F(ActionKeyTest, WeaponStatesGateThePress) {
    InGame("Zoo Items", [] {
        Weapon& sword = Hold(328);
        SetHeroFrameSet(runFRAME);
        Press();
        EXPECT_EQ(HERO.action, runFRAME) << "running with the sword starts nothing";
        EXPECT_EQ(heroINPUT.actionLatch, 0);
        HeroStand();
        Press();
        EXPECT_EQ(HERO.action, weapblockFRAME) << "standing with the sword blocks";
        heroINPUT.Reset();
        heroINPUT.actionLatch = 0;
        SetHeroFrameSet(weapduckFRAME, 1);
        // With the drop forbidden the press is used up but the sword stays; for the next press
        // allowDrop is set and the latch cleared, and the sword goes.
        helpSYST.allowDrop = 0;
        Press();
        EXPECT_EQ(heroINPUT.actionLatch, 1) << "206 at step 1 consumes the press";
        EXPECT_EQ(HERO.HasWeapon(0), &sword);
        helpSYST.allowDrop = 1;
        heroINPUT.actionLatch = 0;
        Press();
        EXPECT_EQ(HERO.HasWeapon(0), nullptr) << "and drops the weapon when allowed";
        EXPECT_EQ(HERO.action, duckFRAME);
        EXPECT_EQ(sword.heroDrop, 0) << "a drop by the duck command is not a loss";
        sword.on = 0;
    });
}

TEST_F(ActionKeyTest, TheCrossbowAndTheMorningStarNeverBlock) {
    InGame("Zoo Items", [] {
        for (int16_t kind : {334, 262}) {
            SCOPED_TRACE(kind);
            Weapon& w = Hold(kind);
            HeroStand();
            heroINPUT.actionLatch = 0;
            Press();
            EXPECT_NE(HERO.action, weapblockFRAME);
            HERO.UnlinkWeapon();
            w.on = 0;
        }
    });
}

TEST_F(ActionKeyTest, ATakenRackRefusesTheWeapon) {
    InGame("Zoo Weapons", [] {
        // The empty rack 1562 at column 11 of row 12.
        const int32_t rack = mainLEVEL.GetPieceNumber(11 * 32 + 16, 12 * 32 + 16);
        // Pixel 368, 400 is in column 11 (352 to 383) and row 12 (384 to 415). With another piece
        // there, the refusal and the hanging below would prove nothing.
        ASSERT_EQ(mainLEVEL.GetPiece(4, rack), 1562);
        const Rect cell = mainLEVEL.GetPieceRect(rack);
        Weapon& mine = Hold(320);
        StandAt(short(cell.left + 16), short(cell.bottom));
        SetHeroFrameSet(weapstandFRAME);
        HeroAlignWeapon();
        Weapon* other = nullptr;
        for (Weapon& w : _WEAP)
            if (!w.on) {
                other = &w;
                break;
            }
        ASSERT_NE(other, nullptr);
        other->Reset();
        other->rect = {short(cell.top + 4), short(cell.left + 4), short(cell.top + 12),
                       short(cell.left + 12)};
        other->on = 1;
        Press();
        EXPECT_EQ(HERO.action, weapblockFRAME) << "another weapon hangs there: the block";
        other->on = 0;
        // The refused press left him blocking, so he must be back in the weapon stand, with the
        // latch cleared, before the rack is tried again.
        SetHeroFrameSet(weapstandFRAME);
        heroINPUT.actionLatch = 0;
        Press();
        EXPECT_EQ(HERO.action, getweapFRAME);
        // Hanging a weapon up runs getweapFRAME in reverse, so the direction has to be checked
        // along with the action.
        EXPECT_EQ(HERO.animDir, -1);
        EXPECT_EQ(HERO.cell, rack);
        HERO.UnlinkWeapon();
        mine.on = 0;
    });
}

TEST_F(ActionKeyTest, TheWhipAndTheCleaverAreNeverTaken) {
    InGame("Zoo Items", [] {
        // Away from the poison: column 5 of row 12 holds nothing.
        StandAt(5 * 32 + 16, 13 * 32);
        // The third kind is the control: 320 is taken from the same slot and spot, so the refusal
        // of 316 and 326 comes from the kind.
        for (int16_t kind : {316, 326, 320}) {
            SCOPED_TRACE(kind);
            Weapon& w = _WEAP[0];
            w.Reset();
            w.action = kind;
            w.rect = HERO.realRect;
            w.onFloor = 1;
            w.on = 1;
            heroINPUT.actionLatch = 0;
            HeroStand();
            Press();
            const bool taken = HERO.HasWeapon(0) == &w;
            EXPECT_EQ(taken, kind == 320);
            HERO.UnlinkWeapon();
            w.on = 0;
        }
    });
}

TEST_F(ActionKeyTest, ItemsAreFoundByTheEndsOfATwelvePixelSpan) {
    InGame("Zoo Items", [] {
        StandAt(5 * 32 + 16, 13 * 32);
        const short c = short(5 * 32 + 16);
        const short v = short(13 * 32 - 8);
        // With c at 176 the ends of the span are 170 and 182. An item from 171 to 181 lies between
        // them and touches neither, so it is missed; 170 to 171 covers the left end and 182 to 185
        // the right one.
        const struct {
            short left, right;
            bool found;
        } cases[] = {{short(c - 5), short(c + 5), false},
                     {short(c - 6), short(c - 5), true},
                     {short(c + 6), short(c + 9), true}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.left - c);
            ItemGH& item = _ITEM[7];
            item.Reset();
            item.kind = 1;
            item.rect = {short(v - 4), k.left, short(v + 4), k.right};
            item.on = 1;
            heroINPUT.actionLatch = 0;
            HeroStand();
            Press();
            EXPECT_EQ(HERO.action == pickupFRAME, k.found);
            item.on = 0;
        }
    });
}

// Whole logic ticks from the press at the start marker.
class ActionTimelineTest : public ActionKeyTest {
protected:
    // Play's third argument runs before a tick and the fourth after it, with tick counting
    // finished ticks. The key goes down once four are done, so seen[0] is the hero after the fifth
    // tick, the first with the key held.
    std::vector<int16_t> Actions(const char* room, uint32_t ticks) {
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        std::vector<int16_t> seen;
        uint32_t tick = 0;
        Play(
            room, ticks + 4,
            [&] {
                // The hero settles in 4 ticks; then the action key is held.
                heroINPUT.action = tick >= 4 ? 1 : 0;
            },
            [&] {
                if (++tick > 4) {
                    seen.push_back(HERO.action);
                    healthSeen.push_back(HERO.health);
                }
            });
        heroINPUT.Reset();
        return seen;
    }
    // Filled in step with the returned actions, so the same index means the same tick; it is not
    // cleared between calls.
    std::vector<int> healthSeen;
};

TEST_F(ActionTimelineTest, ThePoisonIsTakenOnTheSecondStepTick) {
    const std::vector<int16_t> seen = Actions("Zoo Items", 5);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], pickupFRAME);
    // Index 0 is the tick of the press, 1 and 2 are the step ticks after it; the 30 points go at
    // index 2, and the dizziness shows at index 3.
    EXPECT_EQ(healthSeen[1], 100) << "not yet on the first step tick";
    EXPECT_EQ(healthSeen[2], 70) << "Beginner's poison";
    EXPECT_EQ(seen[3], dizzyFRAME);
}

TEST_F(ActionTimelineTest, TheMaceComesUpIntoTheWeaponDuck) {
    const std::vector<int16_t> seen = Actions("Zoo Weapons", 8);
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[0], pickupFRAME);
    EXPECT_EQ(seen[2], weapduckFRAME);
    // The key is held for the whole run, yet he ends in the stand and not in a new action, because
    // the latch lets one press start one action.
    EXPECT_EQ(seen.back(), weapstandFRAME);
    const Weapon* w = HERO.HasWeapon(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->action, 320);
}

} // namespace
