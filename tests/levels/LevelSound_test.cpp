// Sounds placed in a room: a rectangle in level pixels is heard where the
// view shows it, exactly as a stereo sound at the converted rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/sound/QN_MixerChannels.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {

class LevelSound : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        savedMain_ = APPL.mainLevel;
        savedRect_ = mainRECT;
        mainRECT = Rect{0, 0, 480, 640};
        // A view at (32, 16) of the game picture, scrolled to (400, 96).
        level.destRect = Rect{16, 32, 336, 512};
        level.levelX = 400;
        level.levelY = 96;
        std::vector<int16_t> values;
        for (int i = 0; i < 1500; ++i)
            values.push_back(int16_t((i * 131) % 16000 - 8000));
        LoadBytes(&sound_, SndResource(ExtSound(1, kRate44, 16, Samples16(values))));
    }
    void TearDown() override {
        APPL.mainLevel = savedMain_;
        mainRECT = savedRect_;
        MixerTest::TearDown();
    }

    // The device's output after the call, from a freshly started mixer.
    std::vector<int16_t> Heard(const std::function<void()>& play) {
        Start();
        play();
        return Pull16(4000);
    }

    SndCommand2 sound_;
    Level level;

private:
    Level* savedMain_ = nullptr;
    Rect savedRect_{};
};

} // namespace

TEST_F(LevelSound, ARoomRectangleSoundsWhereTheViewShowsIt) {
    // Room pixels (420..452, 200..232) show at (52..84, 120..152).
    Rect room = {200, 420, 232, 452};
    const Rect shown = {120, 52, 152, 84};
    const Rect kept = room;
    APPL.mainLevel = &level;

    const std::vector<int16_t> expected =
        Heard([&] { PlaySound_Stereo(&sound_, sndCHAN[7], &shown, 200, 60, -1, -1); });
    const std::vector<int16_t> main =
        Heard([&] { PlayLevelSound(&sound_, sndCHAN[7], &room, 200, 60, -1, -1); });
    EXPECT_EQ(main, expected);
    EXPECT_EQ(room.left, kept.left); // the caller's rectangle is a copy
    EXPECT_EQ(room.top, kept.top);

    // Another level, whatever the main one is.
    APPL.mainLevel = nullptr;
    const std::vector<int16_t> other =
        Heard([&] { PlayLevelSound_(&level, &sound_, sndCHAN[7], &room, 200, 60, -1, -1); });
    EXPECT_EQ(other, expected);

    // The unconverted rectangle lies off to the right: a different mix.
    const std::vector<int16_t> raw =
        Heard([&] { PlaySound_Stereo(&sound_, sndCHAN[7], &room, 200, 60, -1, -1); });
    EXPECT_NE(raw, expected);
}

TEST_F(LevelSound, WithoutAMainLevelNothingPlays) {
    Rect room = {200, 420, 232, 452};
    APPL.mainLevel = nullptr;
    const std::vector<int16_t> out =
        Heard([&] { PlayLevelSound(&sound_, sndCHAN[7], &room, 255, 60, -1, -1); });
    EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0));
}
