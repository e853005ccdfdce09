#include "engine/core/QN_ErrorDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ProgramEnd.h"
#include "engine/platform/QN_Window.h"

unsigned char errorShutdown = 0;

namespace {

Str255 gParamTexts[4];
FatalShutdownProc gShutdownProc = nullptr;
ErrorReportHook gReportHook = nullptr;
ErrorWindowProc gErrorWindow = nullptr;
AlertWindowProc gAlertWindow = nullptr;

void CopyPascal(ConstStringPtr src, Str255 dst) {
    if (!src) {
        dst[0] = 0;
        return;
    }
    std::memcpy(dst, src, size_t(src[0]) + 1);
}

// Appends bytes to a length-prefixed buffer, stopping at 255 characters.
void AppendClamped(Str255 dst, const unsigned char* bytes, size_t n) {
    size_t room = 255 - dst[0];
    if (n > room)
        n = room;
    std::memcpy(dst + 1 + dst[0], bytes, n);
    dst[0] = static_cast<unsigned char>(dst[0] + n);
}

std::string AsString(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

} // namespace

void ParamText_(ConstStringPtr p0, ConstStringPtr p1, ConstStringPtr p2, ConstStringPtr p3) {
    CopyPascal(p0, gParamTexts[0]);
    CopyPascal(p1, gParamTexts[1]);
    CopyPascal(p2, gParamTexts[2]);
    CopyPascal(p3, gParamTexts[3]);
}

void SubstituteParamText(ConstStringPtr text, Str255 out) {
    Str255 result = {0};
    size_t n = text ? text[0] : 0;
    for (size_t i = 1; i <= n; ++i) {
        if (text[i] == '^' && i < n && text[i + 1] >= '0' && text[i + 1] <= '3') {
            const unsigned char* param = gParamTexts[text[i + 1] - '0'];
            AppendClamped(result, param + 1, param[0]);
            ++i;
        } else {
            AppendClamped(result, &text[i], 1);
        }
    }
    std::memcpy(out, result, size_t(result[0]) + 1);
}

void SetFatalShutdownProc(FatalShutdownProc proc) {
    gShutdownProc = proc;
}

void SetErrorReportHook(ErrorReportHook hook) {
    gReportHook = hook;
}

void SetReportWindows(ErrorWindowProc errorWindow, AlertWindowProc alertWindow) {
    gErrorWindow = errorWindow;
    gAlertWindow = alertWindow;
}

void ErrorDialog(ConstStringPtr message, ConstStringPtr context, unsigned char /*view*/,
                 unsigned char fatal) {
    if (errorShutdown)
        return;
    // Set before anything is shown, so that a failure while the fatal report
    // is being built or shown is dropped.
    if (fatal)
        errorShutdown = 1;

    static const unsigned char kPrefix[] = "Error:  ";
    Str255 joined = {0};
    AppendClamped(joined, kPrefix, sizeof kPrefix - 1);
    if (message)
        AppendClamped(joined, message + 1, message[0]);

    Str255 mainText;
    Str255 contextLine;
    SubstituteParamText(joined, mainText);
    SubstituteParamText(context, contextLine);

    // Exit is under way: the dialogs, the fonts they measure with and the
    // window may be gone, and exit must not be begun again.
    if (PlatformEnding()) {
        PlatformShowErrorReport(mainText, contextLine);
        if (fatal)
            PlatformEndNow(PlatformEndingStatus() != 0 ? PlatformEndingStatus() : EXIT_FAILURE);
        return;
    }

    if (gReportHook) {
        gReportHook(ErrorReport{AsString(mainText), AsString(contextLine), fatal != 0, false, {}});
        return;
    }

    PlatformBeep();
    if (gErrorWindow)
        gErrorWindow(joined, context ? context : ""_p);
    else
        PlatformShowErrorReport(mainText, contextLine);
    if (fatal) {
        if (gShutdownProc)
            gShutdownProc();
        PlatformExit(EXIT_FAILURE);
    }
}

void ErrorDialog(ConstStringPtr message, short number, unsigned char view, unsigned char fatal) {
    char digits[8];
    int n = std::snprintf(digits, sizeof digits, "%d", number);
    Str255 context;
    context[0] = static_cast<unsigned char>(n);
    std::memcpy(context + 1, digits, size_t(n));
    ErrorDialog(message, context, view, fatal);
}

void AlertDialog(ConstStringPtr message, ConstStringPtr info, ConstStringPtr buttonTitle) {
    Str255 mainText;
    Str255 infoLine;
    SubstituteParamText(message, mainText);
    SubstituteParamText(info, infoLine);
    if (PlatformEnding()) {
        PlatformShowErrorReport(mainText, infoLine);
        return;
    }
    if (gReportHook) {
        gReportHook(ErrorReport{AsString(mainText), AsString(infoLine), false, true,
                                buttonTitle ? AsString(buttonTitle) : std::string()});
        return;
    }
    if (gAlertWindow) {
        gAlertWindow(message ? message : ""_p, info ? info : ""_p,
                     buttonTitle ? buttonTitle : "OK"_p);
        return;
    }
    PlatformShowErrorReport(mainText, infoLine);
}

void ReportMemoryError(ConstStringPtr context) {
    ErrorDialog("Sorry, a memory error has occured.  Please increase the application's "
                "\"Preferred size\" requirements, and try again."_p,
                context, 0, 1);
}

void DebugDialog(ConstStringPtr, ConstStringPtr, unsigned char) {}

namespace {

// A report made before the player could see it, with its "^0" text.
struct HeldReport {
    std::vector<uint8_t> message;
    Str255 context;
    Str255 param0;
    bool hasParam0;
};
std::vector<HeldReport> heldReports;

void ShowReport(ConstStringPtr message, ConstStringPtr context, ConstStringPtr param0) {
    if (param0)
        ParamText_(param0, nullptr, nullptr, nullptr);
    ErrorDialog(message, context, 0, 0);
}

} // namespace

void ErrorDialogWhenSeen(ConstStringPtr message, ConstStringPtr context, ConstStringPtr param0) {
    if (PlatformIsHeadless() || PlatformWindowIsOpen()) {
        ShowReport(message, context, param0);
        return;
    }
    HeldReport report;
    report.message.assign(message, message + message[0] + 1);
    CopyPascal(context, report.context);
    report.hasParam0 = param0 != nullptr;
    if (param0)
        CopyPascal(param0, report.param0);
    heldReports.push_back(report);
}

void ShowHeldReports() {
    std::vector<HeldReport> reports;
    reports.swap(heldReports);
    for (const HeldReport& report : reports)
        ShowReport(report.message.data(), report.context,
                   report.hasParam0 ? report.param0 : nullptr);
}
