/*
 * Holds the text routines for two kinds of string: length-prefixed ones, whose first byte is the
 * length, and zero-terminated ones. Writers to a length-prefixed destination take a PStrDest,
 * which carries the capacity, and cut what does not fit; many of them share AppendBytes. Routines
 * that change a text in place only keep or shorten its length, so they need no capacity. Most
 * moves use memmove, so source and destination may overlap. Case and accent handling works on
 * single Mac Roman bytes through tables built at compile time, and strtok2 alone keeps state
 * between calls.
 */
#include "engine/core/QN_Strings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// Where the next strtok2 call with a null text resumes; null once the text is used up. There is a
// single spot, so two scans cannot be interleaved.
char* strtok2_spot = nullptr;

namespace {

constexpr unsigned char kSpace = 0x20;
constexpr unsigned char kNonBreakingSpace = 0xCA; // Mac Roman

// Tabs and line ends do not count here, unlike in WhiteSpace, which in turn does not accept the
// non-breaking space.
bool IsBlank(unsigned char c) {
    return c == kSpace || c == kNonBreakingSpace;
}

unsigned char AsciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

unsigned char AsciiUpper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Appends n bytes to a length-prefixed destination, stopping at its capacity.
// The bytes may lie inside the destination itself.
void AppendBytes(PStrDest dst, const unsigned char* bytes, size_t n) {
    const size_t length = dst.text[0];
    // A destination already at or over its capacity gets no room instead of a wrapped-around huge
    // one. With capacity 31 and length 30, five bytes are cut to one.
    const size_t room = length < dst.capacity ? dst.capacity - length : 0;
    if (n > room)
        n = room;
    std::memmove(dst.text + 1 + length, bytes, n);
    // Written last, since bytes may lie inside dst.
    dst.text[0] = static_cast<unsigned char>(length + n);
}

// Mac Roman letters with their plain letter, and lower-case letters with their
// upper-case form: the tables behind EqualStr's case- and diacritic-blind modes.
struct LetterPair {
    unsigned char from;
    unsigned char to;
};

constexpr LetterPair kPlainLetters[] = {
    {0x80, 'A'}, {0x81, 'A'}, {0x82, 'C'}, {0x83, 'E'}, {0x84, 'N'}, {0x85, 'O'}, {0x86, 'U'},
    {0x87, 'a'}, {0x88, 'a'}, {0x89, 'a'}, {0x8A, 'a'}, {0x8B, 'a'}, {0x8C, 'a'}, {0x8D, 'c'},
    {0x8E, 'e'}, {0x8F, 'e'}, {0x90, 'e'}, {0x91, 'e'}, {0x92, 'i'}, {0x93, 'i'}, {0x94, 'i'},
    {0x95, 'i'}, {0x96, 'n'}, {0x97, 'o'}, {0x98, 'o'}, {0x99, 'o'}, {0x9A, 'o'}, {0x9B, 'o'},
    {0x9C, 'u'}, {0x9D, 'u'}, {0x9E, 'u'}, {0x9F, 'u'}, {0xAF, 'O'}, {0xBF, 'o'}, {0xCB, 'A'},
    {0xCC, 'A'}, {0xCD, 'O'}, {0xD8, 'y'}, {0xD9, 'Y'}, {0xE5, 'A'}, {0xE6, 'E'}, {0xE7, 'A'},
    {0xE8, 'E'}, {0xE9, 'E'}, {0xEA, 'I'}, {0xEB, 'I'}, {0xEC, 'I'}, {0xED, 'I'}, {0xEE, 'O'},
    {0xEF, 'O'}, {0xF1, 'O'}, {0xF2, 'U'}, {0xF3, 'U'}, {0xF4, 'U'},
};

// Accented lower-case letters and ligatures with their upper-case partners.
constexpr LetterPair kUpperLetters[] = {
    {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81},
    {0x8D, 0x82}, {0x8E, 0x83}, {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA},
    {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x96, 0x84}, {0x97, 0xEE}, {0x98, 0xF1},
    {0x99, 0xEF}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3},
    {0x9F, 0x86}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9},
};

template <size_t N>
constexpr std::array<unsigned char, 256> MapTable(const LetterPair (&pairs)[N]) {
    std::array<unsigned char, 256> table{};
    // Every byte first maps to itself, so characters without a pair pass through unchanged.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (const LetterPair& pair : pairs)
        table[pair.from] = pair.to;
    return table;
}

constexpr std::array<unsigned char, 256> kPlainTable = MapTable(kPlainLetters);
// The pairs cover only letters above the ASCII range, so a to z are added here.
constexpr std::array<unsigned char, 256> kUpperTable = [] {
    std::array<unsigned char, 256> table = MapTable(kUpperLetters);
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = static_cast<unsigned char>(c - ('a' - 'A'));
    return table;
}();

// Accumulates decimal digits into a 32-bit value that saturates instead of
// overflowing.
int32_t SaturatedDecimal(const char* digits, size_t count, bool negative) {
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value * 10 + (digits[i] - '0');
        // Stopping above 2^31 keeps value far from the 64-bit limit. 2^31 itself passes, because
        // negated it is the smallest valid result, -2147483648.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

// ---- Length-prefixed strings ----------------------------------------------

int CopyString(ConstStringPtr src, PStrDest dst) {
    if (!src || !dst.text)
        return -1;
    const unsigned char n = src[0] < dst.capacity ? src[0] : dst.capacity;
    std::memmove(dst.text + 1, src + 1, n);
    dst.text[0] = n;
    return 0;
}

int AddString(ConstStringPtr src, PStrDest dst) {
    if (!src || !dst.text)
        return -1;
    AppendBytes(dst, src + 1, src[0]);
    return 0;
}

int ClearString(PStrDest s) {
    if (!s.text)
        return -1;
    // The extra byte is the length byte, so the text becomes empty and its old characters are
    // wiped too.
    std::memset(s.text, 0, size_t(s.capacity) + 1);
    return 0;
}

int AddNumToString(int32_t n, PStrDest dst) {
    if (!dst.text)
        return -1;
    // The longest number, "-2147483648", takes 11 characters and a terminator.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
    AppendBytes(dst, reinterpret_cast<const unsigned char*>(digits), size_t(length));
    return 0;
}

int AddCharToString(unsigned char c, PStrDest dst) {
    if (!dst.text)
        return -1;
    AppendBytes(dst, &c, 1);
    return 0;
}

// Counts the changes from space to non-space, so runs of spaces and spaces at either end add no
// words. Only the plain space separates; a tab or non-breaking space belongs to a word.
int CountWords(ConstStringPtr s) {
    if (!s)
        return 0;
    int count = 0;
    bool inWord = false;
    for (int i = 1; i <= s[0]; ++i) {
        const bool wordChar = s[i] != kSpace;
        if (wordChar && !inWord)
            ++count;
        inWord = wordChar;
    }
    return count;
}

int AddStringWord(int n, ConstStringPtr src, PStrDest dst) {
    const int count = CountWords(src);
    // Words are numbered from 1. A null src has no words and leaves here too; the word count is
    // returned whether or not anything is appended.
    if (n <= 0 || n > count || !dst.text)
        return count;
    const int end = src[0] + 1;
    int i = 1;
    while (i < end && src[i] == kSpace)
        ++i;
    // Each round skips one word and the spaces behind it. For word 2 of "red  big car", i moves
    // from 1 to 6, wordEnd stops at 9, and "big" is appended.
    for (int word = 1; word < n; ++word) {
        while (i < end && src[i] != kSpace)
            ++i;
        while (i < end && src[i] == kSpace)
            ++i;
    }
    int wordEnd = i;
    while (wordEnd < end && src[wordEnd] != kSpace)
        ++wordEnd;
    AppendBytes(dst, src + i, size_t(wordEnd - i));
    return count;
}

// Orders two texts as -1, 0 or 1, with null counting as empty and empty sorting first.
int CompString(ConstStringPtr a, ConstStringPtr b) {
    const int lengthA = a ? a[0] : 0;
    const int lengthB = b ? b[0] : 0;
    if (lengthA == 0)
        return lengthB == 0 ? 0 : -1;
    if (lengthB == 0)
        return 1;
    // The first characters are compared as raw bytes, so case matters there: "Zed" comes before
    // "apple" because 'Z' is 90 and 'a' is 97. Later characters are compared without case.
    if (a[1] != b[1])
        return a[1] < b[1] ? -1 : 1;
    unsigned char x = 0;
    unsigned char y = 0;
    for (int i = 1; i <= lengthA && i <= lengthB; ++i) {
        x = AsciiLower(a[i]);
        y = AsciiLower(b[i]);
        if (x != y)
            break;
    }
    // Both texts are non-empty here, so the loop ran at least once. Equal x and y mean that one
    // text is the beginning of the other, and the shorter one sorts first.
    if (x == y) {
        if (lengthA == lengthB)
            return 0;
        return lengthA < lengthB ? -1 : 1;
    }
    return x < y ? -1 : 1;
}

// Two nulls are equal, and a null never equals a text, not even an empty one. Folding replaces one
// byte by one byte, so texts of different length can be rejected at once.
bool EqualStr(ConstStringPtr a, ConstStringPtr b, bool caseSensitive, bool diacSensitive) {
    if (!a || !b)
        return a == b;
    if (a[0] != b[0])
        return false;
    for (int i = 1; i <= a[0]; ++i) {
        unsigned char x = a[i];
        unsigned char y = b[i];
        if (!diacSensitive) {
            // With both flags off, 0x8E first becomes 'e' and then 'E', so it matches 'E'. With
            // only case folding it becomes 0x83 and matches that accented capital but not 'E'.
            x = kPlainTable[x];
            y = kPlainTable[y];
        }
        if (!caseSensitive) {
            x = kUpperTable[x];
            y = kUpperTable[y];
        }
        if (x != y)
            return false;
    }
    return true;
}

// Removes blanks at both ends and shrinks each inner run to one plain space, all within s.
void StripSpaces(StringPtr s) {
    if (!s)
        return;
    int start = 1;
    while (start <= s[0] && IsBlank(s[start]))
        ++start;
    int length = s[0] - (start - 1);
    std::memmove(s + 1, s + start, size_t(length));
    // The trailing blanks go before the inner runs are shrunk, so the loop below cannot leave a
    // space at the end.
    while (length > 0 && IsBlank(s[length]))
        --length;
    int out = 1;
    for (int i = 1; i <= length; ++i) {
        if (IsBlank(s[i])) {
            // out never runs ahead of i, so the text can be rewritten in place. A non-breaking
            // space is stored as a plain one, which is why testing for kSpace is enough.
            if (out > 1 && s[out - 1] == kSpace)
                continue;
            s[out++] = kSpace;
        } else {
            s[out++] = s[i];
        }
    }
    s[0] = static_cast<unsigned char>(out - 1);
}

void LowercaseString(StringPtr s) {
    if (!s)
        return;
    for (int i = 1; i <= s[0]; ++i)
        s[i] = AsciiLower(s[i]);
}

void UppercaseString(StringPtr s) {
    if (!s)
        return;
    for (int i = 1; i <= s[0]; ++i)
        s[i] = AsciiUpper(s[i]);
}

void SmartcaseString(StringPtr s) {
    if (!s)
        return;
    for (int i = 1; i <= s[0]; ++i) {
        // The character before may already have been rewritten, but changing case never makes or
        // removes a blank.
        const bool startsWord = i == 1 || IsBlank(s[i - 1]);
        s[i] = startsWord ? AsciiUpper(s[i]) : AsciiLower(s[i]);
    }
}

bool CharInPStr(unsigned char c, ConstStringPtr s) {
    return s && std::memchr(s + 1, c, s[0]) != nullptr;
}

// Packs the first four characters with the first in the highest byte and pads short texts with
// spaces: "AB" gives 0x41422020, and null gives four spaces.
uint32_t GetCodeFromString(ConstStringPtr s) {
    uint32_t code = 0;
    for (int i = 1; i <= 4; ++i) {
        const unsigned char c = (s && i <= s[0]) ? s[i] : kSpace;
        code = (code << 8) | c;
    }
    return code;
}

// s needs room for five bytes, the length and four characters. Padding spaces come back as part of
// the text.
void GetStringFromCode(StringPtr s, uint32_t code) {
    if (!s)
        return;
    s[0] = 4;
    for (int i = 0; i < 4; ++i)
        s[1 + i] = static_cast<unsigned char>(code >> (24 - 8 * i));
}

void GetStringExtension(ConstStringPtr s, PStrDest ext, unsigned char sep) {
    if (!s || !ext.text)
        return;
    // The first separator counts, not the last: with '.', "pic.tar.gz" gives the extension
    // "tar.gz", and StripStringExtension leaves "pic".
    const void* found = std::memchr(s + 1, sep, s[0]);
    if (!found) {
        ext.text[0] = 0;
        return;
    }
    const auto* after = static_cast<const unsigned char*>(found) + 1;
    size_t n = size_t(s + 1 + s[0] - after);
    if (n > ext.capacity)
        n = ext.capacity;
    std::memmove(ext.text + 1, after, n);
    ext.text[0] = static_cast<unsigned char>(n);
}

void StripStringExtension(StringPtr s, unsigned char sep) {
    if (!s)
        return;
    const void* found = std::memchr(s + 1, sep, s[0]);
    // The distance from the first character to the separator is the new length; the bytes behind
    // it stay in memory. Without a separator s is unchanged.
    if (found)
        s[0] = static_cast<unsigned char>(static_cast<const unsigned char*>(found) - (s + 1));
}

void StripStringArray(StringPtr s) {
    StripStringExtension(s, '[');
}

// Answers the number of '[' when as many ']' are present, -2 when the counts differ and -1 for
// null.
int GetStringArrayDimensions(ConstStringPtr s) {
    if (!s)
        return -1;
    int opens = 0;
    int closes = 0;
    for (int i = 1; i <= s[0]; ++i) {
        opens += s[i] == '[';
        closes += s[i] == ']';
    }
    return opens == closes ? opens : -2;
}

// Reads the number in the bracket pair numbered dim, counted from 0. For "a[3][12]" and dim 1 the
// result is 12. The answers -1 and -2 are passed on from GetStringArrayDimensions, 0 means no
// brackets, and -3 means dim is out of range.
short GetStringArraySize(ConstStringPtr s, int dim) {
    if (!s)
        return -1;
    const int dimensions = GetStringArrayDimensions(s);
    if (dimensions <= 0)
        return static_cast<short>(dimensions);
    if (dim < 0 || dim >= dimensions)
        return -3;
    int i = 1;
    // seen starts at -1 so that the first '[' brings it to 0; the loop leaves i on the wanted
    // bracket.
    for (int seen = -1; i <= s[0]; ++i) {
        if (s[i] == '[' && ++seen == dim)
            break;
    }
    int size = 0;
    for (++i; i <= s[0] && s[i] != ']'; ++i) {
        if (s[i] < '0' || s[i] > '9')
            break;
        size = size * 10 + (s[i] - '0');
        // Checked after each digit, so a long number ends at 32767 before size can overflow.
        if (size > std::numeric_limits<short>::max())
            return std::numeric_limits<short>::max();
    }
    return static_cast<short>(size);
}

// Returns 1 only when a number was read; *out is set in every case where both pointers are valid.
// Text behind the number is ignored, so "12abc" gives 12.
int PStringToDouble(ConstStringPtr p, double* out) {
    if (!p || !out)
        return 0;
    // NaN lets a caller tell an empty text from a written 0; both a lone point and unreadable text
    // give 0.
    if (p[0] == 0) {
        *out = std::numeric_limits<double>::quiet_NaN();
        return 0;
    }
    if (p[0] == 1 && p[1] == '.') {
        *out = 0.0;
        return 0;
    }
    // Room for the longest length-prefixed text, 255 characters, and the terminator that sscanf
    // needs.
    char text[256];
    PToCStr(p, text);
    const int read = std::sscanf(text, "%lf", out);
    if (read != 1)
        *out = 0.0;
    return read;
}

void CToPStr(const char* c, PStrDest p) {
    if (!p.text)
        return;
    if (!c) {
        p.text[0] = 0;
        return;
    }
    // Looks no further than the capacity, so a longer source is cut there.
    size_t n = strnlen(c, p.capacity);
    std::memmove(p.text + 1, c, n);
    p.text[0] = static_cast<unsigned char>(n);
}

// c must hold one byte more than the length of p, so 256 bytes fit any text. A null p gives an
// empty text.
void PToCStr(ConstStringPtr p, char* c) {
    if (!c)
        return;
    if (!p) {
        c[0] = 0;
        return;
    }
    const size_t n = p[0];
    std::memmove(c, p + 1, n);
    c[n] = 0;
}

// ---- Zero-terminated strings ----------------------------------------------

int CopyCString(const char* src, char* dst) {
    if (!src || !dst)
        return -1;
    // Nothing is cut here: dst must have room for all of src and its terminator.
    std::memmove(dst, src, std::strlen(src) + 1);
    return 0;
}

bool WhiteSpace(unsigned char c) {
    return (c >= 9 && c <= 13) || c == kSpace;
}

bool CharInCStr(char c, const char* s) {
    if (!s)
        return false;
    for (; *s; ++s) {
        if (*s == c)
            return true;
    }
    return false;
}

bool EqualStr(const char* a, const char* b) {
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool EqualStr(const char* c, ConstStringPtr p) {
    if (!c || !p)
        return static_cast<const void*>(c) == static_cast<const void*>(p);
    const size_t n = p[0];
    // Looking at n + 1 characters is enough to see whether c is longer than p, and memcmp then
    // reads only bytes known to exist in both.
    return strnlen(c, n + 1) == n && std::memcmp(c, p + 1, n) == 0;
}

bool EqualStr(ConstStringPtr p, const char* c) {
    return EqualStr(c, p);
}

// dst needs len + 1 bytes. strncpy fills the unused part with zeros and, unlike the memmove in
// strcpymax, does not allow the texts to overlap.
unsigned strcpylen(char* dst, const char* src, unsigned len) {
    std::strncpy(dst, src, len);
    dst[len] = 0;
    return static_cast<unsigned>(std::strlen(dst));
}

// max does not count the terminator, so dst needs max + 1 bytes. The result is the length actually
// stored.
unsigned strcpymax(char* dst, const char* src, unsigned max) {
    const size_t n = strnlen(src, max);
    std::memmove(dst, src, n);
    dst[n] = 0;
    return static_cast<unsigned>(n);
}

unsigned strcatmax(char* dst, const char* src, unsigned max) {
    const size_t length = std::strlen(dst);
    // A text already at the limit stays as it is; this also keeps max - length from wrapping.
    if (length >= max)
        return static_cast<unsigned>(length);
    const size_t n = strnlen(src, max - length);
    std::memmove(dst + length, src, n);
    dst[length + n] = 0;
    return static_cast<unsigned>(length + n);
}

int strcmplen(const char* a, const char* b, unsigned n) {
    return std::strncmp(a, b, n) == 0 ? 0 : 1;
}

int strpos(const char* s, char c, int offset) {
    if (offset < 0)
        offset = 0;
    const size_t length = std::strlen(s);
    // The terminator is outside the searched range, so looking for character 0 gives -1.
    if (size_t(offset) >= length)
        return -1;
    const void* found = std::memchr(s + offset, c, length - size_t(offset));
    return found ? int(static_cast<const char*>(found) - s) : -1;
}

int strpos(const char* s, const char* needle, int offset) {
    if (offset < 0)
        offset = 0;
    // An empty needle is never found. The search loops in strrpos and strcount need this, as a
    // step of 0 would otherwise keep them at one place forever.
    if (!*needle || size_t(offset) > std::strlen(s))
        return -1;
    const char* found = std::strstr(s + offset, needle);
    return found ? int(found - s) : -1;
}

int strrpos(const char* s, char c, int offset) {
    if (offset < 0)
        offset = 0;
    const size_t length = std::strlen(s);
    // i stays one above the index tested, so the unsigned counter can reach offset 0 without
    // wrapping. The result counts from the start of s, not from offset.
    for (size_t i = length; i > size_t(offset); --i) {
        if (s[i - 1] == c)
            return int(i - 1);
    }
    return -1;
}

int strrpos(const char* s, const char* needle, int offset) {
    int last = -1;
    const int step = int(std::strlen(needle));
    for (int at = strpos(s, needle, offset); at >= 0; at = strpos(s, needle, at + step))
        last = at;
    return last;
}

int strcount(const char* s, char c, int offset) {
    if (offset < 0)
        offset = 0;
    const size_t length = std::strlen(s);
    int count = 0;
    for (size_t i = size_t(offset); i < length; ++i)
        count += s[i] == c;
    return count;
}

int strcount(const char* s, const char* needle, int offset) {
    int count = 0;
    const int step = int(std::strlen(needle));
    // Stepping by the needle's length counts matches without overlap: "aa" occurs 2 times in
    // "aaaa".
    for (int at = strpos(s, needle, offset); at >= 0; at = strpos(s, needle, at + step))
        ++count;
    return count;
}

// Splits a text at the whole of delim, not at any one of its characters, and writes zeros into it,
// so s must be writable and outlive the scan. Empty pieces are kept: "a,,b" with "," gives "a",
// "", "b" and then null.
char* strtok2(char* s, const char* delim) {
    if (s)
        strtok2_spot = s;
    char* token = strtok2_spot;
    if (!token)
        return nullptr;
    char* found = (delim && *delim) ? std::strstr(token, delim) : nullptr;
    if (!found) {
        // The last piece has no delimiter behind it; clearing the spot makes the next call answer
        // null.
        strtok2_spot = nullptr;
        return token;
    }
    *found = 0;
    strtok2_spot = found + std::strlen(delim);
    return token;
}

int ParseNum(const char* s, unsigned char* ok) {
    if (ok)
        *ok = 0;
    if (!s)
        return 0;
    // Leading zeros are skipped with the blanks and plus signs, so "0" leaves no digits at all.
    // That is why an empty run of digits is accepted below as 0.
    while (*s == '+' || *s == '0' || *s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        ++s;
    const bool negative = *s == '-';
    if (negative)
        ++s;
    const size_t digits = std::strspn(s, "0123456789");
    // Anything behind the digits, even a space, rejects the whole text: the result is 0 and ok
    // stays 0.
    if (s[digits] != 0)
        return 0;
    if (ok)
        *ok = 1;
    return SaturatedDecimal(s, digits, negative);
}

// Pads with leading zeros to width, at most 11, and never cuts: 42 at width 5 gives "00042". buf
// needs 12 bytes for the longest result.
char* NumToStringLength(int32_t n, char* buf, int width) {
    if (width > 11)
        width = 11;
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
    const int zeros = width > length ? width - length : 0;
    std::memset(buf, '0', size_t(zeros));
    // The extra byte copies the terminator along with the digits.
    std::memcpy(buf + zeros, digits, size_t(length) + 1);
    return buf;
}
