// Small value objects that carry a text inside themselves and convert to a
// text pointer, built on the spot inside a call: Str("%d", n) formats,
// PStr(text) gives a length-prefixed copy, JoinPStrs2(a, b, 0) joins, and the
// operation objects (StrToUpper, LTrim, SubStr, StrReplace ...) hold the
// result of one operation on a zero-terminated text. Every text is cut at 255
// characters; nothing allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/core/QN_Strings.h"

class PStrClass;

// Base of the objects that hold a zero-terminated text of at most 255
// characters. The text is the object's only content, so the object's address
// is the text's address.
class StrClass {
public:
    StrClass() {}

    operator char*() { return text_; }
    operator const char*() const { return text_; }

    bool operator==(const StrClass& other) const;
    bool operator==(const PStrClass& other) const;

protected:
    char text_[256];
};

// Base of the objects that hold a length-prefixed text (a Str255).
class PStrClass {
public:
    PStrClass() {}

    operator StringPtr() { return text_; }
    operator ConstStringPtr() const { return text_; }

    bool operator==(const StrClass& other) const;
    // Exact comparison: EqualStr(a, b, 1, 1).
    bool operator==(const PStrClass& other) const;

protected:
    Str255 text_;
};

static_assert(sizeof(StrClass) == 256 && sizeof(PStrClass) == 256);

namespace strformat {

// What printf expects to find for one argument.
enum class ArgKind { Int, Long, Double, LongDouble, Text, Pointer, Unusable };

template <class T> consteval ArgKind KindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) {
        return KindOf<std::underlying_type_t<U>>();
    } else if constexpr (std::is_integral_v<U>) {
        return sizeof(U) <= sizeof(int) ? ArgKind::Int : ArgKind::Long;
    } else if constexpr (std::is_same_v<U, long double>) {
        return ArgKind::LongDouble;
    } else if constexpr (std::is_floating_point_v<U>) {
        return ArgKind::Double;
    } else if constexpr (std::is_base_of_v<StrClass, U>) {
        return ArgKind::Text;
    } else if constexpr (std::is_array_v<U> || std::is_pointer_v<std::decay_t<U>>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<std::decay_t<U>>>;
        if constexpr (std::is_same_v<Pointee, char> || std::is_same_v<Pointee, signed char> ||
                      std::is_same_v<Pointee, unsigned char>)
            return ArgKind::Text;
        else
            return ArgKind::Pointer;
    } else {
        return ArgKind::Unusable;
    }
}

// Deliberately not constexpr: reaching it while a format is checked at
// compile time makes the call that gave the format ill-formed.
void FormatDoesNotMatchItsArguments();

consteval bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks a printf format and checks each conversion against the argument kinds
// in order. %n and unknown conversions are refused, as are too few or too many
// arguments.
consteval void CheckFormat(const char* f, const ArgKind* kinds, size_t count) {
    size_t next = 0;
    auto take = [&](ArgKind wanted) {
        if (next >= count || kinds[next] != wanted)
            FormatDoesNotMatchItsArguments();
        ++next;
    };
    for (; *f; ++f) {
        if (*f != '%')
            continue;
        ++f;
        if (*f == '%')
            continue;
        while (*f == '-' || *f == '+' || *f == ' ' || *f == '#' || *f == '0')
            ++f;
        if (*f == '*') {
            take(ArgKind::Int);
            ++f;
        }
        while (IsDigit(*f))
            ++f;
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                take(ArgKind::Int);
                ++f;
            }
            while (IsDigit(*f))
                ++f;
        }
        int longs = 0;
        bool longDouble = false;
        while (*f == 'h' || *f == 'l' || *f == 'L' || *f == 'z' || *f == 'j' || *f == 't') {
            if (*f == 'l' || *f == 'z' || *f == 'j' || *f == 't')
                ++longs;
            if (*f == 'L')
                longDouble = true;
            ++f;
        }
        switch (*f) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            take(longs ? ArgKind::Long : ArgKind::Int);
            break;
        case 'c':
            if (longs)
                FormatDoesNotMatchItsArguments();
            take(ArgKind::Int);
            break;
        case 's':
            if (longs)
                FormatDoesNotMatchItsArguments();
            take(ArgKind::Text);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            take(longDouble ? ArgKind::LongDouble : ArgKind::Double);
            break;
        case 'p':
            if (next < count && kinds[next] == ArgKind::Text)
                take(ArgKind::Text);
            else
                take(ArgKind::Pointer);
            break;
        default:
            FormatDoesNotMatchItsArguments();
            return;
        }
    }
    if (next != count)
        FormatDoesNotMatchItsArguments();
}

// A printf format that must be known at compile time and must fit the
// arguments that follow it. Outside text can therefore never become a
// format: it goes through "%s".
template <class... Args> class Format {
public:
    template <class Text>
    requires std::is_convertible_v<const Text&, const char*>
    consteval Format(const Text& format) : text(format) {
        constexpr ArgKind kinds[] = {KindOf<Args>()..., ArgKind::Unusable};
        CheckFormat(text, kinds, sizeof...(Args));
    }

    const char* text;
};

// Hands an argument to printf: text objects as their text pointer.
template <class T> auto Pass(const T& value) {
    if constexpr (std::is_base_of_v<StrClass, T>)
        return static_cast<const char*>(value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<std::underlying_type_t<T>>(value);
    else if constexpr (std::is_array_v<T>)
        return static_cast<const std::remove_extent_t<T>*>(value);
    else
        return value;
}

} // namespace strformat

// A zero-terminated text of at most 255 characters.
class Str : public StrClass {
public:
    Str() { text_[0] = 0; }
    // At most 255 characters of s; null gives an empty text.
    Str(const char* s) { set(s); }
    // The n characters of p.
    Str(ConstStringPtr p) { set(p); }

    // Formats printf-style, cut after 255 characters. The format is checked
    // against the arguments at compile time.
    template <class First, class... Rest>
    Str(strformat::Format<std::type_identity_t<First>, std::type_identity_t<Rest>...> format,
        const First& first, const Rest&... rest) {
        Print(format.text, first, rest...);
    }

    Str& operator=(const char* s) { return set(s); }
    Str& operator=(ConstStringPtr p) { return set(p); }

    Str& set(const char* s);
    Str& set(ConstStringPtr p);
    template <class First, class... Rest>
    Str& set(strformat::Format<std::type_identity_t<First>, std::type_identity_t<Rest>...> format,
             const First& first, const Rest&... rest) {
        Print(format.text, first, rest...);
        return *this;
    }

    int len() const;

private:
    // Formats through a separate buffer: an argument may be this object's own
    // text, and printf must not read what it is writing.
    template <class... Args> void Print(const char* format, const Args&... args) {
        char result[sizeof text_];
        if (std::snprintf(result, sizeof result, format, strformat::Pass(args)...) < 0)
            result[0] = 0;
        std::memcpy(text_, result, sizeof text_);
    }
};

// A length-prefixed copy of at most the first 255 characters of a
// zero-terminated text.
class PStr : public PStrClass {
public:
    PStr(const char* s);
};

// The concatenation of zero-terminated texts up to the first null argument
// (0, nullptr), cut at 255 characters.
class JoinCStrs2 : public StrClass {
public:
    template <class... Rest> JoinCStrs2(const char* first, const Rest&... rest) {
        text_[0] = 0;
        (void)(Append(first) && (Append(rest) && ...));
    }

private:
    template <class T> bool Append(const T& text) {
        if constexpr (std::is_integral_v<T> || std::is_null_pointer_v<T>)
            return false;
        else
            return Append(static_cast<const char*>(text));
    }
    bool Append(const char* text);
};

// The concatenation of length-prefixed texts up to the first null argument,
// cut at 255 characters.
class JoinPStrs2 : public PStrClass {
public:
    template <class... Rest> JoinPStrs2(ConstStringPtr first, const Rest&... rest) {
        text_[0] = 0;
        (void)(Append(first) && (Append(rest) && ...));
    }

private:
    template <class T> bool Append(const T& text) {
        if constexpr (std::is_integral_v<T> || std::is_null_pointer_v<T>)
            return false;
        else
            return Append(static_cast<ConstStringPtr>(text));
    }
    bool Append(ConstStringPtr text);
};

// The text of DoubleToPString(value, decimals).
class StrDoub : public PStrClass {
public:
    StrDoub(double value, int8_t decimals);
};

// A one-character text (empty for 0).
class Chr : public StrClass {
public:
    Chr(char c);
};

// The value of a decimal text: an optional sign and digits, read up to the
// first other character; values beyond 32 bits saturate.
int32_t NumStr(ConstStringPtr p);
int32_t NumStr(const char* s);
// The value of a text read by PStringToDouble.
double DoubStr(ConstStringPtr p);
double DoubStr(const char* s);
// Formats value with the given number of decimals, then drops trailing zeros
// (at most decimals of them) and a trailing point: 2.50 at 2 gives "2.5",
// 100 at 2 gives "100". NaN gives an empty text; negative counts act as 0.
void DoubleToPString(double value, short decimals, PStrDest out);

// ---- Operation objects: one operation on a zero-terminated text, the result
// cut at 255 characters; the argument is never changed; null reads as empty.
// Case changes touch only A-Z and a-z.

class StrToUpper : public StrClass {
public:
    StrToUpper(const char* s);
};

class StrToLower : public StrClass {
public:
    StrToLower(const char* s);
};

// Only the first character made upper or lower case.
class UCFirst : public StrClass {
public:
    UCFirst(const char* s);
};

class LCFirst : public StrClass {
public:
    LCFirst(const char* s);
};

// The first character of every word made upper or lower case. With sep, a
// word starts at a character other than sep that follows sep; with 0, at a
// character other than white space that follows white space. The text counts
// as preceded by a separator.
class UCWords : public StrClass {
public:
    UCWords(const char* s, char sep = 0);
};

class LCWords : public StrClass {
public:
    LCWords(const char* s, char sep = 0);
};

// Without the leading (LTrim) or trailing (RTrim) characters equal to c, or
// white space when c is 0.
class LTrim : public StrClass {
public:
    LTrim(const char* s, char c = 0);
};

class RTrim : public StrClass {
public:
    RTrim(const char* s, char c = 0);
};

// n copies of c before (LPad) or after (RPad) s, whatever the length of s.
class LPad : public StrClass {
public:
    LPad(const char* s, int n, char c);
};

class RPad : public StrClass {
public:
    RPad(const char* s, int n, char c);
};

// s repeated n times.
class Repeat : public StrClass {
public:
    Repeat(const char* s, int n);
};

// The limit of StrReplace that means "every occurrence".
constexpr int kStrReplaceNoLimit = 134217727;

// s with occurrences replaced from the left, at most max of them (none when
// max is below 1). The counter forms read the limit from *count (no limit
// when count is null) and store the number of replacements made there. Text
// occurrences are taken without overlap; an empty search or a from of 0
// replaces nothing.
class StrReplace : public StrClass {
public:
    StrReplace(const char* s, char from, char to, int max = kStrReplaceNoLimit);
    StrReplace(const char* s, char from, char to, int* count);
    StrReplace(const char* s, const char* search, const char* replace,
               int max = kStrReplaceNoLimit);
    StrReplace(const char* s, const char* search, const char* replace, int* count);

private:
    int ReplaceChars(const char* s, char from, char to, int max);
    int ReplaceTexts(const char* s, const char* search, const char* replace, int max);
};

// The characters of s in reverse order.
class StrRev : public StrClass {
public:
    StrRev(const char* s);
};

// Part of s from start (negative: counted from the end) for length characters
// (negative: all but the last -length of the rest).
class SubStr : public StrClass {
public:
    SubStr(const char* s, int start, int length);
};
