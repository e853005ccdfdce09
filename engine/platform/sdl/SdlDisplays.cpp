// The displays through SDL's display API.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/sdl/QN_SdlBackend.h"
#include "engine/platform/sdl/QN_SdlDisplays.h"

namespace {

// Answers questions about displays by asking SDL afresh on every call, keeping no state here.
// Callers name a display by a number from 1, and IndexOf turns it into SDL's index from 0 after
// starting video. A failed lookup comes back as false or an empty rectangle. Modes pass through
// ModeOf, whether listed or current.
int16_t ClampToInt16(int value) {
    return int16_t(std::clamp(value, -32768, 32767));
}

// SDL's index of a display number, or -1.
int IndexOf(uint32_t display) {
    if (display == 0 || !SdlStartVideo())
        return -1;
    const int count = SDL_GetNumVideoDisplays();
    // Compared in 64 bits, so a huge number can't wrap and SDL's negative error count matches no
    // display. With two displays, 2 gives index 1 and 3 gives -1.
    return int64_t(display) <= int64_t(count) ? int(display - 1) : -1;
}

PlatformDisplayMode ModeOf(const SDL_DisplayMode& sdl, int32_t number) {
    const int bits = int(SDL_BITSPERPIXEL(sdl.format));
    // 24-bit pixels are stored in 32-bit words; 15-bit ones in 16.
    const int32_t depth = bits <= 8 ? 8 : bits <= 16 ? 16 : 32;
    // SDL lists only modes the display can show.
    return PlatformDisplayMode{
        number, float(std::max(sdl.refresh_rate, 0)), sdl.w, sdl.h, depth, kDisplayModeSafe};
}

} // namespace

bool SdlActiveDisplays(std::vector<uint32_t>* displays) {
    if (!SdlStartVideo())
        return false;
    const int count = SDL_GetNumVideoDisplays();
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        displays->push_back(uint32_t(i + 1));
    return true;
}

Rect SdlDisplayBounds(uint32_t display) {
    const int index = IndexOf(display);
    SDL_Rect r = {0, 0, 0, 0};
    if (index < 0 || SDL_GetDisplayBounds(index, &r) != 0)
        return Rect{0, 0, 0, 0};
    // Rect runs top, left, bottom, right: a 1920 by 1080 display at x 1920, y 0 gives {0, 1920,
    // 1080, 3840}.
    return Rect{ClampToInt16(r.y), ClampToInt16(r.x), ClampToInt16(r.y + r.h),
                ClampToInt16(r.x + r.w)};
}

bool SdlDisplayModes(uint32_t display, std::vector<PlatformDisplayMode>* modes) {
    const int index = IndexOf(display);
    if (index < 0)
        return false;
    const int count = SDL_GetNumDisplayModes(index);
    // A negative count, SDL's error, skips the loop and leaves the fallback below to answer.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(index, i, &mode) == 0)
            modes->push_back(ModeOf(mode, i));
    }
    // Some video drivers list no modes; the desktop's own mode is one.
    if (modes->empty()) {
        // Reached only if the caller's list came in empty, since modes are appended to it.
        PlatformDisplayMode current;
        if (!SdlCurrentDisplayMode(display, &current))
            return false;
        modes->push_back(current);
    }
    return true;
}

bool SdlCurrentDisplayMode(uint32_t display, PlatformDisplayMode* mode) {
    const int index = IndexOf(display);
    SDL_DisplayMode current;
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &current) != 0)
        return false;
    *mode = ModeOf(current, 0);
    return true;
}
