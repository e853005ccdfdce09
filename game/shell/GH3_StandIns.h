// Stand-ins for parts of the game that later work replaces, each named as
// the real function so that its owner's definition takes its place (delete
// the stand-in here when it lands):
//   the game's fade (FadeOut_GH): the engine's fader;
//   sprite typing (AssignSpriteTypes): nothing yet;
//   the application hooks (InitLocalMenus, CustomEvents, AE_OpenFile,
//     InitLocalAppleEvents): the hero menu (129: "New Hero…", "Hero
//     Prefs…", "Delete Hero…"), the edit menu (130: six editing items, a
//     separator, "Preferences…"), the options menu (132: "Input Devices…",
//     "Background Events") and the Window menu; the screen's events and the
//     quit request; a check that a document opens as a resource file; the
//     level editor's test run (AETestRunHandler).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Screens.h"
#include "engine/platform/QN_FileSystem.h"

void FadeOut_GH(uint8_t stopMusic);
void AssignSpriteTypes();
void InitLocalMenus();
void CustomEvents();
OSErr AE_OpenFile(FSSpec* file);
void InitLocalAppleEvents();
// The test run's request names the custom levels file (by its name; a path
// counts by its last part) and the room: both go into testRunFileNAME and
// testRunLevelNAME, cut to 255 and 31 characters, and testRunMODE is set.
// The main screen starts the run on its next pass.
OSErr AETestRunHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
