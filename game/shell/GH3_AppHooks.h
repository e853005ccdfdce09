// The game's application hooks that concern events, menus and Apple events:
// its menus, the handler the engine calls after each event, the about box,
// the open-documents hook and the level editor's test run. Also a few spare
// operations of the shell that no menu or screen reaches (tests call them).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Menus.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"

// The game's menus: "File" (129), "Edit" (130), "Options" (132) and the
// engine's Window menu (131).
constexpr MenuID kFileMenuID = 129;
constexpr MenuID kEditMenuID = 130;
constexpr MenuID kWindowMenuID = 131;
constexpr MenuID kOptionsMenuID = 132;
// The File menu, as InitLocalMenus made it.
extern MenuRef fileMENU;

// "File": "New Hero…/N", "Hero Prefs…/I", "Delete Hero…" (Command-Delete,
// shown with the delete-left glyph), "-", "Quit/Q" (command 'quit'); then
// "Edit", "Options" and the Window menu.
void InitLocalMenus();
// "Edit": its six editing items for the dialogs' fields, then "-" and
// "Preferences…". Answers the menu.
MenuRef InitEditMenu();
// No item depends on the game's state.
void UpdateLocalMenus();

// The engine calls it after every event it handles: the current screen's
// event step (outside a game or while paused), the quit and preferences
// requests, the full-screen switch, and the pause of a running game.
void CustomEvents();
// A click outside the menu bar while the window is not minimised.
uint8_t CustomClick();

// "About": the version in the window until the mouse button is pressed.
void AboutDialog();

// Installs the test-run handler (class: the creator code, id 'GHQR'); a
// failure is fatal.
void InitLocalAppleEvents();
// The test run's request names the custom levels file (by its name; a path
// counts by its last part) and the room: both go into testRunFileNAME and
// testRunLevelNAME (each at most 255 characters), and testRunMODE is set.
OSErr AETestRunHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
// Documents given to the game are acknowledged ("open file" on standard
// error, in place of speech), never opened: 0.
OSErr AE_OpenFile(FSSpec* file);

// Says the words: there is no speech output here, so they go to standard
// error as a line.
void SpeakString(const char* words);

// ---- Spare operations --------------------------------------------------------------------------

void AE_OpenFilesDone();
void Menu_Preferences();
OSErr OpenFile_AE(FSSpec* file);
// Presents the picture for an update of the game window while it is not
// minimised: 1 when an update was pending.
uint8_t CustomUpdate();
uint8_t CustomSuspend();
uint8_t CustomResume();
// File item 1 ends a running game (unpausing it first) or, outside a game,
// quits.
void CustomMenus();
// The save-changes alert: 'ok  ' (Save), 'not!' (Cancel) or 'dont' (Don't
// Save).
OSType SaveDialog(ConstStringPtr message);
// Whether a screen saver is running: the platform cannot tell, so 0.
uint8_t SaverOn();
