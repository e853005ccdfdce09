// The publisher's logo screen in the test process, on the fake clock.
// Headless no device plays its sound, which then counts as playing for its
// length on the engine clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QN_Prefs.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/sound/QN_MixerSetup.h"
#include "game/shell/GH3_Extras.h"
#include "tests/game/PlayFixture.h"

namespace {

struct QFPass {
    int16_t bright;
    int16_t angle0;
    int16_t angle1;
};

class QuillfireScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        HeadlessResetInput();
    }

    void Run(size_t keyAfter = SIZE_MAX) {
        keyAfter_ = keyAfter;
        passes.clear();
        SetQuillfirePassProc(Probe, this);
        QuillfireScreen();
        SetQuillfirePassProc(nullptr, nullptr);
    }

    std::vector<QFPass> passes;

private:
    static void Probe(void* user) {
        auto* t = static_cast<QuillfireScreenTest*>(user);
        t->passes.push_back(QFPass{Brightness_GL(), qfLOGO.angle[0], qfLOGO.angle[1]});
        if (t->passes.size() - 1 == t->keyAfter_)
            HeadlessKeyDown(kKeyCodeSpace);
    }

    size_t keyAfter_ = SIZE_MAX;
};

TEST_F(QuillfireScreenTest, EndsByItselfOnceItsSoundHasPlayedTurningTheDiscsADegreeAPass) {
    Run();
    // The sample jingle lasts 3.5 s: 210 passes of a tick, then 32 to fade.
    ASSERT_GT(passes.size(), 200u);
    ASSERT_LT(passes.size(), 260u);
    for (size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].angle0, int16_t((i + 1) % 360)) << i;
        EXPECT_EQ(passes[i].angle1, int16_t((181 + i) % 360)) << i;
    }
    // Up to full brightness while the sound plays, then down 8 a pass.
    size_t top = 0;
    while (top + 1 < passes.size() && passes[top + 1].bright > passes[top].bright)
        ++top;
    EXPECT_EQ(passes[top].bright, 255);
    for (size_t i = top + 1; i < passes.size(); ++i)
        EXPECT_LE(passes[i].bright, passes[i - 1].bright) << i;
    EXPECT_EQ(Brightness_GL(), 0);
}

TEST_F(QuillfireScreenTest, AKeyEndsItAtOnceFromTheBrightnessItHas) {
    Run(2);
    ASSERT_GE(passes.size(), 4u);
    EXPECT_EQ(passes[2].bright, 32); // 8 before the first pass, 8 a pass
    for (size_t i = 3; i < passes.size(); ++i)
        EXPECT_EQ(passes[i].bright, passes[i - 1].bright - 8) << i;
    EXPECT_EQ(passes.size(), 6u); // 24, 16, 8, then 0 ends the loop
    HeadlessKeyUp(kKeyCodeSpace);
}

TEST_F(QuillfireScreenTest, WithSoundOffTheEmptyChannelCountsAsSilent) {
    audioPREFS.soundOn = 0;
    DisposeSoundMixer();
    Run();
    EXPECT_LT(passes.size(), 4u);
    audioPREFS.soundOn = 1;
    InitSoundMixer();
}

} // namespace
