// Writes Ogg Vorbis files from 16-bit PCM with libvorbisenc: the sample
// data set's music and the tests' streams are made with it. A path that
// names a descriptor the program was given (/dev/stdout) has the stream
// written into that descriptor, as a tool's output is
// (FileSave::BeginOutput).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes frames of interleaved native-endian 16-bit samples (channels 1 or
// 2) at rate hertz into the file at path, at the encoder's variable-bit-rate
// quality (-0.1 .. 1.0). The file is saved as the engine saves one
// (WriteFileAtomically): never into or over a pipe, device or folder, and
// through a link to the file it leads to. False, with the reason in error,
// when the encoder refuses the format or the file cannot be written ("cannot
// write PATH: why"; then no file is left).
bool EncodeOggVorbis(const int16_t* samples, int64_t frames, int channels, int32_t rate,
                     float quality, const std::string& path, std::string* error);
// The same stream into bytes, in memory: for a caller that works on it
// before it writes anything. False, with the reason in error, only when the
// encoder refuses the format.
bool EncodeOggVorbis(const int16_t* samples, int64_t frames, int channels, int32_t rate,
                     float quality, std::vector<uint8_t>* bytes, std::string* error);
