#include "game/shell/GH3_ShellStandIns.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_Main.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/world/GH3_JumpPuzzle.h"
#include <filesystem>

namespace {

bool SameItem(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && EqualStr(a.name, b.name, true, true);
}

constexpr MenuID kHeroMenu = 129;
constexpr MenuID kEditMenu = 130;
constexpr MenuID kOptionsMenu = 132;
constexpr unsigned char kDeleteKey = 8;
constexpr size_t kMaxTestRunFile = 255;
constexpr size_t kMaxTestRunRoom = 31;
// The P key's code in the key event's message.
constexpr int32_t kCommandP = 0x2300;

MenuRef MakeMenu(MenuID id, ConstStringPtr title, std::initializer_list<ConstStringPtr> items) {
    MenuRef menu = NewMenu(id, title);
    InsertMenu(menu, 0);
    for (ConstStringPtr item : items)
        AppendMenuItem(menu, item);
    return menu;
}

} // namespace

// Stand-in: application hooks, menus and Apple events.
void InitLocalMenus() {
    MenuRef hero = MakeMenu(kHeroMenu, "Hero"_p,
                            {"New Hero\xC9/N"_p, "Hero Prefs\xC9/I"_p, "Delete Hero\xC9"_p});
    SetItemCmd(hero, 3, kDeleteKey);
    MakeMenu(kEditMenu, "Edit"_p,
             {"Undo/Z("_p, "-"_p, "Cut/X"_p, "Copy/C"_p, "Paste/V"_p, "Clear"_p, "-"_p,
              "Preferences\xC9"_p});
    MenuRef options =
        MakeMenu(kOptionsMenu, "Options"_p, {"Input Devices\xC9"_p, "Background Events"_p});
    CheckMenuItem(options, 2, backEVENTS != 0);
    InsertWindowMenu(FreeMenuID());
}

// Stand-in: application hooks, menus and Apple events (the preferences
// request and the full-screen switch to come; the pause is built).
void CustomEvents() {
    if (!gamePLAY || gamePAUSE)
        SendScreenEvent();
    if (quitEVENT)
        QuitApplication();
    // Command-P or the pad's pause button pauses and resumes the game, but
    // not while a demo runs (a recording replays as plain ticks), a jump
    // puzzle is revealed or the story is told.
    if (gamePLAY && !DemoRunning() && jumpPuzzleREVEAL == 0 && !storyMODE &&
        (heroINPUT.pause || KeyEvent(kCommandP, cmdKey)))
        PauseGame();
    if (jumpPuzzleREVEAL == -1)
        jumpPuzzleREVEAL = 0;
}

// Stand-in: application hooks, menus and Apple events.
void InitLocalAppleEvents() {
    if (AEInstallEventHandler(APPL.creator, kAETestRun, AETestRunHandler, 0) != noErr)
        ErrorDialog("Install Apple Event failed."_p, "'GHQR'"_p, 0, 1);
}

// Stand-in: application hooks, menus and Apple events.
OSErr AETestRunHandler(const AppleEvent* event, AppleEvent*, intptr_t) {
    const std::string name = std::filesystem::path(event->testRunFile).filename().string();
    Utf8ToPascal(name, kMaxTestRunFile, testRunFileNAME);
    Utf8ToPascal(event->testRunLevel, kMaxTestRunRoom, testRunLevelNAME);
    testRunMODE = 1;
    return noErr;
}

// Stand-in: application hooks, menus and Apple events.
OSErr AE_OpenFile(FSSpec* spec) {
    // The home file is open already, and closing it would end the program.
    if (homeFILE.isOpen && SameItem(*spec, homeFILE.spec))
        return noErr;
    FileClass document;
    document.spec = *spec;
    PushFile();
    const OSErr err = OpenFile(&document, 0, 0, 0);
    if (err == noErr)
        CloseFile(&document);
    PopFile();
    return err;
}

// Stand-in: the hero configuration screen.
void HeroFile::Configure(int8_t mode, uint8_t) {
    if (mode != 1)
        return;
    Str255 name;
    CopyString(spec.name, name);
    dlogPARAMS.charLimit = 1;
    if (InputDialog("Enter your hero's name:"_p, name, nullptr) != kCommandOK)
        return;
    Str255 used = {0};
    if (NewHeroFile(this, name, 1, used) != noErr)
        return;
    heroLIST.SelectEntryString(used, 1);
    SelectHero(heroLIST.selection);
}

// Stand-in: handbook.
uint8_t ShowHandbook(int16_t, uint8_t) {
    return 0;
}

// Stand-in: room choice dialog.
uint8_t GoToLevelDialog(StringPtr) {
    return 0;
}
