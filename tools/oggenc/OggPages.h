// Ogg pages in a byte buffer, for the code that changes pages after they are
// written (the fuzz seeds' tool, the music fuzz target's mutator, the sound
// tests): a page's length and its checksum, and a damaged codebook. A page
// the checksum does not match is skipped by every reader, so whatever
// changes a page must set it anew.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace oggpages {

// A page's fixed header: "OggS", then the version, flags, granule
// position, serial number, sequence number and checksum, and the count of
// lacing values that follow it.
constexpr size_t kHeaderSize = 27;
constexpr size_t kSerialAt = 14;
constexpr size_t kSequenceAt = 18;
constexpr size_t kChecksumAt = 22;
constexpr size_t kSegmentsAt = 26;

// The length of the whole page that starts at data, 0 when no page starts
// there or it is cut short by the end of the buffer.
inline size_t PageLength(const uint8_t* data, size_t size) {
    if (size < kHeaderSize || std::memcmp(data, "OggS", 4) != 0)
        return 0;
    const size_t segments = data[kSegmentsAt];
    if (size < kHeaderSize + segments)
        return 0;
    size_t length = kHeaderSize + segments;
    for (size_t i = 0; i < segments; ++i)
        length += data[kHeaderSize + i];
    return length <= size ? length : 0;
}

// The page checksum: CRC-32 with the polynomial 0x04C11DB7, most significant
// bit first, from 0 and not inverted, over the page with its checksum field
// taken as zero.
inline uint32_t PageChecksum(const uint8_t* page, size_t length) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = i >= kChecksumAt && i < kChecksumAt + 4 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Stores the page's checksum (little-endian, as Ogg stores its fields).
inline void SetPageChecksum(uint8_t* page, size_t length) {
    const uint32_t crc = PageChecksum(page, length);
    for (int i = 0; i < 4; ++i)
        page[kChecksumAt + size_t(i)] = uint8_t(crc >> (8 * i));
}

// Sets the checksum of every whole page in the buffer, found wherever
// "OggS" starts one, as a reader's search for pages finds them.
inline void SetAllPageChecksums(uint8_t* data, size_t size) {
    for (size_t at = 0; at < size;) {
        const size_t length = PageLength(data + at, size - at);
        if (length == 0) {
            ++at;
            continue;
        }
        SetPageChecksum(data + at, length);
        at += length;
    }
}

// Gives every code of the first stream's first codebook the length 1, a
// code no decoder can build (more codes than one bit tells apart), and sets
// the checksums anew; the packet keeps its length. False, with nothing
// changed, when that book is not an unordered, dense one of 3 or more
// entries.
inline bool OverspecifyFirstCodebook(uint8_t* data, size_t size) {
    static const uint8_t kSetup[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    const uint8_t* found = std::search(data, data + size, std::begin(kSetup), std::end(kSetup));
    // The setup packet's header and book count, then the first book: its
    // sync pattern (3 bytes), dimensions (2), entries (3), and a byte whose
    // two low bits are the ordered and sparse flags, the 5-bit code lengths
    // following them.
    const size_t book = size_t(found - data) + sizeof kSetup + 1;
    if (book + 9 > size || std::memcmp(data + book, "BCV", 3) != 0)
        return false;
    const size_t entries =
        size_t(data[book + 5]) | size_t(data[book + 6]) << 8 | size_t(data[book + 7]) << 16;
    const size_t endBit = 2 + 5 * entries;
    if ((data[book + 8] & 3) != 0 || entries < 3 || book + 8 + (endBit + 7) / 8 > size)
        return false;
    for (size_t bit = 2; bit < endBit; ++bit)
        data[book + 8 + bit / 8] &= uint8_t(~(1u << (bit % 8)));
    SetAllPageChecksums(data, size);
    return true;
}

} // namespace oggpages
