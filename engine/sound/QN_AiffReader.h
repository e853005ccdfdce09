// AIFF and AIFF-C sound files, read from a stdio stream: the header chunks
// and then the sample frames in blocks, decoded to 16-bit big-endian PCM.
// Uncompressed data only: AIFF, and AIFF-C of type 'NONE', 'twos' (both
// big-endian) or 'sowt' (little-endian), 1 or 2 channels, 1 to 16 bits per
// sample (8-bit and smaller samples are widened to 16 bits).
#pragma once

#include <cstdint>
#include <cstdio>

struct AiffSound {
    int16_t channels;
    int16_t sampleSize;  // bits per sample as stored
    uint32_t rate;       // 16.16 fixed point, hertz
    uint32_t frames;     // the frames the file holds: the declared count cut to its data
    uint64_t dataOffset; // where the first frame starts in the file
    bool littleEndian;   // 'sowt'
};

// Reads the header chunks of the file from its start. False, with sound
// untouched, for a file that is not such a sound: a missing or damaged
// "FORM", "COMM" or "SSND" chunk, a compressed or unknown encoding, a
// channel count other than 1 or 2, a sample size outside 1 to 16, or a rate
// below 1 Hz or of 65536 Hz and above.
bool ReadAiffHeader(std::FILE* file, AiffSound* sound);

// Decodes frames starting at frame first into dest as 16-bit big-endian
// samples (channels × 2 bytes per frame), at most maxFrames and never past
// the file's frames. Answers the frames decoded, fewer when the file cannot
// be read further.
uint32_t DecodeAiffFrames(std::FILE* file, const AiffSound& sound, uint32_t first, uint8_t* dest,
                          uint32_t maxFrames);
