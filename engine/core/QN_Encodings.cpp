/*
 * Converts bytes to and from hexadecimal, percent-encoded, backslash-escaped and Base64 text, and
 * cuts URLs and tags into pieces. The percent codecs build on the hex pair functions, and the
 * Base64 decoder relies on is_base64 to filter what it looks up. Where a function takes an output
 * limit and ends its text with a 0, the limit leaves out that 0, so the buffer needs one byte
 * more. The cutting functions allocate nothing: they write zeros into the caller's text and answer
 * pointers into it, which last only as long as that text.
 */
#include "engine/core/QN_Encodings.h"

#include <cstdint>
#include <cstring>

// A character's index is its 6-bit value. Base64Value computes the reverse, so the two must agree.
const char base64_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// Largest output length when the caller gives none.
constexpr int kDefaultMax = 134217727;

const char kHexDigits[] = "0123456789ABCDEF";

// Accepts both cases. Letters after F go on counting, G as 16, and a character that is neither
// digit nor letter counts as 0.
int DigitValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 0;
}

// Everything else is escaped, so a space becomes %20 and not "+", though urldecode reads both.
bool UrlSafe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Expects a character that is_base64 has accepted; whatever reaches the last line and is not "+"
// is taken for "/".
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// Lengths here are int, so a longer text is cut to the largest int rather than turning negative.
int TextLength(const char* s) {
    const std::size_t n = std::strlen(s);
    return n > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

// Lets a caller of ParseUrl pass null for a part it does not want.
void Set(char** out, char* value) {
    if (out)
        *out = value;
}

} // namespace

// ---- Hexadecimal ------------------------------------------------------------

unsigned short charToHex(unsigned char c) {
    // The first digit goes in the high byte, whatever the host's byte order: 0x2F gives 0x3246,
    // the characters "2" and "F". Callers take the pair apart by shifting, not by copying memory.
    return static_cast<unsigned short>((kHexDigits[c >> 4] << 8) | kHexDigits[c & 0x0F]);
}

unsigned char hexToChar(unsigned short pair) {
    const int high = DigitValue(static_cast<unsigned char>(pair >> 8));
    const int low = DigitValue(static_cast<unsigned char>(pair & 0xFF));
    return static_cast<unsigned char>(high * 16 + low);
}

int stringToHex(const char* bytes, int n, char* text) {
    if (!bytes || !text)
        return 0;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned short pair = charToHex(static_cast<unsigned char>(bytes[i]));
        text[2 * i] = static_cast<char>(pair >> 8);
        text[2 * i + 1] = static_cast<char>(pair & 0xFF);
    }
    // The text buffer must hold 2 * n + 1 bytes; no limit is passed in to check against.
    text[2 * n] = 0;
    return 2 * n;
}

int hexToString(const char* text, int n, char* bytes) {
    if (!text || !bytes || n < 0)
        return 0;
    // An odd last digit is ignored, so 5 digits give 2 bytes. No terminating 0 is written, as the
    // result may be any bytes.
    const int count = n / 2;
    for (int i = 0; i < count; ++i) {
        const auto high = static_cast<unsigned char>(text[2 * i]);
        const auto low = static_cast<unsigned char>(text[2 * i + 1]);
        bytes[i] = static_cast<char>(hexToChar(static_cast<unsigned short>((high << 8) | low)));
    }
    return count;
}

// ---- URL percent-encoding -------------------------------------------------------

int urlencode(const char* src, char* dst, int srcLen, int dstMax) {
    if (!src || !dst)
        return 0;
    if (srcLen < 0)
        srcLen = TextLength(src);
    // In the worst case every byte becomes three characters; the test keeps that product from
    // overflowing.
    if (dstMax < 0)
        dstMax = srcLen > INT32_MAX / 3 ? INT32_MAX : 3 * srcLen;
    int used = 0;
    int read = 0;
    for (; read < srcLen; ++read) {
        const auto c = static_cast<unsigned char>(src[read]);
        if (UrlSafe(c)) {
            if (used + 1 > dstMax)
                break;
            dst[used++] = static_cast<char>(c);
        } else {
            // An escape is written whole or not at all.
            if (used + 3 > dstMax)
                break;
            const unsigned short pair = charToHex(c);
            dst[used++] = '%';
            dst[used++] = static_cast<char>(pair >> 8);
            dst[used++] = static_cast<char>(pair & 0xFF);
        }
    }
    dst[used] = 0;
    // Answers the source bytes used, not the length written, so a caller can go on from there.
    // With "a b" and a limit of 3, only "a" fits beside the 0, and the answer is 1.
    return read;
}

int urldecode(const char* src, char* dst, int srcLen, int dstMax) {
    if (!src || !dst)
        return 0;
    if (srcLen < 0)
        srcLen = TextLength(src);
    // Decoding never lengthens the text, so the source length is limit enough.
    if (dstMax < 0)
        dstMax = srcLen;
    int used = 0;
    int read = 0;
    while (read < srcLen && used < dstMax) {
        const auto c = static_cast<unsigned char>(src[read]);
        if (c == '+') {
            dst[used++] = ' ';
            read += 1;
        } else if (c == '%') {
            const int left = srcLen - read - 1;
            // A "%" with nothing behind it ends the decoding and is not counted as read.
            if (left == 0)
                break;
            // A single digit at the very end stands for "0" and that digit.
            const auto high = left >= 2 ? static_cast<unsigned char>(src[read + 1]) : '0';
            // With two characters left this is the second digit, otherwise the only one: a final
            // "%4" gives the byte 4.
            const auto low = static_cast<unsigned char>(src[read + (left >= 2 ? 2 : 1)]);
            dst[used++] =
                static_cast<char>(hexToChar(static_cast<unsigned short>((high << 8) | low)));
            read += left >= 2 ? 3 : 2;
        } else {
            dst[used++] = static_cast<char>(c);
            read += 1;
        }
    }
    dst[used] = 0;
    return read;
}

// ---- Backslash escaping -----------------------------------------------------------

int addslashes(const char* src, char* dst, int srcLen, int dstMax) {
    if (!dst)
        return 0;
    int used = 0;
    if (src) {
        // A negative srcLen is not measured here; the loop does not run and the result is empty.
        for (int i = 0; i < srcLen; ++i) {
            const char c = src[i];
            const bool escaped = c == '\'' || c == '"' || c == '\\' || c == 0;
            if (used + (escaped ? 2 : 1) > dstMax)
                break;
            if (escaped)
                dst[used++] = '\\';
            // A zero byte becomes a backslash and the digit 0, so the result holds no 0 before its
            // end.
            dst[used++] = c == 0 ? '0' : c;
        }
    }
    dst[used] = 0;
    return used;
}

int stripslashes(const char* src, char* dst, int dstMax) {
    if (!dst)
        return 0;
    int used = 0;
    if (src) {
        for (const char* s = src; *s && used < dstMax; ++s) {
            if (*s == '\\') {
                ++s;
                if (!*s)
                    break; // a lone backslash at the end
                // The result can hold zero bytes, so its size is the returned count, not what
                // strlen finds. Other characters lose just their backslash: "\n" gives the letter
                // n.
                dst[used++] = *s == '0' ? 0 : *s;
            } else {
                dst[used++] = *s;
            }
        }
    }
    dst[used] = 0;
    return used;
}

// ---- Base64 ---------------------------------------------------------------------

std::size_t base64_encodeSizeNeeded(unsigned n) {
    // For a nonzero n this covers the padded groups and the final 0: one byte needs 4 + 1 and gets
    // 6. Widening before the multiplication keeps large counts from wrapping at 32 bits.
    return n == 0 ? 0 : static_cast<std::size_t>(n) * 4 / 3 + 5;
}

std::size_t base64_decodeSizeNeeded(unsigned n) {
    return n == 0 ? 0 : (static_cast<std::size_t>(n) * 3 + 12) / 4;
}

// The padding "=" is not accepted, which is how base64_decode comes to stop at it.
bool is_base64(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

int base64_encode(const void* data, char* out, int len, int outMax) {
    if (!out)
        return -1;
    if (outMax < 0)
        outMax = kDefaultMax;
    // Must come before the length is measured, since strlen cannot take null.
    if (!data) {
        out[0] = 0;
        return len > 0 ? -1 : 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (len < 0)
        len = TextLength(static_cast<const char*>(data));
    // Each started group of three bytes takes four characters, so 4 bytes need 8. The sum is made
    // in 64 bits because it can exceed an int.
    const int64_t needed = (static_cast<int64_t>(len) + 2) / 3 * 4;
    // Checked before any group is written, so a short buffer gets an empty text and not a partial
    // one.
    if (needed > outMax) {
        out[0] = 0;
        return -1;
    }
    int used = 0;
    for (int i = 0; i < len; i += 3) {
        const int n = len - i < 3 ? len - i : 3;
        const uint32_t group = (uint32_t(bytes[i]) << 16) |
                               (n > 1 ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (n > 2 ? uint32_t(bytes[i + 2]) : 0);
        out[used++] = base64_chars[(group >> 18) & 0x3F];
        out[used++] = base64_chars[(group >> 12) & 0x3F];
        // Missing bytes entered the group as 0 and are marked by padding: the single byte "M"
        // gives "TQ==".
        out[used++] = n > 1 ? base64_chars[(group >> 6) & 0x3F] : '=';
        out[used++] = n > 2 ? base64_chars[group & 0x3F] : '=';
    }
    out[used] = 0;
    return used;
}

int base64_decode(const char* text, void* out, int len, int outMax) {
    if (!text || !out)
        return 0;
    if (len < 0)
        len = TextLength(text);
    if (outMax < 0)
        outMax = kDefaultMax;
    auto* bytes = static_cast<unsigned char*>(out);
    int written = 0;
    int quad[4];
    int held = 0;
    // Emits the first count bytes of the 24-bit group in quad; false when one
    // would go beyond outMax.
    auto emit = [&](int count) {
        const uint32_t group = (uint32_t(quad[0]) << 18) | (uint32_t(quad[1]) << 12) |
                               (uint32_t(quad[2]) << 6) | uint32_t(quad[3]);
        for (int k = 0; k < count; ++k) {
            if (written >= outMax)
                return false;
            bytes[written++] = static_cast<unsigned char>(group >> (16 - 8 * k));
        }
        return true;
    };
    for (int i = 0; i < len; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first character outside the alphabet ends the input without an error, be it padding,
        // a space or a line break.
        if (!is_base64(c))
            break;
        quad[held++] = Base64Value(c);
        if (held == 4) {
            // On this failure the bytes that fitted have already been written to out.
            if (!emit(3))
                return -1;
            held = 0;
        }
    }
    // Two characters left over carry one byte and three carry two, so "TWE=" gives "Ma". A single
    // one holds only 6 bits and is dropped.
    if (held >= 2) {
        for (int k = held; k < 4; ++k)
            quad[k] = 0;
        if (!emit(held - 1))
            return -1;
    }
    return written;
}

// ---- URLs and tags ----------------------------------------------------------------

int ParseUrl(char* url, char** scheme, char** host, char** port, char** user, char** password,
             char** path, char** query, char** fragment) {
    // Clearing comes first, so a part the URL lacks reads as null, also when url itself is null.
    Set(scheme, nullptr);
    Set(host, nullptr);
    Set(port, nullptr);
    Set(user, nullptr);
    Set(password, nullptr);
    Set(path, nullptr);
    Set(query, nullptr);
    Set(fragment, nullptr);
    if (!url)
        return 1;

    char* rest = url;
    if (char* mark = std::strstr(url, "://")) {
        // The rest moves two places left to follow the scheme's terminating 0.
        *mark = 0;
        std::memmove(mark + 1, mark + 3, std::strlen(mark + 3) + 1);
        Set(scheme, url);
        rest = mark + 1;
    }

    // The path is cut off before the user and port are looked for, so an "@" or ":" in it is not
    // mistaken for theirs. The slash itself is lost, and the path begins behind it.
    if (char* slash = std::strchr(rest, '/')) {
        *slash = 0;
        char* pathText = slash + 1;
        // The fragment is cut first: a "?" inside it belongs to it.
        if (char* hash = std::strchr(pathText, '#')) {
            *hash = 0;
            Set(fragment, hash + 1);
        }
        if (char* question = std::strchr(pathText, '?')) {
            *question = 0;
            Set(query, question + 1);
        }
        Set(path, pathText);
    }

    char* hostText = rest;
    // The last "@" ends the user part and the first ":" in it starts the password, so a password
    // may contain both. "u:p:q@h:80" gives user "u", password "p:q", host "h" and port "80".
    if (char* at = std::strrchr(rest, '@')) {
        *at = 0;
        hostText = at + 1;
        if (char* colon = std::strchr(rest, ':')) {
            *colon = 0;
            Set(password, colon + 1);
        }
        Set(user, rest);
    }
    if (char* colon = std::strchr(hostText, ':')) {
        *colon = 0;
        Set(port, colon + 1);
    }
    Set(host, hostText);
    return 1;
}

char* FindTags(char* text, char** after) {
    if (!text)
        return nullptr;
    // Only the text after a "<" is a tag; the "<" marks are left in place so
    // that the text behind the answer can be searched by the next call.
    for (char* open = std::strchr(text, '<'); open; open = std::strchr(open + 1, '<')) {
        char* piece = open + 1;
        // Closing tags are passed over.
        if (*piece == '/')
            continue;
        // The ">" must come before the next "<", so "<a <b>" skips the unfinished piece and
        // answers "b".
        const std::size_t pieceLength = std::strcspn(piece, "<");
        char* close = static_cast<char*>(std::memchr(piece, '>', pieceLength));
        if (!close)
            continue;
        *close = 0;
        // Set only when a tag is found; on a null answer the caller's pointer keeps its old value.
        if (after)
            *after = close + 1;
        return piece;
    }
    return nullptr;
}
