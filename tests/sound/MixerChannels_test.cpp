// Mixer channels: the pool and the rule NextChan takes channels by, the
// set-up of a channel for a sound, the play calls and the position-to-level
// rule of PlayLocationSound.
#include "engine/sound/QN_MixerChannels.h"

#include <gtest/gtest.h>

#include "engine/platform/QN_GameWindowState.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace soundtest;

namespace {

// Two sounds of different rate and length are loaded for each test, so that a channel's change
// from one to the other can be seen. The window rectangle is a global that the position rule
// reads, so it is saved and put back.
class ChannelTest : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        savedRect = mainRECT;
        // The order is top, left, bottom, right: a window 640 wide and 480 high, with its centre
        // at h 320, v 240.
        mainRECT = Rect{0, 0, 480, 640};
        LoadBytes(&sound, SndResource(ExtSound(1, kRate22, 16, Samples16({100, 200, 300, 400}))));
        LoadBytes(&other, SndResource(ExtSound(1, kRate44, 16, Samples16({5, 6}))));
    }
    void TearDown() override {
        mainRECT = savedRect;
        MixerTest::TearDown();
    }
    // A channel counts as busy once a sound is set on it, so playing one is enough to take the
    // slot out of the idle ones.
    void MakeBusy(int slot) { PlaySound(&sound, sndCHAN[slot], 60); }
    // Gives -1 for a channel outside the pool. A null channel would match an empty slot, so -1
    // stands for "no channel" only while every slot is filled.
    int SlotOf(MixerChannel* channel) {
        for (int i = 0; i < kPoolChannels; ++i)
            if (sndCHAN[i] == channel)
                return i;
        return -1;
    }

    SndCommand2 sound;
    SndCommand2 other;
    Rect savedRect;
};

} // namespace

TEST_F(ChannelTest, NextChanTakesTheHighestIdleSlotThenTurnsPastReservedOnes) {
    EXPECT_EQ(SlotOf(NextChan()), 7);
    for (int i = 0; i < kPoolChannels; ++i)
        if (i != 3)
            MakeBusy(i);
    EXPECT_EQ(SlotOf(NextChan()), 3);
    // Asking for a channel does not claim it: slot 3 stays idle after NextChan and becomes busy
    // only when a sound is played on it.
    EXPECT_EQ(SlotOf(FreeChan()), 3);
    MakeBusy(3);
    // FreeChan hands out idle channels only, whereas NextChan goes on to take busy ones in turn.
    EXPECT_EQ(FreeChan(), nullptr);

    chanRSRV[0] = 1;
    // _nextChan holds the slot taken last, so the turn starts at 1. After 7 it wraps, passes the
    // reserved slot 0 and goes on with 1 and 2.
    _nextChan = 0;
    std::vector<int> taken;
    for (int i = 0; i < 9; ++i)
        taken.push_back(SlotOf(NextChan()));
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));

    // With every slot reserved the search has to give up after one turn instead of circling for
    // ever.
    std::fill(std::begin(chanRSRV), std::end(chanRSRV), 1);
    EXPECT_EQ(NextChan(), nullptr);
    // A count lowered below the last slot taken still ends the search.
    _nextChan = 7;
    audioPREFS.numChans = 2;
    EXPECT_EQ(NextChan(), nullptr);
    audioPREFS.numChans = 8;
}

TEST_F(ChannelTest, APlayCallOnNoChannelDoesNothing) {
    PlaySound(&sound, nullptr, 60);
    EXPECT_EQ(sound.useCount, 0);
    SndCommand2 empty;
    // PlaySound passes over a sound that is not loaded, where PlaySound_StereoLR reports a fatal
    // error for it.
    PlaySound(&empty, sndCHAN[0], 60);
    EXPECT_EQ(sndCHAN[0]->sound, nullptr);
    EXPECT_EQ(SndDisposeChannel2(nullptr, 1), 1);
}

TEST_F(ChannelTest, LocationSoundsPanAndFadeByPosition) {
    struct Case {
        int16_t h, v;
        int16_t left, right;
    };
    // The columns are h, v, left and right, and -1 marks a sound that must not play. At the centre
    // both sides get 170; at the left edge it is 256 against 85, and the right edge mirrors that.
    // At h 960, half a window past the right edge, the left side is silent and the right has faded
    // to 170.
    const Case cases[] = {{320, 240, 170, 170}, {0, 240, 256, 85},  {640, 240, 85, 256},
                          {960, 240, 0, 170},   {320, 0, 142, 142}, {320, 1680, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
        MixerChannel* channel = sndCHAN[0];
        // Clears the sound of the case before, which would otherwise still be on the channel when
        // the last case expects none.
        QuietChannel(channel);
        PlayLocationSound(&sound, channel, c.h, c.v, 256, 60);
        if (c.left < 0) {
            EXPECT_EQ(channel->sound, nullptr); // too far: not played
            continue;
        }
        ASSERT_EQ(channel->sound, &sound);
        EXPECT_EQ(channel->left, c.left);
        EXPECT_EQ(channel->right, c.right);
    }
    const Rect r = {230, 310, 250, 330}; // centred on (320, 240)
    // The rectangle counts by its centre, h (310 + 330) / 2 and v (230 + 250) / 2, so the level is
    // that of the first case above.
    PlaySound_Stereo(&sound, sndCHAN[1], &r, 256, 60, 0, 0);
    EXPECT_EQ(sndCHAN[1]->left, 170);
}

TEST_F(ChannelTest, NotesScaleTheStepFromTheOutputRate) {
    MixerChannel* channel = sndCHAN[0];
    // The last argument picks the note: 1 plays the sound at its own pitch, so the step equals its
    // rate of 22050.
    PlaySoundRate(&sound, channel, 1);
    EXPECT_EQ(channel->step, 22050);
    EXPECT_EQ(channel->baseStep, 22050u);
    PlaySoundRate(&sound, channel, 0); // note 72: an octave up
    EXPECT_EQ(channel->step, 44100);
    PlaySoundRate(&sound, channel, 2); // note 48: an octave down
    // Half of 22050 is 11025; the test holds the step to the exact integer result, which is one
    // lower.
    EXPECT_EQ(channel->step, 11024);
}

TEST_F(ChannelTest, SetUpPointsAtTheDataAndItsLoop) {
    SndCommand2 looped;
    std::vector<int16_t> values(400, 1);
    LoadBytes(&looped, SndResource(ExtSound(2, kRate44, 16, Samples16(values), 100, 200)));
    MixerChannel* channel = sndCHAN[0];
    PlaySound_StereoLR(&looped, 300, -5, channel);
    // The samples begin 64 bytes into the data. The 400 values are 200 stereo frames of 4 bytes,
    // 800 bytes in all, so a loop from frame 100 to 200 runs from byte 400 to 800.
    const uint8_t* start = DataOf(looped) + 64;
    EXPECT_EQ(channel->start, start);
    EXPECT_EQ(channel->end, start + 800);
    EXPECT_EQ(channel->loopStart, start + 400);
    EXPECT_EQ(channel->loopEnd, start + 800);
    EXPECT_EQ(channel->stereo, 1);
    EXPECT_EQ(channel->sampleSize, 16);
    EXPECT_EQ(channel->left, 300);
    EXPECT_EQ(channel->right, -5);
    EXPECT_EQ(channel->amplitude, 256);
    EXPECT_EQ(channel->started, 1);

    // A standard header whose loop starts at byte 0 has no loop.
    SetAudioPrefs(8, kRate44, 0);
    SndCommand2 plain;
    LoadBytes(&plain, SndResource(StdSound(kRate22, std::vector<uint8_t>(9, 0x80), 0, 5)));
    PlaySound_StereoLR(&plain, 256, 256, channel);
    EXPECT_EQ(channel->end, DataOf(plain) + 22 + 8); // length rounded down to even
    // Having no loop is expressed by both loop pointers standing at the end, not by null.
    EXPECT_EQ(channel->loopStart, channel->end);
    EXPECT_EQ(channel->loopEnd, channel->end);

    // Amplitude is held to 0 to 256, while the left and right volumes are stored as given, even
    // when negative or above 256.
    SetChanAmplitude(channel, 300);
    EXPECT_EQ(channel->amplitude, 256);
    SetChanAmplitude(channel, -5);
    EXPECT_EQ(channel->amplitude, 0);
    SetChanVolume(channel, 300, -5);
    EXPECT_EQ(channel->left, 300);
    EXPECT_EQ(channel->right, -5);
    SetChanVolume(nullptr, 1, 1);
    PauseChannel(channel, 1);
    EXPECT_EQ(channel->paused, 1);
    PauseChannel(channel, 0);
}

TEST_F(ChannelTest, UseCountsFollowTheChannels) {
    PlaySound(&sound, sndCHAN[0], 60);
    PlaySound(&sound, sndCHAN[1], 60);
    EXPECT_EQ(sound.useCount, 2);
    // Playing over a busy channel gives up its old sound before counting the new one, so one use
    // moves from the first sound to the second.
    PlaySound(&other, sndCHAN[1], 60);
    EXPECT_EQ(sound.useCount, 1);
    EXPECT_EQ(other.useCount, 1);
    QuietAllChans();
    EXPECT_EQ(sound.useCount, 0);
    EXPECT_EQ(other.useCount, 0);
}

TEST_F(ChannelTest, DisposingAPlayingSoundStopsItsChannels) {
    PlaySound(&sound, sndCHAN[0], 60);
    MixerChannel* own = nullptr;
    ASSERT_EQ(SndNewChannel2(&own, 5, 0, nullptr), noErr);
    PlaySound(&sound, own, 60);
    // Channels hold bare pointers into the sound's data, so disposing it has to stop every channel
    // that plays it, the game's own as well as those of the pool.
    DisposeSound(&sound);
    EXPECT_EQ(sndCHAN[0]->sound, nullptr);
    EXPECT_EQ(own->sound, nullptr);
    EXPECT_EQ(sound.useCount, 0);
    SndDisposeChannel2(own, 1);
}

TEST_F(ChannelTest, PlayingASoundThatIsNotLoadedIsFatalOnTheDirectCalls) {
    SndCommand2 empty;
    ErrorCapture capture;
    EXPECT_THROW(PlaySound_StereoLR(&empty, 256, 256, sndCHAN[0]), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Tried to play a sound that wasn't loaded!");
}

TEST_F(ChannelTest, WithSoundOffThereIsNoPoolAndNothingPlays) {
    audioPREFS.soundOn = 0;
    // Starting the mixer with sound off takes down the running one and its pool, yet the game can
    // still make channels of its own.
    InitSoundMixer();
    EXPECT_EQ(NextChan(), nullptr);
    EXPECT_EQ(FreeChan(), nullptr);
    MixerChannel* own = nullptr;
    SndNewChannel2(&own, 5, 0, nullptr);
    PlaySound(&sound, own, 60);
    EXPECT_EQ(own->sound, nullptr);
    PlaySound_StereoLR(&sound, 256, 256, own); // plays whatever "Sound On" says
    EXPECT_EQ(own->sound, &sound);
    QuietAllChans(); // the mixer does not run: nothing stops
    EXPECT_EQ(own->sound, &sound);
    SndDisposeChannel2(own, 1);
}
