// The room placement on rooms built in code: which marker places what at
// which skill, the room parameters, the boss and laser slots, the laser
// tags, the generators, the request log, determinism and a marker layer
// full of every marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/sound/QN_SoftwareMixers.h"
#include "game/model/GH3_FrameIds.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_RoomReset.h"
#include "tests/game/RoomBuildFixture.h"

namespace {

// Every marker of the placement's marker table, and the lasers and throne.
const std::vector<uint16_t> kAllMarkers = {
    0x00A, 0x107, 0x108, 0x207, 0x208, 0x307,  0x308,  0x400,  0x500,  0x600,  0x40B,  0x40C, 0x40D,
    0x509, 0x50A, 0x50B, 0x50C, 0x50D, 0x50F,  0x512,  0x513,  0x60F,  0x610,  0x611,  0x612, 0x613,
    0x708, 0x709, 0x900, 0x901, 0x902, 0x903,  0x904,  0x905,  0xA00,  0xA01,  0xA02,  0xA03, 0xA04,
    0xA05, 0xA06, 0xA07, 0xA0C, 0xA0D, 0xA0E,  0xA0F,  0xB05,  0xB06,  0xB07,  0xB0A,  0xB0B, 0xB0C,
    0xB0D, 0xB0E, 0xB0F, 0xD00, 0xD01, 0xD02,  0xD03,  0xD04,  0xD05,  0xD06,  0xE00,  0xE01, 0xE03,
    0xE04, 0xE06, 0xE07, 0xE08, 0xE09, 0x21A6, 0x2743, 0x2744, 0x342E, 0x342F, 0x3B8B, 0x4AB5};

// An action of -1 is matched like any other value, which is how the laser test counts its slots.
// Entries that are off are skipped whatever action they still hold.
int OnCount(const SpriteGH* table, int n, int16_t action) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (table[i].on && table[i].action == action)
            ++count;
    return count;
}

} // namespace

// Tests open a room, add markers, pieces or tags, then call Reset() to place the objects and read
// the global pools. Reset() may be called again in the same room, so a test can see what a second
// placement keeps and what it rebuilds.
class RoomPlacementTest : public RoomBuildTest {
protected:
    void SetUp() override {
        // A fatal failure in the base's SetUp only returns from that function, so the macro is
        // needed to stop here as well.
        ASSERT_NO_FATAL_FAILURE(RoomBuildTest::SetUp());
        ClearSprites(0);
        // The laser timer and the big bird flag are globals that Reset() leaves alone. Without
        // clearing them here, one test's timing would reach the next.
        laserTIMER = LaserTimer{};
        levelEXTRA.bigBirdSet = 0;
    }
    void TearDown() override {
        ClearSprites(0);
        warpRectLEFT = warpRectRIGHT = Rect{0, 0, 0, 0};
        RoomBuildTest::TearDown();
    }
    // An empty room of columns x rows cells with a floor in the last row.
    void Open(int columns, int rows) {
        // The map needs at least one row, because back() on an empty vector is undefined.
        std::vector<std::string> map(size_t(rows), std::string(size_t(columns), '.'));
        map.back() = std::string(size_t(columns), '#');
        Room(map);
        // Rect takes top, left, bottom, right, and a cell is 32 pixels: Open(10, 8) gives a bottom
        // of 256 and a right of 320. The view below keeps its size however small the room is.
        level.levelRect = Rect{0, 0, short(rows * 32), short(columns * 32)};
        level.viewRect = Rect{0, 0, 448, 640};
    }
    // Property-list text of the room's "Pieces" options.
    void Tags(const std::string& pieces) {
        // The keys inside "Pieces" are cell numbers, row * columns + column. A fatal assertion
        // here ends only this helper, not the calling test.
        TextBuffer text;
        const std::string plist = "<dict><key>Pieces</key>" + pieces + "</dict>";
        text.WriteData(plist.data(), int32_t(plist.size()));
        text.RemoveSkipChar(' ');
        text.SetPos(0);
        ASSERT_EQ(levelEXTRA.LoadBuffer(&text), 0);
        // The dictionary is looked up again after each load, so that piecesTag refers to the list
        // just read.
        levelEXTRA.piecesTag = levelEXTRA.FindDictionary("Pieces", 0);
    }
    // The skill must be set before PlaceObjects(), which chooses markers and tags by it. Clearing
    // the sprites first empties the pools, so slot numbers can be predicted on every call.
    void Reset(int skill) {
        heroFILE.skill = int8_t(skill);
        ClearSprites(0);
        PlaceObjects();
    }
};

TEST_F(RoomPlacementTest, VulturesAndSpikesCountFromTheirSkill) {
    struct Row {
        int skill;
        int vultures;
        int spikes;
    };
    // Skills 0 and 1 place the same objects: two of the six vulture markers and one of the three
    // spikes. Skill 2 adds two vultures and a spike, and skill 3 uses all the markers.
    for (Row row : {Row{0, 2, 1}, Row{1, 2, 1}, Row{2, 4, 2}, Row{3, 6, 3}}) {
        Open(16, 10);
        const uint16_t markers[] = {0x107, 0x108, 0x207, 0x208, 0x307, 0x308};
        for (int i = 0; i < 6; ++i)
            Marker(2 + i * 2, 3, markers[i]);
        Marker(2, 8, 0x400);
        Marker(4, 8, 0x500);
        Marker(6, 8, 0x600);
        Reset(row.skill);
        EXPECT_EQ(OnCount(_PEST, kPests, 100), row.vultures) << row.skill;
        EXPECT_EQ(OnCount(_TRAP, kTraps, 248), row.spikes) << row.skill;
        // The counter has to start over with each placement; if it added up across rows, the
        // second row would read 4 instead of 2.
        EXPECT_EQ(vultCount, row.vultures);
        for (const SpriteGH& v : _PEST) {
            if (v.on) {
                EXPECT_EQ(v.alive, 0) << "moved out of view";
            }
        }
    }
}

TEST_F(RoomPlacementTest, SpikeTimingsComeFromSkillOrTags) {
    Open(8, 6);
    Marker(3, 4, 0x400);
    Reset(3);
    // The pool fills from its last slot, so a lone trap is there. Being a reference, it also shows
    // the result of the second Reset() below.
    const SpriteGH& trap = _TRAP[kTraps - 1];
    EXPECT_GE(trap.animCount, 15);
    EXPECT_LE(trap.animCount, 44);
    EXPECT_EQ(trap.timer, 7);
    EXPECT_GE(trap.timer2, 45);
    EXPECT_LE(trap.timer2, 59);
    // Key 35 is the spike's cell, 4 * 8 + 3, and skill 3 reads "Advanced". Values are scaled by
    // 15, so Delay2 of 1 gives 15 and Delay3 of 2 gives 30, whether written as real or integer.
    Tags("<dict><key>35</key><dict><key>Timing</key><dict><key>Advanced</key><dict>"
         "<key>Delay2</key><real>1</real><key>Delay3</key><integer>2</integer>"
         "</dict></dict></dict></dict>");
    Reset(3);
    EXPECT_EQ(trap.timer, 15);
    EXPECT_EQ(trap.timer2, 30);
    EXPECT_EQ(trap.cell, 35);
}

TEST_F(RoomPlacementTest, BoulderGeneratorsRollTowardTheMiddle) {
    Open(7, 5);
    Marker(0, 2, 0x513);
    Marker(3, 2, 0x513);
    Marker(6, 2, 0x513);
    Reset(1);
    // Slots from the top: the last cell first.
    EXPECT_EQ(_GENER[15].h, 6 * 32 + 16 + 32);
    EXPECT_EQ(int8_t(_GENER[15].option), -1);
    EXPECT_EQ(_GENER[14].h, 3 * 32 + 16);
    EXPECT_EQ(int8_t(_GENER[14].option), -1); // the middle rolls left
    EXPECT_EQ(_GENER[13].h, 16 - 32);
    EXPECT_EQ(int8_t(_GENER[13].option), 1);
    EXPECT_EQ(_GENER[13].kind, 79);
    EXPECT_EQ(_GENER[13].delayA, 15);
    EXPECT_EQ(_GENER[13].delayB, 45);
}

TEST_F(RoomPlacementTest, WarpZonesReachOutAndWiden) {
    Open(10, 8);
    Marker(0, 2, 0x708);
    Reset(1);
    EXPECT_EQ(warpRectLEFT.top, 64);
    // The zone starts at the room's edge and reaches 11 cells outwards, 11 * 32 = 352.
    EXPECT_EQ(warpRectLEFT.left, -352);
    EXPECT_EQ(warpRectLEFT.bottom, 96);
    EXPECT_EQ(warpRectLEFT.right, 0);
    Marker(0, 5, 0x708);
    Reset(1);
    EXPECT_EQ(warpRectLEFT.top, 64);
    // The zone now runs from the top of row 2 to the bottom of row 5, 6 * 32 = 192, although rows
    // 3 and 4 have no marker.
    EXPECT_EQ(warpRectLEFT.bottom, 192);
    EXPECT_EQ(warpRectRIGHT.right, 0); // none: empty
}

TEST_F(RoomPlacementTest, RoomParametersAndEcho) {
    Open(10, 6);
    Marker(1, 1, 0x610);
    Marker(2, 1, 0x612);
    Marker(3, 1, 0x40C);
    Marker(4, 1, 0xA06);
    Marker(5, 1, 0xA0D);
    Reset(1);
    EXPECT_EQ(soundECHO.load(), 1);
    EXPECT_EQ(levelEXTRA.bigEcho, 1);
    EXPECT_EQ(levelEXTRA.birdKinds[1], 1);
    // 128 is column 4 times 32, the left edge of the cell holding 0xA06.
    EXPECT_EQ(levelEXTRA.birdZone.left, 128);
    // fallLevel is a Pascal string: its first byte is the length and the text follows.
    EXPECT_EQ(
        std::string(reinterpret_cast<char*>(levelEXTRA.fallLevel + 1), levelEXTRA.fallLevel[0]),
        "Dungeon");
    // A room with no markers: every parameter back, the gargoyle's room kept.
    Open(10, 6);
    Reset(1);
    EXPECT_EQ(soundECHO.load(), 0);
    EXPECT_EQ(levelEXTRA.bigEcho, 0);
    EXPECT_EQ(levelEXTRA.birdKinds[1], 0);
    EXPECT_EQ(levelEXTRA.birdZone.left, 0);
    // 7 is the length of "Dungeon", left from the first placement.
    EXPECT_EQ(levelEXTRA.fallLevel[0], 7);
}

TEST_F(RoomPlacementTest, BossesFillSlotsFromTheTopAndAFourthIsIgnored) {
    Open(10, 6);
    for (int c = 1; c <= 4; ++c)
        Marker(c, 2, 0x50B);
    Reset(2);
    for (int slot = 0; slot < kBosses; ++slot) {
        EXPECT_TRUE(_BOSS[slot].on);
        EXPECT_EQ(_BOSS[slot].action, -1);
        // The delay is random but a whole multiple of 15, from 225 to 270.
        EXPECT_GE(_BOSS[slot].timer2, 15 * 15);
        EXPECT_LE(_BOSS[slot].timer2, 18 * 15);
        EXPECT_EQ(_BOSS[slot].timer2 % 15, 0);
    }
}

TEST_F(RoomPlacementTest, BigBirdTimerArmsOnceAndRestartsNearTheEnd) {
    Open(10, 6);
    Marker(2, 2, 0x50D);
    Reset(3);
    EXPECT_EQ(levelEXTRA.bigBirdDelay, 300);
    EXPECT_EQ(_BOSS[2].facing, 1);
    // Reset() does not touch the delay, so these values stand for a countdown already under way on
    // re-entry: 30 is kept, while 20 is low enough to be raised to 225.
    levelEXTRA.bigBirdDelay = 30;
    Reset(3);
    EXPECT_EQ(levelEXTRA.bigBirdDelay, 30);
    levelEXTRA.bigBirdDelay = 20;
    Reset(3);
    EXPECT_EQ(levelEXTRA.bigBirdDelay, 225);
}

TEST_F(RoomPlacementTest, LasersTakeTheLowestSlotsAndReadTheirTags) {
    Open(12, 6);
    Put(7, 10, 1, 140); // right of the first marker
    Put(7, 1, 3, 908);  // left of the second
    Marker(4, 1, 0xE07);
    Marker(6, 3, 0xE08);
    Marker(0, 0, 0xE08); // nothing to its left in the first row
    Marker(2, 5, 0xE09);
    // Key 62 is the cell of the 0xE09 marker, 5 * 12 + 2. Skill 1 reads "Beginner".
    Tags("<dict><key>62</key><dict><key>Lasers</key><dict>"
         "<key>Beginner</key><dict><key>Space</key><real>1.5</real>"
         "<key>1st</key><integer>1</integer><key>2nd</key><integer>9</integer>"
         "<key>3rd</key><integer>4</integer></dict>"
         "<key>Intermediate</key><dict><key>Delay</key><integer>2</integer></dict>"
         "</dict></dict></dict>");
    Reset(1);
    // The two markers that find an emitter give two lasers each, in slots 0 and 1, then 2 and 3.
    // The marker in cell 0 is scanned too but adds none.
    EXPECT_EQ(OnCount(_LASER, kLasers, -1), 4);
    EXPECT_EQ(_LASER[0].cell, 1 * 12 + 10);
    EXPECT_EQ(_LASER[1].index, 1);
    EXPECT_EQ(_LASER[0].facing, -1);
    EXPECT_EQ(_LASER[2].cell, 3 * 12 + 1);
    EXPECT_EQ(_LASER[2].facing, 1);
    EXPECT_EQ(_LASER[2].emitterPiece, 908);
    EXPECT_EQ(laserTIMER.count, 4);
    EXPECT_EQ(laserTIMER.running, 1);
    // 1.5 * 15 is 22.5, and the fraction is dropped.
    EXPECT_EQ(laserTIMER.space, 22);
    EXPECT_EQ(laserTIMER.countdown, 22);
    // Tags count lasers from 1 and slots from 0, so "1st" of 1 is slot 0 and "3rd" of 4 is slot 3.
    // Places after the last tag repeat it.
    EXPECT_EQ(laserTIMER.order[0], 0);
    EXPECT_EQ(laserTIMER.order[1], 0); // 9 names no slot: the previous repeats
    EXPECT_EQ(laserTIMER.order[2], 3);
    EXPECT_EQ(laserTIMER.order[5], 3);
    // The step's direction is not fixed, so the expected start depends on it: slot 3 when stepping
    // down, otherwise slot 0.
    EXPECT_EQ(laserTIMER.current, laserTIMER.step == -1 ? 3 : 0);
    Reset(3); // no "Advanced": "Intermediate"
    EXPECT_EQ(laserTIMER.delay, 30);
    // "Intermediate" has no Space, and the 22 from the earlier placement must not linger.
    EXPECT_EQ(laserTIMER.space, 0);
}

TEST_F(RoomPlacementTest, RoomPiecesAskForTheirObjects) {
    Open(8, 6);
    Put(6, 3, 2, 0x2F30); // the final boss's seat
    Put(5, 5, 1, 900);    // a secret found before, its patch with it
    Put(5, 6, 1, 900);
    Put(5, 5, 3, 900); // a secret not found
    CopyString("Zoo"_p, levelNAME);
    heroFILE.skill = 1; // the skill Reset(1) reads the secret back at
    // Only cell 13, 1 * 8 + 5, is saved, yet the neighbouring patch in cell 14 must go as well.
    heroFILE.SaveSecret(levelNAME, int16_t(Cell(5, 1)));
    Marker(2, 4, 0xA0F); // the gargoyle's room: the lowest cell wins
    Marker(6, 4, 0xA0C);
    Reset(1);
    EXPECT_EQ(MORGRATH.on, 1) << "seated on his throne";
    EXPECT_EQ(MORGRATH.cell, 19);
    EXPECT_EQ(MORGRATH.action, FrameId::mgsitFRAME);
    EXPECT_EQ(level.GetPiece(5, Cell(5, 1)), 0) << "revealed again on entry";
    EXPECT_EQ(level.GetPiece(5, Cell(6, 1)), 0);
    EXPECT_EQ(level.GetPiece(5, Cell(5, 3)), 900);
    // The markers lie in cells 34 and 38, so 0xA0F decides the name.
    EXPECT_EQ(
        std::string(reinterpret_cast<char*>(levelEXTRA.fallLevel + 1), levelEXTRA.fallLevel[0]),
        "Cave Dungeon");
}

TEST_F(RoomPlacementTest, AnEmitterInTheMarkersOwnCellServes) {
    Open(6, 4);
    Put(7, 2, 1, 141);
    Marker(2, 1, 0xE08);
    Reset(1);
    EXPECT_EQ(_LASER[0].cell, 1 * 6 + 2);
    EXPECT_EQ(_LASER[1].cell, 1 * 6 + 2);
    EXPECT_EQ(laserTIMER.running, 0) << "no timing marker: idle";
}

TEST_F(RoomPlacementTest, ANewGameStartsTheFreeSpritesAfresh) {
    // Nonzero values are planted first, so that the zeros below prove the reset wrote these
    // fields.
    swingBLADE.swingStage = 5;
    _ROPE[1].anchorH = 77;
    ResetGameObjects();
    EXPECT_EQ(swingBLADE.swingStage, 0);
    EXPECT_EQ(_ROPE[1].anchorH, 0);
}

TEST_F(RoomPlacementTest, LiftsAlignAndTieToTheirSwitch) {
    Open(10, 8);
    Marker(2, 3, 0x901);
    Marker(5, 3, 0xB0B);
    Marker(5, 2, 1803); // switch action 2 above
    Reset(1);
    // Slots go from the top to the last cell first: the 0xB0B marker in cell 35 takes the last
    // slot and 0x901 in cell 32 the one before.
    const SpriteGH& platform = _LIFT[kLifts - 1];
    EXPECT_EQ(platform.action, 260);
    EXPECT_EQ(platform.cell, 35);
    EXPECT_EQ(platform.frameIndex, 6) << "starts out";
    EXPECT_EQ(platform.index, 2);
    EXPECT_EQ(platform.restFlag, 1);
    const SpriteGH& lift = _LIFT[kLifts - 2];
    EXPECT_EQ(lift.action, 242);
    EXPECT_EQ(lift.facing, 1);
    EXPECT_GT(lift.hSpeed, 0);
}

TEST_F(RoomPlacementTest, TwoResetsFromOneSeedGiveTheSameObjects) {
    Open(20, 10);
    for (int c = 0; c < 20; c += 3) {
        Marker(c, 2, 0x107);
        Marker(c, 8, 0x400);
    }
    Marker(7, 5, 0x50B);
    mainSEED = 1234;
    Reset(0);
    const std::vector<std::string> first = ListRoomObjects();
    const std::vector<uint8_t> dives = {_PEST[35].diveFlag, _PEST[34].diveFlag};
    // Placement draws from mainSEED, so the seed must be set again right before the second Reset()
    // for the same draws to follow. The first listing and dive flags are copies and survive the
    // clearing.
    mainSEED = 1234;
    Reset(0);
    EXPECT_EQ(ListRoomObjects(), first);
    EXPECT_EQ(dives, (std::vector<uint8_t>{_PEST[35].diveFlag, _PEST[34].diveFlag}));
}

TEST_F(RoomPlacementTest, EveryMarkerEverywhereIsSafe) {
    // The 81 cells hold all 77 markers of the table, and the first four come round again. A table
    // longer than the room's cells would leave some markers untried.
    Open(9, 9);
    size_t next = 0;
    for (int32_t c = 0; c < level.NumPieces(); ++c)
        level.SetPiece(8, c, kAllMarkers[next++ % kAllMarkers.size()]);
    // Layer 7 gets an emitter in every odd cell, so laser markers meet cells both with and without
    // one.
    for (int32_t c = 0; c < level.NumPieces(); ++c) {
        level.SetPiece(4, c, uint16_t(0xF50 + c % 20));
        level.SetPiece(7, c, c % 2 ? 140 : 0);
    }
    // The room is not rebuilt between skills, so each later pass also runs over whatever the
    // earlier ones left.
    for (int skill = 0; skill <= 3; ++skill) {
        Reset(skill);
        // The storm clouds were placed, each with its strike delay.
        EXPECT_TRUE(_CLOUD[1].on && _CLOUD[1].count1 > 0) << skill;
    }
}
