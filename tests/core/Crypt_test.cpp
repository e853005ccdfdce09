#include "engine/core/QN_Crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_Random.h"
#include "engine/platform/QN_Memory.h"
#include "tests/support/ErrorCapture.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<unsigned char> PascalKey(const std::string& text) {
    std::vector<unsigned char> key(text.size() + 1);
    key[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), key.begin() + 1);
    return key;
}

Bytes Scrambled(const std::string& key, const std::string& plain) {
    std::string data = plain;
    Crypt(data.data(), long(data.size()), PascalKey(key).data());
    return Bytes(data.begin(), data.end());
}

} // namespace

TEST(Crypt, MatchesPublishedRc4Vectors) {
    EXPECT_EQ(Scrambled("Key", "Plaintext"),
              (Bytes{0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}));
    EXPECT_EQ(Scrambled("Wiki", "pedia"), (Bytes{0x10, 0x21, 0xBF, 0x04, 0x20}));
    EXPECT_EQ(Scrambled("Secret", "Attack at dawn"),
              (Bytes{0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B,
                     0xF5}));
}

TEST(Crypt, SecondPassRestoresAndEmptyKeyChangesNothing) {
    std::string data = "The castle gate is closed.";
    const std::string original = data;
    const auto key = PascalKey("gravenhold");
    Crypt(data.data(), long(data.size()), key.data());
    EXPECT_NE(data, original);
    Crypt(data.data(), long(data.size()), key.data());
    EXPECT_EQ(data, original);

    const unsigned char empty[1] = {0};
    Crypt(data.data(), long(data.size()), empty);
    CryptData(data.data(), long(data.size()), empty);
    Crypt(data.data(), -5, key.data());
    EXPECT_EQ(data, original);
}

TEST(Crypt, CryptDataMixesTheKeyWithTheConstant) {
    EXPECT_EQ(std::strlen(kCryptConstant), 31u);
    for (const char* c = kCryptConstant; *c; ++c)
        EXPECT_TRUE((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')) << *c;

    // A 31-character key and a longer one, whose characters past the 31st
    // are used unmixed.
    for (const std::string& text :
         {std::string("level key"), std::string(31, 'k'), std::string(31, 'k') + "extra"}) {
        const auto key = PascalKey(text);
        std::vector<unsigned char> derived = key;
        for (size_t i = 1; i < derived.size() && i <= 31; ++i)
            derived[i] ^= static_cast<unsigned char>(kCryptConstant[i - 1]);

        std::string viaCryptData = "room data bytes";
        std::string viaCrypt = viaCryptData;
        CryptData(viaCryptData.data(), long(viaCryptData.size()), key.data());
        Crypt(viaCrypt.data(), long(viaCrypt.size()), derived.data());
        EXPECT_EQ(viaCryptData, viaCrypt) << text;
    }
}

TEST(Crypt, OldScramblerRoundTrips) {
    for (size_t size : {0, 1, 13, 64}) {
        SCOPED_TRACE(size);
        char* data = NewPtr(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 31 + 5);
        mainSEED = 77;
        const long outSize = long((5 * (size + 4) + 3) / 4 * 4 + 8); // a multiple of 4
        char* block = EncryptData_Old(data, outSize, 0xC0FFEE);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(GetPtrSize(block), size_t(outSize));
        const uint32_t afterEncrypt = rollingCode;

        char* back = DecryptData_Old(block, 0xC0FFEE);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(rollingCode, afterEncrypt);
        ASSERT_EQ(GetPtrSize(back), size);
        EXPECT_EQ(std::memcmp(back, data, size), 0);
        DisposePtr(back);
        DisposePtr(block);
        DisposePtr(data);
    }
}

TEST(Crypt, OldScramblerRejectsBadArguments) {
    char* data = NewPtrClear(4); // n = 8 words, so at least 40 bytes
    struct Case {
        char* data;
        long outSize;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, 40, "Error:  inData is not initialized."},
        {data, 36, "Error:  outSize is too small."},
        {data, 42, "Error:  outSize must be a multiple of 4."},
    };
    for (const Case& c : cases) {
        ErrorCapture capture;
        EXPECT_THROW(EncryptData_Old(c.data, c.outSize, 1), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(), c.text);
        EXPECT_EQ(capture.Reports().at(0).context, "EncryptData_Old()");
    }
    DisposePtr(data);

    ErrorCapture capture;
    EXPECT_THROW(DecryptData_Old(nullptr, 1), FatalReportRaised);
    EXPECT_EQ(capture.Reports().at(0).context, "DecryptData()");
}

namespace {

// A block as EncryptData_Old leaves it: the given words then the tail bytes
// (a multiple of 4), every word offset by the sequence started from code.
char* ScrambledBlock(const std::vector<uint32_t>& words, const Bytes& tail, uint32_t code) {
    char* block = NewPtr(4 * words.size() + tail.size());
    for (size_t i = 0; i < words.size(); ++i) {
        for (int b = 0; b < 4; ++b)
            block[4 * i + b] = static_cast<char>(words[i] >> (24 - 8 * b));
    }
    std::memcpy(block + 4 * words.size(), tail.data(), tail.size());
    uint32_t r = code;
    for (size_t at = 0; at < GetPtrSize(block); at += 4) {
        auto* b = reinterpret_cast<unsigned char*>(block + at);
        uint32_t w = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
        w += r;
        for (int k = 0; k < 4; ++k)
            b[k] = static_cast<unsigned char>(w >> (24 - 8 * k));
        SubRandom_Seed(&r);
    }
    return block;
}

} // namespace

TEST(Crypt, OldUnscramblerStaysInsideDamagedBlocks) {
    // Ten position words and 20 filler bytes at 40 to 59: the size is read
    // from bytes 40, 40, 40 and 41, the data from byte 42.
    struct Case {
        const char* what;
        uint32_t word0;
        uint32_t word5;
        unsigned char size;
        bool readable;
    };
    const Case cases[] = {
        {"six bytes", 40, 42, 6, true},
        {"no bytes", 40, 42, 0, true},
        {"a size position just past the block", 60, 42, 6, false},
        {"a size position far outside", 0xFFFFFFF0u, 42, 6, false},
        {"a data position past the block", 40, 60, 6, false},
        {"more data than the block has words", 40, 42, 12, false},
    };
    for (const Case& c : cases) {
        Bytes tail(20, 0);
        tail[1] = c.size;
        tail[2] = 'x';
        const std::vector<uint32_t> words{c.word0, 40, 40, 41, 42, c.word5, 42, 42, 42, 42};
        char* block = ScrambledBlock(words, tail, 5);
        char* out = DecryptData_Old(block, 5);
        EXPECT_EQ(out != nullptr, c.readable) << c.what;
        if (out) {
            EXPECT_EQ(std::string(out, GetPtrSize(out)), std::string(c.size, 'x')) << c.what;
            DisposePtr(out);
        }
        DisposePtr(block);
    }

    char* tiny = NewPtrClear(12);
    EXPECT_EQ(DecryptData_Old(tiny, 0), nullptr);
    DisposePtr(tiny);
}

TEST(Crypt, ChecksumAddsSignedBytes) {
    const char data[] = {1, 2, 3, 4, 5, 6, 7, static_cast<char>(0xFF), 9, static_cast<char>(0xFE)};
    EXPECT_EQ(CalcChecksum(data, 8), 4 - 1);
    EXPECT_EQ(CalcChecksum(data, 10), 4 - 1 + 9 - 2);
    EXPECT_EQ(CalcChecksum(data, 3), 1 + 2 + 3);
    EXPECT_EQ(CalcChecksum(data, 0), 0);
    EXPECT_EQ(CalcChecksum(nullptr, 4), -1);
}
