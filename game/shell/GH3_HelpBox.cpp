/*
 * Shows a modal message box over the game picture and answers with the index of the chosen button,
 * 0 or 1. The controls are built once and reused, so each run sets their labels and visibility
 * again from confirmQuit. The box is composed in buildPMAP, and a copy without its buttons is kept
 * in backPMAP to restore from while it is animated. Each pass gathers keys, pointer and scripted
 * clicks into confirm flags, which the controls then turn into a choice. On leaving, the pointer,
 * event and input lock states found on entry or set for the delay are put back, and confirmQuit is
 * cleared.
 */
#include "game/shell/GH3_HelpBox.h"

#include <string>
#include <vector>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_StyledText.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/shell/GH3_ThemedControls.h"

// Both stay null until InitHelpButtons has run. HelpFrame and UpdateHelpButtons use them without a
// test, so it must come first.
GH3Buttons* helpButtons = nullptr;
GH3CheckList* helpCheckList = nullptr;

namespace {

constexpr int16_t kButtonWidth = 96;
constexpr int16_t kButtonGap = 8;
constexpr Point kButtonCentre = {264, 420}; // v, h
constexpr Point kCheckCentre = {264, 264};
constexpr int16_t kCheckWidth = 96;
constexpr int16_t kCheckHeight = 16;
// Rectangles run top, left, bottom, right. The height must equal kPanelRows times kRowHeight: 308
// - 92 = 216 = 9 * 24.
constexpr Rect kPanel = {92, 160, 308, 480};
constexpr int16_t kPanelRows = 9;
constexpr int16_t kRowHeight = 24;
constexpr int16_t kShadowOffset = 8;
// The panel grown by kShadowOffset at the bottom and right, so that the saved copy takes in the
// shadow too.
constexpr Rect kSavedArea = {92, 160, 316, 488};
constexpr Rect kIconRect = {108, 172, 140, 208};
constexpr Rect kTextRect = {108, 216, 248, 464};
// The text rectangle grown by 6 on each side. Restoring it brings back the text under the marker
// as well.
constexpr Rect kMarkerArea = {102, 210, 254, 470};
constexpr int16_t kTextSize = 14;
constexpr uint32_t kMarkerPassTicks = 4;
constexpr int32_t kReturnKey = 0x2400;
constexpr int32_t kEnterKey = 0x4C00;
constexpr int32_t kEscapeKey = 0x3500;
constexpr uint16_t kEveryEvent = 0xFFFF;
constexpr int8_t kMarkerLesson = 1;
constexpr int8_t kHighlight = 32;

// Sleeps only for what is left of the interval, so work already done counts towards it: with since
// 100, ticks 4 and the clock at 101 it sleeps 3. The unsigned difference stays right when the tick
// count wraps round.
void WaitTicksSince(uint32_t since, uint32_t ticks) {
    const uint32_t now = PlatformTickCount();
    if (now - since < ticks)
        SleepTicks(ticks - (now - since));
}

void DiscardInput() {
    PlatformFlushEvents(kInputEventsMask);
    FlushTaskKeys();
}

// Builds the panel in buildPMAP only; nothing reaches the screen until the caller flushes. The
// port is pushed and popped so the caller's drawing port survives.
void DrawPanel(ConstStringPtr text, uint8_t placeText) {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBAColor shade;
    shade.a = 16;
    // Pass 0 lays the whole shadow, 8 pixels down and right, before pass 1 draws the panel over
    // it. Doing both row by row would let a later row's shadow fall on a finished row.
    for (int pass = 0; pass < 2; ++pass) {
        const int16_t offset = pass == 0 ? kShadowOffset : 0;
        for (int16_t row = 0; row < kPanelRows; ++row) {
            // Source 0 is the top strip, 2 the bottom and 1 is repeated between them: row 0 lands
            // at 92, rows 1 to 7 follow, and row 8 lands at 284.
            const Rect& src = alertPICT[row == 0 ? 0 : (row == kPanelRows - 1 ? 2 : 1)];
            const int16_t top = int16_t(kPanel.top + row * kRowHeight + offset);
            const int16_t left = int16_t(kPanel.left + offset);
            const Rect to = {top, left, int16_t(top + src.bottom - src.top),
                             int16_t(left + src.right - src.left)};
            if (pass == 0)
                spriteBLITS->copySpriteRGB(specPMAP, buildPMAP, nullptr, &src, &to, &viewRECT, 1, 0,
                                           nullptr, &shade, 0, 0, 0, nullptr, nullptr, nullptr);
            else
                spriteBLITS->copySprite(specPMAP, buildPMAP, nullptr, &src, &to, &viewRECT, 1, -1,
                                        nullptr, nullptr, 0, 0, 0, nullptr);
        }
    }
    CopyBits(specPMAP, buildPMAP, &batPICT, &kIconRect, srcCopy, nullptr);
    RGBBackColor(&whiteRGB);
    Rect textRect = kTextRect;
    if (placeText) {
        PlaceText(text, &textRect);
    } else {
        const TextStyle style = {appleChanceryFONT, 0, 0, kTextSize, blackRGB};
        DrawText(text, &textRect, &style, teFlushLeft, 0);
    }
    PopPort();
}

// The lesson marker bobbing and spinning beside the first lesson's text.
void StepMarkerInBox() {
    // Wipes the last marker with the clean copy in backPMAP, so HelpBox must have saved the panel
    // there first. The marker is drawn twice, first in shadow mode, then plainly over its shadow.
    // The pass is held to 4 ticks, which also slows the whole loop of HelpBox while the marker is
    // shown.
    const uint32_t start = PlatformTickCount();
    CopyBits(backPMAP, buildPMAP, &kMarkerArea, &kMarkerArea, srcCopy, nullptr);
    MoveMarker();
    SetSpriteDrawRects_GH();
    shadowMode = 1;
    DrawMarker();
    shadowMode = 0;
    DrawMarker();
    AnimateMarker();
    WaitTicksSince(start, kMarkerPassTicks);
}

// The box as a dialog run of the platform: what a headless run shows and
// what a script answers.
DialogFrame HelpFrame(ConstStringPtr text, uint8_t withCheckbox) {
    // The order of items is a contract with HelpBox: item 0 is the message, the buttons follow
    // from item 1 and the check box comes last. HelpBox subtracts 1 from an item's number to get
    // the button.
    DialogFrame frame;
    frame.bounds = kPanel;
    DialogItem message;
    message.kind = DialogItemKind::StaticText;
    message.bounds = kTextRect;
    // Pascal strings carry their length in byte 0, so the characters start at byte 1.
    message.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    frame.items.push_back(message);
    for (short i = 0; i < helpButtons->Size(); ++i) {
        DialogItem button;
        button.kind = DialogItemKind::PushButton;
        button.bounds = helpButtons->GetBounds(i);
        Str31 label;
        helpButtons->GetText(i, label);
        button.text.assign(reinterpret_cast<const char*>(label + 1), label[0]);
        button.visible = helpButtons->Visible(i) != 0;
        button.isDefault = i == 0;
        frame.items.push_back(button);
    }
    if (withCheckbox) {
        DialogItem box;
        box.kind = DialogItemKind::CheckBox;
        box.bounds = helpCheckList->GetBounds(0);
        box.text = "Skip Help Screens";
        box.value = helpCheckList->GetState(0);
        frame.items.push_back(box);
    }
    return frame;
}

} // namespace

// Builds the controls on the first call and returns at once on later ones. The objects are
// function statics, so the pointers stay valid for the rest of the run.
void InitHelpButtons() {
    if (helpButtons || helpCheckList)
        return;
    static GH3Buttons buttons;
    static GH3CheckList checks;
    helpButtons = &buttons;
    helpButtons->Init(0, &buttonSND, nullptr, 0);
    helpButtons->srcPixMap = otherPMAP;
    helpButtons->copyPixMap = buildPMAP;
    helpButtons->backPixMap = backPMAP;
    helpButtons->QuickClick(0);
    helpButtons->Sticky(1);
    helpButtons->TurnOff(1);
    const int16_t height = int16_t(buttonPICT[0].bottom - buttonPICT[0].top);
    // Continue spans 420 - 48 = 372 to 468 across. The bottom and right edges are filled in once
    // the picture's height is known.
    Rect r = {int16_t(kButtonCentre.v - height / 2), int16_t(kButtonCentre.h - kButtonWidth / 2), 0,
              0};
    r.bottom = int16_t(r.top + height);
    r.right = int16_t(r.left + kButtonWidth);
    helpButtons->Add(&r);
    helpButtons->SetText(0, "Continue"_p);
    // Cancel sits one button and one gap to the left, 104 pixels, so it spans 268 to 364. The
    // order of adding fixes the indexes: 0 is Continue or Quit, 1 is Cancel.
    r.left = int16_t(r.left - (kButtonWidth + kButtonGap));
    r.right = int16_t(r.right - (kButtonWidth + kButtonGap));
    helpButtons->Add(&r);
    helpButtons->SetText(1, "Cancel"_p);
    helpButtons->TurnOn(0);

    helpCheckList = &checks;
    helpCheckList->Init(0, &checkboxSND, nullptr, 0);
    helpCheckList->srcPixMap = specPMAP;
    helpCheckList->copyPixMap = buildPMAP;
    helpCheckList->backPixMap = backPMAP;
    helpCheckList->TurnOff(1);
    Rect box = {
        int16_t(kCheckCentre.v - kCheckHeight / 2), int16_t(kCheckCentre.h - kCheckWidth / 2),
        int16_t(kCheckCentre.v + kCheckHeight / 2), int16_t(kCheckCentre.h + kCheckWidth / 2)};
    helpCheckList->Add(&box);
    helpCheckList->SetText(0, "Skip Help Screens"_p);
    helpCheckList->TurnOn(0);
}

void UntickHelpSkip() {
    // Before the first box there is no check list, and so nothing to untick.
    if (helpCheckList)
        helpCheckList->SetState(0, 0, 0);
}

// Redraws the controls into buildPMAP. Only the current button is ever shown pressed or
// highlighted, and the highlight is dropped while the mouse is down without a click on it.
void UpdateHelpButtons(uint8_t withCheckbox) {
    for (short i = 0; i < helpButtons->Size(); ++i) {
        if (i != helpButtons->Current())
            helpButtons->Draw(i);
        else if (helpButtons->Clicked(i))
            helpButtons->DrawClicked(i, 0);
        else if (helpButtons->MouseDown())
            helpButtons->Draw(i);
        else
            helpButtons->DrawButton(i, kHighlight);
    }
    if (!withCheckbox)
        return;
    for (short i = 0; i < helpCheckList->Size(); ++i) {
        // The check list's own Draw draws nothing: the box is drawn here.
        if (i == helpCheckList->Current() && helpCheckList->Clicked(i))
            helpCheckList->DrawClicked(i, 0);
        else
            helpCheckList->DrawCheckbox(i, i == helpCheckList->Current() ? kHighlight : 0);
    }
}

// Runs the box until a button is chosen or a quit is asked, and returns 0 for the first button or
// 1 for Cancel. inputDelay counts passes, not ticks, and must not be negative, since the countdown
// ends at zero. confirmQuit is already cleared on return, so a caller must remember for itself
// that it asked the quit question.
int16_t HelpBox(ConstStringPtr text, uint8_t trainingCheckbox, uint8_t placeText,
                int16_t inputDelay) {
    const uint8_t pointerWasShown = cursorVIS;
    const uint8_t allEvents = AllEventsEnabled();
    InitHelpButtons();
    if (!confirmQuit) {
        helpButtons->SetText(0, "Continue"_p);
        helpButtons->Hide(1, 0);
    } else {
        helpButtons->SetText(0, "Quit"_p);
        helpButtons->Show(1, 0);
    }
    helpButtons->GoTo(0, 0);
    // An escape left over from play would otherwise answer the box in its first pass.
    heroINPUT.escape = 0;

    DrawPanel(text, placeText);
    PlaySound(&alertSND, NextChan(), 60);
    // Saved after the panel but before the buttons are drawn, so that backPMAP holds the box
    // without its controls.
    CopyBits(buildPMAP, backPMAP, &kSavedArea, &kSavedArea, srcCopy, nullptr);
    UpdateHelpButtons(trainingCheckbox);
    FlushToScreen_GH();

    DiscardInput();
    FlushInputs();
    EnableAllEvents();
    helpButtons->AlignMouse();
    SetCCursor2(handCURS, 0);
    if (inputDelay == 0) {
        ShowCursorIfHidden();
    } else {
        inputsLOCK = 1;
        HideCursorIfShown();
    }

    // The box is a modal level of the keys: a key held as it opens does not
    // repeat into it, and one pressed while it stands is its own.
    PlatformKeysEnterModal();
    const bool dialogRun = PlatformIsHeadless();
    const DialogFrame frame = dialogRun ? HelpFrame(text, trainingCheckbox) : DialogFrame();
    if (dialogRun)
        PlatformDialogBegin(frame);
    // Settled once before the loop, so the marker's steps and its switching off afterwards go by
    // the same answer.
    const bool markerInBox = trainingCheckbox && helpSYST.stage == kMarkerLesson;
    uint8_t focus = 0; // 0 the buttons, 1 the check box
    uint8_t buttonConfirm = 0;
    uint8_t checkConfirm = 0;
    uint8_t skip = 0;
    int16_t leave[2] = {0, 0};
    int16_t result = -1;
    while (result < 0) {
        const uint32_t passStart = PlatformTickCount();
        if (dialogRun) {
            std::vector<DialogAction> actions;
            PlatformDialogPass({&frame}, &actions);
            for (const DialogAction& action : actions) {
                if (action.kind != DialogActionKind::Click || action.item < 1)
                    continue;
                // Item 1 becomes button 0 and item 2 button 1. With two buttons, item 3 gives 2,
                // which is past them and so means the check box.
                const int button = action.item - 1;
                if (button < helpButtons->Size()) {
                    // A scripted click only moves the selection and sets the confirm flag; the
                    // choice itself is made by the same CheckClick as for real input.
                    helpButtons->GoTo(short(button), 1);
                    buttonConfirm = 1;
                } else if (trainingCheckbox) {
                    helpCheckList->GoTo(0, 1);
                    checkConfirm = 1;
                }
            }
        }
        GetEvent(kEveryEvent, nullptr);
        SystemIdle();
        // Ends the delay before HandleInputs, so the pass that reaches zero already takes input. A
        // delay of 1 is over in the first pass.
        if (inputDelay != 0 && --inputDelay == 0) {
            inputsLOCK = 0;
            ShowCursorIfHidden();
        }
        HandleInputs();
        // A quit asked of the program or of the game (the window's close)
        // answers with the first button: Quit in the quit question,
        // Continue elsewhere.
        if (ModalWaitQuitAsked()) {
            result = 0;
            break;
        }
        if (inputDelay == 0) {
            if (focus == 0) {
                helpButtons->CheckInputs(&buttonConfirm, leave, trainingCheckbox ? 0 : 1);
                // A move of -1 goes from the buttons to the check box, which lies to their left,
                // and a move of 1 comes back. Only the control group in focus reads inputs.
                if (trainingCheckbox && leave[1] == -1) {
                    helpButtons->Deselect();
                    helpCheckList->GoTo(0, 1);
                    helpCheckList->AlignMouse();
                    focus = 1;
                }
            } else {
                helpCheckList->CheckInputs(&checkConfirm, leave);
                if (leave[1] == 1) {
                    helpButtons->GoTo(0, 1);
                    helpButtons->AlignMouse();
                    focus = 0;
                }
            }
        }
        if (KeyEvent(kReturnKey, -1) || KeyEvent(kEnterKey, -1)) {
            helpButtons->GoTo(0, 1);
            buttonConfirm = 1;
        }
        if (KeyEvent(kEscapeKey, -1) || heroINPUT.escape) {
            // Escape means Cancel in the quit question and Continue elsewhere. Tested after Return
            // and Enter, it wins if both arrive in one pass.
            helpButtons->GoTo(confirmQuit ? 1 : 0, 1);
            buttonConfirm = 1;
        }
        if (cursorVIS) {
            const short chosen = helpButtons->CheckClick(buttonConfirm, nullptr);
            // Any other answer means no button was chosen, and the loop goes on.
            if (chosen == 0 || chosen == 1) {
                result = chosen;
                break;
            }
            if (trainingCheckbox && helpCheckList->CheckClick(checkConfirm, nullptr) == 0) {
                // Counts clicks in this box rather than reading the check list: two clicks give 0,
                // 1, 0 and change nothing. The flag is cleared so that one confirmation does not
                // toggle again on the next pass.
                skip ^= 1;
                checkConfirm = 0;
            }
        }
        if (markerInBox)
            StepMarkerInBox();
        UpdateHelpButtons(trainingCheckbox);
        FlushToScreen_GH();
        WaitTicksSince(passStart, 1);
    }
    // Every way out of the loop comes through here, which keeps the dialog run and the modal key
    // level paired with their beginnings.
    if (dialogRun)
        PlatformDialogEnd(frame);
    PlatformKeysLeaveModal();
    // A quit asked before the delay ran out ends the box with the player's
    // input still locked: it is his again.
    if (inputDelay != 0) {
        inputsLOCK = 0;
        ShowCursorIfHidden();
    }

    if (!allEvents)
        DisableAllEvents();
    if (markerInBox)
        trainMARK.SetOn(0);
    helpSYST.boxClosed = 1;
    // The ticked choice takes effect only now that the box is closed. active is cleared after
    // EnableAll, so zero is the value that stands.
    if (skip) {
        helpSYST.EnableAll();
        helpSYST.active = 0;
        trainMARK.SetOn(0);
    }
    if (!pointerWasShown)
        HideCursorIfShown();
    // Drops whatever is still queued, so that the key or click that answered the box is not taken
    // again by the game.
    DiscardInput();
    teleportTrig = 1;
    HoldEscapeUntilLetGo();
    confirmQuit = 0;
    return result;
}
