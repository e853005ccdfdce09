// Decoding streamed music: one second of 44100 Hz stereo Ogg Vorbis per
// iteration, refilled through a Music player's ring as the music timer
// does (the device's draining is not timed), beside a bare ov_read loop
// over the same file into one buffer: the library's own speed, the floor
// of decoding at all. The file, ten seconds of two tones, is encoded at
// start with the sample kit's encoder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "engine/core/QN_Prefs.h"
#include "engine/app/QN_Startup.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessAudio.h"
#include "engine/sound/QN_SoundMusic.h"
#include "tools/oggenc/OggEncoder.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kSeconds = 10;
constexpr int32_t kBytesPerSecond = kRate * 4;

// The folder holding "Bench.ogg"; empty when it could not be made.
const std::string& MusicFolder() {
    static const std::string folder = [] {
        std::error_code error;
        const std::filesystem::path path =
            std::filesystem::temp_directory_path(error) / "qn-music-bench";
        std::filesystem::create_directories(path, error);
        std::vector<int16_t> samples(size_t(kRate) * kSeconds * 2);
        for (size_t i = 0; i < samples.size() / 2; ++i) {
            samples[2 * i] = int16_t(9000 * std::sin(2 * M_PI * 441.0 * double(i) / kRate));
            samples[2 * i + 1] = int16_t(9000 * std::sin(2 * M_PI * 661.5 * double(i) / kRate));
        }
        std::string why;
        if (!EncodeOggVorbis(samples.data(), int64_t(samples.size() / 2), 2, kRate, 0.4f,
                             (path / "Bench.ogg").string(), &why))
            return std::string();
        return path.string();
    }();
    return folder;
}

void BM_MusicPlayer(benchmark::State& state) {
    if (MusicFolder().empty()) {
        state.SkipWithError("could not encode the music file");
        return;
    }
    PlatformSelectBackend(PlatformBackend::Headless);
    AudioOpenOutput(uint32_t(kRate) << 16, 2, 16);
    audioPREFS.musicOn = 1;
    audioPREFS.musicVol = 256;
    musicFoldURL = MusicFolder();
    Music music;
    if (LoadMusicFile(&music, "Bench.ogg") != 0) {
        state.SkipWithError("could not load the music file");
        return;
    }
    PlayMusic(&music, 1);
    std::vector<uint8_t> out(4096 * 4);
    for (auto _ : state) {
        // Each second played out is decoded again into the ring.
        for (int32_t played = 0; played < kRate; played += 4096) {
            state.PauseTiming();
            HeadlessAudioPull(out.data(), 4096);
            state.ResumeTiming();
            ProcessCompressedSoundChannels();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytesPerSecond);
    state.SetLabel("per second of music");
}
BENCHMARK(BM_MusicPlayer)->Unit(benchmark::kMicrosecond);

void BM_BareOvRead(benchmark::State& state) {
    OggVorbis_File file;
    if (MusicFolder().empty() || ov_fopen((MusicFolder() + "/Bench.ogg").c_str(), &file) != 0) {
        state.SkipWithError("could not open the music file");
        return;
    }
    std::vector<char> buffer(16384);
    for (auto _ : state) {
        for (int32_t left = kBytesPerSecond; left > 0;) {
            int bitstream = 0;
            const long got = ov_read(&file, buffer.data(), 4096, 1, 2, 1, &bitstream);
            if (got <= 0) {
                ov_raw_seek(&file, 0);
                continue;
            }
            left -= int32_t(got);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    ov_clear(&file);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytesPerSecond);
    state.SetLabel("per second of music");
}
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMicrosecond);

} // namespace
