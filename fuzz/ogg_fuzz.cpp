// Feeds arbitrary bytes to the music decoder as a file of the "Music"
// folder: the Ogg test and open, the stream's format checks, decoding to
// the end in the decoder's blocks, and a rewind. A stream the decoder takes
// must be one the players play, and its blocks must be whole frames.
//
// The seeds are streams that tools/oggenc's ogg_seeds writes. A mutation
// inside an Ogg page breaks the page's checksum, and a reader skips such a
// page before the decoder sees it: the mutator sets the checksums of most
// mutated inputs anew, so the changes reach the stream's headers and
// packets. The input is what the decoder reads, so a finding replays as it
// stands.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound/QN_CompressedSound.h"
#include "fuzz/FuzzSupport.h"
#include "tools/oggenc/OggPages.h"

namespace {

// A folder of its own for the input file, removed at exit. Plain characters:
// they outlive the exit handlers.
char gFolder[] = "/tmp/ogg_fuzz_XXXXXX";
char gInput[sizeof gFolder + 16];

void RemoveFolder() {
    std::remove(gInput);
    rmdir(gFolder);
}

const char* InputPath() {
    if (gInput[0] == 0) {
        Require(mkdtemp(gFolder) != nullptr);
        std::snprintf(gInput, sizeof gInput, "%s/input.ogg", gFolder);
        std::atexit(RemoveFolder);
    }
    return gInput;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

// vorbisfile loses the list of serial numbers it made when a later link of
// a chain has headers it refuses (8 bytes a refused open, inside the
// library, which the caller cannot free); the leak checker is told to let
// that one pass.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Three mutations in four get whole checksums; the rest keep what the
// mutation left, so pages with a bad checksum are still tried.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 4 != 0)
        oggpages::SetAllPageChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size))
        return 0;
    CompressedSound sound;
    const std::string folder = gFolder;
    if (!sound.Load("input.ogg", &folder))
        return 0;
    Require(sound.Channels() == 1 || sound.Channels() == 2);
    Require((sound.Rate() >> 16) >= 1);
    const int32_t frameBytes = 2 * sound.Channels();
    std::vector<uint8_t> block(size_t(sound.GetBufferSize()));
    int32_t got;
    while ((got = sound.GetNextBuffer(block.data(), int32_t(block.size()))) > 0)
        Require(got <= int32_t(block.size()) && got % frameBytes == 0);
    sound.Reset();
    got = sound.GetNextBuffer(block.data(), int32_t(block.size()));
    Require(got >= 0 && got % frameBytes == 0);
    sound.Dispose();
    return 0;
}
