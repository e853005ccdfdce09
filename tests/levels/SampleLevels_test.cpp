/*
 * Loads rooms from the sample levels file and checks their sizes, skies, piece tables, animation
 * and mask pixels. The fixture marks the file as built-in, registers the assembly set and fills
 * the picture pool before any room is loaded. The tests then make the file current and load by id
 * or by name into one Level, which is reused from room to room. The last test closes the file so
 * that a second Level has to take its sets from separate files, and compares the cells of both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Levels.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/Pascal.h"
#include "tests/support/SharedPieces.h"

namespace {

// The built sample levels file opened as the game opens it: the built-in
// levels file, "Basic Assembly" registered, a pool of ten set pictures.
class SampleLevels : public SampleHomeFileTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleHomeFileTest::SetUp());
        savedDepth = APPL.gameDepth;
        APPL.gameDepth = 16;
        ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/GH3 Levels", &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 0, 0, 1), noErr);
        // Must be set before the first load, which uses it to recognise the rooms as built-in.
        builtInRefNUM = file.refNum;
        level.AddAssemblyPieceSet("Basic Assembly"_p);
        // A set loaded with its picture takes a map from this pool, so a room here can use at most
        // ten of them.
        for (int i = 0; i < 10; ++i)
            level.NewPixMap(640, 480, 1);
    }

    void TearDown() override {
        // The level gives up its sets before the maps they draw into are destroyed.
        level.Dispose();
        // Each map leaves the list before it is destroyed, so FirstItem moves on to the next one
        // and ends the loop with null.
        while (PixMapHandle pm = level.levelPixMaps.FirstItem()) {
            level.levelPixMaps.RemoveItem(pm);
            DestroyPixMap(&pm);
        }
        CloseFile(&file);
        // The levels file is closed, so the home file becomes the current one again before the
        // base class tears down.
        curFile = &homeFILE;
        builtInRefNUM = -1;
        APPL.gameDepth = savedDepth;
        SampleHomeFileTest::TearDown();
    }

    FileClass file;
    Level level;
    int8_t savedDepth = 0;
    ErrorCapture capture;
};

} // namespace

TEST_F(SampleLevels, EveryRoomLoadsWithItsSetsAndSky) {
    struct Room {
        int16_t id;
        const char* name;
        short sizeX, sizeY;
        bool compressed;
        int version;
        const char* sky;
    } rooms[] = {
        {129, "Ante Room ll", 20, 15, false, 2, "Day Sky"},
        {130, "Trouble 3", 30, 20, true, 2, "Day Sky"},
        // A version-1 record has no sky name: the sky map stays as it was.
        {131, "Holvik's House", 20, 15, true, 1, "Day Sky"},
        {132, "Great Hall", 40, 15, false, 2, ""},
    };
    // The order of the rooms matters: the same level is loaded again and again, and room 131 keeps
    // the sky that room 130 set.
    for (const Room& r : rooms) {
        SwitchFile(&file);
        ASSERT_EQ(level.Load_Resource(r.id, 1, 1, nullptr), noErr) << r.name << capture.OnlyText();
        EXPECT_EQ(PascalText(level.name), r.name);
        EXPECT_EQ(level.builtIn, 1);
        EXPECT_EQ(level.sizeX, r.sizeX);
        EXPECT_EQ(level.sizeY, r.sizeY);
        EXPECT_EQ(level.numLayers, 9);
        EXPECT_EQ(level.compressed, r.compressed);
        EXPECT_EQ(level.version, r.version);
        EXPECT_EQ(PascalText(level.skyMap.name), r.sky);
        if (r.sky[0]) {
            EXPECT_NE(level.skyMap.pict[3], nullptr);
        }
        for (int16_t s = 0; s < level.numPsets; ++s)
            EXPECT_NE(level.pset[uint32_t(s)], nullptr);
        EXPECT_TRUE(level.PieceSetsReady());
    }
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
}

TEST_F(SampleLevels, NoTwoSetsOfARoomDefineOnePiece) {
    // The test compares piece numbers alone, so the pictures are not loaded.
    level.loadPicts = 0;
    SwitchFile(&file);
    const int16_t count = ResCount(kLevelType);
    // Without any room the loop would check nothing and the test would still pass.
    ASSERT_GT(count, 0);
    // Findings from all rooms are gathered in one text, so a failure shows every clash and not
    // just the first.
    std::string shared;
    for (int16_t i = 1; i <= count; ++i) {
        int16_t id = 0;
        OSType type = 0;
        Str255 name = {0};
        ResGetInfo(ResGetIndexed(kLevelType, i), &id, &type, name);
        SwitchFile(&file);
        ASSERT_EQ(level.Load_Resource(id, 1, 1, nullptr), noErr) << PascalText(name);
        shared += SharedPieces(level, PascalToUtf8(name));
    }
    EXPECT_EQ(shared, "");
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
}

TEST_F(SampleLevels, SetsCarryAlphaLayersAndAnAnimation) {
    SwitchFile(&file);
    // The room is asked for by name here, with 0 in place of the id.
    ASSERT_EQ(level.Load_Resource(0, 1, 1, "Ante Room ll"_p), noErr);
    PieceSet* castle = level.HasPieceSet("Castle Basic"_p);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->hasAlpha, 1);
    // 2933 is a global number, while the set's own tables are indexed by local number.
    const int32_t window = castle->LocalPiece(2933);
    EXPECT_EQ(castle->propTable[uint32_t(window)], 7);
    // The table is indexed locally but holds global numbers, so the next frame can be compared
    // with 3185 directly.
    const int32_t flame = castle->LocalPiece(3184);
    EXPECT_EQ(castle->animTable[uint32_t(flame)], 3185);
    EXPECT_GT(castle->animDelay[uint32_t(flame)], 0);
    EXPECT_EQ(castle->layerTable[uint32_t(castle->LocalPiece(3192))], 4);
    // The mask picture holds the floor tile of the bricks.
    EXPECT_EQ(level.maskTable[2928], 2);
    PixMapHandle masks = nullptr;
    Rect screen = {0, 0, 480, 640};
    ASSERT_EQ(CreatePixMap(8, &masks, &screen, 1, 0, 1), noErr);
    dataPARAMS.searchAllFiles = 1;
    PlacePicture_Point(FourCC("PICT"), "\xA5 Piece Masks"_p, masks, 0, 0, nullptr, nullptr);
    level.SetInfoPmap(0, masks);
    // The floor of the room (row 13) is bricks on layer 3: mask value 140.
    EXPECT_EQ(level.GetMaskPixel8(100, 13 * 32 + 5, 3, 0), 140);
    // The floor check above reads column 3, row 13, which is cell 13 * 20 + 3 = 263. This one
    // looks ten rows higher in the same column, where the layer has no mask.
    EXPECT_EQ(level.GetMaskPixel8(100, 100, 3, 0), 0);
    DestroyPixMap(&masks);
}

TEST_F(SampleLevels, TheEditorFilesHoldTheSameRoom) {
    SwitchFile(&file);
    ASSERT_EQ(level.Load_Resource(129, 1, 1, nullptr), noErr);
    // The cells are copied out before Dispose, layer by layer, in the order in which the
    // comparison below walks them.
    std::vector<uint16_t> cells;
    for (char l = 0; l < 9; ++l)
        for (long c = 0; c < level.NumPieces(); ++c)
            cells.push_back(level.GetPiece(l, c));
    // Released, so the sets are read anew rather than shared.
    level.Dispose();
    Level fromFiles;
    FileClass folder;
    ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/Level Files", &folder.spec), noErr);
    folder.GetInfo();
    fromFiles.psetFolder = &folder;
    // This level has no pool of maps to draw on, unlike the fixture's.
    fromFiles.ownPixMaps = 1;
    fromFiles.AddAssemblyPieceSet("Basic Assembly"_p);
    FileClass levelFile;
    ASSERT_EQ(
        FindFile(&levelFile, "Ante Room ll.plist"_p, &folder, FourCC("????"), FourCC("????"), 1),
        noErr);
    // The sets come from the levels file when it is open; with it closed
    // they come from their files beside the level's.
    CloseFile(&file);
    // No open file counts as the built-in one from here on.
    builtInRefNUM = -1;
    ASSERT_EQ(fromFiles.Load(&levelFile, 1, 1, "Ante Room ll"_p), noErr) << capture.OnlyText();
    // Checked before the cells are compared: 20 * 15 = 300 in each layer, the same count that was
    // copied, so the index stays inside the vector.
    ASSERT_EQ(fromFiles.NumPieces(), 300);
    size_t i = 0;
    for (char l = 0; l < 9; ++l)
        for (long c = 0; c < fromFiles.NumPieces(); ++c)
            ASSERT_EQ(fromFiles.GetPiece(l, c), cells[i++]);
    ASSERT_NE(fromFiles.pset[0], nullptr);
    EXPECT_NE(fromFiles.pset[0]->pict, nullptr);
    fromFiles.Dispose();
    // Opened again because TearDown closes the file and expects to find it open.
    ASSERT_EQ(OpenFile(&file, 0, 0, 1), noErr);
}
