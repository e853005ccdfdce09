// The platform's displays: which screens are active, their bounds, the
// modes each offers and the one it shows, and the display's transfer
// (gamma) table.
//
// Displays are numbered from 1 in the platform's order (0 is never a
// display). Pixel formats are reported as 8, 16 or 32 bits per pixel (24
// counts as 32). The game never changes the desktop's resolution, so a
// display offers only the modes that fit within its desktop bounds, and a
// switch succeeds only to the mode it already shows.
//
// The transfer table is emulated: the picture presenter applies it to the
// game's picture (QN_GLPresent.h), so the display's own gamma ramp is never
// touched and a crash cannot leave the screen dark. Only the first display,
// the one the picture is presented on, has a table; it starts as the
// identity ramp.
//
// SDL: SDL's display API. Headless: one display over the main screen,
// offering 640 x 480 and the main screen's own size at 16 and 32 bits, 60
// Hz, and showing the main screen's size at 32 bits; tests may change its
// refresh rate and make its mode unreadable.
//
// Main thread only, except PlatformCurrentDisplayMode, which a display
// timing task may call from its own thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// The I/O flags of a mode.
constexpr uint32_t kDisplayModeSafe = 0x2;
constexpr uint32_t kDisplayModeRequiresPanning = 0x20;
constexpr uint32_t kDisplayModeInterlaced = 0x40;
constexpr uint32_t kDisplayModeStretched = 0x800;

struct PlatformDisplayMode {
    int32_t number;       // the platform's number for the mode
    float refreshRate;    // hertz, 0 when the display gives none
    int32_t width;        // pixels
    int32_t height;       // pixels
    int32_t bitsPerPixel; // 8, 16 or 32
    uint32_t ioFlags;
};

// The active displays' numbers; false when they cannot be listed.
bool PlatformActiveDisplays(std::vector<uint32_t>* displays);
// The display's rectangle in global coordinates; empty for no display.
Rect PlatformDisplayBounds(uint32_t display);
// The modes the display offers; false when they cannot be read.
bool PlatformDisplayModes(uint32_t display, std::vector<PlatformDisplayMode>* modes);
// The mode the display shows; false when it cannot be read.
bool PlatformCurrentDisplayMode(uint32_t display, PlatformDisplayMode* mode);
// noErr when the mode is the one the display shows (nothing changes);
// paramErr for any other mode or display.
OSErr PlatformSwitchDisplayMode(uint32_t display, const PlatformDisplayMode& mode);

// Entries per channel of a transfer table.
constexpr uint32_t kGammaEntries = 256;

// Copies at most capacity entries of each channel of the display's table
// (values 0 to 1) and stores how many there were. paramErr for a display
// without a table.
OSErr PlatformGetDisplayGamma(uint32_t display, uint32_t capacity, float* red, float* green,
                              float* blue, uint32_t* count);
// Sets the display's table from count entries per channel (count must be
// kGammaEntries). paramErr for a display without a table or another count.
OSErr PlatformSetDisplayGamma(uint32_t display, uint32_t count, const float* red,
                              const float* green, const float* blue);
// The first display's table as 768 floats (red, green, blue), the one the
// presenter applies; null while it is the identity ramp.
const float* PlatformPresentationGamma();

// ---- The headless display, for tests ----------------------------------------------------

// Back to 60 Hz, a readable mode and the identity ramp.
void HeadlessResetDisplays();
// The refresh rate of the headless modes (0: none given).
void HeadlessSetDisplayRefresh(float hertz);
// The display's mode can be read this many more times; after that every
// read fails. Negative: always readable.
void HeadlessFailDisplayModeReadsAfter(int32_t reads);
