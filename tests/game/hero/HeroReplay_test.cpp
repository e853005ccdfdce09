// A demo recorded in the physics rooms with "Enhanced FPS" and "Skip
// Frames" on, under random keys and late passes, replays with both off and
// other late passes to the same trace: every tick's calls and the hero's
// state after it. In the item and weapon rooms the mouse button is among
// the random input.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/ObjectModel.h"
#include "tests/game/HeldKeys.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr uint32_t kTicks = 400;
constexpr uint64_t kPeriodUs = 66666;

std::string HeroLine() {
    const Rect& r = HERO.rect;
    char line[160];
    std::snprintf(line, sizeof line, "act=%d frame=%d rect=%d,%d,%d,%d speed=%d,%d health=%d",
                  int(HERO.action), int(HERO.frameIndex), int(r.top), int(r.left), int(r.bottom),
                  int(r.right), int(HERO.hSpeed), int(HERO.vSpeed), int(HERO.health));
    return line;
}

class HeroReplayTest : public PlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        ReleaseAll();
        mainDEMO.Reset();
    }

    void ReleaseAll() {
        keys_.ReleaseAll();
        if (button_)
            HeadlessMouseUp();
        button_ = false;
    }

    // Holds a random set of the hero's controls and the mouse button,
    // changed every few ticks.
    void NextKeys(std::mt19937& random) {
        if (random() % 4 != 0)
            return;
        ReleaseAll();
        for (int slot = 0; slot < kHeroControls; ++slot)
            if (random() % 3 == 0)
                keys_.Press(KeyCodeOfSlot(slot));
        if (clicks_ && random() % 3 == 0) {
            HeadlessMouseDown();
            button_ = true;
        }
    }

    // One game in the room; each tick's calls and hero line. lateEvery: a
    // pass in so many starts two periods late.
    std::vector<std::string> Trace(const char* room, uint32_t ticks, uint32_t lateEvery,
                                   std::mt19937* keys) {
        std::vector<std::string> trace;
        heroFILE.New(1);
        heroFILE.temporary = 1;
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        Play(
            room, ticks,
            [this, lateEvery] {
                if (passes % lateEvery == 0)
                    Clock().Advance(2 * kPeriodUs);
            },
            [&] {
                std::string line = HeroLine() + " |";
                for (const std::string& call : this->ticks.back().calls)
                    line += " " + call;
                trace.push_back(line);
                if (keys)
                    NextKeys(*keys);
            });
        ReleaseAll();
        return trace;
    }

    HeldKeys keys_;
    bool button_ = false;
    bool clicks_ = false; // the mouse button too (the item and weapon rooms)
};

TEST_P(HeroReplayTest, ADemoReplaysWithOtherOptionsToTheSameTrace) {
    std::mt19937 random(33);
    clicks_ = std::string(GetParam()).rfind("Zoo ", 0) == 0;
    PREFS.option[Preferences::kEnhancedFPS] = 1;
    PREFS.option[Preferences::kSkipFrames] = 1;
    mainDEMO.Record();
    const std::vector<std::string> recorded = Trace(GetParam(), kTicks, 7, &random);
    mainDEMO.Stop();
    mainDEMO.Reset();
    ASSERT_GE(recorded.size(), kTicks); // a late last pass may catch up past it

    PREFS.option[Preferences::kEnhancedFPS] = 0;
    PREFS.option[Preferences::kSkipFrames] = 0;
    // A key event in playback would end it: the recording's last releases
    // are dropped.
    HeadlessResetInput();
    mainDEMO.Play();
    const std::vector<std::string> replayed = Trace(GetParam(), kTicks, 5, nullptr);
    ASSERT_GE(replayed.size(), kTicks);
    for (uint32_t i = 0; i < kTicks; ++i)
        ASSERT_EQ(replayed[i], recorded[i]) << "tick " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(PhysicsRooms, HeroReplayTest,
                         ::testing::Values("Physics Run", "Physics Gaps", "Physics Stairs",
                                           "Physics Ladder", "Trouble 3", "Zoo Items",
                                           "Zoo Weapons"));

} // namespace
