// Behaviour for single dialog controls: each installer attaches one event
// handler to one control (or window) with a small parameter record that the
// caller owns and keeps alive as long as the dialog. Whole-number and
// decimal fields within limits, a length limit, a button enabled while a
// field holds text, a veto on a button's click, a watch on a field's
// changes, read-only fields, tab panes, caller-supplied procedures for hits
// and keys; slider conversions and repeating timers tied to a window.
//
// Handlers stay attached to their controls until the control or window is
// disposed of. Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/app/QN_Dialogs.h"

struct NumberParams {
    NumberParams();
    float minValue;
    float maxValue;
    uint8_t allowEmpty; // an empty field stays empty
    uint8_t extraKeys;  // a decimal field also takes the codes 1 and 32
    int8_t decimals;    // written back into a decimal field
};

struct CharLimitParams {
    explicit CharLimitParams(short limit);
    int16_t limit;
    ControlRef field; // set by InstallCharLimitHandler
};

struct ButtonEnabler {
    ControlRef button;
    ControlRef field;
};

using FieldMonitorProc = void (*)(ControlRef control, void* refCon);
struct FieldMonitor {
    FieldMonitor();
    ~FieldMonitor();
    FieldMonitor(const FieldMonitor&) = delete;
    FieldMonitor& operator=(const FieldMonitor&) = delete;
    void Dispose();

    EventHandlerUPP procRef;
    ControlRef control;
    void* refCon;
    FieldMonitorProc proc;
};

struct WindowEventLoop {
    WindowEventLoop();
    WindowRef window;
    ControlRef control;
    LoopTimerRef timer;
    LoopTimerProc procRef;
    double interval; // seconds between firings
    double delay;    // seconds before the first firing of a control's timer
};

// Answers 1 to let a button's click go on (the dialog may end), anything
// else to stop it.
using ButtonProc = uint8_t (*)(ControlRef control);

// Each answers the status of the installation (0 on success).
short InstallNumberFieldHandler(ControlRef control, NumberParams* params);
short InstallRealNumberFieldHandler(ControlRef control, NumberParams* params);
short InstallCharLimitHandler(ControlRef control, CharLimitParams* params);
short InstallButtonHandler(ControlRef control, ButtonProc proc);
short InstallButtonEnabler(ButtonEnabler* enabler, ControlRef button, ControlRef field);
short InstallFieldMonitor(FieldMonitor* monitor, ControlRef control, void* refCon);
short InstallReadOnlyHandler(ControlRef control);
short InstallTabsControlHandler(ControlRef control);
short InstallCustomControlHandler(DialogHandler* handler, ControlRef control);
short InstallCustomDialogHandler(DialogHandler* handler, WindowRef window);

// Rewrite a field's text within its limits (an integer field: "007" becomes
// "7"; a decimal field: trailing zeros dropped).
void ConstrainNumberField(ControlRef control, NumberParams* params);
void ConstrainRealNumberField(ControlRef control, NumberParams* params);
// Cuts the field's text to limit characters and writes it back.
void LimitCharsInField(ControlRef control, short* limit);
// Shows the pane of the tab (from 1) and hides the others.
void SwitchTabControl(WindowRef window, ControlRef tabControl, short tab);

// In 16-bit arithmetic; 0 for a null slider. A slider whose maximum equals
// its minimum, or a range smaller than the slider's, converts to its low end
// instead of dividing by zero.
short SliderToRealValue(ControlRef slider, short low, short high);
short RealValueToSlider(short value, ControlRef slider, short low, short high);

// Repeating timers, polled by the modal loops: a window's gets the window
// as its data and starts at once, a control's gets the control and waits
// the record's delay. Installing again replaces the record's timer.
void InstallWindowEventLoop(WindowEventLoop* loop, WindowRef window, LoopTimerProc proc);
void InstallControlEventLoop(WindowEventLoop* loop, ControlRef control, LoopTimerProc proc);
void RemoveWindowEventLoop(WindowEventLoop* loop);

OSStatus NumberFieldHandler(EventHandlerCallRef call, EventRef event, void* params);
OSStatus RealNumberFieldHandler(EventHandlerCallRef call, EventRef event, void* params);
OSStatus CharLimitHandler(EventHandlerCallRef call, EventRef event, void* params);
OSStatus ButtonHandler(EventHandlerCallRef call, EventRef event, void* proc);
OSStatus ButtonEnablerHandler(EventHandlerCallRef call, EventRef event, void* enabler);
OSStatus FieldMonitorHandler(EventHandlerCallRef call, EventRef event, void* monitor);
OSStatus ReadOnlyHandler(EventHandlerCallRef call, EventRef event, void* control);
OSStatus TabsControlHandler(EventHandlerCallRef call, EventRef event, void* tabControl);
OSStatus CustomControlHandler(EventHandlerCallRef call, EventRef event, void* handler);
OSStatus CustomDialogHandler(EventHandlerCallRef call, EventRef event, void* handler);
