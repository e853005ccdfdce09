// The hero profile record and file: new heroes, the bindings' texts, and
// profiles written and read back.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/QN_StrClasses.h"
#include "tests/game/HeroFixture.h"
#include "tests/support/HomeFile.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not a failure.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes the tree out as property list text, so that two trees can be compared by content and
// order whatever their nodes' addresses are. The length comes from DataSize, not from a
// terminator.
std::string TreeText(PlistTag* tree) {
    TextBuffer text;
    tree->SaveBuffer(&text);
    return std::string(text.Start(), size_t(text.DataSize()));
}

// The fields a round trip must keep.
void ExpectSameRecord(HeroFile& a, HeroFile& b, const std::string& label) {
    EXPECT_EQ(a.skill, b.skill) << label;
    EXPECT_EQ(a.maxLives, b.maxLives) << label;
    EXPECT_EQ(a.info.score, b.info.score) << label;
    // The counts are gathered into plain arrays so that one memcmp covers the six of them.
    const uint8_t countsA[] = {a.info.rocks, a.info.elixirs, a.info.warps,
                               a.info.keys,  a.info.bombs,   a.info.gas};
    const uint8_t countsB[] = {b.info.rocks, b.info.elixirs, b.info.warps,
                               b.info.keys,  b.info.bombs,   b.info.gas};
    EXPECT_EQ(0, std::memcmp(countsA, countsB, sizeof countsA)) << label;
    EXPECT_EQ(0, std::memcmp(a.powers, b.powers, sizeof a.powers)) << label;
    EXPECT_EQ(0, std::memcmp(a.armor, b.armor, sizeof a.armor)) << label;
    EXPECT_EQ(0, std::memcmp(a.special, b.special, sizeof a.special)) << label;
    EXPECT_EQ(0, std::memcmp(a.colors, b.colors, sizeof a.colors)) << label;
    EXPECT_EQ(0, std::memcmp(a.customTrophies, b.customTrophies, sizeof a.customTrophies)) << label;
    EXPECT_EQ(a.weapon, b.weapon) << label;
    EXPECT_EQ(a.videoMode, b.videoMode) << label;
    EXPECT_EQ(a.videoFlipH, b.videoFlipH) << label;
    EXPECT_EQ(a.showExitMarker, b.showExitMarker) << label;
    EXPECT_EQ(a.time.hour, b.time.hour) << label;
    EXPECT_EQ(a.time.minute, b.time.minute) << label;
    EXPECT_EQ(a.day, b.day) << label;
    for (int i = 0; i < kBoundKeys; ++i) {
        EXPECT_EQ(a.keyChars[i], b.keyChars[i]) << label << i;
        EXPECT_EQ(a.keyNums[i], b.keyNums[i]) << label << i;
    }
    // Compared as text, because the bytes behind a Pascal string's length are not part of the name
    // and may differ.
    for (int n = 0; n < kCustomLevelSlots; ++n)
        EXPECT_EQ(PascalText(a.customLevelsName[n]), PascalText(b.customLevelsName[n])) << label;
    EXPECT_EQ(TreeText(&a.heroData), TreeText(&b.heroData)) << label;
}

} // namespace

TEST_F(HeroProfileTest, NewGivesTheDefaults) {
    HeroFile hero;
    // A value other than the default, to show that New overwrites what the record held.
    hero.info.rocks = 5;
    hero.New(2);
    // An underscore stands for a key without a character of its own; the key number then tells
    // which key it is. Slots 6 to 8 start out that way.
    const char keyChars[] = {'a', 'd', 'w', 's', 'q', 'e', '_', '_', '_'};
    const int keyNums[] = {7, 5, 10, 6, 11, 9, 54, 35, 55};
    ASSERT_EQ(hero.keyChars.Size(), 9u);
    for (int i = 0; i < kBoundKeys; ++i) {
        EXPECT_EQ(hero.keyChars[i], keyChars[i]) << i;
        EXPECT_EQ(hero.keyNums[i], keyNums[i]) << i;
    }
    const uint16_t colors[] = {13801, 12548, 14563, 15744};
    EXPECT_EQ(0, std::memcmp(hero.colors, colors, sizeof colors));
    EXPECT_EQ(hero.SkillLevel(), 2);
    EXPECT_EQ(hero.MaxLives(), 3);
    EXPECT_EQ(hero.info.rocks, 60);
    EXPECT_EQ(hero.day, 1);
    EXPECT_EQ(hero.weapon, kWeaponNone);
    EXPECT_EQ(hero.showExitMarker, 1);
    EXPECT_EQ(hero.customLevelsName.Size(), 4u);
    ASSERT_NE(hero.colorTable, nullptr);
    EXPECT_EQ(hero.colorTable[0], 0);

    // NewPrefs and DefaultKeys put the settings back alone.
    hero.keyNums[3] = 99;
    hero.colors[1] = 1;
    hero.videoFlipH = 1;
    // Rocks are progress, not a setting, so NewPrefs must leave the 7 while the key, the colour
    // and the flip go back.
    hero.info.rocks = 7;
    hero.NewPrefs();
    EXPECT_EQ(hero.keyNums[3], 6);
    EXPECT_EQ(hero.colors[1], 12548);
    EXPECT_EQ(hero.videoFlipH, 0);
    EXPECT_EQ(hero.info.rocks, 7);
}

TEST_F(HeroProfileTest, KeyStringsNameCharactersAndKeys) {
    HeroFile hero;
    hero.New(1);
    hero.keyChars[8] = '_';
    hero.keyNums[8] = 99; // no name of its own
    const struct {
        int8_t slot;
        uint8_t brackets;
        const char* text;
        uint8_t named;
    } cases[] = {
        {4, 1, "[Q]", 0}, {0, 0, "A", 0}, {6, 1, "[spc]", 1}, {7, 0, "rtn", 1}, {8, 1, "[???]", 1},
    };
    for (const auto& c : cases) {
        Str255 out;
        // The result tells where the text came from: 0 for the bound character, shown in upper
        // case, and 1 for a key named by its number. The third argument only adds the brackets.
        EXPECT_EQ(hero.GetKeyString(c.slot, out, c.brackets), c.named) << int(c.slot);
        EXPECT_EQ(PascalText(out), c.text) << int(c.slot);
    }
}

TEST_F(HeroProfileTest, SaveThenLoadKeepsTheRecord) {
    // Without these two unlocks, Load would turn off the video mode and the flip that the last
    // case saves, and the records would differ.
    PREFS.option[Preferences::kSepiaUnlock] = 1;
    PREFS.option[Preferences::kMirrorUnlock] = 1;
    struct Case {
        const char* name;
        void (*fill)(HeroFile&);
    } cases[] = {
        {"Beginner", [](HeroFile&) {}},
        {"Progress",
         [](HeroFile& h) {
             for (int n = 0; n < 3; ++n)
                 h.SetQuestOrbLocation("GH3 Levels"_p, PStr(Str("Hall %d", n)), int16_t(n));
             h.SetInventoryOrbLocation("GH3 Levels"_p, "Crypt"_p);
             h.powers[0] = h.powers[1] = h.powers[2] = 1;
             h.armor[0] = h.armor[2] = 1;
             h.weapon = kWeaponSword;
             h.special[kGotSword] = 1;
             for (int t = 0; t < 13; ++t)
                 h.SaveTreasure(PStr(Str("Vault %d", t)));
             h.SaveLevelName("Great Hall"_p);
             h.SaveHint("Great Hall"_p, 2, "Look up."_p);
             h.SaveHint("Shield"_p, 0, "Hold it."_p);
             h.SaveWall("Great Hall"_p, 77);
             h.info.bombs = 4;
             gameTIME = {13, 45, 7};
             h.day = 12;
         }},
        {"Sepia Zero",
         [](HeroFile& h) {
             h.skill = 0;
             h.videoMode = 2;
             h.videoFlipH = 1;
             h.keyChars[5] = '_';
             h.keyNums[5] = 63;
             h.colors[0] = 0x7C00;
             CopyString("My Levels"_p, h.customLevelsName[2]);
             h.customTrophies[0][2] = 1;
         }},
    };
    for (const Case& c : cases) {
        // Null for both texts makes a file without the two resources, which Load turns into a new
        // Beginner.
        WriteProfile(PStr(c.name), nullptr, nullptr);
        HeroFile saved;
        ASSERT_EQ(OpenProfile(&saved, PStr(c.name)), noErr) << c.name;
        // A skill of -1 means the one stored in the file; 0 to 3 would override it. The last
        // argument marks a temporary profile.
        ASSERT_EQ(saved.Load(nullptr, -1, 0), noErr) << c.name;
        c.fill(saved);
        // The fill functions write fields directly, so the lives and the score derived from them
        // are brought up to date before saving. Both are part of the comparison.
        saved.CalculateLives();
        saved.CalculateScore(-1, 0);
        ASSERT_EQ(saved.Save(), noErr) << c.name;

        // A second record reads the file while the first is still open, so what it gets must come
        // from what Save has written and not from memory shared with the first.
        HeroFile loaded;
        ASSERT_EQ(OpenProfile(&loaded, PStr(c.name)), noErr) << c.name;
        ASSERT_EQ(loaded.Load(nullptr, -1, 0), noErr) << c.name;
        ExpectSameRecord(saved, loaded, c.name);
        CloseFile(&saved);
        CloseFile(&loaded);
    }
    // Saving and loading sound profiles must not raise an alert along the way.
    EXPECT_TRUE(errors.Reports().empty());
}

TEST_F(HeroProfileTest, PrefsAreWrittenInOrderAndEmptyDictionariesDropped) {
    WriteProfile("Beginner"_p, nullptr, nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Beginner"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    hero.SaveWall("Keep"_p, 3);
    // A lookup that finds nothing still creates the room's dictionary in heroData. Save must drop
    // it again, or each room merely looked at would stay in the file.
    EXPECT_FALSE(hero.CheckWall("Empty"_p, 4)); // leaves an empty room dictionary
    ASSERT_EQ(hero.Save(), noErr);

    const std::string prefs = ResourceText(&hero, "Hero Prefs"_p);
    // Each search starts where the previous key was found, so a key that is present but written
    // too early fails as well. The tags around the key keep "Custom Levels" from matching "Custom
    // Levels 0".
    size_t at = 0;
    std::vector<std::string> order = {"Custom Keys"};
    for (int n = 0; n < kBoundKeys; ++n) {
        order.push_back("KeyChar " + std::to_string(n));
        order.push_back("KeyNum " + std::to_string(n));
    }
    for (const char* k : {"Colors", "Shirt", "Pants", "Boots", "Hair", "Show Exit Marker",
                          "Video Mode", "Video FlipH", "Custom Levels"})
        order.push_back(k);
    // Each custom level slot writes its name first, then one trophy per skill, before the next
    // slot begins.
    for (int n = 0; n < kCustomLevelSlots; ++n) {
        order.push_back("Custom Levels " + std::to_string(n));
        for (const char* s : kSkillNames)
            order.push_back(std::string(s) + " Trophy " + std::to_string(n));
    }
    for (const std::string& key : order) {
        const size_t found = prefs.find("<key>" + key + "</key>", at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    const std::string data = ResourceText(&hero, "Hero Data"_p);
    // "Keep" has a wall saved in it and stays; "Empty" was made by the lookup alone and goes.
    EXPECT_NE(data.find("<key>Keep</key>"), std::string::npos);
    EXPECT_EQ(data.find("<key>Empty</key>"), std::string::npos);
    EXPECT_EQ(data.find("<dict>\r\t\t\t</dict>"), std::string::npos);
    CloseFile(&hero);
}

TEST_F(HeroProfileTest, LoadFollowsTheStoredValues) {
    // Five orbs and no "Lives": 2 + 5 / 2, and the key waits as 0 for the
    // next save.
    const std::string orbs =
        Plist("<key>Skill</key>\r<integer>0</integer>\r<key>Novice</key>\r<dict>\r"
              "<key>Orb Locations</key>\r<dict>\r"
              "<key>Pedestal Orb Room 0</key>\r<string>A</string>\r"
              "<key>Pedestal Orb Room 4</key>\r<string>B</string>\r"
              "<key>Pedestal Orb Room 5</key>\r<string></string>\r"
              "<key>Library Orb Room 0</key>\r<string>C</string>\r"
              "<key>Library Orb Room 14</key>\r<string>D</string>\r"
              "<key>Inventory Orb Room</key>\r<string>E</string>\r"
              "</dict>\r<key>Weapon</key>\r<string>Sword</string>\r</dict>\r");
    WriteProfile("Orbs"_p, orbs.c_str(), nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Orbs"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(hero.SkillLevel(), 0);
    // Rooms A to E count and the empty string of Pedestal 5 doesn't: five orbs, and 5 / 2 is cut
    // to 2, which makes 4.
    EXPECT_EQ(hero.MaxLives(), 4);
    int32_t stored = -1;
    // Load adds the missing key to the tree with 0, not with the 4 it worked out, so the stored
    // number and MaxLives differ until a save.
    ASSERT_NE(hero.GetSkillDict(0)->GetNumber("Lives", &stored, 0), nullptr);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(hero.weapon, kWeaponNone); // "Sword" is not "sword"

    // Skill 2 forced: the "Intermediate" dictionary is made, "Novice" kept
    // as the file has it.
    TextBuffer text;
    // The comparison text is parsed from the source string, because the hero's own "Novice"
    // dictionary has already gained a "Lives" key from the first Load.
    text.WriteData(orbs.data(), int32_t(orbs.size()));
    PlistTag fileTree;
    ASSERT_EQ(fileTree.LoadBuffer(&text), 0);
    const std::string novice = TreeText(fileTree.FindDictionary("Novice", 0));
    // The text taken above is a copy and outlives the nodes deleted here.
    fileTree.DeleteChildren();
    // The forced skill wins over the stored 0, and the file is read afresh, which takes the added
    // "Lives" out of "Novice" again.
    ASSERT_EQ(hero.Load(nullptr, 2, 0), noErr);
    EXPECT_EQ(hero.SkillLevel(), 2);
    // The orbs belong to "Novice"; the dictionary just made for skill 2 has none.
    EXPECT_EQ(hero.CalculateOrbs(-1, 0), 0);
    EXPECT_NE(hero.heroData.FindDictionary("Intermediate", 0), nullptr);
    EXPECT_EQ(TreeText(hero.heroData.FindDictionary("Novice", 0)), novice);
    CloseFile(&hero);
}

TEST_F(HeroProfileTest, VideoModesNeedTheirUnlockUnlessTemporary) {
    // The file asks for mode 2 and the flip each time; what changes is whether they are unlocked
    // and whether the profile is temporary.
    WriteProfile("Sepia"_p, Plist("").c_str(),
                 Plist("<key>Video Mode</key>\r<integer>2</integer>\r"
                       "<key>Video FlipH</key>\r<true/>\r")
                     .c_str());
    // Locked and not temporary falls back to mode 0 without a flip. Either an unlock or the
    // temporary mark is enough to keep both.
    const struct {
        uint8_t unlocked;
        uint8_t temporary;
        int8_t mode;
        uint8_t flipped;
    } cases[] = {{0, 0, 0, 0}, {0, 1, 2, 1}, {1, 0, 2, 1}};
    for (const auto& c : cases) {
        PREFS.option[Preferences::kSepiaUnlock] = c.unlocked;
        PREFS.option[Preferences::kMirrorUnlock] = c.unlocked;
        HeroFile hero;
        ASSERT_EQ(OpenProfile(&hero, "Sepia"_p), noErr);
        ASSERT_EQ(hero.Load(nullptr, -1, c.temporary), noErr);
        // The cast prints the byte as a number; streamed as it is, it would come out as a
        // character.
        EXPECT_EQ(hero.videoMode, c.mode) << int(c.unlocked) << int(c.temporary);
        EXPECT_EQ(hero.videoFlipH, c.flipped) << int(c.unlocked) << int(c.temporary);
        EXPECT_EQ(hero.temporary, c.temporary);
        CloseFile(&hero);
    }
}

TEST_F(HeroProfileTest, OldProfilesKeepTheirSettingsInHeroData) {
    // There is no prefs resource here, so the settings are read from the hero data. 65567 is 65536
    // + 31, of which a 16-bit colour keeps 31.
    WriteProfile("Old Style"_p,
                 Plist("<key>Colors</key>\r<dict>\r<key>Shirt</key>\r<integer>65567</integer>\r"
                       "</dict>\r<key>Show Exit Marker</key>\r<false/>\r")
                     .c_str(),
                 nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Old Style"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(hero.colors[0], 31); // the low 16 bits
    EXPECT_EQ(hero.showExitMarker, 0);
    // With no "Skill" key in the file, the hero is a Beginner, skill 1.
    EXPECT_EQ(hero.SkillLevel(), 1);
    CloseFile(&hero);
}

TEST_F(HeroProfileTest, UnreadableProfilesAreRefusedAndLeftAlone) {
    // Skill 3 differs from the 2 the hero starts with. In "Bad Prefs" the hero data itself is
    // sound, so a Load that applied it before finding the prefs broken would show up as a changed
    // skill.
    const std::string whole = Plist("<key>Skill</key>\r<integer>3</integer>\r");
    const struct {
        const char* name;
        std::string data;
        std::string prefs;
    } cases[] = {
        {"Garbage", "\x01\x02 no property list here", ""},
        {"Cut Short", whole.substr(0, whole.size() - 9), ""},
        {"Bad Prefs", whole, "<dict>\r<key>Video Mode</key>\r<integer>2"},
    };
    for (const auto& c : cases) {
        // An empty prefs text in the table stands for no prefs resource at all, not for an empty
        // one.
        WriteProfile(PStr(c.name), c.data.c_str(), c.prefs.empty() ? nullptr : c.prefs.c_str());
        const std::string path = HeroFolder() + "/" + c.name;
        const std::string before = FileBytes(path);
        HeroFile hero;
        hero.New(2);
        // New gives 60 rocks, so a 9 after the failed Load shows that the record was neither
        // filled from the file nor reset to the defaults.
        hero.info.rocks = 9;
        ASSERT_EQ(OpenProfile(&hero, PStr(c.name)), noErr);
        EXPECT_EQ(hero.Load(nullptr, -1, 0), kHeroDamagedErr) << c.name;
        EXPECT_EQ(hero.SkillLevel(), 2) << c.name;
        EXPECT_EQ(hero.info.rocks, 9) << c.name;
        CloseFile(&hero);
        // Refusing a profile must not write to it: the player's file stays byte for byte what it
        // was.
        EXPECT_EQ(FileBytes(path), before) << c.name;
    }

    // Missing resources make a new Beginner; a closed file is an error.
    WriteProfile("Empty"_p, nullptr, nullptr);
    HeroFile hero;
    hero.New(3);
    // This hero was never opened. Load has to fail without touching the record, unlike the open
    // but empty file below, which is accepted.
    EXPECT_NE(hero.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(hero.SkillLevel(), 3);
    ASSERT_EQ(OpenProfile(&hero, "Empty"_p), noErr);
    EXPECT_EQ(hero.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(hero.SkillLevel(), 1);
    EXPECT_EQ(hero.MaxLives(), 2);
    CloseFile(&hero);
}

TEST_F(HeroProfileTest, OddValuesAreReadAsThePartsSay) {
    // The string "2" doesn't count as a skill, so the skill falls back to 1 and its dictionary,
    // "Beginner", is the one read for the rocks and the power.
    WriteProfile("Odd"_p,
                 Plist("<key>Skill</key>\r<string>2</string>\r<key>Beginner</key>\r<dict>\r"
                       "<key>Rocks</key>\r<integer>300</integer>\r"
                       "<key>Power 1</key>\r<string>true</string>\r</dict>\r")
                     .c_str(),
                 nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Odd"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(hero.SkillLevel(), 1); // a string is not the integer "Skill"
    // The count is one byte: 300 - 256 leaves 44.
    EXPECT_EQ(hero.info.rocks, 300 & 0xFF);
    // The text "true" is not the boolean tag, so the power stays off.
    EXPECT_EQ(hero.powers[1], 0);
    CloseFile(&hero);
}

// The clock a profile brings is wrapped into 0-23 and 0-59 before the sky
// and the arcs read it.
TEST_F(HeroProfileTest, AStoredClockOutOfRangeIsWrapped) {
    WriteProfile("Late"_p,
                 Plist("<key>Skill</key>\r<integer>1</integer>\r<key>Time</key>\r<dict>\r"
                       "<key>hour</key>\r<integer>99</integer>\r"
                       "<key>minute</key>\r<integer>-5</integer>\r"
                       "<key>second</key>\r<integer>61</integer>\r</dict>\r")
                     .c_str(),
                 nullptr);
    // Load sets the global clock from the profile, so it is kept here and put back for the tests
    // that follow.
    const Time kept = gameTIME;
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Late"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    // 99 hours less four days of 24 leave 3. Minute -5 wraps upward to 55, where a plain remainder
    // in C++ would stay negative, and second 61 becomes 1. The units wrap separately: nothing is
    // carried from the seconds to the minutes.
    EXPECT_EQ(gameTIME.hour, 3);
    EXPECT_EQ(gameTIME.minute, 55);
    EXPECT_EQ(gameTIME.second, 1);
    CloseFile(&hero);
    gameTIME = kept;
}

// A stored skill outside 0-3 would index the four-entry skill tables of play
// past their ends: the profile is refused and left as it is, as a damaged
// one is. Numbers that a byte or 32 bits would wrap into 0-3 are refused too.
TEST_F(HeroProfileTest, AStoredSkillOutsideZeroToThreeIsRefused) {
    // 257 would be 1 in a byte and 4294967298, which is 2^32 + 2, would be 2 in 32 bits, so the
    // range has to be checked on the full number. The "Huge" one doesn't fit 64 bits either. In
    // "Repeated" the first "Skill" is valid and the second is not, and the profile is still
    // refused.
    const struct {
        const char* name;
        const char* skill;
    } cases[] = {
        {"Minus One", "<integer>-1</integer>"},
        {"Four", "<integer>4</integer>"},
        {"Five", "<integer>5</integer>"},
        {"Byte Top", "<integer>127</integer>"},
        {"Byte Wrap", "<integer>257</integer>"},
        {"Word Wrap", "<integer>4294967298</integer>"},
        {"Huge", "<integer>99999999999999999999</integer>"},
        {"Repeated", "<integer>2</integer>\r<key>Skill</key>\r<integer>9</integer>"},
    };
    for (const auto& c : cases) {
        // The rocks sit in "Advanced", the dictionary of skill 3, where the forced load further
        // down finds them.
        const std::string data = Plist(std::string("<key>Skill</key>\r") + c.skill +
                                       "\r<key>Advanced</key>\r<dict>\r"
                                       "<key>Rocks</key>\r<integer>5</integer>\r</dict>\r");
        WriteProfile(PStr(c.name), data.c_str(), nullptr);
        const std::string path = HeroFolder() + "/" + c.name;
        const std::string before = FileBytes(path);
        HeroFile hero;
        hero.New(2);
        // Neither New's 60 nor the file's 5, so the checks can tell a kept record from a reset one
        // and from a loaded one.
        hero.info.rocks = 9;
        ASSERT_EQ(OpenProfile(&hero, PStr(c.name)), noErr);
        EXPECT_EQ(hero.Load(nullptr, -1, 0), kHeroDamagedErr) << c.name;
        EXPECT_EQ(hero.SkillLevel(), 2) << c.name;
        EXPECT_EQ(hero.info.rocks, 9) << c.name;
        // A skill chosen by the player is taken over the stored one.
        EXPECT_EQ(hero.Load(nullptr, 3, 0), noErr) << c.name;
        // The 5 comes from "Advanced", which shows that the file was really read once the chosen
        // skill replaced the bad one.
        EXPECT_EQ(hero.info.rocks, 5) << c.name;
        CloseFile(&hero);
        // Neither the refusal nor the forced load may correct the stored skill on disk.
        EXPECT_EQ(FileBytes(path), before) << c.name;
    }

    // The valid ends, written as the game writes them or not.
    for (const char* skill : {"0", "3", "+3", "03"}) {
        WriteProfile(
            "Edge"_p,
            Plist(std::string("<key>Skill</key>\r<integer>") + skill + "</integer>\r").c_str(),
            nullptr);
        HeroFile hero;
        ASSERT_EQ(OpenProfile(&hero, "Edge"_p), noErr);
        EXPECT_EQ(hero.Load(nullptr, -1, 0), noErr) << skill;
        // The last character of each text is its digit, so "+3" and "03" both have to give 3.
        EXPECT_EQ(hero.SkillLevel(), skill[std::strlen(skill) - 1] - '0') << skill;
        CloseFile(&hero);
        // Each pass writes a profile of the same name, so the old one is removed first.
        std::filesystem::remove(HeroFolder() + "/Edge");
    }
    EXPECT_TRUE(errors.Reports().empty());
}

TEST_F(HeroProfileTest, AFileLargerThanTheCapIsRefusedWithItsReason) {
    WriteProfile("Huge"_p, Plist("<key>Skill</key>\r<integer>3</integer>\r").c_str(), nullptr);
    const std::string path = HeroFolder() + "/Huge";
    HeroFile hero;
    hero.New(2);
    ASSERT_EQ(OpenProfile(&hero, "Huge"_p), noErr);
    // The file grows only after it was opened at its small size, so the refusal must come from a
    // check made when loading. The resource inside is still sound; one byte over the cap is
    // enough.
    fs::resize_file(path, kMaxHeroFileSize + 1);
    EXPECT_EQ(hero.Load(nullptr, -1, 0), fsDataTooBigErr);
    // Load and LoadPrefs each raise their own alert, which makes the two counted below.
    EXPECT_EQ(hero.LoadPrefs(nullptr), fsDataTooBigErr);
    EXPECT_EQ(hero.SkillLevel(), 2);
    CloseFile(&hero);
    // The oversized file is neither cut back nor rewritten.
    EXPECT_EQ(fs::file_size(path), kMaxHeroFileSize + 1);
    ASSERT_EQ(AlertTexts().size(), 2u);
    EXPECT_EQ(AlertTexts()[0], "Error:  The hero file \"Huge\" is larger than 16 MB, far more "
                               "than a hero profile takes, so it is not read.");
    // The message says why: no code stands under it.
    EXPECT_EQ(errors.Reports()[0].context, "");
    // A caller that tells its own failures learns it first, told nothing,
    // and in words.
    EXPECT_EQ(CheckHeroFileSize(&hero), fsDataTooBigErr);
    EXPECT_EQ(HeroFileErrorReason(fsDataTooBigErr),
              "it is larger than 16 MB, far more than a hero profile takes");
    EXPECT_EQ(AlertTexts().size(), 2u);
}

TEST_F(HeroProfileTest, SavesDuringPlay) {
    WriteProfile("Player"_p, nullptr, nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Player"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    // Marks a game as running, the state in which Save announces what the hero has gained.
    gamePLAY = 1;

    // A power announced once; the shield names its key.
    hero.powers[0] = 1;
    hero.powers[1] = 1;
    // Saving twice shows that an announcement isn't repeated: the two texts come from the first
    // call, and the second adds none.
    ASSERT_EQ(hero.Save(), noErr);
    ASSERT_EQ(hero.Save(), noErr);
    const std::vector<std::string> texts = AlertTexts();
    ASSERT_EQ(texts.size(), 2u);
    // Q is the default character of slot 4, put in upper case and brackets as GetKeyString does.
    EXPECT_NE(texts[0].find("Hold the [Q] key to use the shield."), std::string::npos);
    // rfind from position 0 matches at the start or not at all, so this tests how the text begins.
    EXPECT_EQ(texts[1].rfind("Your rocks have been turned", 0), 0u);
    EXPECT_TRUE(hero.CheckHint("Fireball"_p, 0));

    // In a custom room only the settings are written.
    mainLEVEL.builtIn = 0;
    // Taken after the saves above. The rocks changed next must not reach this resource, while the
    // new key number must reach the prefs.
    const std::string data = ResourceText(&hero, "Hero Data"_p);
    hero.info.rocks = 1;
    hero.videoMode = 0;
    hero.keyNums[0] = 42;
    ASSERT_EQ(hero.Save(), noErr);
    EXPECT_EQ(ResourceText(&hero, "Hero Data"_p), data);
    EXPECT_NE(ResourceText(&hero, "Hero Prefs"_p).find("<integer>42</integer>"), std::string::npos);
    CloseFile(&hero);
}

TEST_F(HeroProfileTest, FailedWritesAreReported) {
    WriteProfile("Locked"_p, nullptr, nullptr);
    HeroFile hero;
    ASSERT_EQ(OpenProfile(&hero, "Locked"_p), noErr);
    ASSERT_EQ(hero.Load(nullptr, -1, 0), noErr);
    CloseFile(&hero);
    // The same record is opened again under its old name, with its contents still loaded, so the
    // Save that follows has something to write and fails at the file.
    ASSERT_EQ(OpenFile(&hero, 0, 0, 0), noErr); // read-only
    // The settings and the progress both fail: one alert says so.
    EXPECT_NE(hero.Save(), noErr);
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{"Couldn't save hero file."});
    EXPECT_EQ(errors.Reports()[0].context, "\"Locked\": permission denied");
    // SavePrefs called by itself raises its own alert, the second. SaveUntold returns the error
    // but leaves the telling to its caller, so the count stays at two.
    EXPECT_NE(hero.SavePrefs(), noErr);
    EXPECT_EQ(errors.Reports().size(), 2u);
    EXPECT_NE(hero.SaveUntold(), noErr);
    EXPECT_EQ(errors.Reports().size(), 2u);

    // A temporary profile writes nothing and says nothing.
    hero.temporary = 1;
    // The file is still open read-only, so noErr here means that no write was tried.
    EXPECT_EQ(hero.Save(), noErr);
    EXPECT_EQ(errors.Reports().size(), 2u);
    CloseFile(&hero);
}

TEST_F(HeroProfileTest, TheTestHeroesLoadAndSurviveASave) {
    // The sample profiles lie next to the sample data. They are copied into the hero folder first,
    // so that Save changes the copies and not the originals.
    const std::string kit = SampleDataFolder() + "/../Test Heroes";
    const struct {
        const char* name;
        int8_t skill;
        int8_t score;
        int8_t orbs;
        int8_t lives;
    } cases[] = {
        {"Beginner", 1, 0, 0, 2},   {"Progress", 1, 35, 4, 4}, {"Complete", 3, 100, 25, 9},
        {"Sepia Zero", 0, 0, 0, 2}, {"Old Style", 1, 0, 0, 2},
    };
    // Needed for "Sepia Zero": with the mode locked, Load would reset it to 0, and the check of
    // mode 2 at the end would fail.
    PREFS.option[Preferences::kSepiaUnlock] = 1;
    fs::create_directories(HeroFolder());
    for (const auto& c : cases) {
        fs::copy_file(kit + "/" + c.name, HeroFolder() + "/" + c.name);
        HeroFile first;
        ASSERT_EQ(OpenProfile(&first, PStr(c.name)), noErr) << c.name;
        ASSERT_EQ(first.Load(nullptr, -1, 0), noErr) << c.name;
        EXPECT_EQ(first.SkillLevel(), c.skill) << c.name;
        EXPECT_EQ(int8_t(first.info.score), c.score) << c.name;
        EXPECT_EQ(first.CalculateOrbs(-1, 0), c.orbs) << c.name;
        // "Progress" follows 2 + orbs / 2 with its 4 orbs, but "Complete" does not: 25 orbs would
        // make 14, and 9 is expected.
        EXPECT_EQ(first.MaxLives(), c.lives) << c.name;
        ASSERT_EQ(first.Save(), noErr) << c.name;
        HeroFile again;
        ASSERT_EQ(OpenProfile(&again, PStr(c.name)), noErr) << c.name;
        ASSERT_EQ(again.Load(nullptr, -1, 0), noErr) << c.name;
        // Compares the record in memory with its saved file, so a value that Save drops or Load
        // changes shows up under the profile's name.
        ExpectSameRecord(first, again, c.name);
        CloseFile(&first);
        CloseFile(&again);
    }
    // Opened once more after the saving above, so the mode read here has been through a write and
    // not just through the original file.
    HeroFile sepia;
    ASSERT_EQ(OpenProfile(&sepia, "Sepia Zero"_p), noErr);
    ASSERT_EQ(sepia.Load(nullptr, -1, 0), noErr);
    EXPECT_EQ(sepia.videoMode, 2);
    CloseFile(&sepia);
    HeroFile old;
    ASSERT_EQ(OpenProfile(&old, "Old Style"_p), noErr);
    ASSERT_EQ(old.Load(nullptr, -1, 0), noErr);
    // This profile has its own binding for slot 4: an underscore with key 54, the key that New
    // gives slot 6 and that is named "spc". The default Q must not replace it.
    EXPECT_EQ(old.keyChars[4], '_');
    EXPECT_EQ(old.keyNums[4], 54);
    CloseFile(&old);
    EXPECT_TRUE(errors.Reports().empty());
}
