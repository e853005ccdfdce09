/*
 * Tests the packed block format, in-place byte swapping and bit access. A packed block is a
 * four-byte big-endian length followed by run-length pieces, each standing for at most 127 bytes
 * of data. Pack and Expand wrap the handle calls and free what they get, while ReferenceUnpack
 * decodes the same layout independently, so an encoder and decoder sharing one mistake would not
 * pass. Damaged blocks have to be refused with a null handle.
 */
#include "engine/core/QN_Packing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes HandleBytes(Handle h) {
    const auto* p = reinterpret_cast<const unsigned char*>(*h);
    return Bytes(p, p + GetHandleSize(h));
}

Bytes Pack(const Bytes& data) {
    // The const_cast is for CompressData's parameter type. The data is passed with its exact size,
    // and the handle that comes back belongs to the caller, which copies and disposes it.
    Handle h = CompressData(const_cast<unsigned char*>(data.data()), long(data.size()));
    EXPECT_NE(h, nullptr);
    Bytes packed = HandleBytes(h);
    DisposeHandle(h);
    return packed;
}

// False when ExpandData refuses the block.
bool Expand(const Bytes& packed, Bytes* out) {
    Handle h = ExpandData(packed.data(), packed.size());
    if (!h)
        return false;
    *out = HandleBytes(h);
    DisposeHandle(h);
    return true;
}

// A reference reader of the stored layout, written from the format alone:
// it checks every piece separately, so an encoder whose groups cross a piece
// boundary or whose piece grows past 128 bytes fails here even when the
// bytes would still come back.
Bytes ReferenceUnpack(const Bytes& packed) {
    EXPECT_GE(packed.size(), 4u);
    // The first byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would
    // reach the sign bit of an int.
    const size_t length =
        (size_t(packed[0]) << 24) | (packed[1] << 16) | (packed[2] << 8) | packed[3];
    Bytes out;
    size_t at = 4;
    while (out.size() < length) {
        const size_t piece = std::min<size_t>(127, length - out.size());
        const size_t pieceStart = at;
        Bytes pieceOut;
        while (pieceOut.size() < piece) {
            // The header is read as a signed byte: 0 to 127 means n + 1 literal bytes, -1 to -127
            // means one byte repeated 1 - n times, and -128 does nothing. Reading through at()
            // makes a block that ends early throw and not run past its end.
            const int n = static_cast<signed char>(packed.at(at++));
            if (n >= 0) {
                for (int i = 0; i <= n; ++i)
                    pieceOut.push_back(packed.at(at++));
            } else if (n != -128) {
                pieceOut.insert(pieceOut.end(), size_t(1 - n), packed.at(at++));
            }
        }
        EXPECT_EQ(pieceOut.size(), piece) << "a group crosses a piece boundary";
        // The worst case is 127 literals behind one header byte, 128 in all.
        EXPECT_LE(at - pieceStart, 128u);
        out.insert(out.end(), pieceOut.begin(), pieceOut.end());
    }
    EXPECT_EQ(at, packed.size()) << "bytes after the last piece";
    return out;
}

} // namespace

TEST(Packing, EmptyBlockIsJustTheLength) {
    EXPECT_EQ(Pack({}), (Bytes{0, 0, 0, 0}));
    Bytes out{1};
    ASSERT_TRUE(Expand({0, 0, 0, 0}, &out));
    EXPECT_TRUE(out.empty());
}

TEST(Packing, RepeatedBytesPackAsOneRunPerPiece) {
    const Bytes packed = Pack(Bytes(300, 7));
    // 300 is 0x012C and splits into pieces of 127, 127 and 46 bytes. Header -126 repeats 1 + 126 =
    // 127 times and -45 repeats 46 times.
    const Bytes expected{0x00, 0x00, 0x01, 0x2C, 0x82, 7, 0x82, 7, 0xD3, 7}; // -126, -126, -45
    EXPECT_EQ(packed, expected);
}

TEST(Packing, RoundTripsAtPieceBoundaries) {
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 rng(1234);
    for (size_t length : {0, 1, 2, 3, 126, 127, 128, 254, 255, 300, 5000}) {
        // Random bytes (all literals), a few values (short runs mixed with
        // literals), and long runs.
        Bytes noise(length), few(length), runs(length);
        for (size_t i = 0; i < length; ++i) {
            noise[i] = static_cast<unsigned char>(rng());
            few[i] = static_cast<unsigned char>(rng() % 3);
            // Runs of 50 do not divide the piece size: the third covers bytes 100 to 149 and has
            // to be split at 127.
            runs[i] = static_cast<unsigned char>(i / 50);
        }
        for (const Bytes& data : {noise, few, runs}) {
            SCOPED_TRACE(length);
            const Bytes packed = Pack(data);
            EXPECT_EQ(ReferenceUnpack(packed), data);
            Bytes out;
            ASSERT_TRUE(Expand(packed, &out));
            EXPECT_EQ(out, data);
        }
    }
}

TEST(Packing, ZeroLengthPacksTheWholePointerBlock) {
    Ptr p = NewPtr(200);
    for (int i = 0; i < 200; ++i)
        p[i] = static_cast<char>(i * 7);
    Handle h = CompressData(p, 0);
    ASSERT_NE(h, nullptr);
    // ExpandData needs the size because the block itself stores only the length of the unpacked
    // data.
    Handle back = ExpandData(*h, GetHandleSize(h));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(GetHandleSize(back), 200u);
    EXPECT_EQ(std::memcmp(*back, p, 200), 0);
    DisposeHandle(back);
    DisposeHandle(h);
    DisposePtr(p);

    EXPECT_EQ(CompressData(nullptr, -1), nullptr);
}

TEST(Packing, ExpandAcceptsNoOpHeaders) {
    Bytes out;
    // After the length 3 come a no-op, two literals, another no-op and one literal. The encoder's
    // own round trips need not contain a no-op, so it is tested by hand.
    ASSERT_TRUE(Expand({0, 0, 0, 3, 0x80, 0x01, 'a', 'b', 0x80, 0x00, 'c'}, &out));
    EXPECT_EQ(out, (Bytes{'a', 'b', 'c'}));
}

TEST(Packing, ExpandRefusesDamagedBlocks) {
    struct Case {
        const char* what;
        Bytes packed;
    };
    // Headers can overrun in either direction. 0xFC is -4 and repeats 5 times, too many for a
    // length of 3; 0x81 repeats 128 times, one more than a piece holds. The huge claimed lengths
    // must be refused for want of data to fill them.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the length", {0, 0, 0}},
        {"no data for a length", {0, 0, 0, 1}},
        {"literal group cut short", {0, 0, 0, 5, 0x04, 1, 2}},
        {"repeat run without its byte", {0, 0, 0, 5, 0xFC}},
        {"only no-ops", {0, 0, 0, 1, 0x80, 0x80}},
        {"repeat run past the length", {0, 0, 0, 3, 0xFC, 9}},
        {"literal group past the length", {0, 0, 0, 2, 0x02, 1, 2, 3}},
        {"repeat run across a piece", {0, 0, 0, 200, 0x81, 9, 0x81, 9}},
        {"claims 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0x81, 1, 0x81, 1, 0x81, 1}},
        {"claims more than its bytes can give", {0, 0, 0x01, 0x01, 0x81, 1}},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_FALSE(Expand(c.packed, &out)) << c.what;
    }
    EXPECT_EQ(ExpandData(nullptr, 10), nullptr);
}

TEST(Packing, SwapShortBytesExchangesMirroredOddBytes) {
    struct Case {
        long n;
        Bytes expected; // of the bytes 0, 1, 2, ... 7
    };
    // Odd offsets in the first half trade places with their mirror image: for 8 bytes, 1 with 6
    // and 3 with 4. An odd length is rounded down first, so 5 bytes swap just as 4 do and the last
    // byte stays.
    const Case cases[] = {
        {2, {0, 1, 2, 3, 4, 5, 6, 7}}, {3, {0, 1, 2, 3, 4, 5, 6, 7}}, {4, {0, 2, 1, 3, 4, 5, 6, 7}},
        {5, {0, 2, 1, 3, 4, 5, 6, 7}}, {8, {0, 6, 2, 4, 3, 5, 1, 7}},
    };
    for (const Case& c : cases) {
        Bytes data{0, 1, 2, 3, 4, 5, 6, 7};
        SwapShortBytes(data.data(), c.n);
        EXPECT_EQ(data, c.expected) << "n = " << c.n;
    }

    std::mt19937 rng(99);
    for (long n = 1; n < 40; ++n) {
        Bytes data(static_cast<size_t>(n));
        for (auto& b : data)
            b = static_cast<unsigned char>(rng());
        const Bytes original = data;
        // Swapping twice must restore the data, which lets one routine both scramble and
        // unscramble.
        SwapShortBytes(data.data(), n);
        SwapShortBytes(data.data(), n);
        EXPECT_EQ(data, original) << "n = " << n;
    }

    Ptr p = NewPtrClear(4);
    p[1] = 1;
    SwapShortBytes(p, 0); // the whole block
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 1);
    DisposePtr(p);
}

TEST(Packing, BitsAreMostSignificantFirstWithinBytes) {
    unsigned char bits[2] = {0x80, 0x40};
    EXPECT_EQ(TestBit(bits, 0), 1);
    EXPECT_EQ(TestBit(bits, 1), 0);
    // Bit 9 is the second from the top of byte 1, which is 0x40.
    EXPECT_EQ(TestBit(bits, 9), 1);

    SetBit(bits, 7);
    EXPECT_EQ(bits[0], 0x81);
    ClearBit(bits, 0);
    EXPECT_EQ(bits[0], 0x01);
}

TEST(Packing, MultiBitValuesAreLeastSignificantFirst) {
    unsigned char bits[8];
    // Starting from all ones shows that SetBits also clears bits. The value 10 goes into bits 3 to
    // 6, lowest first, as 0, 1, 0, 1.
    std::memset(bits, 0xFF, sizeof bits);
    SetBits(bits, 3, 4, 10); // 1010 in base 2
    EXPECT_EQ(TestBit(bits, 3), 0);
    EXPECT_EQ(TestBit(bits, 4), 1);
    EXPECT_EQ(TestBit(bits, 5), 0);
    EXPECT_EQ(TestBit(bits, 6), 1);
    EXPECT_EQ(TestBit(bits, 2), 1); // neighbours untouched
    EXPECT_EQ(TestBit(bits, 7), 1);
    EXPECT_EQ(ReadBits(bits, 3, 4), 10u);

    std::memset(bits, 0, sizeof bits);
    SetBits(bits, 5, 40, 0xDEADBEEF); // more than 32 is taken as 32
    EXPECT_EQ(ReadBits(bits, 5, 40), 0xDEADBEEFu);
    // The write was limited to bits 5 to 36, so the eight bits from 37 on must still be clear.
    EXPECT_EQ(ReadBits(bits, 37, 8), 0u);
    EXPECT_EQ(ReadBits(bits, 5, 0), 0u);
}

TEST(Packing, PtrWriteLongIsBigEndian) {
    char buffer[6] = {};
    // The odd start and the zero on either side show that the write needs no alignment and touches
    // exactly four bytes. The pointer itself is moved on past them.
    char* p = buffer + 1;
    PtrWrite_Long(p, 0x01020304);
    EXPECT_EQ(p, buffer + 5);
    EXPECT_EQ(std::memcmp(buffer, "\0\1\2\3\4\0", 6), 0);
}
