// The displays' shared part: the headless display, the rule that keeps
// modes within the desktop, and the emulated transfer tables; the SDL back
// end answers the rest (sdl/SdlDisplays.cpp).
#include "engine/platform/QN_PlatformDisplays.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlDisplays.h"

namespace {

using GammaRamp = std::array<float, 3 * kGammaEntries>;

// Made once: every table set during a fade is compared with it.
const GammaRamp& IdentityRamp() {
    // Red, green and blue lie one after another, kGammaEntries values each. Dividing by
    // kGammaEntries - 1 makes each channel run from exactly 0 to exactly 1.
    static const GammaRamp ramp = [] {
        GammaRamp r;
        for (uint32_t channel = 0; channel < 3; ++channel)
            for (uint32_t i = 0; i < kGammaEntries; ++i)
                r[channel * kGammaEntries + i] = float(i) / float(kGammaEntries - 1);
        return r;
    }();
    return ramp;
}

struct DisplaysState {
    // The first display's table.
    GammaRamp gamma = IdentityRamp();
    // Caches whether gamma equals IdentityRamp, so that presenting a frame need not compare the
    // tables; whoever writes gamma must update it.
    bool identity = true;
};

DisplaysState& State() {
    static DisplaysState state;
    return state;
}

// Read from a timing task's thread as well as the main thread.
std::atomic<float> gHeadlessRefresh{60.0f};
// How many more reads of the current mode succeed: negative is no limit, 0 makes every read fail.
std::atomic<int32_t> gHeadlessReadsLeft{-1};

constexpr uint32_t kHeadlessDisplay = 1;

// The refresh rate is read at each call, so a mode made earlier keeps the old rate after
// HeadlessSetDisplayRefresh.
PlatformDisplayMode HeadlessMode(int32_t number, int32_t width, int32_t height, int32_t bits) {
    return PlatformDisplayMode{number, gHeadlessRefresh.load(), width, height,
                               bits,   kDisplayModeSafe};
}

// The desktop: the main screen's size at 32 bits.
PlatformDisplayMode HeadlessDesktop(int32_t number, int32_t bits) {
    const Rect screen = PlatformMainScreenBounds();
    return HeadlessMode(number, screen.right - screen.left, screen.bottom - screen.top, bits);
}

// The first display, the one the game's picture is presented on, is the
// only one with a table.
bool HasGamma(uint32_t display) {
    // The list is asked for anew each time, so the answer follows a change of the first display. A
    // failed or empty list means no table.
    std::vector<uint32_t> displays;
    return PlatformActiveDisplays(&displays) && !displays.empty() && displays.front() == display;
}

// The number and the flags are left out: on a 640 x 480 desktop the current mode carries number 3
// while the list has the same mode as number 1.
bool SameMode(const PlatformDisplayMode& a, const PlatformDisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

} // namespace

bool PlatformActiveDisplays(std::vector<uint32_t>* displays) {
    displays->clear();
    if (!PlatformIsHeadless())
        return SdlActiveDisplays(displays);
    displays->push_back(kHeadlessDisplay);
    return true;
}

Rect PlatformDisplayBounds(uint32_t display) {
    if (!PlatformIsHeadless())
        return SdlDisplayBounds(display);
    // Any other number gets an empty rectangle, not an error.
    return display == kHeadlessDisplay ? PlatformMainScreenBounds() : Rect{0, 0, 0, 0};
}

bool PlatformDisplayModes(uint32_t display, std::vector<PlatformDisplayMode>* modes) {
    modes->clear();
    if (PlatformIsHeadless()) {
        if (display != kHeadlessDisplay)
            return false;
        *modes = {HeadlessMode(0, 640, 480, 16), HeadlessMode(1, 640, 480, 32)};
        const PlatformDisplayMode desktop = HeadlessDesktop(2, 16);
        // A 640 x 480 desktop is already covered by modes 0 and 1; adding it again would list both
        // depths twice.
        if (desktop.width != 640 || desktop.height != 480)
            modes->insert(modes->end(), {desktop, HeadlessDesktop(3, 32)});
    } else if (!SdlDisplayModes(display, modes)) {
        return false;
    }
    // The desktop's resolution never changes, so a larger mode could never
    // be shown.
    const Rect bounds = PlatformDisplayBounds(display);
    // One side too large is enough: on a 1024 x 768 desktop, 1280 x 720 is dropped although its
    // height fits. A display with empty bounds loses all its modes.
    std::erase_if(*modes, [&](const PlatformDisplayMode& mode) {
        return mode.width > bounds.right - bounds.left || mode.height > bounds.bottom - bounds.top;
    });
    return true;
}

bool PlatformCurrentDisplayMode(uint32_t display, PlatformDisplayMode* mode) {
    if (!PlatformIsHeadless())
        return SdlCurrentDisplayMode(display, mode);
    if (display != kHeadlessDisplay)
        return false;
    // Counts one read down without a lock, as several threads may read at once. A failed exchange
    // reloads left, so the limit is checked again. Starting from 2, two reads succeed and all
    // later ones fail; a negative count skips the loop.
    int32_t left = gHeadlessReadsLeft.load();
    while (left >= 0) {
        if (left == 0)
            return false;
        if (gHeadlessReadsLeft.compare_exchange_weak(left, left - 1))
            break;
    }
    *mode = HeadlessDesktop(3, 32);
    return true;
}

// Nothing is switched: the call succeeds only when the display already shows the mode asked for.
// Headless, the check itself uses up one of the counted mode reads.
OSErr PlatformSwitchDisplayMode(uint32_t display, const PlatformDisplayMode& mode) {
    PlatformDisplayMode current;
    if (!PlatformCurrentDisplayMode(display, &current) || !SameMode(current, mode))
        return paramErr;
    return noErr;
}

OSErr PlatformGetDisplayGamma(uint32_t display, uint32_t capacity, float* red, float* green,
                              float* blue, uint32_t* count) {
    if (!HasGamma(display))
        return paramErr;
    const GammaRamp& ramp = State().gamma;
    // A smaller capacity gets the first entries only, while *count still reports the full size.
    // Null channels are skipped.
    const uint32_t n = std::min(capacity, kGammaEntries);
    float* channels[3] = {red, green, blue};
    for (uint32_t c = 0; c < 3; ++c)
        if (channels[c])
            std::copy_n(ramp.begin() + c * kGammaEntries, n, channels[c]);
    if (count)
        *count = kGammaEntries;
    return noErr;
}

OSErr PlatformSetDisplayGamma(uint32_t display, uint32_t count, const float* red,
                              const float* green, const float* blue) {
    // Everything is checked before the first copy, so a refused call leaves the old table whole.
    if (!HasGamma(display) || count != kGammaEntries || !red || !green || !blue)
        return paramErr;
    DisplaysState& state = State();
    const float* channels[3] = {red, green, blue};
    for (uint32_t c = 0; c < 3; ++c)
        std::copy_n(channels[c], kGammaEntries, state.gamma.begin() + c * kGammaEntries);
    // An exact comparison: a table that differs from the identity in a single value is kept as a
    // real one.
    state.identity = state.gamma == IdentityRamp();
    return noErr;
}

// Null means there is no table to apply. Otherwise the pointer leads to the live table, which the
// next PlatformSetDisplayGamma overwrites in place.
const float* PlatformPresentationGamma() {
    const DisplaysState& state = State();
    return state.identity ? nullptr : state.gamma.data();
}

// Restores the identity table, 60 Hz and unlimited mode reads, so that settings of one user of the
// headless display do not reach the next.
void HeadlessResetDisplays() {
    State() = DisplaysState{};
    gHeadlessRefresh = 60.0f;
    gHeadlessReadsLeft = -1;
}

void HeadlessSetDisplayRefresh(float hertz) {
    gHeadlessRefresh = hertz;
}

// 0 makes the very next read fail; a negative number lifts the limit.
void HeadlessFailDisplayModeReadsAfter(int32_t reads) {
    gHeadlessReadsLeft = reads;
}
