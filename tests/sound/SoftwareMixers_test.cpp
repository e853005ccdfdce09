// The software mixers, one buffer at a time: stepping plain and
// interpolated, the click ramp, fades, clipping, the echoes (mono output
// included), smoothing, the 8-bit and mono members and the music mixer. A
// differential test checks mixing against a small model of its own.
#include "engine/sound/QN_SoftwareMixers.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/sound/SoundFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace soundtest;

namespace {

// A double buffer the test owns, the size the mixers write.
struct TestBuffer {
    // Two bytes go to each sample and 20 more leave room for the block's own fields. The vector
    // starts zeroed, so the flags read 0 until a mixer sets them, which the music mixer test
    // relies on.
    explicit TestBuffer(int32_t samples) : bytes(size_t(samples) * 2 + 20) {}
    SndDoubleBuffer* get() { return reinterpret_cast<SndDoubleBuffer*>(bytes.data()); }
    std::vector<uint8_t> bytes;
};

class MixTest : public MixerTest {
protected:
    // One buffer of the sound mixer, as 16-bit samples.
    std::vector<int16_t> Mix() {
        // s_bufferSize counts samples, not frames: a stereo buffer holds half as many frames, a
        // mono one as many frames as samples.
        TestBuffer buffer(s_bufferSize);
        SoundMixer16_Stereo(soundMixerCHAN, buffer.get());
        EXPECT_EQ(buffer.get()->dbNumFrames, s_bufferSize / 2);
        EXPECT_TRUE(DoubleBufferFlags(buffer.get()) & dbBufferReady);
        return BufferSamples16(buffer.get(), s_bufferSize);
    }
    std::vector<int16_t> MixMono() {
        TestBuffer buffer(s_bufferSize);
        SoundMixer16_Mono(soundMixerCHAN, buffer.get());
        EXPECT_EQ(buffer.get()->dbNumFrames, s_bufferSize);
        return BufferSamples16(buffer.get(), s_bufferSize);
    }
    // Several buffers in a row as one stream.
    std::vector<int16_t> MixStream(int buffers, bool mono = false) {
        // Channel positions and the echo history carry over from one mixer call to the next, so
        // the buffers join without a gap. Sample n of the result is sample n since the stream
        // began, which lets tests index echoes and models across buffer edges.
        std::vector<int16_t> all;
        for (int i = 0; i < buffers; ++i) {
            const std::vector<int16_t> one = mono ? MixMono() : Mix();
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    }
    void Load(SndCommand2* snd, uint32_t rate, const std::vector<int16_t>& values) {
        LoadBytes(snd, SndResource(ExtSound(1, rate, 16, Samples16(values))));
        ASSERT_NE(snd->data, nullptr);
    }
    // A fixture member outlives TearDown, so it is still there when the mixers whose channels may
    // be playing it are disposed.
    SndCommand2 sound;
};

} // namespace

TEST_F(MixTest, HalfRateSoundsRepeatFramesOrInterpolateAFrameLate) {
    Load(&sound, kRate22, {1000, 4000, 1000, 7000, 7000});
    PlaySound(&sound, sndCHAN[0], 60);
    std::vector<int16_t> plain = Mix();
    // A half-rate sound advances half a frame for each output frame. Each source value therefore
    // comes out twice, and each time on both sides: four equal samples in a row.
    const std::vector<int16_t> expected = {1000, 1000, 1000, 1000, 4000, 4000, 4000,
                                           4000, 1000, 1000, 1000, 1000, 7000, 7000};
    EXPECT_EQ(std::vector<int16_t>(plain.begin(), plain.begin() + 14), expected);

    audioPREFS.interpFilter = 1;
    // Five source frames last ten output frames, so the first play ended inside the buffer before
    // and leaves nothing to mix into this one.
    PlaySound(&sound, sndCHAN[0], 60);
    std::vector<int16_t> smooth = Mix();
    // Left samples: 0, 0, s0, s0 + d0, s1, s1 + d1, s2: d = a third of the way.
    std::vector<int16_t> left;
    for (int k = 0; k < 8; ++k)
        left.push_back(smooth[2 * k]);
    // From 1000 to 4000 the step is 3000 / 3, giving 1000, 2000; from 4000 to 1000 it is -1000,
    // giving 4000, 3000. The two leading zeros are the source frame of delay, since a frame can be
    // blended only once its successor is known.
    EXPECT_EQ(left, (std::vector<int16_t>{0, 0, 1000, 2000, 4000, 3000, 1000, 3000}));
}

TEST_F(MixTest, SoundsAtTheOutputRateAreNeverInterpolated) {
    Load(&sound, kRate44, {100, -200, 300, -400});
    audioPREFS.interpFilter = 1;
    PlaySound(&sound, sndCHAN[0], 60);
    const std::vector<int16_t> out = Mix();
    // Four source frames give four output frames, both sides alike. The zeros straight after them
    // show that neither a blend nor a ramp follows the last sample.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 10),
              (std::vector<int16_t>{100, 100, -200, -200, 300, 300, -400, -400, 0, 0}));
    EXPECT_EQ(sndCHAN[0]->sound, nullptr); // it ended within the buffer
}

TEST_F(MixTest, TenFullChannelsClipAtTheOutput) {
    Load(&sound, kRate44, std::vector<int16_t>(4000, 32767));
    // Two channels made by the test join those of sndCHAN, so the clipping also covers channels
    // that sit outside that array.
    std::vector<MixerChannel*> own(2);
    for (MixerChannel*& channel : own)
        SndNewChannel2(&channel, 5, 0, nullptr);
    for (MixerChannel* channel : sndCHAN)
        PlaySound(&sound, channel, 60);
    for (MixerChannel* channel : own)
        PlaySound(&sound, channel, 60);
    const std::vector<int16_t> out = Mix();
    // A minimum equal to the ceiling means every sample of both sides is clipped. A sum that
    // wrapped round instead would show up as a lower value. The sound's 4000 frames outlast the
    // buffer, so no silence at the end can lower it either.
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), 32767);
    // The test created these two channels, so it disposes of them itself before the fixture takes
    // the mixer down.
    for (MixerChannel* channel : own)
        SndDisposeChannel2(channel, 1);
}

// Channels far beyond full sum past what the output's 32-bit path holds:
// they still clip at any volume above 0 and are silent at 0.
TEST_F(MixTest, SumsFarBeyondFullClipAtEveryVolumeAndVanishAtZero) {
    Load(&sound, kRate44, std::vector<int16_t>(4000, -32768));
    for (MixerChannel* channel : sndCHAN) {
        PlaySound(&sound, channel, 60);
        channel->amplitude = 32767;
    }
    // Volume is out of 256. At volume 1 the output reaches -32768 only if the sum is at least
    // 32768 × 256 = 2^23 in size, so that case proves the sum was not cut to 16 bits before the
    // volume applied. The three buffers continue one play, and the sound must still be running in
    // the second for its minimum and maximum to agree.
    for (const auto& [volume, expected] : {std::pair{1, -32768}, {256, -32768}, {0, 0}}) {
        audioPREFS.soundVol = int16_t(volume);
        const std::vector<int16_t> out = Mix();
        EXPECT_EQ(*std::min_element(out.begin(), out.end()), expected) << volume;
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), expected) << volume;
    }
}

TEST_F(MixTest, ACutOffSoundRampsDownAndAnEndedOneDoesNot) {
    Load(&sound, kRate44, std::vector<int16_t>(5000, 16000));
    PlaySound(&sound, sndCHAN[0], 60);
    // The ramp starts from the level last put out, so a buffer has to be mixed before the cut. The
    // sound is long enough to be still playing when it comes.
    Mix();
    QuietChannel(sndCHAN[0]);
    const std::vector<int16_t> ramp = Mix();
    // The level falls by a sixteenth of 16000 a frame: 16000 at k = 0, 15000 at k = 1, 1000 at k =
    // 15, and silence from k = 16.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(ramp[2 * k], (16 - k) * 16000 / 16) << k;
    EXPECT_EQ(ramp[32], 0);

    // At 22050 Hz the ramp is 8 frames long.
    Start(16, kRate22, 1);
    SndCommand2 slow;
    Load(&slow, kRate22, std::vector<int16_t>(5000, 16000));
    PlaySound(&slow, sndCHAN[0], 60);
    Mix();
    QuietChannel(sndCHAN[0]);
    const std::vector<int16_t> shorter = Mix();
    // With 8 steps the last one is 16000 / 8 = 2000 at frame 7, so the ramp takes as long in time
    // as 16 frames at 44100 Hz.
    EXPECT_EQ(shorter[2 * 7], 16000 / 8);
    EXPECT_EQ(shorter[2 * 8], 0);

    // This sound ends by itself at full level inside the first buffer. Quieting its channel
    // afterwards must not start a ramp from that last 16000, so the next buffer has to be silent.
    SndCommand2 brief;
    Load(&brief, kRate22, {16000, 16000});
    PlaySound(&brief, sndCHAN[0], 60);
    const std::vector<int16_t> played = Mix();
    EXPECT_EQ(played[0], 16000);
    QuietChannel(sndCHAN[0]);
    const std::vector<int16_t> after = Mix();
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0);
}

TEST_F(MixTest, AFadeLowersTheLevelEachBufferAndThenStops) {
    Load(&sound, kRate44, std::vector<int16_t>(20000, 20000));
    PlaySound(&sound, sndCHAN[0], 60);
    // Full level is 256, so 64 takes off a quarter after each buffer: 256, 192, 128, 64, 0. The
    // first buffer still plays at full level, and 20000 × 192 / 256 gives the second one's 15000.
    sndCHAN[0]->fadeStep = 64;
    std::vector<int16_t> levels;
    for (int i = 0; i < 5; ++i)
        levels.push_back(Mix()[100]);
    EXPECT_EQ(levels, (std::vector<int16_t>{20000, 15000, 10000, 5000, 0}));
    // The 20000 frames reach far past five buffers, so it is the fade arriving at 0, not the end
    // of the samples, that frees the channel and drops the sound's use count.
    EXPECT_EQ(sndCHAN[0]->sound, nullptr);
    EXPECT_EQ(sound.useCount, 0);
}

TEST_F(MixTest, LoopsKeepPlaying) {
    Load(&sound, kRate44, {1, 2, 3});
    PlaySound(&sound, sndCHAN[0], 60);
    sndCHAN[0]->loopWhole = 1;
    const std::vector<int16_t> out = Mix();
    // Stereo output puts frame 1000 at sample 2000. 1000 % 3 = 1 picks the second value of {1, 2,
    // 3}, which is 2.
    EXPECT_EQ(out[2 * 1000], int16_t(1000 % 3 + 1));
    EXPECT_EQ(sndCHAN[0]->sound, &sound);

    QuietChannel(sndCHAN[0]);
    // Without this buffer the ramp of channel 0 would be added to the first frames of channel 1
    // checked below.
    Mix(); // the cut-off loop's ramp

    SndCommand2 sustained;
    // The loop runs from frame 1 up to but not including frame 4. The 9 plays once, 5, 6, 7
    // repeat, and the final 1 is not reached while sustain is set. At frame 1000, (1000 - 1) % 3 =
    // 0 gives 5 again.
    LoadBytes(&sustained, SndResource(ExtSound(1, kRate44, 16, Samples16({9, 5, 6, 7, 1}), 1, 4)));
    PlaySound(&sustained, sndCHAN[1], 60);
    sndCHAN[1]->sustain = 1;
    const std::vector<int16_t> held = Mix();
    EXPECT_EQ(held[0], 9);
    EXPECT_EQ(held[2], 5);
    EXPECT_EQ(held[2 * 4], 5); // frames 1 to 3 again and again
    EXPECT_EQ(held[2 * 1000], int16_t((1000 - 1) % 3 + 5));
}

TEST_F(MixTest, PausedChannelsKeepTheirPlace) {
    Load(&sound, kRate44, std::vector<int16_t>(3000, 500));
    PlaySound(&sound, sndCHAN[0], 60);
    PauseChannel(sndCHAN[0], 1);
    // All samples are equal, so the output alone could not tell a held place from a moved one.
    // Comparing the pointer does.
    const uint8_t* position = sndCHAN[0]->position;
    EXPECT_EQ(Mix()[0], 0);
    EXPECT_EQ(sndCHAN[0]->position, position);
    PauseChannel(sndCHAN[0], 0);
    EXPECT_EQ(Mix()[0], 500);
}

TEST_F(MixTest, EchoesAtHalfRateReadAQuarterOfTheDelayBack) {
    Start(16, kRate22, 1);
    soundECHO = 1;
    SoundEchoParams(17000, 25, 11000, 15);
    // Delays are given for 44100 Hz and halve with the rate. Powers turn from percent into parts
    // of 256, rounded down: 25 gives 64, and 15 gives 38.4, kept as 38.
    EXPECT_EQ(s_echoINFO.mixDelay1, 8500);
    EXPECT_EQ(s_echoINFO.mixDelay2, 5500);
    EXPECT_EQ(s_echoINFO.mixPower1, 64);
    EXPECT_EQ(s_echoINFO.mixPower2, 38);
    // A single frame acts as an impulse: whatever is heard after it is an echo and can be placed
    // to the sample.
    Load(&sound, kRate22, {16000});
    PlaySound(&sound, sndCHAN[0], 60);
    const std::vector<int16_t> out = MixStream(8);
    EXPECT_EQ(out[0], 16000);
    // A mixDelay of 5500 lands 2750 samples later at this rate, and 8500 lands at 4250. Both
    // distances are even, so left echoes stay on the left and right ones on the right. 38 × 16000
    // / 256 is 2375; its own echo at sample 5500 is 38 × 2375 / 256, cut to 352, so echoes feed
    // back into the history.
    EXPECT_EQ(out[2750], (38 * 16000) >> 8);
    EXPECT_EQ(out[4250], (64 * 16000) >> 8);
    EXPECT_EQ(out[5500], (38 * ((38 * 16000) >> 8)) >> 8); // the echo of the echo
    EXPECT_EQ(out[1], 16000);
    EXPECT_EQ(out[2751], (38 * 16000) >> 8);
}

// Mono output reads half as far back: 17000 at 44100 Hz fits a ring of
// 16384, and a delay past the ring is held at its far end.
TEST_F(MixTest, MonoOutputEchoesFromWithinItsRing) {
    Start(16, kRate44, 0);
    soundECHO = 1;
    {
        ErrorCapture capture;
        SoundEchoParams(17000, 25, 40000, 15);
        EXPECT_TRUE(capture.Reports().empty());
    }
    EXPECT_EQ(s_echoINFO.mixDelay1, 17000);
    // The 40000 asked for is cut to 32766 without a report. Halved for mono, it reaches 16383
    // samples back, the last place in a ring of 16384.
    EXPECT_EQ(s_echoINFO.mixDelay2, 16383 * 2);
    Load(&sound, kRate44, {16000});
    PlaySound(&sound, sndCHAN[0], 60);
    // Seventeen buffers carry the stream past sample 16383, where the longest echo lands.
    const std::vector<int16_t> out = MixStream(17, true);
    EXPECT_EQ(out[0], 16000);
    EXPECT_EQ(out[8500], (64 * 16000) >> 8);
    EXPECT_EQ(out[16383], (38 * 16000) >> 8);
}

TEST_F(MixTest, AnEchoPowerAboveAHundredIsFatal) {
    ErrorCapture capture;
    EXPECT_THROW(SoundEchoParams(100, 101, 100, 10), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(),
              "Error:  Sound echo power #1 is out of range ( 101 of 0 to 100 )");
    EXPECT_EQ(capture.Reports()[0].context, "InitSoundEchos()");
}

TEST_F(MixTest, EchoesNeedTheRoomFlagAndThePreference) {
    // 50 percent becomes 128 of 256, so the echo of 16000 is 8000, 100 samples later. The second
    // echo has no power and adds nothing. Sample 100 lies well past the one-frame sound, so only
    // an echo can make it other than 0.
    SoundEchoParams(100, 50, 0, 0);
    Load(&sound, kRate44, {16000});
    PlaySound(&sound, sndCHAN[0], 60);
    EXPECT_EQ(Mix()[100], 0); // soundECHO is off
    soundECHO = 1;
    audioPREFS.soundEchos = 0;
    PlaySound(&sound, sndCHAN[0], 60);
    EXPECT_EQ(Mix()[100], 0);
    audioPREFS.soundEchos = 1;
    PlaySound(&sound, sndCHAN[0], 60);
    EXPECT_EQ(Mix()[100], 8000);
}

TEST_F(MixTest, SmoothingAveragesEachSideWithItsPreviousFrame) {
    audioPREFS.smoothFilter = 1;
    Load(&sound, kRate44, {16000});
    PlaySound(&sound, sndCHAN[0], 60);
    const std::vector<int16_t> out = Mix();
    // The average is taken with the previous smoothed frame, not the previous input: (16000 + 0) /
    // 2 = 8000, then (0 + 8000) / 2 = 4000, and so on. Averaging inputs would give 8000 twice and
    // then silence.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 8),
              (std::vector<int16_t>{8000, 8000, 4000, 4000, 2000, 2000, 1000, 1000}));
}

TEST_F(MixTest, FakeStereoInvertsTheRightOfMonoSounds) {
    audioPREFS.fakeStereo = 1;
    Load(&sound, kRate44, {1200});
    PlaySound(&sound, sndCHAN[0], 60);
    const std::vector<int16_t> out = Mix();
    EXPECT_EQ(out[0], 1200);
    EXPECT_EQ(out[1], -1200);
}

TEST_F(MixTest, MonoOutputMixesMonoSoundsAtTheMeanLevel) {
    Start(16, kRate44, 0);
    Load(&sound, kRate44, {1000, 1000});
    // Levels 256 and 0 have a mean of 128, and 1000 × 128 / 256 = 500.
    PlaySound_StereoLR(&sound, 256, 0, sndCHAN[0]);
    const std::vector<int16_t> out = MixMono();
    EXPECT_EQ(out[0], 500);
}

TEST_F(MixTest, EightBitOutputMixesEightBitSoundsAndClips) {
    Start(8, kRate22, 1);
    SndCommand2 quiet;
    LoadBytes(&quiet, SndResource(StdSound(kRate22, {0xA0, 0x60}))); // +32, -32
    for (int i = 0; i < 3; ++i)
        PlaySound(&quiet, sndCHAN[i], 60);
    TestBuffer buffer(s_bufferSize);
    SoundMixer8_Stereo(soundMixerCHAN, buffer.get());
    const uint8_t* out = DoubleBufferSamples(buffer.get());
    // Silence is 128 in unsigned 8-bit output. Three channels add 3 × 32, giving 224 and 32, and
    // the third frame is back at 128 because the sounds have ended.
    EXPECT_EQ(out[0], 128 + 96);
    EXPECT_EQ(out[2], 128 - 96);
    EXPECT_EQ(out[4], 128);
    // The first three sounds are over, so five channels play now: 128 + 160 = 288 is held at 255,
    // and 128 - 160 = -32 at 0.
    for (int i = 3; i < 8; ++i)
        PlaySound(&quiet, sndCHAN[i], 60);
    SoundMixer8_Stereo(soundMixerCHAN, buffer.get());
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[2], 0);
}

TEST_F(MixTest, TheMusicMixerLeavesItsBufferWhileNoSongPlays) {
    // The fixture starts with music off, so the preference is turned on before the music mixer is
    // set up.
    audioPREFS.musicOn = 1;
    InitMusicMixer();
    ASSERT_EQ(m_mixerInited, 1);
    TestBuffer buffer(m_bufferSize);
    // 77 is a marker: finding it unchanged, with the flags still 0, shows that the mixer returned
    // without filling the buffer or calling it ready.
    buffer.get()->dbNumFrames = 77;
    MusicMixer16_Stereo(musicMixerCHAN, buffer.get());
    EXPECT_EQ(buffer.get()->dbNumFrames, 77);
    EXPECT_EQ(DoubleBufferFlags(buffer.get()), 0);
}

TEST_F(MixTest, TheMusicMixerMixesTheMusicBoxVoices) {
    audioPREFS.musicOn = 1;
    InitMusicMixer();
    Load(&sound, kRate44, {3000, 3000});
    MixerChannel& voice = musicCHAN[2][1];
    // The voice is set up by hand rather than by a song. Levels 256 and 128 put 3000 on the left
    // and 1500 on the right.
    voice.Setup(&sound, m_mixerHEAD.dbhSampleRate, 256, 128, 60);
    voice.Start(&sound);
    voice.paused = 1; // the music mixer takes no notice
    QNMBSong song;
    // A song that is not null is what lets the mixer go on to the voices; this one is otherwise
    // left as constructed.
    activeSong = &song;
    TestBuffer buffer(m_bufferSize);
    MusicMixer16_Stereo(musicMixerCHAN, buffer.get());
    const std::vector<int16_t> out = BufferSamples16(buffer.get(), 4);
    EXPECT_EQ(out, (std::vector<int16_t>{3000, 1500, 3000, 1500}));
    EXPECT_TRUE(DoubleBufferFlags(buffer.get()) & dbBufferReady);
    // The song is local and ends with this function, while the fixture's teardown disposes of the
    // music mixer later, so the global pointer must be cleared first.
    activeSong = nullptr;
}

// Sounds at the output rate through the real mixer against a model of
// their mix: each frame the sum of sample × level, clipped.
TEST_F(MixTest, MixingMatchesASumOfScaledSamples) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::uniform_int_distribution<int> level(0, 256);
    std::uniform_int_distribution<int> length(10, 3000);
    std::vector<SndCommand2> sounds(8);
    std::vector<std::vector<int16_t>> values(8);
    std::vector<int32_t> lefts(8), rights(8);
    for (int c = 0; c < 8; ++c) {
        values[c].resize(size_t(length(random)));
        // A quarter of full range keeps most sums of eight channels below the clipping point,
        // where a wrong sum would be hidden.
        for (int16_t& v : values[c])
            v = int16_t(sample(random) / 4);
        Load(&sounds[c], kRate44, values[c]);
        lefts[c] = level(random);
        rights[c] = level(random);
        PlaySound_StereoLR(&sounds[c], int16_t(lefts[c]), int16_t(rights[c]), sndCHAN[c]);
    }
    audioPREFS.soundVol = 192;
    const std::vector<int16_t> out = MixStream(3);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        int64_t sums[2] = {0, 0};
        for (int c = 0; c < 8; ++c) {
            // Lengths vary, so channels fall silent at different frames of the stream. A finished
            // sound adds nothing more, not even a ramp.
            if (f < values[c].size()) {
                // Each channel is shifted down before it is added, and the order matters for the
                // last bit: two samples of -1 at level 128 give -1 each, so -2, where adding first
                // would give -256 >> 8 = -1.
                sums[0] += (int32_t(values[c][f]) * lefts[c]) >> 8;
                sums[1] += (int32_t(values[c][f]) * rights[c]) >> 8;
            }
        }
        for (int side = 0; side < 2; ++side) {
            // Volume comes before clipping: a sum of 40000 at 192 gives 30000 and passes whole,
            // where clipping first would lower it.
            const int64_t expected = std::clamp<int64_t>((192 * sums[side]) >> 8, -32768, 32767);
            ASSERT_EQ(out[2 * f + side], expected) << "frame " << f << " side " << side;
        }
    }
}

// Sounds at the output rate move one frame a frame, mixed as runs between
// their wraps: mono and stereo, 8 and 16 bits, to the end, round a sustain
// loop (one frame long, or ending at the last frame) or round the whole
// sound, all at once and clipping, against a model stepping frame by frame.
TEST_F(MixTest, SoundsAtTheOutputRateMatchAModelSteppingFrameByFrame) {
    enum class Loop { none, sustain, whole };
    struct Kind {
        uint32_t channels;
        uint16_t bits;
        Loop loop;
        uint32_t frames;
        uint32_t loopStart;
        uint32_t loopEnd;
    };
    const Kind kinds[] = {
        {1, 16, Loop::none, 1500, 0, 0},      {2, 16, Loop::none, 777, 0, 0},
        {1, 8, Loop::none, 2100, 0, 0},       {2, 8, Loop::whole, 333, 0, 0},
        {1, 16, Loop::sustain, 1000, 5, 300}, {2, 16, Loop::sustain, 50, 1, 2},
        {1, 16, Loop::whole, 1, 0, 0},        {1, 16, Loop::sustain, 400, 100, 400},
    };
    // Each kind plays on the channel of the same index, so the table can't have more rows than
    // sndCHAN has channels.
    constexpr size_t kKinds = std::size(kinds);
    std::mt19937 random(31);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> level(0, 256);
    std::vector<SndCommand2> sounds(kKinds);
    // Each sound's samples on the scale they add at (8-bit ones x 256).
    std::vector<std::vector<int32_t>> samples(kKinds);
    std::vector<int32_t> lefts(kKinds), rights(kKinds);
    for (size_t c = 0; c < kKinds; ++c) {
        const Kind& k = kinds[c];
        std::vector<uint8_t> bytes(size_t(k.frames) * k.channels * k.bits / 8);
        for (uint8_t& b : bytes)
            b = uint8_t(byte(random));
        // 16-bit samples are read high byte first. 8-bit ones are unsigned around 128, so 0xFF
        // becomes 127 × 256 = 32512 and 0x00 becomes -32768.
        for (size_t i = 0; i < size_t(k.frames) * k.channels; ++i)
            samples[c].push_back(k.bits == 16
                                     ? int16_t(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]))
                                     : (bytes[i] - 128) * 256);
        LoadBytes(&sounds[c], SndResource(ExtSound(k.channels, kRate44, k.bits, bytes, k.loopStart,
                                                   k.loopEnd)));
        ASSERT_NE(sounds[c].data, nullptr);
        lefts[c] = level(random);
        rights[c] = level(random);
        PlaySound_StereoLR(&sounds[c], int16_t(lefts[c]), int16_t(rights[c]), sndCHAN[c]);
        sndCHAN[c]->sustain = k.loop == Loop::sustain;
        sndCHAN[c]->loopWhole = k.loop == Loop::whole;
    }
    const std::vector<int16_t> out = MixStream(3);
    std::vector<uint32_t> at(kKinds, 0);
    std::vector<bool> playing(kKinds, true);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        int64_t sums[2] = {0, 0};
        for (size_t c = 0; c < kKinds; ++c) {
            const Kind& k = kinds[c];
            if (!playing[c])
                continue;
            const int32_t left = samples[c][at[c] * k.channels];
            // In a stereo sound this is the sample after the left one; in a mono sound channels -
            // 1 is 0, so both sides read the same sample.
            const int32_t right = samples[c][at[c] * k.channels + k.channels - 1];
            sums[0] += (left * lefts[c]) >> 8;
            sums[1] += (right * rights[c]) >> 8;
            ++at[c];
            // The sustain wrap is tested before the end of the sound. For the loop of 100 to 400
            // in a sound of 400 frames, position 400 goes back to 100 and the sound never counts
            // as finished.
            if (k.loop == Loop::sustain && at[c] >= k.loopEnd)
                at[c] = k.loopStart;
            if (at[c] >= k.frames) {
                at[c] = 0;
                playing[c] = k.loop == Loop::whole;
            }
        }
        for (int side = 0; side < 2; ++side)
            ASSERT_EQ(out[2 * f + side], std::clamp<int64_t>(sums[side], -32768, 32767))
                << "frame " << f << " side " << side;
    }
}

// Loud channels drive the ring's elements far past 2^23, where the echo
// leaves 32-bit arithmetic: every buffer still matches a 64-bit model of
// the sum, the two echoes and the output's clipping.
TEST_F(MixTest, EchoesOfLoudSumsMatchAWideModel) {
    soundECHO = 1;
    SoundEchoParams(17000, 25, 11000, 15);
    // The model below has 64 and 38 written into it, so a different conversion of the percentages
    // should stop the test here.
    ASSERT_EQ(s_echoINFO.mixPower1, 64);
    ASSERT_EQ(s_echoINFO.mixPower2, 38);
    std::mt19937 random(23);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    // Levels far above the full 256 let one channel add up to about 4.2 million, so five together
    // can pass 2^23, about 8.4 million.
    std::uniform_int_distribution<int> level(28000, 32767);
    constexpr int kBuffers = 14;
    constexpr int kChannels = 5;
    std::vector<SndCommand2> sounds(kChannels);
    std::vector<std::vector<int16_t>> values(kChannels);
    std::vector<int32_t> lefts(kChannels), rights(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        // The model reads a value for every frame of the stream without checking for an end, so
        // each sound has to last through all the buffers.
        values[c].resize(size_t(kBuffers) * 1024);
        for (int16_t& v : values[c])
            v = int16_t(sample(random));
        Load(&sounds[c], kRate44, values[c]);
        lefts[c] = level(random);
        rights[c] = level(random);
        PlaySound_StereoLR(&sounds[c], int16_t(lefts[c]), int16_t(rights[c]), sndCHAN[c]);
    }
    audioPREFS.soundVol = 192;
    const std::vector<int16_t> out = MixStream(kBuffers);
    std::vector<int64_t> elements(out.size());
    bool beyond = false;
    for (size_t n = 0; n < out.size(); ++n) {
        int64_t e = 0;
        for (int c = 0; c < kChannels; ++c)
            e += (int64_t(values[c][n / 2]) * (n % 2 ? rights[c] : lefts[c])) >> 8;
        // Echoes read earlier elements with their own echoes included but before volume and output
        // clipping. Until the stream is as long as the delay there is nothing to read back.
        if (n >= 17000)
            e += (64 * elements[n - 17000]) >> 8;
        if (n >= 11000)
            e += (38 * elements[n - 11000]) >> 8;
        elements[n] = std::clamp<int64_t>(e, INT32_MIN, INT32_MAX);
        beyond = beyond || std::abs(elements[n]) >= (1 << 23);
        // Holding the element to 24 bits keeps its product with a volume of up to 256 within 32
        // bits. It does not change what is heard: even at volume 1, 2^23 - 1 shifted down by 8 is
        // 32767, already the ceiling.
        const int64_t held = std::clamp<int64_t>(elements[n], -(1 << 23), (1 << 23) - 1);
        ASSERT_EQ(out[n], std::clamp<int64_t>((192 * held) >> 8, -32768, 32767)) << "element " << n;
    }
    EXPECT_TRUE(beyond) << "the sums must leave the 32-bit range to test it";
}
