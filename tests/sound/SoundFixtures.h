// Sound data built in code for the sound tests: sound headers and 'snd '
// resources spelled out byte by byte, the mixers on the headless device,
// and reading its output back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/headless/QN_HeadlessAudio.h"
#include "engine/sound/QN_SoundMusic.h"
#include "tests/support/Bytes.h"

namespace soundtest {

constexpr uint32_t kRate44 = 0xAC440000;
constexpr uint32_t kRate22 = 0x56220000;
constexpr uint32_t kRate11 = 0x2B110000;

// A standard header (8-bit mono, unsigned samples) followed by the samples.
inline std::vector<uint8_t> StdSound(uint32_t rate, const std::vector<uint8_t>& samples,
                                     uint32_t loopStart = 0, uint32_t loopEnd = 0) {
    Bytes b;
    b.U32(0).U32(uint32_t(samples.size())).U32(rate).U32(loopStart).U32(loopEnd).U8(0x00).U8(60);
    b.b.insert(b.b.end(), samples.begin(), samples.end());
    return b.b;
}

// An extended header and the sample bytes as given (16-bit ones big-endian,
// 8-bit ones unsigned); frames defaults to what the bytes hold.
inline std::vector<uint8_t> ExtSound(uint32_t channels, uint32_t rate, uint16_t sampleSize,
                                     const std::vector<uint8_t>& samples, uint32_t loopStart = 0,
                                     uint32_t loopEnd = 0, int64_t frames = -1) {
    const uint32_t frameBytes = channels * sampleSize / 8;
    Bytes b;
    b.U32(0).U32(channels).U32(rate).U32(loopStart).U32(loopEnd).U8(0xFF).U8(60);
    b.U32(frames >= 0 ? uint32_t(frames) : frameBytes ? uint32_t(samples.size() / frameBytes) : 0);
    b.Zeros(22).U16(sampleSize).Zeros(14);
    b.b.insert(b.b.end(), samples.begin(), samples.end());
    return b.b;
}

inline std::vector<uint8_t> Samples16(const std::vector<int16_t>& values) {
    Bytes b;
    for (int16_t v : values)
        b.U16(uint16_t(v));
    return b.b;
}

// A 'snd ' resource of format 1 (one sampled-sound data type) or 2 around a
// header and its samples.
inline std::vector<uint8_t> SndResource(const std::vector<uint8_t>& sound, int format = 1) {
    Bytes b;
    if (format == 1)
        b.U16(1).U16(1).U16(5).U32(0x80).U16(1).U16(0x8051).U16(0).U32(20);
    else
        b.U16(2).U16(0).U16(1).U16(0x8051).U16(0).U32(14);
    b.b.insert(b.b.end(), sound.begin(), sound.end());
    return b.b;
}

inline Handle ToHandle(const std::vector<uint8_t>& bytes) {
    Handle h = NewHandle(bytes.size());
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// Loads resource bytes into a sound through the loader's common back end.
inline void LoadBytes(SndCommand2* sound, const std::vector<uint8_t>& resource,
                      ConstStringPtr name = "test"_p) {
    // Freed also when a fatal report ends the call.
    std::unique_ptr<char*, void (*)(Handle)> h(ToHandle(resource), DisposeHandle);
    LoadSoundData(sound, h.get(), name, 0, 1);
}

inline const uint8_t* DataOf(const SndCommand2& sound) {
    return reinterpret_cast<const uint8_t*>(*sound.data);
}

inline void SetAudioPrefs(uint8_t sampleSize, uint32_t rate, uint8_t stereo) {
    audioPREFS.soundOn = 1;
    audioPREFS.musicOn = 1;
    audioPREFS.soundVol = 256;
    audioPREFS.musicVol = 256;
    audioPREFS.sampSize = sampleSize;
    audioPREFS.sampRate = rate;
    audioPREFS.stereo = stereo;
    audioPREFS.numChans = 8;
    audioPREFS.interpFilter = 0;
    audioPREFS.smoothFilter = 0;
    audioPREFS.soundEchos = 1;
    audioPREFS.musicEchos = 1;
    audioPREFS.fakeStereo = 0;
    audioPREFS.Init();
}

// Puts the sound engine's globals back as a run starts.
inline void ResetSoundGlobals() {
    DisposeSoundMixer();
    DisposeMusicMixer();
    std::memset(chanRSRV, 0, sizeof chanRSRV);
    _nextChan = 0;
    soundECHO = 0;
    musicECHO = 0;
    s_echoINFO = EchoInfo{};
    m_echoINFO = EchoInfo{};
    activeSong = nullptr;
    errorSize = 0;
    s_errorSize = 0;
    m_errorSize = 0;
    for (auto& track : musicCHAN)
        for (MixerChannel& voice : track)
            voice.Stop();
}

// The sound mixer on the headless device at a format; the music mixer off.
class MixerTest : public ::testing::Test {
protected:
    void Start(uint8_t sampleSize = 16, uint32_t rate = kRate44, uint8_t stereo = 1) {
        ResetSoundGlobals();
        SetAudioPrefs(sampleSize, rate, stereo);
        audioPREFS.musicOn = 0;
        InitSoundMixer();
    }
    void SetUp() override { Start(); }
    void TearDown() override { ResetSoundGlobals(); }
};

// Frames of device output, 16-bit samples (both channels of a stereo frame).
inline std::vector<int16_t> Pull16(int32_t frames) {
    uint32_t rate;
    int16_t channels;
    int16_t size;
    EXPECT_TRUE(HeadlessAudioFormat(&rate, &channels, &size));
    EXPECT_EQ(size, 16);
    std::vector<int16_t> out(size_t(frames) * size_t(channels));
    HeadlessAudioPull(reinterpret_cast<uint8_t*>(out.data()), frames);
    return out;
}

// The 16-bit big-endian samples of a mixer's double buffer.
inline std::vector<int16_t> BufferSamples16(SndDoubleBuffer* buffer, int32_t count) {
    std::vector<int16_t> out;
    const uint8_t* p = DoubleBufferSamples(buffer);
    for (int32_t i = 0; i < count; ++i)
        out.push_back(int16_t(uint16_t(p[2 * i] << 8 | p[2 * i + 1])));
    return out;
}

} // namespace soundtest
