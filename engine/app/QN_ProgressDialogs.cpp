/*
 * Keeps at most one modeless progress window in the globals below, and runs a modal sheet that
 * resizes a rectangle toward a target. Opening saves the port, fills the window's icon, text and
 * bar, and leaves it on screen; updates then change that window until closing restores the port
 * and releases the icon. A non-null progressDLOG is what the other progress calls test, so
 * updating or closing does nothing before an opening.
 */
#include "engine/app/QN_ProgressDialogs.h"

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Keys.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Rects.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/graphics/QN_Ports.h"

WindowRef progressDLOG = nullptr;
ControlRef progressFIELD = nullptr;
ControlRef progressBAR = nullptr;
IconRef applICON = nullptr;

namespace {

constexpr OSType kApplicationType = FourCC("APPL");

void FatalWithNumber(ConstStringPtr message, OSErr err) {
    Str255 number = {0};
    AddNumToString(int32_t(err), number);
    ErrorDialog(message, number, 0, 1);
}

} // namespace

void OpenProgressDialog(const unsigned char* title, unsigned char indeterminate,
                        const unsigned char* text) {
    if (progressDLOG) {
        // A second opening keeps the first title: only the text changes, and the bar turns
        // indeterminate whatever was asked. No port is pushed, so one CloseProgressDialog still
        // balances the pair.
        UpdateProgressDialog(text, -1);
        return;
    }
    progressDLOG = GetNibWindow(QNEngineNIB, "Progress");
    if (!progressDLOG) {
        ErrorDialog("GetNibWindow() failed."_p, ""_p, 0, 1);
        return;
    }
    SetWindowTitle(progressDLOG, title);
    if (dlogPARAMS.parentWindow)
        CenterDialogInWindow(progressDLOG, dlogPARAMS.parentWindow);
    // The parameters serve one dialog; without the reset a later one could still find this parent.
    dlogPARAMS.Reset();

    const OSErr err = GetIconRef(APPL.creator, kApplicationType, &applICON);
    if (err != noErr) {
        applICON = nullptr;
        FatalWithNumber("GetIconRef() failed."_p, err);
    }
    SetControlIconRef(GetControlByCommand(progressDLOG, FourCC("icon")), applICON);
    progressFIELD = GetControlByCommand(progressDLOG, FourCC("txt1"));
    progressBAR = GetControlByCommand(progressDLOG, FourCC("prog"));
    SetControlText(progressFIELD, text);
    SetControlValue(progressBAR, 0);
    SetControlMinimum(progressBAR, 0);
    SetControlMaximum(progressBAR, 0);
    SetIndeterminateFlag(progressBAR, indeterminate);

    PushPort();
    ShowWindow(progressDLOG);
    SetPort_(progressDLOG, nullptr);
    SystemIdle();
}

void UpdateProgressDialog(const unsigned char* text, signed char step) {
    if (!progressDLOG)
        return;
    if (step < 0) {
        SetIndeterminateFlag(progressBAR, 1);
    } else if (step > 0) {
        SetIndeterminateFlag(progressBAR, 0);
        // Advances by one whatever the size of step: 5 moves the bar as far as 1.
        SetControlValue(progressBAR, int16_t(GetControlValue(progressBAR) + 1));
    }
    SetControlText(progressFIELD, text);
    SystemIdle();
}

void CloseProgressDialog() {
    if (!progressDLOG)
        return;
    // Comes before the window goes, so that the port is not left on a disposed window.
    PopPort();
    DisposeWindow(progressDLOG);
    progressDLOG = nullptr;
    progressFIELD = nullptr;
    progressBAR = nullptr;
    if (applICON) {
        const OSErr err = ReleaseIconRef(applICON);
        applICON = nullptr;
        if (err != noErr)
            FatalWithNumber("ReleaseIconRef() failed."_p, err);
    }
}

unsigned char ProgressDialogVisible() {
    return progressDLOG ? 1 : 0;
}

OSType ScaleDimensionsDialog(const unsigned char*, unsigned char, const unsigned char*,
                             Rect* picture, const Rect* target, WindowRef parent) {
    const int16_t w = int16_t(picture->right - picture->left);
    const int16_t h = int16_t(picture->bottom - picture->top);
    const double rx = double(target->right - target->left) / w;
    const double ry = double(target->bottom - target->top) / h;

    WindowRef window = GetNibWindow(QNEngineNIB, "Scale Image");
    if (!window)
        return kCommandCancel;
    ControlRef method = GetControlBySignature(window, FourCC("mthd"), 0);
    const OSType result = RunStandardDialog(window, parent, 1);
    // Read while the window exists, since disposing of it takes its controls along.
    const int16_t chosen = GetControlValue(method);
    if (parent)
        HideSheetWindow(window);
    else
        HideWindow(window);
    DisposeWindow(window);
    if (result != kCommandOK)
        return result;

    switch (chosen) {
    case 1:
    case 3: {
        // A 200 by 100 picture and a 100 by 100 target give ratios 0.5 and 1: fill takes 1 and
        // asks for 200 by 100, fit takes 0.5 and asks for 100 by 50.
        const double r = chosen == 1 ? (rx > ry ? rx : ry) : (rx < ry ? rx : ry);
        SetRect2(picture, picture->left, picture->top, int32_t(w * r), int32_t(h * r));
        break;
    }
    // Takes the target's position as well as its size.
    case 2:
        *picture = *target;
        break;
    default:
        break;
    }
    return kCommandOK;
}
