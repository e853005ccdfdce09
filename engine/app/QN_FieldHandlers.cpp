/*
 * Attaches event handlers to dialog controls and windows and supplies the small conversions and
 * timers that go with them. An installer hands the event system a shared or newly made procedure
 * reference, a list of event types and a pointer to the caller's record or control. When an event
 * comes in, the handler gets that pointer back as its data and casts it to the type its installer
 * passed, so the two must agree. A handler answers noErr to swallow the event and
 * eventNotHandledErr to let it go on to the control's normal behaviour. Field handlers judge
 * single keys as they are typed and check the whole text again when the focus changes.
 */
#include "engine/app/QN_FieldHandlers.h"

#include <cmath>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Keys.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"

namespace {

// The handlers' procedure references, made once for the whole run.
const EventHandlerUPP gNumberUPP = NewEventHandlerUPP(NumberFieldHandler);
// These are built during static initialisation, so an installer should not be called from another
// file's static initialiser, where they may still be unset.
const EventHandlerUPP gRealNumberUPP = NewEventHandlerUPP(RealNumberFieldHandler);
const EventHandlerUPP gCharLimitUPP = NewEventHandlerUPP(CharLimitHandler);
const EventHandlerUPP gButtonUPP = NewEventHandlerUPP(ButtonHandler);
const EventHandlerUPP gButtonEnablerUPP = NewEventHandlerUPP(ButtonEnablerHandler);
const EventHandlerUPP gReadOnlyUPP = NewEventHandlerUPP(ReadOnlyHandler);
const EventHandlerUPP gTabsUPP = NewEventHandlerUPP(TabsControlHandler);

// The key filter sees one character at a time and cannot judge the value as a whole. The focus
// event is the point where the finished text is checked, including text that arrived by some way
// other than a key press.
constexpr EventTypeSpec kKeyAndFocus[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                          {kEventClassControl, kEventControlSetFocusPart}};
constexpr EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
// Repeats are listed as well because a held key goes on changing the text, and the button has to
// follow.
constexpr EventTypeSpec kKeys[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                   {kEventClassKeyboard, kEventRawKeyRepeat}};
constexpr EventTypeSpec kTextField[] = {{kEventClassTextField, kEventTextAccepted},
                                        {kEventClassTextField, kEventTextDidChange}};
// Commands are listed beside keys because Cut and Paste can come from a menu with no key press
// reaching the field.
constexpr EventTypeSpec kReadOnly[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                       {kEventClassKeyboard, kEventRawKeyRepeat},
                                       {kEventClassCommand, kEventCommandProcess},
                                       {kEventClassControl, kEventControlHit}};
constexpr EventTypeSpec kHitAndKey[] = {{kEventClassControl, kEventControlHit},
                                        {kEventClassKeyboard, kEventRawKeyDown}};

// N is deduced from the array, so the count passed on follows the table when an event type is
// added or taken out.
template <size_t N>
short Install(ControlRef control, EventHandlerUPP upp, const EventTypeSpec (&types)[N],
              void* data) {
    return short(InstallControlEventHandler(control, upp, N, types, data, nullptr));
}

// Keys that edit or navigate and must get through every filter: tab, backspace, escape, return,
// enter, and the left and right arrows. Without them a field could not be corrected or left by
// keyboard.
bool IsEditingKey(uint8_t ch) {
    return ch == 0x09 || ch == 0x08 || ch == 0x1B || ch == 0x0D || ch == 0x03 || ch == 0x1C ||
           ch == 0x1D;
}

bool IsDigit(uint8_t ch) {
    return ch >= '0' && ch <= '9';
}

bool IsKeyDown(EventRef event) {
    return event->eventClass == kEventClassKeyboard && event->kind == kEventRawKeyDown;
}

bool IsFocusChange(EventRef event) {
    return event->eventClass == kEventClassControl && event->kind == kEventControlSetFocusPart;
}

bool IsHit(EventRef event) {
    return event->eventClass == kEventClassControl && event->kind == kEventControlHit;
}

// Str255 keeps its length in the first byte, so the result lies between 0 and 255.
int16_t TextLength(ControlRef field) {
    Str255 text = {0};
    GetControlText(field, text);
    return text[0];
}

// A handler installed without its data or procedure was wired wrongly:
// the report is fatal, and the caller leaves the event alone.
bool ReportedNil(bool present, ConstStringPtr message, ConstStringPtr context) {
    if (!present)
        ErrorDialog(message, context, 0, 1);
    return !present;
}

} // namespace

// Both limits start at 0, so a record whose limits are not filled in turns whatever number is
// typed into 0.
NumberParams::NumberParams()
    : minValue(0.0f), maxValue(0.0f), allowEmpty(0), extraKeys(0), decimals(2) {}

CharLimitParams::CharLimitParams(short value) : limit(value), field(nullptr) {}

FieldMonitor::FieldMonitor() : procRef(nullptr), control(nullptr), refCon(nullptr), proc(nullptr) {}

FieldMonitor::~FieldMonitor() {
    Dispose();
}

// Clearing procRef makes a second call do nothing, so a record disposed of by hand can still go
// through its destructor.
void FieldMonitor::Dispose() {
    if (procRef) {
        DisposeEventHandlerUPP(procRef);
        procRef = nullptr;
    }
}

// The default interval is a millionth of a second, which makes a timer due again at practically
// each poll. Set interval, and delay for a control's timer, before installing, since both are read
// only then.
WindowEventLoop::WindowEventLoop()
    : window(nullptr), control(nullptr), timer(nullptr), procRef(nullptr), interval(0.000001),
      delay(0.0) {}

// ---- Installers -----------------------------------------------------------------------------

short InstallNumberFieldHandler(ControlRef control, NumberParams* params) {
    return Install(control, gNumberUPP, kKeyAndFocus, params);
}

short InstallRealNumberFieldHandler(ControlRef control, NumberParams* params) {
    return Install(control, gRealNumberUPP, kKeyAndFocus, params);
}

// The handler reads and cuts the text through params->field, not through the event's control, so
// the field is stored before the handler can run.
short InstallCharLimitHandler(ControlRef control, CharLimitParams* params) {
    if (params)
        params->field = control;
    return Install(control, gCharLimitUPP, kKeyAndFocus, params);
}

// The procedure itself travels as the data pointer, with no record around it. It must not be null,
// because ButtonHandler calls it without a test.
short InstallButtonHandler(ControlRef control, ButtonProc proc) {
    return Install(control, gButtonUPP, kHit, reinterpret_cast<void*>(proc));
}

// The handler goes on the field, since that is where the keys arrive. The button keeps the state
// it already has until the first key.
short InstallButtonEnabler(ButtonEnabler* enabler, ControlRef button, ControlRef field) {
    if (enabler) {
        enabler->button = button;
        enabler->field = field;
    }
    return Install(field, gButtonEnablerUPP, kKeys, enabler);
}

// The record's proc is not set here. The caller must fill it in before the field first changes, or
// FieldMonitorHandler makes its fatal report.
short InstallFieldMonitor(FieldMonitor* monitor, ControlRef control, void* refCon) {
    if (monitor) {
        monitor->control = control;
        monitor->refCon = refCon;
        monitor->procRef = NewEventHandlerUPP(FieldMonitorHandler);
    }
    return Install(control, NewEventHandlerUPP(FieldMonitorHandler), kTextField, monitor);
}

short InstallReadOnlyHandler(ControlRef control) {
    return Install(control, gReadOnlyUPP, kReadOnly, control);
}

short InstallTabsControlHandler(ControlRef control) {
    return Install(control, gTabsUPP, kHit, control);
}

short InstallCustomControlHandler(DialogHandler* handler, ControlRef control) {
    if (handler)
        handler->procRef = NewEventHandlerUPP(CustomControlHandler);
    return Install(control, NewEventHandlerUPP(CustomControlHandler), kHit, handler);
}

short InstallCustomDialogHandler(DialogHandler* handler, WindowRef window) {
    if (handler)
        handler->procRef = NewEventHandlerUPP(CustomDialogHandler);
    // Install serves controls only, so the count is written by hand here: the 2 must match the
    // number of entries in kHitAndKey.
    return short(InstallWindowEventHandler(window, NewEventHandlerUPP(CustomDialogHandler), 2,
                                           kHitAndKey, handler, nullptr));
}

// ---- Number fields --------------------------------------------------------------------------

void ConstrainNumberField(ControlRef control, NumberParams* params) {
    Str255 text = {0};
    GetControlText(control, text);
    if (params->allowEmpty && text[0] == 0)
        return;
    long number = StringToNum(text);
    // The minimum is applied before the maximum, so the maximum wins if the two are crossed. With
    // limits 1 and 10, "0" becomes "1" and "25" becomes "10"; a maximum of 9.9 is cut to 9.
    if (float(number) < params->minValue)
        number = long(std::trunc(params->minValue));
    if (float(number) > params->maxValue)
        number = long(std::trunc(params->maxValue));
    text[0] = 0;
    AddNumToString(int32_t(number), text);
    SetControlText(control, text);
}

void ConstrainRealNumberField(ControlRef control, NumberParams* params) {
    Str255 text = {0};
    GetControlText(control, text);
    double value = 0.0;
    if (text[0] == 0) {
        if (params->allowEmpty)
            return;
        value = params->minValue;
    } else {
        // NaN compares false with both limits below, so without the replacement it would pass them
        // and be written into the field.
        PStringToDouble(text, &value);
        // Text that reads as no number at all is taken as the minimum.
        if (std::isnan(value))
            value = params->minValue;
    }
    if (double(params->minValue) > value)
        value = params->minValue;
    if (double(params->maxValue) < value)
        value = params->maxValue;
    DoubleToPString(value, params->decimals, text);
    SetControlText(control, text);
}

OSStatus NumberFieldHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* params = static_cast<NumberParams*>(data);
    if (IsFocusChange(event)) {
        // The handler does not look at which way the focus moves, so the text is tidied whenever
        // this event comes. The event is then passed on, as swallowing it would stop the focus
        // change itself.
        ConstrainNumberField(event->control, params);
        return eventNotHandledErr;
    }
    if (IsKeyDown(event))
        return IsDigit(event->charCode) || IsEditingKey(event->charCode) ? eventNotHandledErr
                                                                         : noErr;
    return eventNotHandledErr;
}

OSStatus RealNumberFieldHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* params = static_cast<NumberParams*>(data);
    if (IsFocusChange(event)) {
        ConstrainRealNumberField(event->control, params);
        return eventNotHandledErr;
    }
    if (!IsKeyDown(event))
        return eventNotHandledErr;
    const uint8_t ch = event->charCode;
    // Each key is judged alone, so "1.2.3" or a minus in the middle can be typed;
    // ConstrainRealNumberField deals with the whole text later. The minus is let in only when the
    // minimum is below zero.
    if (IsDigit(ch) || (ch == '-' && params->minValue < 0.0f) || IsEditingKey(ch) || ch == '.')
        return eventNotHandledErr;
    if (params->extraKeys && (ch == 1 || ch == 32))
        return eventNotHandledErr;
    return noErr;
}

// ---- Character limit ------------------------------------------------------------------------

void LimitCharsInField(ControlRef control, short* limit) {
    Str255 text = {0};
    GetControlText(control, text);
    // A negative limit cuts nothing. The cast loses nothing, because a limit below the length byte
    // is at most 254. Shortening a Pascal string takes no more than a smaller length byte.
    if (*limit >= 0 && text[0] > *limit)
        text[0] = uint8_t(*limit);
    SetControlText(control, text);
}

OSStatus CharLimitHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* params = static_cast<CharLimitParams*>(data);
    if (IsFocusChange(event)) {
        short limit = params->limit;
        LimitCharsInField(params->field, &limit);
        return eventNotHandledErr;
    }
    if (!IsKeyDown(event) || IsEditingKey(event->charCode))
        return eventNotHandledErr;
    // The length is read before the new character goes in. With a limit of 8, a key is let through
    // at 7 characters and swallowed at 8.
    return TextLength(params->field) < params->limit ? eventNotHandledErr : noErr;
}

// ---- Buttons ----------------------------------------------------------------------------------

OSStatus ButtonHandler(EventHandlerCallRef, EventRef event, void* data) {
    if (!IsHit(event))
        return eventNotHandledErr;
    auto proc = reinterpret_cast<ButtonProc>(data);
    // Only an answer of exactly 1 lets the click go on; any other value, even another non-zero
    // one, swallows it.
    return proc(event->control) == 1 ? eventNotHandledErr : noErr;
}

OSStatus ButtonEnablerHandler(EventHandlerCallRef call, EventRef event, void* data) {
    auto* enabler = static_cast<ButtonEnabler*>(data);
    if (event->eventClass != kEventClassKeyboard)
        return eventNotHandledErr;
    // The field takes the key first, so its text is read as it now is.
    CallNextEventHandler(call, event);
    if (TextLength(enabler->field) > 0)
        EnableControl(enabler->button);
    else
        DisableControl(enabler->button);
    return eventNotHandledErr;
}

// ---- Monitors, read-only fields, tabs -------------------------------------------------------

OSStatus FieldMonitorHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* monitor = static_cast<FieldMonitor*>(data);
    // The order matters: the || stops after a nil record, so monitor->proc is read only when there
    // is a record.
    if (ReportedNil(monitor, "FieldMonitor pointer is nil."_p, "FieldMonitorHandler()"_p) ||
        ReportedNil(monitor->proc, "CustomProc pointer is nil."_p, "FieldMonitorHandler()"_p))
        return eventNotHandledErr;
    // The procedure is called alike for accepted and for changed text and is not told which it
    // was, so it should bear being called more than once for an edit.
    if (event->eventClass == kEventClassTextField)
        monitor->proc(monitor->control, monitor->refCon);
    return eventNotHandledErr;
}

OSStatus ReadOnlyHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* control = static_cast<ControlRef>(data);
    if (event->eventClass == kEventClassCommand) {
        return event->command == kHICommandCut || event->command == kHICommandPaste
                   ? noErr
                   : eventNotHandledErr;
    }
    // Only tab, return, enter and escape pass, which keeps the dialog usable by keyboard while
    // nothing can be typed. Repeats are swallowed whatever the key.
    if (event->eventClass == kEventClassKeyboard) {
        if (event->kind == kEventRawKeyRepeat)
            return noErr;
        const uint8_t ch = event->charCode;
        return ch == 0x09 || ch == 0x0D || ch == 0x03 || ch == 0x1B ? eventNotHandledErr : noErr;
    }
    if (IsHit(event)) {
        // A click selects the whole text, 32767 standing for its end, so that Copy, which is not
        // stopped above, takes all of it. The focus is then dropped and given back to the field.
        SelectControlText(control, 0, 32767);
        WindowRef window = GetControlOwner(control);
        SetKeyboardFocus(window, control, kControlFocusNoPart);
        SetKeyboardFocus(window, control, kControlFocusNextPart);
        return noErr;
    }
    return eventNotHandledErr;
}

// Panes are found by the tab control's own signature with the tab number as their ID, so a dialog
// must number its panes from 1 in tab order. The focus is cleared before the chosen pane appears,
// so that keys do not go on to a field in a pane just hidden. If no pane has the number, the focus
// stays as it is.
void SwitchTabControl(WindowRef window, ControlRef tabControl, short tab) {
    const OSType signature = GetControlSignature(tabControl);
    const short count = short(std::min<int>(GetControlMaximum(tabControl), 127));
    for (short pane = 1; pane <= count; ++pane)
        if (pane != tab)
            HideControl(GetControlBySignature(window, signature, pane));
    if (ControlRef chosen = GetControlBySignature(window, signature, tab)) {
        ClearKeyboardFocus(window);
        ShowControl(chosen);
    }
    Draw1Control(tabControl);
}

OSStatus TabsControlHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* tabControl = static_cast<ControlRef>(data);
    // Hits that belong to another control, such as one inside a pane, are left alone; only the tab
    // control's own hit switches panes.
    if (!IsHit(event) || event->control != tabControl)
        return eventNotHandledErr;
    WindowRef owner = GetControlOwner(tabControl);
    const OSType signature = GetControlSignature(tabControl);
    const short maximum = short(std::min<int>(GetControlMaximum(tabControl), 127));
    short tab = GetControlValue(tabControl);
    ControlRef pane = GetControlBySignature(owner, signature, tab);
    if (pane && GetControlHilite(pane) > 0) {
        Beep();
        // The search goes forward only and ends at the last tab. If tabs 2 and 3 of 4 are
        // disabled, a click on 2 beeps, steps over 3 and settles on 4. The tab control's value is
        // then set to match, so that the marked tab and the visible pane agree.
        while (pane && GetControlHilite(pane) != 0 && tab < maximum)
            pane = GetControlBySignature(owner, signature, ++tab);
        SetControlValue(tabControl, tab);
    }
    SwitchTabControl(owner, tabControl, tab);
    return noErr;
}

// ---- Custom handlers --------------------------------------------------------------------------

OSStatus CustomControlHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* handler = static_cast<DialogHandler*>(data);
    if (ReportedNil(handler, "DialogHandler pointer is nil."_p, "CustomControlHandler()"_p) ||
        ReportedNil(handler->controlProc, "ControlProc pointer is nil."_p,
                    "CustomControlHandler()"_p))
        return eventNotHandledErr;
    // The procedure's answer is used directly as the event status, so it must be noErr to swallow
    // the hit or eventNotHandledErr to pass it on.
    return handler->controlProc(event->control);
}

OSStatus CustomDialogHandler(EventHandlerCallRef, EventRef event, void* data) {
    auto* handler = static_cast<DialogHandler*>(data);
    // The procedure is checked before the event's kind is known, so a record without dialogProc is
    // reported on a key press too.
    if (ReportedNil(handler, "DialogHandler pointer is nil."_p, "CustomDialogHandler()"_p) ||
        ReportedNil(handler->dialogProc, "CustomProc pointer is nil."_p, "CustomDialogHandler()"_p))
        return eventNotHandledErr;
    if (event->eventClass == kEventClassKeyboard)
        return HandleDialogKeys(event);
    if (IsHit(event)) {
        uint32_t command = 0;
        GetControlCommandID(event->control, &command);
        // The result is stored after the procedure returns, so during the call handler->result
        // still holds the earlier command, and a value the procedure puts there is overwritten.
        // The command stays 0 unless the control supplies one.
        handler->dialogProc(GetControlOwner(event->control), command, event->part);
        handler->result = command;
    }
    return eventNotHandledErr;
}

// ---- Sliders ----------------------------------------------------------------------------------

short SliderToRealValue(ControlRef slider, short low, short high) {
    if (!slider)
        return 0;
    const int16_t range = int16_t(GetControlMaximum(slider) - GetControlMinimum(slider));
    if (range == 0)
        return low;
    // The step is a whole number. A slider from 0 to 10 over 100 to 200 has a step of 10, so
    // position 3 gives 130. Over 0 to 25 the step is 2, and the top position gives 20.
    const int16_t step = int16_t((high - low) / range);
    return short(int16_t((GetControlValue(slider) - GetControlMinimum(slider)) * step) + low);
}

short RealValueToSlider(short value, ControlRef slider, short low, short high) {
    if (!slider)
        return 0;
    const int16_t range = int16_t(GetControlMaximum(slider) - GetControlMinimum(slider));
    const int16_t step = range == 0 ? int16_t(0) : int16_t((high - low) / range);
    // The inverse of SliderToRealValue, rounding toward zero: with a step of 10 from 100, both 130
    // and 134 give position 3 on a slider that starts at 0. The answer is the computed position,
    // not one read back from the slider.
    const short position = step == 0 ? GetControlMinimum(slider)
                                     : short((value - low) / step + GetControlMinimum(slider));
    SetControlValue(slider, position);
    return position;
}

// ---- Timers -----------------------------------------------------------------------------------

void InstallWindowEventLoop(WindowEventLoop* loop, WindowRef window, LoopTimerProc proc) {
    loop->window = window;
    // The old timer goes first, while the record still holds its reference. This call also clears
    // procRef, so the new procedure has to be stored after it. The record must have been
    // constructed, since its timer field is read here.
    RemoveWindowEventLoop(loop);
    loop->procRef = proc;
    loop->timer = InstallLoopTimer(0.0, loop->interval, proc, window);
}

void InstallControlEventLoop(WindowEventLoop* loop, ControlRef control, LoopTimerProc proc) {
    loop->control = control;
    RemoveWindowEventLoop(loop);
    loop->procRef = proc;
    // Unlike the window's timer, which passes 0.0, this one waits the record's delay before it
    // first fires.
    loop->timer = InstallLoopTimer(loop->delay, loop->interval, proc, control);
}

// Serves both kinds of timer and does nothing harmful when none is installed. The window, control,
// interval and delay stay in the record, so it can be installed again with the same timing.
void RemoveWindowEventLoop(WindowEventLoop* loop) {
    if (loop->timer)
        RemoveLoopTimer(loop->timer);
    loop->timer = nullptr;
    loop->procRef = nullptr;
}
