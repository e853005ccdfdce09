/*
 * Checks the model's small helpers and its global object lists: the test for a built-in room by
 * name, the custom level names, the training flags and stages, the conversion between seconds and
 * ticks, the clearing of sprites and the order of the sprite list. Much of this state is global,
 * so the tests either set what they depend on first or, for the boss sheets, put the old values
 * aside and bring them back. Names are length-prefixed strings, with the length in byte 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/graphics/QN_PixMaps.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/render/GH3_GameTicks.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/Pascal.h"

namespace {

// Stores the length byte and then the letters without a terminator: "Laboratory" gives 10 followed
// by ten letters. The name must fit levelNAME, and its length must fit one byte.
void SetLevelName(const char* name) {
    levelNAME[0] = uint8_t(std::strlen(name));
    std::memcpy(levelNAME + 1, name, levelNAME[0]);
}

TEST(ObjectModelRooms, IsLevelOnlyForTheBuiltInRoomOfThatName) {
    ScopedGameLevel level(Rect{0, 0, 440, 640});
    SetLevelName("Laboratory");
    const struct {
        uint8_t builtIn;
        ConstStringPtr name;
        unsigned char expected;
    } cases[] = {
        {1, "Laboratory"_p, 1},  {0, "Laboratory"_p, 0}, // a custom room of that name
        {1, "laboratory"_p, 0},                          // letter case counts
        {1, "Laboratory "_p, 0}, {1, "Library"_p, 0},
    };
    for (const auto& c : cases) {
        level.level.builtIn = c.builtIn;
        EXPECT_EQ(IsLevel(c.name), c.expected) << PascalText(c.name) << int(c.builtIn);
    }
}

TEST(ObjectModelRooms, CustomLevelsNameOutsideTheSlotsIsEmpty) {
    HeroFile hero;
    // The literal is split after the length byte because C is a hexadecimal digit and would
    // otherwise be read as part of the escape. The 6 bytes are the length and five letters.
    std::memcpy(hero.customLevelsName[3],
                "\x05"
                "Crypt",
                6);
    const struct {
        int8_t slot;
        const char* expected;
    } cases[] = {{3, "Crypt"}, {0, ""}, {4, ""}, {-1, ""}, {-128, ""}, {127, ""}};
    for (const auto& c : cases) {
        // The old text would show up if a slot without a name left the output untouched.
        Str255 out = "\x03"
                     "old";
        hero.CustomLevelsName(c.slot, out);
        EXPECT_EQ(PascalText(out), c.expected) << int(c.slot);
    }
    EXPECT_EQ(hero.SkillLevel(), 1);
}

// Every one of the 23 flags of the training record, in record order.
std::vector<uint8_t> TrainingFlags(const HelpSystem& h) {
    return {h.allowRun,     h.allowJump,    h.allowDuck,     h.allowCrawl,  h.allowAim,
            h.allowStairs,  h.allowLadders, h.allowDoors,    h.allowPickup, h.allowAction,
            h.allowDrop,    h.allowBombs,   h.allowTeleport, h.allowShield, h.allowWeapon,
            h.allowExits,   h.allowUp,      h.duckDone,      h.jumpDone,    h.runJumpDone,
            h.jumpDownDone, h.swingDone,    h.blockDone};
}

TEST(ObjectModelTraining, EnableAndDisableCoverAllFlags) {
    HelpSystem h;
    h.EnableAll();
    // Parentheses matter here: they make 23 elements of 1, where braces would make the two
    // elements 23 and 1.
    EXPECT_EQ(TrainingFlags(h), std::vector<uint8_t>(23, 1));
    h.DisableAll();
    EXPECT_EQ(TrainingFlags(h), std::vector<uint8_t>(23, 0));
}

TEST(ObjectModelTraining, StagesAndEnd) {
    HelpSystem h;
    h.StartTraining();
    EXPECT_EQ(h.active, 1);
    EXPECT_EQ(TrainingFlags(h), std::vector<uint8_t>(23, 0));
    h.count = 3;
    h.subStep = h.boxClosed = 1;
    h.NextStage(15);
    // The second delay replaces the first, so 30 is expected and not 45, while the stage counts
    // both calls.
    h.NextStage(30);
    EXPECT_EQ(h.stage, 2);
    EXPECT_EQ(h.delay, 30);
    EXPECT_EQ(h.count + h.subStep + h.boxClosed, 0);

    trainMARK.on = 1;
    // Ending hands every flag back to normal play, switches the marker off and sets the delay to
    // -1 rather than 0.
    h.EndTraining();
    EXPECT_EQ(h.active, 0);
    EXPECT_EQ(h.stage, 0);
    EXPECT_EQ(h.delay, -1);
    EXPECT_EQ(trainMARK.on, 0);
    EXPECT_EQ(TrainingFlags(h), std::vector<uint8_t>(23, 1));
}

TEST(ObjectModelTicks, GameSecsAndDelaySecs) {
    // Fifteen ticks make a second, and the fraction is cut off: 1.5 seconds are 22.5 ticks and
    // give 22, 0.066 gives 0. Values beyond 16 bits stop at the limits, and a NaN gives 0.
    const struct {
        float seconds;
        int16_t ticks;
    } cases[] = {
        {60.0f, 900},       {1.5f, 22},
        {0.066f, 0},        {-1.0f, -15},
        {1.0f, 15},         {1e9f, 32767},
        {-1e9f, -32768},    {std::numeric_limits<float>::infinity(), 32767},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameSecs(c.seconds), c.ticks) << c.seconds;
    // Whole seconds come back, cut toward zero: 29 / 15 gives 1, 30 / 15 gives 2 and -29 / 15
    // gives -1.
    EXPECT_EQ(DelaySecs(29), 1.0f);
    EXPECT_EQ(DelaySecs(30), 2.0f);
    EXPECT_EQ(DelaySecs(-29), -1.0f);
}

// The boss sheets are the test's own while it runs.
class ObjectModelClearSprites : public ::testing::Test {
protected:
    void SetUp() override {
        // The weapons are global, and one left dropped by an earlier test could be the one
        // ClearSprites keeps.
        for (Weapon& w : _WEAP) {
            w.on = 0;
            w.heroDrop = 0;
        }
        for (int i = 0; i < 2; ++i) {
            saved_[i] = bossPMAP[i];
            bossPMAP[i] = nullptr;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            // A sheet still here was made by the test. It must go before the saved handle
            // overwrites the pointer, or it would leak.
            if (bossPMAP[i])
                DestroyPixMap(&bossPMAP[i]);
            bossPMAP[i] = saved_[i];
        }
    }

private:
    PixMapHandle saved_[2] = {};
};

TEST_F(ObjectModelClearSprites, KeepsTheLowestDroppedWeapon) {
    for (int slot : {3, 7}) {
        _WEAP[slot].on = 1;
        _WEAP[slot].heroDrop = 1;
    }
    _WEAP[5].on = 1; // active, not dropped by the hero
    // With 1 the lowest slot that is both on and dropped survives: 3 stays, while 5 was not
    // dropped and 7 comes later.
    ClearSprites(1);
    for (int i = 0; i < kWeapons; ++i)
        EXPECT_EQ(_WEAP[i].on, i == 3 ? 1 : 0) << i;

    _WEAP[3].on = _WEAP[7].on = 1;
    ClearSprites(0);
    for (const Weapon& w : _WEAP)
        EXPECT_EQ(w.on, 0);
}

TEST_F(ObjectModelClearSprites, EverythingElseGoesOff) {
    Rect bounds = {0, 0, 8, 8};
    for (PixMapHandle& sheet : bossPMAP) {
        ASSERT_EQ(CreatePixMap(16, &sheet, &bounds, 0, 0, 0), 0);
        // Clearing must also release the boss sheets, so both are marked in use beforehand.
        SetPixMapInUse(sheet, 1);
    }
    HERO.on = MORGRATH.on = _ITEM[0].on = _LIFT[15].on = 1;
    for (FreeSprite* f :
         {&CHAND, &swingBLADE, &CATAPULT, &cataBOWL, &freeCHOP, &_ROPE[0], &_ROPE[1]})
        f->active = 1;
    SLAVES.active = 1;
    // A low and a high slot are set, so a loop that stopped early would leave one on.
    _GENER[0].active = _GENER[15].active = 1;
    _SPARK[0].active = _SPARK[1023].active = 1;
    trainMARK.on = 1;

    ClearSprites(0);

    EXPECT_EQ(HERO.on + MORGRATH.on + _ITEM[0].on + _LIFT[15].on, 0);
    for (FreeSprite* f :
         {&CHAND, &swingBLADE, &CATAPULT, &cataBOWL, &freeCHOP, &_ROPE[0], &_ROPE[1]})
        EXPECT_EQ(f->active, 0);
    EXPECT_EQ(SLAVES.active, 0);
    EXPECT_EQ(_GENER[0].active + _GENER[15].active, 0);
    EXPECT_EQ(_SPARK[0].active + _SPARK[1023].active, 0);
    for (PixMapHandle sheet : bossPMAP)
        EXPECT_EQ(GetPixMapInUse(sheet), 0);
    EXPECT_EQ(trainMARK.on, 1) << "the training marker keeps its flag";

    // The marker is left alone in both directions: an off flag is not turned on either.
    trainMARK.on = 0;
    ClearSprites(0);
    EXPECT_EQ(trainMARK.on, 0);
}

TEST(ObjectModelGlobals, SpriteListFollowsTheDefinitionOrder) {
    std::vector<SpriteClass*> expected = {&HERO, &heroSTART, &TAVRIN, &MORGRATH};
    for (ItemGH& item : _ITEM)
        expected.push_back(&item);
    for (Weapon& w : _WEAP)
        expected.push_back(&w);
    for (Henchman& h : _HENCH)
        expected.push_back(&h);
    for (Boss& b : _BOSS)
        expected.push_back(&b);
    for (SpriteGH& lift : _LIFT)
        expected.push_back(&lift);
    expected.push_back(&WINCH);
    expected.push_back(&trainMARK);
    std::vector<SpriteClass*> order;
    // The walk follows the next links from HERO. The size limit ends it even if the links form a
    // ring, and sprites linked after trainMARK are not looked at.
    for (SpriteClass* s = &HERO; s && order.size() < expected.size(); s = s->next)
        order.push_back(s);
    EXPECT_EQ(order, expected);
}

} // namespace
