// Whole games in the henchmen's zoos: two runs from one seed leave the same
// objects, and random keys at every skill play 5 000 ticks a room without a
// fault (the sanitizers watch) and with every henchman's frame inside his
// frame set.
#include <random>
#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "tests/game/HeldKeys.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/PlayLength.h"

namespace {

const char* const kZoos[] = {"Zoo Henchmen", "Zoo Brewery", "Zoo Shovel"};
// Ticks per skill (fewer under the sanitizers).
uint32_t SoakTicks() {
    return ByPlayLength(800u, 5000u);
}

class HenchmenSoakTest : public PlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override { keys_.ReleaseAll(); }

    // Each tick, each control changes with a chance of one in eight.
    void NextKeys(std::mt19937& random) {
        for (int slot = 0; slot < kHeroControls; ++slot)
            if (random() % 8 == 0)
                keys_.Toggle(KeyCodeOfSlot(slot));
    }

    HeldKeys keys_;
};

void NewHero(int skill) {
    heroFILE.New(int8_t(skill));
    heroFILE.temporary = 1;
    helpSYST.EnableAll();
    helpSYST.EndTraining();
}

TEST_P(HenchmenSoakTest, OneSeedTwiceLeavesTheSameObjects) {
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
        NewHero(3);
        bool seeded = false;
        uint32_t tick = 0;
        Play(
            GetParam(), 300,
            [&] {
                if (!seeded)
                    mainSEED = 4711;
                seeded = true;
            },
            [&] {
                // The game may end early (the hero killed): the last tick counts.
                run = ListRoomObjects();
                run.push_back("tick " + std::to_string(++tick) + " seed " +
                              std::to_string(mainSEED));
            });
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GE(runs[0].size(), 3u) << "the henchmen listed";
}

TEST_P(HenchmenSoakTest, RandomKeysAtEverySkill) {
    for (int skill = 0; skill < 4; ++skill) {
        std::mt19937 random(58u + uint32_t(skill));
        uint32_t played = 0;
        while (played < SoakTicks() && !HasFailure()) {
            NewHero(skill);
            uint32_t ticks = 0;
            Play(GetParam(), SoakTicks() - played, {}, [&] {
                ++ticks;
                for (const Henchman& h : _HENCH) {
                    if (!h.on || h.frameArray.size == 0)
                        continue;
                    ASSERT_GE(h.frameIndex, 0) << GetParam() << " skill " << skill;
                    ASSERT_LT(h.frameIndex, h.frameArray.size)
                        << GetParam() << " skill " << skill << " set " << h.action;
                }
                NextKeys(random);
            });
            keys_.ReleaseAll();
            ASSERT_GT(ticks, 0u);
            played += ticks;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HenchmenZoos, HenchmenSoakTest, ::testing::ValuesIn(kZoos));

} // namespace
