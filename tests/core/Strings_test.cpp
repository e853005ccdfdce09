/*
 * Checks the free functions that build, compare, convert, search and parse Pascal and C strings.
 * The Pascal functions change their destination in place, so the tests prepare a Buffer, call one
 * or more functions on its bytes and read the result back through PascalText. Guard bytes behind
 * the destinations reveal writes past the end, and small Str31 targets show that the limit follows
 * the destination's own size. Most tests stand alone, while strtok2 carries its place in the text
 * from one call to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_Strings.h"
#include "tests/support/Pascal.h"

namespace {

// A Str255 built from test text, with guard bytes behind it so that a write
// past the 256 bytes shows.
struct Buffer {
    // Only the length byte and the text itself are written, so the bytes behind a short text are
    // left undefined.
    explicit Buffer(const std::string& text = "") {
        std::memset(guard, 0xEE, sizeof guard);
        Set(text);
    }
    void Set(const std::string& text) {
        // The length has to fit one byte, so the text may be at most 255 characters; the copy
        // below relies on this as well.
        bytes[0] = static_cast<unsigned char>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    std::string Text() const { return PascalText(bytes); }
    bool GuardIntact() const {
        for (unsigned char b : guard) {
            if (b != 0xEE)
                return false;
        }
        return true;
    }

    Str255 bytes;
    // Has to stay directly behind bytes, where the first byte written too far lands in guard[0].
    unsigned char guard[16];
};

} // namespace

TEST(Strings, CopyAndAppendAnswerMinusOneForNull) {
    Str255 s = {0};
    EXPECT_EQ(CopyString(nullptr, s), -1);
    EXPECT_EQ(CopyString("a"_p, nullptr), -1);
    EXPECT_EQ(AddString(nullptr, s), -1);
    EXPECT_EQ(AddString("a"_p, nullptr), -1);
    EXPECT_EQ(AddNumToString(1, nullptr), -1);
    EXPECT_EQ(AddCharToString('x', nullptr), -1);
    EXPECT_EQ(ClearString(nullptr), -1);
    // The calls with a null source must leave the valid destination untouched.
    EXPECT_EQ(s[0], 0);
}

TEST(Strings, BuildsTextByCopyAndAppend) {
    Buffer b;
    EXPECT_EQ(CopyString("Level "_p, b.bytes), 0);
    EXPECT_EQ(AddNumToString(-12, b.bytes), 0);
    EXPECT_EQ(AddCharToString(':', b.bytes), 0);
    EXPECT_EQ(AddString(" Tower"_p, b.bytes), 0);
    AddNumToString(0, b.bytes);
    // The smallest 32-bit number has no positive counterpart, so simply negating it before
    // printing would fail.
    AddNumToString(INT32_MIN, b.bytes);
    EXPECT_EQ(b.Text(), "Level -12: Tower0-2147483648");

    // The source grows along with the destination here, so its length has to be taken before
    // anything is appended.
    AddString(b.bytes, b.bytes); // appending itself
    EXPECT_EQ(b.Text(), "Level -12: Tower0-2147483648Level -12: Tower0-2147483648");
}

TEST(Strings, AppendsStopAtTheBuffersCapacity) {
    Buffer b(std::string(250, 'a'));
    AddString(Buffer(std::string(20, 'b')).bytes, b.bytes);
    EXPECT_EQ(b.Text(), std::string(250, 'a') + "bbbbb");
    // The string is full already. Both appends must do nothing, because a length byte raised past
    // 255 would wrap to 0.
    AddCharToString('c', b.bytes);
    AddNumToString(123, b.bytes);
    EXPECT_EQ(b.bytes[0], 255);
    EXPECT_TRUE(b.GuardIntact());

    b.Set(std::string(253, 'a'));
    AddNumToString(-456, b.bytes);
    // Two places are left, so the number is cut in the middle: "-4" fits and "56" is dropped.
    EXPECT_EQ(b.Text(), std::string(253, 'a') + "-4");

    // A Str31 array holds 31 characters whatever is appended or copied.
    struct {
        // A Str31 is 32 bytes, and the array behind it catches any write that assumes the size of
        // a Str255.
        Str31 name;
        unsigned char after[8];
    } record;
    std::memset(&record, 0x55, sizeof record);
    CopyString(Buffer(std::string(40, 'n')).bytes, record.name);
    EXPECT_EQ(record.name[0], 31);
    // Shortening the length to 28 makes room for three characters. "123" fills them, and the two
    // appends after it find the string full.
    record.name[0] = 28;
    AddString("12345"_p, record.name);
    AddCharToString('!', record.name);
    AddNumToString(7, record.name);
    EXPECT_EQ(PascalText(record.name), std::string(28, 'n') + "123");
    CToPStr(std::string(100, 'c').c_str(), record.name);
    EXPECT_EQ(record.name[0], 31);
    ClearString(record.name);
    EXPECT_EQ(record.name[31], 0);
    for (unsigned char b : record.after)
        EXPECT_EQ(b, 0x55);
}

TEST(Strings, ClearStringZeroesTheWholeBuffer) {
    // A full string has a nonzero value in each of its bytes, so one that was not cleared shows.
    Buffer b(std::string(255, 'z'));
    ClearString(b.bytes);
    for (unsigned char c : b.bytes)
        ASSERT_EQ(c, 0);
    EXPECT_TRUE(b.GuardIntact());
}

TEST(Strings, CompStringOrdersNames) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The first characters are compared by their codes, so "Zebra" comes before "apple". Later
    // ones ignore case: "aXc" follows "abd" although 'X' has a lower code than 'b'. When one text
    // is a prefix of the other, the shorter comes first.
    const Case cases[] = {
        {"b", "B", 1},          {"Ab", "aB", -1},  {"aB", "ab", 0},
        {"ab", "abc", -1},      {"abc", "ab", 1},  {"", "", 0},
        {"", "a", -1},          {"a", "", 1},      {"Zebra", "apple", -1},
        {"Apple", "apple", -1}, {"aXc", "abd", 1}, {"abD", "abc", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompString(Buffer(c.a).bytes, Buffer(c.b).bytes), c.expected)
            << c.a << " vs " << c.b;
    }
}

TEST(Strings, EqualStrHonoursCaseAndDiacritics) {
    struct Case {
        std::string a;
        std::string b;
        // The two flags act independently. With case on and diacritics off, "caf\x8E" equals
        // "cafe" but not "cafE". The ligature has a case pair, yet it does not reduce to "a" even
        // with both flags off.
        bool caseSensitive;
        bool diacSensitive;
        bool expected;
    };
    // Mac Roman: 0x8E e-acute, 0x83 E-acute, 0x8A a-umlaut, 0x80 A-umlaut.
    const Case cases[] = {
        {"Hero", "Hero", true, true, true},        {"Hero", "hero", true, true, false},
        {"Hero", "hero", false, true, true},       {"Hero", "Heros", false, false, false},
        {"caf\x8E", "CAF\x83", false, true, true}, {"caf\x8E", "cafe", false, true, false},
        {"caf\x8E", "CAFE", false, false, true},   {"caf\x8E", "cafe", true, false, true},
        {"caf\x8E", "cafE", true, false, false},   {"\x8A", "\x80", true, true, false},
        {"\x8A", "\x80", false, true, true},       {"\x8A", "A", false, false, true},
        {"\xBE", "\xAE", false, true, true}, // ae ligature pair
        {"\xBE", "a", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualStr(Buffer(c.a).bytes, Buffer(c.b).bytes, c.caseSensitive, c.diacSensitive),
                  c.expected)
            << c.a << " vs " << c.b << " case " << c.caseSensitive << " diac " << c.diacSensitive;
    }
}

TEST(Strings, EqualStrAcrossKinds) {
    EXPECT_TRUE(EqualStr("abc", "abc"));
    EXPECT_FALSE(EqualStr("abc", "abd"));
    EXPECT_TRUE(EqualStr("abc", "abc"_p));
    EXPECT_TRUE(EqualStr("abc"_p, "abc"));
    // The C text has to end exactly where the Pascal length says; a longer or shorter one is
    // unequal.
    EXPECT_FALSE(EqualStr("abcd", "abc"_p));
    EXPECT_FALSE(EqualStr("ab", "abc"_p));
    EXPECT_TRUE(EqualStr("", ""_p));
}

TEST(Strings, StripSpacesCollapsesBlanksAndNonBreakingSpaces) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Runs of blanks and 0xCA shrink to one plain space and vanish at both ends. The literals are
    // split after \xCA because a following "b" would be read as another hex digit.
    const Case cases[] = {
        {" \xCA a  \xCA"
         "b  ",
         "a b"},
        {"   ", ""},
        {"\xCA", ""},
        {"", ""},
        {"a\xCA"
         "b",
         "a b"},
        {"no change", "no change"},
    };
    for (const Case& c : cases) {
        Buffer b(c.in);
        StripSpaces(b.bytes);
        EXPECT_EQ(b.Text(), c.out);
    }
}

TEST(Strings, CaseChangesTouchOnlyAscii) {
    Buffer b("hELLO wORLD\xCA"
             "again \x8E");
    // 0xCA separates words here, so "again" gets its capital, while 0x8E is left alone by all
    // three functions.
    SmartcaseString(b.bytes);
    EXPECT_EQ(b.Text(), "Hello World\xCA"
                        "Again \x8E");
    UppercaseString(b.bytes);
    EXPECT_EQ(b.Text(), "HELLO WORLD\xCA"
                        "AGAIN \x8E");
    LowercaseString(b.bytes);
    EXPECT_EQ(b.Text(), "hello world\xCA"
                        "again \x8E");
}

TEST(Strings, WordsAreRunsBetweenSpaces) {
    const Buffer src("  red \xCA green   blue ");
    EXPECT_EQ(CountWords(src.bytes), 4); // 0xCA is a word of its own
    EXPECT_EQ(CountWords(""_p), 0);

    struct Case {
        int n;
        std::string appended;
    };
    // Words are numbered from 1. Numbers outside 1 to 4 append nothing, yet the call still answers
    // the word count.
    const Case cases[] = {{0, ""}, {1, "red"}, {2, "\xCA"}, {3, "green"}, {4, "blue"}, {5, ""}};
    for (const Case& c : cases) {
        Buffer dst(">");
        EXPECT_EQ(AddStringWord(c.n, src.bytes, dst.bytes), 4);
        EXPECT_EQ(dst.Text(), ">" + c.appended) << "word " << c.n;
    }

    Buffer full(std::string(253, 'x'));
    AddStringWord(3, src.bytes, full.bytes);
    // Only "gr" of "green" fits into the two places left.
    EXPECT_EQ(full.Text(), std::string(253, 'x') + "gr");
}

TEST(Strings, FourCharacterCodes) {
    // Codes are exactly four characters: short text is filled up with spaces, and longer text is
    // cut.
    EXPECT_EQ(GetCodeFromString("ab"_p), FourCC("ab  "));
    EXPECT_EQ(GetCodeFromString(""_p), FourCC("    "));
    EXPECT_EQ(GetCodeFromString("levels"_p), FourCC("leve"));
    Str31 s;
    GetStringFromCode(s, FourCC("PICT"));
    EXPECT_EQ(PascalText(s), "PICT");
}

TEST(Strings, ExtensionsAndArraySuffixes) {
    Buffer name("Room.plist");
    Str31 ext;
    GetStringExtension(name.bytes, ext, '.');
    EXPECT_EQ(PascalText(ext), "plist");
    // The extension starts behind the first separator, not the last, so "a.b.c" gives "b.c".
    GetStringExtension(Buffer("a.b.c").bytes, ext, '.');
    EXPECT_EQ(PascalText(ext), "b.c");
    GetStringExtension(Buffer("Room").bytes, ext, '.');
    EXPECT_EQ(PascalText(ext), "");
    GetStringExtension(Buffer("x." + std::string(100, 'e')).bytes, ext, '.');
    EXPECT_EQ(ext[0], 31);

    StripStringExtension(name.bytes, '.');
    EXPECT_EQ(name.Text(), "Room");
    // Without a separator there is nothing to strip, so a second call changes nothing.
    StripStringExtension(name.bytes, '.');
    EXPECT_EQ(name.Text(), "Room");

    Buffer map("map[16][32]");
    EXPECT_EQ(GetStringArrayDimensions(map.bytes), 2);
    EXPECT_EQ(GetStringArraySize(map.bytes, 0), 16);
    EXPECT_EQ(GetStringArraySize(map.bytes, 1), 32);
    // Indexes start at 0, and one beyond the last dimension answers -3.
    EXPECT_EQ(GetStringArraySize(map.bytes, 2), -3);
    StripStringArray(map.bytes);
    EXPECT_EQ(map.Text(), "map");

    EXPECT_EQ(GetStringArrayDimensions(nullptr), -1);
    // Null answers -1 and unbalanced brackets answer -2, so a caller has to check for negative
    // values before using the count.
    EXPECT_EQ(GetStringArrayDimensions("a[2]]"_p), -2);
    EXPECT_EQ(GetStringArraySize("a[3]"_p, 1), -3);
    // A name without brackets answers 0 for index 0 rather than the -3 of a missing dimension.
    EXPECT_EQ(GetStringArraySize("a"_p, 0), 0);
    EXPECT_EQ(GetStringArraySize("a[2]]"_p, 0), -2);
    EXPECT_EQ(GetStringArraySize(nullptr, 0), -1);
    // Sizes stop at 32767, the largest 16-bit signed value.
    EXPECT_EQ(GetStringArraySize("a[99999999999]"_p, 0), 32767);
}

TEST(Strings, PStringToDouble) {
    double value = -1;
    PStringToDouble(""_p, &value);
    // Empty text gives NaN, while text that is present but holds no number gives 0.
    EXPECT_TRUE(std::isnan(value));
    PStringToDouble("."_p, &value);
    EXPECT_EQ(value, 0.0);
    value = -1;
    PStringToDouble("x"_p, &value);
    EXPECT_EQ(value, 0.0);
    PStringToDouble("2.25"_p, &value);
    EXPECT_EQ(value, 2.25);
    // The exponent is read, and the text behind the number is ignored.
    PStringToDouble("-3e2 rest"_p, &value);
    EXPECT_EQ(value, -300.0);
}

TEST(Strings, ConvertsBetweenKinds) {
    Buffer b;
    const std::string longText(300, 'q');
    CToPStr(longText.c_str(), b.bytes);
    EXPECT_EQ(b.Text(), std::string(255, 'q'));
    EXPECT_TRUE(b.GuardIntact());

    char c[256];
    PToCStr("abc"_p, c);
    EXPECT_STREQ(c, "abc");
    PToCStr(""_p, c);
    EXPECT_STREQ(c, "");

    char copy[8];
    EXPECT_EQ(CopyCString("hey", copy), 0);
    EXPECT_STREQ(copy, "hey");
    EXPECT_EQ(CopyCString(nullptr, copy), -1);
}

TEST(Strings, CharacterTests) {
    // Covers all 256 values: tab to carriage return (9 to 13) and the space count, while 0xCA does
    // not. The cast keeps values above 127 from turning negative.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(WhiteSpace(static_cast<unsigned char>(c)), (c >= 9 && c <= 13) || c == 32) << c;
    EXPECT_TRUE(CharInCStr('b', "abc"));
    EXPECT_FALSE(CharInCStr('d', "abc"));
    // The terminator does not count as a character of the text, unlike with strchr.
    EXPECT_FALSE(CharInCStr(0, "abc"));
    EXPECT_TRUE(CharInPStr('c', "abc"_p));
    EXPECT_FALSE(CharInPStr('d', "abc"_p));
}

TEST(Strings, BoundedCopies) {
    char dst[8];
    std::memset(dst, 'x', sizeof dst);
    EXPECT_EQ(strcpylen(dst, "ab", 5), 2u);
    // The rest of the five places is filled with zeros and one more follows as terminator, so six
    // bytes are written and the last two keep their 'x'.
    EXPECT_EQ(std::memcmp(dst, "ab\0\0\0\0xx", 8), 0);
    EXPECT_EQ(strcpylen(dst, "abcdefg", 3), 3u);
    EXPECT_STREQ(dst, "abc");

    // The maximum leaves out the terminator, so 7 is the most an 8-byte array can take.
    EXPECT_EQ(strcpymax(dst, "abcdefghij", 7), 7u);
    EXPECT_STREQ(dst, "abcdefg");
    EXPECT_EQ(strcpymax(dst, "ab", 7), 2u);

    char cat[8] = "ab";
    // The maximum applies to the joined text: "ab" leaves room for five more characters.
    EXPECT_EQ(strcatmax(cat, "cdefghij", 7), 7u);
    EXPECT_STREQ(cat, "abcdefg");
    EXPECT_EQ(strcatmax(cat, "z", 5), 7u); // already longer than max: unchanged
    EXPECT_STREQ(cat, "abcdefg");

    EXPECT_EQ(strcmplen("abcx", "abcy", 3), 0);
    // The answer is just equal or different, not an order: strcmp would be negative here.
    EXPECT_EQ(strcmplen("abcx", "abcy", 4), 1);
    EXPECT_EQ(strcmplen("ab", "ab", 10), 0);
    EXPECT_EQ(strcmplen("ab", "abc", 10), 1);
}

TEST(Strings, SearchingAndCounting) {
    // The third argument is where the search starts, but the result still counts from the
    // beginning of the text.
    EXPECT_EQ(strpos("abcabc", 'a', 1), 3);
    EXPECT_EQ(strpos("abcabc", 'a', 0), 0);
    EXPECT_EQ(strpos("abcabc", 'z', 0), -1);
    EXPECT_EQ(strpos("ab", 'b', 5), -1);
    EXPECT_EQ(strrpos("abcabc", 'a', 0), 3);
    // The start is a lower bound for the backward search too; the last 'a' is at 3, before 4.
    EXPECT_EQ(strrpos("abcabc", 'a', 4), -1);
    EXPECT_EQ(strcount("abcabc", 'a', 0), 2);
    EXPECT_EQ(strcount("abcabc", 'a', 1), 1);

    EXPECT_EQ(strpos("abcabc", "bc", 2), 4);
    EXPECT_EQ(strpos("ab", "b", 5), -1);
    EXPECT_EQ(strpos("ab", "b", 2), -1);
    EXPECT_EQ(strpos("ab", "", 0), -1);
    // Matches do not overlap: two from the beginning, and one in the three characters left from
    // offset 1.
    EXPECT_EQ(strcount("aaaa", "aa", 0), 2);
    EXPECT_EQ(strcount("aaaa", "aa", 1), 1);
    EXPECT_EQ(strcount("aaaa", "", 0), 0);
    EXPECT_EQ(strrpos("aaaa", "aa", 0), 2);
    // The answer is the last of the matches counted from the front without overlap. In "aaa" the
    // match at 0 uses two characters and one is left, so the result is 0 and not 1.
    EXPECT_EQ(strrpos("aaa", "aa", 0), 0);
    EXPECT_EQ(strrpos("xyz", "q", 0), -1);
}

TEST(Strings, Strtok2SplitsAtWholeDelimiters) {
    char text[] = "a::b::::c";
    std::vector<std::string> tokens;
    // The text goes in with the first call, and null continues from the place kept between calls.
    // Two delimiters in a row give an empty token, which strtok would skip.
    for (char* t = strtok2(text, "::"); t; t = strtok2(nullptr, "::"))
        tokens.emplace_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(strtok2(nullptr, "::"), nullptr);

    char single[] = "whole";
    // An empty delimiter splits nothing, so the whole text is the single token.
    EXPECT_STREQ(strtok2(single, ""), "whole");
    EXPECT_EQ(strtok2(nullptr, ""), nullptr);
}

TEST(Strings, ParseNum) {
    struct Case {
        const char* text;
        int value;
        unsigned char ok;
    };
    // Blanks, plus signs and zeros may come first, even mixed, so " \t\r\n+0+5" is 5. A second
    // minus or anything behind the digits fails with value 0 and flag 0. Empty text and a lone "-"
    // pass as 0, and numbers out of range stop at the int limits.
    const Case cases[] = {
        {"007", 7, 1},
        {"7a", 0, 0},
        {"+-3", -3, 1},
        {"0042", 42, 1},
        {"", 0, 1},
        {"0", 0, 1},
        {"12 ", 0, 0},
        {" \t\r\n+0+5", 5, 1},
        {"-", 0, 1},
        {"--1", 0, 0},
        {"-0042", -42, 1},
        {"2147483647", 2147483647, 1},
        {"99999999999", INT_MAX, 1},
        {"-99999999999", INT_MIN, 1},
    };
    for (const Case& c : cases) {
        // Neither answer uses 9, so a flag that was not written shows.
        unsigned char ok = 9;
        EXPECT_EQ(ParseNum(c.text, &ok), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseNum("15"), 15);
}

TEST(Strings, NumToStringLengthPadsWithZeros) {
    struct Case {
        int32_t n;
        int width;
        const char* text;
    };
    // The width is a minimum, and the zeros go in front of the sign: -5 at width 4 is "00-5".
    // Width 40 is cut to 11 characters so that the result fits the buffer.
    const Case cases[] = {
        {-5, 4, "00-5"}, {42, 5, "00042"}, {12345, 3, "12345"}, {7, 0, "7"}, {1, 40, "00000000001"},
    };
    for (const Case& c : cases) {
        // Holds the longest 32-bit number, "-2147483648" with 11 characters, and the terminator.
        char buf[12];
        EXPECT_STREQ(NumToStringLength(c.n, buf, c.width), c.text);
    }
}
