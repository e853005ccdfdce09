// The platform's menu bar. The engine keeps the menus (QN_Menus.h) and
// hands the platform a description of them; the platform shows the bar and
// lets the pointer choose from it. Texts are Mac Roman; the back end
// converts them at its edge.
//
// SDL: a Dear ImGui menu bar drawn over the top of the game picture while
// the engine shows it (never in game-capture mode); a press in it opens the
// menu under the pointer in a nested loop until an item is chosen or the
// menu is left.
// Headless: nothing is shown; a press answers the choice a test queued, or
// none.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

struct PlatformMenuItem {
    std::string text;     // Mac Roman
    std::string shortcut; // "Ctrl+N", "Ctrl+Backspace"; empty for none
    bool enabled = true;
    bool checked = false;
    bool divider = false;
};

struct PlatformMenu {
    int16_t id = 0;
    std::string title; // Mac Roman
    bool enabled = true;
    std::vector<PlatformMenuItem> items;
};

// The bar's strip in global coordinates, height pixels high: with SDL the
// top of the open game window (where the bar is drawn), else the top of the
// main screen.
Rect PlatformMenuBarBounds(int16_t height);
// Shows the menus (shown set) or hides the bar.
void PlatformShowMenuBar(const std::vector<PlatformMenu>& menus, bool shown);
bool PlatformMenuBarShown();
// The menus as last shown (empty while hidden), for checks.
const std::vector<PlatformMenu>& PlatformShownMenuBar();
// A press at where (global) in the bar: the menus open and the user
// chooses. Answers the menu id in the high 16 bits and the item number
// (from 1) in the low ones, or 0 when nothing was chosen.
int32_t PlatformTrackMenuBar(const std::vector<PlatformMenu>& menus, Point where);
// Tests: the answer of the next press in the bar (0, 0 for none).
void PlatformQueueMenuChoice(int16_t menu, int16_t item);
