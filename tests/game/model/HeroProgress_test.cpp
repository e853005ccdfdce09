// The progress queries of a hero profile: score, orbs and lives, rooms,
// hints, walls and treasures, on trees built in code.
#include <string>
#include <vector>

#include "engine/app/QN_Menus.h"
#include "engine/core/QN_StrClasses.h"
#include "tests/game/HeroFixture.h"
#include "tests/support/ErrorCapture.h"

namespace {

// A hero with the whole quest done but the treasures.
void FullSet(HeroFile& h) {
    for (int n = 0; n < kQuestOrbs; ++n)
        h.SetQuestOrbLocation("L"_p, PStr(Str("Q%d", n)), int16_t(n));
    for (int n = 0; n < kExtraOrbs; ++n)
        h.SetExtraOrbLocation("L"_p, PStr(Str("X%d", n)), int16_t(n));
    h.powers[0] = h.powers[1] = h.powers[2] = 1;
    for (uint8_t& piece : h.armor)
        piece = 1;
    h.special[kMGDefeated] = 1;
}

void Treasures(HeroFile& h, int count) {
    for (int t = 0; t < count; ++t)
        h.SaveTreasure(PStr(Str("T%d", t)));
}

// The visited rooms' list, as the hero's levels menu shows it.
std::vector<std::string> LevelsList(HeroFile& hero) {
    MenuRef menu = NewMenu(1234, ""_p);
    EXPECT_NE(menu, nullptr);
    if (!menu)
        return {};
    hero.GetLevelsList(menu);
    std::vector<std::string> items;
    for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
        Str255 text;
        GetMenuItemText(menu, i, text);
        items.push_back(PascalText(text));
    }
    DisposeMenu(menu);
    return items;
}

} // namespace

TEST_F(HeroProfileTest, ScoreCountsTheQuestInEightBits) {
    const struct {
        const char* label;
        bool full;
        uint8_t power3;
        int treasures;
        int8_t score;
    } cases[] = {
        {"nothing", false, 0, 0, 0},
        {"power 3 alone", false, 1, 0, 0},
        {"the quest without treasures", true, 0, 0, 87},
        {"the hundred", true, 0, 13, 100},
        {"the hundred with power 3", true, 1, 13, 100},
        {"past 127", true, 0, 50, int8_t(137 - 256)},
    };
    for (const auto& c : cases) {
        HeroFile hero;
        hero.New(1);
        if (c.full)
            FullSet(hero);
        hero.powers[3] = c.power3;
        Treasures(hero, c.treasures);
        EXPECT_EQ(hero.CalculateScore(-1, 0), c.score) << c.label;
        EXPECT_EQ(int8_t(hero.info.score), c.score) << c.label;
    }
}

TEST_F(HeroProfileTest, LivesFollowTheOrbs) {
    const struct {
        int quest;
        int extra;
        bool carried;
        int orbs;
        int lives;
    } cases[] = {
        {0, 0, false, 0, 2}, {2, 0, true, 3, 3}, {10, 3, true, 14, 9}, {10, 15, true, 26, 9}};
    for (const auto& c : cases) {
        HeroFile hero;
        hero.New(1);
        for (int n = 0; n < c.quest; ++n)
            hero.SetQuestOrbLocation("L"_p, "Room"_p, int16_t(n));
        for (int n = 0; n < c.extra; ++n)
            hero.SetExtraOrbLocation("L"_p, "Room"_p, int16_t(n));
        if (c.carried)
            hero.SetInventoryOrbLocation("L"_p, "Room"_p);
        EXPECT_EQ(hero.CalculateOrbs(-1, 0), c.orbs) << c.orbs;
        EXPECT_EQ(hero.CalculateLives(), c.lives) << c.orbs;
        EXPECT_EQ(hero.MaxLives(), c.lives) << c.orbs;
    }
}

TEST_F(HeroProfileTest, OrbQueriesLeaveEmptyStrings) {
    HeroFile hero;
    hero.New(1);
    EXPECT_EQ(hero.QuestOrbCount(-1), 0);
    EXPECT_EQ(hero.heroData.FindDictionary("Beginner", 0)->FindDictionary("Orb Locations", 0),
              nullptr);
    EXPECT_EQ(hero.CalculateOrbs(-1, 0), 0);
    PlistTag* orbs = hero.GetSkillDict(-1)->FindDictionary("Orb Locations", 0);
    ASSERT_NE(orbs, nullptr);
    for (const char* key : {"Inventory Orb File", "Inventory Orb Room"}) {
        PlistTag* tag = orbs->FindString(key, 0);
        ASSERT_NE(tag, nullptr) << key;
        EXPECT_EQ(tag->value[0], 0) << key;
    }
    Str255 file;
    Str255 room;
    hero.GetQuestOrbLocation(file, room, 3); // an empty room string counts for nothing
    EXPECT_EQ(hero.QuestOrbCount(-1), 0);
    hero.SetQuestOrbLocation("GH3 Levels"_p, "Tower"_p, 3);
    hero.GetQuestOrbLocation(file, room, 3);
    EXPECT_EQ(PascalText(room), "Tower");
    EXPECT_EQ(hero.QuestOrbCount(-1), 1);
    EXPECT_EQ(hero.QuestOrbCount(0), 0);
}

TEST_F(HeroProfileTest, RoomsVisitedAndTheLevelsList) {
    HeroFile hero;
    hero.New(1);
    hero.SaveLevelName("The End 2"_p);
    hero.SaveLevelName(""_p);
    EXPECT_EQ(hero.GetSkillDict(-1)->FindDictionary("Levels", 0), nullptr);
    hero.temporary = 1;
    hero.SaveLevelName("Crypt"_p);
    EXPECT_EQ(hero.GetSkillDict(-1)->FindDictionary("Levels", 0), nullptr);
    hero.temporary = 0;
    hero.SaveLevelName("Crypt"_p);
    hero.SaveLevelName("Ballroom"_p);

    const std::vector<std::string> expected = {"Ballroom", "Crypt", "Trouble 3"};
    EXPECT_EQ(LevelsList(hero), expected);
}

// A key holds 31 characters: a longer room name's records stand under its
// first 31, as stored profiles hold them, and the visited rooms' list
// shows the whole name kept beside the key. A key stored without it
// (a stored profile's) is listed as it stands, and a whole name that does
// not begin with its key is not taken. A name with the marks no key can
// hold ('<', '>') is kept and listed too, never the end of the program.
TEST_F(HeroProfileTest, ALongRoomNameIsListedWholeAndKeptUnderItsKey) {
    const std::string whole = "The Great Hall of the Eastern Tower Keep";
    const std::string key = whole.substr(0, 31);
    HeroFile hero;
    hero.New(1);
    hero.temporary = 0;
    hero.SaveLevelName(PStr(whole.c_str()));
    hero.SaveWall(PStr(whole.c_str()), 12);
    PlistTag* levels = hero.GetSkillDict(-1)->FindDictionary("Levels", 0);
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(levels->FindDictionary(key.c_str(), 0), nullptr);
    EXPECT_EQ(hero.CheckWall(PStr(key.c_str()), 12), 1) << "the key a stored profile has";
    ErrorCapture capture;
    hero.SaveLevelName("Hall <east>"_p);
    hero.SaveWall("Hall <east>"_p, 3);
    hero.SaveTreasure("Hall <east>"_p);
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
    EXPECT_EQ(hero.CheckWall("Hall <east>"_p, 3), 1);
    EXPECT_EQ(hero.CheckTreasure("Hall <east>"_p), 1);
    EXPECT_EQ(hero.CheckTreasure("Hall east"_p), 0);
    // A stored profile's key alone, and one whose whole name is another's.
    levels->FindDictionary("An Old Room Named At Length Cut", 1)->SetBoolean("Visited", 1);
    PlistTag* odd = levels->FindDictionary("A Room Whose Kept Name Is Anoth", 1);
    odd->SetBoolean("Visited", 1);
    odd->SetString("Name", "Another Room Entirely, Named At Length");

    EXPECT_EQ(LevelsList(hero), (std::vector<std::string>{"A Room Whose Kept Name Is Anoth",
                                                          "An Old Room Named At Length Cut",
                                                          "Hall <east>", whole, "Trouble 3"}));

    // An orb's room stored as a key holds it names the room of the longer
    // name; a name of 31 characters or fewer names its room alone.
    const struct {
        std::string room, stored;
        bool same;
    } rows[] = {
        {whole, whole, true},     {whole, key, true},        {whole, key.substr(0, 30), false},
        {key, key, true},         {key, whole, false},       {whole + "s", whole, false},
        {"Crypt", "Crypt", true}, {"Crypt", "crypt", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SameStoredRoom(PStr(row.room.c_str()), PStr(row.stored.c_str())), row.same)
            << row.room << " / " << row.stored;
}

TEST_F(HeroProfileTest, HintsCountInEightBits) {
    HeroFile hero;
    hero.New(1);
    Str255 text;
    Str255 title;
    EXPECT_FALSE(hero.GetHintText(0, text, title));
    for (int n = 0; n < 140; ++n)
        hero.SaveHint(PStr(Str("Room %d", n / 50)), int16_t(n % 50), PStr(Str("Hint %d", n)));
    EXPECT_EQ(hero.NumHints(), 140);
    ASSERT_TRUE(hero.GetHintText(60, text, title));
    EXPECT_EQ(PascalText(text), "Hint 60");
    EXPECT_EQ(PascalText(title), "Room 1");
    EXPECT_TRUE(hero.GetHintText(127, text, title));
    EXPECT_FALSE(hero.GetHintText(130, text, title));
    EXPECT_TRUE(hero.CheckHint("Room 2"_p, 39));
    EXPECT_FALSE(hero.CheckHint("Room 2"_p, 40));
}

TEST_F(HeroProfileTest, WallsSecretsAndTreasures) {
    HeroFile hero;
    hero.New(1);
    EXPECT_FALSE(hero.CheckWall("Hall"_p, 5));
    EXPECT_EQ(hero.GetSkillDict(-1)->FindDictionary("Walls", 0), nullptr);
    hero.SaveWall("Hall"_p, 5);
    hero.SaveSecret("Hall"_p, 6);
    EXPECT_TRUE(hero.CheckWall("Hall"_p, 5));
    EXPECT_FALSE(hero.CheckWall("Hall"_p, 6));
    EXPECT_TRUE(hero.CheckSecret("Hall"_p, 6));
    EXPECT_FALSE(hero.CheckWall("Attic"_p, 5));
    PlistTag* walls = hero.GetSkillDict(-1)->FindDictionary("Walls", 0);
    EXPECT_EQ(walls->NumChildren(), 2);
    walls->Cleanup();
    EXPECT_EQ(walls->NumChildren(), 1);

    Str255 room = "\x03old";
    EXPECT_FALSE(hero.GetTreasureInfo(0, room));
    EXPECT_EQ(room[0], 0);
    hero.SaveTreasure("Vault"_p);
    hero.SaveTreasure("Cellar"_p);
    EXPECT_TRUE(hero.CheckTreasure("Vault"_p));
    EXPECT_FALSE(hero.CheckTreasure("Attic"_p));
    EXPECT_EQ(hero.NumTreasures(), 2);
    ASSERT_TRUE(hero.GetTreasureInfo(1, room));
    EXPECT_EQ(PascalText(room), "Cellar");
    EXPECT_FALSE(hero.GetTreasureInfo(2, room));
    EXPECT_EQ(room[0], 0);

    hero.ResetSecrets();
    EXPECT_FALSE(hero.CheckWall("Hall"_p, 5));
    EXPECT_EQ(hero.NumTreasures(), 0);
    hero.ResetQuest();
    EXPECT_EQ(hero.heroData.FindDictionary("Beginner", 0), nullptr);
}
