// Taking items: each kind's limit (taken within it with its sound, refused
// with a groan and left in place past it), poison by skill, the hint's
// record, treasure and armour sounds, the unknown kind; the save room's
// stats countdown; the free rock and bomb slots. Played inside a game in
// "Zoo Items".
#include <cstring>

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

// These tests hand the hero an item, call GetItem and compare his record before and after; the
// last two check the bomb and rock tables and the stats countdown. InGame starts a new record at
// the given skill and runs the body once, after a pass of the game. Touch prepares a sprite in
// slot 5 with its cell equal to HERO.cell, and GetItem(5) then takes or refuses it. The item piece
// test instead points HERO.cell at a room cell and calls GetItem(0).
extern Level mainLEVEL;

namespace {

class HeroItemsTest : public PlayTest {
protected:
    void InGame(int skill, const std::function<void()>& body) {
        // The record is made before Play, so the game starts with this skill and with fresh
        // counts.
        heroFILE.New(int8_t(skill));
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        // Keeps the body to one run however often the hook is called. The check after Play catches
        // a game that never reached the hook, which would otherwise pass without testing anything.
        bool ran = false;
        Play("Zoo Items", 1, {}, [&] {
            if (ran)
                return;
            ran = true;
            HeroStand();
            body();
        });
        EXPECT_TRUE(ran);
    }

    // An item sprite of the kind in _ITEM slot 5, touched (HERO.cell -1).
    static ItemGH& Touch(int8_t kind) {
        ItemGH& item = _ITEM[5];
        // The slot is shared by all cases, so the last item's note, action and flags are wiped
        // first.
        item.Reset();
        item.on = 1;
        // Through this cast a kind of -1 becomes 255 on its way to the field.
        item.kind = uint8_t(kind);
        item.cell = -1;
        HERO.cell = -1;
        return item;
    }
};

TEST_F(HeroItemsTest, EachKindIsTakenWithinItsLimitAndRefusedPastIt) {
    InGame(1, [] {
        HeroInfo& info = heroFILE.info;
        const struct {
            const char* name;
            int8_t kind;
            // A pointer into the live record, so one loop can set and read a different count in
            // each row.
            uint8_t* field;
            uint8_t before;
            bool taken;
            uint8_t after;
        } cases[] = {
            {"80 rocks", 1, &info.rocks, 80, false, 80},
            {"79 rocks", 1, &info.rocks, 79, true, 89},
            {"98 elixirs", 2, &info.elixirs, 98, true, 99},
            {"99 elixirs", 2, &info.elixirs, 99, false, 99},
            {"3 warps", 3, &info.warps, 3, false, 3},
            {"49 bombs", 5, &info.bombs, 49, true, 50},
            {"50 bombs", 5, &info.bombs, 50, false, 50},
            {"95 gas", 7, &info.gas, 95, true, 99},
            {"99 gas", 7, &info.gas, 99, false, 99},
            {"8 keys", 9, &info.keys, 8, true, 9},
            {"9 keys", 9, &info.keys, 9, false, 9},
        };
        // The limit is tested before the item is added: 79 rocks are under 80, so ten more are
        // taken and the count ends at 89. Gas is cut off at its limit instead, so 95 becomes 99.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            *c.field = c.before;
            ItemGH& item = Touch(c.kind);
            EXPECT_EQ(GetItem(5), c.taken);
            EXPECT_EQ(*c.field, c.after);
            EXPECT_EQ(item.on, c.taken ? 0 : 1);
        }
        Touch(6);
        // A health item is refused only at full health here. From 40 it brings him back to 100.
        HERO.health = 100;
        EXPECT_FALSE(GetItem(5)) << "full health refuses a health item";
        HERO.health = 40;
        EXPECT_TRUE(GetItem(5));
        EXPECT_EQ(HERO.health, 100);
        ItemGH& odd = Touch(12);
        EXPECT_FALSE(GetItem(5)) << "an unknown kind is refused";
        EXPECT_EQ(odd.on, 1);
        EXPECT_FALSE(GetItem(-3)) << "a slot outside the table takes nothing";
    });
}

TEST_F(HeroItemsTest, PoisonIsAlwaysTakenAndHurtsBySkill) {
    for (const auto& c : {std::pair<int, int>{0, 20}, {1, 30}, {3, 30}}) {
        SCOPED_TRACE(c.first);
        // Each skill gets a new game, because the skill is fixed when the record is made.
        InGame(c.first, [&] {
            HERO.health = 100;
            Touch(4);
            EXPECT_TRUE(GetItem(5));
            EXPECT_EQ(HERO.health, 100 - c.second);
        });
    }
}

TEST_F(HeroItemsTest, AnItemPieceIsClearedFromItsCell) {
    InGame(1, [] {
        // Cells are 32 pixels wide and high, so this is the middle of column 2, row 12.
        const int32_t cell = mainLEVEL.GetPieceNumber(2 * 32 + 16, 12 * 32 + 16);
        // The rest of the body means nothing without a piece here, so a failure leaves it at once.
        ASSERT_EQ(mainLEVEL.GetPiece(4, cell), 4);
        HERO.cell = cell;
        HERO.health = 100;
        EXPECT_TRUE(GetItem(0));
        EXPECT_EQ(mainLEVEL.GetPiece(4, cell), 0);
        HERO.cell = 1 << 20; // not a cell of the room: treasure, nothing cleared
        const uint8_t score = heroFILE.info.score;
        EXPECT_TRUE(GetItem(0));
        // The treasure's worth is not fixed by the test, so it only asks that the score does not
        // drop.
        EXPECT_GE(heroFILE.info.score, score);
    });
}

TEST_F(HeroItemsTest, AHintIsShownAndRecordedUnderTheRoomAndItsCell) {
    InGame(1, [] {
        ItemGH& item = Touch(8);
        // Differs from HERO.cell, which Touch left at -1, so finding the hint under 77 shows that
        // the item's own cell is recorded.
        item.cell = 77;
        CopyString("Look up."_p, item.noteText);
        const int16_t before = heroFILE.NumHints();
        EXPECT_TRUE(GetItem(5));
        EXPECT_EQ(item.on, 0);
        EXPECT_EQ(heroFILE.NumHints(), before + 1);
        EXPECT_TRUE(heroFILE.CheckHint(levelNAME, 77));
    });
}

TEST_F(HeroItemsTest, TreasureRecordsTheRoomButArmourDoesNot) {
    InGame(1, [] {
        const int16_t before = heroFILE.NumTreasures();
        ItemGH& armour = Touch(-1);
        // Armour has the same kind as treasure, and its action is what sets it apart.
        armour.action = FrameId::armorFRAME;
        EXPECT_TRUE(GetItem(5));
        EXPECT_EQ(heroFILE.NumTreasures(), before);
        Touch(-1);
        EXPECT_TRUE(GetItem(5));
        // The count need not grow if the room was already on record, so the firm check is the
        // CheckTreasure below.
        EXPECT_GE(heroFILE.NumTreasures(), before);
        EXPECT_TRUE(heroFILE.CheckTreasure(levelNAME)) << "the room's treasure is recorded";
    });
}

TEST_F(HeroItemsTest, FullTablesGiveNoSlot) {
    InGame(1, [] {
        for (SpriteGH& bomb : _BOMB)
            bomb.on = 1;
        EXPECT_EQ(FreeBomb(), -1);
        // FreeBomb also leaves its answer in the global bombNum, including the -1 for a full
        // table.
        EXPECT_EQ(bombNum, -1);
        _BOMB[2].on = 0;
        EXPECT_EQ(FreeBomb(), 2);
        for (SpriteGH& rock : _ROCK)
            rock.on = 1;
        EXPECT_EQ(FreeRock(), -1);
        // The tables are global, so the marked slots are freed before the game goes on.
        for (SpriteGH& bomb : _BOMB)
            bomb.on = 0;
        for (SpriteGH& rock : _ROCK)
            rock.on = 0;
    });
}

TEST_F(HeroItemsTest, OutsideASaveRoomASaveIsDueAndNoRefillStarts) {
    InGame(1, [] {
        gameSAVE = 0;
        statusBAR.refillAsk = 0;
        CheckHeroStats();
        EXPECT_EQ(gameSAVE, 1);
        EXPECT_EQ(statusBAR.refillAsk, 0);
        // Two calls count this down to 0, which is when a refill would begin. Outside a save room
        // refillStep still stays 0.
        statusBAR.refillAsk = 2;
        CountDownStatsDelay();
        CountDownStatsDelay();
        EXPECT_EQ(statusBAR.refillAsk, 0);
        EXPECT_EQ(statusBAR.refillStep, 0) << "RefillHeroStats acts in save rooms only";
    });
}

} // namespace
