// A pop-up button of the dialogs and its drop-down list, drawn in the
// current ImGui window of a pass. No ImGui or SDL types here.
#pragma once

#include <string>
#include <vector>

// Draws a pop-up button at the cursor, width pixels wide, showing item
// current (counted from 1; another number shows nothing). A press opens its
// list under it; while that press is held the list follows the pointer,
// and letting go over an item chooses it (let go over the button, the list
// stays open for a click). A click on an item chooses it; Escape or a click
// outside the list closes it, choosing nothing. Answers the item chosen in
// this pass (from 1), else 0. Items are UTF-8; an item not enabled is shown
// dimmed and cannot be chosen (enabled may be shorter than items: the rest
// are enabled).
int SdlDropDown(const char* label, float width, const std::vector<std::string>& items,
                const std::vector<bool>& enabled, int current);

// Whether a drop-down list is open: the keys typed then are the list's.
bool SdlDropDownOpen();
