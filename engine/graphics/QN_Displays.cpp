/*
 * Keeps a record per active display with the modes it offers, and uses it to pick, switch and
 * restore screen modes. InitDisplays fills the list and saves the mode each display is in;
 * FindMode then turns a wish into an index and a depth, SetMode switches to that pair, and
 * ResetMode goes back to the saved mode. Two lists work together: modes holds the platform's modes
 * one by one, while resolutions folds those that differ only in depth into one entry with a depth
 * mask. The rest maps devices to displays, passes full-screen requests on and words the monitor
 * dialogs.
 */
#include "engine/graphics/QN_Displays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"

Array<Display> mainDISPLAY(0, "mainDISPLAY"_p);
uint8_t directDisplayLoaded = 0;

namespace {

// The platform lists at most this many displays here.
constexpr size_t kMaxDisplays = 256;

// Depth is left out on purpose, so modes that differ only in depth count as one resolution.
// SetMode therefore has to compare the depth separately.
bool SameSizeAndRefresh(const Resolution& a, const Resolution& b) {
    return a.width == b.width && a.height == b.height && a.refresh == b.refresh;
}

// The length byte is cleared first because AddNumToString appends to the string, and callers pass
// buffers that were never set.
void NumberText(int32_t n, StringPtr text) {
    text[0] = 0;
    AddNumToString(n, text);
}

} // namespace

// ---- The records ------------------------------------------------------------------------

Display::Display() : resolutions(0, "(unnamed)"_p), modes(0, "(unnamed)"_p) {}

// The task thread works on this record through its address, so it has to be joined before the
// members go away. Without an installed task the call does nothing.
Display::~Display() {
    RemoveVBLTask();
}

// A running VBL task is not carried over: its thread holds the address of the record it was
// installed on. It stays with the old record, whose destructor ends it.
Display::Display(Display&& other) noexcept
    : displayID(other.displayID), device(other.device), resolutions(std::move(other.resolutions)),
      switched(other.switched), modes(std::move(other.modes)), savedMode(other.savedMode) {}

Rect Display::Bounds() const {
    return PlatformDisplayBounds(displayID);
}

// Three passes narrow the choice: depth first, then size, then refresh, each held to what the
// earlier passes settled. The refresh is in 16.16 fixed point and the last parameter is ignored.
// When nothing qualifies, *index becomes -1 and the result is 0.
int32_t Display::FindMode(int32_t* index, int32_t depth, int32_t width, int32_t height,
                          uint32_t refresh, int32_t) {
    const uint32_t wantDepth = uint32_t(depth);
    const uint32_t wantWidth = uint32_t(width);
    const uint32_t wantHeight = uint32_t(height);
    auto qualifies = [&](const Resolution& r) {
        return r.width >= wantWidth && r.height >= wantHeight && r.refresh >= refresh;
    };
    int32_t found = -1;
    // The depth: the smallest offered at or above the one asked for.
    uint32_t bestDepth = 256;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        const uint32_t d = uint32_t(NextGreaterDepth(r.depths, wantDepth));
        // NextGreaterDepth answers 0 when an entry has no sufficient depth, and the test against
        // wantDepth must come before the unsigned subtraction, which would otherwise wrap. With
        // depths 8 and 32 offered and 16 wanted, d is 32 and the distance 16.
        if (qualifies(r) && d >= wantDepth && d - wantDepth <= bestDepth - wantDepth) {
            bestDepth = d;
            found = int32_t(i);
        }
    }
    // The size: both sides at least as close as the best so far.
    uint32_t bestWidth = 0xFFFFFF;
    uint32_t bestHeight = 0xFFFFFF;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        // An entry that is closer on one side but farther on the other does not replace the best.
        // For a wish of 800x600, 1280x720 does not displace an earlier 1024x768, since its width
        // is 480 off instead of 224, so list order can decide.
        if (qualifies(r) && (r.depths & bestDepth) &&
            r.width - wantWidth <= bestWidth - wantWidth &&
            r.height - wantHeight <= bestHeight - wantHeight) {
            bestWidth = r.width;
            bestHeight = r.height;
            found = int32_t(i);
        }
    }
    // The refresh: the lowest at that size.
    uint32_t bestRefresh = 0xFFFFFFFF;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        if ((r.depths & bestDepth) && r.width == bestWidth && r.height == bestHeight &&
            r.refresh >= refresh && r.refresh - refresh <= bestRefresh - refresh) {
            bestRefresh = r.refresh;
            found = int32_t(i);
        }
    }
    if (index)
        *index = found;
    return found == -1 ? 0 : int32_t(bestDepth);
}

// Finds the list entry for the mode the display is in now. The result is that mode's own depth,
// not the entry's mask of offered depths. On failure it returns 0 and leaves *index as it was,
// which SetMode relies on to reject an index still at -1.
int32_t Display::GetMode(int32_t* index, uint8_t* grey) {
    PlatformDisplayMode current;
    Resolution mode;
    if (!PlatformCurrentDisplayMode(displayID, &current) ||
        ExtractModeDictionaryInfo(&current, &mode) != noErr)
        return 0;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        if (SameSizeAndRefresh(resolutions[i], mode)) {
            if (index)
                *index = int32_t(i);
            if (grey)
                *grey = 0;
            return int32_t(mode.depths);
        }
    }
    return 0;
}

uint8_t Display::SetMode(int32_t depth, int32_t index) {
    if (index == -1)
        GetMode(&index, nullptr);
    // The current mode may be missing from the list, and callers pass
    // indexes unchecked.
    if (index < 0 || uint32_t(index) >= resolutions.Size())
        return 0;
    const uint32_t wanted = uint32_t(depth) & 0xFF;
    PlatformDisplayMode current;
    if (!PlatformCurrentDisplayMode(displayID, &current))
        return 0;
    const Resolution& entry = resolutions[uint32_t(index)];
    // The resolution entry only gives size and refresh, so the full mode list is searched for the
    // platform mode that also has exactly the wanted depth. Unlike FindMode, this does not settle
    // for a greater depth.
    for (uint32_t i = 0; i < modes.Size(); ++i) {
        Resolution mode;
        if (ExtractModeDictionaryInfo(&modes[i], &mode) == noErr &&
            SameSizeAndRefresh(mode, entry) && mode.depths == wanted)
            return SwitchMode(&modes[i]);
    }
    return 0;
}

uint8_t Display::SwitchMode(const PlatformDisplayMode* mode) {
    if (!mode || PlatformSwitchDisplayMode(displayID, *mode) != noErr)
        return 0;
    switched = 1;
    return 1;
}

uint8_t Display::ResetMode() {
    return SwitchMode(&savedMode);
}

// ---- The list -----------------------------------------------------------------------------

OSErr InitDisplayAPI() {
    directDisplayLoaded = 1;
    return noErr;
}

void DisposeDisplayAPI() {
    directDisplayLoaded = 0;
}

// Turns a platform mode into a Resolution with a single depth. *out is cleared before the checks,
// so after a result of 3 it holds no leftovers.
OSErr ExtractModeDictionaryInfo(const PlatformDisplayMode* mode, Resolution* out) {
    *out = Resolution{};
    if (!mode)
        return 3;
    // A refresh past what 16.16 holds, or not a number, cannot be stored.
    const float scaled = mode->refreshRate * 65536.0f;
    if (!(scaled >= 0.0f && scaled < 4294967296.0f) || mode->width < 0 || mode->height < 0 ||
        mode->bitsPerPixel < 0)
        return 3;
    out->modeNumber = mode->number;
    // The rate is kept as 16.16 fixed point: 60 Hz becomes 3932160. A rate of 0 is accepted and
    // leaves the Hz part out of the name.
    out->refresh = uint32_t(scaled);
    out->width = uint32_t(mode->width);
    out->height = uint32_t(mode->height);
    // A depth that is a power of two is its own mask bit, so 8, 16 and 32 can later be combined
    // with OR and tested with AND.
    out->depths = uint32_t(mode->bitsPerPixel);
    if (mode->ioFlags & kDisplayModeStretched)
        out->flags |= kResolutionStretched;
    if (mode->ioFlags & kDisplayModeRequiresPanning)
        out->flags |= kResolutionPanning;
    if (mode->ioFlags & kDisplayModeInterlaced)
        out->flags |= kResolutionInterlaced;
    out->safe = (mode->ioFlags & kDisplayModeSafe) ? 1 : 0;
    char name[64];
    if (out->refresh != 0)
        std::snprintf(name, sizeof name, "%i x %i, %1.1f Hz", mode->width, mode->height,
                      double(out->refresh) / 65536.0);
    else
        std::snprintf(name, sizeof name, "%i x %i", mode->width, mode->height);
    // Cuts the text to at most 31 characters before it becomes a Pascal string, as the buffer can
    // hold up to 63.
    name[31] = 0;
    CToPStr(name, out->name);
    return noErr;
}

int16_t InitDisplays(Array<Display>& displays) {
    if (displays.Size() != 0)
        return 0;
    if (const OSErr err = InitDisplayAPI(); err != noErr)
        return err;
    std::vector<uint32_t> ids;
    if (!PlatformActiveDisplays(&ids))
        return 2;
    if (ids.size() > kMaxDisplays)
        ids.resize(kMaxDisplays);
    if (!ids.empty())
        displays.Resize(uint32_t(ids.size()));
    if (displays.Size() != ids.size())
        return 2; // the allocation failure has been reported
    GDHandle mainDevice = GetMainDevice();
    for (uint32_t i = 0; i < displays.Size(); ++i) {
        Display& display = displays[i];
        display.displayID = ids[i];
        const Rect bounds = display.Bounds();
        const Rect& deviceRect = (**mainDevice).gdRect;
        // Only the main device is compared, by its rectangle. Displays with other bounds get a
        // null device, so the device lookups below cannot find them.
        display.device = deviceRect.left == bounds.left && deviceRect.right == bounds.right &&
                                 deviceRect.top == bounds.top && deviceRect.bottom == bounds.bottom
                             ? mainDevice
                             : nullptr;
        if (!PlatformCurrentDisplayMode(display.displayID, &display.savedMode))
            return 0;
        std::vector<PlatformDisplayMode> listed;
        if (!PlatformDisplayModes(display.displayID, &listed) || listed.empty())
            return 5;
        display.modes.Resize(uint32_t(listed.size()));
        display.resolutions.Resize(uint32_t(listed.size()));
        if (display.modes.Size() != listed.size() || display.resolutions.Size() != listed.size())
            return 5;
        uint32_t kept = 0;
        // Modes of equal size and refresh fold into one entry: 1024x768 at 60 Hz in 8, 16 and 32
        // bits gives three modes but one resolution with depths 56. A mode that cannot be
        // extracted stays in modes but gets no resolution. kept never passes m, so the writes stay
        // within the size set above.
        for (uint32_t m = 0; m < listed.size(); ++m) {
            display.modes[m] = listed[m];
            Resolution mode;
            if (ExtractModeDictionaryInfo(&listed[m], &mode) != noErr)
                continue;
            uint32_t same = 0;
            while (same < kept && !SameSizeAndRefresh(display.resolutions[same], mode))
                ++same;
            if (same < kept)
                display.resolutions[same].depths |= mode.depths;
            else
                display.resolutions[kept++] = mode;
        }
        display.resolutions.Resize(kept);
    }
    return 0;
}

void DisposeDisplays(Array<Display>& displays) {
    if (displays.Size() != 0)
        displays.Resize(0);
}

// Goes on after a failure so the remaining displays still get their saved mode back; the result is
// 0 if one of them failed.
uint8_t ResetDisplays(Array<Display>& displays) {
    uint8_t all = 1;
    for (uint32_t i = displays.Size(); i > 0; --i)
        if (!displays[i - 1].ResetMode())
            all = 0;
    return all;
}

// ---- Devices, capture, suspend and resume ---------------------------------------------------

uint32_t DeviceToDisplay(GDHandle device) {
    // Displays without a matched device store null, so a null argument would otherwise find one of
    // them.
    if (!device)
        return 0;
    for (uint32_t i = mainDISPLAY.Size(); i > 0; --i)
        if (mainDISPLAY[i - 1].device == device)
            return mainDISPLAY[i - 1].displayID;
    return 0;
}

GDHandle DisplayToDevice(uint32_t displayID) {
    if (displayID == 0)
        return nullptr;
    for (uint32_t i = mainDISPLAY.Size(); i > 0; --i)
        if (mainDISPLAY[i - 1].displayID == displayID)
            return mainDISPLAY[i - 1].device;
    return nullptr;
}

// Success is judged by the full-screen state after the request, not by an answer from the link
// call. The main device must belong to a listed display.
OSErr CaptureDisplay() {
    if (DeviceToDisplay(mainDEVICE) == 0)
        return paramErr;
    LinkFullScreenMode(1);
    return IsFullScreen() ? noErr : paramErr;
}

OSErr ReleaseDisplay() {
    if (DeviceToDisplay(mainDEVICE) == 0)
        return paramErr;
    LinkFullScreenMode(0);
    return IsFullScreen() ? paramErr : noErr;
}

// Until full screen has been tried, the preference stands in for the actual state.
uint8_t IsFullScreen() {
    return fullScreenTried ? fullScreenMode : mainPREFS.FullScreen();
}

void SuspendDisplay() {
    LinkFullScreenMode(0);
}

// Returns to what the preference says, not to the state before SuspendDisplay.
void ResumeDisplay() {
    LinkFullScreenMode(mainPREFS.FullScreen());
}

// ---- Depths and dialogs -----------------------------------------------------------------

int32_t NextGreaterDepth(uint32_t depths, uint32_t depth) {
    // A depth of 0 would keep the walk below going forever.
    depth = std::max<uint32_t>(depth, 1);
    int32_t result = 0;
    // Walking down from 256, the last hit is the smallest offered depth that is still large
    // enough: depths 56 and a wish of 9 give 32, then 16. No hit, or a wish above 256, gives 0.
    for (uint32_t d = 256; d >= depth; d >>= 1)
        if (depths & d)
            result = int32_t(d);
    return result;
}

uint8_t DisplayAskDialog(int16_t width, int16_t height) {
    Str255 widthText, heightText;
    NumberText(width, widthText);
    NumberText(height, heightText);
    ParamText_(APPL.name, widthText, heightText, nullptr);
    // Mode 0 agrees without asking, 1 asks the player, and other values refuse.
    switch (monitorMODE) {
    case 0:
        return 1;
    case 1:
        return LinkConfirmDialog(
            "^0 will look better displayed at a resolution of ^1x^2.  Is it OK "
            "to change?"_p,
            2);
    default:
        return 0;
    }
}

void DisplayErrorDialog(int16_t width, int16_t height, int16_t depth) {
    Beep();
    Str255 widthText, heightText, depthText;
    NumberText(width, widthText);
    NumberText(height, heightText);
    if (depth > 8) {
        NumberText(depth, depthText);
        AddString(" bit color"_p, depthText);
    } else {
        // Depths up to 8 are worded as a number of colours, so 8 reads 256. The clamp keeps the
        // shift count valid for negative depths.
        NumberText(int32_t(1) << std::clamp<int16_t>(depth, 0, 30), depthText);
        AddString(" colors/grays"_p, depthText);
    }
    // The static text takes the placeholders as it is made.
    ParamText_(APPL.name, widthText, heightText, depthText);
    constexpr const unsigned char* kMessage =
        "Sorry, ^0 requires a monitor at least ^1x^2 capable of displaying ^3."_p;
    // The cursor has to be visible while the window is up; cursorVIS is changed together with it
    // so the two stay in step.
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    LinkDisplayErrorWindow(kMessage);
    PlatformHideCursor();
    cursorVIS = 0;
    // The program ends as after a fatal report: later reports are dropped
    // and the exit status says it failed.
    errorShutdown = 1;
    LinkShutdown(0);
}
