// Stand-ins for the displays and their modes, until the display area lands.
// Each does what its caller relies on with the platform layer alone; the
// owning area's definitions replace these (delete this file and its line in
// QN_StandIns.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_ApplInfo.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

// ---- Displays ---------------------------------------------------------------------------

// One display mode.
struct Resolution {
    int32_t modeNumber;
    uint32_t refresh; // 16.16 Hz, 0 when unknown
    uint32_t width;
    uint32_t height;
    uint32_t depths; // the set of depths d, each the bit of value d
    uint16_t flags;
    uint8_t safe;
    Str31 name;
};

// One screen and its modes.
struct Display {
    Display() : resolutions(0, "(unnamed)"_p) {}

    // The depth chosen for the wanted size, depth and least refresh, and its
    // mode's index through index (-1 and 0 when no mode is large enough):
    // the smallest offered depth at or above the wanted one, then the
    // smallest size, then the lowest refresh; ties go to the later mode.
    int32_t FindMode(int32_t* index, int32_t depth, int32_t width, int32_t height, uint32_t refresh,
                     int32_t unused);
    // The current mode's depth and index; 0 when it is not in the list.
    int32_t GetMode(int32_t* index, uint8_t* grey);

    uint32_t displayID = 0;
    Rect bounds = {0, 0, 0, 0};
    Array<Resolution> resolutions;
    // The entry of the current mode.
    int32_t currentMode = -1;
    // The current mode's depth.
    int32_t currentDepth = 0;
};

extern Array<Display> mainDISPLAY;
// Fills an empty array with the main screen: full screen never changes the
// display's mode here, so its one mode is the desktop's, offering 16 and 32
// bits. 0; an array that has entries is left as it is.
int16_t InitDisplays(Array<Display>& displays);
// The smallest depth of the set at or above depth (at least 1), 0 when none.
int32_t NextGreaterDepth(uint32_t depths, uint32_t depth);
// "Sorry, <name> requires a monitor at least WxH capable of displaying ..."
// and the end of the program (with a failure status); does not return.
void DisplayErrorDialog(int16_t width, int16_t height, int16_t depth);

// Leaves full screen while the application is in the background, and
// returns to the preference's mode when it comes back.
void SuspendDisplay();
void ResumeDisplay();
