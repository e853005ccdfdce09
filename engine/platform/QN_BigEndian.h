// Big-endian numbers in byte buffers, the byte order of every classic Mac
// file format the engine reads and writes. The readers trust the caller to
// have checked that the bytes are there.
#pragma once

#include <cstdint>
#include <vector>

inline uint16_t GetU16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

inline uint32_t GetU24(const uint8_t* p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

inline uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | GetU24(p + 1);
}

// Writers into a buffer that move the pointer past what they wrote.
inline void PutU8(uint8_t*& p, uint8_t v) {
    *p++ = v;
}

inline void PutU16(uint8_t*& p, uint16_t v) {
    PutU8(p, uint8_t(v >> 8));
    PutU8(p, uint8_t(v));
}

inline void PutU24(uint8_t*& p, uint32_t v) {
    PutU8(p, uint8_t(v >> 16));
    PutU16(p, uint16_t(v));
}

inline void PutU32(uint8_t*& p, uint32_t v) {
    PutU16(p, uint16_t(v >> 16));
    PutU16(p, uint16_t(v));
}

// Writers that append to a growing block.
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, uint16_t(v >> 16));
    PutU16(out, uint16_t(v));
}
