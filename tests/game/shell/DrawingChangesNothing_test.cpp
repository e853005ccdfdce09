// Drawing changes nothing the game plays: every room of the sample levels
// file at every skill, played by gh3sim's engine from a random key script,
// prints the same tick lines (the view's scroll included) and leaves the
// same objects with pictures composed and presented on every pass as
// without them, with "Enhanced FPS" on and off.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/game/PlayFixture.h"
#include "tests/game/SampleRooms.h"
#include "tests/support/PlayLength.h"

namespace {

// Ticks per game, and which skills and "Enhanced FPS" settings each room
// plays. The long form plays every room at every skill with the setting on
// and off; the short form (under the sanitizers, where a tick costs about ten
// times as much) plays every room once, the skill turning from room to room
// and the setting from one turn of the skills to the next, so that every
// room, skill and setting still plays.
uint32_t Ticks() {
    return ByPlayLength(90u, 600u);
}

bool PlaysSkill(size_t room, int skill) {
    return LongPlay() || skill == int(room % 4);
}

bool PlaysSetting(size_t room, int efps) {
    return LongPlay() || efps == int(room / 4 % 2);
}

// The rooms are shared out among this many test cases, which ctest runs
// side by side.
constexpr int kShards = 16;

// A key script of held sets lasting 1 to 12 ticks: the hero runs, jumps,
// climbs, ducks, acts, warps and fights; never the quit keys.
std::string RandomKeys(uint32_t seed, uint32_t ticks) {
    std::mt19937 random(seed);
    std::string script;
    for (uint32_t t = 0; t < ticks;) {
        const uint32_t hold = 1 + random() % 12;
        script += std::string(kRandomKeyWords[random() % std::size(kRandomKeyWords)]) + "*" +
                  std::to_string(hold) + " ";
        t += hold;
    }
    return script;
}

class DrawingChangesNothingTest : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrawingChangesNothingTest, EveryRoomPlaysTheSameWithAndWithoutPictures) {
    const std::vector<std::string> rooms = RoomNames();
    ASSERT_GE(rooms.size(), size_t(kShards));
    for (size_t r = size_t(GetParam()); r < rooms.size(); r += kShards)
        for (int skill = 0; skill <= 3; ++skill) {
            if (!PlaysSkill(r, skill))
                continue;
            SimOptions options;
            options.room = rooms[r];
            options.skill = skill;
            options.ticks = Ticks();
            options.objects = true;
            options.view = true;
            std::string error;
            ASSERT_TRUE(ParseKeyScript(RandomKeys(ScriptSeed(rooms[r], skill), Ticks()),
                                       &options.keys, &error))
                << error;
            for (int efps : {0, 1}) {
                if (!PlaysSetting(r, efps))
                    continue;
                SCOPED_TRACE(rooms[r] + " skill " + std::to_string(skill) + " efps " +
                             std::to_string(efps));
                options.efps = efps;
                options.draw = false;
                const std::vector<std::string> plain = SimOutput(options);
                options.draw = true;
                const std::vector<std::string> drawn = SimOutput(options);
                ASSERT_GT(plain.size(), 2u);
                ASSERT_EQ(drawn.size(), plain.size());
                for (size_t i = 0; i < plain.size(); ++i)
                    ASSERT_EQ(drawn[i], plain[i]) << "line " << i;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Shards, DrawingChangesNothingTest, ::testing::Range(0, kShards));

} // namespace
