/*
 * Converts text between Mac Roman and UTF-8, and between UTF-8 and Pascal strings, and compares
 * the results with fixed bytes; the tests share no state.
 */
#include <gtest/gtest.h>

#include "engine/platform/QN_MacRoman.h"

TEST(MacRoman, ConvertsBothWays) {
    struct Case {
        std::string macRoman;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain", "plain"},         {"\xA5 Piece Masks", "\xE2\x80\xA2 Piece Masks"}, // bullet
        {"caf\x8E", "caf\xC3\xA9"},                                                   // e acute
        {"\xCA", "\xC2\xA0"},     // non-breaking space
        {"\xF0", "\xEF\xA3\xBF"}, // the Apple logo, private use
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacRomanToUtf8(c.macRoman), c.utf8) << c.macRoman;
        EXPECT_EQ(Utf8ToMacRoman(c.utf8), c.macRoman) << c.utf8;
    }
}

TEST(MacRoman, EveryHighByteRoundTrips) {
    // The two calls undo each other only if the 128 bytes from 0x80 to 0xFF have distinct UTF-8
    // forms; two bytes sharing one would fail here.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        std::string one(1, char(byte));
        EXPECT_EQ(Utf8ToMacRoman(MacRomanToUtf8(one)), one) << byte;
    }
}

TEST(MacRoman, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToMacRoman("\xE4\xB8\xAD"), "?"); // a CJK character
    EXPECT_EQ(Utf8ToMacRoman("a\xC3"), "a?");       // truncated sequence
    EXPECT_EQ(Utf8ToMacRoman("\x80x"), "?x");       // stray continuation byte
    EXPECT_EQ(PascalToUtf8(nullptr), "");
}

TEST(MacRoman, PascalStringsAreCutInMacRomanCharacters) {
    Str255 out;
    Utf8ToPascal("Caf\xC3\xA9", 255, out); // 5 UTF-8 bytes, 4 Mac Roman characters
    EXPECT_EQ(PascalToUtf8(out), "Caf\xC3\xA9");
    EXPECT_EQ(out[0], 4);
    // The limit of 5 keeps the first five of ten characters.
    Utf8ToPascal("Great Hall", 5, out);
    EXPECT_EQ(PascalToUtf8(out), "Great");
    // The length is a single byte, so with a limit of 1000 the 300 characters still stop at 255.
    Utf8ToPascal(std::string(300, 'x'), 1000, out);
    EXPECT_EQ(out[0], 255);
}
