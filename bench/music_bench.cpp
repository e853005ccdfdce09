// Decoding streamed music: the sample data's Ogg Vorbis files refilled
// through a Music player's ring as the music timer does, 4096 output frames
// a call (the device's draining is left out of the time), by turns with a
// bare native-endian ov_read loop over the same file reading the file's
// frames that those play: the library's own speed, the floor of decoding
// at all. Rates are in output frames; "speed" is the player's over
// ov_read's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "bench/Interleaved.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Prefs.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessAudio.h"
#include "engine/sound/QN_SoundMusic.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFramesPerCall = 4096;

// The sample data's music folder, beside the benchmark's folder in the
// build tree.
std::string MusicFolder() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "data" / "GH3 Audio.gh3data" / "Music").string();
}

// The music files' names, sorted; empty when the sample data is missing.
const std::vector<std::string>& MusicFiles() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(MusicFolder(), error))
            if (entry.path().extension() == ".ogg")
                found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }();
    return names;
}

// Argument: the file's place among the sorted names.
void BM_MusicPlayerVsOvRead(benchmark::State& state) {
    const size_t index = size_t(state.range(0));
    if (index >= MusicFiles().size()) {
        state.SkipWithError("the sample data's music is missing");
        return;
    }
    const std::string& name = MusicFiles()[index];
    OggVorbis_File file;
    if (ov_fopen((MusicFolder() + "/" + name).c_str(), &file) != 0) {
        state.SkipWithError("could not open the music file");
        return;
    }
    const int channels = ov_info(&file, -1)->channels;
    // The player decodes the file's frames that one call's output frames
    // play, at the file's own rate: ov_read reads as many.
    const size_t fileFrames = size_t(int64_t(kFramesPerCall) * ov_info(&file, -1)->rate / kRate);
    PlatformSelectBackend(PlatformBackend::Headless);
    AudioOpenOutput(uint32_t(kRate) << 16, 2, 16);
    audioPREFS.musicOn = 1;
    audioPREFS.musicVol = 256;
    musicFoldURL = MusicFolder();
    Music music;
    if (LoadMusicFile(&music, name.c_str()) != 0) {
        ov_clear(&file);
        state.SkipWithError("could not load the music file");
        return;
    }
    PlayMusic(&music, 1);
    std::vector<uint8_t> out(size_t(kFramesPerCall) * 4);
    std::vector<char> buffer(std::max<size_t>(fileFrames, 1) * 2 * size_t(channels));
    double pulling = 0;
    bench::Interleaving how{4, double(kFramesPerCall), "frames"};
    how.engineSecondsLeftOut = &pulling;
    bench::Interleave(
        state, how,
        [&](int64_t) {
            // The frames played out are decoded again into the ring.
            const auto start = std::chrono::steady_clock::now();
            HeadlessAudioPull(out.data(), kFramesPerCall);
            pulling +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ProcessCompressedSoundChannels();
        },
        [&](int64_t) {
            for (size_t filled = 0; filled < buffer.size();) {
                int bitstream = 0;
                const long got = ov_read(&file, buffer.data() + filled, int(buffer.size() - filled),
                                         0, 2, 1, &bitstream);
                if (got <= 0) {
                    ov_raw_seek(&file, 0);
                    continue;
                }
                filled += size_t(got);
            }
            benchmark::DoNotOptimize(buffer.data());
        });
    StopMusic(&music);
    DisposeMusic(&music);
    ov_clear(&file);
    state.SetLabel(name);
}
BENCHMARK(BM_MusicPlayerVsOvRead)
    ->ArgName("file")
    ->Arg(0)
    ->Arg(5)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
