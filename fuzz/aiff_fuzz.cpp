// Feeds arbitrary bytes to the AIFF and AIFF-C reader as a file: the chunk
// walk, the header checks and the decoding of every frame the header
// admits, in blocks of varying size. A file the reader takes must describe
// a sound the engine plays, and decoding must stay within it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/sound/QN_AiffReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    AiffSound sound;
    if (ReadAiffHeader(file, &sound)) {
        Require(sound.channels == 1 || sound.channels == 2);
        Require(sound.sampleSize >= 1 && sound.sampleSize <= 16);
        Require((sound.rate >> 16) >= 1);
        const uint64_t frameBytes = uint64_t(sound.channels) * ((sound.sampleSize + 7) / 8);
        Require(sound.frames == 0 || sound.dataOffset + sound.frames * frameBytes <= size);
        std::vector<uint8_t> out(size_t(sound.channels) * 2 * 800);
        uint32_t at = 0;
        for (uint32_t chunk = 1; at < sound.frames; chunk = chunk % 700 + 97) {
            const uint32_t got = DecodeAiffFrames(file, sound, at, out.data(), chunk);
            Require(got <= chunk && got > 0);
            at += got;
        }
        Require(at == sound.frames);
        Require(DecodeAiffFrames(file, sound, at, out.data(), 10) == 0);
    }
    std::fclose(file);
    return 0;
}
