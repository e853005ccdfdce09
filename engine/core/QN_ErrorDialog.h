// The engine's one failure channel. Every area reports through ErrorDialog,
// so it sits at the bottom of the engine; the window that shows a report is
// the platform's dialog service.
#pragma once

#include <string>

#include "engine/platform/QN_MacTypes.h"

// Set when the first fatal report begins and never cleared: the program is
// ending, and later reports are dropped.
extern unsigned char errorShutdown;

// Reports a failure: "Error:  " and the message, with a context line naming
// where it happened. A fatal report ends the program and does not return.
// The view flag has no effect. Texts are length-prefixed Mac Roman. While
// the program ends (PlatformEnding), a report goes to standard error alone,
// and a fatal one ends the process at once (PlatformEndNow) with the exit's
// status, or 1 for an exit that was to succeed.
void ErrorDialog(ConstStringPtr message, ConstStringPtr context, unsigned char view,
                 unsigned char fatal);
// The same, with a platform error code as the context line ("-108").
void ErrorDialog(ConstStringPtr message, short number, unsigned char view, unsigned char fatal);

// The same, never fatal, for a report the player must see: at once when
// headless or with the game window open, else held until ShowHeldReports
// (the windowed game reads its preferences and finds its folders before its
// window opens). param0, when given, replaces "^0" when it shows.
void ErrorDialogWhenSeen(ConstStringPtr message, ConstStringPtr context,
                         ConstStringPtr param0 = nullptr);
// Shows the held reports, in the order they were made; the game window's
// opening calls it.
void ShowHeldReports();

// The engine's fatal out-of-memory report, with the failing routine as the
// context line.
void ReportMemoryError(ConstStringPtr context);

// The texts that replace "^0" to "^3" in the next dialog. Null is an empty text.
void ParamText_(ConstStringPtr p0, ConstStringPtr p1, ConstStringPtr p2, ConstStringPtr p3);
// Writes text with the four placeholders replaced; the result is cut at 255
// characters.
void SubstituteParamText(ConstStringPtr text, Str255 out);

// The general message box: a message, an information line (may be empty) and
// one button. Placeholders are filled in both texts. It never ends the
// program; while the program ends it goes to standard error alone.
void AlertDialog(ConstStringPtr message, ConstStringPtr info, ConstStringPtr buttonTitle);

// The windows that show reports, which the dialog layer installs at start
// (InitDialogs). Each gets its texts with the placeholders still in them
// and shows them in a dialog run to its end. Until they are installed a
// report goes to the platform's report window (headless: stderr). Null
// removes them.
using ErrorWindowProc = void (*)(ConstStringPtr mainText, ConstStringPtr contextLine);
using AlertWindowProc = void (*)(ConstStringPtr message, ConstStringPtr info,
                                 ConstStringPtr buttonTitle);
void SetReportWindows(ErrorWindowProc errorWindow, AlertWindowProc alertWindow);

// Entry point for debugging messages; does nothing.
void DebugDialog(ConstStringPtr message, ConstStringPtr context, unsigned char flag);

// What ends the program after a fatal report once it has been shown. Until
// the shell installs its shut-down, the process exits with status 1.
using FatalShutdownProc = void (*)();
void SetFatalShutdownProc(FatalShutdownProc proc);

// A report as the channel composed it (placeholders filled, Mac Roman).
// An alert's report has its message alone as text, its information line as
// context and its button's title.
struct ErrorReport {
    std::string text;    // "Error:  " followed by the message
    std::string context; // the context line
    bool fatal;
    bool alert = false;
    std::string button;
};

// Tests install a hook that receives each report in place of the dialog and
// of the shut-down. A hook that returns from a fatal report makes
// ErrorDialog return to its caller. Null removes the hook.
using ErrorReportHook = void (*)(const ErrorReport& report);
void SetErrorReportHook(ErrorReportHook hook);
