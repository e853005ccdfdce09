// The room builders on the sample levels file's rooms, loaded as room
// entry loads them.
#include <gtest/gtest.h>

#include "engine/core/QN_Random.h"
#include "game/model/GH3_DataFiles.h"
#include "game/world/GH3_LevelExtraIO.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_Stoppers.h"
#include "tests/game/RoomQueriesFixture.h"

namespace {

// Starts the test with no progress (an earlier game's orbs would show on
// the pedestals) and puts the hero's progress back as it was.
struct HeroDataGuard {
    // Copying comes before deleting, since the copy is the only record of the old progress. Just
    // heroData is covered: heroFILE.skill, which the tests also set, is not put back.
    HeroDataGuard() {
        heroFILE.heroData.CopyTo(&saved);
        heroFILE.heroData.DeleteChildren();
    }
    ~HeroDataGuard() {
        // The progress must go back before the saved tree's children are deleted.
        saved.CopyTo(&heroFILE.heroData);
        saved.DeleteChildren();
    }
    PlistTag saved;
};

// Enter loads and builds a named room, after which tests read single cells through At. Orbs have
// to be placed before Enter, because the build decides then what each pedestal shows.
class RoomBuildSampleRoomTest : public ProbeRoomTest {
protected:
    void Enter(const char* name, int8_t skill) {
        // A zero for this pair is taken to mean that the piece hash is not set up yet, so a later
        // test does not set it up again.
        if (CombinedPiece(124, 635) == 0)
            SetupPieceHash();
        // A fatal failure here returns from Enter alone, so callers wrap Enter in the same macro
        // to stop as well.
        ASSERT_NO_FATAL_FAILURE(LoadRoom(name));
        // The builder matches orb locations against the global room name, so it has to be set
        // before the build.
        CopyString(level.name, levelNAME);
        levelNUM = uint16_t(level.resID);
        heroFILE.skill = skill;
        GH3_LoadLevelExtra(&level, &levelEXTRA);
        GH3_CheckPieceSets(&level, &levelEXTRA);
        // One entry per cell, so this has to wait until the room is loaded and numPieces is known.
        levelEXTRA.bombWall.Resize(uint32_t(level.numPieces));
        for (uint32_t i = 0; i < levelEXTRA.bombWall.Size(); ++i)
            levelEXTRA.bombWall[i] = 0;
        // The build draws from this seed, so fixing it just before gives the same room on each
        // run.
        mainSEED = 1;
        BuildLevelObjects(&level, &levelEXTRA);
        UnbuildLevelObjects(&level, &levelEXTRA);
    }
    // The base class goes last, after the stoppers and the globals filled by Enter are cleared. A
    // zero length byte empties levelNAME.
    void TearDown() override {
        DisposeStoppers();
        levelEXTRA.bombWall.Resize(0);
        levelNAME[0] = 0;
        levelNUM = 0;
        ProbeRoomTest::TearDown();
    }
    uint16_t At(char layer, int column, int row) {
        return level.GetPiece(layer, Cell(column, row));
    }
};

TEST_F(RoomBuildSampleRoomTest, WallsAndLaddersAtBeginnerSkill) {
    ASSERT_NO_FATAL_FAILURE(Enter("Walls and Ladders", 1));
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
    struct Piece {
        const char* what;
        int column, row;
        uint16_t piece;
    };
    const Piece pieces[] = {
        {"18: rubble", 1, 3, 1413},
        {"274 stands", 6, 4, 1408},
        {"275: right column", 9, 3, 1154},
        {"530 at skill 1: rubble", 11, 4, 1669},
        {"1042: a hero wall", 21, 3, 896},
        {"274 on a half ledge: tall", 35, 4, 1664},
        {"... its lower base", 35, 6, 2176},
        {"1042 on a half ledge: nothing", 50, 4, 0},
        {"under the low ceiling: no top", 57, 3, 3441},
        {"... the base", 57, 4, 1408},
        {"the option makes rubble", 60, 4, 1669},
        {"a wide wall in the last column", 71, 4, 1409},
        {"the top-row ladder", 26, 0, 3192},
        {"a ladder top", 2, 8, 2936},
        {"the crossed piece stays", 5, 11, 3189},
        {"the pedestal with a ladder", 8, 8, 8099},
        {"a wide ladder's right column", 12, 9, 3194},
        {"hanging", 15, 9, 3198},
        {"the low top", 21, 9, 2939},
        {"a bottom piece", 24, 14, 3707},
        {"stairs over a 379", 6, 19, 127},
        {"the 3343 cell", 4, 18, 0},
        {"stairs leftwards over a 380", 18, 19, 120},
        {"a high start", 24, 17, 893},
        {"the room's own stairs", 46, 17, 5244},
        {"... leftwards", 66, 17, 5243},
        {"the exit door's frame", 53, 12, 2952},
        {"... its lower row", 56, 13, 3211},
        {"a belt at every skill", 62, 13, 0},
    };
    for (const Piece& p : pieces) {
        // The table is read from layer 4 with two exceptions: cell (57, 3) is in layer 3, and
        // column 62 is in layer 6. The belt row's own 0 is not compared; 2424 is expected there
        // instead.
        const char layer = p.column == 57 && p.row == 3 ? 3 : (p.column == 62 ? 6 : 4);
        EXPECT_EQ(At(layer, p.column, p.row), p.column == 62 ? 2424 : p.piece) << p.what;
    }
    EXPECT_EQ(At(8, 63, 13), 15736) << "the Intermediate belt waits";
    // At skill 1 marker 15736 lays no belt, so layer 6 stays 0 while the marker remains in layer
    // 8.
    EXPECT_EQ(At(6, 63, 13), 0);
    // The leaf-fall marker fills down to the floor of row 14.
    for (int row = 8; row <= 13; ++row)
        EXPECT_EQ(At(8, 60, row), 1548) << row;
    EXPECT_EQ(stopLIST.Count(), 3);
    EXPECT_EQ(levelEXTRA.doorChoices, 3);
    EXPECT_EQ(leftEXIT.secret, 1);
}

TEST_F(RoomBuildSampleRoomTest, TheJumpPuzzleLaysAPathFromStart) {
    ASSERT_NO_FATAL_FAILURE(Enter("Jump Puzzle", 2));
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
    EXPECT_EQ(At(3, 2, 1), 2600);
    EXPECT_EQ(At(3, 3, 1), 2601);
    int platforms = 0;
    // Counts only left halves (2600, with 2601 to the right), so a platform is counted once.
    for (int32_t cell = 0; cell < level.numPieces; ++cell)
        platforms += level.GetPiece(3, cell) == 2600;
    EXPECT_GT(platforms, 8);
}

// Every library orb taken from its home, and an orb sixteen that does not
// exist: the fifteen homes show empty, the sixteenth pedestal stays.
TEST_F(RoomBuildSampleRoomTest, TheLibrarysHomePedestalsShowTheirOrbsTaken) {
    // Has to come before the orbs are placed, as its constructor empties the progress.
    const HeroDataGuard saved;
    heroFILE.skill = 1;
    for (int16_t k = 0; k < kExtraOrbs; ++k)
        heroFILE.SetExtraOrbLocation("GH3 Levels"_p, "Ante Room ll"_p, k);
    // Enter is not used here because the pedestals have to be overwritten between loading and
    // building.
    ASSERT_NO_FATAL_FAILURE(LoadRoom("Library"));
    for (int c = 2; c < 18; ++c)
        level.SetPiece(4, Cell(c, 12), 8352); // as if shown with orbs
    CopyString(level.name, levelNAME);
    levelNUM = uint16_t(level.resID);
    BuildLevelObjects(&level, &levelEXTRA);
    // Columns 2 to 16 are the fifteen homes. Each turns from 8352 to 8096, with 7840 (8096 - 256)
    // in the row above; column 17 keeps 8352.
    for (int c = 2; c < 17; ++c) {
        EXPECT_EQ(At(4, c, 12), 8096) << c;
        EXPECT_EQ(At(4, c, 11), 7840) << c;
    }
    EXPECT_EQ(At(4, 17, 12), 8352);
}

TEST_F(RoomBuildSampleRoomTest, TheAnteRoomShowsTheOrbsPlacedInIt) {
    const HeroDataGuard saved;
    heroFILE.skill = 1;
    // Orb 4 is both taken from this room and placed in it, so one build shows both effects.
    heroFILE.SetQuestOrbLocation("GH3 Levels"_p, "Ante Room ll"_p, 4);
    ASSERT_NO_FATAL_FAILURE(Enter("Ante Room ll", 1));
    // Its pedestals show an orb; pedestal 4's own orb was taken from it, so
    // that one shows empty again.
    EXPECT_EQ(At(4, 2, 12), 8352);
    EXPECT_EQ(At(4, 6, 12), 8096);
    EXPECT_EQ(At(4, 6, 11), 7840);
}

TEST_F(RoomBuildSampleRoomTest, TheGrandStairwayLightsItsTorches) {
    ASSERT_NO_FATAL_FAILURE(Enter("Grand Stairway", 1));
    for (int c : {5, 14}) {
        EXPECT_EQ(At(8, c, 8), 2835) << c;
        EXPECT_EQ(At(8, c, 9), 15) << c;
    }
}

TEST_F(RoomBuildSampleRoomTest, CastleDetailsOpenTheOrbDoorAndDecorate) {
    const HeroDataGuard saved;
    heroFILE.skill = 2;
    // Five orbs, 0 to 4, are just enough: with four the door stays shut.
    for (int16_t k = 0; k < 5; ++k)
        heroFILE.SetQuestOrbLocation("GH3 Levels"_p, "Ante Room ll"_p, k);
    ASSERT_NO_FATAL_FAILURE(Enter("Castle Details", 2));
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
    // The open door is two by two from (2, 8): one column right adds 1 and one row down adds 256,
    // so (3, 9) holds 1448 + 257 = 1705. The closed door's cells below are cleared, as row 12
    // shows.
    EXPECT_EQ(At(3, 2, 8), 1448);
    EXPECT_EQ(At(3, 3, 9), 1705);
    EXPECT_EQ(At(3, 2, 12), 0);
    // Decorations beside the sources, which took their textures.
    EXPECT_GE(At(7, 11, 10), 17468);
    EXPECT_GE(At(7, 15, 10), 17468);
    EXPECT_NE(At(6, 12, 10), 17228);
}

} // namespace
