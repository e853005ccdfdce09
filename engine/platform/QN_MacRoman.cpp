/*
 * Converts text between one-byte Mac Roman and UTF-8, going through Unicode code points in both
 * directions. Bytes below 0x80 are ASCII and pass unchanged; the upper half goes through one
 * table, read by index on the way out and searched by value on the way back. The length-prefixed
 * forms wrap the two string conversions, and nothing is kept between calls.
 */
#include "engine/platform/QN_MacRoman.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Unicode code points of Mac Roman bytes 0x80 to 0xFF.
constexpr char16_t kHighHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

// Three bytes are enough, as the table's code points all fit in 16 bits: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Answers 0xFFFD for a
// malformed sequence (one byte consumed).
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    uint8_t lead = uint8_t(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A stray
    // continuation byte matches none and gives -1.
    int extra = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three bytes to
    // follow.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t next = uint8_t(text[i + size_t(k)]);
        // Steps over the lead alone, so the byte that broke the sequence is decoded afresh as a
        // possible lead.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += size_t(extra) + 1;
    return c;
}

} // namespace

char32_t MacRomanToUnicode(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kHighHalf[byte - 0x80]);
}

std::string MacRomanToUtf8(std::string_view macRoman) {
    std::string out;
    out.reserve(macRoman.size());
    for (char ch : macRoman)
        AppendUtf8(out, MacRomanToUnicode(uint8_t(ch)));
    return out;
}

std::string PascalToUtf8(ConstStringPtr pascal) {
    if (!pascal)
        return {};
    return MacRomanToUtf8(std::string_view(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
}

std::string Utf8ToMacRoman(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = DecodeUtf8(utf8, i);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        char mapped = '?';
        // 0xFFFD is not in the table, so a malformed byte falls through to '?' like any other
        // character without a match.
        for (int k = 0; k < 128; ++k) {
            if (kHighHalf[k] == c) {
                mapped = char(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

void Utf8ToPascal(std::string_view utf8, size_t max, StringPtr out) {
    const std::string mac = Utf8ToMacRoman(utf8);
    // The length must fit the one byte in front; out needs room for length + 1 bytes.
    const size_t length = std::min({mac.size(), max, size_t(255)});
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, mac.data(), length);
}
