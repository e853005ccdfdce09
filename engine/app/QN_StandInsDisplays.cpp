/*
 * Describes the main screen as a display with a single mode, picks modes by depth, size and
 * refresh, and handles full screen when the application is suspended or resumed. InitDisplays
 * fills the list that FindMode and GetMode read, so it must run before a display is asked for a
 * mode. DisplayErrorDialog tells the user that the screen does not meet the need and ends the
 * program.
 */
#include "engine/app/QN_StandInsDisplays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Prefs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

// ---- Displays ---------------------------------------------------------------------------

Array<Display> mainDISPLAY(0, "mainDISPLAY"_p);

int32_t NextGreaterDepth(uint32_t depths, uint32_t depth) {
    // At least 1, or the loop would not end once d has been shifted down to 0.
    depth = std::max<uint32_t>(depth, 1);
    int32_t result = 0;
    // Runs from large to small, so the smallest match is written last: depths 16|32 with depth 24
    // give 32.
    for (uint32_t d = 256; d >= depth; d >>= 1) {
        if (depths & d)
            result = int32_t(d);
    }
    return result;
}

int32_t Display::FindMode(int32_t* index, int32_t depth, int32_t width, int32_t height,
                          uint32_t refresh, int32_t) {
    // A depth of 0 or less is treated as 1, so the smallest offered depth will do.
    const uint32_t wantDepth = uint32_t(std::max(depth, 1));
    const uint32_t wantWidth = uint32_t(width);
    const uint32_t wantHeight = uint32_t(height);
    auto qualifies = [&](const Resolution& r) {
        return r.width >= wantWidth && r.height >= wantHeight && r.refresh >= refresh;
    };
    int32_t found = -1;
    // The smallest offered depth at or above the wanted one.
    uint32_t bestDepth = 256;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        const uint32_t d = uint32_t(NextGreaterDepth(r.depths, wantDepth));
        // NextGreaterDepth gives 0 when a mode has no fitting depth; the d >= wantDepth test drops
        // it before the unsigned subtraction could wrap.
        if (qualifies(r) && d >= wantDepth && d - wantDepth <= bestDepth - wantDepth) {
            bestDepth = d;
            found = int32_t(i);
        }
    }
    // The smallest size at that depth: narrower but taller does not win.
    uint32_t bestWidth = 0xFFFFFF;
    uint32_t bestHeight = 0xFFFFFF;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        // The qualifies test comes first because it guarantees that neither subtraction wraps
        // below zero.
        if (qualifies(r) && (r.depths & bestDepth) &&
            r.width - wantWidth <= bestWidth - wantWidth &&
            r.height - wantHeight <= bestHeight - wantHeight) {
            bestWidth = r.width;
            bestHeight = r.height;
            found = int32_t(i);
        }
    }
    // The lowest refresh at that size.
    uint32_t bestRefresh = 0xFFFFFFFF;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        // Width and height must equal the chosen size exactly, so this pass changes the refresh
        // alone. Among equal refresh rates the later index stays.
        if ((r.depths & bestDepth) && r.width == bestWidth && r.height == bestHeight &&
            r.refresh >= refresh && r.refresh - refresh <= bestRefresh - refresh) {
            bestRefresh = r.refresh;
            found = int32_t(i);
        }
    }
    if (index)
        *index = found;
    // The depth is returned only with a found mode; otherwise bestDepth still holds its starting
    // 256, which no mode offered.
    return found == -1 ? 0 : int32_t(bestDepth);
}

int32_t Display::GetMode(int32_t* index, uint8_t* grey) {
    // A negative index means no current mode; index and grey are then not written.
    if (currentMode < 0)
        return 0;
    if (index)
        *index = currentMode;
    if (grey)
        *grey = 0;
    return currentDepth;
}

int16_t InitDisplays(Array<Display>& displays) {
    if (displays.Size() != 0)
        return 0;
    displays.Resize(1);
    // A Resize that did not give the entry is reported as 2, before displays[0] is touched.
    if (displays.Size() != 1)
        return 2;
    Display& display = displays[0];
    display.displayID = 1;
    display.bounds = PlatformMainScreenBounds();
    display.resolutions.Resize(1);
    if (display.resolutions.Size() != 1)
        return 2;
    Resolution& mode = display.resolutions[0];
    mode.width = uint32_t(std::max(display.bounds.right - display.bounds.left, 0));
    mode.height = uint32_t(std::max(display.bounds.bottom - display.bounds.top, 0));
    // Each depth is its own bit, so the set is 48 and can be tested with a plain mask.
    mode.depths = 16 | 32;
    mode.safe = 1;
    char name[32];
    std::snprintf(name, sizeof name, "%u x %u", unsigned(mode.width), unsigned(mode.height));
    CToPStr(name, mode.name);
    // Index 0 is the one mode just filled in; until this is set, GetMode answers 0.
    display.currentMode = 0;
    display.currentDepth = 32;
    return 0;
}

void DisplayErrorDialog(int16_t width, int16_t height, int16_t depth) {
    PlatformBeep();
    Str255 widthText = {0};
    Str255 heightText = {0};
    Str255 depthText = {0};
    AddNumToString(width, widthText);
    AddNumToString(height, heightText);
    // Depth 16 reads "16 bit color", while depth 4 reads "16 colors/grays" from 1 << 4.
    if (depth > 8) {
        AddNumToString(depth, depthText);
        AddString(" bit color"_p, depthText);
    } else {
        AddNumToString(int32_t(1) << std::clamp<int16_t>(depth, 0, 30), depthText);
        AddString(" colors/grays"_p, depthText);
    }
    // The order matters: these four texts replace ^0 to ^3 in the alert below, so they must be set
    // before it.
    ParamText_(APPL.name, widthText, heightText, depthText);
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    // The program is ending as after a fatal report: later reports are
    // dropped and the exit status says it failed.
    errorShutdown = 1;
    AlertDialog("Sorry, ^0 requires a monitor at least ^1x^2 capable of displaying ^3."_p, ""_p,
                "OK"_p);
    Shutdown(0);
}

void SuspendDisplay() {
    FullScreenMode(0);
}

void ResumeDisplay() {
    FullScreenMode(mainPREFS.FullScreen());
}
