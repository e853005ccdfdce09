// Music objects and their streaming players on the headless device: what
// reaches the output, looping, queued streams, states, fades on the
// channel's clock, the preferences, bad files, and the music timer served
// by the loops that wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/QN_Time.h"
#include "engine/platform/QN_AudioStream.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "tests/sound/AiffFixtures.h"
#include "tests/sound/MusicFixtures.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"

using namespace musictest;

namespace {

class MusicPlayerTest : public MusicTest {
protected:
    // Pulls frames of stereo output in pieces, idling the players between
    // them as the music timer would; the samples, both channels.
    std::vector<int16_t> Play(int32_t frames, int32_t piece = 2048) {
        std::vector<int16_t> out;
        while (frames > 0) {
            const int32_t n = std::min(frames, piece);
            const std::vector<int16_t> got = soundtest::Pull16(n);
            out.insert(out.end(), got.begin(), got.end());
            frames -= n;
            ProcessCompressedSoundChannels();
        }
        return out;
    }

    // The first frame from which the output is silent to its end.
    static size_t SilentFrom(const std::vector<int16_t>& out) {
        size_t frames = out.size() / 2;
        while (frames > 0 && out[2 * frames - 1] == 0 && out[2 * frames - 2] == 0)
            --frames;
        return frames;
    }

    // The output from frame first on equals the samples from frame 0 on
    // (stereo), scaled by a level out of 256, for count frames.
    static void ExpectSamples(const std::vector<int16_t>& out, size_t first,
                              const std::vector<int16_t>& samples, size_t count,
                              int32_t level = 256) {
        ASSERT_LE(2 * (first + count), out.size());
        ASSERT_LE(2 * count, samples.size());
        for (size_t i = 0; i < 2 * count; ++i) {
            const int32_t expected = int32_t((int64_t(samples[i]) * level) >> 8);
            if (out[2 * first + i] != expected) {
                ADD_FAILURE() << "sample " << i << " of the stream: " << out[2 * first + i]
                              << " in place of " << expected;
                return;
            }
        }
    }
};

// ---- What reaches the output ------------------------------------------------------------

TEST_F(MusicPlayerTest, AStreamPlaysAtItsOwnRateAndChannelsToItsEnd) {
    // 3 s of stereo at 44100 Hz outgrow the channel's queue: the ring is
    // refilled as it plays.
    struct Case {
        int channels;
        int32_t rate;
    };
    for (const Case& c : {Case{2, 44100}, Case{1, 22050}, Case{2, 48000}}) {
        SCOPED_TRACE(c.rate);
        const std::string name = "Play " + std::to_string(c.rate) + ".ogg";
        MakeTone(name, 3.0, c.channels, c.rate);
        const std::vector<int16_t> decoded = Decoded(name);
        const size_t frames = decoded.size() / size_t(c.channels);

        Music music;
        ASSERT_EQ(LoadMusicFile(&music, name.c_str()), 0);
        music.loop = 0;
        PlayMusic(&music, 1);
        // Frames of output the stream lasts: its frames at the device's rate.
        const size_t lasts = frames * 44100 / size_t(c.rate);
        const std::vector<int16_t> out = Play(int32_t(lasts + 8192));
        EXPECT_FALSE(music.Playing()) << "stopped at the end of the stream";
        EXPECT_NEAR(double(SilentFrom(out)), double(lasts), 3.0);

        if (c.rate == 44100) {
            ExpectSamples(out, 0, decoded, frames);
        } else if (c.rate == 22050) {
            // Every second output frame is a frame of the stream, the ones
            // between lie between it and the next; both sides the same.
            for (size_t k = 0; k < frames; ++k) {
                ASSERT_EQ(out[4 * k], decoded[k]) << k;
                ASSERT_EQ(out[4 * k + 1], decoded[k]) << k;
                const int16_t after = k + 1 < frames ? decoded[k + 1] : decoded[k];
                const int16_t between = out[4 * k + 2];
                ASSERT_GE(between, std::min(after, decoded[k])) << k;
                ASSERT_LE(between, std::max(after, decoded[k])) << k;
            }
        }
    }
}

TEST_F(MusicPlayerTest, ALoopingStreamPlaysOnWithoutAGap) {
    // A short file loops five times in 2.5 s; every 10 ms of output keeps
    // the tone's loudness on both sides, across every seam.
    MakeTone("Loop.ogg", 0.5, 2, 44100);
    Music music;
    ASSERT_EQ(LoadMusicFile(&music, "Loop.ogg"), 0);
    PlayMusic(&music, 1);
    const std::vector<int16_t> out = Play(44100 * 5 / 2);
    for (size_t window = 0; window + 441 <= out.size() / 2; window += 441) {
        int16_t peak[2] = {0, 0};
        for (size_t f = window; f < window + 441; ++f)
            for (int c = 0; c < 2; ++c)
                peak[c] = std::max<int16_t>(peak[c], int16_t(std::abs(out[2 * f + c])));
        ASSERT_GT(peak[0], 9000) << "left, frame " << window;
        ASSERT_GT(peak[1], 9000) << "right, frame " << window;
    }
    EXPECT_TRUE(music.Playing());
}

TEST_F(MusicPlayerTest, AStreamQueuedAfterTheCurrentOneFollowsItOrOnlyBecomesCurrent) {
    // Longer than the ring, so the second stream is queued before the
    // decoder reaches the first one's end.
    MakeTone("First.ogg", 2.5, 2, 44100);
    MakeTone("Next.ogg", 0.3, 1, 22050);
    for (const uint8_t loop : {1, 0}) {
        SCOPED_TRACE(int(loop));
        Music music;
        ASSERT_EQ(LoadMusicFile(&music, "First.ogg"), 0);
        CompressedSound next;
        ASSERT_EQ(next.Load("Next.ogg", &musicFoldURL), 1);
        music.loop = loop;
        PlayMusic(&music, 1);
        music.player.Play(&next, 0);
        EXPECT_EQ(music.player.Sound(), &music.decoder) << "the current stream plays on";
        Play(44100 * 3);
        EXPECT_EQ(music.player.Sound(), &next);
        EXPECT_EQ(music.player.Playing(), loop);
        if (!loop)
            EXPECT_EQ(next.Position(), 0u) << "rewound, waiting to be played";
        else
            EXPECT_GT(next.Position(), 0u);
    }
}

// ---- States and fades -------------------------------------------------------------------

TEST_F(MusicPlayerTest, PauseContinuesWhereItStoppedAndStopStartsOver) {
    MakeTone("States.ogg", 1.0, 2, 44100);
    const std::vector<int16_t> decoded = Decoded("States.ogg");
    Music music;
    ASSERT_EQ(LoadMusicFile(&music, "States.ogg"), 0);
    PlayMusic(&music, 1);
    Play(1000);
    clock.Advance(500000);
    const double playedTime = music.player.GetTime();
    EXPECT_DOUBLE_EQ(playedTime, 0.5);

    PauseMusic(&music);
    EXPECT_TRUE(music.player.Paused());
    std::vector<int16_t> out = Play(500);
    EXPECT_EQ(SilentFrom(out), 0u) << "a paused channel is silent";
    clock.Advance(1000000);
    EXPECT_DOUBLE_EQ(music.player.GetTime(), playedTime) << "its clock stands";
    UnPauseMusic(&music);
    EXPECT_TRUE(music.Playing());
    out = Play(1000);
    ExpectSamples(out, 0, std::vector<int16_t>(decoded.begin() + 2 * 1000, decoded.end()), 1000);

    // Starting over rewinds the decoder, which laps its first block over
    // what it decoded last: the stream is the same past that block.
    const std::vector<int16_t> later(decoded.begin() + 2 * 2048, decoded.end());
    StopMusic(&music);
    EXPECT_TRUE(music.player.Stopped());
    EXPECT_EQ(SilentFrom(Play(500)), 0u);
    PlayMusic(&music, 1);
    ExpectSamples(Play(3000), 2048, later, 952);

    // Playing a playing music starts it over too.
    PlayMusic(&music, 1);
    ExpectSamples(Play(3000), 2048, later, 952);
}

TEST_F(MusicPlayerTest, FadesRunOnTheChannelsClockAndAVolumeSetAtOnceEndsThem) {
    MakeTone("Fade.ogg", 1.0, 2, 44100);
    Music music;
    ASSERT_EQ(LoadMusicFile(&music, "Fade.ogg"), 0);
    PlayMusic(&music, 1);
    EXPECT_EQ(music.Volume(), 256);

    music.FadeOut(2.0f);
    clock.Advance(1000000);
    ProcessCompressedSoundChannels();
    EXPECT_EQ(music.Volume(), 128);
    clock.Advance(900000);
    ProcessCompressedSoundChannels();
    EXPECT_EQ(music.Volume(), 12);
    clock.Advance(100000);
    ProcessCompressedSoundChannels();
    EXPECT_EQ(music.Volume(), 0) << "exactly at the first idle at or after the end";
    EXPECT_EQ(music.player.fadeStart, music.player.fadeEnd) << "the fade is over";
    EXPECT_TRUE(music.Playing()) << "playing on at volume 0";

    music.FadeIn(2.0f);
    clock.Advance(1000000);
    ProcessCompressedSoundChannels();
    EXPECT_EQ(music.Volume(), 128);
    SetMusicVolume(&music, 200);
    clock.Advance(2000000);
    ProcessCompressedSoundChannels();
    EXPECT_EQ(music.Volume(), 200) << "the fade was cancelled";

    // A fade of no time, or less, acts at once.
    for (const float seconds : {0.0f, -1.0f}) {
        music.player.SetVolume(40, seconds);
        EXPECT_EQ(music.Volume(), 40) << seconds;
        EXPECT_EQ(music.player.fadeEnd, 0.0) << seconds;
    }
}

TEST_F(MusicPlayerTest, TheLevelIsMusicVolumeTimesTheVolumeOnBothSides) {
    MakeTone("Level.ogg", 1.0, 2, 44100);
    const std::vector<int16_t> decoded = Decoded("Level.ogg");
    Music music;
    ASSERT_EQ(LoadMusicFile(&music, "Level.ogg"), 0);
    audioPREFS.musicVol = 192;
    PlayMusic(&music, 1);
    music.FadeOut(5.0f);
    UpdateMusicVolume();
    EXPECT_EQ(music.Volume(), 256) << "the volume is kept";
    EXPECT_EQ(music.player.fadeEnd, 0.0) << "the fade is over";
    ExpectSamples(Play(2000), 0, decoded, 2000, 192);

    music.SetVolume(128);
    const std::vector<int16_t> out = Play(1000);
    ExpectSamples(out, 0, std::vector<int16_t>(decoded.begin() + 2 * 2000, decoded.end()), 1000,
                  96);
}

TEST_F(MusicPlayerTest, WithMusicOffPlayingOnlyRemembersALoopingMusic) {
    MakeTone("Off.ogg", 1.0, 2, 44100);
    const std::vector<int16_t> decoded = Decoded("Off.ogg");
    Music music;
    ASSERT_EQ(LoadMusicFile(&music, "Off.ogg"), 0);
    audioPREFS.musicOn = 0;
    PlayMusic(&music, 1);
    EXPECT_TRUE(music.IsActive());
    EXPECT_FALSE(music.Playing());
    UnPauseMusic(&music);
    EXPECT_FALSE(music.Playing());
    EXPECT_EQ(SilentFrom(Play(500)), 0u);
    audioPREFS.musicOn = 1;
    UnPauseMusic(&music);
    EXPECT_TRUE(music.Playing());
    ExpectSamples(Play(1000), 0, decoded, 1000);

    // A music that plays once is not remembered.
    audioPREFS.musicOn = 0;
    ASSERT_EQ(LoadMusicFile(&music, "Off.ogg"), 0);
    music.loop = 0;
    PlayMusic(&music, 1);
    EXPECT_FALSE(music.IsActive());
}

TEST_F(MusicPlayerTest, LoadingStopsTheMusicAndSetsItUpAfresh) {
    MakeTone("One.ogg", 1.0, 2, 44100);
    MakeTone("Two.ogg", 1.0, 1, 22050);
    Music music;
    EXPECT_EQ(PascalText(music.fileName), "");
    EXPECT_EQ(music.loop, 1);
    ASSERT_EQ(LoadMusicFile(&music, "One.ogg"), 0);
    PlayMusic(&music, 1);
    music.SetVolume(90);
    music.loop = 0;
    ASSERT_EQ(LoadMusicFile(&music, "Two.ogg"), 0);
    EXPECT_TRUE(music.player.Stopped());
    EXPECT_EQ(music.Volume(), 256);
    EXPECT_EQ(music.loop, 1);
    EXPECT_FALSE(music.IsActive());
    EXPECT_EQ(PascalText(music.fileName), "Two.ogg");

    // A file it cannot open: the music is stopped and keeps the rest.
    PlayMusic(&music, 1);
    music.loop = 0;
    std::ofstream(musicFoldURL + "/Noise.ogg") << "noise";
    for (const char* name : {"Missing.ogg", "Noise.ogg"}) {
        EXPECT_EQ(LoadMusicFile(&music, name), -1) << name;
        EXPECT_TRUE(music.player.Stopped()) << name;
        EXPECT_EQ(PascalText(music.fileName), "Two.ogg") << name;
        EXPECT_EQ(music.loop, 0) << name;
        EXPECT_TRUE(music.IsActive()) << name;
    }

    DisposeMusic(&music);
    EXPECT_FALSE(music.IsActive());
    EXPECT_EQ(PascalText(music.fileName), "");
    EXPECT_EQ(music.decoder.Format(), CompressedSound::kNothing);
    music.loop = 1;
    PlayMusic(&music, 1);
    EXPECT_FALSE(music.Playing()) << "nothing to play";
    EXPECT_TRUE(music.IsActive());
}

TEST_F(MusicPlayerTest, AnEmptyLoopingStreamEndsPlaybackInsteadOfSpinning) {
    const std::vector<int16_t> none;
    WriteOgg(musicFoldURL + "/Silent.ogg", none, 2, 44100);
    soundtest::AiffSpec empty;
    const std::vector<uint8_t> aiff = soundtest::AiffFile(empty);
    std::ofstream(musicFoldURL + "/Silent.aiff", std::ios::binary)
        .write(reinterpret_cast<const char*>(aiff.data()), std::streamsize(aiff.size()));
    for (const char* name : {"Silent.ogg", "Silent.aiff"}) {
        Music music;
        ASSERT_EQ(LoadMusicFile(&music, name), 0) << name;
        PlayMusic(&music, 1);
        EXPECT_TRUE(music.player.Stopped()) << name;
        EXPECT_EQ(AudioStreamQueued(music.player.channel), 0) << name;
    }
}

TEST_F(MusicPlayerTest, TheDurationIsKeptWithinTheRingsReach) {
    MakeTone("Mono.ogg", 0.2, 1, 22050);
    Music music;
    EXPECT_FLOAT_EQ(music.player.GetDuration(), 2229.0f);
    music.player.SetDuration(10.0f);
    EXPECT_FLOAT_EQ(music.player.GetDuration(), 10.0f);
    ASSERT_EQ(LoadMusicFile(&music, "Mono.ogg"), 0);
    PlayMusic(&music, 1);
    music.player.SetDuration(1e9f);
    EXPECT_FLOAT_EQ(music.player.GetDuration(), 4458.0f);
}

// ---- The music timer --------------------------------------------------------------------

TEST_F(MusicPlayerTest, EveryLoopThatWaitsServesTheMusicTimer) {
    MakeTone("Long.ogg", 4.0, 2, 44100);
    Music music;
    ASSERT_EQ(LoadMusicFile(&music, "Long.ogg"), 0);
    PlayMusic(&music, 1);
    ASSERT_EQ(AudioStreamQueued(music.player.channel), CompressedSoundChannel::kQueueLength);

    // The shell's own waits (its event waits and dialogs) are tested with a
    // loop timer of their own in the shell's tests.
    HeadlessResetEvents();
    const std::vector<std::pair<const char*, std::function<void()>>> loops = {
        {"WaitTicks", [] { WaitTicks(3); }},
        {"a tick sleep", [] { PlatformSleepUntilTick(PlatformTickCount() + 3); }},
        {"WaitMilliseconds",
         [] {
             StartMilliseconds();
             WaitMilliseconds(50);
         }},
        {"an event wait",
         [] {
             EventRecord event;
             PlatformWaitNextEvent(everyEvent, &event, 3);
         }},
        {"an event fetch",
         [this] {
             clock.Advance(40000);
             EventRecord event;
             PlatformGetNextEvent(everyEvent, &event);
         }},
    };
    for (const auto& [name, wait] : loops) {
        // Play the queue out, with no idle on the way.
        while (AudioStreamQueued(music.player.channel) > 0)
            soundtest::Pull16(4096);
        wait();
        EXPECT_GT(AudioStreamQueued(music.player.channel), 0) << name;
    }

    DisposeMusicProcess();
    while (AudioStreamQueued(music.player.channel) > 0)
        soundtest::Pull16(4096);
    WaitTicks(6);
    EXPECT_EQ(AudioStreamQueued(music.player.channel), 0) << "no timer, no refill";
}

// ---- Movies -----------------------------------------------------------------------------

TEST_F(MusicPlayerTest, MoviesAreNotPlayedAndAMissingOneIsFatal) {
    std::ofstream(musicFoldURL + "/Logo.mov") << "moov";
    Movie movie = nullptr;
    EXPECT_EQ(LoadMovieFile(&movie, "logo.mov"), invalidMovie);

    ErrorCapture capture;
    EXPECT_THROW(LoadMovieFile(&movie, "TDRL_logo.mov"), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  Unable to locate the music file \"TDRL_logo\".");
    EXPECT_EQ(capture.Reports().front().context, "LoadMusicFile()");

    musicFoldURL.clear();
    EXPECT_EQ(LoadMovieFile(&movie, "TDRL_logo.mov"), noErr);
    EXPECT_EQ(movie, nullptr);
}

} // namespace
