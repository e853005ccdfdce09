#include "engine/app/QN_StandInsInput.h"

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Startup.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GamePads.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"

int16_t InitPadwright() {
    if (PwrtStartup(nullptr) != noErr)
        return -1;
    ispREADY = 1;
    return 0;
}

OSType LaunchURLDialog(ConstStringPtr message, ConstStringPtr url, ConstStringPtr buttonTitle,
                       int16_t iconID) {
    WindowRef parent = dlogPARAMS.parentWindow;
    const bool sheet = dlogPARAMS.useSheet != 0;
    const OSType iconCode = dlogPARAMS.iconCode;
    const uint8_t cursorWasShown = cursorVIS;
    Rect bounds =
        DlogPosition(short(500 + dlogPARAMS.extraWidth), short(128 + dlogPARAMS.extraHeight), 0);
    dlogPARAMS.Reset();
    WindowRef window = NewStandardDialog(&bounds, ""_p, sheet);
    if (!window)
        return kCommandOK;

    Rect r = ButtonPosition_Dlog(&bounds, 0);
    PushTextParams();
    DefaultTextParams();
    const int16_t titleWidth = StringWidth(buttonTitle ? buttonTitle : ""_p);
    PopTextParams();
    if (titleWidth + 16 > r.right - r.left)
        r.left = int16_t(r.right - titleWidth - 16);
    SetDefaultControl(NewDialogControl(window, &r, kControlPushButtonProc, buttonTitle, 0, 0, 1),
                      1);
    r = TextPosition(&bounds);
    Rect address = {int16_t(r.top + 64), r.left, int16_t(r.top + 64 + 24), r.right};
    NewDialogControl(window, &address, kControlStaticTextProc, url, 0, 0, 0);
    Rect text = {r.top, r.left, int16_t(r.top + 48), r.right};
    NewDialogControl(window, &text, kControlStaticTextProc, message, 0, 0, 0);
    r = IconPosition();
    if (iconCode == kNoIconCode) {
        NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, iconID, 0, 0);
    } else {
        ControlRef icon = NewDialogControl(window, &r, kControlIconRefNoTrackProc, ""_p, 0, 0, 0);
        SetControlIconCode(icon, iconCode);
    }
    SetApplCursor();
    ShowInterface();
    const OSType result = RunStandardDialog(window, parent, sheet);
    DisposeWindow(window);
    HideCursorIfHiddenBefore(cursorWasShown);
    return result;
}
