// The level-extra property list: reading, writing, the older fixed form,
// the piece-set flags and the custom piece property.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Files.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/shell/GH3_Main.h"
#include "game/world/GH3_LevelExtraIO.h"
#include "tests/game/RoomBuildFixture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/Pascal.h"

namespace {

// These tests drive the level-extra reader, writer and older-form reader on a one-row room: raw
// bytes go into level.extraData, a load call runs, and the results are read from the global
// levelEXTRA. A save is checked by reading the handle back as text and loading it again. Many
// tests first plant stale values, so that a field left alone can be told from one that was reset.
// A second fixture needs no room: it paints a single 32 x 32 piece and its alpha map, and checks
// the property worked out from their pixels.
class RoomBuildLevelExtraTest : public RoomBuildTest {
protected:
    void SetUp() override {
        RoomBuildTest::SetUp();
        Room({"...."});
        CToPStr("Test Room", levelNAME);
    }
    void TearDown() override {
        // AddSet allocated these sets with new, so they are deleted here, and each slot is nulled
        // so that nothing run later follows a freed pointer.
        for (uint32_t i = 0; i < level.pset.Size(); ++i) {
            delete level.pset[i];
            level.pset[i] = nullptr;
        }
        // levelEXTRA is global and outlives the test, so exits and origin are zeroed by hand; Init
        // would not do it, since it keeps the exits.
        for (Array<short>* a : {&levelEXTRA.sideExit, &levelEXTRA.sideExit2, &levelEXTRA.doorExit})
            for (uint32_t i = 0; i < a->Size(); ++i)
                (*a)[i] = 0;
        levelEXTRA.OriginH = levelEXTRA.OriginV = 0;
        RoomBuildTest::TearDown();
    }
    // Replaces the handle's contents. An empty string gives a handle of size 0, not a null one;
    // the null handle is a case of its own.
    void SetExtra(const std::string& bytes) {
        if (level.extraData)
            DisposeHandle(level.extraData);
        level.extraData = NewHandleClear(bytes.size());
        if (!bytes.empty())
            std::memcpy(*level.extraData, bytes.data(), bytes.size());
    }
    std::string Extra() const {
        if (!level.extraData)
            return {};
        // The length comes from the handle, so zero bytes inside the data do not cut the string
        // short.
        return std::string(*level.extraData, GetHandleSize(level.extraData));
    }
    // A piece set holding `count` pieces from base, their mask tiles given.
    void AddSet(const char* name, uint16_t base, const std::vector<short>& masks) {
        auto* set = new PieceSet;
        CToPStr(name, set->name);
        set->basePiece = base;
        set->piecesH = int16_t(masks.size());
        set->piecesV = 1;
        set->numPieces = int16_t(masks.size());
        set->maskTable.ManualInit(uint32_t(masks.size()));
        for (size_t i = 0; i < masks.size(); ++i)
            set->maskTable[uint32_t(i)] = masks[i];
        // psetName, pset and numPsets must grow together: the old size n is the new set's index in
        // both arrays, and the count becomes n + 1.
        const uint32_t n = level.pset.Size();
        level.pset.Resize(n + 1);
        level.pset[n] = set;
        level.psetName.Resize(n + 1);
        CopyString(set->name, level.psetName[n]);
        level.numPsets = int16_t(n + 1);
    }
};

// 65535 is -1 in 16 bits, and 131077 is 2 * 65536 + 5, which leaves 5. Most doors and OriginV are
// left out to exercise missing keys, and Pieces is present but empty.
const char* const kExits =
    "<dict>\r<key>Exits</key>\r<dict>\r<key>Left</key>\r<integer>65535</integer>\r"
    "<key>Right</key>\r<integer>12</integer>\r<key>Door4</key>\r<integer>131077</integer>\r"
    "</dict>\r<key>ResizeOrigin</key>\r<dict>\r<key>OriginH</key>\r<integer>3</integer>\r"
    "</dict>\r<key>Pieces</key>\r<dict>\r</dict>\r</dict>";

TEST_F(RoomBuildLevelExtraTest, ExitsAndOriginSurviveASaveAndARead) {
    SetExtra(kExits);
    // Stale values: the load has to overwrite both, though the list mentions neither.
    levelEXTRA.doorExit[5] = 99;
    CToPStr("Somewhere", levelEXTRA.fallLevel);
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.sideExit[0], -1);
    EXPECT_EQ(levelEXTRA.sideExit[1], 12);
    EXPECT_EQ(levelEXTRA.doorExit[4], 5) << "the low 16 bits of any number";
    EXPECT_EQ(levelEXTRA.doorExit[5], 0) << "a missing key reads 0";
    EXPECT_EQ(levelEXTRA.OriginH, 3);
    EXPECT_EQ(levelEXTRA.OriginV, 0);
    EXPECT_EQ(levelEXTRA.fallLevel[0], 0);
    ASSERT_NE(levelEXTRA.piecesTag, nullptr);
    // The missing keys were added to the tree with 0.
    int32_t door5 = -7;
    // door5 starts at -7 so that the 0 checked below can only have been written by GetNumber.
    ASSERT_NE(levelEXTRA.FindDictionary("Exits", 0)->GetNumber("Door5", &door5, 0), nullptr);
    EXPECT_EQ(door5, 0);

    // A negative exit is written as its unsigned 16-bit value: -2 becomes 65536 - 2 = 65534, the
    // text looked for below.
    levelEXTRA.sideExit2[3] = -2;
    GH3_SaveLevelExtra(&level, &levelEXTRA);
    const std::string text = Extra();
    EXPECT_NE(text.find("<key>Door5</key>"), std::string::npos);
    EXPECT_NE(text.find("65535"), std::string::npos);
    EXPECT_NE(text.find("65534"), std::string::npos);
    EXPECT_EQ(text.find("Pieces"), std::string::npos) << "an empty Pieces is dropped";
    EXPECT_LT(text.find("<key>Left</key>"), text.find("<key>Door7</key>"));
    // The pointer has to go together with the dropped dictionary, or it would be left dangling.
    EXPECT_EQ(levelEXTRA.piecesTag, nullptr);

    // Overwrites every exit in memory, so the values checked after the second load can only come
    // from the saved bytes.
    for (Array<short>* a : {&levelEXTRA.sideExit, &levelEXTRA.sideExit2, &levelEXTRA.doorExit})
        for (uint32_t i = 0; i < a->Size(); ++i)
            (*a)[i] = 77;
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.sideExit[0], -1);
    EXPECT_EQ(levelEXTRA.sideExit2[3], -2);
    EXPECT_EQ(levelEXTRA.doorExit[5], 0);
    EXPECT_EQ(levelEXTRA.doorExit[4], 5);
}

TEST_F(RoomBuildLevelExtraTest, EmptyOrDamagedExtraDataLeavesAnEmptyTreeAndTheExits) {
    // Four kinds of bad input: no bytes, text without a tag, a list cut off inside a key, and a
    // well-formed list whose Exits is a number where a dictionary is expected.
    for (const char* bytes : {"", "no list here", "<dict><key>Exits</key><dict><key>Left",
                              "<dict>\r<key>Exits</key>\r<integer>4</integer>\r</dict>"}) {
        SetExtra(bytes);
        // The old dictionary must vanish while the 44 and the 9 must stay: the tree is emptied
        // even when nothing can be read, but the fields change only when there is something to
        // read.
        levelEXTRA.NewDictionary("Old");
        levelEXTRA.sideExit[2] = 44;
        levelEXTRA.OriginV = 9;
        GH3_LoadLevelExtra(&level, &levelEXTRA);
        EXPECT_EQ(levelEXTRA.piecesTag, nullptr) << bytes;
        EXPECT_EQ(levelEXTRA.FindDictionary("Old", 0), nullptr) << bytes;
        EXPECT_EQ(levelEXTRA.sideExit[2], 44) << bytes;
        EXPECT_EQ(levelEXTRA.OriginV, 9) << bytes;
    }
    if (level.extraData)
        DisposeHandle(level.extraData);
    // DisposeHandle does not clear the variable, so it is nulled here, both for the null-handle
    // case and to keep SetExtra from disposing of it twice.
    level.extraData = nullptr;
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.NumChildren(), 0);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(RoomBuildLevelExtraTest, TheOldFormGetsItsOriginOrGrows) {
    std::string bytes;
    // Sixteen big-endian shorts, 1 to 16, make 32 bytes. The checks below show their order:
    // sideExit 0-3, doorExit 0-3, sideExit2 0-3, then doorExit 4-7.
    for (int n = 0; n < 16; ++n) {
        bytes.push_back(char(0));
        bytes.push_back(char(n + 1));
    }
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFF);
    // The 32 bytes hold no origin, so these stale 5s must become 0, and the handle must grow by
    // two shorts, from 32 to 36 bytes.
    levelEXTRA.OriginH = levelEXTRA.OriginV = 5;
    SetExtra(bytes);
    GH3_LoadLevelExtra_Old(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.sideExit[0], -1);
    EXPECT_EQ(levelEXTRA.sideExit[3], 4);
    EXPECT_EQ(levelEXTRA.doorExit[0], 5);
    EXPECT_EQ(levelEXTRA.doorExit[3], 8);
    EXPECT_EQ(levelEXTRA.sideExit2[0], 9);
    EXPECT_EQ(levelEXTRA.doorExit[4], 13);
    EXPECT_EQ(levelEXTRA.doorExit[7], 16);
    EXPECT_EQ(levelEXTRA.OriginH, 0);
    EXPECT_EQ(levelEXTRA.OriginV, 0);
    EXPECT_EQ(GetHandleSize(level.extraData), 36u);

    // The explicit length is needed because the literal starts with a zero byte. With the origin
    // present the data is already 36 bytes long and must not grow again.
    bytes += std::string("\x00\x07\x00\x08", 4);
    SetExtra(bytes);
    GH3_LoadLevelExtra_Old(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.OriginH, 7);
    EXPECT_EQ(levelEXTRA.OriginV, 8);
    EXPECT_EQ(GetHandleSize(level.extraData), 36u);

    // Shorter data fills what it holds.
    levelEXTRA.doorExit[7] = 55;
    // Three bytes hold one whole short, 0x0021 = 33, and half of another; the last door's 55 must
    // survive.
    SetExtra(std::string("\x00\x21\x00", 3));
    GH3_LoadLevelExtra_Old(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.sideExit[0], 33);
    EXPECT_EQ(levelEXTRA.doorExit[7], 55);
}

TEST_F(RoomBuildLevelExtraTest, StairPiecesComeFromTheFirstSetWithMask249) {
    SetExtra("");
    // Stale values again: with no mask 249 in any set, the load must reset both stair pieces to 0.
    levelEXTRA.stairPieceL = levelEXTRA.stairPieceR = 7;
    AddSet("Plain", 256, {1, 2, 3});
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.stairPieceL, 0);
    EXPECT_EQ(levelEXTRA.stairPieceR, 0);

    AddSet("Stairs", 512, {0, 0, 249, 249});
    // This later set has a 249 too, but the expected pieces, 513 and 514, belong to the set based
    // at 512.
    AddSet("More Stairs", 768, {0, 249});
    GH3_LoadLevelExtra(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.stairPieceL, 513);
    EXPECT_EQ(levelEXTRA.stairPieceR, 514);
}

TEST_F(RoomBuildLevelExtraTest, PieceSetNamesSetTheRoomFlags) {
    struct Case {
        std::vector<const char*> sets;
        bool water, roots;
    };
    // Names must match in case as well: "water" and "Tangled roots" set nothing, and a match
    // counts in second place too.
    const Case cases[] = {
        {{"Castle Basic"}, false, false},  {{"Castle Basic", "Water"}, true, false},
        {{"water"}, false, false},         {{"Tangled Roots", "Water"}, true, true},
        {{"Tangled roots"}, false, false},
    };
    for (const Case& c : cases) {
        Room({"...."});
        // Only the names and their count are filled in, with no PieceSet created, because the
        // check goes by name alone.
        level.psetName.Resize(uint32_t(c.sets.size()));
        for (size_t i = 0; i < c.sets.size(); ++i)
            CToPStr(c.sets[i], level.psetName[uint32_t(i)]);
        level.numPsets = int16_t(c.sets.size());
        // Planted so that the check has to clear it for a room that is not named Laboratory.
        levelEXTRA.isLaboratory = 1;
        GH3_CheckPieceSets(&level, &levelEXTRA);
        EXPECT_EQ(levelEXTRA.hasWater, c.water) << c.sets[0];
        EXPECT_EQ(levelEXTRA.hasRoots, c.roots) << c.sets[0];
        EXPECT_EQ(levelEXTRA.isLaboratory, 0);
    }
    CToPStr("Laboratory", levelNAME);
    GH3_CheckPieceSets(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.isLaboratory, 1);
    // The name alone is not enough: the flag also needs builtIn to be set.
    level.builtIn = 0; // a custom room of the name
    GH3_CheckPieceSets(&level, &levelEXTRA);
    EXPECT_EQ(levelEXTRA.isLaboratory, 0);
}

TEST_F(RoomBuildLevelExtraTest, TheLevelsPopupListsTheLevelsFilesRooms) {
    FileClass saved = levelsFILE;
    // One path is one open resource file: the levels file a game started
    // earlier in the process opened serves, and stays open.
    const bool gameLevels = gh3LevelsFILE.isOpen;
    if (gameLevels) {
        levelsFILE = gh3LevelsFILE;
    } else {
        ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/GH3 Levels", &levelsFILE.spec), noErr);
        ASSERT_EQ(OpenFile(&levelsFILE, 0, 0, 1), noErr);
    }
    MenuRef menu = NewMenu(300, "Rooms"_p);
    const int16_t rooms = BuildLevelsPopup(menu);
    EXPECT_GE(rooms, 13);
    EXPECT_EQ(CountMenuItems(menu), rooms);
    DisposeMenu(menu);
    // Only a file opened by this test is closed; one borrowed from gh3LevelsFILE must stay open
    // for its owner.
    if (!gameLevels)
        CloseFile(&levelsFILE);
    levelsFILE = saved;
    EXPECT_TRUE(ShownTexts().empty());

    mainLEVEL.skyMap.shownH = 700;
    mainLEVEL.skyMap.shownV = -3;
    ResetScrolling();
    EXPECT_EQ(mainLEVEL.skyMap.shownH, 0);
    EXPECT_EQ(mainLEVEL.skyMap.shownV, 0);
}

TEST_F(RoomBuildLevelExtraTest, InitClearsTheVisitsStateAndKeepsTheRoomsRecord) {
    CToPStr("Elsewhere", levelEXTRA.fallLevel);
    levelEXTRA.cloudDelay = levelEXTRA.forestFore = levelEXTRA.isLaboratory = 1;
    levelEXTRA.doorChoices = 3;
    levelEXTRA.bigBirdTime = levelEXTRA.birdDelay2 = 9;
    levelEXTRA.stairPieceL = 500;
    levelEXTRA.trapSet = levelEXTRA.heroCarried = 1;
    levelEXTRA.comboStep = 2;
    levelEXTRA.comboMatch[1] = levelEXTRA.comboSwitch[2] = 3;
    levelEXTRA.sideExit[0] = 44;
    levelEXTRA.hasWater = 1;
    levelEXTRA.Init();
    EXPECT_EQ(levelEXTRA.fallLevel[0], 0);
    // The fields are summed to keep the check short; each was given a positive value above.
    EXPECT_EQ(levelEXTRA.cloudDelay + levelEXTRA.forestFore + levelEXTRA.isLaboratory, 0);
    EXPECT_EQ(levelEXTRA.doorChoices, 0);
    EXPECT_EQ(levelEXTRA.bigBirdTime + levelEXTRA.birdDelay2, 0);
    EXPECT_EQ(levelEXTRA.stairPieceL, 0);
    EXPECT_EQ(levelEXTRA.trapSet + levelEXTRA.heroCarried + levelEXTRA.comboStep, 0);
    EXPECT_EQ(levelEXTRA.comboMatch[1] + levelEXTRA.comboSwitch[2], 0);
    // The exits and the piece-set flags are the room's, not the visit's.
    EXPECT_EQ(levelEXTRA.sideExit[0], 44);
    EXPECT_EQ(levelEXTRA.hasWater, 1);
    // TearDown resets the exits but not this flag, so it is cleared here to keep it from leaking
    // into later tests.
    levelEXTRA.hasWater = 0;
}

// ---- The custom piece property -------------------------------------------------------------

class RoomBuildPiecePropTest : public ::testing::Test {
protected:
    static constexpr uint16_t kShadow = 0x1234; // a 15-bit shadow colour
    static constexpr uint16_t kWhite = 0x7FFF;
    static constexpr uint16_t kGrey = 0x4210;

    void SetUp() override {
        // One entry for each 15-bit colour, each mapping to itself; only the kShadow entry,
        // 0x8001, has its top bit set.
        table.resize(32768);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = uint16_t(i);
        table[kShadow] = 0x8001;
        savedTable = shadTABLE;
        // The global now points into this vector's storage, so the table must not be resized
        // during a test, and TearDown puts the old pointer back before the vector is destroyed.
        shadTABLE = table.data();
        set.pieceWidth = set.pieceHeight = 32;
        set.piecesH = 1;
        set.piecesV = 1;
        set.SetPieceRects();
        Rect r = {0, 0, 32, 32};
        ASSERT_EQ(CreatePixMap(16, &set.pict, &r, 0, 0, 0), noErr);
        ASSERT_EQ(CreatePixMap(8, &alpha, &r, 0, 0, 0), noErr);
    }
    void TearDown() override {
        shadTABLE = savedTable;
        DestroyPixMap(&set.pict);
        DestroyPixMap(&alpha);
        // alphaPmap is either null or the same map as alpha, so it must not outlive the map just
        // destroyed.
        set.alphaPmap = nullptr;
    }
    void Fill(PixMapHandle map, uint32_t value) {
        for (int v = 0; v < 32; ++v)
            for (int h = 0; h < 32; ++h)
                SetPixelValue(*map, h, v, value);
    }

    PieceSet set;
    PixMapHandle alpha = nullptr;
    std::vector<uint16_t> table;
    uint16_t* savedTable = nullptr;
};

TEST_F(RoomBuildPiecePropTest, ThePropertyFollowsAlphaShadowsAndWhite) {
    struct Case {
        const char* name;
        bool withAlpha;
        uint32_t alphaFill;
        int partialAlpha; // pixels of a different alpha at the top-left
        uint16_t pixel;
        uint16_t corner; // the top-left pixel
        int32_t property;
    };
    // White counts only where alpha is 32. In the two partly-32 cases alpha is 0 at the corner
    // alone: white everywhere gives 9, but white only at that corner gives 7. Alpha of 32
    // everywhere gives the same results as no alpha.
    const Case cases[] = {
        {"plain, no alpha", false, 0, 0, kGrey, kGrey, -1},
        {"a shadow, no white", false, 0, 0, kGrey, kShadow, 3},
        {"a shadow and white", false, 0, 0, kWhite, kShadow, 4},
        {"alpha never 32", true, 10, 0, kGrey, kGrey, 7},
        {"alpha partly 32, white under it", true, 32, 1, kWhite, kWhite, 9},
        {"alpha partly 32, no white under it", true, 32, 1, kGrey, kWhite, 7},
        {"alpha 32 everywhere, no shadow", true, 32, 0, kGrey, kGrey, -1},
        {"alpha 32 everywhere, a shadow", true, 32, 0, kGrey, kShadow, 3},
    };
    for (const Case& c : cases) {
        // The whole picture is refilled before the corner is set, which also wipes the previous
        // case's corner.
        Fill(set.pict, c.pixel);
        SetPixelValue(*set.pict, 0, 0, c.corner);
        set.alphaPmap = c.withAlpha ? alpha : nullptr;
        Fill(alpha, c.alphaFill);
        // Used as a flag: any nonzero value clears the alpha of the one corner pixel.
        if (c.partialAlpha)
            SetPixelValue(*alpha, 0, 0, 0);
        EXPECT_EQ(CalcCustomPieceProp(&set, 0), c.property) << c.name;
    }
    // The set is 1 x 1, so 0 is its only valid index.
    EXPECT_EQ(CalcCustomPieceProp(&set, 1), -1) << "a piece the set does not have";
    PixMapHandle pict = set.pict;
    set.pict = nullptr;
    EXPECT_EQ(CalcCustomPieceProp(&set, 0), -1) << "a set without a picture";
    // Put back so that TearDown can destroy the map.
    set.pict = pict;
}

} // namespace
