// Starting and stopping the mixers: their sizes by format, restarts, the
// pool, the preferences the mixers cannot play, the links the shell reaches
// them through, and a sound rendered through the device to its samples.
#include "engine/sound/QN_MixerSetup.h"

#include <gtest/gtest.h>

#include "engine/core/QN_SoundLink.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace soundtest;

namespace {

// Built on the plain test class because each test starts the mixers itself, after setting the
// preferences it needs. TearDown also resets the missing device and the flag that the player was
// told, since both are globals that would carry over into the next test.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSoundGlobals();
        SetAudioPrefs(16, kRate44, 1);
    }
    void TearDown() override {
        HeadlessAudioSetMissing(false);
        noSoundDeviceTOLD = 0;
        ResetSoundGlobals();
        SetAudioPrefs(16, kRate44, 1);
    }
    // Slots beyond the channel count are null, so the count shows the size of the pool now in
    // place.
    int PoolCount() {
        int n = 0;
        for (MixerChannel* channel : sndCHAN)
            n += channel != nullptr;
        return n;
    }
};

} // namespace

TEST_F(SetupTest, SizesFollowTheFormat) {
    struct Case {
        uint8_t size;
        uint32_t rate;
        uint8_t stereo;
        int8_t ratio;
        int32_t bufferSize;
        size_t bufferBytes;
        size_t ringBytes;
        uint16_t hertz;
        int32_t frames;
    };
    // The values follow from the rate and the stereo flag. At 44100 Hz the ratio is 1 and a buffer
    // has 1024 frames, 2048 samples in stereo; at 11025 Hz the ratio is 4, which leaves 256. In
    // each row a buffer takes two bytes a sample plus 20, also for 8 bits (256 * 2 + 20 = 532),
    // and the ring is 64 times the buffer size.
    const Case cases[] = {{16, kRate44, 1, 1, 2048, 4116, 131072, 44100, 1024},
                          {8, kRate11, 0, 4, 256, 532, 16384, 11025, 256},
                          {16, kRate22, 0, 2, 512, 1044, 32768, 22050, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        // The preferences must be set first, as the start takes its sizes from them. From the
        // second case on, each start is also a restart in another format.
        SetAudioPrefs(c.size, c.rate, c.stereo);
        InitSoundMixer();
        ASSERT_EQ(s_mixerInited, 1);
        EXPECT_EQ(speedRatio, c.ratio);
        EXPECT_EQ(s_bufferSize, c.bufferSize);
        EXPECT_EQ(GetPtrSize(s_doubleBUFF[0]), c.bufferBytes);
        EXPECT_EQ(GetPtrSize(s_largeDATA), c.ringBytes);
        EXPECT_EQ(s_errorSize, c.hertz);
        EXPECT_EQ(s_mixerHEAD.dbhNumChannels, c.stereo + 1);
        EXPECT_EQ(s_mixerHEAD.dbhSampleSize, c.size);
        // Both buffers were filled and marked ready before playback.
        EXPECT_EQ(s_doubleBUFF[1]->dbNumFrames, c.frames);
        EXPECT_TRUE(DoubleBufferFlags(s_doubleBUFF[1]) & dbBufferReady);
        uint32_t rate;
        int16_t channels;
        int16_t size;
        // The device has to be open in the very format the mixer fills its buffers with.
        EXPECT_TRUE(HeadlessAudioFormat(&rate, &channels, &size));
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.stereo + 1);
        EXPECT_EQ(size, c.size);
    }
}

TEST_F(SetupTest, StartingTwiceLeavesOneMixerAndOnePool) {
    MixerChannel* own = nullptr;
    // This channel exists before any mixer does, so it must stay at the head of the list and
    // outlive every start and stop.
    SndNewChannel2(&own, 5, 0, nullptr);
    InitSoundMixer();
    InitSoundMixer();
    EXPECT_EQ(AudioChannelCount(), 1);
    // One channel of the game's own plus eight in the pool; a second start that left the old pool
    // behind would make it 17.
    EXPECT_EQ(s_channelLIST.Size(), 9u);
    EXPECT_EQ(s_channelLIST.FirstItem(), own);
    EXPECT_EQ(PoolCount(), 8);
    InitMusicMixer();
    InitMusicMixer();
    EXPECT_EQ(AudioChannelCount(), 2);
    DisposeSoundMixer();
    // Stopping a mixer that is already stopped must change nothing.
    DisposeSoundMixer();
    DisposeMusicMixer();
    EXPECT_EQ(AudioChannelCount(), 0);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_EQ(s_channelLIST.Size(), 1u); // the game's own channel stays
    uint32_t rate;
    int16_t channels;
    int16_t size;
    EXPECT_FALSE(HeadlessAudioFormat(&rate, &channels, &size)); // closed with its last channel
    SndDisposeChannel2(own, 1);
}

TEST_F(SetupTest, ChangingTheChannelCountAppendsANewPoolBehindTheGamesChannels) {
    InitSoundMixer();
    std::vector<MixerChannel*> own(4);
    for (MixerChannel*& channel : own)
        SndNewChannel2(&channel, 5, 0, nullptr);
    // The count is lowered while the pool still has eight channels, so the disposal that follows
    // has to clear all of them and not just the two the count now names.
    audioPREFS.numChans = 2;
    DisposeSoundChans();
    InitSoundChans();
    EXPECT_EQ(PoolCount(), 2);
    std::vector<MixerChannel*> listed;
    s_channelLIST.ForEachItem([&](MixerChannel* c) { listed.push_back(c); });
    ASSERT_EQ(listed.size(), 6u);
    // The game's four channels keep their order at the front, and the new pool is added behind
    // them.
    EXPECT_EQ(std::vector<MixerChannel*>(listed.begin(), listed.begin() + 4), own);
    EXPECT_EQ(listed[4], sndCHAN[0]);
    EXPECT_EQ(listed[5], sndCHAN[1]);
    for (MixerChannel* channel : own)
        SndDisposeChannel2(channel, 1);
}

TEST_F(SetupTest, PreferencesTheMixersCannotPlayTakeTheirDefaults) {
    audioPREFS.sampRate = 0xBB800000; // 48000 Hz
    audioPREFS.sampSize = 24;
    audioPREFS.numChans = 12;
    InitSoundMixer();
    // The defaults are written back into the preferences, so whatever reads them later sees the
    // format actually playing.
    EXPECT_EQ(audioPREFS.sampRate, kRate44);
    EXPECT_EQ(audioPREFS.sampSize, 16);
    EXPECT_EQ(audioPREFS.numChans, 8);
    EXPECT_EQ(s_errorSize, 44100);
    EXPECT_EQ(PoolCount(), 8);
}

TEST_F(SetupTest, SoundOffOnlyStops) {
    InitSoundMixer();
    // The start call stops the old mixer before it looks at the preference, which is why calling
    // it with sound off is enough to silence a running one.
    audioPREFS.soundOn = 0;
    InitSoundMixer();
    EXPECT_EQ(s_mixerInited, 0);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_EQ(AudioChannelCount(), 0);
    audioPREFS.musicOn = 0;
    InitMusicMixer();
    EXPECT_EQ(m_mixerInited, 0);
}

TEST_F(SetupTest, ARestartTakesNotePitchesAtTheNewRate) {
    InitSoundMixer();
    // Note 72 is an octave above note 60 and comes to twice the output rate: 2 * 44100 here, and 2
    // * 22050 after the restart. Pitches kept from the old rate would fail the second check.
    EXPECT_EQ(GetNotePitch(72), 88200);
    SetAudioPrefs(16, kRate22, 1);
    InitSoundMixer();
    EXPECT_EQ(GetNotePitch(72), 44100);
}

TEST_F(SetupTest, TheShellReachesTheMixersThroughItsLinks) {
    // The links are emptied first, so those found afterwards were put there by the two starts.
    soundLINK = SoundLink{};
    InitSoundMixer();
    InitMusicMixer();
    EXPECT_EQ(soundLINK.DisposeSoundMixer, DisposeSoundMixer);
    EXPECT_EQ(soundLINK.GetSoundQuality, GetSoundQuality);
    // The widgets play their sounds through these.
    EXPECT_EQ(soundLINK.NextChan, NextChan);
    EXPECT_EQ(soundLINK.PlaySound_Stereo, PlaySound_Stereo);
    // Goes through the links just checked and has to stop both mixers, not only the sound mixer.
    ShutdownSoundLink();
    EXPECT_EQ(s_mixerInited, 0);
    EXPECT_EQ(m_mixerInited, 0);
    soundLINK = SoundLink{};
}

// A sound through the mixer, the chain and the device: after the two
// buffers filled at start-up it comes out sample for sample, with the music
// mixer's silent chain summed in.
TEST_F(SetupTest, ASoundComesOutOfTheDeviceSampleForSample) {
    // Half of full volume, the factor 128 in the expected samples below.
    audioPREFS.soundVol = 128;
    InitSoundMixer();
    InitMusicMixer();
    std::vector<int16_t> values;
    // A ramp in steps of 97, wrapped into -10000 to 9999. No value comes twice within 3000
    // samples, so a sound that is off by even one frame does not match.
    for (int i = 0; i < 3000; ++i)
        values.push_back(int16_t((i * 97) % 20000 - 10000));
    SndCommand2 sound;
    LoadBytes(&sound, SndResource(ExtSound(1, kRate44, 16, Samples16(values))));
    const std::vector<int16_t> before = Pull16(10);
    EXPECT_EQ(*std::max_element(before.begin(), before.end()), 0);
    PlaySound_StereoLR(&sound, 256, 64, sndCHAN[7]);
    // 6000 frames cover the delay of 2038, the 3000 of the sound and the silence checked after it.
    const std::vector<int16_t> out = Pull16(6000);
    // Pulled so far: 10 frames; mixed ahead: buffers 0 and 1 (2048 frames).
    const size_t delay = 2048 - 10;
    for (size_t i = 0; i < delay; ++i)
        ASSERT_EQ(out[2 * i], 0) << i;
    for (size_t f = 0; f < values.size(); ++f) {
        // Samples are interleaved, left first. The channel's volume is applied before the overall
        // one: -10000 comes out as -5000 on the left at 256, and on the right at 64 as -2500 and
        // then -1250.
        ASSERT_EQ(out[2 * (delay + f)], (128 * values[f]) >> 8) << f;
        ASSERT_EQ(out[2 * (delay + f) + 1], (128 * ((values[f] * 64) >> 8)) >> 8) << f;
    }
    // The sound has no loop, so the frame after its last must be silent.
    EXPECT_EQ(out[2 * (delay + values.size())], 0);
}

// Without a sound device the mixers start silent and the player is told so
// once, in words and not as a fatal failure, however often they start.
TEST_F(SetupTest, WithoutASoundDeviceThePlayerIsToldOnceAndTheMixersRunSilent) {
    HeadlessAudioSetMissing(true);
    {
        ErrorCapture errors;
        InitSoundMixer();
        InitMusicMixer();
        // This third start finds the device still missing but must not add a second report.
        InitSoundMixer();
        // Both mixers count as started although nothing can be heard, so callers need no separate
        // path for a machine without sound.
        EXPECT_EQ(s_mixerInited, 1);
        EXPECT_EQ(m_mixerInited, 1);
        uint32_t rate;
        int16_t channels;
        int16_t size;
        EXPECT_FALSE(HeadlessAudioFormat(&rate, &channels, &size));
        ASSERT_EQ(errors.Reports().size(), 1u);
        const ErrorReport& report = errors.Reports()[0];
        EXPECT_EQ(report.text,
                  "Error:  No sound device could be opened, so the game plays without sound.");
        EXPECT_EQ(report.context, "There is no sound device.");
        EXPECT_FALSE(report.fatal);
    }
}
