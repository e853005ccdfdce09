// Stand-ins for parts of the game that later work replaces, each named as
// the real function so that its owner's definition takes its place (delete
// the stand-in here when it lands):
//   the game's fade (FadeOut_GH): the engine's fader;
//   sprite typing (AssignSpriteTypes): nothing yet;
//   the application hooks (InitLocalMenus, CustomEvents, AE_OpenFile): the
//     Window menu, the screen's events and the quit request, and a check
//     that a document opens as a resource file.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_Screens.h"
#include "engine/platform/QN_FileSystem.h"

void FadeOut_GH(uint8_t stopMusic);
void AssignSpriteTypes();
void InitLocalMenus();
void CustomEvents();
OSErr AE_OpenFile(FSSpec* file);
