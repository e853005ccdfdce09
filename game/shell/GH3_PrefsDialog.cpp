/*
 * Shows the game's option pane as a modal dialog and carries values between PREFS and its check
 * boxes. The boxes are loaded before the dialog runs and read back only on OK, so a cancel leaves
 * PREFS as it was. The cursor is made visible for the pane and hidden again afterwards if it was
 * hidden on entry.
 */
#include "game/shell/GH3_PrefsDialog.h"

#include <iterator>

#include "engine/app/QN_Dialogs.h"
#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Window.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Prefs.h"
#include "game/render/GH3_Fades.h"
#include "game/shell/GH3_MainNib.h"

namespace {

// The pane's check boxes, by command, for options 0 to 6.
constexpr OSType kPaneCommands[] = {FourCC("30fp"), FourCC("skip"), FourCC("sfps"), FourCC("smot"),
                                    FourCC("shad"), FourCC("sobj"), FourCC("intr")};

constexpr int32_t kPaneOK = 32;
constexpr int32_t kPaneCancel = 33;

} // namespace

int32_t PrefsDialog(WindowRef parent) {
    const uint8_t cursorWasShown = cursorVIS;
    WindowRef window = GetNibWindow(mainNIB, "Game Prefs");
    if (!window)
        return kPaneCancel;
    // A command's position in the table is its option index, so reordering the table would cross
    // the options.
    for (int i = 0; i < int(std::size(kPaneCommands)); ++i)
        SetControlValue(GetControlByCommand(window, kPaneCommands[i]), PREFS.option[i]);
    SetArrowCursor();
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    const OSType result = RunStandardDialog(window, parent, parent ? 1 : 0);
    // The boxes have to be read before DisposeWindow below.
    if (result == kCommandOK)
        for (int i = 0; i < int(std::size(kPaneCommands)); ++i)
            PREFS.option[i] = GetControlValueByCommand(window, kPaneCommands[i]) ? 1 : 0;
    if (parent)
        HideSheetWindow(window);
    DisposeWindow(window);
    if (!cursorWasShown && cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    // The pane may have covered the pause screen, and its options change
    // what the game shows.
    if (gamePLAY && gamePAUSE)
        RefreshPauseScreen();
    return result == kCommandOK ? kPaneOK : kPaneCancel;
}
