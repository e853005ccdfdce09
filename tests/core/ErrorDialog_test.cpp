#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_ProgramEnd.h"
#include "tests/support/ErrorCapture.h"

namespace {

// A static object made before main, as the engine's and the game's are,
// whose destructor reports once a test arms it: exit destroys it after
// whatever was made later (the fonts, the dialogs' records).
struct ReleasedAtExit {
    enum class Report { None, Error, Fatal, Alert };
    Report report = Report::None;
    ~ReleasedAtExit() {
        if (report == Report::Alert)
            AlertDialog("Released at exit."_p, "~ReleasedAtExit()"_p, "OK"_p);
        else if (report != Report::None)
            ErrorDialog("Released at exit."_p, "~ReleasedAtExit()"_p, 0,
                        report == Report::Fatal ? 1 : 0);
    }
};
ReleasedAtExit releasedAtExit;

// The status a report window, an alert window or the shut-down would end
// the exit with.
constexpr int kWindowOpened = 99;
constexpr int kShutdownRan = 98;

void ExitReporting(ReleasedAtExit::Report report, bool throughEngine, int status) {
    SetReportWindows([](ConstStringPtr, ConstStringPtr) { _exit(kWindowOpened); },
                     [](ConstStringPtr, ConstStringPtr, ConstStringPtr) { _exit(kWindowOpened); });
    SetFatalShutdownProc([] { _exit(kShutdownRan); });
    PlatformSelectBackend(PlatformBackend::Headless);
    releasedAtExit.report = report;
    if (throughEngine)
        PlatformExit(status);
    std::exit(status);
}

} // namespace

TEST(ErrorDialog, PrefixesMessageAndKeepsContext) {
    ErrorCapture capture;
    ErrorDialog("Couldn't save hero file."_p, "SaveHero()"_p, 0, 0);
    ErrorDialog("Something."_p, ""_p, 1, 0);
    ASSERT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(capture.Reports()[0].text, "Error:  Couldn't save hero file.");
    EXPECT_EQ(capture.Reports()[0].context, "SaveHero()");
    EXPECT_FALSE(capture.Reports()[0].fatal);
    EXPECT_EQ(capture.Reports()[1].text, "Error:  Something.");
    EXPECT_EQ(capture.Reports()[1].context, "");
}

TEST(ErrorDialog, NumberFormGivesDecimalContext) {
    ErrorCapture capture;
    ErrorDialog("SetControlText() failed."_p, short(-108), 0, 0);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].context, "-108");
}

TEST(ErrorDialog, PlaceholdersTakeLastParamTexts) {
    ErrorCapture capture;
    ParamText_("1"_p, "tbl"_p, "3"_p, nullptr);
    ErrorDialog("Can't remove ^0 entries from array ^1[^2].^3"_p, "^9 stays"_p, 0, 0);
    EXPECT_EQ(capture.OnlyText(), "Error:  Can't remove 1 entries from array tbl[3].");
    EXPECT_EQ(capture.Reports()[0].context, "^9 stays");
}

TEST(ErrorDialog, SubstitutionIsCutAt255Characters) {
    Str255 longText;
    longText[0] = 200;
    for (int i = 1; i <= 200; ++i)
        longText[i] = 'x';
    ParamText_(longText, longText, nullptr, nullptr);
    Str255 out;
    SubstituteParamText("^0^1^0"_p, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[255], 'x');
}

TEST(ErrorDialog, FatalReportDoesNotReturnAndSilencesLaterReports) {
    ErrorCapture capture;
    bool returned = false;
    try {
        ErrorDialog("Boom."_p, "Test()"_p, 0, 1);
        returned = true;
    } catch (const FatalReportRaised& raised) {
        EXPECT_EQ(raised.report.text, "Error:  Boom.");
        EXPECT_TRUE(raised.report.fatal);
    }
    EXPECT_FALSE(returned);
    EXPECT_EQ(errorShutdown, 1);

    // Once the program is ending, nothing more is shown, fatal or not.
    ErrorDialog("Later."_p, ""_p, 0, 0);
    ErrorDialog("Later fatal."_p, ""_p, 0, 1);
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST(ErrorDialogDeathTest, FatalReportExitsNonZeroWithTextOnStderr) {
    EXPECT_EXIT(ErrorDialog("Fatal ^0."_p, "Where()"_p, 0, 1), testing::ExitedWithCode(1),
                "Error:  Fatal .*\\(Where\\(\\)\\)");
}

TEST(ErrorDialogDeathTest, FatalReportRunsTheShutdownProc) {
    EXPECT_EXIT(
        {
            SetFatalShutdownProc([] { std::exit(7); });
            ErrorDialog("Fatal."_p, ""_p, 0, 1);
        },
        testing::ExitedWithCode(7), "Error:  Fatal\\.");
}

// What a destructor reports at exit goes to standard error alone: no report
// window, no alert, no second shut-down. A fatal report ends the process at
// once with the exit's status, or 1 where the exit was to succeed; the
// same whether the engine began the exit or a library's exit did.
TEST(ErrorDialogDeathTest, AReportAtExitGoesToStandardErrorAlone) {
    using Report = ReleasedAtExit::Report;
    const std::string said = "Released at exit\\.\n    \\(~ReleasedAtExit\\(\\)\\)";
    const struct {
        Report report;
        bool throughEngine;
        int status;
        int endsWith;
        std::string text;
    } cases[] = {
        {Report::Fatal, false, 0, 1, "Error:  " + said},
        {Report::Fatal, true, 0, 1, "Error:  " + said},
        {Report::Fatal, true, 3, 3, "Error:  " + said},
        {Report::Error, false, 0, 0, "Error:  " + said},
        {Report::Error, true, 4, 4, "Error:  " + said},
        {Report::Alert, false, 0, 0, said},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.report) << (c.throughEngine ? " engine" : " exit")
                                        << " " << c.status);
        EXPECT_EXIT(ExitReporting(c.report, c.throughEngine, c.status),
                    testing::ExitedWithCode(c.endsWith), c.text);
    }
}
