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

namespace {

// The names the tests of long room names use: one of 31 characters, two
// longer ones beginning with it, and one with the marks no key can hold.
const std::string kHall31 = "The Great Hall of the Eastern T";
const std::string kKeep = "The Great Hall of the Eastern Tower Keep";
const std::string kGate = "The Great Hall of the Eastern Tower Gate";
const std::string kAngled = "Hall <east>";

// What each room's records are, as the hero's queries and lists read them.
struct RoomsSeen {
    std::vector<std::string> visited, treasures, hintTitles, hintTexts;
    std::vector<int> walls, secrets; // per room, the first cell of the room's own kept
    std::vector<int> taken;          // per room, the treasure kept
};

RoomsSeen SeeRooms(HeroFile& hero, const std::vector<std::string>& rooms) {
    RoomsSeen seen;
    seen.visited = LevelsList(hero);
    for (int16_t i = 0; i < hero.NumTreasures(); ++i) {
        Str255 room;
        EXPECT_TRUE(hero.GetTreasureInfo(i, room));
        seen.treasures.push_back(PascalText(room));
    }
    for (int16_t i = 0; i < hero.NumHints(); ++i) {
        Str255 text, title;
        EXPECT_TRUE(hero.GetHintText(i, text, title));
        seen.hintTitles.push_back(PascalText(title));
        seen.hintTexts.push_back(PascalText(text));
    }
    for (const std::string& room : rooms) {
        int wall = -1, secret = -1;
        for (int cell = 0; cell < 10; ++cell) {
            if (wall < 0 && hero.CheckWall(PStr(room.c_str()), int16_t(cell)))
                wall = cell;
            if (secret < 0 && hero.CheckSecret(PStr(room.c_str()), int16_t(cell)))
                secret = cell;
        }
        seen.walls.push_back(wall);
        seen.secrets.push_back(secret);
        seen.taken.push_back(hero.CheckTreasure(PStr(room.c_str())));
    }
    return seen;
}

} // namespace

// A key holds 31 characters: rooms whose names begin with the same 31 (one
// of them exactly those 31) keep their visits, walls, secrets, treasures
// and hints apart, and the lists show each whole, '<' and '>' included. A
// name of 31 characters or fewer keeps the key stored profiles have; the
// rooms stay apart in the file the profile is saved to. A key stored
// without a whole name is listed as it stands, and a whole name that is
// not its key's is not taken.
TEST_F(HeroProfileTest, RoomsWhoseNamesBeginAlikeKeepTheirRecordsApart) {
    const std::vector<std::string> rooms = {kHall31, kKeep, kGate, kAngled};
    WriteProfile("Explorer"_p, nullptr, nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Explorer"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    for (size_t i = 0; i < rooms.size(); ++i) {
        const PStr room(rooms[i].c_str());
        hero.SaveLevelName(room);
        hero.SaveWall(room, int16_t(i));
        hero.SaveSecret(room, int16_t(i + 5));
        if (i != 2)
            hero.SaveTreasure(room);
        hero.SaveHint(room, 1, PStr(("Hint " + std::to_string(i)).c_str()));
    }
    PlistTag* levels = hero.GetSkillDict(-1)->FindDictionary("Levels", 0);
    ASSERT_NE(levels, nullptr);
    PlistTag* own = levels->FindDictionary(kHall31.c_str(), 0);
    ASSERT_NE(own, nullptr) << "the key a stored profile has";
    EXPECT_EQ(own->FindString("Name", 0), nullptr);
    EXPECT_NE(levels->FindDictionary("Hall \xDC"
                                     "east\xDD",
                                     0),
              nullptr);

    const RoomsSeen expected = {
        {kAngled, kHall31, kGate, kKeep, "Trouble 3"},
        {kHall31, kKeep, kAngled},
        rooms,
        {"Hint 0", "Hint 1", "Hint 2", "Hint 3"},
        {0, 1, 2, 3},
        {5, 6, 7, 8},
        {1, 1, 0, 1},
    };
    const auto expectSeen = [&](HeroFile& h, const char* where) {
        const RoomsSeen seen = SeeRooms(h, rooms);
        EXPECT_EQ(seen.visited, expected.visited) << where;
        EXPECT_EQ(seen.treasures, expected.treasures) << where;
        EXPECT_EQ(seen.hintTitles, expected.hintTitles) << where;
        EXPECT_EQ(seen.hintTexts, expected.hintTexts) << where;
        EXPECT_EQ(seen.walls, expected.walls) << where;
        EXPECT_EQ(seen.secrets, expected.secrets) << where;
        EXPECT_EQ(seen.taken, expected.taken) << where;
    };
    expectSeen(hero, "in memory");
    ASSERT_EQ(hero.Save(), noErr);
    HeroFile loaded;
    ASSERT_EQ(OpenProfile(&loaded, "Explorer"_p), noErr);
    ASSERT_EQ(loaded.Load(nullptr, -1, 0), noErr);
    expectSeen(loaded, "saved and read again");
    CloseFile(&loaded);

    // A stored profile's key alone, and one whose whole name is another's.
    levels->FindDictionary("An Old Room Named At Length Cut", 1)->SetBoolean("Visited", 1);
    PlistTag* odd = levels->FindDictionary("A Room Whose Kept Name Is Anoth", 1);
    odd->SetBoolean("Visited", 1);
    odd->SetString("Name", "Another Room Entirely, Named At Length");
    std::vector<std::string> listed = expected.visited;
    listed.insert(listed.begin(),
                  {"A Room Whose Kept Name Is Anoth", "An Old Room Named At Length Cut"});
    EXPECT_EQ(LevelsList(hero), listed);
    CloseFile(&hero);
    EXPECT_TRUE(errors.Reports().empty()) << errors.OnlyText();
}

// A profile written while a longer name's records stood under its first 31
// characters (its whole name kept beside them in "Levels") reads as
// before: that room finds its walls, secret, treasure and hint, and a room
// named by exactly those 31 characters, entered later, keeps records of
// its own. Rooms of shorter names read under the keys they always had.
TEST_F(HeroProfileTest, AStoredLongRoomReadsAsBeforeAndAShorterNameStaysApart) {
    const std::string cut = kHall31;
    WriteProfile("Veteran"_p,
                 Plist("<key>Skill</key>\r<integer>1</integer>\r<key>Beginner</key>\r<dict>\r"
                       "<key>Levels</key>\r<dict>\r"
                       "<key>" +
                       cut +
                       "</key>\r<dict>\r<key>Visited</key>\r<true/>\r"
                       "<key>Name</key>\r<string>" +
                       kKeep +
                       "</string>\r</dict>\r"
                       "<key>Crypt</key>\r<dict>\r<key>Visited</key>\r<true/>\r</dict>\r"
                       "<key>Hall \xDC"
                       "east\xDD</key>\r<dict>\r<key>Visited</key>\r<true/>\r"
                       "<key>Name</key>\r<string>Hall &lt;east&gt;</string>\r</dict>\r"
                       "</dict>\r"
                       "<key>Walls</key>\r<dict>\r<key>" +
                       cut +
                       "</key>\r<dict>\r"
                       "<key>12</key>\r<true/>\r</dict>\r"
                       "<key>Crypt</key>\r<dict>\r<key>3</key>\r<true/>\r</dict>\r</dict>\r"
                       "<key>Secrets</key>\r<dict>\r<key>" +
                       cut +
                       "</key>\r<dict>\r"
                       "<key>40</key>\r<true/>\r</dict>\r</dict>\r"
                       "<key>Treasure</key>\r<dict>\r<key>Crypt</key>\r<true/>\r"
                       "<key>" +
                       cut +
                       "</key>\r<true/>\r</dict>\r"
                       "<key>Hints</key>\r<dict>\r<key>" +
                       cut +
                       "</key>\r<dict>\r"
                       "<key>4</key>\r<string>Mind the gap.</string>\r</dict>\r</dict>\r"
                       "</dict>\r")
                     .c_str(),
                 nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Veteran"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    const PStr keep(kKeep.c_str());
    const PStr hall(cut.c_str());
    EXPECT_EQ(hero.CheckWall(keep, 12), 1);
    EXPECT_EQ(hero.CheckSecret(keep, 40), 1);
    EXPECT_EQ(hero.CheckTreasure(keep), 1);
    EXPECT_TRUE(hero.CheckHint(keep, 4));
    EXPECT_EQ(hero.CheckWall("Crypt"_p, 3), 1);
    EXPECT_EQ(hero.CheckTreasure("Crypt"_p), 1);
    EXPECT_EQ(hero.CheckWall(hall, 12), 0);
    EXPECT_EQ(hero.CheckSecret(hall, 40), 0);
    EXPECT_EQ(hero.CheckTreasure(hall), 0);
    EXPECT_FALSE(hero.CheckHint(hall, 4));
    // The treasures keep their order (the handbook numbers them).
    Str255 room;
    ASSERT_TRUE(hero.GetTreasureInfo(1, room));
    EXPECT_EQ(PascalText(room), kKeep);
    EXPECT_EQ(hero.CalculateScore(-1, 0), 2);

    hero.SaveLevelName(hall);
    hero.SaveWall(hall, 5);
    EXPECT_EQ(hero.CheckWall(keep, 5), 0);
    EXPECT_EQ(hero.CheckWall(hall, 5), 1);
    EXPECT_EQ(LevelsList(hero),
              (std::vector<std::string>{"Crypt", kAngled, kHall31, kKeep, "Trouble 3"}));
    CloseFile(&hero);
}

// An orb's room stored as the first 31 characters a key holds names the
// room of the longer name; a name of 31 characters or fewer names its room
// alone.
TEST(StoredOrbRooms, AKeysLengthOfANameNamesTheLongerRoom) {
    const std::string key = kKeep.substr(0, 31);
    const struct {
        std::string room, stored;
        bool same;
    } rows[] = {
        {kKeep, kKeep, true},     {kKeep, key, true},        {kKeep, key.substr(0, 30), false},
        {key, key, true},         {key, kKeep, false},       {kKeep + "s", kKeep, false},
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
