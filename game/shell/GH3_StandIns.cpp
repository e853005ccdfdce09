/*
 * Connects the application's hooks to the game: builds the menus, passes on screen events and the
 * quit request, tests documents and records test-run requests. Results travel through globals
 * rather than return values, such as the test-run names and testRunMODE. InitLocalMenus reads
 * backEVENTS for its check mark, so that setting has to be loaded before the menus are built.
 */
#include "game/shell/GH3_StandIns.h"

#include <filesystem>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_GammaFades.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_Present.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/shell/GH3_Main.h"

namespace {

// Volume, parent directory and name must all match; equal names in two folders are different
// files.
bool SameItem(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && EqualStr(a.name, b.name, true, true);
}

constexpr MenuID kHeroMenu = 129;
constexpr MenuID kEditMenu = 130;
constexpr MenuID kOptionsMenu = 132;
constexpr unsigned char kDeleteKey = 8;
constexpr size_t kMaxTestRunFile = 255;
constexpr size_t kMaxTestRunRoom = 31;

// InsertMenu with 0 puts the menu after those already there, so the order of the calls is the
// order in the menu bar.
MenuRef MakeMenu(MenuID id, ConstStringPtr title, std::initializer_list<ConstStringPtr> items) {
    MenuRef menu = NewMenu(id, title);
    InsertMenu(menu, 0);
    for (ConstStringPtr item : items)
        AppendMenuItem(menu, item);
    return menu;
}

} // namespace

void FadeOut_GH(uint8_t) {
    FadeOut_GL(16);
}

void AssignSpriteTypes() {}

void InitLocalMenus() {
    // In Menu Manager item text "/N" sets the command key, "(" disables the item and "-" is a
    // separator; \xC9 is the Mac Roman ellipsis.
    MenuRef hero = MakeMenu(kHeroMenu, "Hero"_p,
                            {"New Hero\xC9/N"_p, "Hero Prefs\xC9/I"_p, "Delete Hero\xC9"_p});
    // Items count from 1, so 3 is "Delete Hero". Its key is the backspace character, set by a call
    // rather than in the item text.
    SetItemCmd(hero, 3, kDeleteKey);
    MakeMenu(kEditMenu, "Edit"_p,
             {"Undo/Z("_p, "-"_p, "Cut/X"_p, "Copy/C"_p, "Paste/V"_p, "Clear"_p, "-"_p,
              "Preferences\xC9"_p});
    MenuRef options =
        MakeMenu(kOptionsMenu, "Options"_p, {"Input Devices\xC9"_p, "Background Events"_p});
    CheckMenuItem(options, 2, backEVENTS != 0);
    InsertWindowMenu(FreeMenuID());
}

void CustomEvents() {
    // While play runs unpaused no screen event is sent from here, but the quit request below is
    // still honoured.
    if (!gamePLAY || gamePAUSE)
        SendScreenEvent();
    if (quitEVENT)
        QuitApplication();
}

void InitLocalAppleEvents() {
    if (AEInstallEventHandler(APPL.creator, kAETestRun, AETestRunHandler, 0) != noErr)
        ErrorDialog("Install Apple Event failed."_p, "'GHQR'"_p, 0, 1);
}

OSErr AETestRunHandler(const AppleEvent* event, AppleEvent*, intptr_t) {
    const std::string name = std::filesystem::path(event->testRunFile).filename().string();
    // 255 is the longest text a Pascal string's length byte can describe.
    Utf8ToPascal(name, kMaxTestRunFile, testRunFileNAME);
    Utf8ToPascal(event->testRunLevel, kMaxTestRunRoom, testRunLevelNAME);
    // Set after both names are stored, so whoever sees the mode finds them complete.
    testRunMODE = 1;
    return noErr;
}

OSErr AE_OpenFile(FSSpec* spec) {
    // The home file is open already, and closing it would end the program.
    if (homeFILE.isOpen && SameItem(*spec, homeFILE.spec))
        return noErr;
    FileClass document;
    document.spec = *spec;
    // PopFile runs whether or not the open succeeds, which keeps the pair balanced; only a file
    // that did open is closed.
    PushFile();
    const OSErr err = OpenFile(&document, 0, 0, 0);
    if (err == noErr)
        CloseFile(&document);
    PopFile();
    return err;
}
