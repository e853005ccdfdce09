/*
 * Scripted answers drive the application's modal dialogs, and the checks read back what each
 * dialog returned and how it was laid out. A dialog call runs its own event loop until something
 * ends it, so a test queues its steps with Answer first, then makes the call, then looks at
 * LastShown or the platform's list of shown dialogs. Settings for the next dialog travel through
 * the global block dlogPARAMS, which has to be filled before the call. Later tests drive a bare
 * window through RunStandardDialog, and the last ones cover waiting tasks, loop timers and the
 * links that lower areas use to reach the dialogs.
 */
#include "engine/app/QN_Dialogs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_FieldHandlers.h"
#include "engine/app/QN_Startup.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_LevelsLink.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_WaitingTasks.h"
#include "tests/app/DialogFixture.h"
#include "tests/app/DialogTexts.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/QuitSignals.h"

namespace {

// Only the address is used: cast to a WindowRef, it makes mainWIND non-null for the position test.
char gGameWindowToken;

constexpr OSType kSave = FourCC("save");

// The system icon of the frame's icon item (-2 without one).
int IconOf(const DialogFrame& frame) {
    // The first icon in item order wins, so a frame with two icons would report the earlier one.
    for (const DialogItem& item : frame.items)
        if (item.kind == DialogItemKind::Icon)
            return item.iconNumber;
    // -2 stays apart from -1, the iconID that the parameter block holds by default.
    return -2;
}

// ---- Positions and parameters -----------------------------------------------------------------

TEST_F(DialogTest, DlogPositionCentresAThirdUpOnTheScreenOrTheShownGameWindow) {
    struct Case {
        // The extra height counts when the dialog is placed but not in the rectangle returned. For
        // 360 x 120 with 100 extra, c = 384 - 220/2 = 274 and the top is 274 - 91 + 20 = 203,
        // while the height stays 120.
        short width, height, extra;
        // Halves are cut to whole pixels before they are subtracted: a width of 361 gives 512 -
        // 180 = 332, the same left edge as 360.
        int left, top;
    };
    // A 1024 x 768 main screen, no game window.
    for (const Case& c : {Case{400, 160, 0, 312, 223}, Case{360, 120, 0, 332, 236},
                          Case{360, 120, 100, 332, 203}, Case{361, 121, 0, 332, 236}}) {
        const Rect r = DlogPosition(c.width, c.height, c.extra);
        EXPECT_EQ(r.left, c.left) << c.width << "x" << c.height << "+" << c.extra;
        EXPECT_EQ(r.top, c.top) << c.width << "x" << c.height << "+" << c.extra;
        EXPECT_EQ(Width(r), c.width);
        EXPECT_EQ(Height(r), c.height);
    }

    // A 640 x 480 game window whose content starts at (192, 144): top = c - c/3.
    mainWIND = reinterpret_cast<WindowRef>(&gGameWindowToken);
    // The bounds are given as top, left, bottom, right. Until PlatformShowWindow runs, this window
    // must not influence the position, which the next check confirms.
    ASSERT_TRUE(PlatformOpenWindow({144, 192, 624, 832}, "Game"_p));
    EXPECT_TRUE(SameRect(DlogPosition(400, 160, 0), 312, 223, 712, 383)) << "hidden: the screen";
    PlatformShowWindow();
    // Here c = 240 - 80 = 160, so the top is 144 + 160 - 53 = 251. The left edge, 192 + 320 - 200
    // = 312, equals the one on the screen because the window is centred, so only the top tells the
    // two cases apart.
    EXPECT_TRUE(SameRect(DlogPosition(400, 160, 0), 312, 251, 712, 411));
    PlatformCloseWindow();
}

// The block is global, so a value left behind by one dialog would change the next, unrelated one.
// Each dialog in the table therefore starts from a changed block and has to leave the defaults.
TEST_F(DialogTest, ParametersGoBackToTheirDefaultsAfterEveryDialogButTheTimedOne) {
    // Every value set here differs from its default, so a missing reset of one of them makes
    // isDefault fail.
    auto customise = [] {
        dlogPARAMS.extraWidth = 40;
        dlogPARAMS.iconCode = FourCC("gmpd");
        dlogPARAMS.bevelEndsDialog = 0;
        dlogPARAMS.SetOKString("Delete"_p);
    };
    // iconID and showCancel are checked although customise leaves them alone, which also catches a
    // dialog that ends with its own settings still in the block.
    auto isDefault = [] {
        return dlogPARAMS.extraWidth == 0 && dlogPARAMS.iconCode == kNoIconCode &&
               dlogPARAMS.bevelEndsDialog == 1 && dlogPARAMS.iconID == -1 &&
               EqualStr(dlogPARAMS.okString, "OK"_p, true, true) && dlogPARAMS.showCancel == 1;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"AlertDialog", [] { AlertDialog("Note."_p, ""_p, "OK"_p); }},
        {"ConfirmDialog", [] { ConfirmDialog("Sure?"_p, 0); }},
        {"InputDialog",
         [] {
             // A length byte of 0 makes this an empty Pascal string, so the entry field starts
             // without a preset.
             Str255 text = {0};
             InputDialog("Name:"_p, text, nullptr);
         }},
        {"StandardDialog", [] { StandardDialog("QN Engine", "Scale Image", nullptr, 0); }},
        {"ErrorDialog", [] { ErrorDialog("Failed."_p, ""_p, 0, 0); }},
    };
    for (const auto& [name, run] : dialogs) {
        // This has to run again for each dialog, because the one before has put the defaults back.
        customise();
        // Escape suits the whole table: it presses Cancel where there is one and stands for OK
        // where there is none.
        Answer({DialogStep::Press(kKeyCodeEscape)});
        run();
        EXPECT_TRUE(isDefault()) << name;
    }

    // The timed confirmation neither reads nor resets the block.
    dlogPARAMS.extraWidth = 50;
    // The buffer needs no initial value, as CToPStr writes the length byte and the characters.
    Str255 message;
    CToPStr(std::string(100, 'm').c_str(), message);
    Answer({DialogStep::Press(kKeyCodeEscape)});
    // 600 is the time limit in ticks, sixty to the second. Had the 50 in the block been read, it
    // would show in the width checked below.
    ConfirmDialog2(message, 600, 2, 2);
    EXPECT_EQ(dlogPARAMS.extraWidth, 50);
    EXPECT_EQ(Width(LastShown().bounds), 352);
    EXPECT_EQ(Height(LastShown().bounds), 120);
}

// NewDialogControl writes the fitted width back into the rectangle it is given, so the checks read
// the caller's Rect after each call.
TEST_F(DialogTest, ControlsTakeTheirTitlesWidthAndButtonsTheUnitRange) {
    Rect bounds = DlogPosition(360, 120, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    ASSERT_NE(window, nullptr);
    // The expected width must be measured with the default text settings, and the push and pop
    // keep this from changing the settings for the calls that follow.
    PushTextParams();
    DefaultTextParams();
    const int titleWidth = StringWidth("Sound Effects"_p);
    PopTextParams();

    // Left and right are both 30, so any width found afterwards was put there by the call. The
    // height of 16 makes it a one-line control.
    Rect check = {20, 30, 36, 30};
    NewDialogControl(window, &check, kControlCheckBoxProc, "Sound Effects"_p, 1, 0, 1);
    // The 28 pixels come on top of the title's own width; a plain text, checked next, gets 12.
    EXPECT_EQ(check.right - check.left, titleWidth + 28);
    Rect line = {50, 30, 66, 30};
    NewDialogControl(window, &line, kControlStaticTextProc, "Sound Effects"_p, 0, 0, 0);
    EXPECT_EQ(line.right - line.left, titleWidth + 12);
    // At 30 pixels high this is no longer a one-line text, and its empty width has to survive.
    Rect tall = {70, 30, 100, 30};
    NewDialogControl(window, &tall, kControlStaticTextProc, "Sound Effects"_p, 0, 0, 0);
    EXPECT_EQ(tall.right, 30) << "only one-line texts are sized";
    Rect button = {90, 200, 110, 270};
    // The range 5 to 9 is passed on purpose: a push button has to replace it with 0 to 1.
    ControlRef push = NewDialogControl(window, &button, kControlPushButtonProc, "Go"_p, 0, 5, 9);
    EXPECT_EQ(GetControlMinimum(push), 0);
    EXPECT_EQ(GetControlMaximum(push), 1);
    DisposeWindow(window);
}

// ---- The runner -------------------------------------------------------------------------------

struct RunnerCase {
    // The name is printed with a failed check, since all cases run through the same loop.
    const char* name;
    // Called with a new, empty window and its bounds; it adds the controls that the case needs.
    std::function<void(WindowRef, const Rect&)> build;
    // The steps have to end the dialog by themselves: a case whose script runs out shows up as
    // tookDefault.
    std::vector<DialogStep> answer;
    OSType expected;
    // Matches the block's own default, so only the case that clears the flag has to name it.
    uint8_t bevelEnds = 1;
};

// Slots count from the right: slot 0 is the OK place at the bottom right and slot 1 lies to its
// left. The position is worked out from the window's bounds, and the command is attached once the
// control exists.
ControlRef AddButton(WindowRef window, const Rect& bounds, char slot, ConstStringPtr title,
                     OSType command) {
    Rect r = ButtonPosition_Dlog(&bounds, slot);
    ControlRef c = NewDialogControl(window, &r, kControlPushButtonProc, title, 0, 0, 1);
    SetControlCommandID(c, command);
    return c;
}

// Both buttons are made with command 0. Marking them as default and cancel gives them their
// standard commands, which is why a case below can find OK by kCommandOK before the runner has
// started.
void OKAndCancel(WindowRef window, const Rect& bounds) {
    SetDefaultControl(AddButton(window, bounds, 0, "OK"_p, 0), 1);
    SetCancelControl(AddButton(window, bounds, 1, "Cancel"_p, 0), 1);
}

// The bevel button carries a command of its own, so a result of that value can only come from a
// click on it, not from a key.
void OKCancelAndBevel(WindowRef window, const Rect& bounds) {
    OKAndCancel(window, bounds);
    Rect r = {10, 75, 42, 107};
    SetControlCommandID(
        NewDialogControl(window, &r, kControlBevelButtonNormalBevelProc, "Bevel"_p, 0, 0, 1),
        FourCC("bevl"));
}

TEST_F(DialogTest, TheRunnerTurnsKeysIntoClicksAndEndsOnTheRightHits) {
    const std::vector<RunnerCase> cases = {
        {"Escape cancels", OKAndCancel, {DialogStep::Press(kKeyCodeEscape)}, kCommandCancel},
        {"Return is OK", OKAndCancel, {DialogStep::Press(kKeyCodeReturn)}, kCommandOK},
        {"Enter is OK", OKAndCancel, {DialogStep::Press(kKeyCodeEnter)}, kCommandOK},
        {"Escape without Cancel is OK",
         [](WindowRef w, const Rect& b) { SetDefaultControl(AddButton(w, b, 0, "OK"_p, 0), 1); },
         {DialogStep::Press(kKeyCodeEscape)},
         kCommandOK},
        {"a disabled OK ignores Return",
         [](WindowRef w, const Rect& b) {
             // If Return still worked, the result would be kCommandOK. With the button disabled
             // the key does nothing, and the Escape that follows has to end the dialog.
             OKAndCancel(w, b);
             DisableControl(GetControlByCommand(w, kCommandOK));
         },
         {DialogStep::Press(kKeyCodeReturn), DialogStep::Press(kKeyCodeEscape)},
         kCommandCancel},
        {"a check box sets the result without ending",
         [](WindowRef w, const Rect& b) {
             // The width is left at zero because NewDialogControl fits a check box to its title.
             Rect r = {10, 75, 26, 75};
             // The box has no command, so its click leaves a result of 0 and the loop goes on; the
             // later click on Save must replace that with kSave.
             NewDialogControl(w, &r, kControlCheckBoxProc, "Loud"_p, 0, 0, 1);
             AddButton(w, b, 0, "Save"_p, kSave);
         },
         {DialogStep::ClickTitle("Loud"), DialogStep::ClickTitle("Save")},
         kSave},
        {"a push button without a command ends with 0",
         [](WindowRef w, const Rect& b) { AddButton(w, b, 0, "Other"_p, 0); },
         {DialogStep::ClickTitle("Other")},
         0},
        {"a bevel button ends the dialog",
         OKCancelAndBevel,
         {DialogStep::ClickTitle("Bevel")},
         FourCC("bevl")},
        {"with bevelEndsDialog cleared a bevel button does not",
         OKCancelAndBevel,
         {DialogStep::ClickTitle("Bevel"), DialogStep::Press(kKeyCodeReturn)},
         kCommandOK,
         0},
    };
    for (const RunnerCase& c : cases) {
        Rect bounds = DlogPosition(360, 120, 0);
        WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
        c.build(window, bounds);
        // Set for each case just before the run, so the one case with 0 cannot affect another.
        dlogPARAMS.bevelEndsDialog = c.bevelEnds;
        Answer(c.answer);
        EXPECT_EQ(RunStandardDialog(window, nullptr, 0), c.expected) << c.name;
        // A dialog that runs out of answers takes its default, which could look like a correct
        // kCommandOK. This check proves that the script ended it.
        EXPECT_FALSE(PlatformShownDialogs().back().tookDefault) << c.name;
        // RunStandardDialog leaves the window to its caller, so each case disposes of its own.
        DisposeWindow(window);
    }
}

// The runner adds a handler to the window for the length of one run. It must take away that
// handler and no other, or a second run on the same window would meet the old one, or the field
// would lose its limit.
TEST_F(DialogTest, TheRunnerRemovesItsHandlerAndLeavesTheFieldsHandlers) {
    Rect bounds = DlogPosition(360, 120, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    OKAndCancel(window, bounds);
    Rect r = {42, 75, 58, 300};
    ControlRef field = NewDialogControl(window, &r, kControlEditTextProc, ""_p, 0, 0, 0);
    // The handler is given the address of limit, which stays in scope until the window is disposed
    // of at the end of the test.
    CharLimitParams limit(3);
    InstallCharLimitHandler(field, &limit);

    Answer({DialogStep::Press(kKeyCodeReturn)});
    EXPECT_EQ(RunStandardDialog(window, nullptr, 0), kCommandOK);
    EXPECT_EQ(CountWindowEventHandlers(window), 0);
    // The one handler left on the field is the character limit installed above.
    EXPECT_EQ(CountEventHandlers(field), 1);

    // Run again: the second run's handler answers, and the field still
    // keeps its limit.
    SetKeyboardFocus(window, field, kControlFocusNextPart);
    Answer({DialogStep::Type("abcdef"), DialogStep::Press(kKeyCodeEscape)});
    EXPECT_EQ(RunStandardDialog(window, nullptr, 0), kCommandCancel);
    Str255 text;
    GetControlText(field, text);
    // Pascal strings keep their length in byte 0 and their characters from byte 1 on. Six
    // characters were typed and the limit of 3 keeps the first three.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "abc");
    DisposeWindow(window);
}

// The lookup has to descend through every level: the button sits in a group box, inside a pane,
// inside the tabs, inside the window.
TEST_F(DialogTest, ControlsAreFoundByCommandThroughNestedPanesAndBySignature) {
    Rect bounds = DlogPosition(400, 300, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    Rect r = {10, 10, 290, 390};
    ControlRef tabs = NewDialogControl(window, &r, kControlTabLargeProc, ""_p, 1, 1, 2);
    ControlRef pane = NewDialogControl(window, &r, kControlUserPaneProc, ""_p, 0, 0, 0);
    ControlRef group = NewDialogControl(window, &r, kControlGroupBoxTextTitleProc, "G"_p, 0, 0, 0);
    Rect b = {200, 300, 220, 370};
    ControlRef deep = NewDialogControl(window, &b, kControlPushButtonProc, "Deep"_p, 0, 0, 1);
    // Embedding changes only the parent of a control; the window still has to reach the button
    // through tabs, pane and group.
    EmbedControl(pane, tabs);
    EmbedControl(group, pane);
    EmbedControl(deep, group);
    SetControlCommandID(deep, kSave);
    // The signature comes first and the number second, and the lookup below has to match both.
    const ControlID id = {FourCC("mthd"), 0};
    SetControlID(group, &id);

    EXPECT_EQ(GetControlByCommand(window, kSave), deep);
    EXPECT_EQ(GetControlBySignature(window, FourCC("mthd"), 0), group);
    Rect s = {10, 10, 30, 200};
    ControlRef slider = NewDialogControl(window, &s, kControlSliderProc, ""_p, 0, 0, 255);
    SetControlCommandID(slider, FourCC("volu"));
    SetControlValue(slider, 200);
    // The value comes back as a signed byte: 200 - 256 = -56. A caller that wants 0 to 255 has to
    // convert it.
    EXPECT_EQ(GetControlValueByCommand(window, FourCC("volu")), -56);
    // A command that no control carries also gives 0, so the result alone cannot tell it from a
    // control whose value is 0.
    EXPECT_EQ(GetControlValueByCommand(window, FourCC("none")), 0);
    DisposeWindow(window);
}

// ---- Error and alert dialogs --------------------------------------------------------------------

TEST_F(DialogTest, TheErrorDialogLaysOutItsPiecesAndPutsTheCursorBack) {
    // Both the engine's flag and the platform's cursor start out hidden, so the checks at the end
    // can tell whether the dialog restored the two together.
    cursorVIS = 0;
    PlatformHideCursor();
    // This text replaces ^0 in the message, so the item is looked up below by its expanded form.
    ParamText_("level 3"_p, nullptr, nullptr, nullptr);
    Answer({DialogStep::Press(kKeyCodeReturn)});
    // The second argument is a number here, not a string; it appears as the text of the context
    // line, "-108".
    ErrorDialog("Couldn't load ^0."_p, short(-108), 1, 0);
    const DialogFrame& frame = LastShown();
    EXPECT_EQ(Width(frame.bounds), 400);
    EXPECT_EQ(Height(frame.bounds), 160);
    const DialogItem* ok = ItemTitled(frame, "OK");
    ASSERT_NE(ok, nullptr);
    // The button keeps 20 pixels from the right and bottom edges: 400 - 20 = 380 and 160 - 20 =
    // 140.
    EXPECT_TRUE(SameRect(ok->bounds, 310, 120, 380, 140));
    EXPECT_TRUE(ok->isDefault);
    const DialogItem* text = ItemTitled(frame, "Error:  Couldn't load level 3.");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(SameRect(text->bounds, 75, 10, 377, 25));
    // The context line stands right under the text, as wide.
    const DialogItem* context = ItemTitled(frame, "-108");
    ASSERT_NE(context, nullptr);
    // The context starts 6 pixels below the message, 25 + 6 = 31, and shares its left and right
    // edges.
    EXPECT_TRUE(SameRect(context->bounds, 75, 31, 377, 46));
    int buttons = 0;
    for (const DialogItem& item : frame.items)
        buttons += item.kind == DialogItemKind::PushButton;
    EXPECT_EQ(IconOf(frame), kCautionIcon);
    EXPECT_EQ(buttons, 1) << "the view flag adds nothing";
    EXPECT_EQ(cursorVIS, 0);
    EXPECT_FALSE(PlatformCursorIsVisible());
    // Shows the cursor again in both places, so the hidden state does not reach the next test.
    cursorVIS = 1;
    PlatformShowCursor();
}

TEST_F(DialogTest, AlertsTakeTheParametersForOneDialogAndShowTheirIcons) {
    // Negative extra height shrinks the dialog: 120 - 24 = 96. The button moves up with the edge,
    // to a bottom of 96 - 20 = 76.
    dlogPARAMS.extraHeight = -24;
    dlogPARAMS.iconID = 0;
    // No answer is queued here. An unanswered dialog takes its default, and its frame can still be
    // read afterwards.
    AlertDialog("Small."_p, "info"_p, "Fine"_p);
    EXPECT_EQ(Height(LastShown().bounds), 96);
    const DialogItem* button = ItemTitled(LastShown(), "Fine");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(SameRect(button->bounds, 270, 56, 340, 76));
    EXPECT_EQ(IconOf(LastShown()), kStopIcon);

    // The second alert sets nothing, so its height of 120 and its note icon show that the first
    // one used up the settings.
    AlertDialog("Plain."_p, ""_p, "OK"_p);
    EXPECT_EQ(Height(LastShown().bounds), 120);
    EXPECT_EQ(IconOf(LastShown()), kNoteIcon);
}

TEST_F(DialogTest, AlertsErrorsAndConfirmationsGrowToShowTheirWholeTexts) {
    auto pascal = [](const std::string& text, Str255 out) { CToPStr(text.c_str(), out); };
    for (const LongAlert& alert : LongestAlerts()) {
        SCOPED_TRACE(alert.message);
        // Fresh buffers for each alert, filled by the two conversions below.
        Str255 message, info;
        pascal(alert.message, message);
        pascal(alert.info, info);
        AlertDialog(message, info, "OK"_p);
        ExpectTextsShowWhole(LastShown());
        // The button keeps its place at the bottom right.
        const DialogItem* ok = ItemTitled(LastShown(), "OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(Height(LastShown().bounds) - ok->bounds.bottom, 20);
        // The error dialog puts "Error:  " in front of the same message, so it has slightly more
        // text to fit than the alert.
        ErrorDialog(message, info, 0, 0);
        ExpectTextsShowWhole(LastShown());
        // Style 1 has three buttons, so the text must also stay whole above a fuller button row.
        ConfirmDialog(message, 1);
        ExpectTextsShowWhole(LastShown());
    }
    // A placeholder's text counts as shown.
    Str255 placeholder;
    // The placeholder expands to 200 characters while the message as written has 30. A height
    // measured before the expansion would be too small.
    pascal(std::string(200, 'p'), placeholder);
    ParamText_(placeholder, nullptr, nullptr, nullptr);
    AlertDialog("The file ^0 could not be read."_p, ""_p, "OK"_p);
    EXPECT_GT(Height(LastShown().bounds), 120);
    ExpectTextsShowWhole(LastShown());
    // Texts that fit keep the sizes asked for.
    AlertDialog("The demo could not be saved."_p, "\"Run\": the disk is full"_p, "OK"_p);
    EXPECT_EQ(Width(LastShown().bounds), 360);
    EXPECT_EQ(Height(LastShown().bounds), 120);
}

// The line under a message (a refusal's reason, an error's context) stands
// right under the message's text, with less than a line between them,
// whatever the texts' lengths and the base height asked for; the button
// stays under both.
TEST_F(DialogTest, TheLineUnderAMessageStandsRightUnderItsText) {
    // One text fits on a single line and the other wraps, so the line underneath has to follow the
    // real height of the message and not a fixed offset.
    const std::string shortText = "The demo cannot be recorded.";
    // The escapes are Mac Roman bytes: D2 and D3 are the curly double quotes and C9 is the
    // ellipsis.
    const std::string longText = "The demo cannot be recorded: the room \xD2" +
                                 std::string(63, 'n') +
                                 "\xC9\xD3 of the custom levels file \xD2My Levels\xD3 cannot be "
                                 "entered.";
    const std::string reason =
        "Its name is longer than 63 characters, the most a room\xD5s name can have.";
    const struct {
        const std::string* message;
        const std::string* info;
        // Applied in the alert runs only. With -60 the base height is 120 - 60 = 60, too low for
        // both texts, so the dialog has to grow.
        int16_t extraHeight;
    } cases[] = {
        {&shortText, &reason, 0},
        {&longText, &reason, 0},
        {&shortText, &longText, 0},
        {&longText, &reason, -60},
    };
    // The height of one text line in pixels, the same as the 10 to 25 of the one-line error
    // message above.
    constexpr int kLine = 15;
    for (const auto& c : cases) {
        for (const bool error : {false, true}) {
            SCOPED_TRACE(*c.message + " / " + *c.info + (error ? " (error)" : " (alert)"));
            Str255 message, info;
            CToPStr(c.message->c_str(), message);
            CToPStr(c.info->c_str(), info);
            if (error) {
                ErrorDialog(message, info, 0, 0);
            } else {
                dlogPARAMS.extraHeight = c.extraHeight;
                AlertDialog(message, info, "OK"_p);
            }
            const DialogFrame& frame = LastShown();
            std::vector<const DialogItem*> texts;
            // The frame lists the items in the order they were made, so the message is texts[0]
            // and the line under it is texts[1].
            for (const DialogItem& item : frame.items)
                if (item.kind == DialogItemKind::StaticText)
                    texts.push_back(&item);
            ASSERT_EQ(texts.size(), 2u);
            // Measures the wrapped text itself rather than trusting the item's rectangle, which
            // may be taller than the text inside and would hide a blank line.
            auto bottomOfText = [](const DialogItem* item) {
                const Rect& r = item->bounds;
                return r.top + PlatformDialogTextHeight(item->text, int16_t(r.right - r.left));
            };
            const int gap = texts[1]->bounds.top - bottomOfText(texts[0]);
            // A negative gap would mean that the second text overlaps the first.
            EXPECT_GE(gap, 0);
            EXPECT_LT(gap, kLine) << "a blank line between the message and the line under it";
            const DialogItem* ok = ItemTitled(frame, "OK");
            ASSERT_NE(ok, nullptr);
            EXPECT_GE(ok->bounds.top, bottomOfText(texts[1]));
            ExpectTextsShowWhole(frame);
        }
    }
}

TEST_F(DialogTest, AnIconThatWasNeverRegisteredShowsTheNoteIconInsteadOfEndingTheProgram) {
    // Records reports instead of letting them end the program, so the check can show that an
    // unregistered code raises none.
    ErrorCapture capture;
    Rect bounds = DlogPosition(360, 120, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    Rect r = IconPosition();
    ControlRef icon = NewDialogControl(window, &r, kControlIconRefNoTrackProc, ""_p, 0, 0, 0);
    SetControlIconCode(icon, FourCC("none"));
    EXPECT_TRUE(capture.Reports().empty());
    // Describes the window directly, so no dialog has to be run or answered.
    const DialogFrame frame = DescribeDialogWindow(window);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].iconNumber, kNoteIcon);
    EXPECT_TRUE(frame.items[0].image.empty());
    DisposeWindow(window);
}

TEST_F(DialogTest, AnUnansweredDialogTakesItsDefaultAndSaysItsTextOnStderr) {
    testing::internal::CaptureStderr();
    // Nothing is queued, so the dialog ends by taking its default, and its text goes to stderr in
    // this order: message, context in brackets, chosen button.
    ErrorDialog("Nobody is looking."_p, "Test()"_p, 0, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error:  Nobody is looking.\n    (Test())\n    [OK]"), std::string::npos)
        << said;
    EXPECT_TRUE(PlatformShownDialogs().back().tookDefault);

    // A carriage return would send a terminal back over the line it ends.
    testing::internal::CaptureStderr();
    // The carriage returns are line breaks inside the message; on stderr each one has to come out
    // as a newline.
    ErrorDialog("First line.\r\rSecond line."_p, "Test()"_p, 0, 0);
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("First line.\n\nSecond line."), std::string::npos) << lines;
    EXPECT_EQ(lines.find('\r'), std::string::npos) << lines;
}

// An alert without an answer takes OK, but an entry without one must not pass off an empty name as
// accepted, so it reports Cancel.
TEST_F(DialogTest, AnInputDialogThatCannotBeAnsweredEndsCancelled) {
    Str255 text = {0};
    testing::internal::CaptureStderr();
    EXPECT_EQ(InputDialog("Name:"_p, text, nullptr), kCommandCancel);
    // The text is not needed, but the capture has to be ended: Google Test allows only one at a
    // time on stderr.
    testing::internal::GetCapturedStderr();
}

// A quit signal, a window close that quits the program and one whose
// request waits for the screen under the dialog: each ends every kind of
// dialog as cancelled at its first pass; the request is still there for
// the screen to answer.
TEST_F(DialogTest, AQuitOrAWindowCloseEndsEveryKindOfDialogAsCancelledAtItsFirstPass) {
    struct Case {
        const char* name;
        std::function<OSType()> run;
        // Looked for on stderr, to show that a dialog cut short still reports what it asked.
        const char* text;
    };
    // Lives outside the table because the timed case captures it by reference and reads it on
    // every run.
    Str255 message;
    CToPStr("Keep these settings?", message);
    const std::vector<Case> cases = {
        {"confirmation", [] { return ConfirmDialog("Quit now?"_p, 0); }, "Quit now?"},
        {"timed confirmation", [&] { return ConfirmDialog2(message, 600, 1, 2); },
         "Keep these settings?"},
        {"text entry",
         [] {
             Str255 text = {0};
             return InputDialog("Name:"_p, text, nullptr);
         },
         "Name:"},
    };
    enum class Quit { Signal, Close, CloseRequest };
    // Must exist before the raise below; with the default action, SIGTERM would end the test
    // program.
    const QuitSignalsInstalled quitSignals;
    for (const Quit quit : {Quit::Signal, Quit::Close, Quit::CloseRequest}) {
        SCOPED_TRACE(quit == Quit::Signal ? "signal" : quit == Quit::Close ? "close" : "request");
        WindowCloseGate gate = nullptr; // a request
        // With this gate a window close counts as a quit. Without a gate it is only noted as a
        // request that waits for the screen.
        if (quit == Quit::Close)
            gate = [] { return WindowCloseUse::Quit; };
        PlatformSetWindowCloseGate(gate);
        if (quit == Quit::Signal)
            std::raise(SIGTERM);
        else
            PlatformPostWindowClose();
        // The quit or request is raised once and stays pending, so all the dialogs in turn have to
        // see it.
        for (const Case& c : cases) {
            // An answer that would take ten seconds and then say OK.
            std::vector<DialogStep> slow(600, DialogStep::Wait(1));
            slow.push_back(DialogStep::Press(kKeyCodeReturn));
            Answer(slow);
            const uint32_t start = PlatformTickCount();
            testing::internal::CaptureStderr();
            EXPECT_EQ(c.run(), kCommandCancel) << c.name;
            const std::string said = testing::internal::GetCapturedStderr();
            // The script alone would take 600 ticks, so finishing in under 60 shows that the quit
            // ended the dialog and not the queued Return.
            EXPECT_LT(PlatformTickCount() - start, 60u) << c.name;
            EXPECT_NE(said.find(c.text), std::string::npos) << c.name << ": " << said;
            // Most of the slow script is still queued at this point and would otherwise answer the
            // next dialog.
            PlatformResetDialogScript();
        }
        EXPECT_EQ(PlatformWindowCloseWaiting(), quit == Quit::CloseRequest);
        // The pending signal and requests have to be cleared before the next kind, or it would
        // pass because of the one before.
        PlatformForgetQuitSignal();
        PlatformClearAppleRequests();
    }
    PlatformSetWindowCloseGate(nullptr);
}

// A plain TEST, without the fixture: the statement runs in a child process, so InitDialogs and the
// abort do not touch this one. The child's stderr has to match the quoted text.
TEST(DialogDeathTest, ADialogCalledFromAnotherThreadAborts) {
    EXPECT_DEATH(
        {
            InitDialogs();
            std::thread other([] { AlertDialog("From a thread."_p, ""_p, "OK"_p); });
            other.join();
        },
        "main thread only");
}

// ---- Confirmations ------------------------------------------------------------------------------

TEST_F(DialogTest, ConfirmationStylesPlaceTheirButtonsAndAnswerTheirCommands) {
    struct Case {
        const char* name;
        char style;
        // Title for the third button. When it is empty the button reads "No" and answers 0; with a
        // name it answers kCommandDont.
        const char* third;
        std::vector<std::string> buttons; // titles, left to right as made
        std::vector<DialogStep> answer;
        OSType expected;
    };
    // Style 2 has no Cancel button, so Escape gives OK there just as it does in the runner's own
    // test.
    const std::vector<Case> cases = {
        {"style 0", 0, "", {"OK", "Cancel"}, {DialogStep::Press(kKeyCodeEscape)}, kCommandCancel},
        {"style 1, No", 1, "", {"OK", "Cancel", "No"}, {DialogStep::ClickTitle("No")}, 0},
        {"style 1, named",
         1,
         "Don't Save",
         {"OK", "Cancel", "Don't Save"},
         {DialogStep::ClickTitle("Don't Save")},
         kCommandDont},
        {"style 2", 2, "", {"OK", "No"}, {DialogStep::Press(kKeyCodeEscape)}, kCommandOK},
        {"style 5", 5, "", {"OK", "Cancel"}, {DialogStep::Press(kKeyCodeReturn)}, kCommandOK},
    };
    for (const Case& c : cases) {
        // Written for each case, also when empty, so that no title stays in the block from the row
        // before.
        CToPStr(c.third, dlogPARAMS.thirdString);
        Answer(c.answer);
        EXPECT_EQ(ConfirmDialog("Go on?"_p, c.style), c.expected) << c.name;
        std::vector<std::string> titles;
        for (const DialogItem& item : LastShown().items)
            if (item.kind == DialogItemKind::PushButton)
                titles.push_back(item.text);
        EXPECT_EQ(titles, c.buttons) << c.name;
    }
    // Style 1 leaves slot 2 empty: the third button is at slot 3.
    dlogPARAMS.thirdString[0] = 0;
    Answer({DialogStep::Press(kKeyCodeEscape)});
    ConfirmDialog("Go on?"_p, 1);
    // Neighbouring slots are 82 apart and slot 0 starts at 270, so slot 3 starts at 270 - 3 x 82 =
    // 24.
    EXPECT_TRUE(SameRect(ItemTitled(LastShown(), "No")->bounds, 24, 80, 94, 100));
}

TEST_F(DialogTest, TheTimedConfirmationRevertsUnlessOKIsClickedInTime) {
    Str255 message;
    CToPStr("The settings for your monitor have been changed.  Click OK to confirm that the "
            "monitor is displayed correctly.  Click Cancel or wait 10 seconds to revert to the "
            "previous settings.",
            message);
    // Guards the size checks below, which hold for a text of just this length.
    ASSERT_EQ(message[0], 179);
    struct Case {
        const char* name;
        std::vector<DialogStep> answer;
        OSType expected;
    };
    // The limit is 600 ticks. Waiting 300 and then 301 passes it, so the click on OK in the last
    // row comes too late, while 599 leaves time for it.
    const std::vector<Case> cases = {
        {"no input", {DialogStep::Wait(300), DialogStep::Wait(301)}, kCommandCancel},
        {"Return at once", {DialogStep::Press(kKeyCodeReturn)}, kCommandCancel},
        {"Command-period", {DialogStep::Press(0x2F, cmdKey)}, kCommandCancel},
        {"OK just in time", {DialogStep::Wait(599), DialogStep::ClickTitle("OK")}, kCommandOK},
        {"OK too late",
         {DialogStep::Wait(300), DialogStep::Wait(301), DialogStep::ClickTitle("OK")},
         kCommandCancel},
    };
    for (const Case& c : cases) {
        Answer(c.answer);
        // With 2 as the third argument a confirming key chooses Cancel, so a Return pressed out of
        // habit reverts the settings; only a click on OK keeps them.
        EXPECT_EQ(ConfirmDialog2(message, 600, 2, 2), c.expected) << c.name;
        // Shows that the time limit itself ended the "no input" case, not the fallback for a
        // dialog without answers.
        EXPECT_FALSE(PlatformShownDialogs().back().tookDefault) << c.name;
        EXPECT_EQ(Width(LastShown().bounds), 454);
        EXPECT_EQ(Height(LastShown().bounds), 145);
    }
    // A confirming key that chooses OK.
    Answer({DialogStep::Press(kKeyCodeEscape)});
    // The third argument is now 1, which turns the keyboard's choice into OK, even for Escape.
    EXPECT_EQ(ConfirmDialog2(message, 600, 1, 2), kCommandOK);
}

TEST_F(DialogTest, TheSaveStyleConfirmationPutsDontInTheCancelPlace) {
    Answer({DialogStep::ClickTitle("Don't Save")});
    EXPECT_EQ(ConfirmDontDialog("Save changes?"_p, "Save"_p, 2, 0, 1), kCommandDont);
    const DialogItem* dont = ItemTitled(LastShown(), "Don't Save");
    ASSERT_NE(dont, nullptr);
    // Wider than the usual 70, to hold the longer title.
    EXPECT_EQ(Width(dont->bounds), 94);
    // This is the right edge of slot 1, 352 - 20 - 82 = 250, so the extra width extends to the
    // left.
    EXPECT_EQ(dont->bounds.right, 352 - 20 - 82);
    // The Cancel button is still made but hidden, because "Don't Save" takes its place.
    EXPECT_FALSE(ItemTitled(LastShown(), "Cancel")->visible);
}

// ---- Text entry ---------------------------------------------------------------------------------

TEST_F(DialogTest, TextEntryEnablesOKOnlyWhileTheFieldHoldsText) {
    Str255 text = {0};
    // Return is pressed on an empty field twice, at the start and after the "a" is deleted, and
    // must be ignored both times. Only the last Return, after "b", ends the dialog.
    Answer({DialogStep::Press(kKeyCodeReturn), DialogStep::Type("a"),
            DialogStep::Press(kKeyCodeDelete), DialogStep::Press(kKeyCodeReturn),
            DialogStep::Type("b"), DialogStep::Press(kKeyCodeReturn)});
    EXPECT_EQ(InputDialog("Save demo as:"_p, text, nullptr), kCommandOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "b");
    // Looks at the frame as first shown, before any typing, when OK has to be disabled.
    EXPECT_FALSE(ItemTitled(PlatformShownDialogs().back().first, "OK")->enabled);
    EXPECT_EQ(Height(LastShown().bounds), 120);
}

TEST_F(DialogTest, TextEntryWithTheLimitRefusesThe32ndCharacterAndCancelStillCopies) {
    Str255 text;
    CToPStr("old", text);
    // A switch, not a count: set to 1 it limits the entry to 31 characters.
    dlogPARAMS.charLimit = 1;
    dlogPARAMS.extraHeight = -40;
    // The preset is selected, so typing replaces it.
    Answer({DialogStep::Type(std::string(33, 'x')), DialogStep::Press(kKeyCodeEscape)});
    EXPECT_EQ(InputDialog("Test level name as:"_p, text, nullptr), kCommandCancel);
    // The typed text is copied out although the dialog was cancelled, so a caller has to check the
    // result before using the buffer. Of the 33 characters typed, 31 remain.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), std::string(31, 'x'));
    EXPECT_EQ(Height(LastShown().bounds), 120);
}

} // namespace

namespace {

// Global because the task is a lambda without captures, which can still reach it.
int gTimerPasses = 0;

TEST_F(DialogTest, EveryPassServesTheWaitingTasks) {
    gTimerPasses = 0;
    PlatformSetWaitingTasks([] { ++gTimerPasses; });
    Answer({DialogStep::Wait(1), DialogStep::Wait(1), DialogStep::Press(kKeyCodeReturn)});
    AlertDialog("Music goes on."_p, ""_p, "OK"_p);
    // Taken out before the check, so that later dialogs do not go on counting.
    PlatformSetWaitingTasks(nullptr);
    // Each pass serves them, and so does each event fetch within a pass.
    EXPECT_GE(gTimerPasses, 3);
}

TEST_F(DialogTest, TheFolderButtonCutsALongNameAtItsEndAndKeepsTheQuote) {
    Rect bounds = DlogPosition(360, 120, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    Rect r = {10, 20, 30, 200};
    ControlRef button = NewDialogControl(window, &r, kControlPushButtonProc, ""_p, 0, 0, 1);
    // Besides setting the title, the call stores the folder's full name in gCurrentSelectedFolder,
    // which is checked at the end.
    SetButtonTitle(button, "Levels"_p, &r, window);
    Str255 title;
    GetControlTitle(button, title);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Select \"Levels\"");

    Str255 longName;
    CToPStr("A folder with a name far too long to fit on any button", longName);
    SetButtonTitle(button, longName, &r, window);
    GetControlTitle(button, title);
    const std::string shown(reinterpret_cast<char*>(title + 1), title[0]);
    EXPECT_EQ(shown.rfind("Select \"A folder", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 2), "\xC9\"") << "an ellipsis, then the quote";
    // The whole title would be the name plus 9 characters, 8 for the opening words and quote and 1
    // for the closing quote, so anything shorter was cut.
    EXPECT_LT(shown.size(), size_t(longName[0]) + 9);
    // Only the title is shortened; the remembered name stays whole.
    EXPECT_TRUE(EqualStr(gCurrentSelectedFolder, longName, true, true));
    DisposeWindow(window);
}

} // namespace

// ---- The shell's waits and the lower areas' entry points --------------------------------------

namespace {

int gTimerFirings = 0;

// Has the signature that a loop timer calls; neither the timer nor the user data is needed for
// counting.
void CountFiring(LoopTimerRef, void*) {
    ++gTimerFirings;
}

} // namespace

TEST_F(DialogTest, TheShellsEventWaitsAndDialogsServeTheLoopTimers) {
    // Due at once and then every millisecond, so even a wait of a few ticks gives it time to fire.
    LoopTimerRef timer = InstallLoopTimer(0.0, 0.001, CountFiring, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> waits = {
        {"an event wait",
         [] {
             // No event is queued, so the call sleeps for up to 3 ticks, and the timer has to be
             // served during that sleep.
             EventRecord event;
             WaitNextEventOrig(everyEvent, &event, 3);
         }},
        {"a dialog",
         [] {
             Answer({DialogStep::Wait(3), DialogStep::Wait(3), DialogStep::Press(kKeyCodeReturn)});
             AlertDialog("The timers run on."_p, ""_p, "OK"_p);
         }},
    };
    for (const auto& [name, wait] : waits) {
        // Each wait has to make the timer fire by itself, so the count starts again from zero.
        gTimerFirings = 0;
        wait();
        EXPECT_GT(gTimerFirings, 0) << name;
    }
    RemoveLoopTimer(timer);
}

TEST_F(DialogTest, TheLowerAreasReachTheShellsDialogsOnceTheLinksAreInstalled) {
    // Fills the tables through which the graphics and levels code calls the dialogs, without
    // depending on the application layer directly.
    InstallEngineLinks();
    // No answer is queued, so the dialog takes its default button, titled "Remove", and the link
    // reports that as 1.
    EXPECT_EQ(LinkConfirmCaution("The set is missing.  Remove it?"_p, "Remove"_p), 1);
    EXPECT_NE(ItemTitled(LastShown(), "Remove"), nullptr);
    EXPECT_EQ(IconOf(LastShown()), kCautionIcon);

    // Compared as a count, because the previous dialog would still be the last one if this link
    // did nothing.
    const size_t shown = PlatformShownDialogs().size();
    LinkConfirmDialog("Change the resolution?"_p, 2);
    EXPECT_EQ(PlatformShownDialogs().size(), shown + 1);

    LinkDisplayErrorWindow("Sorry, no such monitor."_p);
    EXPECT_NE(ItemTitled(LastShown(), "OK"), nullptr);
    EXPECT_EQ(IconOf(LastShown()), kCautionIcon);
    // Empties both tables again, so later tests do not reach the dialogs through links left over
    // from this one.
    graphicsLINK = GraphicsLink{};
    levelsLINK = LevelsLink{};
}
