// AIFF and AIFF-C files spelled out byte by byte for the sound tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"

namespace soundtest {

// An 80-bit extended number holding a whole number of hertz.
inline void PutExtended(Bytes& b, uint32_t hertz) {
    // Zero has no set bit, so the search below would never find one; it is stored as ten zero
    // bytes.
    if (hertz == 0) {
        b.Zeros(10);
        return;
    }
    int top = 31;
    while (!(hertz >> top))
        --top;
    // The exponent is biased by 16383 and the mantissa keeps its leading 1 in bit 63. For 22050
    // the highest set bit is 14, so the exponent is 16397 and the mantissa starts with the bytes
    // AC 44.
    b.U16(uint16_t(16383 + top));
    const uint64_t mantissa = uint64_t(hertz) << (63 - top);
    b.U32(uint32_t(mantissa >> 32)).U32(uint32_t(mantissa));
}

struct AiffSpec {
    bool aifc = false;
    std::string encoding = "NONE"; // AIFF-C only
    uint16_t channels = 1;
    uint16_t sampleSize = 16;
    uint32_t hertz = 22050;
    int64_t frames = -1;          // declared; -1: what the samples hold
    std::vector<uint8_t> samples; // as stored
};

inline std::vector<uint8_t> AiffFile(const AiffSpec& s) {
    // Bits are rounded up to whole bytes, so 12-bit stereo takes 4 bytes a frame. Channels and
    // sample size must not be 0 when the frame count is derived from the samples.
    const uint32_t frameBytes = s.channels * ((s.sampleSize + 7) / 8);
    const uint32_t frames =
        s.frames >= 0 ? uint32_t(s.frames) : uint32_t(s.samples.size() / frameBytes);
    Bytes comm;
    comm.U16(s.channels).U32(frames).U16(s.sampleSize);
    PutExtended(comm, s.hertz);
    if (s.aifc)
        comm.Text(s.encoding).U8(0).U8(0); // an empty name, padded
    Bytes body;
    body.Text(s.aifc ? "AIFC" : "AIFF");
    if (s.aifc)
        body.Text("FVER").U32(4).U32(0xA2805140);
    body.Text("COMM").U32(uint32_t(comm.b.size()));
    body.b.insert(body.b.end(), comm.b.begin(), comm.b.end());
    // The chunk's size counts the 8 bytes of offset and block size, both 0, but not the pad byte:
    // 3 sample bytes give 11, followed by one pad. The FORM size does include the pad.
    body.Text("SSND").U32(uint32_t(8 + s.samples.size())).U32(0).U32(0);
    body.b.insert(body.b.end(), s.samples.begin(), s.samples.end());
    if (s.samples.size() & 1)
        body.U8(0);
    Bytes file;
    file.Text("FORM").U32(uint32_t(body.b.size()));
    file.b.insert(file.b.end(), body.b.begin(), body.b.end());
    return file.b;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace soundtest
