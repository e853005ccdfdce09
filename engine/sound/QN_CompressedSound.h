// The decoder of one audio file of the audio bundle, delivering 16-bit
// big-endian PCM in blocks on request. Music is Ogg Vorbis, decoded through
// vorbisfile in reads of 1024 bytes. Any other file is taken as a sound
// track: the sound effects of the "Sounds" folder are AIFF and AIFF-C
// files, read through the AIFF reader (8-bit and smaller samples widened to
// 16 bits). Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/sound/QN_AiffReader.h"

// The file at name (a Mac Roman path, "/" between its parts) inside folder:
// as written when it exists, otherwise each part matched without regard to
// the case of its ASCII letters. Empty when there is none.
std::string FindAudioFile(const std::string& folder, const char* name);

// vorbisfile's decoder and stream information, kept out of this header.
struct OggVorbis_File;
struct vorbis_info;

class CompressedSound {
public:
    // The kinds of stream: nothing open, a file's sound track (AIFF), Ogg
    // Vorbis.
    static constexpr int32_t kNothing = 0;
    static constexpr int32_t kSoundTrack = 1;
    static constexpr int32_t kOggVorbis = 2;
    static constexpr int32_t kBufferSize = 16384;

    CompressedSound() = default;
    ~CompressedSound();
    CompressedSound(const CompressedSound&) = delete;
    CompressedSound& operator=(const CompressedSound&) = delete;

    // Opens name, a Mac Roman path relative to folder ("/" between its
    // parts; a null folder means soundsFoldURL). A name whose case differs
    // from the file's is found too. 1, or 0 when the file is missing or not
    // a sound the decoder reads (then nothing is open); with no folder 0
    // and the previous stream stays open. Ogg Vorbis streams of other than
    // 1 or 2 channels, or at 65536 Hz or more (which 16.16 cannot hold),
    // are not read.
    uint8_t Load(const char* name, const std::string* folder = nullptr);
    void Dispose();
    // Decodes into dest, at most size bytes of whole frames; 0 at the end
    // of the stream or when the decoder fails before delivering anything.
    // Ogg Vorbis: 1024-byte reads while a whole one fits, so less than 1024
    // bytes of room gives 0.
    int32_t GetNextBuffer(void* dest, int32_t size);
    void Reset();
    // Decoded bytes so far and in total (16-bit samples), to 32 bits.
    uint32_t Position() const;
    uint32_t Length() const;
    int32_t Channels() const;
    uint32_t Rate() const; // 16.16
    int32_t Format() const { return kind; }
    int32_t GetBufferSize() const { return kind != kNothing ? kBufferSize : 0; }

    // The open file; the Ogg Vorbis decoder owns it while one is open.
    std::FILE* stream = nullptr;
    // The Ogg Vorbis kind: the decoder (made on first use, kept for the
    // next stream) and its stream information.
    OggVorbis_File* vorbisFile = nullptr;
    const vorbis_info* info = nullptr;
    // The decoder failed on the stream (a setup header whose codebooks it
    // could not build): nothing more is decoded and a rewind is not tried.
    // The system's vorbisfile, asked again, decodes with the books it left
    // half built and divides by zero.
    bool decoderFailed = false;
    // The sound-track kind: the file's sound and the next frame to decode.
    AiffSound track = {};
    uint32_t mediaPosition = 0;
    int32_t kind = kNothing;
};
