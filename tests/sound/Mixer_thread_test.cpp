// The mixers on an audio thread of their own while the main thread plays,
// stops, reloads and disposes sounds and channels, changes echoes and
// restarts the mixers, and ends a chain by the last-buffer protocol.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "tests/sound/AudioThread.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {

class MixerThreadTest : public MixerTest {};

} // namespace

// No values are compared here: the test is that the run gets to its end while both threads work on
// the same channels, sounds and echoes.
TEST_F(MixerThreadTest, TheMainThreadChangesChannelsWhileTheMixerRuns) {
    audioPREFS.interpFilter = 1;
    audioPREFS.musicOn = 1;
    InitMusicMixer();
    soundECHO = 1;
    std::vector<SndCommand2> sounds(4);
    // The fixed seed repeats the main thread's choices, though not the way they interleave with
    // the audio thread.
    std::mt19937 random(5);
    // Lengths run from 200 to 3199 samples at any of three rates, so sounds end at different times
    // and a reload can change both under a channel that is playing.
    auto load = [&](SndCommand2& s) {
        std::vector<int16_t> values(size_t(200 + random() % 3000));
        for (int16_t& v : values)
            v = int16_t(random() % 20000 - 10000);
        const uint32_t rates[3] = {kRate44, kRate22, kRate11};
        LoadBytes(&s, SndResource(ExtSound(1, rates[random() % 3], 16, Samples16(values))));
    };
    for (SndCommand2& s : sounds)
        load(s);
    MixerChannel* own = nullptr;
    SndNewChannel2(&own, 5, 0, nullptr);

    // Declared after the sounds, so it is destroyed before them.
    AudioThread audio;
    for (int round = 0; round < 300; ++round) {
        SndCommand2& s = sounds[random() % sounds.size()];
        switch (random() % 9) {
        case 0:
            PlaySound(&s, NextChan(), uint8_t(48 + random() % 24));
            break;
        case 1:
            PlaySound_StereoLR(&s, int16_t(random() % 257), int16_t(random() % 257), own);
            own->loopWhole = 1;
            break;
        case 2:
            // The pool is looked up afresh each time, because a restart replaces its channels;
            // only the game's own channel may be kept across rounds.
            QuietChannel(sndCHAN[random() % 8]);
            break;
        case 3:
            load(s); // a sound loaded again while channels play it
            break;
        case 4:
            SetChanVolume(own, int16_t(random() % 300), int16_t(random() % 300));
            SetChanAmplitude(sndCHAN[random() % 8], int16_t(random() % 300));
            break;
        case 5:
            SoundEchoParams(int32_t(random() % 20000), uint8_t(random() % 50),
                            int32_t(random() % 20000), uint8_t(random() % 50));
            break;
        case 6: {
            MixerChannel* extra = nullptr;
            SndNewChannel2(&extra, 5, 0, nullptr);
            PlaySound(&s, extra, 60);
            // The channel is disposed right after the play call, with the sound still on it.
            SndDisposeChannel2(extra, 1);
            break;
        }
        case 7:
            PauseChannel(own, uint8_t(random() % 2));
            UnlockSoundMemory();
            break;
        default:
            // Only rounds 0, 50 and so on to 250 can restart, so most of the run goes to a mixer
            // that keeps going.
            if (round % 50 == 0)
                InitSoundMixer(); // a restart from the preferences dialog
            break;
        }
        // Waiting on the audio thread now and then keeps the 300 rounds from running through
        // before it has had its share.
        if (round % 20 == 0)
            audio.Await(1);
    }
    audio.Await(2);
    SndDisposeChannel2(own, 1);
}

TEST_F(MixerThreadTest, TheLastBufferProtocolEndsTheMusicChainAcrossThreads) {
    audioPREFS.musicOn = 1;
    InitMusicMixer();
    AudioThread audio;
    audio.Await(2);
    // A silent chain (no song) ends after its silent block.
    EXPECT_EQ(FinishDoubleBufferChain(musicMixerCHAN, &m_mixerHEAD), 1);
    // The flag must be down again and the callback gone, or the chain started below would inherit
    // the end of this one.
    EXPECT_EQ(musicCallBackFinishing.load(), 0);
    EXPECT_EQ(AudioChannelCallBack(musicMixerCHAN), nullptr);

    // An alternating one plays its last buffer first.
    SndCommand2 sound;
    LoadBytes(&sound,
              SndResource(ExtSound(1, kRate44, 16, Samples16(std::vector<int16_t>(9000, 99)))));
    QNMBSong song;
    {
        // Channel, song and buffers change under a single hold of the lock, so no other holder can
        // find a song without its channel or a half-prepared chain.
        std::lock_guard lock(s_channelLOCK);
        musicCHAN[0][0].Setup(&sound, m_mixerHEAD.dbhSampleRate, 256, 256, 60);
        musicCHAN[0][0].Start(&sound);
        activeSong = &song;
        // The flags left from the ended chain are cleared, then both buffers are mixed in playing
        // order so that they are filled before playback starts.
        for (SndDoubleBuffer* buffer : m_doubleBUFF)
            SetDoubleBufferFlags(buffer, 0);
        MusicMixer16_Stereo(musicMixerCHAN, m_doubleBUFF[0]);
        MusicMixer16_Stereo(musicMixerCHAN, m_doubleBUFF[1]);
    }
    ASSERT_EQ(CarbonSndPlayDoubleBuffer(musicMixerCHAN, &m_mixerHEAD), noErr);
    audio.Await(4);
    EXPECT_EQ(FinishDoubleBufferChain(musicMixerCHAN, &m_mixerHEAD), 1);
    EXPECT_EQ(AudioChannelCallBack(musicMixerCHAN), nullptr);
    {
        std::lock_guard lock(s_channelLOCK);
        // The song and the sound are locals declared after the audio thread, so they are destroyed
        // while it still exists. The pointer to the song and the channel's sound have to be let go
        // before that.
        activeSong = nullptr;
        musicCHAN[0][0].Stop();
    }
}
