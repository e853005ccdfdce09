// Stand-ins for routines of the screens and the application hooks that later
// work builds, each named as the real routine so that its definition takes the
// place of the stand-in (delete the stand-in here when it lands).
// GH3_ShellStandIns.cpp says what each stands for and does until then.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_AppleEvents.h"
#include "engine/app/QN_Screens.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

void InitLocalMenus();
void CustomEvents();
OSErr AE_OpenFile(FSSpec* file);
void InitLocalAppleEvents();
// The test run's request names the custom levels file (by its name; a path
// counts by its last part) and the room: both go into testRunFileNAME and
// testRunLevelNAME, cut to 255 and 31 characters, and testRunMODE is set.
OSErr AETestRunHandler(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
// Answers whether a demo was chosen.
uint8_t ChooseDemo(uint8_t* alignMouse, void* info);
// Answers whether a room was chosen (its name into name).
uint8_t GoToLevelDialog(StringPtr name);
