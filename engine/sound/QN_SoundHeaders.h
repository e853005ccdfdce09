// Sampled-sound headers and 'snd ' resources, in the platform's published
// byte layout: every field big-endian, as the resources store them. Loaded
// sounds keep their header and samples in that layout (16-bit samples
// big-endian too), and every reader here checks the bytes it has.
//
// Header fields (byte offsets from the start of the header):
//   0 sample pointer (0: the samples follow)
//   4 standard: length in bytes; extended: number of channels
//   8 sample rate, unsigned 16.16 fixed point
//  12 loop start, 16 loop end (bytes in the standard header, frames in the
//     extended one)
//  20 encode: 0x00 standard, 0xFF extended, 0xFE compressed
//  21 base note
//  22 standard: the samples; extended: number of frames
//  48 extended: sample size in bits
//  64 extended: the samples
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"

constexpr uint8_t stdSH = 0x00;
constexpr uint8_t extSH = 0xFF;
// cmpSH (0xFE) comes with the platform's audio header.

constexpr size_t kStdHeaderSize = 22;
constexpr size_t kExtHeaderSize = 64;

// Field offsets.
constexpr size_t kHeaderLength = 4; // standard: bytes; extended: channels
constexpr size_t kHeaderRate = 8;
constexpr size_t kHeaderLoopStart = 12;
constexpr size_t kHeaderLoopEnd = 16;
constexpr size_t kHeaderEncode = 20;
constexpr size_t kHeaderBaseNote = 21;
constexpr size_t kHeaderFrames = 22;
constexpr size_t kHeaderSampleSize = 48;

// What a header says, read and checked against the bytes that follow it.
enum class SoundHeaderCheck {
    ok,
    damaged,    // no header where the resource says, or a header cut short
    compressed, // encode 0xFE
    unknown,    // an encode other than 0x00, 0xFE and 0xFF
    channels,   // an extended header with a channel count other than 1 or 2
    sampleSize, // an extended header with a sample size other than 8 or 16
    rate,       // a rate below 1 Hz
};

struct SoundHeaderInfo {
    uint8_t encode;
    uint32_t rate; // 16.16
    int16_t channels;
    int16_t sampleSize;
    uint8_t baseNote;
    uint32_t loopStart; // as stored: bytes (standard) or frames (extended)
    uint32_t loopEnd;
    size_t headerSize;     // 22 or 64
    uint32_t frameBytes;   // bytes of one frame
    uint32_t storedFrames; // the frames the header declares
    uint32_t frames;       // the frames present: the declared ones, cut to the bytes there are
};

// Reads the header at offset of a block of size bytes. Only an ok answer
// fills info completely.
SoundHeaderCheck ReadSoundHeader(const uint8_t* block, size_t size, size_t offset,
                                 SoundHeaderInfo* info);

// The byte offset of the sound header in a 'snd ' resource of format 1 or
// 2: the data offset of its first sound or buffer command. -1 when the
// resource holds none, or the offset lies outside the block.
int32_t FindSoundHeaderOffset(const uint8_t* resource, size_t size);

// The same on a handle (a whole resource, or a block built by
// BuildSoundHandle).
int32_t GetSoundDataOffset(Handle sound);
// The first sample and the number of sample bytes the header declares; the
// header's rate (16.16) from the header wherever the resource holds it.
// An encode other than 0 or 0xFF is fatal ("Compressed sound header format
// unsupported." or "Unknown sound header format!"); a damaged resource
// answers null and 0.
uint8_t* GetSoundSamples(Handle sound);
uint32_t GetSoundNumSamplesInBytes(Handle sound);
uint32_t GetSampleRate(Handle sound);

// Writes a format-1 'snd ' resource into the block: one sampled-sound data
// type, one buffer command pointing at the header that follows, and a
// standard header (8-bit mono, 'NONE') or an extended header (any other
// uncompressed sound) for numBytes of samples. *headerLen receives the bytes
// before the samples. paramErr for a compression other than 'NONE', a
// channel count other than 1 or 2 or a sample size other than 8 or 16;
// memFullErr when the block is too small (headerLen is set all the same).
OSErr SetupSndHeader(Handle block, int16_t numChannels, uint32_t sampleRate, int16_t sampleSize,
                     OSType compression, int16_t baseNote, uint32_t numBytes, int16_t* headerLen);

// Header writers for a block that starts with its header.
void WriteStandardHeader(uint8_t* header, uint32_t length, uint32_t rate, uint32_t loopStart,
                         uint32_t loopEnd, uint8_t baseNote);
void WriteExtendedHeader(uint8_t* header, int16_t channels, uint32_t rate, uint32_t loopStart,
                         uint32_t loopEnd, uint32_t frames, int16_t sampleSize, uint8_t baseNote);
