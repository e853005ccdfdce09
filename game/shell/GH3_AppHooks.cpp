#include "game/shell/GH3_AppHooks.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Version.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_MacRoman.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_Main.h"
#include "game/shell/GH3_MainNib.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/world/GH3_JumpPuzzle.h"

MenuRef fileMENU = nullptr;

namespace {

// Command-Delete: the Delete key's character.
constexpr unsigned char kDeleteChar = 8;
constexpr int16_t kDeleteHeroItem = 3;
constexpr int16_t kNewHeroItem = 1;
constexpr MenuCommand kQuitCommand = FourCC("quit");
constexpr size_t kMaxTestRunFile = 255;
// The room's name is kept whole: one longer than a room's is refused when
// the room is entered, never cut to what may be another room's name.
constexpr size_t kMaxTestRunRoom = 255;
// The P key's code in the key event's message.
constexpr int32_t kCommandP = 0x2300;
constexpr int16_t kMainClutID = 128;
// The mouse and key events the about box drops when it closes.
constexpr EventMask kMouseAndKeyEvents =
    mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask;
constexpr OSType kVersionCommand = FourCC("vers");

MenuRef MakeMenu(MenuID id, ConstStringPtr title) {
    MenuRef menu = NewMenu(id, title);
    InsertMenu(menu, 0);
    return menu;
}

void AppendItems(MenuRef menu, std::initializer_list<ConstStringPtr> items) {
    for (ConstStringPtr item : items)
        AppendMenuItem(menu, item);
}

// The button is down, or went down since the last pass (a quick click
// can come and go between two looks at the button).
bool Pressed() {
    EventRecord event;
    return Button2() || PlatformGetNextEvent(mDownMask, &event);
}

} // namespace

// ---- Menus ----------------------------------------------------------------------------------

void InitLocalMenus() {
    fileMENU = MakeMenu(kFileMenuID, "File"_p);
    AppendItems(fileMENU, {"New Hero\xC9/N"_p, "Hero Prefs\xC9/I"_p, "Delete Hero\xC9"_p});
    SetItemCmd(fileMENU, kDeleteHeroItem, kDeleteChar);
    SetMenuItemKeyGlyph(fileMENU, kDeleteHeroItem, kMenuDeleteLeftGlyph);
    // No system menu offers Quit here, so the File menu always ends with it.
    AppendItems(fileMENU, {"-"_p});
    SetMenuItemCommandID(fileMENU, AppendMenuItem(fileMENU, "Quit/Q"_p), kQuitCommand);
    InitEditMenu();
    MenuRef options = MakeMenu(kOptionsMenuID, "Options"_p);
    AppendItems(options, {"Input Devices\xC9"_p, "Background Events"_p});
    CheckMenuItem(options, 2, backEVENTS != 0);
    InsertWindowMenu(kWindowMenuID);
}

MenuRef InitEditMenu() {
    MenuRef edit = MakeMenu(kEditMenuID, "Edit"_p);
    // Items 1 to 6, their marks read: Undo has Command-Z and is disabled.
    AppendItems(edit, {"Undo/Z("_p, "-"_p, "Cut/X"_p, "Copy/C"_p, "Paste/V"_p, "Clear"_p});
    // The preferences have no application menu to live in.
    AppendItems(edit, {"-"_p, "Preferences\xC9"_p});
    return edit;
}

void UpdateLocalMenus() {}

// ---- Events -----------------------------------------------------------------------------------

void CustomEvents() {
    if (!gamePLAY || gamePAUSE)
        SendScreenEvent();
    if (quitEVENT)
        QuitApplication();
    if (prefsEVENT) {
        MainPrefsDialog(0);
        prefsEVENT = 0;
    }
    if (!gamePLAY)
        CustomClick();
    if (fullScreenEVENT) {
        // The switch remade the window's drawing: the colour table and the
        // roster's target are taken again, and the wheel handler put back.
        // The palette is the graphics file's, as at start-up.
        PushFile();
        SwitchFile(&grafxFILE);
        LoadCTable(&mainCLUT, kMainClutID);
        PopFile();
        heroLIST.drawMap = buildPMAP;
        InstallScrollWheelHandler();
    }
    // Command-P or the pad's pause button pauses and resumes the game, but
    // not while a demo runs (a recording replays as plain ticks), a jump
    // puzzle is revealed or the story is told.
    if (gamePLAY && !DemoRunning() && jumpPuzzleREVEAL == 0 && !storyMODE &&
        (heroINPUT.pause || KeyEvent(kCommandP, cmdKey)))
        PauseGame();
    if (jumpPuzzleREVEAL == -1)
        jumpPuzzleREVEAL = 0;
}

uint8_t CustomClick() {
    return ClickEvent(nullptr, nullptr) && !windowMINI ? 1 : 0;
}

// ---- The about box ----------------------------------------------------------------------------

void AboutDialog() {
    WindowRef window = GetNibWindow(mainNIB, "About");
    if (!window)
        return;
    Str255 text;
    CopyString("Version "_p, text);
    Str31 version;
    GetApplicationVersion(nullptr, version, 0);
    AddString(version, text);
    SetControlText(GetControlByCommand(window, kVersionCommand), text);
    PushPort();
    SetPort_(window, nullptr);
    ShowWindow(window);
    BeginDialogRun(window);
    // A pass answers false once nothing can answer the window (headless,
    // unscripted): it closes then as on a click.
    while (!Pressed() && RunDialogPass(window))
        SystemIdle();
    EndDialogRun(window);
    PlatformFlushEvents(kMouseAndKeyEvents);
    PopPort();
    DisposeWindow(window);
}

// ---- Apple events -----------------------------------------------------------------------------

void InitLocalAppleEvents() {
    if (AEInstallEventHandler(APPL.creator, kAETestRun, AETestRunHandler, 0) != noErr)
        ErrorDialog("Install Apple Event failed."_p, "'GHQR'"_p, 0, 1);
}

OSErr AETestRunHandler(const AppleEvent* event, AppleEvent*, intptr_t) {
    // The file is named as on disk: the custom levels folder lists it by
    // the name it goes by, a ':' of the disk's name a '/' there.
    const std::string name = std::filesystem::path(event->testRunFile).filename().string();
    Str63 listed;
    if (FSNameOfDiskName(name, listed))
        CopyString(listed, testRunFileNAME);
    else
        Utf8ToPascal(name, kMaxTestRunFile, testRunFileNAME);
    Utf8ToPascal(event->testRunLevel, kMaxTestRunRoom, testRunLevelNAME);
    testRunMODE = 1;
    return noErr;
}

OSErr AE_OpenFile(FSSpec*) {
    SpeakString("open file");
    return noErr;
}

void SpeakString(const char* words) {
    std::fprintf(stderr, "%s\n", words);
    std::fflush(stderr);
}

// ---- Spare operations --------------------------------------------------------------------------

void AE_OpenFilesDone() {}

void Menu_Preferences() {}

OSErr OpenFile_AE(FSSpec*) {
    return noErr;
}

uint8_t CustomUpdate() {
    WindowRef window = nullptr;
    if (!UpdateEvent(&window, nullptr))
        return 0;
    if (window == mainWIND && !windowMINI)
        FlushToScreen_GH();
    return 1;
}

uint8_t CustomSuspend() {
    return SuspendEvent();
}

uint8_t CustomResume() {
    return ResumeEvent();
}

void CustomMenus() {
    int16_t menu = 0, item = 0;
    if (!MenuEvent(&menu, &item) || menu != kFileMenuID || item != kNewHeroItem)
        return;
    if (gamePLAY) {
        if (gamePAUSE)
            PauseGame();
        gameOVER = 1;
    } else {
        QuitApplication();
    }
}

OSType SaveDialog(ConstStringPtr message) {
    constexpr short kWidth = 384, kHeight = 104, kRaise = 32, kWiden = 24;
    Rect bounds = DlogPosition(kWidth, kHeight, 0);
    bounds.top = int16_t(bounds.top - kRaise);
    bounds.bottom = int16_t(bounds.bottom - kRaise);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    if (!window)
        return kCommandCancel;
    Rect r = ButtonPosition_Dlog(&bounds, 0);
    ControlRef save = NewDialogControl(window, &r, kControlPushButtonProc, "Save"_p, 0, 0, 1);
    SetControlCommandID(save, kCommandOK);
    SetDefaultControl(save, 1);
    r = ButtonPosition_Dlog(&bounds, 1);
    ControlRef cancel = NewDialogControl(window, &r, kControlPushButtonProc, "Cancel"_p, 0, 0, 1);
    SetControlCommandID(cancel, kCommandCancel);
    SetCancelControl(cancel, 1);
    r = ButtonPosition_Dlog(&bounds, 3);
    r.left = int16_t(r.left - kWiden);
    ControlRef dont =
        NewDialogControl(window, &r, kControlPushButtonProc, "Don\xD5t Save"_p, 0, 0, 1);
    SetControlCommandID(dont, kCommandDont);
    r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, kCautionIcon, 0, 0);
    r = TextPosition(&bounds);
    NewDialogControl(window, &r, kControlStaticTextProc, message, 0, 0, 0);
    SetApplCursor();
    ShowInterface();
    NormBright_GL();
    const OSType result = RunStandardDialog(window, nullptr, 0);
    DisposeWindow(window);
    return result;
}

uint8_t SaverOn() {
    return 0;
}
