// The hero and the room's bounds, played through gh3sim's engine: every
// kind of jump at either edge of a room leaves him inside it or takes him
// out by the side exit, and the rooms a game starts in let a new player
// walk or jump his way right without losing a life.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/PlayFixture.h"
#include "tests/support/PlayLength.h"
#include "tools/gh3sim/GameSim.h"

namespace {

struct HeroLine {
    int action = 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    int health = 0;
};

bool ParseLine(const std::string& line, HeroLine* h) {
    int tick = 0;
    return std::sscanf(line.c_str(), "%d act=%d frame=%*d rect=%d,%d,%d,%d speed=%*d,%*d health=%d",
                       &tick, &h->action, &h->top, &h->left, &h->bottom, &h->right,
                       &h->health) == 7;
}

// A game's tick lines, split by the room they were played in.
struct Visit {
    std::string room;
    std::vector<HeroLine> ticks;
};

class HeroBoundsTest : public PlayTest {
protected:
    // The game played for the ticks given, or (0) for the script's length.
    static std::vector<Visit> Visits(const char* room, const char* from, int exit, const char* keys,
                                     uint32_t ticks) {
        SimOptions options;
        options.room = room;
        options.fromRoom = from ? from : "";
        options.exitMarker = exit;
        options.efps = 0;
        std::string error;
        EXPECT_TRUE(ParseKeyScript(keys, &options.keys, &error)) << error;
        options.ticks = ticks ? ticks : uint32_t(options.keys.Length());
        std::vector<Visit> visits;
        for (const std::string& line : SimOutput(options)) {
            if (line.rfind("# room \"", 0) == 0) {
                visits.push_back({line.substr(8, line.rfind('"') - 8), {}});
                continue;
            }
            HeroLine h;
            if (!visits.empty() && ParseLine(line, &h))
                visits.back().ticks.push_back(h);
        }
        return visits;
    }
};

constexpr int kStandFrame = 154;

// Inside the bounds as the hero's movement keeps him: at most one pixel
// over the left edge and two over the right.
bool Inside(const HeroLine& h, int width) {
    return h.left + 1 >= 0 && h.right - 2 <= width;
}

TEST_F(HeroBoundsTest, EveryJumpAtAnEdgeEndsInsideTheRoomOrThroughItsExit) {
    struct Case {
        const char* room;
        int width;
        const char* from; // entered as if from that room's exit, else at the start
        int exit;
        const char* keys;
    };
    // Running jumps from standing and from a run, standing jumps and long
    // jumps (down held), toward the left and right edges, at open exits and
    // at walls.
    const Case cases[] = {
        {"Trouble 3", 960, nullptr, 0, "left+jump .*20"},
        {"Trouble 3", 960, "Holvik's House", 2049, "left+jump .*20"},
        {"Trouble 3", 960, "Holvik's House", 2049, "right*2 left*3 left+jump .*20"},
        {"Trouble 3", 960, "Holvik's House", 2049, "left .*3 jump .*20"},
        {"Trouble 3", 960, "Holvik's House", 2049, "left .*3 down+jump .*20"},
        {"Trouble 3", 960, "Ante Room ll", 2048, "right+jump .*20"},
        {"Trouble 3", 960, "Ante Room ll", 2048, "left*2 right*3 right+jump .*20"},
        {"Trouble 3", 960, "Ante Room ll", 2048, "right .*3 jump .*20"},
        {"Trouble 3", 960, "Ante Room ll", 2048, "right .*3 down+jump .*20"},
        {"Ante Room ll", 640, nullptr, 0, "left+jump .*20"},
        {"Ante Room ll", 640, "Trouble 3", 2049, "left+jump .*20"},
        {"Ante Room ll", 640, "Trouble 3", 2049, "left .*3 jump .*20"},
        {"Ante Room ll", 640, nullptr, 0, "right*50 .*5 right+jump .*20"},
        {"Ante Room ll", 640, nullptr, 0, "right*50 .*5 right .*3 down+jump .*20"},
        {"Holvik's House", 640, "Trouble 3", 2048, "right+jump .*20"},
        {"Holvik's House", 640, "Trouble 3", 2048, "right .*3 jump .*20"},
        {"Holvik's House", 640, nullptr, 0, "left*4 .*5 left+jump .*20"},
        {"Holvik's House", 640, nullptr, 0, "left*4 .*5 left .*3 down+jump .*20"},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.room) + " from " + (c.from ? c.from : "the start") + ": " + c.keys;
        const std::vector<Visit> visits = Visits(c.room, c.from, c.exit, c.keys, 0);
        ASSERT_FALSE(visits.empty()) << what;
        const Visit& first = visits.front();
        ASSERT_FALSE(first.ticks.empty()) << what;
        for (size_t i = 0; i < first.ticks.size(); ++i) {
            const HeroLine& h = first.ticks[i];
            if (h.action == kStandFrame && !Inside(h, c.width)) {
                ADD_FAILURE() << what << ": standing at " << h.left << ".." << h.right
                              << " on tick " << i + 1;
                break;
            }
        }
        if (visits.size() == 1) {
            EXPECT_TRUE(Inside(first.ticks.back(), c.width))
                << what << ": ends at " << first.ticks.back().left << ".."
                << first.ticks.back().right;
        }
    }
}

// A minute of play, at 15 logic ticks a second; a third of it in the short
// form, long enough to walk out of the room.
constexpr uint32_t kMinute = 900;

TEST_F(HeroBoundsTest, ANewPlayerWalkingOrJumpingRightLosesNoLifeInTheFirstRoom) {
    const char* const scripts[] = {
        "right*900",      "right*6 right+jump*3 right*900",
        "right+jump*900", "right*5 right+jump right*8 right+jump right*20 right+jump right*900",
        "jump*900",       "right*12 jump right*30 down+jump right*900",
    };
    for (const char* keys : scripts) {
        const std::vector<Visit> visits =
            Visits("Trouble 3", nullptr, 0, keys, ByPlayLength(kMinute / 3, kMinute));
        ASSERT_FALSE(visits.empty()) << keys;
        // Each stay in the first room (he may leave by its exits and come
        // back), its health never run out.
        for (const Visit& v : visits) {
            if (v.room != "Trouble 3")
                continue;
            for (const HeroLine& h : v.ticks)
                ASSERT_GT(h.health, 0) << keys;
        }
    }
}

TEST_F(HeroBoundsTest, TheRoomsAGameStartsInPutTheHeroOnSolidGroundAtEveryEntry) {
    struct Entry {
        const char* room;
        const char* from; // else the room's start
        int exit;
    };
    const Entry entries[] = {
        {"Trouble 3", nullptr, 0},
        {"Trouble 3", "Holvik's House", 2049},
        {"Trouble 3", "Ante Room ll", 2048},
        {"Ante Room ll", nullptr, 0},
        {"Ante Room ll", "Trouble 3", 2049},
        {"Holvik's House", nullptr, 0},
        {"Holvik's House", "Trouble 3", 2048},
    };
    for (const Entry& e : entries) {
        const std::string what = std::string(e.room) + " from " + (e.from ? e.from : "the start");
        const std::vector<Visit> visits = Visits(e.room, e.from, e.exit, ".*30", 30);
        ASSERT_EQ(visits.size(), 1u) << what;
        const std::vector<HeroLine>& t = visits.front().ticks;
        ASSERT_EQ(t.size(), 30u) << what;
        // Standing from the first tick to the last, on the same floor line.
        for (const HeroLine& h : t) {
            EXPECT_EQ(h.action, kStandFrame) << what;
            EXPECT_EQ(h.bottom, t.front().bottom) << what;
            EXPECT_EQ(h.health, 100) << what;
        }
    }
}

} // namespace
