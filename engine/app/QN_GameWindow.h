// The game window and what surrounds it: starting the presentation, the
// switch between windowed and full-screen presentation, game-capture mode
// (the all-events-disabled state), hiding the interface over the picture,
// and the lock that says whether frames may be presented.
//
// Windowed, the window shows the picture at its own size, centred on the
// main screen; full screen is the desktop's full screen (the display's mode
// never changes) and the presenter scales and letterboxes the picture.
//
// Game capture on this system: the platform's capture mode holds the
// cursor hidden and still while relative movement keeps arriving and grabs
// the keyboard, so the desktop's shortcuts (hiding, quitting, logging out,
// switching applications) reach the game instead. There are no system UI
// modes here, so the menu that catches the log-out shortcut is made, as it
// is wherever UI modes are missing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/QN_ApplInfo.h"
#include "engine/graphics/QN_Displays.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_MacTypes.h"

// ---- The all-events state -------------------------------------------------------------------

// 1: all events enabled; 0: game capture.
extern uint8_t allEvents;
extern uint8_t allEventsInited;
extern uint8_t menusEnabled;
// Whether each of menus 128 to 147 was enabled when DisableAllMenus ran.
extern uint8_t isEnabled[20];
// The items DisableAllEvents adds to catch the system's shortcuts.
extern int16_t hideItemId;
extern int16_t hideOthersItemId;
extern int16_t logoutItemId;

// The menu that catches the log-out shortcut without system UI modes.
constexpr int16_t kCatchMenuID = 1000;

// ---- Operations -----------------------------------------------------------------------------

// Once, after the preferences are loaded: checks the display, fades out,
// builds the menu bar and the backdrop, makes the video pixel map and the
// window (InitWindowGL), and enters game capture with the cursor hidden.
void InitGameWindow();
void InitBlackWindow();

// Switches the presentation (1 full screen, 0 windowed).
void FullScreenMode(uint8_t full);
void FullScreenModeGL(uint8_t full);
// Called on every event pass; nothing to check here.
uint8_t CheckScreenMode();

// Nothing to look up here: the platform offers capture, warping and
// movement directly. Sets allEventsInited.
void InitAllEvents();
// Each acts only on a change of state.
void DisableAllEvents();
void EnableAllEvents();
uint8_t AllEventsEnabled();
void DisableAllMenus();
void EnableAllMenus();

// Hides the cursor, and the menu bar where it covers the picture or in
// full screen. ShowInterface shows the cursor only.
void HideInterface();
void ShowInterface();
// A dialog shows the cursor; this hides it again when it was hidden
// (cursorWasShown 0, the cursorVIS kept before the dialog).
void HideCursorIfHiddenBefore(uint8_t cursorWasShown);
// Whether the menu bar, as GlobalizeMenuBar last placed it, covers part of
// the picture.
bool MenuBarOverPicture();
// Brings the menu bar's place up to date and hides the bar in full screen
// or where it covers the picture.
void HideMenuBarOverPicture();

// Locking a locked window, or unlocking an unlocked one, ends the program.
void LockGameWindow();
void UnlockGameWindow();

void EnableVBLSync();
void DisableVBLSync();
