/*
 * Checks how a rectangle becomes a sound's point on the screen, and that sound calls given nothing
 * to play leave the channel without a loop.
 */
#include <gtest/gtest.h>

#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Sound.h"

namespace {

// Mirroring needs both flags and turns 100 into 640 - 100 = 540. Half the size is added to the
// near edge, so -25 to -20 gives -25 + 2 = -23, where halving the sum -45 would give -22.
TEST(SoundPoint, CentresAndMirrorsOnlyDuringPlay) {
    const struct {
        Rect rect;
        uint8_t mirror;
        uint8_t playing;
        int16_t h;
        int16_t v;
    } cases[] = {
        {{90, 90, 110, 110}, 1, 1, 540, 100},
        {{90, 90, 110, 110}, 1, 0, 100, 100},
        {{90, 90, 110, 110}, 0, 1, 100, 100},
        {{10, 20, 15, 25}, 0, 0, 22, 12}, // a width of 5 centres at left + 2
        {{-15, -25, -10, -20}, 0, 0, -23, -13},
    };
    for (const auto& c : cases) {
        heroFILE.videoFlipH = c.mirror;
        gamePLAY = c.playing;
        const Point p = SoundPoint(&c.rect);
        EXPECT_EQ(p.h, c.h);
        EXPECT_EQ(p.v, c.v);
    }
    // Both are globals that outlive this test, so they go back to zero for the tests after it.
    heroFILE.videoFlipH = 0;
    gamePLAY = 0;
}

TEST(LoopSounds, NullAndUnloadedSoundsAndChannelsAreHarmless) {
    SndCommand2 empty;
    MixerChannel channel;
    const Rect r = {0, 0, 10, 10};
    PlaySound_GH3(nullptr, &channel, &r, 255, 60, 0, 0);
    PlaySound_GH3(&empty, nullptr, &r, 255, 60, 0, 0);
    StartLoopSound(nullptr, &channel, 100);
    StartLoopSound(&empty, &channel, 100);
    StopLoopChannel(nullptr);
    StopLoopChannel(&channel);
    EXPECT_EQ(channel.loopWhole, 0);
    EXPECT_EQ(channel.sustain, 0);
}

} // namespace
