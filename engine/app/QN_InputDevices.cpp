/*
 * Puts game devices and the platform's mouse button behind common calls, and runs the dialogs that
 * configure them. ispREADY decides the path: while it is 0 the button calls use the platform
 * alone, the other input calls do nothing or answer 0, and the configuration dialog becomes a
 * notice with a download link. ISpReset rebuilds the needs array, and DisposeInputSprockets frees
 * it before shutting the library down. The force-feedback dialog edits local copies and stores
 * them on Save. SnipData stands apart and cuts a span of bytes out of a memory block.
 */
#include "engine/app/QN_InputDevices.h"

#include <cstring>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_Launch.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"

uint8_t ispREADY = 0;
PwrtElementListRef elementList = nullptr;
uint32_t inputSprocketLibID = 0;
// Set once a device has reported movement; until then DeviceButton ignores the device's button.
uint8_t inputMouseMODE = 0;
// Set when the user puts off the support notice while there is no main window.
uint8_t urlDialogHIT = 0;
uint8_t forceREADY = 0;
uint8_t forceFEEDBACK = 0;
// The force arrays are indexed by player, 0 for the dialog's "Player #1" and 1 for "Player #2".
uint8_t forcePLAYER[2] = {0, 0};
uint8_t forceDAMAGE[2] = {0, 0};
int8_t forceDEVICE[2] = {0, 0};
uint32_t iShock2COUNT = 0;

namespace {

// Where the notice sends the user for game-pad support: the library that
// serves game pads on this system.
constexpr const char* kPadSupportURL = "https://www.libsdl.org/";

// A press counts only after the device has moved. Button down with no movement yet answers 0; a
// later call with dh 3 sets inputMouseMODE and answers 1, and from then on a press without
// movement answers 1 too.
uint8_t DeviceButton() {
    int16_t dh = 0;
    int16_t dv = 0;
    uint8_t button = 0;
    APPL.DoInterruptInput(&dh, &dv, &button, nullptr, nullptr);
    if (dh != 0 || dv != 0)
        inputMouseMODE = 1;
    return inputMouseMODE && button ? 1 : 0;
}

} // namespace

uint8_t InputSprocketsReady() {
    return ispREADY;
}

void HandleInputs() {
    if (ispREADY)
        APPL.ProcessInputs();
}

void FlushInputs() {
    if (!ispREADY)
        return;
    // The queued elements are emptied along with the program's own input state; clearing one alone
    // would leave old input in the other.
    PwrtElementList_Flush(elementList);
    APPL.ResetInputs();
}

int32_t AnySprocketInput(int32_t mask) {
    return ispREADY ? APPL.AnyISInput(uint32_t(mask)) : 0;
}

uint8_t Button2() {
    if (!ispREADY)
        return PlatformIsButtonDown() ? 1 : 0;
    // Read before the test below, not inside it: the || would skip the call while the platform's
    // button is down, and the device's movement would go unnoticed by inputMouseMODE.
    const uint8_t device = DeviceButton();
    return PlatformIsButtonDown() || device ? 1 : 0;
}

uint8_t StillDown2() {
    // The platform's button is read as it is now: a release ends the hold.
    if (!ispREADY)
        return PlatformIsButtonDown() ? 1 : 0;
    const uint8_t device = DeviceButton();
    return PlatformIsButtonDown() || device ? 1 : 0;
}

void ISpReset() {
    if (!ispREADY)
        return;
    // The current resource file is saved around the rebuild, so the caller's file is current again
    // whatever InitInputNeeds selects. The old array must go first, or the new one would replace
    // the only pointer to it.
    PushFile();
    DisposeNeeds();
    APPL.InitInputNeeds();
    PopFile();
}

void DisposeNeeds() {
    if (elementList && APPL.inputNeeds) {
        // The game makes the array with new[] of element references.
        delete[] static_cast<PwrtElementRef*>(APPL.inputNeeds);
        // Cleared so that a second call, such as a shutdown after a reset, does not free the array
        // twice.
        APPL.inputNeeds = nullptr;
    }
}

void DisposeInputSprockets() {
    if (!ispREADY)
        return;
    // The needs go before the library is shut down. Clearing ispREADY afterwards makes a repeated
    // call return at once and sends the button calls back to the platform.
    DisposeNeeds();
    PwrtShutdown();
    ispREADY = 0;
}

void DisposeInputSprocket() {}

void InputDevicesDialog(WindowRef parent) {
    PushFile();
    SwitchFile(&homeFILE);
    if (ispREADY) {
        const uint8_t mouseOn = inputMouseON;
        // Device mouse control is off while the configuration runs and is put back before the
        // error alert, so the alert runs with the user's setting.
        inputMouseON = 0;
        const OSStatus err = PwrtConfigure(0);
        inputMouseON = mouseOn;
        if (err != noErr) {
            // Starts as an empty Pascal string because AddNumToString appends to what is there.
            Str255 number = {0};
            AddNumToString(int32_t(err), number);
            AlertDialog("An error occured trying to configure Input Sprockets."_p, number, "OK"_p);
        }
    } else {
        Beep();
        dlogPARAMS.extraHeight = -24;
        Str255 message;
        CopyString(APPL.name, message);
        AddString(" requires Padwright for input device support under Mac OS X.  Please visit the "
                  "following link to download the latest version from our server:"_p,
                  message);
        dlogPARAMS.parentWindow = parent;
        dlogPARAMS.useSheet = 1;
        Str255 url;
        CToPStr(kPadSupportURL, url);
        const OSType result = LaunchURLDialog(message, url, "Later"_p, 2018);
        // Putting the notice off is recorded only when no main window exists.
        if (result == kCommandCancel && !mainWIND)
            urlDialogHIT = 1;
    }
    PopFile();
}

// ---- Force feedback -----------------------------------------------------------------------------

namespace {

// Player 1's menu gets 1000 and player 2's 1001. The same numbers must be passed when the menus
// are disposed of.
constexpr short kFirstForceMenu = 1000;

struct PlayerRow {
    ControlRef player;
    ControlRef device;
    ControlRef damage;
};

// The player's check box follows the master switch; device and damage need both the switch and the
// player. With feedback on and the player off, only the player's box is active.
void SetRowActive(const PlayerRow& row, bool feedbackOn, bool playerOn) {
    if (feedbackOn)
        ActivateControl(row.player);
    else
        DeactivateControl(row.player);
    if (feedbackOn && playerOn) {
        ActivateControl(row.device);
        ActivateControl(row.damage);
    } else {
        DeactivateControl(row.device);
        DeactivateControl(row.damage);
    }
}

// Builds four items however many devices there are, to match the popup control's range of 1 to 4.
// With iShock2COUNT at 2, the items are "iShockll #1", "iShockll #2" and two disabled dashes.
MenuRef NewDeviceMenu(short id) {
    MenuRef menu = NewMenu(id, ""_p);
    for (uint32_t k = 1; k <= 4; ++k) {
        if (k <= iShock2COUNT) {
            Str255 item;
            CopyString("iShockll #"_p, item);
            AddNumToString(int32_t(k), item);
            AppendMenuItem(menu, item);
        } else {
            // The en dash in Mac Roman.
            static const unsigned char kDash[] = {1, 0xD0};
            AppendMenuItem(menu, kDash);
            DisableMenuItem(menu, int16_t(k));
        }
    }
    return menu;
}

} // namespace

// Works on copies of the force globals, so Cancel has nothing to undo. The order in which controls
// are created matters, because the loop knows them by number: 1 Save, 2 Cancel, 3 the group's
// check box, 4 to 6 the first player's row and 7 to 9 the second's.
void ForceFeedbackDialog() {
    uint8_t feedback = forceFEEDBACK;
    uint8_t player[2] = {forcePLAYER[0], forcePLAYER[1]};
    uint8_t damage[2] = {forceDAMAGE[0], forceDAMAGE[1]};
    int8_t device[2] = {forceDEVICE[0], forceDEVICE[1]};
    // Both states are noted before the menu bar is shown, so they can be put back after the
    // dialog.
    const bool menuBarShown = IsMenuBarVisible();
    const uint8_t cursorWasShown = cursorVIS;
    QN_ShowMenuBar();

    Rect bounds = DlogPosition(464, 156, 100);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (!window) {
        Shutdown(0);
        return;
    }
    Rect r = ButtonPosition_Dlog(&bounds, 0);
    NewDialogControl(window, &r, kControlPushButtonProc, "Save"_p, 0, 0, 1)->isDefault = true;
    r = ButtonPosition_Dlog(&bounds, 1);
    NewDialogControl(window, &r, kControlPushButtonProc, "Cancel"_p, 0, 0, 1)->isCancel = true;
    Rect group = {16, 24, 16 + 92, 24 + 412};
    ControlRef feedbackBox = NewDialogControl(window, &group, kControlGroupBoxCheckBoxProc,
                                              "Force Feedback"_p, feedback, 0, 1);
    MenuRef menus[2] = {nullptr, nullptr};
    PlayerRow rows[2];
    for (int n = 0; n < 2; ++n) {
        // With the group's top at 16, the rows start at 46 and 74.
        const int16_t top = int16_t(group.top + 30 + 28 * n);
        Str255 title;
        CopyString("Player #"_p, title);
        AddNumToString(n + 1, title);
        Rect check = {top, int16_t(group.left + 20), int16_t(top + 16), int16_t(group.left + 20)};
        rows[n].player =
            NewDialogControl(window, &check, kControlCheckBoxProc, title, player[n], 0, 1);
        menus[n] = NewDeviceMenu(short(kFirstForceMenu + n));
        Rect popup = {int16_t(top - 2), int16_t(check.right + 12), int16_t(top + 18),
                      int16_t(check.right + 12 + 168)};
        rows[n].device =
            NewDialogControl(window, &popup, kControlPopupButtonProc, ""_p, device[n], 1, 4);
        rows[n].device->popupMenu = menus[n];
        Rect damaged = {top, int16_t(popup.right + 8), int16_t(top + 16), int16_t(popup.right + 8)};
        rows[n].damage = NewDialogControl(window, &damaged, kControlCheckBoxProc, "Damage Only"_p,
                                          damage[n], 0, 1);
        SetRowActive(rows[n], feedback != 0, player[n] != 0);
    }
    if (!forceREADY)
        DisableControl(feedbackBox);

    const uint8_t allWereEnabled = BeginClassicModal(window);

    BeginDialogRun(window);
    DialogItemIndex item = 0;
    while (item != 1 && item != 2) {
        ModalDialog(nullptr, &item);
        switch (item) {
        case -1:
            // Treating this as Cancel ends the loop and leaves the stored settings alone.
            item = 2; // nothing can answer: cancelled
            break;
        case 3:
            feedback = !feedback;
            SetControlValue(feedbackBox, feedback);
            for (int n = 0; n < 2; ++n)
                SetRowActive(rows[n], feedback != 0, player[n] != 0);
            break;
        case 4:
        case 7: {
            // Items 4 and 7 are the same control in the two rows; the cases below map their items
            // to a row likewise.
            const int n = item == 4 ? 0 : 1;
            player[n] = !player[n];
            SetControlValue(rows[n].player, player[n]);
            SetRowActive(rows[n], feedback != 0, player[n] != 0);
            if (player[n])
                TestDeviceFeedback(device[n]);
            break;
        }
        case 5:
        case 8: {
            const int n = item == 5 ? 0 : 1;
            // The copy changes only when the popup is used, so a stored device number of 0 is
            // saved again as 0 if the user never chooses one.
            device[n] = int8_t(GetControlValue(rows[n].device));
            TestDeviceFeedback(device[n]);
            break;
        }
        case 6:
        case 9: {
            const int n = item == 6 ? 0 : 1;
            damage[n] = !damage[n];
            SetControlValue(rows[n].damage, damage[n]);
            break;
        }
        default:
            break;
        }
    }
    // The run and the modal state end in the reverse of the order they began, and allWereEnabled
    // returns the event state from before the dialog.
    EndDialogRun(window);

    EndClassicModal(window, allWereEnabled);
    SetApplCursor();
    if (!menuBarShown)
        QN_HideMenuBar();
    SetCCursor2(mainCURS, 0);
    HideCursorIfHiddenBefore(cursorWasShown);
    if (mainWIND)
        UpdateWindow(mainWIND);

    if (item == 1) {
        forceFEEDBACK = feedback;
        for (int n = 0; n < 2; ++n) {
            forcePLAYER[n] = player[n];
            forceDAMAGE[n] = damage[n];
            forceDEVICE[n] = device[n];
        }
    }
    // Released last, since the popup controls hold pointers to these menus while the dialog is up.
    DisposePopupMenu(menus[0], kFirstForceMenu);
    DisposePopupMenu(menus[1], kFirstForceMenu + 1);
}

// ---- Older systems' preferences ---------------------------------------------------------------

int16_t DeleteMLISEntry(uint8_t report) {
    // The InputSprocket preferences file belongs to a system this program
    // does not run on: it is never there.
    if (report) {
        // Must come before ErrorDialog, whose message takes the file name through ^0.
        ParamText_("InputSprocket Preferences"_p, nullptr, nullptr, nullptr);
        ErrorDialog("The file \"^0\" could not be found."_p, "DeleteMLISEntry()"_p, 0, 0);
    }
    return 0;
}

// Removes length bytes at start and closes the gap. For a block of 10, a cut of 4 at offset 3
// leaves a tail of 3: bytes 7 to 9 are kept aside, the block shrinks to 6, and they go back at
// offsets 3 to 5.
void SnipData(Ptr block, Ptr start, int32_t length) {
    const size_t size = GetPtrSize(block);
    // A cut that does not lie inside the block changes nothing.
    if (!block || !start || length <= 0 || start < block || start > block + size ||
        size_t(start - block) + size_t(length) > size)
        return;
    const size_t tail = size - size_t(start - block) - size_t(length);
    Ptr temporary = NewPtrClear(tail);
    if (!temporary) {
        ReportMemoryError("SnipData()"_p);
        return;
    }
    // The tail is copied out before the block shrinks, because shrinking gives up the bytes at its
    // end. Until the resize succeeds nothing is written to the block, so either failure leaves its
    // contents as they were.
    std::memcpy(temporary, start + length, tail);
    if (SetPtrSize(block, size - size_t(length)) != noErr) {
        ReportMemoryError("SnipData()"_p);
        DisposePtr(temporary);
        return;
    }
    std::memcpy(start, temporary, tail);
    if (DisposePtr(temporary) != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_InputDevices"_p, ""_p,
                    0, 1);
}

void UpdateSETLEntry() {}

void SetKeyboardMouseActivation(uint8_t) {}

void TestDeviceFeedback(int8_t) {}
