/*
 * Parses a FORM container into the AiffSound that decoding depends on, then turns ranges of its
 * frames into 16-bit big-endian samples. The header pass steps from chunk to chunk and settles the
 * frame count only after the walk, so COMM and SSND may come in either order. Decoding takes its
 * layout from that result and seeks before it reads, so it keeps no position between calls: the
 * caller passes the next frame.
 */
#include "engine/sound/QN_AiffReader.h"

#include <algorithm>
#include <climits>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_MacTypes.h"

namespace {

constexpr uint64_t kHighestRate = 65535; // the 16.16 rates hold whole hertz below 65536

bool Seek(std::FILE* file, uint64_t offset) {
    // Where long has 32 bits, the cast would cut a larger offset and land elsewhere, so such an
    // offset fails here.
    return offset <= uint64_t(LONG_MAX) && std::fseek(file, long(offset), SEEK_SET) == 0;
}

bool ReadAt(std::FILE* file, uint64_t offset, void* out, size_t n) {
    return Seek(file, offset) && std::fread(out, 1, n, file) == n;
}

// Leaves the file at its end; a failure reads as size 0, which ReadAiffHeader turns away as
// shorter than 12 bytes.
uint64_t FileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(file);
    return size < 0 ? 0 : uint64_t(size);
}

// An 80-bit IEEE extended number (sign, 15-bit exponent, 64-bit mantissa
// with its integer bit) as a 16.16 rate; 0 when it is not a rate the
// mixers can take.
uint32_t ExtendedToRate(const uint8_t* p) {
    const uint16_t signExponent = GetU16(p);
    const uint64_t mantissa = (uint64_t(GetU32(p + 2)) << 32) | GetU32(p + 6);
    if (signExponent & 0x8000)
        return 0;
    // The exponent is stored with 16383 added: 44100 Hz has 0x400E, giving 15. With mantissa
    // 0xAC44000000000000 the shift is then 32 and the rate 0xAC440000, 44100 in the upper half.
    const int exponent = int(signExponent & 0x7FFF) - 16383;
    // Exponents 0 to 15 keep the shift between 47 and 32, so the result fits 32 bits.
    if (mantissa == 0 || exponent < 0 || exponent > 15)
        return 0;
    // value = mantissa × 2^(exponent − 63); the 16.16 value takes 16 more bits.
    const int shift = 63 - 16 - exponent;
    const uint64_t rate = mantissa >> shift;
    if ((rate >> 16) == 0 || (rate >> 16) > kHighestRate)
        return 0;
    return uint32_t(rate);
}

} // namespace

bool ReadAiffHeader(std::FILE* file, AiffSound* sound) {
    if (!file || !sound)
        return false;
    const uint64_t fileSize = FileSize(file);
    uint8_t form[12];
    if (fileSize < 12 || !ReadAt(file, 0, form, sizeof form) || GetU32(form) != FourCC("FORM"))
        return false;
    const uint32_t formType = GetU32(form + 8);
    if (formType != FourCC("AIFF") && formType != FourCC("AIFC"))
        return false;
    // The FORM size leaves out its own 8-byte header. Cutting the end to the file's size lets a
    // truncated file still be walked.
    const uint64_t end = std::min<uint64_t>(8 + uint64_t(GetU32(form + 4)), fileSize);

    bool haveComm = false;
    bool haveData = false;
    AiffSound r = {};
    uint32_t declaredFrames = 0;
    uint64_t dataBytes = 0;
    for (uint64_t pos = 12; pos + 8 <= end;) {
        uint8_t chunk[8];
        if (!ReadAt(file, pos, chunk, sizeof chunk))
            return false;
        const uint32_t id = GetU32(chunk);
        const uint64_t size = GetU32(chunk + 4);
        const uint64_t body = pos + 8;
        // Never below body, since the loop has checked that the chunk header fits, so the unsigned
        // differences below cannot wrap.
        const uint64_t bodyEnd = std::min(body + size, end);
        if (id == FourCC("COMM")) {
            // channels, frames, sample size, rate; AIFF-C adds the encoding.
            uint8_t comm[22];
            const size_t need = formType == FourCC("AIFC") ? 22 : 18;
            if (bodyEnd - body < need || !ReadAt(file, body, comm, need))
                return false;
            r.channels = int16_t(GetU16(comm));
            declaredFrames = GetU32(comm + 2);
            r.sampleSize = int16_t(GetU16(comm + 6));
            r.rate = ExtendedToRate(comm + 8);
            r.littleEndian = false;
            if (formType == FourCC("AIFC")) {
                const uint32_t encoding = GetU32(comm + 18);
                if (encoding == FourCC("sowt"))
                    r.littleEndian = true;
                else if (encoding != FourCC("NONE") && encoding != FourCC("twos"))
                    return false;
            }
            haveComm = true;
        } else if (id == FourCC("SSND")) {
            // A data offset and a block size precede the frames.
            uint8_t head[8];
            if (bodyEnd - body < 8 || !ReadAt(file, body, head, sizeof head))
                return false;
            const uint64_t first = body + 8 + GetU32(head);
            r.dataOffset = first;
            // An offset past the chunk leaves no data, which gives a sound of 0 frames rather than
            // a failure.
            dataBytes = first < bodyEnd ? bodyEnd - first : 0;
            haveData = true;
        }
        // Chunks are padded to an even length.
        pos = body + size + (size & 1);
    }
    if (!haveComm || !haveData)
        return false;
    if ((r.channels != 1 && r.channels != 2) || r.sampleSize < 1 || r.sampleSize > 16 ||
        r.rate == 0)
        return false;
    // The checks above keep this divisor from being 0. 12-bit stereo takes 4 bytes a frame: with
    // 1000 frames declared and 3000 bytes of data, 750 remain.
    const uint64_t frameBytes = uint64_t(r.channels) * ((r.sampleSize + 7) / 8);
    r.frames = uint32_t(std::min<uint64_t>(declaredFrames, dataBytes / frameBytes));
    *sound = r;
    return true;
}

// Needs a sound filled by ReadAiffHeader, as its channels and sample size make up a divisor, and
// room in dest for maxFrames whole frames.
uint32_t DecodeAiffFrames(std::FILE* file, const AiffSound& sound, uint32_t first, uint8_t* dest,
                          uint32_t maxFrames) {
    if (!file || first >= sound.frames)
        return 0;
    const uint32_t sampleBytes = (uint32_t(sound.sampleSize) + 7) / 8;
    const uint32_t frameBytes = uint32_t(sound.channels) * sampleBytes;
    const uint32_t wanted = std::min(maxFrames, sound.frames - first);
    if (wanted == 0 || !Seek(file, sound.dataOffset + uint64_t(first) * frameBytes))
        return 0;
    uint8_t block[4096];
    const uint32_t blockFrames = uint32_t(sizeof block) / frameBytes;
    uint32_t done = 0;
    while (done < wanted) {
        const uint32_t n = std::min(blockFrames, wanted - done);
        const size_t got = std::fread(block, 1, size_t(n) * frameBytes, file);
        // A frame cut short by the end of the file is dropped, and the lower count ends the loop
        // below.
        const uint32_t frames = uint32_t(got / frameBytes);
        uint8_t* out = dest + size_t(done) * sound.channels * 2;
        const uint32_t samples = frames * uint32_t(sound.channels);
        for (uint32_t i = 0; i < samples; ++i) {
            int16_t v;
            if (sampleBytes == 1) {
                // One-byte samples are signed and become the high byte: 0x80 gives -32768, 0x7F
                // gives 32512.
                v = int16_t(int8_t(block[i]) * 256);
            } else {
                const uint8_t* p = block + 2 * i;
                v = int16_t(sound.littleEndian ? uint16_t(p[1] << 8 | p[0])
                                               : uint16_t(p[0] << 8 | p[1]));
            }
            // Written byte by byte, so the order is the same on any host.
            out[2 * i] = uint8_t(uint16_t(v) >> 8);
            out[2 * i + 1] = uint8_t(v);
        }
        done += frames;
        if (frames < n)
            break;
    }
    return done;
}
