// The hero under the player's keys, played through gh3sim's engine: the
// speeds of running, stopping and jumping, and the health countdown, read
// from the tick lines at named ticks.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "tests/game/PlayFixture.h"
#include "tools/gh3sim/GameSim.h"

namespace {

struct TickLine {
    int action = 0;
    int frame = 0;
    int hSpeed = 0;
    int vSpeed = 0;
    int health = 0;
};

class HeroMotionTest : public PlayTest {
protected:
    // Plays the room with the key script and answers the tick lines by tick.
    std::map<int, TickLine> Run(const char* room, const char* keys, uint32_t ticks) {
        std::map<int, TickLine> lines;
        for (const std::string& line : SimLines(room, keys, ticks)) {
            TickLine t;
            int tick = 0;
            if (std::sscanf(line.c_str(),
                            "%d act=%d frame=%d rect=%*d,%*d,%*d,%*d speed=%d,%d health=%d", &tick,
                            &t.action, &t.frame, &t.hSpeed, &t.vSpeed, &t.health) == 6)
                lines[tick] = t;
        }
        return lines;
    }
};

TEST_F(HeroMotionTest, RunningStartsAt4ThenRunsAt9AndStopsAfterOneTickAt4) {
    auto t = Run("Trouble 3", "right*3 .*2", 5);
    EXPECT_EQ(t[1].action, 155);
    EXPECT_EQ(t[1].hSpeed, 4);
    EXPECT_EQ(t[2].hSpeed, 9);
    EXPECT_EQ(t[3].hSpeed, 9);
    EXPECT_EQ(t[4].action, 155); // released at full speed: one tick at 4
    EXPECT_EQ(t[4].hSpeed, 4);
    EXPECT_EQ(t[5].action, 154);
    EXPECT_EQ(t[5].hSpeed, 0);
}

TEST_F(HeroMotionTest, AStandingJumpTakesOffAt10And12UpThenFallsFasterUpTo16) {
    // The crouch on tick 1, the take-off when it ends on tick 2.
    auto t = Run("Trouble 3", "jump .*9", 10);
    EXPECT_EQ(t[1].action, 157);
    EXPECT_EQ(t[2].action, 158);
    EXPECT_EQ(t[2].hSpeed, 10);
    const int vSpeeds[] = {-12 + 5, -12 + 5 - 7 + 5, -4, 1, 6, 11, 16, 16};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t[2 + i].vSpeed, vSpeeds[i]) << "tick " << 2 + i;
}

TEST_F(HeroMotionTest, ARunningJumpFliesAt25FromStepOne) {
    auto t = Run("Trouble 3", "right*4 jump .*4", 8);
    EXPECT_EQ(t[5].action, 156);
    EXPECT_EQ(t[5].frame, 0);
    EXPECT_EQ(t[6].frame, 1);
    EXPECT_EQ(t[6].hSpeed, 25);
    EXPECT_EQ(t[6].vSpeed, -8 + 3);
    EXPECT_EQ(t[7].vSpeed, -2);
}

TEST_F(HeroMotionTest, HoldingJumpJumpsOnce) {
    auto t = Run("Trouble 3", "jump*40", 40);
    int takeOffs = 0;
    for (int tick = 2; tick <= 40; ++tick)
        if (t[tick].action == 157 && t[tick - 1].action == 154)
            ++takeOffs;
    EXPECT_EQ(takeOffs, 0); // the first crouch is on tick 1; no second one follows
    EXPECT_EQ(t[40].action, 154);
}

TEST_F(HeroMotionTest, StandingStillLosesAPointEvery58Ticks) {
    auto t = Run("Trouble 3", ".", 116);
    EXPECT_EQ(t[57].health, 100);
    EXPECT_EQ(t[58].health, 99);
    EXPECT_EQ(t[115].health, 99);
    EXPECT_EQ(t[116].health, 98);
}

} // namespace
