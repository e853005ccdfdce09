// ogg_seeds: writes the music fuzz target's seeds, small Ogg Vorbis streams
// made with the project's encoder, each reaching another part of the
// decoder: mono and stereo at two rates, a stream of headers only, a chain
// of two streams whose second changes the format, a stream with a lost page,
// one cut inside its last page and one whose first codebook cannot be built.
//
//   ogg_seeds FOLDER     (the committed seeds: fuzz/seeds/ogg_fuzz)
//   ogg_seeds --help
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_StandardStreams.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"
#include "tools/oggenc/OggEncoder.h"
#include "tools/oggenc/OggPages.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kUsage = "usage: ogg_seeds FOLDER\n";

// Frames of a sine at a third of full level, the right side a fifth higher.
std::vector<int16_t> Tone(int channels, int32_t rate, double seconds) {
    const auto frames = size_t(seconds * rate);
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(
                int16_t(10000 * std::sin(2 * M_PI * (440.0 + 220.0 * c) * double(i) / rate)));
    return samples;
}

// The stream's bytes, made in memory (nothing is written until the seeds
// are), or an empty buffer with the reason on standard error.
Bytes Encode(int channels, int32_t rate, double seconds) {
    const std::vector<int16_t> samples = Tone(channels, rate, seconds);
    std::string error;
    Bytes bytes;
    // The lowest quality keeps the codebooks, most of a short stream, small.
    if (!EncodeOggVorbis(samples.data(), int64_t(samples.size()) / channels, channels, rate, -0.1f,
                         &bytes, &error))
        std::fprintf(stderr, "ogg_seeds: %s\n", error.c_str());
    return bytes;
}

// Where each page starts.
std::vector<size_t> PageStarts(const Bytes& stream) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < stream.size();) {
        const size_t length = oggpages::PageLength(stream.data() + at, stream.size() - at);
        if (length == 0)
            break;
        starts.push_back(at);
        at += length;
    }
    return starts;
}

// Every page moved to another serial number: a second stream of a chain.
void Reserial(Bytes* stream, uint8_t low) {
    for (size_t at : PageStarts(*stream))
        (*stream)[at + oggpages::kSerialAt] = low;
    oggpages::SetAllPageChecksums(stream->data(), stream->size());
}

// The last page numbered as if the one before it had been lost.
void LosePage(Bytes* stream) {
    const size_t last = PageStarts(*stream).back();
    ++(*stream)[last + oggpages::kSequenceAt];
    oggpages::SetAllPageChecksums(stream->data(), stream->size());
}

// The path of a file named in the folder, which may end in '/'.
std::string InFolder(const std::string& folder, const char* name) {
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

bool Write(const std::string& path, const Bytes& bytes) {
    const OSErr err = WriteOutputFile(path, bytes.data(), bytes.size());
    if (err != noErr)
        std::fprintf(stderr, "ogg_seeds: %s\n", tools::CannotWrite(path, err).c_str());
    return err == noErr;
}

} // namespace

int main(int argc, char** argv) {
    PlatformOpenStandardStreams();
    if (tools::PrintHelp(argc, argv, kUsage))
        return 0;
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // An empty name would put the seeds in the root folder.
    const std::string folder = argv[1];
    if (folder.empty()) {
        std::fputs("ogg_seeds: cannot write into \"\": its name cannot be used for a folder\n",
                   stderr);
        return 1;
    }
    // The folder is asked once, naming the first seed, before anything is
    // encoded; each step after stops the run at its first failure.
    if (!tools::OutputSavable("ogg_seeds", InFolder(folder, "mono-8000.ogg")))
        return 1;
    const Bytes mono = Encode(1, 8000, 0.3);
    if (mono.empty())
        return 1;
    const Bytes stereo = Encode(2, 22050, 0.1);
    if (stereo.empty())
        return 1;
    const Bytes headers = Encode(1, 11025, 0);
    if (headers.empty())
        return 1;
    Bytes second = Encode(2, 11025, 0.1);
    if (second.empty())
        return 1;

    Bytes chained = mono;
    Reserial(&second, 0x02);
    chained.insert(chained.end(), second.begin(), second.end());
    Bytes lost = mono;
    LosePage(&lost);
    Bytes unbuildable = stereo;
    if (!oggpages::OverspecifyFirstCodebook(unbuildable.data(), unbuildable.size())) {
        std::fputs("ogg_seeds: the encoder's first codebook has another form\n", stderr);
        return 1;
    }
    const std::vector<size_t> pages = PageStarts(mono);
    // Cut halfway into the last page.
    const Bytes cut(mono.begin(), mono.begin() + std::ptrdiff_t((pages.back() + mono.size()) / 2));

    const struct {
        const char* name;
        const Bytes& bytes;
    } seeds[] = {{"mono-8000.ogg", mono},
                 {"stereo-22050.ogg", stereo},
                 {"headers-only.ogg", headers},
                 {"chained.ogg", chained},
                 {"lost-page.ogg", lost},
                 {"cut.ogg", cut},
                 {"unbuildable-codebook.ogg", unbuildable}};
    for (const auto& seed : seeds)
        if (!Write(InFolder(folder, seed.name), seed.bytes))
            return 1;
    return 0;
}
