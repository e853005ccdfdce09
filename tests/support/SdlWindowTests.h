// What the window tests share: the SDL back end taken up for a test and
// left again, and snapshots of the window kept for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Selects the SDL back end from fresh headless events, or answers why the
// window tests cannot run here (then nothing is selected and the test
// skips itself).
std::string SelectSdlBackendForTest();
// Back to the headless back end with fresh events. SDL itself stays up
// unless the test quits it.
void SelectHeadlessBackendAfterTest();

// Saves the pixels (0x00RRGGBB, rows from the top) as a PNG of that name in
// the folder the environment variable names; nothing while it is unset or
// empty.
void KeepWindowShot(const char* folderVariable, const std::string& name, int width, int height,
                    const std::vector<uint32_t>& pixels);
