#include "engine/core/QN_Packing.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kPieceSize = 127;
// One piece never packs to more than this: a literal group costs one byte
// more than its data and only a run of three or more (which saves at least
// one) can separate two literal groups.
constexpr size_t kMaxPackedPiece = kPieceSize + 1;
// The most bytes one packed byte can stand for, used to refuse a stated
// length the block cannot hold before allocating for it.
constexpr uint64_t kMaxExpansionPerByte = 128;

// PackBits-encodes n (1 to 127) bytes into out; answers the encoded length.
// Runs of three or more equal bytes become repeat runs, everything else
// literal groups.
size_t PackPiece(const unsigned char* src, size_t n, unsigned char* out) {
    size_t in = 0;
    size_t written = 0;
    size_t literalStart = 0;
    auto flushLiterals = [&](size_t end) {
        if (end > literalStart) {
            out[written++] = static_cast<unsigned char>(end - literalStart - 1);
            std::memcpy(out + written, src + literalStart, end - literalStart);
            written += end - literalStart;
        }
    };
    while (in < n) {
        size_t run = 1;
        while (in + run < n && src[in + run] == src[in])
            ++run;
        if (run >= 3) {
            flushLiterals(in);
            // Header 1 - run, read back as a signed byte.
            out[written++] = static_cast<unsigned char>(1 - static_cast<int>(run));
            out[written++] = src[in];
            in += run;
            literalStart = in;
        } else {
            in += run;
        }
    }
    flushLiterals(n);
    return written;
}

// Unpacks one piece of exactly pieceLen bytes from [in, end) into out;
// answers false when the input ends early or a group would run past the
// piece.
bool UnpackPiece(const unsigned char*& in, const unsigned char* end, unsigned char* out,
                 size_t pieceLen) {
    size_t produced = 0;
    while (produced < pieceLen) {
        if (in >= end)
            return false;
        const int header = static_cast<signed char>(*in++);
        if (header == -128)
            continue;
        if (header >= 0) {
            const size_t count = size_t(header) + 1;
            if (count > pieceLen - produced || count > size_t(end - in))
                return false;
            std::memcpy(out + produced, in, count);
            in += count;
            produced += count;
        } else {
            const size_t count = size_t(1 - header);
            if (count > pieceLen - produced || in >= end)
                return false;
            std::memset(out + produced, *in++, count);
            produced += count;
        }
    }
    return true;
}

} // namespace

Handle CompressData(void* data, long len) {
    if (len < 0)
        return nullptr;
    const size_t total = len == 0 ? GetPtrSize(data) : size_t(len);
    if (total > 0xFFFFFFFFu || (total > 0 && !data))
        return nullptr;

    Handle packed = NewHandle(4);
    if (!packed)
        return nullptr;
    char* header = *packed;
    PtrWrite_Long(header, static_cast<int32_t>(static_cast<uint32_t>(total)));

    // The work buffer lives on the stack: one piece's encoding always fits.
    unsigned char work[kMaxPackedPiece];
    const auto* src = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < total;) {
        const size_t piece = std::min(kPieceSize, total - done);
        const size_t packedLen = PackPiece(src + done, piece, work);
        if (PtrAndHand(work, packed, packedLen) != noErr) {
            DisposeHandle(packed);
            return nullptr;
        }
        done += piece;
    }
    return packed;
}

Handle ExpandData(const void* packed, size_t packedSize) {
    if (!packed || packedSize < 4)
        return nullptr;
    const auto* in = static_cast<const unsigned char*>(packed);
    const auto* end = in + packedSize;
    const uint32_t length = (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) |
                            (uint32_t(in[2]) << 8) | uint32_t(in[3]);
    in += 4;
    if (uint64_t(length) > uint64_t(packedSize - 4) * kMaxExpansionPerByte)
        return nullptr;

    Handle block = NewHandle(length);
    if (!block)
        return nullptr;
    HLock(block);
    auto* out = reinterpret_cast<unsigned char*>(*block);
    for (size_t produced = 0; produced < length;) {
        const size_t piece = std::min(kPieceSize, size_t(length) - produced);
        if (!UnpackPiece(in, end, out + produced, piece)) {
            HUnlock(block);
            DisposeHandle(block);
            return nullptr;
        }
        produced += piece;
    }
    HUnlock(block);
    return block;
}

void SwapShortBytes(void* data, long n) {
    if (n < 0)
        return;
    size_t count = n == 0 ? GetPtrSize(data) : size_t(n);
    if (count > 2 && count % 2 == 1)
        --count;
    if (count <= 2 || !data)
        return;
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t f = 1, b = count - 2; f < b; f += 2, b -= 2)
        std::swap(bytes[f], bytes[b]);
}

int TestBit(const void* bits, long k) {
    const auto* bytes = static_cast<const unsigned char*>(bits);
    return (bytes[k / 8] & (0x80u >> (k % 8))) ? 1 : 0;
}

void SetBit(void* bits, long k) {
    auto* bytes = static_cast<unsigned char*>(bits);
    bytes[k / 8] = static_cast<unsigned char>(bytes[k / 8] | (0x80u >> (k % 8)));
}

void ClearBit(void* bits, long k) {
    auto* bytes = static_cast<unsigned char*>(bits);
    bytes[k / 8] = static_cast<unsigned char>(bytes[k / 8] & ~(0x80u >> (k % 8)));
}

uint32_t ReadBits(const void* bits, long start, unsigned long count) {
    count = std::min(count, 32ul);
    uint32_t value = 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (TestBit(bits, start + long(i)))
            value |= uint32_t(1) << i;
    }
    return value;
}

void SetBits(void* bits, long start, unsigned long count, uint32_t value) {
    count = std::min(count, 32ul);
    for (unsigned long i = 0; i < count; ++i) {
        if (value & (uint32_t(1) << i))
            SetBit(bits, start + long(i));
        else
            ClearBit(bits, start + long(i));
    }
}

void PtrWrite_Long(char*& p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<char>(u >> 24);
    p[1] = static_cast<char>(u >> 16);
    p[2] = static_cast<char>(u >> 8);
    p[3] = static_cast<char>(u);
    p += 4;
}
