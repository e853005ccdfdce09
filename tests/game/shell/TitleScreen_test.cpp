// The title screen in the test process, on the fake clock: with headless
// audio its clock is the engine clock since the music started, so the
// music's time is driven by the passes' waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Music.h"
#include "game/model/GH3_Resources.h"
#include "game/shell/GH3_TitleScreen.h"
#include "game/world/GH3_LevelMusic.h"
#include "tests/game/PlayFixture.h"

namespace {

constexpr int32_t kPageEnds[kStoryPages] = {22, 50, 76, 103, 131, 160, 188, 218};

// What one pass left, recorded at its end.
struct PassRecord {
    double seconds; // the clock during the pass
    int16_t bright;
    bool white; // the fader's colour
    int16_t page;
    int16_t textBright;
    bool logo;
    int feetFrame; // the frame the next pass draws
    int16_t musicVolume;
};

class TitleScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ResetTitleScreenState();
        HeadlessResetInput();
    }
    void TearDown() override {
        SetTitleEventProc(nullptr, nullptr);
        // The screen erases the hero sheet and draws its logo there, as the
        // main screen that follows it places the sheet again; the games of
        // later tests draw the hero from it.
        PlaceSimHeroSheet();
    }

    // Runs the screen to its end; onPass runs after each pass with its
    // index from 0.
    void Run(std::function<void(size_t pass)> onPass = {}) {
        onPass_ = std::move(onPass);
        passes.clear();
        events.clear();
        SetTitleEventProc(Probe, this);
        TitleScreen();
        SetTitleEventProc(nullptr, nullptr);
    }

    // The music's time of a pass in quarter seconds: it starts in pass 0.
    int32_t T(size_t pass) const { return int32_t((passes[pass].seconds - passes[0].seconds) * 4); }

    // The pass in which the page begins to fade out: its text falls from
    // full brightness.
    size_t FadeOutPass(int16_t page) const {
        for (size_t i = 1; i < passes.size(); ++i)
            if (passes[i].page == page && passes[i - 1].textBright == kTextFullBright &&
                passes[i].textBright < kTextFullBright)
                return i;
        return 0;
    }

    void ExpectPageEndsAtItsTime(int16_t page) const {
        const size_t out = FadeOutPass(page);
        ASSERT_GT(out, 0u) << "page " << page;
        EXPECT_GT(T(out), kPageEnds[page]) << "page " << page;
        EXPECT_LE(T(out - 1), kPageEnds[page]) << "page " << page;
    }

    void PressKeyAfter(size_t pass, size_t at) {
        if (pass == at)
            HeadlessKeyDown(kKeyCodeSpace);
        if (pass == at + 1)
            HeadlessKeyUp(kKeyCodeSpace);
    }

    std::vector<PassRecord> passes;
    std::vector<std::string> events; // "name@pass"

private:
    static void Probe(const char* event, void* user) {
        auto* t = static_cast<TitleScreenTest*>(user);
        if (std::strcmp(event, "pass") != 0) {
            t->events.push_back(std::string(event) + "@" + std::to_string(t->passes.size()));
            // The head dips and turns only from its home.
            if (!std::strcmp(event, "dip") || !std::strcmp(event, "turn")) {
                EXPECT_TRUE(head.x == head.homeX && head.y == head.homeY) << t->events.back();
            }
            return;
        }
        t->passes.push_back(PassRecord{LocalMicroseconds() / 1e6, Brightness_GL(), glFADER.r == 255,
                                       curText, textBright, titleOn != 0,
                                       feet.animating ? feet.frame : 0, mainMUSIC.Volume()});
        if (t->onPass_)
            t->onPass_(t->passes.size() - 1);
    }

    std::function<void(size_t)> onPass_;
};

size_t FirstEvent(const std::vector<std::string>& events, const std::string& name) {
    for (const std::string& e : events)
        if (e.rfind(name + "@", 0) == 0)
            return std::stoul(e.substr(name.size() + 1));
    return SIZE_MAX;
}

TEST_F(TitleScreenTest, RunsThroughTheStoryToTheLogoAndLeavesWithoutInput) {
    Run();
    ASSERT_GT(passes.size(), 2000u);

    // The opening fade: 8 a pass from black.
    for (size_t i = 0; i < 31; ++i)
        ASSERT_EQ(passes[i].bright, int16_t(8 * (i + 1))) << i;
    EXPECT_EQ(passes[31].bright, 255);

    for (int16_t page = 0; page < kStoryPages; ++page)
        ExpectPageEndsAtItsTime(page);
    EXPECT_EQ(passes.back().page, kStoryPages);

    // The logo at 48 s in a white flash that clears 8 a pass as the screen
    // brightens, and 8 more every second pass of its own; it ends on its
    // first own step at full brightness.
    size_t logo = 0;
    while (logo < passes.size() && !passes[logo].logo)
        ++logo;
    ASSERT_LT(logo + 700, passes.size());
    EXPECT_GE(T(logo), 192);
    EXPECT_LT(T(logo - 1), 192);
    for (size_t k = 0; k < 22; ++k) {
        const int expected = std::min(255, int(8 + 8 * k + 8 * (k / 2)));
        EXPECT_EQ(passes[logo + k].bright, expected) << k;
        EXPECT_TRUE(passes[logo + k].white) << k;
    }
    EXPECT_EQ(passes[logo + 22].bright, 255);
    EXPECT_FALSE(passes[logo + 22].white);

    // Leaving: on the 650th pass after the logo's, 3 a pass to black.
    EXPECT_EQ(passes[logo + 649].bright, 255);
    EXPECT_EQ(passes[logo + 650].bright, 252);
    EXPECT_EQ(passes.size(), logo + 650 + 85 + 1);
    EXPECT_EQ(passes.back().bright, 0);

    // One creak: the feet show 1, 2, 1, 0, 3, 4, 3 and rest on 0.
    const size_t creak = FirstEvent(events, "feet");
    ASSERT_LT(creak + 40, passes.size());
    std::vector<int> frames;
    for (size_t i = creak; i < creak + 40; ++i)
        if (frames.empty() || frames.back() != passes[i].feetFrame)
            frames.push_back(passes[i].feetFrame);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 1, 0, 3, 4, 3, 0}));

    for (const char* kind : {"blink", "dip", "turn", "feathers", "cricket 1", "cricket 2"})
        EXPECT_NE(FirstEvent(events, kind), SIZE_MAX) << kind;

    // The ending releases the music and leaves the fader black.
    EXPECT_EQ(mainMUSIC.fileName[0], 0);
    EXPECT_EQ(glFADER.r, 0);
    EXPECT_EQ(audioPREFS.musicOn, 1);
}

TEST_F(TitleScreenTest, AKeyDuringTheOpeningFadeReversesItAtOnce) {
    Run([this](size_t pass) { PressKeyAfter(pass, 4); });
    ASSERT_GT(passes.size(), 6u);
    EXPECT_EQ(passes[4].bright, 40);
    for (size_t i = 5; i < passes.size() - 1; ++i)
        EXPECT_EQ(passes[i].bright, std::max(0, passes[i - 1].bright - 3)) << i;
    EXPECT_EQ(passes.size(), 5u + 14u + 1u);
    EXPECT_FALSE(passes.back().logo);
}

// The window's close during the intro quits the program: the title ends at
// the pass after it, as after a quit signal, without its slow way out.
TEST_F(TitleScreenTest, AWindowCloseEndsItAtOnce) {
    Run([](size_t pass) {
        if (pass == 40)
            PlatformPostWindowClose();
    });
    EXPECT_TRUE(PlatformQuitAsked());
    EXPECT_LE(passes.size(), 42u);
    EXPECT_EQ(mainMUSIC.fileName[0], 0);
    PlatformForgetQuitSignal();
    PlatformClearAppleRequests();
}

TEST_F(TitleScreenTest, TheFixedSeedRepeatsTheAnimation) {
    std::hash<std::string> hash;
    size_t first = 0;
    for (int run = 0; run < 2; ++run) {
        ResetTitleScreenState();
        mainSEED = 12345u + uint32_t(run); // the screen sets its own
        Run([this](size_t pass) { PressKeyAfter(pass, 300); });
        ASSERT_GT(events.size(), 10u);
        std::string all;
        for (const std::string& e : events)
            all += e + " ";
        if (run == 0)
            first = hash(all);
        else
            EXPECT_EQ(hash(all), first) << all;
    }
}

TEST_F(TitleScreenTest, WithMusicOffThePagesKeepTheirTimesAndTheMusicIsSilent) {
    audioPREFS.musicOn = 0;
    DisposeMusicMixer();
    Run([this](size_t pass) {
        if (passes[pass].page == 2 && passes[pass].textBright == kTextFullBright)
            HeadlessKeyDown(kKeyCodeSpace);
    });
    HeadlessKeyUp(kKeyCodeSpace);
    ExpectPageEndsAtItsTime(0);
    ExpectPageEndsAtItsTime(1);
    for (const PassRecord& p : passes)
        ASSERT_EQ(p.musicVolume, 0);
    EXPECT_EQ(audioPREFS.musicOn, 0);
    EXPECT_EQ(m_mixerInited, 0);
    audioPREFS.musicOn = 1;
    InitMusicMixer();
}

TEST_F(TitleScreenTest, SoundOffLeavesItsEmptyChannelSlotsSilent) {
    audioPREFS.soundOn = 0;
    DisposeSoundMixer();
    for (MixerChannel* channel : sndCHAN)
        ASSERT_EQ(channel, nullptr);
    Run([this](size_t pass) { PressKeyAfter(pass, 400); });
    EXPECT_NE(FirstEvent(events, "feathers"), SIZE_MAX);
    EXPECT_EQ(passes.back().bright, 0);
    audioPREFS.soundOn = 1;
    InitSoundMixer();
}

TEST(TitleStory, PageFiveHasOnlyItsLastTwoLinesAndLaterPagesChangeNothing) {
    BuildStoryText(5);
    EXPECT_EQ(textStr[0][0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(textStr[1] + 1), textStr[1][0]),
              "But alas, their hero never returned");
    BuildStoryText(8);
    EXPECT_EQ(textStr[0][0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(textStr[2] + 1), textStr[2][0]),
              "from his valiant quest.");
}

// The shuffle's cells outside the bird's outline: columns skipped per row.
bool SkippedCell(int c, int r) {
    constexpr int cols = 11, rows = 20;
    const struct {
        int firstRow, lastRow, below, from; // skipped: c < below or c >= from
    } table[] = {
        {0, 0, 0, cols - 5},
        {1, 1, 0, cols - 3},
        {rows - 10, rows - 9, 1, cols - 1},
        {rows - 8, rows - 6, 2, cols - 1},
        {rows - 5, rows - 3, 2, cols - 2},
        {rows - 2, rows - 2, 3, cols - 2},
        {rows - 1, rows - 1, 3, cols - 3},
    };
    for (const auto& row : table)
        if (r >= row.firstRow && r <= row.lastRow)
            return c < row.below || c >= row.from;
    return false;
}

void Paint(PixMapHandle map, const Rect& r, const RGBColor& color) {
    PushPort();
    SetPort_(map, nullptr);
    RGBForeColor(&color);
    PaintRect(&r);
    PopPort();
}

TEST_F(TitleScreenTest, FeatherRuffleMovesOnlyTheCellsInsideTheOutline) {
    SetupTitleRects();
    for (int16_t passesLeft : {14, 8, 3}) {
        SCOPED_TRACE(passesLeft);
        Paint(backPMAP, vultRect, blackRGB);
        Paint(buildPMAP, mainRECT, whiteRGB);
        shuffle = passesLeft;
        ShuffleBirdfeathers();
        // Neighbours stray by at most 3 pixels, so a cell's middle shows
        // only its own copy.
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 11; ++c) {
                const uint32_t middle =
                    GetPixelValue(*buildPMAP, vultRect.left + 8 * c + 4, vultRect.top + 8 * r + 4);
                EXPECT_EQ(middle == 0x7FFF, SkippedCell(c, r)) << c << "," << r;
            }
    }
    Paint(buildPMAP, mainRECT, whiteRGB);
    shuffle = 1;
    ShuffleBirdfeathers();
    for (int v = vultRect.top - 4; v < vultRect.bottom + 4; ++v)
        for (int h = vultRect.left - 4; h < vultRect.right + 4; ++h)
            ASSERT_EQ(GetPixelValue(*buildPMAP, h, v), 0x7FFFu) << h << "," << v;
    shuffle = 0;
}

} // namespace
