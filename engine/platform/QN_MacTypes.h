// The plain data types the engine shares with its stored files and its
// callers: length-prefixed strings, rectangles, points, error codes and
// four-character codes. Field orders match the stored layouts.
#pragma once

#include <cstdint>

using OSErr = int16_t;
using OSStatus = int32_t;
using OSType = uint32_t;
using FourCharCode = uint32_t;
using Fixed = int32_t; // 16.16 fixed point

// Length-prefixed strings: byte 0 is the length, the characters follow,
// Mac Roman encoded. No terminating zero.
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str31 = unsigned char[32];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct Point {
    int16_t v;
    int16_t h;
};

// A colour of three 16-bit channels, each from 0 (none) to 65535 (full).
struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

struct UnsignedWide {
    uint32_t hi;
    uint32_t lo;
};

constexpr OSErr noErr = 0;

// Builds a four-character code from a literal such as "levl".
constexpr FourCharCode FourCC(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// Length-prefixed string literals: "Couldn't save hero file."_p is a
// pointer to a static length byte followed by the characters.
template <unsigned N> struct PascalLiteral {
    static_assert(N <= 256, "a length-prefixed text holds at most 255 characters");
    unsigned char bytes[N];
    constexpr PascalLiteral(const char (&text)[N]) : bytes{} {
        bytes[0] = static_cast<unsigned char>(N - 1);
        for (unsigned i = 0; i + 1 < N; ++i)
            bytes[i + 1] = static_cast<unsigned char>(text[i]);
    }
};

template <PascalLiteral Text> constexpr ConstStringPtr operator""_p() {
    return Text.bytes;
}

// Classic Mac OS error codes that the engine and its stored callers test
// for.
constexpr OSErr fsDataTooBigErr = -26; // a file larger than its reader takes
constexpr OSErr dirFulErr = -33;
constexpr OSErr dskFulErr = -34;
constexpr OSErr nsvErr = -35;
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;
constexpr OSErr fnOpnErr = -38;
constexpr OSErr eofErr = -39;
constexpr OSErr fnfErr = -43;
constexpr OSErr wPrErr = -44;
constexpr OSErr fLckdErr = -45;
constexpr OSErr vLckdErr = -46;
constexpr OSErr fBsyErr = -47;
constexpr OSErr dupFNErr = -48;
constexpr OSErr paramErr = -50;
constexpr OSErr permErr = -54;
constexpr OSErr wrPermErr = -61;
constexpr OSErr memFullErr = -108;
constexpr OSErr dirNFErr = -120;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr resNotFound = -192;
constexpr OSErr resFNotFound = -193;
constexpr OSErr mapReadErr = -199;
constexpr OSErr notAFileErr = -1302; // a folder where a file was expected
constexpr OSErr diffVolErr = -1303;  // a move to a folder on another disk
constexpr OSErr errFSNoMoreItems = -1417;
// Linux's own: a named pipe, device or socket where a file was expected.
constexpr OSErr notRegularFileErr = -1399;
// Linux's own: a symbolic link whose target does not exist, and links that
// lead round in a loop (or too many links in a chain).
constexpr OSErr brokenLinkErr = -1398;
constexpr OSErr linkLoopErr = -1397;
// Linux's own, for an output written into a descriptor the program was
// given: the pipe's reader has closed it (EPIPE), the descriptor is open
// only for reading, it is a standard stream that was closed at the start,
// or a quit signal came while the write waited for room.
constexpr OSErr readerGoneErr = -1381;
constexpr OSErr readOnlyOutputErr = -1382;
constexpr OSErr closedOutputErr = -1383;
constexpr OSErr quitSignalledErr = -1384;
