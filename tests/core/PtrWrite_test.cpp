/*
 * Checks the big-endian writers that store values at a moving pointer, comparing the bytes between
 * the buffer's start and the pointer with literal lists. The plain forms advance the pointer they
 * are given. The _Auto forms also take a write flag and a running count, and one shared record
 * goes through them twice, first to measure and then to write.
 */
#include "engine/core/QN_PtrWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Written(const char* begin, const char* end) {
    return Bytes(reinterpret_cast<const unsigned char*>(begin),
                 reinterpret_cast<const unsigned char*>(end));
}

// One record written through the _Auto forms, so the measuring and the
// writing pass share the routine as the level writers do.
void WriteRecord(char*& p, bool write, int32_t& count) {
    const char block[5] = {'b', 'l', 'o', 'c', 'k'};
    PtrWrite_Char_Auto(p, 'A', write, count);
    PtrWrite_Short_Auto(p, -2, write, count);
    PtrWrite_Long_Auto(p, 0x01020304, write, count);
    PtrWrite_Double_Auto(p, 1.0, write, count);
    PtrWrite_Block_Auto(p, block, 5, write, count);
    // Neither a null source nor a zero length adds anything, so the record is 1 + 2 + 4 + 8 + 5 =
    // 20 bytes.
    PtrWrite_Block_Auto(p, nullptr, 5, write, count);
    PtrWrite_Block_Auto(p, block, 0, write, count);
}

} // namespace

TEST(PtrWrite, ValuesAreBigEndian) {
    char buffer[16] = {};
    char* p = buffer;
    PtrWrite_Short(p, -2);
    EXPECT_EQ(Written(buffer, p), (Bytes{0xFF, 0xFE}));

    p = buffer;
    PtrWrite_Double(p, 1.0);
    EXPECT_EQ(Written(buffer, p), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    p = buffer;
    // -2.5 is -1.25 times 2, so the sign bit and exponent give 0xC00 and the quarter gives the 4.
    PtrWrite_Double(p, -2.5);
    EXPECT_EQ(Written(buffer, p), (Bytes{0xC0, 0x04, 0, 0, 0, 0, 0, 0}));

    p = buffer;
    PtrWrite_Char(p, '\x9A');
    PtrWrite_Block(p, "xyz", 3);
    EXPECT_EQ(Written(buffer, p), (Bytes{0x9A, 'x', 'y', 'z'}));
}

TEST(PtrWrite, MeasuringPassCountsWhatTheWritingPassWrites) {
    char buffer[32] = {};
    char* p = buffer;
    int32_t count = 0;
    WriteRecord(p, false, count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(p, buffer);

    // Only the measuring pass adds to the count, and only the writing pass moves the pointer.
    WriteRecord(p, true, count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(p, buffer + 20);
    EXPECT_EQ(Written(buffer, p), (Bytes{'A', 0xFF, 0xFE, 1, 2, 3,   4,   0x3F, 0xF0, 0,
                                         0,   0,    0,    0, 0, 'b', 'l', 'o',  'c',  'k'}));
}

TEST(PtrWrite, Str31FillsAWholeField) {
    char buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), '\x55');
    char* p = buffer;
    PtrWrite_Str31(p, "ab"_p); // a literal shorter than a Str31 buffer
    ASSERT_EQ(p, buffer + 32);
    Bytes expected(32, 0);
    expected[0] = 2;
    expected[1] = 'a';
    expected[2] = 'b';
    EXPECT_EQ(Written(buffer, p), expected);
    EXPECT_EQ(buffer[32], '\x55');

    PtrWrite_Str31(p, nullptr);
    EXPECT_EQ(p, buffer + 32);

    Str255 longName;
    // A length of 40 is cut to 31, which with the length byte fills the 32-byte field exactly.
    longName[0] = 40;
    std::fill(longName + 1, longName + 41, 'n');
    p = buffer;
    PtrWrite_Str31(p, longName);
    EXPECT_EQ(buffer[0], 31);
    EXPECT_EQ(buffer[31], 'n');
    EXPECT_EQ(p, buffer + 32);
}
