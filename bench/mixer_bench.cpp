// One output buffer of the sound mixer (1024 frames of 16-bit stereo at
// 44100 Hz, about 23 ms of sound) with twelve channels playing, the eight
// of the pool and the game's four own, and both room echoes on; beside it
// SDL's SDL_MixAudioFormat adding the same twelve channels, already in the
// output format, into one buffer (no rate conversion, levels or echo: the
// floor of mixing at all). Each iteration is one buffer; times in microseconds.
#include <benchmark/benchmark.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/QN_Prefs.h"
#include "engine/sound/QN_SoundMusic.h"

namespace {

constexpr int kChannels = 12;
constexpr int kFrames = 1024;
constexpr int kSoundFrames = 44100; // one second: no sound ends during a run

// A one-second 16-bit mono sound of a tone, at the rate given.
void MakeSound(SndCommand2* sound, uint32_t hertz, double pitch) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < kSoundFrames; ++i) {
        const int16_t v = int16_t(8000 * std::sin(2 * M_PI * pitch * i / hertz));
        samples.push_back(uint8_t(uint16_t(v) >> 8));
        samples.push_back(uint8_t(v));
    }
    Handle block = nullptr;
    BuildSoundHandle(&block, 1, hertz << 16, 16, 60, samples.data(), uint32_t(samples.size()));
    LoadSoundData(sound, block, "bench"_p, 0, 1);
    DisposeHandle(block);
}

struct MixerSetup {
    MixerSetup() {
        audioPREFS.soundOn = 1;
        audioPREFS.musicOn = 0;
        audioPREFS.soundVol = 192;
        audioPREFS.sampSize = 16;
        audioPREFS.sampRate = 0xAC440000;
        audioPREFS.stereo = 1;
        audioPREFS.numChans = 8;
        audioPREFS.interpFilter = 1;
        audioPREFS.soundEchos = 1;
        audioPREFS.Init();
        InitSoundMixer();
        for (MixerChannel*& channel : own)
            SndNewChannel2(&channel, 5, 0, nullptr);
        // Half the sounds at the output rate, half at 22050 Hz (interpolated).
        for (int c = 0; c < kChannels; ++c)
            MakeSound(&sounds[c], c % 2 ? 22050 : 44100, 220.0 + 40 * c);
        soundECHO = 1;
        SoundEchoParams(17000, 25, 11000, 15);
        buffer.resize(size_t(2 * s_bufferSize) + 20);
    }
    ~MixerSetup() {
        for (MixerChannel* channel : own)
            SndDisposeChannel2(channel, 1);
        DisposeSoundMixer();
    }
    void Restart() {
        for (int c = 0; c < kChannels; ++c) {
            MixerChannel* channel = c < 8 ? sndCHAN[c] : own[c - 8];
            PlaySound_StereoLR(&sounds[c], int16_t(256 - 8 * c), int16_t(160 + 8 * c), channel);
            channel->loopWhole = 1;
        }
    }
    SndCommand2 sounds[kChannels];
    MixerChannel* own[4] = {};
    std::vector<uint8_t> buffer;
};

void BM_SoundMixer12ChannelsEcho(benchmark::State& state) {
    MixerSetup setup;
    setup.Restart();
    auto* block = reinterpret_cast<SndDoubleBuffer*>(setup.buffer.data());
    for (auto _ : state) {
        SoundMixer16_Stereo(soundMixerCHAN, block);
        benchmark::DoNotOptimize(setup.buffer.data());
    }
}
BENCHMARK(BM_SoundMixer12ChannelsEcho)->Unit(benchmark::kMicrosecond);

void BM_SdlMixAudioFormat12Channels(benchmark::State& state) {
    // The same tones as twelve buffers in the output format.
    std::vector<std::vector<int16_t>> sources(kChannels, std::vector<int16_t>(kFrames * 2));
    for (int c = 0; c < kChannels; ++c)
        for (int f = 0; f < kFrames; ++f)
            sources[c][2 * f] = sources[c][2 * f + 1] =
                int16_t(8000 * std::sin(2 * M_PI * (220.0 + 40 * c) * f / 44100));
    std::vector<int16_t> out(kFrames * 2);
    const Uint32 bytes = Uint32(out.size() * sizeof(int16_t));
    for (auto _ : state) {
        SDL_memset(out.data(), 0, bytes);
        for (const std::vector<int16_t>& source : sources)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(source.data()), AUDIO_S16SYS, bytes,
                               SDL_MIX_MAXVOLUME * 3 / 4);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SdlMixAudioFormat12Channels)->Unit(benchmark::kMicrosecond);

} // namespace
