// The music box with the device pulled on an audio thread of its own, as
// SDL's is, while the main thread starts, jumps, fades, re-levels and stops
// the song.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "tests/sound/AudioThread.h"
#include "tests/sound/MusicBoxFixtures.h"

using namespace musicbox;

namespace {

class MusicBoxThreadTest : public MusicBoxTest {
protected:
    void SetUp() override {
        MusicBoxTest::SetUp();
        // The chain's hand-overs wait on the real clock here.
        SetClock(nullptr);
    }
};

} // namespace

TEST_F(MusicBoxThreadTest, TheMainThreadControlsTheSongWhileTheMixerPlaysIt) {
    SongSpec spec;
    spec.tempo = 110;
    spec.tracks[0] =
        LeadTrack({Event(2, Note(60)), Event(1, 1), Event(2, 0), Event(3, Note(67))}, 3, 20);
    spec.tracks[0].loopStart = 1;
    spec.tracks[0].loopEnd = 2;
    spec.tracks[1] = LeadTrack({Event(4, Note(48)), Event(4, Note(55))});
    Load(spec);
    ASSERT_EQ(song.loaded, 1);
    AudioThread audio(256);
    std::mt19937 random(3);
    PlaySong(&song, 1);
    for (int round = 0; round < 60; ++round) {
        switch (random() % 7) {
        case 0:
            FadeSong(&song, uint8_t(random() % 40), int16_t(random() % 300));
            break;
        case 1:
            song.TrackVolume(char(random() % 4), int16_t(random() % 257), int16_t(random() % 257));
            break;
        case 2:
            song.BounceStereo(char(random() % 2), 0, char(random() % 2), 0);
            break;
        case 3:
            SetSongVolume(&song, int16_t(random() % 257), int16_t(random() % 257), 1);
            break;
        case 4:
            StopLoop(&song);
            break;
        case 5:
            JumpLoop(&song);
            break;
        default:
            PlaySong(&song, uint8_t(random() % 2));
            NewPitchList(&song, char(random() % 3));
            break;
        }
        if (round % 10 == 0)
            audio.Await(1);
    }
    FadeSong(&song, 30, 0);
    // Waits while the audio thread runs the fade out.
    StopSong(&song, 0);
    EXPECT_EQ(activeSong, nullptr);
    EXPECT_EQ(song.leftVolume, 0);
    EXPECT_EQ(song.rightVolume, 0);
    EXPECT_EQ(AudioChannelCallBack(musicMixerCHAN), nullptr);
}
