/*
 * Runs two modal dialogs, one that checks a typed password against an expected one and one that
 * takes a new password twice. Each dialog function makes its window, installs its handler with a
 * PasswordVars on its own stack, and blocks in RunLoop. The handler meanwhile copies the fields
 * into that shared record, enables OK, and ends the loop through QuitAppModalLoopForWindow once
 * the answer is acceptable. The dialog function then reads the outcome from the record, and Finish
 * undoes the port, window and cursor changes.
 */
#include "engine/app/QN_PasswordDialogs.h"

#include <algorithm>
#include <cstring>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Cursors.h"

namespace {

// Command codes by which the field and the prompt are found in the nib windows; the new-password
// window is built in code and keeps its field pointers instead.
constexpr OSType kPasswordField = FourCC("pass");
constexpr OSType kPromptText = FourCC("text");

// Both handlers register for these events; Installed passes their count as a literal 3, which has
// to follow any change here.
const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                 {kEventClassKeyboard, kEventRawKeyDown},
                                 {kEventClassKeyboard, kEventRawKeyRepeat}};

const EventHandlerUPP gPasswordUPP = NewEventHandlerUPP(PasswordDialogHandler);
const EventHandlerUPP gNewPasswordUPP = NewEventHandlerUPP(NewPasswordDialogHandler);

// Byte for byte: case and diacritics count.
bool SamePassword(ConstStringPtr a, ConstStringPtr b) {
    // The lengths are compared first, so memcmp covers exactly the characters of both texts.
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Copies at most 31 characters plus the length byte, so a 40-character entry is kept as its first
// 31. The local text starts empty because GetPasswordText leaves it untouched when it fails, and
// the field then reads as empty.
void ReadField(ControlRef field, unsigned char* out) {
    Str255 text = {0};
    GetPasswordText(field, text);
    text[0] = uint8_t(std::min<int>(text[0], 31));
    std::memcpy(out, text, size_t(text[0]) + 1);
}

// 32767 is the largest 16-bit signed value, so the selection reaches the end of the text and the
// next typing replaces the old entry.
void FocusAll(ControlRef field) {
    SelectControlText(field, 0, 32767);
    SetKeyboardFocus(GetControlOwner(field), field, kControlEditTextPart);
}

void EnableIf(ControlRef button, bool enabled) {
    if (enabled)
        EnableControl(button);
    else
        DisableControl(button);
}

// The handler keeps the bare pointer to vars, so the record has to outlive the window's event
// handling. A failure is reported here, and the caller only has to dispose of the window.
bool Installed(WindowRef window, EventHandlerUPP proc, PasswordVars* vars) {
    const OSStatus err = InstallWindowEventHandler(window, proc, 3, kEvents, vars, nullptr);
    if (err == noErr)
        return true;
    ReportHandlerInstallFailure(err);
    return false;
}

// Runs the window's modal loop; nothing to answer it ends as cancelled.
void RunLoop(WindowRef window, PasswordVars* vars) {
    if (!RunAppModalLoop(window))
        vars->result = kCommandCancel;
}

// The "Password Wrong" sheet over the password window.
void ShowWrongSheet(WindowRef parent, ConstStringPtr text, int16_t extraHeight) {
    // Without the nib window the sheet is skipped silently, and the handler that called goes on as
    // if it had been shown.
    WindowRef wrong = GetNibWindow(QNEngineNIB, "Password Wrong");
    if (!wrong)
        return;
    if (extraHeight) {
        Rect r = GetWindowBounds(wrong);
        r.bottom = int16_t(r.bottom + extraHeight);
        SetWindowBounds(wrong, r);
    }
    // A null text keeps the wording that the nib gives the sheet.
    if (text)
        SetControlText(GetControlByCommand(wrong, kPromptText), text);
    Beep();
    RunStandardDialog(wrong, parent, 1);
    HideSheetWindow(wrong);
    DisposeWindow(wrong);
}

bool IsKey(EventRef event) {
    return event->eventClass == kEventClassKeyboard &&
           (event->kind == kEventRawKeyDown || event->kind == kEventRawKeyRepeat);
}

// Starts at 0, so a control for which no command is written matches none of the handlers' cases.
uint32_t HitCommand(EventRef event) {
    uint32_t command = 0;
    GetControlCommandID(event->control, &command);
    return command;
}

// The port is popped before the window goes, so the current port does not stay on a disposed
// window. Resetting dlogPARAMS keeps this dialog's extra sizes and Cancel setting from reaching
// the next one.
void Finish(WindowRef window, uint8_t cursorWasShown) {
    PopPort();
    DisposeWindow(window);
    HideCursorIfHiddenBefore(cursorWasShown);
    dlogPARAMS.Reset();
}

} // namespace

PasswordVars::PasswordVars()
    : passwordField(nullptr), confirmField(nullptr),
      okButton(nullptr), enteredPassword{0}, expectedPassword{0}, confirmPassword{0}, triesLeft(3),
      result(0), clearPrompt{0} {}

// On a null control or one that is not a password field it reports an error and leaves text
// unchanged, so callers must initialise it. Longer contents are cut to 255 characters, the most a
// length byte can count.
void GetPasswordText(ControlRef field, unsigned char* text) {
    if (!field || !field->password) {
        ErrorDialog("GetControlText() failed."_p,
                    short(field ? errDataNotSupported : errUnknownControl), 0, 0);
        return;
    }
    const size_t n = std::min<size_t>(field->text.size(), 255);
    text[0] = uint8_t(n);
    std::memcpy(text + 1, field->text.data(), n);
}

// ---- Asking for the password ------------------------------------------------------------------

OSType PasswordDialog(const unsigned char* prompt, const unsigned char* password) {
    WindowRef window = GetNibWindow(QNEngineNIB, "Password");
    if (!window)
        return 0;
    // Taken before the cursor and interface are shown below, so that Finish can restore the
    // earlier state.
    const uint8_t cursorWasShown = cursorVIS;
    PasswordVars vars;
    if (!Installed(window, gPasswordUPP, &vars)) {
        DisposeWindow(window);
        return 0;
    }
    CopyString(password ? password : ""_p, vars.expectedPassword);
    vars.okButton = GetControlByCommand(window, kCommandOK);
    vars.passwordField = GetControlByCommand(window, kPasswordField);
    SetControlText(GetControlByCommand(window, kPromptText), prompt);

    SetArrowCursor();
    ShowInterface();
    ShowWindow(window);
    PushPort();
    SetPort_(window, nullptr);
    FocusAll(vars.passwordField);
    Str255 text = {0};
    GetPasswordText(vars.passwordField, text);
    // Sets the button for the text the field opens with; afterwards the handler updates it after
    // each key it passes on.
    EnableIf(vars.okButton, text[0] != 0);

    RunLoop(window, &vars);
    Finish(window, cursorWasShown);
    return vars.result;
}

OSStatus PasswordDialogHandler(EventHandlerCallRef call, EventRef event, void* data) {
    auto* vars = static_cast<PasswordVars*>(data);
    if (IsKey(event)) {
        // Return, Enter and Escape reach the buttons as the window's own
        // handling gives them.
        if (HandleDialogKeys(event) == noErr)
            return noErr;
        // The field has to take the key before it is read, or the OK button would lag one
        // keystroke behind the text.
        CallNextEventHandler(call, event);
        ReadField(vars->passwordField, vars->enteredPassword);
        EnableIf(vars->okButton, vars->enteredPassword[0] != 0);
        return noErr;
    }
    if (event->eventClass != kEventClassControl || event->kind != kEventControlHit)
        return eventNotHandledErr;
    // A wrong password leaves OK in result while the loop goes on; the next hit, or running out of
    // tries, overwrites it.
    vars->result = HitCommand(event);
    WindowRef window = GetControlOwner(event->control);
    if (vars->result == kCommandCancel) {
        QuitAppModalLoopForWindow(window);
    } else if (vars->result == kCommandOK) {
        ReadField(vars->passwordField, vars->enteredPassword);
        if (SamePassword(vars->enteredPassword, vars->expectedPassword)) {
            QuitAppModalLoopForWindow(window);
        } else {
            ShowWrongSheet(window, nullptr, 0);
            FocusAll(vars->passwordField);
            // Counts 3, 2, 1, 0: the first two wrong entries leave the dialog open, and the third,
            // after its sheet, ends it as cancelled.
            if (--vars->triesLeft <= 0) {
                vars->result = kCommandCancel;
                QuitAppModalLoopForWindow(window);
            }
        }
    }
    return noErr;
}

// ---- Setting a new password ---------------------------------------------------------------------

OSType NewPasswordDialog(const unsigned char* prompt, unsigned char* password,
                         const unsigned char* clearPrompt) {
    const int16_t w = int16_t(312 + dlogPARAMS.extraWidth);
    // An extraHeight of 40 gives 136 + 88 = 224; zero or a negative value gives the minimum of 96
    // + 88 = 184.
    const int16_t h = int16_t(std::max<int>(96, 96 + dlogPARAMS.extraHeight) + 88);
    const bool showCancel = dlogPARAMS.showCancel != 0;
    Rect bounds = DlogPosition(w, h, 0);
    WindowRef window = NewStandardDialog(&bounds, "Password"_p, 0);
    if (!window)
        return 0;
    const uint8_t cursorWasShown = cursorVIS;
    PasswordVars vars;
    if (!Installed(window, gNewPasswordUPP, &vars)) {
        DisposeWindow(window);
        return 0;
    }
    CopyString(clearPrompt ? clearPrompt : ""_p, vars.clearPrompt);

    Rect r = ButtonPosition_Dlog(&bounds, 0);
    vars.okButton = NewDialogControl(window, &r, kControlPushButtonProc, "Set"_p, 0, 0, 1);
    SetControlCommandID(vars.okButton, kCommandOK);
    SetDefaultControl(vars.okButton, 1);
    r = ButtonPosition_Dlog(&bounds, 1);
    ControlRef cancel = NewDialogControl(window, &r, kControlPushButtonProc, "Cancel"_p, 0, 0, 1);
    SetControlCommandID(cancel, kCommandCancel);
    SetCancelControl(cancel, 1);
    // The control exists in either case and is only disabled and hidden when the caller wants no
    // Cancel.
    if (!showCancel) {
        DisableControl(cancel);
        HideControl(cancel);
    }
    r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, 1, 0, 0);
    // Rects are top, left, bottom, right. The fields hang from the bottom edge, so extra height
    // goes to the prompt: at h = 184 the prompt spans 10 to 64, the first field 72 to 88 and the
    // second 104 to 120.
    Rect text = {10, 75, int16_t(h - 120), int16_t(w - 23)};
    NewDialogControl(window, &text, kControlStaticTextProc, prompt, 0, 0, 0);
    Rect first = {int16_t(h - 112), 75, int16_t(h - 96), int16_t(w - 23)};
    vars.passwordField = NewDialogControl(window, &first, kControlEditTextProc, ""_p, 0, 0, 0);
    vars.passwordField->password = true;
    Rect second = {int16_t(h - 80), 75, int16_t(h - 64), int16_t(w - 23)};
    vars.confirmField = NewDialogControl(window, &second, kControlEditTextProc, ""_p, 0, 0, 0);
    vars.confirmField->password = true;
    r = ButtonPosition_Dlog(&bounds, 2);
    // Keeps the row that ButtonPosition_Dlog gives but moves the button to the left side, 70
    // pixels wide.
    r.left = 20;
    r.right = 90;
    ControlRef none = NewDialogControl(window, &r, kControlPushButtonProc, "None"_p, 0, 0, 1);
    // Removing a password makes sense only when the caller passes one that is not empty; otherwise
    // the button gets no command and is disabled.
    if (password && password[0])
        SetControlCommandID(none, kCommandClear);
    else
        DisableControl(none);

    SetArrowCursor();
    ShowInterface();
    DisableControl(vars.okButton);
    ShowWindow(window);
    PushPort();
    SetPort_(window, nullptr);
    FocusAll(vars.passwordField);

    RunLoop(window, &vars);
    // Copies the length byte and the text, at most 32 bytes since ReadField cuts at 31 characters;
    // after a confirmed None it is a single zero length byte.
    if (password)
        std::memcpy(password, vars.enteredPassword, size_t(vars.enteredPassword[0]) + 1);
    Finish(window, cursorWasShown);
    return vars.result;
}

OSStatus NewPasswordDialogHandler(EventHandlerCallRef call, EventRef event, void* data) {
    auto* vars = static_cast<PasswordVars*>(data);
    WindowRef window = event->window;
    if (IsKey(event)) {
        // Escape (27), Return (13) and Enter (3) are turned into clicks on the buttons, so the
        // decision stays in the control-hit part below. Escape falls back to OK when no Cancel
        // control is found.
        if (event->charCode == 27) {
            ControlRef button = GetControlByCommand(window, kCommandCancel);
            PostControlClickEvent(button ? button : GetControlByCommand(window, kCommandOK), 1);
            return noErr;
        }
        if (event->charCode == 13 || event->charCode == 3) {
            if (ControlRef ok = GetControlByCommand(window, kCommandOK))
                PostControlClickEvent(ok, 1);
            return noErr;
        }
        CallNextEventHandler(call, event);
        ReadField(vars->passwordField, vars->enteredPassword);
        ReadField(vars->confirmField, vars->confirmPassword);
        // Only asks that both fields hold something; whether they agree is checked when OK is
        // pressed, so that a mismatch can be explained in the sheet.
        EnableIf(vars->okButton, vars->enteredPassword[0] != 0 && vars->confirmPassword[0] != 0);
        return noErr;
    }
    if (event->eventClass != kEventClassControl || event->kind != kEventControlHit)
        return eventNotHandledErr;
    vars->result = HitCommand(event);
    window = GetControlOwner(event->control);
    switch (vars->result) {
    case kCommandCancel:
        QuitAppModalLoopForWindow(window);
        break;
    case kCommandOK:
        ReadField(vars->passwordField, vars->enteredPassword);
        ReadField(vars->confirmField, vars->confirmPassword);
        // A mismatch shows the sheet, 16 pixels taller for the longer text, and returns to the
        // first field; unlike the password check, there is no limit on tries.
        if (SamePassword(vars->enteredPassword, vars->confirmPassword)) {
            QuitAppModalLoopForWindow(window);
        } else {
            ShowWrongSheet(window,
                           "The passwords do not match.  Please check your typing and try again."_p,
                           16);
            FocusAll(vars->passwordField);
        }
        break;
    case kCommandClear:
        // A confirmed None is answered as OK with an empty password, which is how the caller
        // recognises removal. If it is declined, the loop continues and the typed texts stay.
        if (ConfirmDialog(vars->clearPrompt, 0) == kCommandOK) {
            vars->enteredPassword[0] = 0;
            vars->confirmPassword[0] = 0;
            vars->result = kCommandOK;
            QuitAppModalLoopForWindow(window);
        }
        break;
    default:
        break;
    }
    return noErr;
}
