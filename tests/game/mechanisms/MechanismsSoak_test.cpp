// Whole games in "Zoo Switches" with its marker layer full of every marker
// of the switches, lifts and traps (corners and edges included) and the
// mechanisms' pieces in the drawn layers: 2 000 ticks at each skill without
// a fault while switches fire, chains and levers are pulled and weights
// drop all over the room (the sanitizers watch); and two runs from one
// seed leave the same tables.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "game/mechanisms/GH3_SlidePlatforms.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_GameClock.h"
#include "game/objects/GH3_Traps.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_Stoppers.h"
#include "tests/game/mechanisms/MechanismsFixture.h"
#include "tests/support/PlayLength.h"

namespace {

// Lifts, slide platforms, the rock lift, chain lifts, spikes, pounders,
// lasers and their timing, moths, stoppers and the switch stamps.
constexpr uint16_t kMarkers[] = {
    0x900, 0x901, 0x902, 0x903, 0x904, 0x905, 0xA00, 0xA01, 0xA02, 0xA03, 0xA04,  0xA05,  0xB0A,
    0xB0B, 0xB0C, 0xB0D, 0xB0E, 0xB0F, 0xE06, 0xD04, 0x400, 0x500, 0x600, 0x2743, 0x2744, 0xE07,
    0xE08, 0xE09, 0x40E, 2312,  2313,  1802,  1803,  1805,  1809,  1810,  0,
};
// Pieces of layer 4 (plates, chains, levers, the winch, slide platforms,
// barriers, side gates, slot machines), 3 (the trap door, the jump puzzle,
// the throne) and 7 (weight hangers).
constexpr uint16_t kLayer4[] = {2584, 794,  795, 1556, 1557, 1558, 28,
                                2839, 2841, 285, 284,  2126, 1759, 0};
constexpr uint16_t kLayer3[] = {1320, 2600, 13875, 2632, 0, 0};
constexpr uint16_t kLayer7[] = {4048, 4303, 4305, 0, 0};

void FillRoom(Level& room) {
    // The room's entry drew from whatever seed the game had: the combination
    // and everything placed below start again from a fixed one.
    mainSEED = 4711;
    levelEXTRA.comboMatch[0] = 2;
    levelEXTRA.comboMatch[1] = 0;
    levelEXTRA.comboMatch[2] = 1;
    for (long c = 0; c < room.NumPieces(); ++c) {
        room.SetPiece(8, c, kMarkers[c % std::size(kMarkers)]);
        room.SetPiece(4, c, kLayer4[(c / 3) % std::size(kLayer4)]);
        room.SetPiece(3, c, kLayer3[(c / 5) % std::size(kLayer3)]);
        room.SetPiece(7, c, kLayer7[(c / 7) % std::size(kLayer7)]);
    }
    DisposeStoppers();
    for (long c = 0; c < room.NumPieces(); ++c)
        if (room.GetPiece(8, c) == 2312 || room.GetPiece(8, c) == 2313)
            SetupStopper(int32_t(c));
    ClearSprites(0);
    PlaceObjects();
    AutoSwitchActions();
}

// A few mechanisms worked at cells drawn from the test's own generator.
void WorkMechanisms(Level& room, std::mt19937& rng) {
    std::uniform_int_distribution<long> cell(-40, room.NumPieces() + 40);
    const long c = cell(rng);
    switch (rng() % 6) {
    case 0:
        DoSwitchPiece(uint16_t(c), uint8_t(rng() % 4 == 0));
        break;
    case 1:
        if (!SWITCH.on)
            DoPullChain(int32_t(c));
        break;
    case 2:
        if (!SWITCH.on)
            DoPullSwitch(int32_t(c));
        break;
    case 3:
        DropWeight(int32_t(c), uint16_t(4303 + 2 * (rng() % 2)));
        break;
    case 4:
        DropRopeWinch(int32_t(c));
        break;
    default:
        DoSwitchAction(int8_t(rng() % 12 - 2), int32_t(c), uint8_t(rng() % 2));
        break;
    }
}

} // namespace

TEST_F(MechanismsTest, AFullRoomPlaysALongGameAtEverySkill) {
    const uint32_t ticks = ByPlayLength(300u, 2000u);
    for (int skill = 0; skill < 4; ++skill) {
        SCOPED_TRACE(skill);
        heroFILE.skill = int8_t(skill);
        std::mt19937 rng(uint32_t(77 + skill));
        uint32_t tick = 0;
        Play("Zoo Switches", ticks, {}, [&] {
            Level& room = Room();
            if (++tick == 1)
                FillRoom(room);
            room.SetXY(short((tick * 5) % 40), short((tick * 3) % 40));
            if (tick % 3 == 0)
                WorkMechanisms(room, rng);
        });
        EXPECT_EQ(tick, ticks);
    }
}

TEST_F(MechanismsTest, TwoRunsFromOneSeedLeaveTheSameTables) {
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
        heroFILE.skill = 2;
        std::mt19937 rng(5);
        uint32_t tick = 0;
        Play(
            "Zoo Switches", 150,
            [&] {
                if (tick == 0) {
                    mainSEED = 4711;
                    Time::Set(&gameTIME, 12, 0, 0);
                }
            },
            [&] {
                if (++tick == 1)
                    FillRoom(Room());
                if (tick % 3 == 0)
                    WorkMechanisms(Room(), rng);
                if (tick == 150) {
                    run = ListRoomObjects();
                    run.push_back("seed " + std::to_string(mainSEED));
                }
            });
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(runs[0][i], runs[1][i]) << i;
    EXPECT_GT(runs[0].size(), 10u);
}
