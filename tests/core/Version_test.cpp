/*
 * Checks version handling: a NumVersion formatted as short or long text, packed 16-bit versions
 * built, parsed and compared, and the queries about the host, the date and the clipboard. A packed
 * version holds the major number in its high byte and the minor and bug numbers in one nibble each
 * of the low byte, so 2.5.1 is 0x0251. Bad version strings end in a fatal report, which the tests
 * catch as an exception and read back.
 */
#include "engine/core/QN_Version.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"

// The stage appears only with a nonzero nonRelRev, which is why finalStage with 1 reads as a final
// candidate. A zero bug nibble is dropped but a zero minor is kept: 0x10 gives 1.1 and 0x00 gives
// 1.0.
TEST(Version, StringsInBothForms) {
    struct Case {
        NumVersion v;
        const char* shortForm;
        const char* longForm;
    };
    const Case cases[] = {
        {{2, 0x05, betaStage, 3}, "2.0.5b3", "2.0.5 - Beta 3"},
        {{1, 0x10, finalStage, 0}, "1.1", "1.1"},
        {{1, 0x10, betaStage, 0}, "1.1", "1.1"}, // a release shows no stage
        {{3, 0x21, developStage, 7}, "3.2.1d7", "3.2.1 - Developer 7"},
        {{1, 0x00, alphaStage, 2}, "1.0a2", "1.0 - Alpha 2"},
        {{1, 0x00, finalStage, 1}, "1.0fc1", "1.0 - Final Candidate 1"},
        {{1, 0x00, 0x10, 5}, "1.05", "1.0 -  5"}, // an unknown stage has no name
        {{255, 0xFF, finalStage, 255}, "255.15.15fc255", "255.15.15 - Final Candidate 255"},
    };
    for (const Case& c : cases) {
        // The longest text fits a Str31.
        Str31 shortText, longText;
        GetVersionString(c.v, shortText, 0);
        GetVersionString(c.v, longText, 1);
        EXPECT_EQ(PascalText(shortText), c.shortForm);
        EXPECT_EQ(PascalText(longText), c.longForm);
    }
    // A null destination must be tolerated; the check is that the call returns.
    GetVersionString(cases[0].v, nullptr, 1);
}

TEST(Version, ApplicationVersion) {
    NumVersion v{};
    Str255 text;
    GetApplicationVersion(&v, text, 1);
    EXPECT_EQ(v.majorRev, 1);
    EXPECT_EQ(v.minorAndBugRev, 0x10);
    EXPECT_EQ(v.stage, finalStage);
    EXPECT_EQ(v.nonRelRev, 0);
    EXPECT_EQ(PascalText(text), "1.1");
    // The text must be filled even when no version record is wanted.
    GetApplicationVersion(nullptr, text, 0);
    EXPECT_EQ(PascalText(text), "1.1");
}

TEST(Version, ParsesSingleDigitForms) {
    EXPECT_EQ(VersionOfString("7"_p), 0x0700);
    EXPECT_EQ(VersionOfString("2.5"_p), 0x0250);
    EXPECT_EQ(VersionOfString("2.5.1"_p), 0x0251);
    EXPECT_EQ(VersionValue(2, 5, 1), 0x0251);
}

TEST(Version, OtherFormsAreFatal) {
    // Each part is one digit, so both "2.51" and "25" are refused.
    for (ConstStringPtr bad : {"2.51"_p, ""_p, "25"_p, "2,5"_p, "a.b"_p, "2.5.1.0"_p}) {
        // A new capture for each string keeps its report apart from the earlier ones.
        ErrorCapture capture;
        EXPECT_THROW(VersionOfString(bad), FatalReportRaised);
        EXPECT_EQ(capture.OnlyText(),
                  "Error:  Version string must be in the format \"X\" or \"X.X\" or \"X.X.X\"");
        EXPECT_EQ(capture.Reports()[0].context, "");
    }
}

TEST(Version, CompareUsesMajorMinorRevisionOnly) {
    NumVersion v1_2 = NumVersionFromShort(VersionValue(1, 2, 0));
    // Minor 10 fits its nibble and must rank above 2, which comparing the text would get wrong.
    NumVersion v1_10 = NumVersionFromShort(VersionValue(1, 10, 0));
    EXPECT_EQ(CompareVersion(&v1_2, &v1_10), -1);
    EXPECT_EQ(CompareVersion(&v1_10, &v1_2), 1);

    NumVersion beta{2, 0x05, betaStage, 3};
    NumVersion final{2, 0x05, finalStage, 0};
    EXPECT_EQ(CompareVersion(&beta, &final), 0);

    // A later bug number wins although its stage is earlier than the final 2.0.5.
    NumVersion v2_0_6{2, 0x06, developStage, 1};
    NumVersion v3{3, 0x00, developStage, 1};
    EXPECT_EQ(CompareVersion(&v2_0_6, &final), 1);
    EXPECT_EQ(CompareVersion(&v2_0_6, &v3), -1);
}

TEST(Version, HostQueries) {
    EXPECT_EQ(OSXMode(), 1);
    EXPECT_EQ(osxModeInited, 1);
    // Asked again now that osxModeInited is set, the answer must not change.
    EXPECT_EQ(OSXMode(), 1);
    EXPECT_EQ(InRosetta(), 0);
    EXPECT_EQ(rosetta, 0);
    // Every Linux kernel has a major version of at least 2.
    EXPECT_GE(SystemVersion() >> 8, 2);

    ProcessSerialNumber psn{7, 9};
    EXPECT_EQ(FindRunningAppBySignature(FourCC("APPL"), FourCC("GH3!"), &psn, nullptr),
              procNotFound);
    // A failed search leaves the caller's serial number as it was.
    EXPECT_EQ(psn.lowLongOfPSN, 9u);
    FlushWindow(nullptr, nullptr);
}

TEST(Version, TodaysDate) {
    CheckMainDate();
    EXPECT_GE(mainDATE.year, 2024);
    EXPECT_GE(mainDATE.month, 1);
    EXPECT_LE(mainDATE.month, 12);
    EXPECT_GE(mainDATE.day, 1);
    EXPECT_LE(mainDATE.day, 31);
    EXPECT_GE(mainDATE.dayOfWeek, 1);
    EXPECT_LE(mainDATE.dayOfWeek, 7);
}

TEST(Version, CopyTextReplacesTheClipboard) {
    Str255 text;
    CopyText("Gravenhold"_p);
    GetClipboardText(text);
    EXPECT_EQ(PascalText(text), "Gravenhold");
    // Copying empty text must clear the earlier text, not leave it in place.
    CopyText(""_p);
    GetClipboardText(text);
    EXPECT_EQ(PascalText(text), "");
}
