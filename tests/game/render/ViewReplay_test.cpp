// Drawing writes nothing the game's logic reads: a demo recorded with the
// in-between pictures and the shadows replays tick for tick (the hero, the
// view and his health) without them, with late passes caught up, and
// without any picture drawn at all. The camera takes two steps a tick
// whatever the frame rate.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/QN_Demo.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "tests/game/PlayFixture.h"

extern Level mainLEVEL;

namespace {

constexpr uint32_t kTicks = 70;
constexpr uint64_t kPeriodUs = 66666;

std::string HeroAndView() {
    short h = 0, v = 0;
    mainLEVEL.GetXY(&h, &v);
    const Rect& r = HERO.rect;
    char line[160];
    std::snprintf(line, sizeof line,
                  "act=%d frame=%d rect=%d,%d,%d,%d speed=%d,%d view=%d,%d "
                  "health=%d",
                  int(HERO.action), int(HERO.frameIndex), int(r.top), int(r.left), int(r.bottom),
                  int(r.right), int(HERO.hSpeed), int(HERO.vSpeed), int(h), int(v),
                  int(HERO.health));
    return line;
}

class ViewReplayTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        drawPictures = true;
        // Played as from the main screen: every control enabled.
        helpSYST.EnableAll();
        helpSYST.EndTraining();
    }

    void TearDown() override { mainDEMO.Reset(); }

    void Options(uint8_t enhanced, uint8_t shadows, uint8_t skip) {
        PREFS.option[Preferences::kEnhancedFPS] = enhanced;
        PREFS.option[Preferences::kSpriteShadows] = shadows;
        PREFS.option[Preferences::kSkipFrames] = skip;
    }

    // The key of a binding (0 left, 1 right, 6 jump).
    static uint8_t KeyOf(int binding) {
        const int index = heroFILE.keyNums[uint32_t(binding)];
        for (uint8_t code = 0; code < 0x80; ++code)
            if (KeyIndexOfKeyCode(code) == index)
                return code;
        return 0xFF;
    }

    // The keys of tick t of the run through the hall: right, a jump, on,
    // then back left and a jump.
    static void HoldKeysOfTick(uint32_t t) {
        const bool held[3] = {t >= 44 && t < 66, t >= 2 && t < 40, t == 12 || t == 13 || t == 55};
        const int bindings[3] = {0, 1, 6};
        for (int i = 0; i < 3; ++i) {
            if (held[i])
                HeadlessKeyDown(KeyOf(bindings[i]));
            else
                HeadlessKeyUp(KeyOf(bindings[i]));
        }
    }

    std::vector<std::string> Record() {
        std::vector<std::string> trace;
        mainDEMO.Record();
        HoldKeysOfTick(1);
        Play("Camera Hall", kTicks, {}, [&trace] {
            trace.push_back(HeroAndView());
            HoldKeysOfTick(logicTICKS + 1);
        });
        HoldKeysOfTick(0);
        mainDEMO.Stop();
        mainDEMO.Reset();
        return trace;
    }

    std::vector<std::string> Replay(uint32_t latePassEvery = 0) {
        std::vector<std::string> trace;
        mainDEMO.Play();
        Play(
            "Camera Hall", kTicks + 5,
            [this, latePassEvery] {
                if (latePassEvery && passes % latePassEvery == 0)
                    Clock().Advance(3 * kPeriodUs);
            },
            [&trace] { trace.push_back(HeroAndView()); });
        mainDEMO.Reset();
        trace.resize(std::min<size_t>(trace.size(), kTicks));
        return trace;
    }
};

TEST_F(ViewReplayTest, ADemoReplaysTheSameWithoutInBetweenPicturesShadowsOrDrawing) {
    Options(1, 1, 0);
    const std::vector<std::string> recorded = Record();
    ASSERT_EQ(recorded.size(), kTicks);
    // The view moved both ways.
    EXPECT_NE(recorded[38].substr(recorded[38].find("view=")),
              recorded[5].substr(recorded[5].find("view=")));

    Options(0, 0, 0);
    EXPECT_EQ(Replay(), recorded) << "plain";

    Options(1, 1, 1);
    EXPECT_EQ(Replay(4), recorded) << "late passes caught up";

    Options(1, 1, 0);
    drawPictures = false;
    EXPECT_EQ(Replay(), recorded) << "no pictures";
}

TEST_F(ViewReplayTest, TheCameraStepsTwiceATickWithOrWithoutInBetweenPictures) {
    std::vector<double> rates;
    for (uint8_t enhanced : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(enhanced));
        Options(enhanced, 1, 0);
        std::vector<uint64_t> times;
        Play("Camera Hall", 40, {}, [&times] { times.push_back(CurrentClock().Microseconds()); });
        ASSERT_EQ(times.size(), 40u);
        int steps = 0;
        for (const Tick& t : ticks)
            for (const std::string& call : t.calls)
                steps += call == "UpdateScrollView";
        EXPECT_EQ(steps, 2 * 40);
        // From the end of tick 1 to the end of tick 40: 39 ticks, 78 steps.
        rates.push_back(78 / (double(times.back() - times.front()) / 1e6));
    }
    // 30 a second either way (the pacing rounds the period a little).
    EXPECT_NEAR(rates[0], 30.0, 1.0);
    EXPECT_NEAR(rates[1], 30.0, 1.0);
}

} // namespace
