/*
 * Computes the results of the text objects straight into each object's own 256-byte text, so a
 * result lives exactly as long as its object. Changes that keep the length go through Transform,
 * while trimming, padding, replacing and cutting build their result with Writer or strcpymax;
 * these stop at 255 characters and terminate the text. Length-prefixed texts, joins and
 * comparisons rely on the bounded helpers of QN_Strings. The operation objects turn a null source
 * into an empty text with OrEmpty before reading it.
 */
#include "engine/core/QN_StrClasses.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kCapacity = 255;

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

const char* OrEmpty(const char* s) {
    return s ? s : "";
}

// Writes a result into a 256-byte text buffer, silently dropping whatever
// passes the 255th character, and keeps it terminated.
class Writer {
public:
    // Emptied at once, so the buffer holds a valid text even when nothing is put. A source text
    // must therefore not lie in the same buffer.
    explicit Writer(char* buffer) : buffer_(buffer) { buffer_[0] = 0; }

    void Put(char c) {
        if (length_ < kCapacity) {
            buffer_[length_++] = c;
            buffer_[length_] = 0;
        }
    }
    void Put(const char* text, size_t n) {
        // length_ never passes kCapacity, so the subtraction cannot wrap. With 250 characters
        // held, a 10-character text is cut to 5.
        if (n > kCapacity - length_)
            n = kCapacity - length_;
        std::memmove(buffer_ + length_, text, n);
        length_ += n;
        buffer_[length_] = 0;
    }
    bool Full() const { return length_ == kCapacity; }

private:
    char* buffer_;
    size_t length_ = 0;
};

// Copies s, cut at 255 characters, changing each character where change says.
template <class Change> void Transform(char* out, const char* s, Change change) {
    s = OrEmpty(s);
    const size_t n = strnlen(s, kCapacity);
    // Runs from left to right and calls change once per character; ChangeWords and ReplaceChars
    // depend on this because they keep state between calls.
    for (size_t i = 0; i < n; ++i)
        out[i] = change(i, s[i]);
    out[n] = 0;
}

// The word rule shared by UCWords and LCWords.
template <class Change> void ChangeWords(char* out, const char* s, char sep, Change change) {
    char previous = sep ? sep : ' ';
    Transform(out, s, [&](size_t, char c) {
        // With '-' as sep, "one-two" has word starts at 'o' and 't'; with sep 0 it has one, at
        // 'o', since '-' is not white space.
        const bool startsWord = sep ? (c != sep && previous == sep)
                                    : (!WhiteSpace(static_cast<unsigned char>(c)) &&
                                       WhiteSpace(static_cast<unsigned char>(previous)));
        previous = c;
        return startsWord ? change(c) : c;
    });
}

bool TrimsAway(char c, char trimmed) {
    return trimmed ? c == trimmed : WhiteSpace(static_cast<unsigned char>(c));
}

// The digits of an optionally signed decimal, read up to the first other
// character, saturated to 32 bits.
int32_t DecimalValue(const char* s, size_t length) {
    size_t i = 0;
    bool negative = false;
    if (i < length && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int64_t value = 0;
    for (; i < length && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Digits stop counting once value is above 2^31, so the 64-bit product cannot overflow
        // however long the text is. For "99999999999" value reaches 9999999999 after ten digits,
        // the eleventh is ignored, and the result is 2147483647.
        if (value <= int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = value * 10 + (s[i] - '0');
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

// ---- Comparisons ----------------------------------------------------------

bool StrClass::operator==(const StrClass& other) const {
    return std::strcmp(text_, other.text_) == 0;
}

bool StrClass::operator==(const PStrClass& other) const {
    return EqualStr(text_, static_cast<ConstStringPtr>(other));
}

bool PStrClass::operator==(const StrClass& other) const {
    return EqualStr(text_, static_cast<const char*>(other));
}

bool PStrClass::operator==(const PStrClass& other) const {
    return EqualStr(text_, other.text_, true, true);
}

// ---- Str, PStr, joins -----------------------------------------------------

Str& Str::set(const char* s) {
    // Setting the object to its own text needs no work. A pointer further inside that text also
    // works, because strcpymax moves the bytes with memmove.
    if (s != text_)
        strcpymax(text_, OrEmpty(s), kCapacity);
    return *this;
}

Str& Str::set(ConstStringPtr p) {
    PToCStr(p, text_);
    return *this;
}

int Str::len() const {
    return int(strnlen(text_, kCapacity));
}

PStr::PStr(const char* s) {
    CToPStr(s, text_);
}

bool JoinCStrs2::Append(const char* text) {
    // A false answer ends the && chain in the constructor, so the arguments after a null are not
    // appended.
    if (!text)
        return false;
    strcatmax(text_, text, kCapacity);
    return true;
}

bool JoinPStrs2::Append(ConstStringPtr text) {
    if (!text)
        return false;
    AddString(text, text_);
    return true;
}

StrDoub::StrDoub(double value, int8_t decimals) {
    DoubleToPString(value, decimals, text_);
}

Chr::Chr(char c) {
    text_[0] = c;
    text_[1] = 0;
}

// ---- Numbers and texts ----------------------------------------------------

int32_t NumStr(ConstStringPtr p) {
    // The length byte bounds the read, as a length-prefixed text has no terminator to stop at.
    return p ? DecimalValue(reinterpret_cast<const char*>(p + 1), p[0]) : 0;
}

int32_t NumStr(const char* s) {
    return s ? DecimalValue(s, std::strlen(s)) : 0;
}

double DoubStr(ConstStringPtr p) {
    // This 0 is the answer for a null p, where PStringToDouble returns without writing; an empty
    // text gives NaN instead.
    double value = 0.0;
    PStringToDouble(p, &value);
    return value;
}

double DoubStr(const char* s) {
    // A null s becomes an empty PStr here, so it reads as NaN and not as 0.
    return DoubStr(static_cast<ConstStringPtr>(PStr(s)));
}

void DoubleToPString(double value, short decimals, PStrDest out) {
    if (!out.text)
        return;
    out.text[0] = 0;
    if (std::isnan(value))
        return;
    // More decimals than a text can hold only add digits past its end.
    const int places = decimals < 0 ? 0 : (decimals > 255 ? 255 : decimals);
    char formatted[256];
    std::snprintf(formatted, sizeof formatted, "%.*f", places, value);
    // Trimmed before it is copied, so a short destination keeps the leading
    // digits rather than a run of zeros.
    size_t length = std::strlen(formatted);
    // Dropping at most places zeros keeps the loop within the decimals: 1200 at 2 is formatted as
    // "1200.00", loses two zeros and then the point, and stays "1200". At 0 decimals nothing is
    // dropped.
    for (int i = 0; i < places && length > 0 && formatted[length - 1] == '0'; ++i)
        --length;
    if (length > 0 && formatted[length - 1] == '.')
        --length;
    formatted[length] = 0;
    CToPStr(formatted, out);
}

// ---- Operation objects ----------------------------------------------------

StrToUpper::StrToUpper(const char* s) {
    Transform(text_, s, [](size_t, char c) { return AsciiUpper(c); });
}

StrToLower::StrToLower(const char* s) {
    Transform(text_, s, [](size_t, char c) { return AsciiLower(c); });
}

UCFirst::UCFirst(const char* s) {
    Transform(text_, s, [](size_t i, char c) { return i == 0 ? AsciiUpper(c) : c; });
}

LCFirst::LCFirst(const char* s) {
    Transform(text_, s, [](size_t i, char c) { return i == 0 ? AsciiLower(c) : c; });
}

UCWords::UCWords(const char* s, char sep) {
    ChangeWords(text_, s, sep, AsciiUpper);
}

LCWords::LCWords(const char* s, char sep) {
    ChangeWords(text_, s, sep, AsciiLower);
}

LTrim::LTrim(const char* s, char c) {
    s = OrEmpty(s);
    while (*s && TrimsAway(*s, c))
        ++s;
    strcpymax(text_, s, kCapacity);
}

RTrim::RTrim(const char* s, char c) {
    s = OrEmpty(s);
    // The end is sought in the whole source and the cut to 255 comes afterwards, so blanks that
    // stand before the cut but are followed by other text are kept.
    size_t n = std::strlen(s);
    while (n > 0 && TrimsAway(s[n - 1], c))
        --n;
    Writer(text_).Put(s, n);
}

LPad::LPad(const char* s, int n, char c) {
    Writer out(text_);
    // The padding goes in first and uses up the room: with n at 255 or more nothing of s remains.
    // Full() also ends the loop early for a huge n.
    for (int i = 0; i < n && !out.Full(); ++i)
        out.Put(c);
    s = OrEmpty(s);
    out.Put(s, std::strlen(s));
}

RPad::RPad(const char* s, int n, char c) {
    Writer out(text_);
    s = OrEmpty(s);
    out.Put(s, std::strlen(s));
    for (int i = 0; i < n && !out.Full(); ++i)
        out.Put(c);
}

Repeat::Repeat(const char* s, int n) {
    Writer out(text_);
    s = OrEmpty(s);
    const size_t length = std::strlen(s);
    // An empty s would never fill the writer, so without the length test a large n would spin for
    // nothing.
    for (int i = 0; i < n && length > 0 && !out.Full(); ++i)
        out.Put(s, length);
}

StrReplace::StrReplace(const char* s, char from, char to, int max) {
    ReplaceChars(s, from, to, max);
}

StrReplace::StrReplace(const char* s, char from, char to, int* count) {
    // *count is read as the limit before it is overwritten with the number made.
    const int made = ReplaceChars(s, from, to, count ? *count : kStrReplaceNoLimit);
    if (count)
        *count = made;
}

StrReplace::StrReplace(const char* s, const char* search, const char* replace, int max) {
    ReplaceTexts(s, search, replace, max);
}

StrReplace::StrReplace(const char* s, const char* search, const char* replace, int* count) {
    const int made = ReplaceTexts(s, search, replace, count ? *count : kStrReplaceNoLimit);
    if (count)
        *count = made;
}

int StrReplace::ReplaceChars(const char* s, char from, char to, int max) {
    int made = 0;
    Transform(text_, s, [&](size_t, char c) {
        // The limit is tested per character, so once made reaches max the rest is copied
        // unchanged. Only the first 255 characters are visited and counted.
        if (from == 0 || c != from || made >= max)
            return c;
        ++made;
        return to;
    });
    return made;
}

int StrReplace::ReplaceTexts(const char* s, const char* search, const char* replace, int max) {
    Writer out(text_);
    s = OrEmpty(s);
    replace = OrEmpty(replace);
    const size_t searchLength = search ? std::strlen(search) : 0;
    const size_t replaceLength = std::strlen(replace);
    int made = 0;
    while (*s && !out.Full()) {
        // With nothing left to replace, found is null and the remainder is copied in one piece.
        const char* found = (searchLength > 0 && made < max) ? std::strstr(s, search) : nullptr;
        if (!found) {
            out.Put(s, std::strlen(s));
            break;
        }
        out.Put(s, size_t(found - s));
        out.Put(replace, replaceLength);
        ++made;
        // Resumes behind the match in the source, so inserted text is never searched again.
        // Replacing "aa" by "a" in "aaaa" gives "aa" with 2 made, not "a".
        s = found + searchLength;
    }
    return made;
}

StrRev::StrRev(const char* s) {
    Writer out(text_);
    s = OrEmpty(s);
    // Starts at the true end of s, so a source longer than 255 characters keeps its last 255,
    // reversed.
    for (size_t i = std::strlen(s); i > 0 && !out.Full(); --i)
        out.Put(s[i - 1]);
}

SubStr::SubStr(const char* s, int start, int length) {
    s = OrEmpty(s);
    const int total = int(strnlen(s, std::numeric_limits<int>::max()));
    // Built before the early return below, because it is what empties the text when start lies
    // past the end.
    Writer out(text_);
    // For "abcdef" with start -4 and length -1, start becomes 2, n is 4 and then 3, and the result
    // is "cde". A start before the beginning is moved to 0.
    if (start < 0) {
        start += total;
        if (start < 0)
            start = 0;
    } else if (start >= total) {
        return;
    }
    int n = total - start;
    if (length < 0)
        n += length;
    else if (length < n)
        n = length;
    if (n > 0)
        out.Put(s + start, size_t(n));
}
