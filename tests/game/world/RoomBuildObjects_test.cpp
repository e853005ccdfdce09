// Building a room's objects from its markers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"

#include "game/model/GH3_HeroRecords.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_RoomBuild.h"
#include "tests/game/RoomBuildFixture.h"
#include "tests/game/shell/LevelsFiles.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace {

// An empty custom levels folder, "GH3 Custom Levels" in a scratch folder of
// its own, for one test; the old one is put back.
class CustomLevelsFolder {
public:
    CustomLevelsFolder()
        : folder_("roombuild"), path_(folder_.Path() + "/GH3 Custom Levels"), saved_(levelsFOLD) {
        EXPECT_FALSE(folder_.Path().empty());
        EXPECT_TRUE(std::filesystem::create_directory(path_));
        EXPECT_EQ(FSSpecFromPath(path_, &levelsFOLD.spec), noErr);
        EXPECT_EQ(levelsFOLD.GetInfo(), noErr);
        levelsFOLD.isValid = 1;
    }
    ~CustomLevelsFolder() {
        levelsFOLD = saved_;
        // Readable again, so that the scratch folder can be removed.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    }
    CustomLevelsFolder(const CustomLevelsFolder&) = delete;
    CustomLevelsFolder& operator=(const CustomLevelsFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Where the folder goes when it is renamed.
    std::string Beside(const char* name) const { return folder_.Path() + "/" + name; }
    // An empty file of the type, by the level editor, its type kept beside it.
    void Create(const char* name, OSType type) {
        FSSpec spec;
        Str255 pname;
        CToPStr(name, pname);
        const OSErr made = FSMakeSpec(levelsFOLD.dirID, pname, &spec);
        ASSERT_TRUE(made == noErr || made == fnfErr) << made;
        ASSERT_EQ(FSCreateDataFile(spec, type, FourCC("GH3E")), noErr);
    }

private:
    TempFolder folder_;
    std::string path_;
    FileClass saved_;
};

// Permissions hold for the rest of the scope, also for a test run as root:
// the effective user is then another, which root's rights do not follow.
class WithoutRootRights {
public:
    WithoutRootRights() : wasRoot_(geteuid() == 0) {
        if (wasRoot_) {
            EXPECT_EQ(seteuid(65534), 0);
        }
    }
    ~WithoutRootRights() {
        if (wasRoot_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

private:
    bool wasRoot_;
};

// A slot as the next prefs save writes it: its file's name, then its
// trophy at the skill, "true" or "false".
std::string SavedSlot(int slot, const char* skill) {
    TextBuffer text;
    HeroPrefsText(heroFILE, &text);
    const std::string prefs(text.Start(), size_t(text.DataSize()));
    auto after = [&](const std::string& key, const char* open, const char* close) {
        const std::string tag = "<key>" + key + "</key>";
        const size_t at = prefs.find(tag);
        if (at == std::string::npos)
            return "(no " + key + ")";
        const size_t from = prefs.find(open, at + tag.size()) + std::strlen(open);
        return prefs.substr(from, prefs.find(close, from) - from);
    };
    const std::string n = std::to_string(slot);
    return after("Custom Levels " + n, "<string>", "</string>") + " " +
           after(std::string(skill) + " Trophy " + n, "<", "/>");
}

class RoomBuildObjectsTest : public RoomBuildTest {
protected:
    std::vector<uint16_t> Layer(char layer) {
        std::vector<uint16_t> out;
        for (int32_t cell = 0; cell < level.numPieces; ++cell)
            out.push_back(level.GetPiece(layer, cell));
        return out;
    }
    int CountLayer(char layer, uint16_t piece) {
        int n = 0;
        for (int32_t cell = 0; cell < level.numPieces; ++cell)
            n += level.GetPiece(layer, cell) == piece;
        return n;
    }
};

bool Same(const Rect& r, short top, short left, short bottom, short right) {
    return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}

TEST_F(RoomBuildObjectsTest, ARoomWithoutExitMarkersKeepsEveryExitEmpty) {
    Room({"......", "......", "######"});
    leftEXIT.secret = 1;
    Build();
    for (const ExitRect* e : {&leftEXIT, &rightEXIT, &upEXIT, &downEXIT, &left2EXIT, &right2EXIT,
                              &up2EXIT, &down2EXIT, &chopLeftEXIT, &chopRightEXIT}) {
        EXPECT_TRUE(e->bottom <= e->top || e->right <= e->left);
        EXPECT_LE(e->bottom, -984);
        EXPECT_LE(e->right, -984);
    }
    EXPECT_EQ(leftEXIT.secret, 0);
    EXPECT_EQ(capture.Reports().size(), 0u) << capture.OnlyText();
}

// Three left-exit markers over a floor 16 pixels down: one exit from the
// settled bottom to the top marker's top, 16 pixels wider to the left.
TEST_F(RoomBuildObjectsTest, AColumnOfExitMarkersGivesOneSettledExit) {
    Room({"......", "......", "......", "......", "......", "______", "######"});
    for (int row = 2; row <= 4; ++row)
        Marker(0, row, 2048);
    Marker(5, 4, 2049);
    Marker(2, 1, 2056); // the flying pack's exit: neither settled nor widened
    SetOption(Cell(0, 3), "Exit Options", nullptr, "Secret Exit", true);
    Build();
    EXPECT_TRUE(Same(leftEXIT, 64, -16, 176, 32));
    EXPECT_EQ(leftEXIT.secret, 1);
    EXPECT_TRUE(Same(rightEXIT, 144, 160, 176, 208));
    EXPECT_EQ(rightEXIT.secret, 0);
    EXPECT_TRUE(Same(chopLeftEXIT, 32, 64, 64, 96));
}

TEST_F(RoomBuildObjectsTest, BeltsAndRoomChangesFollowTheSkill) {
    struct Case {
        uint16_t marker;
        int8_t skill;
        uint16_t layer3; // was 41
        uint16_t layer6;
        uint16_t layer8;
    };
    const Case cases[] = {
        {15480, 0, 0, 2424, 15480}, {15483, 1, 0, 2680, 15483}, {15736, 1, 41, 0, 15736},
        {15741, 2, 0, 2682, 15741}, {15992, 2, 41, 0, 15992},   {15997, 3, 0, 2682, 15997},
        {16248, 1, 41, 0, 16248},   {16248, 2, 0, 0, 16248},    {16249, 3, 286, 0, 16249},
        {16252, 2, 34, 0, 16252},   {16253, 2, 553, 0, 16253},  {16254, 2, 552, 0, 16254},
        {16255, 2, 41, 0, 16255},   {16256, 2, 0, 0, 2827},     {16257, 3, 0, 0, 2828},
        {16504, 2, 41, 0, 16504},   {16504, 3, 0, 0, 16504},    {16512, 3, 0, 0, 2827},
    };
    for (const Case& c : cases) {
        Room({"...", "###"});
        heroFILE.skill = c.skill;
        Put(3, 1, 0, 41);
        Marker(1, 0, c.marker);
        Build();
        EXPECT_EQ(At(3, 1, 0), c.layer3) << c.marker << " at skill " << int(c.skill);
        EXPECT_EQ(At(6, 1, 0), c.layer6) << c.marker << " at skill " << int(c.skill);
        EXPECT_EQ(At(8, 1, 0), c.layer8) << c.marker << " at skill " << int(c.skill);
    }
    Room({"...", "###"});
    heroFILE.skill = 2;
    Put(3, 1, 0, 1069);
    Marker(1, 0, 16253);
    Build();
    EXPECT_EQ(At(3, 1, 0), 555);
}

TEST_F(RoomBuildObjectsTest, CrowsAreThinnedBySkillTheSameWayEveryTime) {
    std::vector<std::vector<uint16_t>> markers;
    for (int run = 0; run < 2; ++run) {
        Room(std::vector<std::string>(10, std::string(10, '.')));
        for (int32_t cell = 0; cell < level.numPieces; ++cell)
            level.SetPiece(8, cell, 1547);
        heroFILE.skill = 1;
        mainSEED = 2024;
        Build();
        markers.push_back(Layer(8));
    }
    EXPECT_EQ(markers[0], markers[1]);
    const int kept = CountLayer(8, 1547);
    EXPECT_GT(kept, 35);
    EXPECT_LT(kept, 65);
    for (int8_t skill : {0, 3}) {
        Room(std::vector<std::string>(10, std::string(10, '.')));
        for (int32_t cell = 0; cell < level.numPieces; ++cell)
            level.SetPiece(8, cell, 1547);
        heroFILE.skill = skill;
        Build();
        if (skill == 0)
            EXPECT_LT(CountLayer(8, 1547), 35);
        else
            EXPECT_GT(CountLayer(8, 1547), 55);
    }
}

TEST_F(RoomBuildObjectsTest, TheOrbDoorOpensAtFivePedestalOrbs) {
    CToPStr("Test Room", levelNAME);
    for (int orbs : {4, 5}) {
        Room({"......", "......", "......", "......", "......", "......", "######"});
        for (int n = 0; n < orbs; ++n)
            heroFILE.SetQuestOrbLocation("GH3 Levels"_p, "Somewhere"_p, int16_t(n));
        Put(3, 2, 0, 168);
        for (int row = 1; row <= 4; ++row)
            Put(3, 2, row, 169);
        Build();
        if (orbs == 4) {
            EXPECT_EQ(At(3, 2, 0), 168);
            EXPECT_EQ(At(3, 2, 4), 169);
            continue;
        }
        EXPECT_EQ(At(3, 2, 0), 1448);
        EXPECT_EQ(At(3, 3, 0), 1449);
        EXPECT_EQ(At(3, 2, 1), 1704);
        EXPECT_EQ(At(3, 3, 1), 1705);
        for (int row = 2; row <= 4; ++row)
            EXPECT_EQ(At(3, 2, row), 0) << row;
    }
}

TEST_F(RoomBuildObjectsTest, ArrivalDoorMarkersCountTheChoices) {
    Room({"......", "######"});
    Marker(1, 0, 2058);
    Marker(3, 0, 2060);
    std::vector<int> seen(3, 0);
    for (uint32_t seed = 1; seed < 40; ++seed) {
        mainSEED = seed;
        Build();
        ASSERT_EQ(levelEXTRA.doorChoices, 3);
        ASSERT_GE(levelEXTRA.doorChoice, 0);
        ASSERT_LT(levelEXTRA.doorChoice, 3);
        ++seen[size_t(levelEXTRA.doorChoice)];
    }
    EXPECT_GT(seen[0] * seen[1] * seen[2], 0);
    Room({"......", "######"});
    Build();
    EXPECT_EQ(levelEXTRA.doorChoices, 0);
    EXPECT_EQ(levelEXTRA.doorChoice, 0);
}

TEST_F(RoomBuildObjectsTest, LeafFallFillsDownToTheFloorAndSparesASecondMarker) {
    Room({"....", "....", "....", "....", "....", "....", "####"});
    Marker(1, 0, 1548);
    Marker(2, 0, 1549);
    Marker(2, 3, 1549);
    Marker(1, 2, 2577); // a stamp in the way keeps its place
    Build();
    EXPECT_EQ(At(8, 1, 1), 1548);
    EXPECT_EQ(At(8, 1, 2), 2577);
    EXPECT_EQ(At(8, 1, 3), 1548);
    EXPECT_EQ(At(8, 1, 5), 1548);
    EXPECT_EQ(At(8, 1, 6), 0) << "the floor row";
    EXPECT_EQ(At(8, 2, 1), 1549);
    EXPECT_EQ(At(8, 2, 2), 1549);
    EXPECT_EQ(At(8, 2, 3), 1549);
    EXPECT_EQ(At(8, 2, 5), 1549);
    // A ceiling code stops the fill too.
    Room({"....", "....", ".1..", "....", "####"});
    Marker(1, 0, 1548);
    Build();
    EXPECT_EQ(At(8, 1, 1), 1548);
    EXPECT_EQ(At(8, 1, 2), 0);
    EXPECT_EQ(At(8, 1, 3), 0);
}

TEST_F(RoomBuildObjectsTest, OrbsShowOnThePedestalsOfTheRoomTheyWerePlacedIn) {
    CToPStr("Test Room", levelNAME);
    Room({"........", "........", "########"});
    const uint16_t pedestals[] = {8096, 8097, 8099, 8100, 9120};
    for (int i = 0; i < 5; ++i)
        Put(4, i + (i > 1 ? 1 : 0) + (i > 3 ? 1 : 0), 1, pedestals[i]);
    Build();
    EXPECT_EQ(At(4, 0, 1), 8096) << "no orb placed here yet";

    heroFILE.SetExtraOrbLocation("GH3 Levels"_p, "Test Room"_p, 3);
    Room({"........", "........", "########"});
    for (int c = 0; c < 8; ++c)
        Put(4, c, 0, 1);
    Put(4, 0, 1, 8096);
    Put(4, 1, 1, 8097);
    Put(4, 3, 1, 8099);
    Put(4, 4, 1, 8100);
    Put(4, 6, 1, 9120);
    Build();
    EXPECT_EQ(Row(4, 1), (std::vector<uint16_t>{8352, 8353, 8354, 8355, 8356, 8357, 9121, 0}));
    EXPECT_EQ(Row(4, 0), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 8865, 1}));

    // An orb placed in another levels file is not this room's.
    heroFILE.SetExtraOrbLocation("My Levels"_p, "Test Room"_p, 3);
    Room({"........", "........", "########"});
    Put(4, 0, 1, 8096);
    Build();
    EXPECT_EQ(At(4, 0, 1), 8096);
}

// An orb's room stored as the 31 characters a profile once kept of a
// longer name is that room's, unless the levels file has a room of exactly
// that name: then it is that room's alone.
TEST_F(RoomBuildObjectsTest, AnOrbsRoomStoredCutIsTheLongerRoomsUnlessARoomBearsIt) {
    const std::string keep = "The Great Hall of the Eastern Tower Keep";
    const std::string cut = keep.substr(0, 31);
    CustomLevelsFolder folder;
    const FileClass keptFile = levelsFILE;
    for (const bool cutRoomThere : {false, true}) {
        SCOPED_TRACE(cutRoomThere ? "a room bears the cut name" : "no room bears it");
        const std::string path = folder.Path() + "/My Levels";
        std::filesystem::remove(path);
        std::vector<const char*> rooms = {keep.c_str()};
        if (cutRoomThere)
            rooms.push_back(cut.c_str());
        WriteLevelsFile(path, FourCC("CUST"), rooms);
        levelsFILE.Init();
        ASSERT_EQ(FSSpecFromPath(path, &levelsFILE.spec), noErr);
        ASSERT_EQ(OpenFile(&levelsFILE, 0, 0, 0), noErr);
        heroFILE.SetExtraOrbLocation("My Levels"_p, PStr(cut.c_str()), 3);
        CToPStr(keep.c_str(), levelNAME);
        Room({"........", "........", "########"});
        level.builtIn = 0;
        Put(4, 0, 1, 8096);
        Build();
        EXPECT_EQ(At(4, 0, 1), cutRoomThere ? 8096 : 8352);
        CloseFile(&levelsFILE);
    }
    levelsFILE = keptFile;
}

TEST_F(RoomBuildObjectsTest, HomePedestalsShowEmptyWhereTheirOrbWasTaken) {
    CToPStr("Library", levelNAME);
    Room({"..........", "..........", "##########"});
    Put(4, 0, 1, 8352);
    Put(4, 2, 1, 8353); // library orb 1
    Put(4, 4, 1, 8352); // library orb 2: never taken
    heroFILE.SetExtraOrbLocation("GH3 Levels"_p, "Elsewhere"_p, 0);
    heroFILE.SetExtraOrbLocation("GH3 Levels"_p, "Elsewhere"_p, 1);
    Build();
    EXPECT_EQ(Row(4, 1), (std::vector<uint16_t>{8096, 0, 8097, 8098, 8352, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Row(4, 0), (std::vector<uint16_t>{7840, 0, 7841, 7842, 0, 0, 0, 0, 0, 0}));

    // In room 129 the pedestal orbs count; a custom room of the name does not.
    levelNAME[0] = 0;
    levelNUM = 129;
    Room({"....", "....", "####"});
    Put(4, 0, 1, 8352);
    heroFILE.SetQuestOrbLocation("GH3 Levels"_p, "Elsewhere"_p, 0);
    Build();
    EXPECT_EQ(At(4, 0, 1), 8096);
    Room({"....", "....", "####"});
    level.builtIn = 0;
    Put(4, 0, 1, 8352);
    Build();
    EXPECT_EQ(At(4, 0, 1), 8352);
}

TEST_F(RoomBuildObjectsTest, TheLaboratoryShowsTrophiesAndWhereTheHeroReturns) {
    CustomLevelsFolder folder;
    CToPStr("Laboratory", levelNAME);
    heroFILE.skill = 2;
    heroFILE.customSlot = 1;
    Room({"..........", "..........", "..........", "##########"});
    // Doors count from the last cell: the rightmost is slot 0.
    for (int c : {1, 4, 7})
        Put(2, c, 2, 18125);
    Marker(9, 2, 3603); // the room's own start goes while a slot is played
    heroFILE.customTrophies[2][0] = 1;
    heroFILE.customTrophies[2][2] = 1;
    for (int k = 0; k < kCustomLevelSlots; ++k)
        CToPStr("Gone", heroFILE.customLevelsName[uint32_t(k)]);
    Build();
    // No custom levels file is there: every slot is emptied with its trophy,
    // and each is told.
    for (int k = 0; k < kCustomLevelSlots; ++k)
        EXPECT_EQ(heroFILE.customLevelsName[uint32_t(k)][0], 0);
    EXPECT_EQ(heroFILE.customTrophies[2][0], 0);
    EXPECT_EQ(ShownTexts().size(), size_t(kCustomLevelSlots));
    EXPECT_EQ(At(8, 9, 2), 0);
    // Slot 1's door at column 4: the start right of it with its stamps.
    EXPECT_EQ(At(8, 5, 0), 3344);
    EXPECT_EQ(At(8, 5, 1), 3088);
    EXPECT_EQ(At(8, 5, 2), 3603);
    EXPECT_EQ(At(8, 7, 0), 0);
    // The built-in room ends the custom slot.
    EXPECT_EQ(heroFILE.customSlot, -1);
}

// Only a file that is gone from the custom levels folder (none of that
// name, case counted) empties its slot with its trophy. A slot whose file
// is there but cannot be used keeps both, and the alert names the file and
// says why; a usable file is kept without a word.
TEST_F(RoomBuildObjectsTest, TheLaboratoryEmptiesOnlyTheSlotsWhoseFilesAreGone) {
    CustomLevelsFolder folder;
    const std::string at = folder.Path() + "/";
    folder.Create("Kept", FourCC("CUST"));
    folder.Create("Wrong Type", FourCC("TEXT"));
    std::ofstream(at + "Empty").flush();
    ASSERT_EQ(ResCreateFile(at + "Single", FourCC("CUST"), FourCC("GH3E")), noErr);
    std::filesystem::copy_file(at + "Single", at + "Cut");
    std::filesystem::resize_file(at + "Cut", 4);
    std::filesystem::create_directory(at + "Folder");
    ASSERT_EQ(mkfifo((at + "Pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(at + "nowhere", at + "Dangling");
    std::filesystem::create_symlink(at + "Loop", at + "Loop");
    std::filesystem::create_symlink(at + "Single", at + "Link");
    const std::string gone = "is gone, so its slot in the Laboratory is now empty.";
    const std::string kept = "cannot be read now.  Its slot in the Laboratory keeps it, and its "
                             "trophies.";
    const struct {
        const char* name;
        bool keeps;
        std::string why; // the reason line; empty when nothing is told
    } cases[] = {
        {"Kept", true, ""},
        {"Link", true, ""},
        {"Gone", false, "\"Gone\": it is not in the \"GH3 Custom Levels\" folder"},
        {"kept", false, "\"kept\": it is not in the \"GH3 Custom Levels\" folder"},
        {"Wrong Type", true, "\"Wrong Type\": it is not a custom levels file"},
        {"Empty", true, "\"Empty\": it is damaged"},
        {"Cut", true, "\"Cut\": it is damaged"},
        {"Folder", true, "\"Folder\": it is a folder"},
        {"Pipe", true, "\"Pipe\": it is not a regular file (a pipe, device or socket)"},
        {"Dangling", true, "\"Dangling\": it is a link to an item that does not exist"},
        {"Loop", true, "\"Loop\": it is a link that leads round in a loop"},
    };
    CToPStr("Laboratory", levelNAME);
    heroFILE.skill = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetCustomLevelsTold();
        CToPStr(c.name, heroFILE.customLevelsName[0]);
        heroFILE.customTrophies[2][0] = 1;
        Room({"..........", "..........", "..........", "##########"});
        Put(2, 7, 2, 18125);
        Build();
        EXPECT_EQ(PascalText(heroFILE.customLevelsName[0]), c.keeps ? c.name : "");
        EXPECT_EQ(heroFILE.customTrophies[2][0], c.keeps ? 1 : 0);
        EXPECT_EQ(At(8, 7, 1), c.keeps ? 10 : 0); // the trophy on its stand
        const std::vector<std::string> shown = ShownTexts();
        if (c.why.empty()) {
            EXPECT_TRUE(shown.empty()) << shown[0];
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "Error:  The custom levels file \xD2" + std::string(c.name) + "\xD3 " +
                                (c.keeps ? kept : gone) + "|" + c.why);
        // A slot kept is told once in a game; the next game tells it again.
        if (c.keeps) {
            Build();
            EXPECT_EQ(ShownTexts().size(), 1u);
            ForgetCustomLevelsTold();
            Build();
            EXPECT_EQ(ShownTexts().size(), 2u);
        }
    }
}

// Only a file gone from a folder that is there empties its slot. A folder
// that cannot be listed (not there, renamed, a file in its place, unreadable,
// never set up) says nothing of the files in it: every slot keeps its file
// and its trophies, also in what the next prefs save writes, and one alert
// names the folder and says why, once in a game.
TEST_F(RoomBuildObjectsTest, TheLaboratoryEmptiesASlotOnlyWhenItsFileIsGoneFromTheFolder) {
    enum class Folder { There, Removed, Renamed, AFile, Unreadable, NotSetUp };
    const struct {
        Folder state;
        const char* why; // the folder's reason line; null while it can be listed
    } folders[] = {
        {Folder::There, nullptr},
        {Folder::Removed, "\"GH3 Custom Levels\": the folder is not there"},
        {Folder::Renamed, "\"GH3 Custom Levels\": the folder is not there"},
        {Folder::AFile, "\"GH3 Custom Levels\": it is not a folder"},
        {Folder::Unreadable,
         "\"GH3 Custom Levels\": the folder cannot be read (permission denied)"},
        {Folder::NotSetUp, "\"GH3 Custom Levels\": the folder cannot be used"},
    };
    enum class File { There, Gone, Damaged };
    const struct {
        File state;
        std::string told; // while the folder can be listed; empty: nothing
    } files[] = {
        {File::There, ""},
        {File::Gone, "Error:  The custom levels file \xD2"
                     "Castle Keep\xD3 is gone, so its slot in "
                     "the Laboratory is now empty.|\"Castle Keep\": it is not in the \"GH3 Custom "
                     "Levels\" folder"},
        {File::Damaged, "Error:  The custom levels file \xD2"
                        "Castle Keep\xD3 cannot be read now.  Its "
                        "slot in the Laboratory keeps it, and its trophies.|\"Castle Keep\": it is "
                        "damaged"},
    };
    CToPStr("Laboratory", levelNAME);
    heroFILE.skill = 2;
    for (const auto& f : folders) {
        for (const auto& c : files) {
            SCOPED_TRACE(testing::Message()
                         << "folder " << int(f.state) << ", file " << int(c.state));
            CustomLevelsFolder folder;
            const std::string at = folder.Path() + "/";
            // Slot 3's file is always there: a folder that cannot be listed
            // keeps it too, without a second alert.
            folder.Create("Keep", FourCC("CUST"));
            if (c.state == File::There)
                folder.Create("Castle Keep", FourCC("CUST"));
            else if (c.state == File::Damaged) {
                // Cut short within its header.
                ASSERT_EQ(ResCreateFile(at + "Castle Keep", FourCC("CUST"), FourCC("GH3E")), noErr);
                std::filesystem::resize_file(at + "Castle Keep", 4);
            }
            namespace fs = std::filesystem;
            switch (f.state) {
            case Folder::There:
                break;
            case Folder::Removed:
                fs::remove_all(folder.Path());
                break;
            case Folder::Renamed:
                fs::rename(folder.Path(), folder.Beside("Old Levels"));
                break;
            case Folder::AFile:
                fs::rename(folder.Path(), folder.Beside("Old Levels"));
                std::ofstream(folder.Path()) << "a file";
                break;
            case Folder::Unreadable:
                fs::permissions(folder.Path(), fs::perms::none);
                break;
            case Folder::NotSetUp:
                levelsFOLD.Init();
                break;
            }
            ForgetCustomLevelsTold();
            CToPStr("Castle Keep", heroFILE.customLevelsName[0]);
            CToPStr("Keep", heroFILE.customLevelsName[3]);
            heroFILE.customTrophies[2][0] = heroFILE.customTrophies[2][3] = 1;
            heroFILE.customTrophies[1][0] = 1;
            Room({"....", "....", "####"});
            {
                std::optional<WithoutRootRights> asAPlayer;
                if (f.state == Folder::Unreadable)
                    asAPlayer.emplace();
                Build();
                Build(); // the Laboratory entered again in the same game
            }
            const bool emptied = !f.why && c.state == File::Gone;
            EXPECT_EQ(SavedSlot(0, "Intermediate"), emptied ? " false" : "Castle Keep true");
            // Only the trophy at the skill played goes with the file.
            EXPECT_EQ(SavedSlot(0, "Beginner"), emptied ? " true" : "Castle Keep true");
            EXPECT_EQ(SavedSlot(3, "Intermediate"), "Keep true");
            const std::string told =
                f.why ? "Error:  The custom levels folder cannot be used now.  The slots in the "
                        "Laboratory keep their files, and their trophies.|" +
                            std::string(f.why)
                      : c.told;
            const std::vector<std::string> shown = ShownTexts();
            EXPECT_EQ(shown,
                      told.empty() ? std::vector<std::string>{} : std::vector<std::string>{told});
        }
    }
}

TEST_F(RoomBuildObjectsTest, UnbuildFollowsThePackAndTheOpenedPassages) {
    auto room = [&] {
        Room({"........", "........", "........", "........", "########"});
        Put(3, 0, 3, 5774);
        Put(3, 1, 3, 5779);
        Put(3, 3, 3, 1867);
        Put(4, 0, 1, 2965);
        Put(4, 1, 1, 2960);
        Put(4, 4, 1, 8038);
        Put(4, 5, 0, 55);
    };
    room();
    const std::vector<uint16_t> before3 = Row(3, 3);
    UnbuildLevelObjects(&level, &levelEXTRA);
    EXPECT_EQ(Row(3, 3), before3);
    EXPECT_EQ(At(4, 4, 1), 8038);

    room();
    HERO.flying = 1;
    heroFILE.special[kGHShieldOpen] = 1;
    heroFILE.special[kWitchCaveOpen] = 1;
    UnbuildLevelObjects(&level, &levelEXTRA);
    EXPECT_EQ(At(3, 0, 3), 5773);
    EXPECT_EQ(At(3, 0, 2), 5517);
    EXPECT_EQ(At(3, 0, 1), 5261);
    EXPECT_EQ(At(3, 1, 3), 5780);
    EXPECT_EQ(At(3, 1, 2), 5524);
    EXPECT_EQ(At(3, 1, 1), 5268);
    EXPECT_EQ(Row(3, 2)[3], 1099);
    EXPECT_EQ(Row(3, 2)[5], 1101);
    EXPECT_EQ(Row(3, 3)[3], 1355);
    EXPECT_EQ(Row(3, 3)[5], 1357);
    EXPECT_EQ(At(4, 0, 1), 2964);
    EXPECT_EQ(At(4, 0, 0), 0);
    EXPECT_EQ(At(4, 1, 1), 2961);
    EXPECT_EQ(At(4, 4, 0), 8809);
    EXPECT_EQ(At(4, 4, 1), 9065);
    EXPECT_EQ(At(4, 5, 1), 0);
    EXPECT_EQ(At(4, 5, 0), 0);
    EXPECT_EQ(At(4, 6, 1), 0);
}

// Decoration draws from the generator, so one seed builds one room.
TEST_F(RoomBuildObjectsTest, OneSeedBuildsTheSameRoomTwice) {
    std::vector<std::vector<uint16_t>> layers;
    for (int run = 0; run < 2; ++run) {
        Room({"..........", "..........", "..........", "##########"});
        for (int c = 1; c < 9; c += 3) {
            Put(6, c, 1, c % 2 ? 17228 : 17231);
            Put(6, c, 2, 17229);
            Marker(c, 0, 1547);
        }
        mainSEED = 99;
        Build();
        for (char layer : {3, 4, 6, 7, 8})
            layers.push_back(Layer(layer));
    }
    EXPECT_EQ(std::vector<std::vector<uint16_t>>(layers.begin(), layers.begin() + 5),
              std::vector<std::vector<uint16_t>>(layers.begin() + 5, layers.end()));
    // The decoration went into layer 7 beside each source; the texture then
    // replaced the sources.
    EXPECT_GE(At(7, 0, 1), 17468);
    EXPECT_LE(At(7, 0, 1), 17482);
    EXPECT_EQ(At(7, 1, 1) - At(7, 0, 1), 1);
    EXPECT_EQ(At(7, 0, 2) - At(7, 0, 1), 256);
    EXPECT_NE(At(6, 1, 1), 17228);
}

} // namespace
