// The windows of the failure channel: the error dialog and the alert, and
// InitDialogs, which gives them to the channel.
#include <string>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_MessageFit.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_HexDigits.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

namespace {

// 400 x 160 (taller for texts that need it): the caution icon, "Error:  "
// and the message, the context line under it and one OK button. No second
// line below the context: a fixed "(unknown function)" there would tell
// nothing.
void ErrorWindow(ConstStringPtr mainText, ConstStringPtr contextLine) {
    // The window is built, run and disposed of in this one call, so the caller goes on only after
    // the user has answered.
    PlatformRequireMainThread("ErrorDialog");
    // Taken before the dialog opens, so that the last line can hide the cursor again if it was
    // hidden on entry.
    const uint8_t cursorWasShown = cursorVIS;
    // One fit sets the window's size and later places both texts. The two must come from the same
    // fit, or a long message would not sit in the window made for it.
    const MessageFit fit = FitMessageDialog(400, 160, mainText, contextLine);
    Rect bounds = DlogPosition(fit.width, fit.height, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (!window) {
        // Without a window the platform shows the report. It gets plain strings, so the ParamText
        // parameters are put in here first.
        Str255 text, context;
        SubstituteParamText(mainText, text);
        SubstituteParamText(contextLine, context);
        PlatformShowErrorReport(text, context);
        return;
    }
    Rect r = ButtonPosition_Dlog(&bounds, 0);
    SetDefaultControl(NewDialogControl(window, &r, kControlPushButtonProc, "OK"_p, 0, 0, 1), 1);
    r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, kCautionIcon, 0, 0);
    r = FittedTextPosition(&bounds, fit);
    NewDialogControl(window, &r, kControlStaticTextProc, mainText, 0, 0, 0);
    r = FittedInfoPosition(&bounds, fit);
    NewDialogControl(window, &r, kControlStaticTextProc, contextLine, 0, 0, 0);
    RunStandardDialog(window, nullptr, 0);
    DisposeWindow(window);
    HideCursorIfHiddenBefore(cursorWasShown);
}

// Builds the alert from its three texts and the one-time options in dlogPARAMS: parent, sheet,
// extra size and icon. Both ways out reset dlogPARAMS, so one alert's options do not carry over to
// the next.
void AlertWindow(ConstStringPtr message, ConstStringPtr info, ConstStringPtr buttonTitle) {
    PlatformRequireMainThread("AlertDialog");
    const bool sheet = dlogPARAMS.useSheet != 0;
    WindowRef parent = dlogPARAMS.parentWindow;
    // The extra size is added to the base before the fit: an extraWidth of 40 and an extraHeight
    // of 20 start the fit from 400 x 140.
    const MessageFit fit = FitMessageDialog(short(360 + dlogPARAMS.extraWidth),
                                            short(120 + dlogPARAMS.extraHeight), message, info);
    Rect bounds = DlogPosition(fit.width, fit.height, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, sheet);
    if (!window) {
        Str255 text, line;
        SubstituteParamText(message, text);
        SubstituteParamText(info, line);
        PlatformShowErrorReport(text, line);
        // This return comes before PushPort, so only the options need resetting, not the port.
        dlogPARAMS.Reset();
        return;
    }
    PushPort();
    SetPort_(window, nullptr);
    // A sheet is placed by its parent when it is shown; only a free window has to be centred here.
    if (parent && !sheet)
        CenterDialogInWindow(window, parent);

    Rect r = ButtonPosition_Dlog(&bounds, 0);
    SetDefaultControl(NewDialogControl(window, &r, kControlPushButtonProc, buttonTitle, 0, 0, 1),
                      1);
    r = IconPosition();
    // An icon code wins over an icon number. With neither set (no code, iconID -1) the note icon
    // is shown.
    if (dlogPARAMS.iconCode != kNoIconCode) {
        ControlRef icon = NewDialogControl(window, &r, kControlIconRefNoTrackProc, ""_p, 0, 0, 0);
        SetControlIconCode(icon, dlogPARAMS.iconCode);
    } else {
        const short icon = dlogPARAMS.iconID == -1 ? kNoteIcon : dlogPARAMS.iconID;
        NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, icon, 0, 0);
    }
    r = FittedTextPosition(&bounds, fit);
    NewDialogControl(window, &r, kControlStaticTextProc, message, 0, 0, 0);
    r = FittedInfoPosition(&bounds, fit);
    NewDialogControl(window, &r, kControlStaticTextProc, info, 0, 0, 0);

    if (sheet)
        ShowSheetWindow(window, parent);
    else
        ShowWindow(window);
    RunStandardDialog(window, parent, sheet);
    PopPort();
    // A sheet is taken off its parent while its window still exists, then disposed of.
    if (sheet)
        HideSheetWindow(window);
    DisposeWindow(window);
    dlogPARAMS.Reset();
}

} // namespace

// Call this while the resource file with the dialogs is the current one: the first call records
// it, and later calls keep that file because dialogsResFile is no longer -1.
void InitDialogs() {
    if (dialogsResFile == -1)
        dialogsResFile = ResCurrentFile();
    SetReportWindows(ErrorWindow, AlertWindow);
    // The dialogs keep the game picture under them.
    PlatformSetDialogBackdrop(FlushToScreen);
}

// Shows a URL with its percent escapes decoded. A null pointer is treated as an empty string.
void CheckURLPathDialog(const char* url) {
    std::string decoded;
    for (const char* p = url ? url : ""; *p; ++p) {
        // The second digit is read only if the first is a hex digit, so a '%' at the very end does
        // not lead past the terminating zero. A '%' without two hex digits is kept as it stands.
        const int high = p[0] == '%' ? HexDigitValue(p[1]) : -1;
        const int low = high >= 0 ? HexDigitValue(p[2]) : -1;
        if (low >= 0) {
            // For "%2F", high is 2 and low is 15, giving 47, the '/'. The two digits are skipped
            // here and the '%' by the loop.
            decoded += char(high * 16 + low);
            p += 2;
        } else {
            decoded += *p;
        }
    }
    // Converted only after the whole text is decoded, since one character may be spread over
    // several escapes: "%C3%A9" is a single accented e.
    const std::string macRoman = Utf8ToMacRoman(decoded);
    Str255 text;
    CToPStr(macRoman.c_str(), text);
    AlertDialog(text, ""_p, "OK"_p);
}
