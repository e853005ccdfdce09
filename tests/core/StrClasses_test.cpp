/*
 * Checks the string classes that do their work while being constructed: the arguments go in, and
 * the finished object is then read as its own text. Str and its relatives are compared as C
 * strings, PStr and its relatives through PascalText, and both kinds hold at most 255 characters.
 * Many cases therefore feed in 300 characters or a result that would grow past the limit, and
 * expect a clean cut. Each test builds its own objects and shares nothing with the others, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/QN_StrClasses.h"
#include "tests/support/Pascal.h"

TEST(StrClasses, ObjectsAreTheirTexts) {
    Str s("abc");
    // The text has to start at the object's own address. A virtual function or a member placed in
    // front of it would shift the text and break code that treats the object as a plain 256-byte
    // string.
    EXPECT_EQ(static_cast<const void*>(static_cast<char*>(s)), static_cast<const void*>(&s));
    PStr p("abc");
    EXPECT_EQ(static_cast<const void*>(static_cast<StringPtr>(p)), static_cast<const void*>(&p));
    EXPECT_EQ(sizeof(Str), 256u);
    EXPECT_EQ(sizeof(PStr), 256u);
    EXPECT_EQ(sizeof(SubStr), 256u);
}

TEST(StrClasses, StrFromTexts) {
    const std::string longText(300, 'w');
    Str s(longText.c_str());
    // One of the 256 bytes is kept for the terminator, so 300 characters are cut to 255.
    EXPECT_EQ(s.len(), 255);
    EXPECT_EQ(std::string(s), std::string(255, 'w'));

    EXPECT_STREQ(Str(""_p), "");
    EXPECT_STREQ(Str("Room 1"_p), "Room 1");
    // A null text counts as an empty one.
    EXPECT_STREQ(Str(static_cast<const char*>(nullptr)), "");
    EXPECT_STREQ(Str(), "");

    Str t("first");
    t = "second"_p;
    EXPECT_STREQ(t, "second");
    // Source and destination are the same bytes here, so an assignment that cleared the
    // destination first would lose the text.
    t = static_cast<const char*>(t); // its own text
    EXPECT_STREQ(t, "second");
    t.set("third");
    EXPECT_STREQ(t, "third");
}

TEST(StrClasses, StrFormatsPrintfStyle) {
    EXPECT_STREQ(Str("%d", 42), "42");
    EXPECT_STREQ(Str("%d", static_cast<int8_t>(-3)), "-3");
    // The value must arrive unsigned: the same byte read as signed would print -56.
    EXPECT_STREQ(Str("%u", static_cast<uint8_t>(200)), "200");
    EXPECT_STREQ(Str("%ld items", 7L), "7 items");
    // A Str passed for %s has to reach the formatter as a text pointer, not as a 256-byte object.
    EXPECT_STREQ(Str("%s and %s", "this", Str("that")), "this and that");
    EXPECT_STREQ(Str("%.2f", 2.5), "2.50");
    // 1.25 is exact in binary, so the tie rounds to the even digit and gives 1.2, padded to width
    // 5.
    EXPECT_STREQ(Str("%5.1f|%-3d|%c%%", 1.25, 7, 'x'), "  1.2|7  |x%");
    EXPECT_STREQ(Str("%*d", 4, 9), "   9");

    const std::string longText(300, 'k');
    Str s("%s", longText.c_str());
    EXPECT_EQ(s.len(), 255);

    // Outside text is only ever an argument; its "%" are printed as they are.
    Str outside("%s", "100%s %n");
    EXPECT_STREQ(outside, "100%s %n");

    Str reused;
    EXPECT_STREQ(reused.set("%d-%d", 1, 2), "1-2");
}

TEST(StrClasses, PStrAndJoins) {
    EXPECT_EQ(PStr("")[0], 0);
    EXPECT_EQ(PascalText(PStr("abc")), "abc");
    const std::string longText(300, 'p');
    EXPECT_EQ(PascalText(PStr(longText.c_str())), std::string(255, 'p'));
    EXPECT_EQ(PascalText(PStr(Str("%d", 12))), "12");

    const std::string a(200, 'a');
    const std::string b(200, 'b');
    JoinCStrs2 joined(a.c_str(), b.c_str(), nullptr);
    // The first text takes 200 of the 255 places, which leaves 55 for the second.
    EXPECT_EQ(std::string(joined), a + std::string(55, 'b'));
    // The argument list ends at the first null, here written as 0, so "never" is not joined.
    EXPECT_STREQ(JoinCStrs2("x", "y", 0, "never"), "xy");
    EXPECT_STREQ(JoinCStrs2("x", Str("%d", 5), nullptr), "x5");

    EXPECT_EQ(PascalText(JoinPStrs2("Level "_p, PStr("3"), ": "_p, nullptr)), "Level 3: ");
    EXPECT_EQ(PascalText(JoinPStrs2("a"_p, nullptr, "b"_p, nullptr)), "a");
    const PStr longP(std::string(200, 'q').c_str());
    JoinPStrs2 clamped(longP, longP, longP, nullptr);
    EXPECT_EQ(PascalText(clamped), std::string(255, 'q'));
}

TEST(StrClasses, Comparisons) {
    EXPECT_TRUE(Str("abc") == Str("abc"));
    EXPECT_FALSE(Str("abc") == Str("abd"));
    EXPECT_TRUE(Str("abc") == PStr("abc"));
    // The kinds store their length differently, one by terminator and one by length byte, and a
    // shared prefix is not enough for equality.
    EXPECT_FALSE(Str("abc") == PStr("ab"));
    EXPECT_TRUE(PStr("abc") == Str("abc"));
    EXPECT_TRUE(PStr("abc") == PStr("abc"));
    EXPECT_FALSE(PStr("abc") == PStr("ABC"));
}

TEST(StrClasses, NumbersAndTexts) {
    EXPECT_EQ(NumStr("-42"_p), -42);
    EXPECT_EQ(NumStr("+17"), 17);
    EXPECT_EQ(NumStr("12abc"), 12);
    EXPECT_EQ(NumStr(""), 0);
    // A number too large for 32 bits stops at the maximum instead of wrapping.
    EXPECT_EQ(NumStr("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(DoubStr("2.25"_p), 2.25);
    EXPECT_EQ(DoubStr("-0.5"), -0.5);
    // Empty text gives NaN, which sets it apart from a written zero. NaN differs from itself, so
    // isnan is needed here.
    EXPECT_TRUE(std::isnan(DoubStr("")));
    EXPECT_EQ(PascalText(StrDoub(2.5, 2)), "2.5");
    EXPECT_STREQ(Chr('x'), "x");
    EXPECT_STREQ(Chr(0), "");
}

TEST(StrClasses, DoubleToPStringDropsTrailingZeros) {
    struct Case {
        double value;
        short decimals;
        const char* text;
    };
    // The decimals are an upper limit: 2.50 at 2 places becomes "2.5". Zeros before the point
    // stay, so 100 remains "100", and a negative count works like 0.
    const Case cases[] = {
        {2.50, 2, "2.5"},   {100.0, 2, "100"}, {3.0, 0, "3"},         {10.0, 1, "10"},
        {-0.5, 3, "-0.5"},  {0.0, 2, "0"},     {1.23456, 3, "1.235"}, {100.0, 0, "100"},
        {0.125, 2, "0.12"}, // printf's own rounding of the binary value
        {5.0, -2, "5"},
    };
    for (const Case& c : cases) {
        Str255 out;
        DoubleToPString(c.value, c.decimals, out);
        EXPECT_EQ(PascalText(out), c.text) << c.value << " at " << c.decimals;
    }
    // The old text makes sure that NaN really empties the string rather than leaving it untouched.
    Str255 out = {3, 'o', 'l', 'd'};
    DoubleToPString(std::numeric_limits<double>::quiet_NaN(), 2, out);
    EXPECT_EQ(out[0], 0);

    // A Str31 receives at most 31 characters.
    Str31 shortOut;
    // 1e40 has 41 digits before the point, so the 31-character limit cuts into the number itself.
    DoubleToPString(1e40, 1, shortOut);
    EXPECT_EQ(shortOut[0], 31);
}

TEST(StrClasses, CaseOperations) {
    EXPECT_STREQ(StrToUpper("abc Z9\x8E"), "ABC Z9\x8E");
    EXPECT_STREQ(StrToLower("ABC z9\x83"), "abc z9\x83");
    EXPECT_STREQ(UCFirst("abc"), "Abc");
    EXPECT_STREQ(LCFirst("ABC"), "aBC");
    EXPECT_STREQ(UCFirst(""), "");

    struct Case {
        const char* text;
        char sep;
        const char* upper;
        const char* lower;
    };
    // Only the first letter of a word changes; "THE" becomes "tHE". Separator 0 splits at blanks,
    // tabs and line ends, and repeated separators do no harm.
    const Case cases[] = {
        {"the old man", 0, "The Old Man", "the old man"},
        {"x-y-z", '-', "X-Y-Z", "x-y-z"},
        {"THE\tOLD\nMAN", 0, "THE\tOLD\nMAN", "tHE\toLD\nmAN"},
        {"--ab--cd", '-', "--Ab--Cd", "--ab--cd"},
        {"  lead", 0, "  Lead", "  lead"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(UCWords(c.text, c.sep), c.upper) << c.text;
        EXPECT_STREQ(LCWords(c.text, c.sep), c.lower) << c.text;
    }
}

TEST(StrClasses, TrimsAndPads) {
    EXPECT_STREQ(LTrim("xxab", 'x'), "ab");
    EXPECT_STREQ(LTrim(" \t\nab "), "ab ");
    EXPECT_STREQ(RTrim("ab  "), "ab");
    EXPECT_STREQ(RTrim("   "), "");
    EXPECT_STREQ(RTrim("abyy", 'y'), "ab");
    // The number is how many characters to add, not the final width: "7" with 2 gives three
    // characters.
    EXPECT_STREQ(LPad("7", 2, '0'), "007");
    EXPECT_STREQ(LPad("42", 0, '0'), "42");
    EXPECT_STREQ(RPad("ab", 3, '.'), "ab...");

    const std::string text250(250, 'r');
    RPad padded(text250.c_str(), 10, '+');
    EXPECT_EQ(std::string(padded), text250 + "+++++");
    LPad lpadded("tail", 1000, ' ');
    // The padding goes in front and fills all 255 places, which pushes "tail" out completely.
    EXPECT_EQ(std::string(lpadded), std::string(255, ' '));

    EXPECT_STREQ(Repeat("ab", 3), "ababab");
    EXPECT_STREQ(Repeat("ab", 0), "");
    EXPECT_STREQ(Repeat("", 5), "");
    Repeat many("abc", 100);
    EXPECT_EQ(std::strlen(many), 255u);
    // 255 characters are exactly 85 copies of "abc", so the cut text still ends in a whole copy.
    EXPECT_EQ(std::string(many).substr(252), "abc");
}

TEST(StrClasses, StrReplace) {
    EXPECT_STREQ(StrReplace("a.b.c", '.', '/', 1), "a/b.c");
    EXPECT_STREQ(StrReplace("a.b.c", '.', '/'), "a/b/c");
    EXPECT_STREQ(StrReplace("a.b.c", '.', '/', 0), "a.b.c");
    EXPECT_STREQ(StrReplace("a.b.c", 0, '/'), "a.b.c");

    // Passed by pointer, the count works both ways: it goes in as the limit, 5, and comes back as
    // the number of replacements made, 2.
    int count = 5;
    EXPECT_STREQ(StrReplace("a.b.c", '.', '/', &count), "a/b/c");
    EXPECT_EQ(count, 2);
    count = 1;
    EXPECT_STREQ(StrReplace("a.b.c", '.', '/', &count), "a/b.c");
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(StrReplace("a.b.c", '.', '/', static_cast<int*>(nullptr)), "a/b/c");

    count = 10;
    // Matches do not overlap; the search goes on behind each one, so "aaaa" holds two.
    EXPECT_STREQ(StrReplace("aaaa", "aa", "b", &count), "bb");
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(StrReplace("one two one", "one", "1"), "1 two 1");
    EXPECT_STREQ(StrReplace("one two one", "one", "1", 1), "1 two one");
    EXPECT_STREQ(StrReplace("abc", "b", ""), "ac");
    count = 3;
    // An empty search text matches nothing, and the count is still written, as 0.
    EXPECT_STREQ(StrReplace("abc", "", "x", &count), "abc");
    EXPECT_EQ(count, 0);

    StrReplace grown(std::string(100, 'a').c_str(), "a", "xyz");
    EXPECT_EQ(std::strlen(grown), 255u);
    EXPECT_EQ(std::string(grown).substr(0, 6), "xyzxyz");
}

TEST(StrClasses, StrRevAndSubStr) {
    EXPECT_STREQ(StrRev("abc"), "cba");
    EXPECT_STREQ(StrRev(""), "");

    struct Case {
        const char* text;
        int start;
        int length;
        const char* part;
    };
    // A negative start counts from the end and stops at the beginning, so -10 in "abc" starts at
    // 0. A negative length leaves out that many characters at the end: from 2 with -1, "cdef"
    // becomes "cde".
    const Case cases[] = {
        {"abcdef", 1, 3, "bcd"},  {"abcdef", -2, 5, "ef"},
        {"abcdef", 2, -1, "cde"}, {"abc", 5, 1, ""},
        {"abc", -10, 2, "ab"},    {"abc", 3, 1, ""},
        {"abcdef", 0, -6, ""},    {"abcdef", 0, -10, ""},
        {"abcdef", -3, -1, "de"}, {"abcdef", 0, 100, "abcdef"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(SubStr(c.text, c.start, c.length), c.part)
            << c.text << " " << c.start << " " << c.length;
    }
    const std::string longText = std::string(300, 'm') + "end";
    EXPECT_EQ(std::strlen(SubStr(longText.c_str(), 0, 1000)), 255u);
    // The start is counted in the full 303 characters, not in a copy already cut to 255, or "end"
    // would be out of reach.
    EXPECT_STREQ(SubStr(longText.c_str(), -3, 3), "end");
}
