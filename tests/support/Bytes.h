// Byte blocks written by hand for tests of the file formats. The builders
// spell out the byte order themselves rather than use the engine's readers
// and writers, so a fault there cannot hide in both.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Big-endian bytes built in order: Bytes().U32(4).Text("Icon").b
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
        return *this;
    }
    Bytes& U24(uint32_t v) {
        U8(uint8_t(v >> 16));
        return U16(uint16_t(v));
    }
    Bytes& U32(uint32_t v) {
        U16(uint16_t(v >> 16));
        return U16(uint16_t(v));
    }
    Bytes& Text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Zeros(size_t n) {
        b.resize(b.size() + n, 0);
        return *this;
    }
};

// The characters of s as bytes.
inline std::vector<uint8_t> V(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Overwrite big-endian numbers at an offset, to damage a block on purpose.
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v >> 16));
    Put16(b, at + 2, uint16_t(v));
}

// A copy in a block of exactly the bytes' size (one byte when there are
// none), so that AddressSanitizer sees any read past the end.
inline std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    if (!bytes.empty())
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    return exact;
}
