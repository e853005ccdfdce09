// The question dialogs: confirmations (plain, timed, save-style, two
// buttons) and the one-line text entry.
#include <algorithm>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_FieldHandlers.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_MessageFit.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"

// These three carry ConfirmDialog2's arguments to TimedConfirmFilter, whose own parameters have no
// place for them. A second timed dialog overwrites them, so they describe one dialog at a time.
// The delay is in PlatformTickCount ticks and is unsigned: a short of -1 counts as 65535 ticks.
uint16_t confirmDelay = 0;
int16_t confirmButton = 0;
int16_t confirmTimeoutButton = 0;

namespace {

// Slot 0 takes the confirming button, slot 1 Cancel or whatever stands in for it, and slot 3 a
// third button beside Cancel.
ControlRef NewButton(WindowRef window, const Rect& bounds, char slot, ConstStringPtr title) {
    Rect r = ButtonPosition_Dlog(&bounds, slot);
    return NewDialogControl(window, &r, kControlPushButtonProc, title, 0, 0, 1);
}

// The icon of dlogPARAMS: a registered icon, a resource number, or the note.
void NewParamsIcon(WindowRef window) {
    Rect r = IconPosition();
    // A registered icon code takes precedence over iconID, which is not looked at when a code is
    // set.
    if (dlogPARAMS.iconCode != kNoIconCode) {
        ControlRef icon = NewDialogControl(window, &r, kControlIconRefNoTrackProc, ""_p, 0, 0, 0);
        SetControlIconCode(icon, dlogPARAMS.iconCode);
    } else {
        const short icon = dlogPARAMS.iconID == -1 ? kNoteIcon : dlogPARAMS.iconID;
        NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, icon, 0, 0);
    }
}

void NewMessage(WindowRef window, const Rect& bounds, ConstStringPtr message) {
    Rect r = TextPosition(&bounds);
    NewDialogControl(window, &r, kControlStaticTextProc, message, 0, 0, 0);
}

// Top and bottom move together, so the height stays: a box from 100 to 220 raised by 32 runs from
// 68 to 188.
Rect Raised(Rect r, int16_t by) {
    r.top = int16_t(r.top - by);
    r.bottom = int16_t(r.bottom - by);
    return r;
}

} // namespace

// Style 0 shows OK and Cancel, style 1 adds a third button, and style 2 puts that third button in
// Cancel's place. The settings in dlogPARAMS serve one dialog: both ways out reset them, so a
// caller must fill them in again before the next call.
OSType ConfirmDialog(const unsigned char* message, char style) {
    const MessageFit fit = FitMessageDialog(short(360 + dlogPARAMS.extraWidth),
                                            short(120 + dlogPARAMS.extraHeight), message, nullptr);
    Rect bounds = DlogPosition(fit.width, fit.height, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    // A window that cannot be made answers like Cancel, so the caller takes no action the user did
    // not confirm.
    if (!window) {
        dlogPARAMS.Reset();
        return kCommandCancel;
    }
    if (dlogPARAMS.parentWindow)
        CenterDialogInWindow(window, dlogPARAMS.parentWindow);
    // Any other style, say 7, falls back to plain OK and Cancel.
    if (style != 1 && style != 2)
        style = 0;

    SetDefaultControl(NewButton(window, bounds, 0, dlogPARAMS.okString), 1);
    if (style != 2)
        SetCancelControl(NewButton(window, bounds, 1, dlogPARAMS.cancelString), 1);
    // With style 1 Cancel already holds slot 1, so the third button goes to slot 3; with style 2
    // slot 1 is free. Only a caller's own title gets kCommandDont here; the fallback title "No" is
    // left without it.
    if (style != 0) {
        const bool named = dlogPARAMS.thirdString[0] != 0;
        ControlRef third =
            NewButton(window, bounds, style == 1 ? 3 : 1, named ? dlogPARAMS.thirdString : "No"_p);
        if (named)
            SetControlCommandID(third, kCommandDont);
    }
    NewParamsIcon(window);
    NewMessage(window, bounds, message);

    const OSType result = RunStandardDialog(window, nullptr, 0);
    DisposeWindow(window);
    dlogPARAMS.Reset();
    return result;
}

// Asks with a time limit: confirm is the item a confirming key chooses, timeout the item chosen
// when delay runs out. Both should be 1 (OK) or 2 (Cancel), since the loop below ends on those
// two. Unlike ConfirmDialog, this takes nothing from dlogPARAMS.
OSType ConfirmDialog2(unsigned char* message, short delay, short confirm, short timeout) {
    confirmDelay = uint16_t(delay);
    confirmButton = confirm;
    confirmTimeoutButton = timeout;
    const uint8_t cursorWasShown = cursorVIS;

    // The two size formulas meet at 128 characters, where both give 352 by 120. Beyond that the
    // box grows with the text: 255 characters give 606 by 183.
    const int length = message ? message[0] : 0;
    const short width = short(length < 128 ? 352 : 96 + 2 * length);
    const short height = short(length < 128 ? 120 : 120 + (length - 128) / 2);
    Rect bounds = Raised(DlogPosition(width, height, 0), 32);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (!window)
        return kCommandCancel;
    // Neither button is the default: a confirming key chooses confirmButton.
    SetControlCommandID(NewButton(window, bounds, 0, "OK"_p), kCommandOK);
    SetControlCommandID(NewButton(window, bounds, 1, "Cancel"_p), kCommandCancel);
    Rect r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, kCautionIcon, 0, 0);
    NewMessage(window, bounds, message);

    // The answer of BeginClassicModal must be kept for EndClassicModal, which is handed it back
    // after the run.
    const uint8_t allWereEnabled = BeginClassicModal(window);

    // The time starts as the dialog starts running.
    SetWRefCon(window, 0);
    // Calling the filter once by hand, with the reference value at 0, makes it store the start
    // tick. Otherwise the time would not start until ModalDialog first called the filter.
    EventRecord start = {nullEvent, 0, PlatformTickCount(), {0, 0}, 0};
    short unused = 0;
    TimedConfirmFilter(window, &start, &unused);
    BeginDialogRun(window);
    DialogItemIndex item = 0;
    // Hits on other items, such as the icon or the message, keep the dialog running.
    while (item != 1 && item != 2) {
        ModalDialog(TimedConfirmFilter, &item);
        // Unanswerable: as if the time had run out.
        if (item == -1)
            item = confirmTimeoutButton == 1 ? 1 : 2;
    }
    EndDialogRun(window);

    EndClassicModal(window, allWereEnabled);
    HideCursorIfHiddenBefore(cursorWasShown);
    return item == 1 ? kCommandOK : kCommandCancel;
}

// The first call stamps the start time; later calls check the time before they look at the key, so
// a key pressed after the limit still gets the timeout's answer. Returning true ends the event
// here with itemHit as the choice.
bool TimedConfirmFilter(DialogRef dialog, EventRecord* event, short* itemHit) {
    const uint32_t now = PlatformTickCount();
    // The reference value holds the start tick plus one: 0 means not started,
    // and the clock may well be at tick 0 when the dialog starts.
    const uint32_t started = uint32_t(GetWRefCon(dialog));
    if (started == 0) {
        SetWRefCon(dialog, int32_t(now + 1));
        return false;
    }
    // The comparison is strict. Started at tick 1000 with a delay of 600, the reference value is
    // 1001 and the limit 1600, so tick 1600 still waits and tick 1601 fires.
    if (started - 1 + confirmDelay < now) {
        event->what = nullEvent;
        *itemHit = confirmTimeoutButton;
        return true;
    }
    if (event->what == keyDown) {
        const uint8_t ch = uint8_t(event->message & charCodeMask);
        // Return, Enter, Escape and Command-period all choose confirmButton, so Escape means
        // Cancel here only if the caller passed 2 as confirm.
        if (ch == 0x0D || ch == 0x03 || ch == 0x1B || (ch == '.' && (event->modifiers & cmdKey))) {
            event->what = nullEvent;
            *itemHit = confirmButton;
            return true;
        }
    }
    return false;
}

// Return and Enter choose item 1; other keys and events are left to the dialog's usual handling.
bool DontButtonFilter(DialogRef, EventRecord* event, short* itemHit) {
    if (event->what != keyDown)
        return false;
    const uint8_t ch = uint8_t(event->message & charCodeMask);
    if (ch != 0x0D && ch != 0x03)
        return false;
    *itemHit = 1;
    return true;
}

// A hit on a push button ends the modal loop of the window that owns it; hits on other kinds of
// control do not. The event is still reported as not handled, so that further handlers get to see
// it.
OSStatus ModalDialogHandler(EventHandlerCallRef, EventRef event, void*) {
    if (event->eventClass == kEventClassControl && event->kind == kEventControlHit &&
        GetControlKind(event->control) == kControlKindPushButton)
        QuitAppModalLoopForWindow(GetControlOwner(event->control));
    return eventNotHandledErr;
}

// Offers the verb, Cancel and "Don't" with the verb: for "Save" the last reads "Don't Save".
// Cancel and the Don't button are made in every case and hidden when not allowed.
OSType ConfirmDontDialog(const unsigned char* message, const unsigned char* verb, short iconID,
                         unsigned char allowCancel, unsigned char allowDont) {
    Rect bounds = Raised(DlogPosition(352, 104, 0), 32);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (window && dlogPARAMS.parentWindow)
        CenterDialogInWindow(window, dlogPARAMS.parentWindow);
    // The parent window was the last setting needed, so the reset can come before the test for a
    // missing window and cover both ways out.
    dlogPARAMS.Reset();
    if (!window)
        return kCommandCancel;

    SetDefaultControl(NewButton(window, bounds, 0, verb), 1);
    ControlRef cancel = NewButton(window, bounds, 1, "Cancel"_p);
    if (allowCancel)
        SetCancelControl(cancel, 1);
    else
        HideControl(cancel);

    Str255 dontTitle;
    CopyString("Don't "_p, dontTitle);
    AddString(verb, dontTitle);
    // Without a visible Cancel the Don't button takes slot 1. Its longer title gets 24 more
    // pixels, added on the right in slot 3 and on the left in slot 1.
    Rect r = ButtonPosition_Dlog(&bounds, allowCancel ? 3 : 1);
    if (allowCancel)
        r.right = int16_t(r.right + 24);
    else
        r.left = int16_t(r.left - 24);
    ControlRef dont = NewDialogControl(window, &r, kControlPushButtonProc, dontTitle, 0, 0, 1);
    if (allowDont)
        SetControlCommandID(dont, kCommandDont);
    else
        HideControl(dont);

    r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, iconID, 0, 0);
    NewMessage(window, bounds, message);

    const uint8_t cursorWasShown = cursorVIS;
    const OSType result = RunStandardDialog(window, nullptr, 0);
    DisposeWindow(window);
    HideCursorIfHiddenBefore(cursorWasShown);
    return result;
}

OSType ConfirmDialog3(unsigned char* message, unsigned char* secondTitle) {
    Rect bounds = DlogPosition(400, 160, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (!window)
        return kCommandCancel;
    // OK carries 'ok  ' as in the other confirmations, the second button
    // 'not!', so Return and Escape choose them.
    SetDefaultControl(NewButton(window, bounds, 0, "OK"_p), 1);
    // The button keeps its right edge and grows to the left to fit its title, with 16 pixels to
    // spare: a title 60 wide gives a button 76 wide. The measuring is done under the default text
    // settings, and the push and pop keep the port's own settings unchanged.
    Rect r = ButtonPosition_Dlog(&bounds, 1);
    PushTextParams();
    DefaultTextParams();
    r.left = int16_t(r.right - (secondTitle ? StringWidth(secondTitle) : 0) - 16);
    PopTextParams();
    SetCancelControl(NewDialogControl(window, &r, kControlPushButtonProc, secondTitle, 0, 0, 1), 1);
    r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, kCautionIcon, 0, 0);
    NewMessage(window, bounds, message);
    const OSType result = RunStandardDialog(window, nullptr, 0);
    DisposeWindow(window);
    return result;
}

// The text is both the field's first content and the result. It is written back whatever button
// ended the dialog, so callers must check the answer before using it, and the buffer must hold a
// full Str255. A null text skips the writing back.
OSType InputDialog(const unsigned char* prompt, unsigned char* text, ModalFilterProcPtr) {
    const short width = short(300 + dlogPARAMS.extraWidth);
    // The height never goes below 120, so a negative extraHeight has no effect; the width has no
    // such floor.
    const short height = short(std::max(120, 120 + dlogPARAMS.extraHeight));
    // forceCharLimit switches the limit on whatever charLimit says. The value serves as a yes or
    // no, since the limit itself is fixed at 31 below.
    if (dlogPARAMS.forceCharLimit)
        dlogPARAMS.charLimit = 1;
    const bool charLimit = dlogPARAMS.charLimit != 0;
    const uint8_t cursorWasShown = cursorVIS;

    Rect bounds = DlogPosition(width, height, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (!window) {
        dlogPARAMS.Reset();
        return kCommandCancel;
    }
    ControlRef ok = NewButton(window, bounds, 0, dlogPARAMS.okString);
    SetDefaultControl(ok, 1);
    ControlRef cancel = NewButton(window, bounds, 1, "Cancel"_p);
    SetCancelControl(cancel, 1);
    if (!dlogPARAMS.showCancel) {
        DisableControl(cancel);
        HideControl(cancel);
    }
    Rect r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, kNoteIcon, 0, 0);
    r = TextPosition(&bounds);
    // The prompt gives up 48 pixels at the bottom to make room for the field. In a dialog 300 wide
    // the field runs from 75 to 277 across.
    r.bottom = int16_t(r.bottom - 48);
    NewDialogControl(window, &r, kControlStaticTextProc, prompt, 0, 0, 0);
    r = {42, 75, 58, int16_t(width - 23)};
    ControlRef field = NewDialogControl(window, &r, kControlEditTextProc, text, 0, 0, 0);
    SetControlCommandID(field, kCommandInput);

    // The limit and the enabler are locals whose addresses go to the installed handlers, so the
    // window must be disposed of before this function returns.
    CharLimitParams limit(31);
    if (charLimit)
        InstallCharLimitHandler(field, &limit);
    ButtonEnabler enabler;
    InstallButtonEnabler(&enabler, ok, field);

    SetApplCursor();
    ShowInterface();
    ShowWindow(window);
    PushPort();
    SetPort_(window, nullptr);
    // SelectControlText cuts 32767 down to the text's length, so all of the text is selected and
    // typing replaces it.
    SelectControlText(field, 0, 32767);
    ClearKeyboardFocus(window);
    SetKeyboardFocus(window, field, kControlFocusNextPart);
    // OK's first state is set by hand from what the field really holds, which also covers a null
    // text.
    Str255 current = {0};
    GetControlText(field, current);
    if (current[0] == 0)
        DisableControl(ok);

    const OSType result = RunStandardDialog(window, nullptr, 0);
    if (text)
        GetControlText(field, text);
    // The port is restored before the window is disposed of, so the current port does not point at
    // a window that is gone.
    PopPort();
    DisposeWindow(window);
    HideCursorIfHiddenBefore(cursorWasShown);
    dlogPARAMS.Reset();
    return result;
}
