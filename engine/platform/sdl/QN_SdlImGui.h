// Dear ImGui in the game window: one context made in the window's OpenGL
// context when a modal loop first needs it, fed by SDL's events while a
// modal run lasts, and drawn over the game picture just before each frame
// is swapped. Freed when the window closes. No ImGui or SDL types here.
#pragma once

#include "engine/platform/sdl/QN_SdlDialogs.h"

// A modal run starts or ends: ImGui takes the window system's events
// between the two. Runs nest. Begin answers false without a game window.
bool SdlImGuiBegin();
void SdlImGuiEnd();
// A modal run of the back end's own (a file chooser, the pad window, a
// menu's tracking): SdlImGuiBegin and a modal level of the keys
// (QN_Events.h). End takes the level away with the keys pressed in it, and
// drops the mouse and key events it left: they were the run's.
bool SdlImGuiBeginOwnRun();
void SdlImGuiEndOwnRun();

// The context made (when the game window is open), for measuring before a
// pass draws; false without a game window.
bool SdlImGuiReady();

using SdlImGuiBuild = void (*)(void* user);
// One pass of a modal loop: waits up to a tick for the window system when
// wait is set, takes its events in, builds a frame with build, and presents
// it over the game picture (the dialogs' backdrop, else the window's draw
// hook). With pixels set, the window is read back after drawing. False
// without a game window.
bool SdlImGuiPass(SdlImGuiBuild build, void* user, bool wait, SdlDialogPixels* pixels);

// The menu bar (QN_PlatformMenus.h): drawn over every presented frame that
// no dialog pass draws, while shown and not in game-capture mode.
struct PlatformMenu;
void SdlImGuiShowMenuBar(const std::vector<PlatformMenu>& menus, bool shown);
// A press at where (global): opens the menu under it and runs passes until
// an item is chosen (menu id << 16 | item) or the menus close (0).
int32_t SdlImGuiTrackMenuBar(const std::vector<PlatformMenu>& menus, Point where);
