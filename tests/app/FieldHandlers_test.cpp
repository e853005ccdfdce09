/*
 * Exercises the handlers that dialog fields use: clamping typed numbers, refusing edits, switching
 * tab panes, converting sliders, watching text changes and running a window timer. The fixture
 * opens one 360 by 200 window for each test, and its helpers create edit fields there and read
 * their text back. Some tests call a handler or converter directly, while others queue steps with
 * Answer() and then let RunStandardDialog() play them. The queue has to be filled before the run,
 * and its last step presses the key of a button that closes the dialog.
 */
#include "engine/app/QN_FieldHandlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_Version.h"
#include "tests/app/DialogFixture.h"
#include "tests/support/ErrorCapture.h"

namespace {

class FieldTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The bounds are kept in a member because tests pass them again to ButtonPosition_Dlog
        // when they add a button.
        bounds_ = DlogPosition(360, 200, 0);
        window_ = NewStandardDialog(&bounds_, ""_p, 0);
    }
    void TearDown() override {
        // Teardown mirrors SetUp: the window goes first, while the base fixture it was opened
        // under is still in place.
        DisposeWindow(window_);
        DialogTest::TearDown();
    }

    ControlRef Field(const char* text) {
        Rect r = {20, 20, 36, 200};
        Str255 preset;
        CToPStr(text, preset);
        return NewDialogControl(window_, &r, kControlEditTextProc, preset, 0, 0, 0);
    }

    static std::string Text(ControlRef field) {
        Str255 text;
        GetControlText(field, text);
        // A Str255 keeps its length in byte 0 and its characters from byte 1, so the length is
        // passed explicitly and no terminating zero is needed.
        return std::string(reinterpret_cast<char*>(text + 1), text[0]);
    }

    // Whether the handler takes a key down (so it is not typed).
    static bool KeyTaken(EventHandlerProcPtr handler, NumberParams* params, uint8_t ch) {
        // The event lives on the stack with just these three fields set, and the handler is called
        // without a dialog or focus. A result of eventNotHandledErr means that the key is left for
        // the field to type.
        OpaqueEventRef event;
        event.eventClass = kEventClassKeyboard;
        event.kind = kEventRawKeyDown;
        event.charCode = ch;
        return handler(nullptr, &event, params) != eventNotHandledErr;
    }

    Rect bounds_;
    WindowRef window_ = nullptr;
};

TEST_F(FieldTest, NumberFieldsAreRewrittenWithinTheirLimits) {
    struct Case {
        const char* text;
        float min, max;
        bool decimal;
        uint8_t allowEmpty;
        const char* expected;
    };
    // With allowEmpty at 0, empty text becomes the lower limit; at 1 it stays empty. 99999999999
    // does not fit in 32 bits, yet must end at 100 and not at a wrapped value. Text within the
    // limits is still rewritten: 007 becomes 7 and 1.50 becomes 1.5.
    const Case cases[] = {
        {"", 0, 100, false, 0, "0"},
        {"", 1, 100, false, 0, "1"},
        {"250", 0, 100, false, 0, "100"},
        {"007", 0, 100, false, 0, "7"},
        {"", 1, 100, false, 1, ""},
        {"-12", -50, 50, false, 0, "-12"},
        {"99999999999", 0, 100, false, 0, "100"},
        {"3.14159", 0.5f, 2, true, 0, "2"},
        {"0.1", 0.5f, 2, true, 0, "0.5"},
        {"1.25", 0.5f, 2, true, 0, "1.25"},
        {"1.50", 0.5f, 2, true, 0, "1.5"},
        {"", 0.5f, 2, true, 0, "0.5"},
        {"", 0.5f, 2, true, 1, ""},
    };
    for (const Case& c : cases) {
        ControlRef field = Field(c.text);
        NumberParams params;
        params.minValue = c.min;
        params.maxValue = c.max;
        params.allowEmpty = c.allowEmpty;
        if (c.decimal)
            ConstrainRealNumberField(field, &params);
        else
            ConstrainNumberField(field, &params);
        EXPECT_EQ(Text(field), c.expected) << "\"" << c.text << "\" in " << c.min << ".." << c.max;
        DisposeControl(field);
    }
}

TEST_F(FieldTest, NumberFieldsDropOtherKeysAndConstrainOnLeaving) {
    NumberParams whole;
    whole.minValue = 1;
    whole.maxValue = 100;
    NumberParams positive;
    positive.minValue = 0.5f;
    positive.maxValue = 2;
    NumberParams negative;
    negative.minValue = -1;
    negative.maxValue = 1;
    struct Case {
        NumberParams* params;
        bool decimal;
        uint8_t ch;
        bool taken;
    };
    // A minus sign passes only where the lower limit is below zero, so -1..1 admits it and 0.5..2
    // does not. A decimal point passes in the real handler but is taken in the whole-number one.
    // The control codes 0x1C, 0x1D and 0x08 are left to the field.
    const Case cases[] = {
        {&whole, false, '7', false},  {&whole, false, 'a', true},    {&whole, false, '.', true},
        {&whole, false, 0x1C, false}, {&whole, false, 0x1D, false},  {&whole, false, 0x08, false},
        {&positive, true, '-', true}, {&negative, true, '-', false}, {&positive, true, '.', false},
        {&positive, true, ' ', true},
    };
    for (const Case& c : cases) {
        EventHandlerProcPtr handler = c.decimal ? RealNumberFieldHandler : NumberFieldHandler;
        // The cast makes a failure print the key's code instead of a raw character, which may be
        // unprintable.
        EXPECT_EQ(KeyTaken(handler, c.params, c.ch), c.taken) << "key " << int(c.ch);
    }

    // Typing 250 and moving on writes 100.
    ControlRef field = Field("");
    // The second field gives the focus somewhere to go, since it is the loss of focus that applies
    // the limits.
    ControlRef next = Field("");
    InstallNumberFieldHandler(field, &whole);
    SetKeyboardFocus(window_, field, kControlFocusNextPart);
    // Setting the text directly bypasses the key filter, so the field really holds 250 until the
    // focus moves.
    SetControlText(field, "250"_p);
    SetKeyboardFocus(window_, next, kControlFocusNextPart);
    EXPECT_EQ(Text(field), "100");
}

TEST_F(FieldTest, AReadOnlyFieldRefusesTypingAndPastingButLetsTabAndClicksSelect) {
    ControlRef field = Field("fixed");
    InstallReadOnlyHandler(field);
    SetKeyboardFocus(window_, field, kControlFocusNextPart);
    // The insertion point starts at the end, so text that slipped through would lengthen the
    // string, and the full selection expected below has to come from a later step.
    SelectControlText(field, 5, 5);
    CopyText("pasted"_p);
    constexpr uint8_t kKeyCodeV = 0x09;
    // Typing and pasting come first, while the field has the focus. Tab and the click follow, and
    // Escape ends the run through the Cancel button.
    Answer({DialogStep::Type("x"), DialogStep::Press(kKeyCodeV, cmdKey),
            DialogStep::Press(kKeyCodeTab), DialogStep::ClickTitle("fixed"),
            DialogStep::Press(kKeyCodeEscape)});
    Rect r = ButtonPosition_Dlog(&bounds_, 0);
    SetCancelControl(NewDialogControl(window_, &r, kControlPushButtonProc, "Cancel"_p, 0, 0, 1), 1);
    EXPECT_EQ(RunStandardDialog(window_, nullptr, 0), kCommandCancel);
    EXPECT_EQ(Text(field), "fixed");
    EXPECT_EQ(field->selStart, 0);
    // The word has five characters, so 0 to 5 covers the whole text.
    EXPECT_EQ(field->selEnd, 5);
}

TEST_F(FieldTest, TabsSkipInactivePanesWithABeep) {
    Rect r = {10, 10, 190, 350};
    ControlRef tabs = NewDialogControl(window_, &r, kControlTabLargeProc, ""_p, 1, 1, 3);
    const ControlID tabsID = {FourCC("tabs"), 0};
    SetControlID(tabs, &tabsID);
    ControlRef panes[3];
    for (int i = 0; i < 3; ++i) {
        panes[i] = NewDialogControl(window_, &r, kControlUserPaneProc, ""_p, 0, 0, 0);
        // Pane IDs share the tab control's signature and count from 1, matching the tab values 1
        // to 3; the control itself has ID 0.
        const ControlID id = {FourCC("tabs"), i + 1};
        SetControlID(panes[i], &id);
    }
    InstallTabsControlHandler(tabs);
    // One digit for each pane, in order. The panes share a rectangle, so visibility is what tells
    // them apart.
    auto shown = [&] {
        std::string s;
        for (ControlRef pane : panes)
            s += IsControlVisible(pane) ? "1" : "0";
        return s;
    };

    DeactivateControl(panes[1]);
    SetControlValue(tabs, 2);
    // Setting the value only picks the tab; the hit is what makes the handler switch panes. Pane 2
    // is inactive, so the choice moves on from 2 to 3.
    SendControlHit(tabs, kControlButtonPart);
    EXPECT_EQ(GetControlValue(tabs), 3);
    EXPECT_EQ(shown(), "001");

    // Now 2 and 3 are both inactive. The search stops at the last tab instead of running past it
    // or turning back to 1.
    DeactivateControl(panes[2]);
    SetControlValue(tabs, 2);
    SendControlHit(tabs, kControlButtonPart);
    EXPECT_EQ(GetControlValue(tabs), 3) << "the last tab, inactive or not";
    EXPECT_EQ(shown(), "001");

    SetControlValue(tabs, 1);
    SendControlHit(tabs, kControlButtonPart);
    EXPECT_EQ(shown(), "100");
}

TEST_F(FieldTest, SlidersConvertToTheirRangeAndAZeroRangeDoesNotDivide) {
    Rect r = {10, 10, 30, 200};
    // The last three arguments are value, minimum and maximum: 5 in 0..10 is halfway, hence 50 in
    // 0..100. In the other direction 80 gives 8, which is also stored in the control.
    ControlRef slider = NewDialogControl(window_, &r, kControlSliderProc, ""_p, 5, 0, 10);
    EXPECT_EQ(SliderToRealValue(slider, 0, 100), 50);
    EXPECT_EQ(RealValueToSlider(50, slider, 0, 100), 5);
    EXPECT_EQ(RealValueToSlider(80, slider, 0, 100), 8);
    EXPECT_EQ(GetControlValue(slider), 8);
    EXPECT_EQ(SliderToRealValue(nullptr, 0, 100), 0);

    // Minimum and maximum are both 3, so there is no span to divide by. The conversions fall back
    // to the lower real limit, 10, and to the slider's only position, 3.
    ControlRef flat = NewDialogControl(window_, &r, kControlSliderProc, ""_p, 3, 3, 3);
    EXPECT_EQ(SliderToRealValue(flat, 10, 20), 10);
    EXPECT_EQ(RealValueToSlider(15, flat, 10, 20), 3);
    // Here 10 units spread over 100 positions make a whole-number step of 10 / 100 = 0, so the
    // answer is 0 and not the proportional 50.
    ControlRef wide = NewDialogControl(window_, &r, kControlSliderProc, ""_p, 0, 0, 100);
    EXPECT_EQ(RealValueToSlider(5, wide, 0, 10), 0) << "a step of 0 stays at the minimum";
}

void CountChange(ControlRef, void* refCon) {
    // The refCon must point to an int that outlives the monitored field's use.
    ++*static_cast<int*>(refCon);
}

TEST_F(FieldTest, AMonitorSeesEveryChangeAndANilRecordIsFatal) {
    ControlRef field = Field("");
    FieldMonitor monitor;
    int changes = 0;
    monitor.proc = CountChange;
    InstallFieldMonitor(&monitor, field, &changes);
    SetKeyboardFocus(window_, field, kControlFocusNextPart);
    Rect r = ButtonPosition_Dlog(&bounds_, 0);
    SetDefaultControl(NewDialogControl(window_, &r, kControlPushButtonProc, "OK"_p, 0, 0, 1), 1);
    Answer({DialogStep::Type("ab"), DialogStep::Press(kKeyCodeDelete),
            DialogStep::Press(kKeyCodeReturn)});
    RunStandardDialog(window_, nullptr, 0);
    // Two letters and one deletion make three changes; further notifications are tolerated.
    EXPECT_GE(changes, 3);

    ErrorCapture capture;
    ControlRef other = Field("");
    // Installing a monitor without a proc is accepted. The fatal report comes with the first
    // change event, which is sent by hand so that the exception reaches EXPECT_THROW.
    FieldMonitor empty;
    InstallFieldMonitor(&empty, other, nullptr);
    OpaqueEventRef changed;
    changed.eventClass = kEventClassTextField;
    changed.kind = kEventTextDidChange;
    changed.control = other;
    EXPECT_THROW(SendControlEvent(&changed), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  CustomProc pointer is nil.");
}

int gFired = 0;
void CountFiring(LoopTimerRef, void*) {
    ++gFired;
}

TEST_F(FieldTest, AWindowTimerFiresDuringTheRunAndInstallingAgainReplacesIt) {
    WindowEventLoop loop;
    loop.interval = 0.1;
    // The counter is global and outlasts a test, so it starts again from zero here.
    gFired = 0;
    InstallWindowEventLoop(&loop, window_, CountFiring);
    // If the first timer survived this call, half a second would bring about ten firings, above
    // the limit of 7 checked below.
    InstallWindowEventLoop(&loop, window_, CountFiring);
    EXPECT_NE(loop.timer, nullptr);
    Rect r = ButtonPosition_Dlog(&bounds_, 0);
    SetDefaultControl(NewDialogControl(window_, &r, kControlPushButtonProc, "OK"_p, 0, 0, 1), 1);
    // Half a second of the fake clock in six passes: one firing each tenth.
    Answer({DialogStep::Wait(6), DialogStep::Wait(6), DialogStep::Wait(6), DialogStep::Wait(6),
            DialogStep::Wait(6), DialogStep::Press(kKeyCodeReturn)});
    RunStandardDialog(window_, nullptr, 0);
    EXPECT_GE(gFired, 5);
    EXPECT_LE(gFired, 7);
    // The record is a local variable, so its timer is removed before the record goes out of scope.
    RemoveWindowEventLoop(&loop);
    EXPECT_EQ(loop.timer, nullptr);
    const int before = gFired;
    ServeLoopTimers();
    EXPECT_EQ(gFired, before);
}

} // namespace
