/*
 * Two ways of scrambling a block, and a checksum. Crypt XORs a key-driven byte stream over the
 * data, and CryptData calls it with a key first mixed with a constant. The older pair scatters
 * bytes instead: EncryptData_Old lays out a table of positions and random filler, puts the size
 * and data at those positions, and offsets every word last. DecryptData_Old therefore removes the
 * offsets first and then follows the table. Both share OffsetWords, so the two directions step
 * through the same sequence.
 */
#include "engine/core/QN_Crypt.h"

#include <utility>
#include <vector>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "engine/platform/QN_Memory.h"

uint32_t rollingCode = 0;

namespace {

// Reading through unsigned char keeps a byte of 0x80 or more from sign-extending into the higher
// bytes. The bytes 00 00 01 02 give 258 on any host.
uint32_t ReadWord(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

void WriteWord(char* bytes, uint32_t value) {
    bytes[0] = static_cast<char>(value >> 24);
    bytes[1] = static_cast<char>(value >> 16);
    bytes[2] = static_cast<char>(value >> 8);
    bytes[3] = static_cast<char>(value);
}

// Adds (or, with subtract, takes away) the sequence started from code to
// every whole 32-bit word of the block, stored most significant byte first.
void OffsetWords(char* block, size_t size, uint32_t code, bool subtract) {
    uint32_t r = code;
    // One to three bytes after the last whole word stay as they are.
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint32_t word = ReadWord(block + at);
        // Unsigned wrap makes the two directions exact inverses: 0xFFFFFFFF + 2 stores 1, and 1 -
        // 2 gives 0xFFFFFFFF back.
        WriteWord(block + at, subtract ? word - r : word + r);
        SubRandom_Seed(&r);
    }
    rollingCode = r;
}

} // namespace

void Crypt(char* data, long len, const unsigned char* key) {
    if (!key || key[0] == 0 || !data || len <= 0)
        return;
    const unsigned keyLength = key[0];
    unsigned char s[256];
    for (unsigned i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        // The key repeats over the 256 steps; the 1 skips its length byte. The check for an empty
        // key above also keeps this remainder from dividing by zero.
        j = (j + s[i] + key[1 + i % keyLength]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    unsigned i = 0;
    j = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    for (long k = 0; k < len; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        // The table is rebuilt in each call, so the stream restarts with each one. Data scrambled
        // in one call must be unscrambled from its first byte, not in separate pieces.
        bytes[k] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

void CryptData(char* data, long len, const unsigned char* key) {
    if (!key)
        return;
    Str255 derived;
    derived[0] = key[0];
    for (unsigned i = 1; i <= key[0]; ++i) {
        // Character 31 takes the constant's last character, at index 30; from 32 on, the XOR with
        // 0 changes nothing.
        const unsigned char c = i < sizeof(kCryptConstant) ? kCryptConstant[i - 1] : 0;
        derived[i] = static_cast<unsigned char>(key[i] ^ c);
    }
    Crypt(data, len, derived);
}

char* EncryptData_Old(char* data, long outSize, uint32_t code) {
    if (!data) {
        ErrorDialog("inData is not initialized."_p, "EncryptData_Old()"_p, 0, 1);
        return nullptr;
    }
    const size_t n = GetPtrSize(data) + 4;
    // Dividing outSize avoids overflow in 5 * n. For 6 data bytes n is 10, so 52 is accepted: 40
    // bytes of table and 12 of filler.
    if (outSize < 0 || size_t(outSize) / 5 < n) {
        ErrorDialog("outSize is too small."_p, "EncryptData_Old()"_p, 0, 1);
        return nullptr;
    }
    if (outSize % 4 != 0) {
        ErrorDialog("outSize must be a multiple of 4."_p, "EncryptData_Old()"_p, 0, 1);
        return nullptr;
    }
    const size_t size = size_t(outSize);
    // Positions are stored as 32-bit words.
    char* out = size <= 0xFFFFFFFFu ? NewPtr(size) : nullptr;
    if (!out) {
        ReportMemoryError("EncryptData_Old()"_p);
        return nullptr;
    }

    const size_t first = 4 * n;
    for (size_t at = first; at < size; ++at)
        out[at] = static_cast<char>(SubRandom() & 0xFF);

    // The filler area holds at least n bytes, so n distinct positions exist.
    const size_t span = size - first;
    std::vector<bool> taken(span, false);
    std::vector<uint32_t> positions(n);
    for (size_t i = 0; i < n; ++i) {
        // A taken slot moves the choice forward, wrapping at the end, so no two bytes share a
        // position.
        size_t slot = SubRandom() % span;
        while (taken[slot])
            slot = (slot + 1) % span;
        taken[slot] = true;
        positions[i] = static_cast<uint32_t>(first + slot);
        WriteWord(out + 4 * i, positions[i]);
    }

    const size_t dataSize = n - 4;
    char sizeBytes[4];
    WriteWord(sizeBytes, static_cast<uint32_t>(dataSize));
    // The first four positions hold the size, most significant byte first, and the others the data
    // in order.
    for (size_t k = 0; k < n; ++k)
        out[positions[k]] = k < 4 ? sizeBytes[k] : data[k - 4];

    // This must come last, because the offsets also cover the filler and the bytes hidden in it.
    OffsetWords(out, size, code, false);
    return out;
}

char* DecryptData_Old(char* block, uint32_t code) {
    if (!block) {
        ErrorDialog("inData is not initialized."_p, "DecryptData()"_p, 0, 1);
        return nullptr;
    }
    const size_t size = GetPtrSize(block);
    // This changes the block even when a check below then rejects it.
    OffsetWords(block, size, code, true);
    const size_t words = size / 4;
    if (words < 4)
        return nullptr;

    // Every position word in use and the stated size are checked against
    // the block before anything is gathered.
    auto positionAt = [&](size_t word) { return ReadWord(block + 4 * word); };
    for (size_t k = 0; k < 4; ++k) {
        if (positionAt(k) >= size)
            return nullptr;
    }
    char sizeBytes[4];
    for (size_t k = 0; k < 4; ++k)
        sizeBytes[k] = block[positionAt(k)];
    const uint32_t dataSize = ReadWord(sizeBytes);
    // Keeps every table index inside the block: 52 bytes are 13 words, leaving at most 9 for data.
    // The test for four words above keeps the subtraction from wrapping.
    if (dataSize > words - 4)
        return nullptr;
    for (size_t k = 0; k < dataSize; ++k) {
        if (positionAt(4 + k) >= size)
            return nullptr;
    }

    char* out = NewPtrClear(dataSize);
    if (!out) {
        ReportMemoryError("DecryptData()"_p);
        return nullptr;
    }
    for (size_t k = 0; k < dataSize; ++k)
        out[k] = block[positionAt(4 + k)];
    return out;
}

int32_t CalcChecksum(const char* data, long len) {
    if (!data)
        return -1;
    const size_t count = len > 0 ? size_t(len) : 0;
    // Summed in unsigned arithmetic so a long block wraps instead of
    // overflowing.
    uint32_t sum = 0;
    size_t at = 0;
    // The bytes 1 2 3 4 5 give 4 + 5 = 9, and a byte of 0xFF counts as -1.
    for (; at + 4 <= count; at += 4)
        sum += uint32_t(int32_t(static_cast<signed char>(data[at + 3])));
    for (; at < count; ++at)
        sum += uint32_t(int32_t(static_cast<signed char>(data[at])));
    return static_cast<int32_t>(sum);
}
