/*
 * Turns values into big-endian bytes by shifting, so the result does not depend on the host's byte
 * order. Nothing here checks the space left: the caller's buffer must hold everything written. The
 * sizes the _Auto forms add to count must equal what the plain forms advance, or a buffer sized by
 * the measuring pass will not fit the writing pass.
 */
#include "engine/core/QN_PtrWrite.h"

#include <cstring>

void PtrWrite_Char(char*& p, char c) {
    *p++ = c;
}

void PtrWrite_Short(char*& p, int16_t s) {
    const auto u = static_cast<uint16_t>(s);
    p[0] = static_cast<char>(u >> 8);
    p[1] = static_cast<char>(u);
    p += 2;
}

void PtrWrite_Double(char*& p, double d) {
    static_assert(sizeof(double) == 8, "stored doubles are IEEE 754 binary64");
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // The shift runs from 56 down to 0: 1.0 has the bits 0x3FF0000000000000 and is stored as 3F F0
    // and six zero bytes.
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>(bits >> (56 - 8 * i));
    p += 8;
}

void PtrWrite_Str31(char*& p, const unsigned char* str) {
    if (!str)
        return;
    // Only the string's own bytes are read: the caller's buffer may be
    // shorter than a whole Str31.
    const unsigned length = str[0] < 31 ? str[0] : 31;
    // Clearing all 32 bytes first keeps old buffer contents out of the tail.
    std::memset(p, 0, 32);
    p[0] = static_cast<char>(length);
    std::memcpy(p + 1, str + 1, length);
    p += 32;
}

void PtrWrite_Block(char*& p, const void* src, long n) {
    if (!src || n <= 0)
        return;
    std::memcpy(p, src, size_t(n));
    p += n;
}

void PtrWrite_Char_Auto(char*& p, char c, bool write, int32_t& count) {
    if (write)
        PtrWrite_Char(p, c);
    else
        count += 1;
}

void PtrWrite_Short_Auto(char*& p, int16_t s, bool write, int32_t& count) {
    if (write)
        PtrWrite_Short(p, s);
    else
        count += 2;
}

void PtrWrite_Long_Auto(char*& p, int32_t v, bool write, int32_t& count) {
    if (write)
        PtrWrite_Long(p, v);
    else
        count += 4;
}

void PtrWrite_Double_Auto(char*& p, double d, bool write, int32_t& count) {
    if (write)
        PtrWrite_Double(p, d);
    else
        count += 8;
}

void PtrWrite_Block_Auto(char*& p, const void* src, long n, bool write, int32_t& count) {
    // The same test as in PtrWrite_Block, so both passes skip the same blocks; a negative n would
    // otherwise lower count.
    if (!src || n <= 0)
        return;
    if (write)
        PtrWrite_Block(p, src, n);
    else
        count += static_cast<int32_t>(n);
}
