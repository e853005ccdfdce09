// Games in "Zoo Effects" for the objects' and effects' tests: each check
// runs inside the room's first logic tick with every sprite cleared, so it
// sets up exactly the sprites it looks at. The room (32-pixel cells): floor
// from y 416 (row 13) except the pit of columns 10 and 11 (x 320 to 383),
// water in columns 14 to 17 (x 448 to 575; each water cell holds water in
// its bottom 16 rows), grave dirt in row 13 of columns 20 to 24 (x 640 to
// 799) over the floor at y 448, foliage in columns 26 to 28, rows 9 and 10.
#pragma once

#include <functional>

#include "engine/core/QN_Random.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_Sound.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "tests/game/PlayFixture.h"

class EffectsTest : public PlayTest {
protected:
    void InEffects(std::function<void()> check, int skill = 1) {
        InRoom("Zoo Effects", skill, [&] {
            ClearSprites(0);
            QuietAllChans();
            check();
            ClearSprites(0);
            QuietAllChans();
        });
    }

    // The pool channel playing the sound, or null.
    static MixerChannel* ChannelOf(const SndCommand2* sound) {
        for (MixerChannel* chan : sndCHAN)
            if (chan && chan->sound == sound)
                return chan;
        return nullptr;
    }

    // The sound plays as PlaySound_GH3 at the screen rectangle with the
    // volume would play it (its side levels carry the volume).
    static void ExpectPlayed(SndCommand2* sound, const Rect& at, int16_t volume) {
        const MixerChannel* played = ChannelOf(sound);
        ASSERT_NE(played, nullptr);
        MixerChannel expected;
        PlaySound_GH3(sound, &expected, &at, volume, 60, -1, -1);
        EXPECT_EQ(played->left, expected.left);
        EXPECT_EQ(played->right, expected.right);
        expected.Stop();
    }
    // The same for a rectangle in room coordinates.
    static void ExpectPlayedInRoom(SndCommand2* sound, const Rect& at, int16_t volume) {
        const MixerChannel* played = ChannelOf(sound);
        ASSERT_NE(played, nullptr);
        MixerChannel expected;
        PlayLevelSound_GH3(sound, &expected, &at, volume, 60, -1, -1);
        EXPECT_EQ(played->left, expected.left);
        EXPECT_EQ(played->right, expected.right);
        expected.Stop();
    }
    // How many numbers the call draws from mainSEED.
    static int DrawsOf(const std::function<void()>& call) {
        mainSEED = 777;
        call();
        const uint32_t after = mainSEED;
        mainSEED = 777;
        for (int n = 0; n < 100000; ++n) {
            if (mainSEED == after)
                return n;
            SubRandom();
        }
        return -1;
    }
};
