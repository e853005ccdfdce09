// One output buffer of the sound mixer (1024 frames of 16-bit stereo at
// 44100 Hz, about 23 ms of sound) with 1 to 32 channels playing (the eight
// of the pool first, then the game's own), with and without the room
// echoes, by turns with SDL's SDL_MixAudioFormat adding as many channels,
// already in the output format, into one buffer (no rate conversion,
// levels or echo: the floor of mixing at all). "speed" is the engine's
// buffers per second over SDL's.
#include <benchmark/benchmark.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/Interleaved.h"
#include "engine/core/QN_Prefs.h"
#include "engine/sound/QN_SoundMusic.h"

namespace {

constexpr int kPool = 8;
constexpr int kMostChannels = 32;
constexpr int kFrames = 1024;
constexpr int kSoundFrames = 44100; // one second: no sound ends during a run

double Pitch(int channel) {
    return 220.0 + 40 * channel;
}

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
    MixerSetup(int channels, bool echo) : playing(channels) {
        audioPREFS.soundOn = 1;
        audioPREFS.musicOn = 0;
        audioPREFS.soundVol = 192;
        audioPREFS.sampSize = 16;
        audioPREFS.sampRate = 0xAC440000;
        audioPREFS.stereo = 1;
        audioPREFS.numChans = kPool;
        audioPREFS.interpFilter = 1;
        audioPREFS.soundEchos = 1;
        audioPREFS.Init();
        InitSoundMixer();
        for (int c = kPool; c < playing; ++c)
            SndNewChannel2(&own[c - kPool], 5, 0, nullptr);
        // Half the sounds at the output rate, half at 22050 Hz (interpolated).
        for (int c = 0; c < playing; ++c)
            MakeSound(&sounds[c], c % 2 ? 22050 : 44100, Pitch(c));
        soundECHO = echo ? 1 : 0;
        SoundEchoParams(17000, 25, 11000, 15);
        buffer.resize(size_t(2 * s_bufferSize) + 20);
        for (int c = 0; c < playing; ++c) {
            MixerChannel* channel = c < kPool ? sndCHAN[c] : own[c - kPool];
            PlaySound_StereoLR(&sounds[c], int16_t(256 - 4 * c), int16_t(160 + 4 * c), channel);
            channel->loopWhole = 1;
        }
    }
    ~MixerSetup() {
        for (int c = kPool; c < playing; ++c)
            SndDisposeChannel2(own[c - kPool], 1);
        soundECHO = 0;
        DisposeSoundMixer();
        for (int c = 0; c < playing; ++c)
            DisposeSound(&sounds[c]);
    }
    int playing;
    SndCommand2 sounds[kMostChannels];
    MixerChannel* own[kMostChannels - kPool] = {};
    std::vector<uint8_t> buffer;
};

// Arguments: the channels playing and whether the echoes are on.
void BM_SoundMixerVsSdlMixAudioFormat(benchmark::State& state) {
    const int channels = int(state.range(0));
    MixerSetup setup(channels, state.range(1) != 0);
    auto* block = reinterpret_cast<SndDoubleBuffer*>(setup.buffer.data());
    // The same tones as buffers in the output format.
    std::vector<std::vector<int16_t>> sources(size_t(channels), std::vector<int16_t>(kFrames * 2));
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < kFrames; ++f)
            sources[size_t(c)][size_t(2 * f)] = sources[size_t(c)][size_t(2 * f + 1)] =
                int16_t(8000 * std::sin(2 * M_PI * Pitch(c) * f / 44100));
    std::vector<int16_t> out(kFrames * 2);
    const Uint32 bytes = Uint32(out.size() * sizeof(int16_t));
    bench::Interleave(
        state, {4, double(kFrames), "frames"},
        [&](int64_t) {
            SoundMixer16_Stereo(soundMixerCHAN, block);
            benchmark::DoNotOptimize(setup.buffer.data());
        },
        [&](int64_t) {
            SDL_memset(out.data(), 0, bytes);
            for (const std::vector<int16_t>& source : sources)
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                                   reinterpret_cast<const Uint8*>(source.data()), AUDIO_S16SYS,
                                   bytes, SDL_MIX_MAXVOLUME * 3 / 4);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_SoundMixerVsSdlMixAudioFormat)
    ->ArgNames({"channels", "echo"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({12, 0})
    ->Args({32, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({12, 1})
    ->Args({32, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
