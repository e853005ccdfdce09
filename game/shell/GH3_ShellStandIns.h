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

// Answers whether a demo was chosen.
uint8_t ChooseDemo(uint8_t* alignMouse, void* info);
