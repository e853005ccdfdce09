// The main preferences window and the online settings window.
#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_FieldHandlers.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PlatformDialogs.h"

namespace {

constexpr OSType kAnyCode = FourCC("????");
constexpr OSType kCommandQuit = FourCC("quit");
constexpr OSType kCommandAudio = FourCC("audi");
constexpr OSType kCommandGame = FourCC("game");
constexpr OSType kCommandKeys = FourCC("keys");
constexpr OSType kCommandOnline = FourCC("onln");
// Each optional pane button widens the window by this much.
constexpr int16_t kPaneButtonRoom = 64;
// A small bevel button's title below its icon.
constexpr short kTitleBelowIcon = 3;

// Both install calls pass a literal 3 as the number of entries, so adding or removing one here
// means changing those calls too. The handlers act on keyboard events and control hits and leave
// the window event unhandled.
const EventTypeSpec kWindowEvents[] = {{kEventClassControl, kEventControlHit},
                                       {kEventClassKeyboard, kEventRawKeyDown},
                                       {kEventClassWindow, 26}};

// The online window's controls this program does not use; a label goes
// with the control it labels.
constexpr OSType kHiddenOnline[] = {FourCC("camr"), FourCC("micr"), FourCC("stng"), FourCC("spek"),
                                    FourCC("voic"), FourCC("cvol"), FourCC("volm"), FourCC("crat"),
                                    FourCC("rate"), FourCC("cpch"), FourCC("ptch"), FourCC("cprt"),
                                    FourCC("port"), FourCC("logn"), FourCC("upnp"), FourCC("npmp")};

const EventHandlerUPP gMainPrefsUPP = NewEventHandlerUPP(MainPrefsDialogHandler);
const EventHandlerUPP gOnlineUPP = NewEventHandlerUPP(OnlineDialogHandler);

IconRef LoadPrefsIcon(const char* name) {
    IconRef icon = nullptr;
    if (LoadIconFile(&icon, name, kAnyCode, kAnyCode, nullptr) != noErr)
        return nullptr;
    return icon;
}

// Takes null, which is what LoadPrefsIcon returns when an icon could not be loaded, so callers can
// release without testing.
void ReleaseIcon(IconRef icon) {
    if (icon)
        ReleaseIconRef(icon);
}

// The result of GetControlCommandID is not checked. Starting from 0 means that a control it writes
// nothing for matches none of the commands the handlers know.
uint32_t CommandOf(EventRef event) {
    uint32_t command = 0;
    GetControlCommandID(event->control, &command);
    return command;
}

// Keys go to the focused control first; Return, Enter and Escape it does
// not take choose the default and cancel buttons, as the window's own
// handling does.
OSStatus PassKey(EventHandlerCallRef call, EventRef event) {
    if (CallNextEventHandler(call, event) == noErr)
        return noErr;
    return HandleDialogKeys(event);
}

// The pointer is the user data given when the handler was installed, the address of the dialog
// function's own local. The value is stored before the loop is told to quit, so it is in place
// when the loop returns. Fit only for control events, since the window is found through the
// event's control.
void EndWith(EventRef event, void* command, uint32_t value) {
    *static_cast<uint32_t*>(command) = value;
    QuitAppModalLoopForWindow(GetControlOwner(event->control));
}

struct PaneButton {
    // Points at the byte in APPL, so the pane's state is read when the buttons are made.
    const uint8_t* flag;
    const char* title;
    OSType command;
};

// The optional pane buttons right of 'audi', in their order.
void AddPaneButtons(WindowRef window, IconRef onlineIcon) {
    // FitPaneButtons counts these same three flags. A pane added here must be counted there too,
    // or the window will be too narrow for its button.
    const PaneButton panes[] = {{&APPL.onlinePane, "Online", kCommandOnline},
                                {&APPL.gamePane, "Game", kCommandGame},
                                {&APPL.keysPane, "Keys", kCommandKeys}};
    Rect r = {0, 0, 0, 0};
    GetControlBounds(GetControlByCommand(window, kCommandAudio), &r);
    for (const PaneButton& pane : panes) {
        // Skipped before the rectangle moves, so a pane that is off leaves no gap in the row.
        if (!*pane.flag)
            continue;
        // One button's width plus a gap of 8, added to both sides so the width stays the same. An
        // audio button from 100 to 156 gives a step of 64, and the first pane lands at 164 to 220.
        // That step equals kPaneButtonRoom only for a button 56 wide.
        const int16_t step = int16_t(r.right - r.left + 8);
        r.left = int16_t(r.left + step);
        r.right = int16_t(r.right + step);
        Str255 title;
        CToPStr(pane.title, title);
        ControlRef button =
            NewDialogControl(window, &r, kControlBevelButtonSmallBevelProc, title, 0, 0, 1);
        if (pane.command == kCommandOnline)
            SetControlIconRef(button, onlineIcon);
        else
            SetControlIconCode(button,
                               pane.command == kCommandGame ? APPL.creator : FourCC("kbrd"));
        SetTextPlacement(button, kTitleBelowIcon);
        SetControlCommandID(button, pane.command);
    }
}

// The window's width grows by one pane button's room for each optional
// pane; it is placed again for its new size.
void FitPaneButtons(WindowRef window) {
    // With two panes on, a window 400 wide becomes 528. The new width is worked out from the
    // current bounds, so this must run once for a window; a second call would widen it again.
    const int panes = (APPL.onlinePane ? 1 : 0) + (APPL.gamePane ? 1 : 0) + (APPL.keysPane ? 1 : 0);
    const Rect old = GetWindowBounds(window);
    const short width = short(old.right - old.left + kPaneButtonRoom * panes);
    const short height = short(old.bottom - old.top);
    const Rect placed = DlogPosition(width, height, 0);
    SetWindowBounds(window, placed);
}

// Mode 0 turns the first sub-control on and the second off, and mode 1 does the reverse. The
// group's own value is the number of the chosen sub-control, counted from 1.
void ShowSettings(WindowRef window, uint8_t full, uint8_t mode) {
    SetControlValue(GetControlByCommand(window, FourCC("full")), full);
    ControlRef group = GetControlByCommand(window, FourCC("graf"));
    ControlRef copying = nullptr;
    ControlRef texture = nullptr;
    GetIndexedSubControl(group, 1, &copying);
    GetIndexedSubControl(group, 2, &texture);
    SetControlValue(copying, mode == 0 ? 1 : 0);
    // The mode itself is stored as this control's value, and ChosenGraphicsMode later reads it
    // back from here as the mode.
    SetControlValue(texture, mode);
    SetControlValue(group, mode == 0 ? 1 : 2);
}

// Looks only at the second sub-control: 0 there means mode 0, so the first one need not be asked.
uint8_t ChosenGraphicsMode(WindowRef window) {
    ControlRef texture = nullptr;
    GetIndexedSubControl(GetControlByCommand(window, FourCC("graf")), 2, &texture);
    return uint8_t(GetControlValue(texture));
}

} // namespace

// ---- The main preferences window --------------------------------------------------------------

void CheckPrefsLockedVolume() {
    // The flag is set only after the alert has been shown, so the user is warned once, while an
    // unlocked volume is checked again on each call.
    if (prefsWARNING || !CheckFileLockedVolume(&prefsFILE))
        return;
    PlatformBeep();
    // Fills the ^0 in the alert's text with the application's name.
    ParamText_(APPL.name, nullptr, nullptr, nullptr);
    dlogPARAMS.extraWidth = -16;
    dlogPARAMS.extraHeight = -32;
    dlogPARAMS.iconID = 2016;
    AlertDialog("Your preferences cannot be saved because the volume is locked.  It is "
                "recommended that you copy ^0 to your hard drive."_p,
                ""_p, "OK"_p);
    prefsWARNING = 1;
}

uint32_t MainPrefsDialog(short) {
    // Starts as OK, and the handler overwrites it when a command ends the window. A loop that
    // could not run must therefore set cancel explicitly, or the controls would be saved as if OK
    // had been clicked.
    uint32_t command = kCommandOK;
    // The stored field, not the accessor's answer, so the test after the window closes compares
    // the field with itself.
    const uint8_t oldFull = mainPREFS.fullScreen;
    uint8_t full = mainPREFS.FullScreen();
    uint8_t mode = mainPREFS.GraphicsMode();

    IconRef inputsIcon = LoadPrefsIcon("QN Resources/Inputs.icns");
    IconRef audioIcon = LoadPrefsIcon("QN Resources/Audio.icns");
    IconRef onlineIcon = LoadPrefsIcon("QN Resources/Online.icns");
    SwitchFile(&qnelFILE);
    // The file is current even if the window ends the program.
    SavePrefs();

    // Matched by a PopPort on both ways out, the failed set-up and the normal end.
    PushPort();
    SetPort_(mainWIND, nullptr);
    // Cleared so that a value left from earlier is not taken for a choice made in this window. It
    // is read again after the input devices window and at the end of this function.
    urlDialogHIT = 0;
    // The bar, cursor and monitor states are taken here, before the calls below change what is
    // shown. Read after QN_ShowMenuBar, the bar would count as visible every time.
    const bool menuBarWasVisible = IsMenuBarVisible();
    const uint8_t cursorWasShown = cursorVIS;
    const int8_t monitorMode = monitorMODE;
    TextFont(genevaFONT);
    QN_ShowMenuBar();
    SetApplCursor();
    ShowInterface();

    WindowRef window = GetNibWindow(QNEngineNIB, "Main Prefs");
    // The handler gets the address of the local command, which stays valid because the window is
    // disposed of before this function returns. A missing window is turned into an error code so
    // that both failures share one clean-up.
    const OSStatus err = window ? InstallWindowEventHandler(window, gMainPrefsUPP, 3, kWindowEvents,
                                                            &command, nullptr)
                                : OSStatus(kIBCarbonRuntimeCantFindObject);
    if (err != noErr) {
        ReportHandlerInstallFailure(err);
        if (window)
            DisposeWindow(window);
        PopPort();
        ReleaseIcon(inputsIcon);
        ReleaseIcon(audioIcon);
        ReleaseIcon(onlineIcon);
        return 0;
    }

    Str255 title;
    CopyString(APPL.name, title);
    AddString(" Preferences"_p, title);
    SetWindowTitle(window, title);
    HideControl(GetControlByCommand(window, kCommandQuit));
    SetControlIconRef(GetControlByCommand(window, kCommandInput), inputsIcon);
    SetControlIconRef(GetControlByCommand(window, kCommandAudio), audioIcon);
    ControlRef feedback = GetControlByCommand(window, FourCC("rumb"));
    SetControlIconCode(feedback, FourCC("fdbk"));
    DisableControl(feedback);
    FitPaneButtons(window);
    AddPaneButtons(window, onlineIcon);
    ShowSettings(window, full, mode);

    ShowWindow(window);
    SetPort_(window, nullptr);
    // Nothing can answer the window: it ends as cancelled.
    if (!RunAppModalLoop(window))
        command = kCommandCancel;

    bool quit = false;
    // The controls are read while the window still exists. Any other command leaves the
    // preferences as they were.
    if (command == kCommandOK) {
        full = uint8_t(GetControlValueByCommand(window, FourCC("full")));
        mode = ChosenGraphicsMode(window);
        CheckPrefsLockedVolume();
        // Puts back the value held when the window opened, before the preferences are saved.
        monitorMODE = monitorMode;
        mainPREFS.fullScreen = full;
        mainPREFS.graphicsMode = mode;
        SavePrefs();
    } else if (command == kCommandQuit) {
        quit = true;
    }

    // The window was made the current port above, so the old port comes back before the window is
    // disposed of.
    PopPort();
    DisposeWindow(window);
    // The icons go after the window, whose controls were given them.
    ReleaseIcon(inputsIcon);
    ReleaseIcon(audioIcon);
    ReleaseIcon(onlineIcon);
    // Drops clicks and keys still queued from the window, so they do not act on the game.
    PlatformFlushEvents(kInputEventsMask);
    APPL.UpdateLocalMenus();
    SetApplCursor();

    const bool minimised = PlatformWindowIsMinimised();
    // After a cancel the field is normally unchanged and nothing happens. A change from 0 to 1
    // calls FullScreenMode(1), unless the main window is minimised or missing.
    if (mainPREFS.fullScreen != oldFull && !minimised && mainWIND)
        FullScreenMode(mainPREFS.fullScreen);
    // Runs after the mode change, so IsFullScreen gives the new state: a player who has just left
    // full screen keeps the bar, even if it was hidden before.
    if (!menuBarWasVisible && IsFullScreen() && !minimised)
        QN_HideMenuBar();
    SetCCursor2(mainCURS, 0);
    HideCursorIfHiddenBefore(cursorWasShown);

    // Comes last, when the settings are saved and the window, port and icons have been dealt with.
    if (urlDialogHIT || quit)
        Shutdown(0);
    return command;
}

OSStatus MainPrefsDialogHandler(EventHandlerCallRef call, EventRef event, void* command) {
    if (event->eventClass == kEventClassKeyboard)
        return PassKey(call, event);
    // Must precede the uses of the control below, as only a control event is sure to carry one.
    if (event->eventClass != kEventClassControl || event->kind != kEventControlHit)
        return eventNotHandledErr;
    WindowRef window = GetControlOwner(event->control);
    const uint32_t hit = CommandOf(event);
    switch (hit) {
    case kCommandOK:
    case kCommandCancel:
    case kCommandQuit:
        EndWith(event, command, hit);
        break;
    case kCommandAudio:
        AudioPrefsDialog(window);
        break;
    case kCommandInput:
        InputDevicesDialog(window);
        // The window then ends with the input command as its result. That is neither OK nor quit,
        // so nothing is saved, and MainPrefsDialog goes on to shut the program down.
        if (urlDialogHIT)
            EndWith(event, command, hit);
        break;
    case kCommandGame:
        if (APPL.gamePane)
            APPL.PrefsDialog(window);
        break;
    case kCommandKeys:
        if (APPL.keysPane)
            APPL.KeyboardDialog();
        break;
    default:
        break;
    }
    // Returned even for hits acted on above, so the event still goes on to the other handlers.
    return eventNotHandledErr;
}

// ---- The online settings window ---------------------------------------------------------------

uint8_t OnlinePrefsDialog(WindowRef parent) {
    uint32_t command = kCommandOK;
    // Handed by address to the port field's handler, so it has to outlive the window. The range
    // runs from the first port above the system ports (0 to 1023) to the largest 16-bit number.
    NumberParams limits;
    limits.minValue = 1024;
    limits.maxValue = 65535;
    limits.allowEmpty = 1;
    IconRef icon = LoadPrefsIcon("QN Resources/Online.icns");

    // The resource file is needed only to build the window. It is put back on the failure path as
    // well as before the window runs.
    PushFile();
    SwitchFile(&qnelFILE);
    WindowRef window = GetNibWindow(QNEngineNIB, "Online Settings");
    if (!window) {
        PopFile();
        ReleaseIcon(icon);
        ReportHandlerInstallFailure(kIBCarbonRuntimeCantFindObject);
        return 0;
    }
    ControlRef tabs = GetControlByCommand(window, FourCC("tabs"));
    InstallTabsControlHandler(tabs);
    // Sent after the tabs handler is installed, so that handler is there to receive the click on
    // part 1.
    PostControlClickEvent(tabs, 1);
    SetControlIconRef(GetControlByCommand(window, FourCC("icon")), icon);
    InstallNumberFieldHandler(GetControlByCommand(window, FourCC("port")), &limits);
    for (OSType hidden : kHiddenOnline)
        HideControl(GetControlByCommand(window, hidden));
    PopFile();

    const OSStatus err =
        InstallWindowEventHandler(window, gOnlineUPP, 3, kWindowEvents, &command, nullptr);
    // The file has already been put back by now, so unlike the failure above this one releases
    // only the window and the icon.
    if (err != noErr) {
        ReportHandlerInstallFailure(err);
        DisposeWindow(window);
        ReleaseIcon(icon);
        return 0;
    }

    RunSheetOrWindow(window, parent, &command);

    if (command == kCommandOK)
        SaveOnlinePrefs();
    // With a parent the window ran as a sheet, which is hidden before it is disposed of.
    if (parent)
        HideSheetWindow(window);
    DisposeWindow(window);
    ReleaseIcon(icon);
    return uint8_t(command & 0xFF);
}

OSStatus OnlineDialogHandler(EventHandlerCallRef call, EventRef event, void* command) {
    if (event->eventClass == kEventClassKeyboard)
        return PassKey(call, event);
    if (event->eventClass != kEventClassControl || event->kind != kEventControlHit)
        return eventNotHandledErr;
    const uint32_t hit = CommandOf(event);
    // Hits on other controls store nothing and leave the loop running.
    if (hit == kCommandOK || hit == kCommandCancel)
        EndWith(event, command, hit);
    return eventNotHandledErr;
}
