// Streamed music for the sound tests: Ogg Vorbis files encoded in the test
// from tones made in code, a "Music" folder holding them, and the players
// on the headless device with a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/QN_StartupGlobals.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Platform.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/TempFolder.h"
#include "tools/oggenc/OggEncoder.h"

namespace musictest {

// Interleaved frames of a steady tone: 441 Hz on the left (and in mono),
// 661.5 Hz on the right.
inline std::vector<int16_t> Tone(int64_t frames, int channels, int32_t rate,
                                 double amplitude = 12000) {
    std::vector<int16_t> out(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i * channels + c)] =
                int16_t(amplitude * std::sin(2 * M_PI * (441.0 + 220.5 * c) * double(i) / rate));
    return out;
}

inline void WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int channels,
                     int32_t rate) {
    std::string error;
    ASSERT_TRUE(EncodeOggVorbis(samples.data(), int64_t(samples.size()) / channels, channels, rate,
                                0.4f, path, &error))
        << error;
}

// Every sample a decoder delivers from its position on, in native order.
inline std::vector<int16_t> DecodeRest(CompressedSound& decoder) {
    std::vector<int16_t> out;
    std::vector<uint8_t> buffer(CompressedSound::kBufferSize);
    for (int32_t n; (n = decoder.GetNextBuffer(buffer.data(), int32_t(buffer.size()))) > 0;)
        for (int32_t i = 0; i + 1 < n; i += 2)
            out.push_back(int16_t(uint16_t(buffer[size_t(i)] << 8 | buffer[size_t(i) + 1])));
    return out;
}

// The players on the headless device (44100 Hz stereo, 16 bits) with a fake
// clock, "Music On" at full "Music Volume", and a "Music" folder of files
// made by the test. Music objects are made in the tests, after the clock
// is in place, so the music timer runs on it.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        PlatformSelectBackend(PlatformBackend::Headless);
        savedFolder = musicFoldURL;
        musicFoldURL = folder.Path() + "/Music";
        std::filesystem::create_directories(musicFoldURL);
        soundtest::SetAudioPrefs(16, soundtest::kRate44, 1);
        DisposeMusicProcess();
        ASSERT_EQ(AudioOpenOutput(soundtest::kRate44, 2, 16), noErr);
    }

    void TearDown() override {
        DisposeMusicProcess();
        // The device closes with its last channel.
        SndChannel* channel = nullptr;
        AudioNewChannel(&channel, nullptr);
        AudioDisposeChannel(channel);
        musicFoldURL = savedFolder;
        SetClock(nullptr);
    }

    // A tone file in the "Music" folder; its samples as encoded.
    std::vector<int16_t> MakeTone(const std::string& name, double seconds, int channels,
                                  int32_t rate) {
        std::vector<int16_t> samples = Tone(int64_t(seconds * rate), channels, rate);
        WriteOgg(musicFoldURL + "/" + name, samples, channels, rate);
        return samples;
    }

    // What the decoder delivers for a file of the folder.
    std::vector<int16_t> Decoded(const std::string& name) {
        CompressedSound decoder;
        EXPECT_EQ(decoder.Load(name.c_str(), &musicFoldURL), 1) << name;
        return DecodeRest(decoder);
    }

    FakeClock clock;
    TempFolder folder{"qn-music"};
    std::string savedFolder;
};

} // namespace musictest
