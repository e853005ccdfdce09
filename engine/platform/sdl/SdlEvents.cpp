// The SDL back end's events: SDL events become the engine's event records,
// key map, pointer state and application requests.
#include <SDL2/SDL.h>

#include <optional>

#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_Mouse.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

SdlEventObserver gObserver = nullptr;
// Files of one drop (SDL_DROPBEGIN .. SDL_DROPCOMPLETE) make one request.
std::optional<AppleRequest> gDrop;
// The window point a warp went to: the motion it causes carries no delta.
std::optional<SDL_Point> gWarpTarget;

int16_t ClampToInt16(int value) {
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

Point GlobalOf(int windowX, int windowY) {
    int left = 0, top = 0;
    if (SdlGameWindow() != nullptr)
        SDL_GetWindowPosition(SdlGameWindow(), &left, &top);
    return {ClampToInt16(top + windowY), ClampToInt16(left + windowX)};
}

void TakeKey(const SDL_KeyboardEvent& key) {
    uint8_t keyCode = MacKeyCodeOfScancode(key.keysym.scancode);
    if (keyCode == kNoKeyCode)
        return;
    EventQueueSetCapsLock((SDL_GetModState() & KMOD_CAPS) != 0);
    // Modifier keys change the map and the modifiers but make no event, as
    // on the classic Mac OS.
    EventQueueKeyStroke(keyCode, key.type == SDL_KEYUP ? KeyStroke::Release
                                 : key.repeat != 0     ? KeyStroke::Repeat
                                                       : KeyStroke::Press);
}

// A repeat of a key whose press another modal level took (a box that has
// closed, a pop-up, a menu): nobody's, not even the observer's, so a key
// that closed a pop-up does not come back to it or to what it stood over
// as a new press (an observer that had the key down sees it down until
// its release, which every observer gets).
bool RepeatOfAKeyTakenElsewhere(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.repeat != 0 &&
           !EventQueueRepeatOwnedHere(MacKeyCodeOfScancode(event.key.keysym.scancode));
}

// The release of a key the engine saw go down.
bool ReleasesAKeyTheEngineHolds(const SDL_Event& event) {
    return event.type == SDL_KEYUP &&
           EventQueueKeyDown(MacKeyCodeOfScancode(event.key.keysym.scancode));
}

void TakeMotion(const SDL_MouseMotionEvent& motion) {
    if (gWarpTarget && motion.x == gWarpTarget->x && motion.y == gWarpTarget->y) {
        gWarpTarget.reset();
    } else {
        EventQueueAddMouseDelta(motion.xrel, motion.yrel);
    }
    if (SDL_GetRelativeMouseMode() == SDL_FALSE)
        EventQueueSetPointer(GlobalOf(motion.x, motion.y));
}

// Wheel steps go straight to the engine's wheel handlers. SDL counts up
// and right as positive; the engine's handlers count up and left.
void TakeWheel(const SDL_MouseWheelEvent& wheel) {
    const int flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    const Point where = PlatformGetGlobalMouse();
    if (wheel.y != 0)
        PlatformDispatchWheel({where, kWheelAxisVertical, wheel.y * flip, PlatformTickCount()});
    if (wheel.x != 0)
        PlatformDispatchWheel({where, kWheelAxisHorizontal, -wheel.x * flip, PlatformTickCount()});
}

void TakeDroppedFile(char* file) {
    if (file == nullptr)
        return;
    if (gDrop) {
        gDrop->paths.emplace_back(file);
    } else {
        AppleRequest request = MakeAppleRequest(AppleRequestKind::OpenDocuments);
        request.paths.emplace_back(file);
        PlatformPostAppleRequest(request);
    }
    SDL_free(file);
}

// Only the game window's own events are taken: a window closes with its
// last events (hidden, focus lost, pointer gone) still queued behind it, and
// taken as the open window's, they would send the program to the back and
// the next window's first keys with it.
bool IsGameWindowEvent(const SDL_WindowEvent& window) {
    SDL_Window* game = SdlGameWindow();
    return game != nullptr && window.windowID == SDL_GetWindowID(game);
}

void TakeWindowEvent(const SDL_WindowEvent& window) {
    if (!IsGameWindowEvent(window))
        return;
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        EventQueueSetFrontmost(true);
        SdlWindowFocusChanged(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        EventQueueSetFrontmost(false);
        SdlWindowFocusChanged(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        EventQueueSetMinimised(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        EventQueueSetMinimised(false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        EventQueuePost({updateEvt, kPlatformGameWindowID, PlatformTickCount(), EventQueuePointer(),
                        PlatformCurrentModifiers()});
        break;
    default:
        break;
    }
}

void TakeEvent(SDL_Event& event) {
    if (RepeatOfAKeyTakenElsewhere(event))
        return;
    if (gObserver != nullptr && gObserver(&event)) {
        // The observer's own press (an open pop-up's) is taken from the
        // engine's levels; a release reaches the engine too, or the key
        // map would hold the key, and the modifiers it gives, until it is
        // pressed again.
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
            EventQueuePressTakenAbove(MacKeyCodeOfScancode(event.key.keysym.scancode));
        else if (ReleasesAKeyTheEngineHolds(event))
            TakeKey(event.key);
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        // The window's close (SDL makes it of the close of its one window).
        PlatformPostWindowClose();
        break;
    case SDL_WINDOWEVENT:
        TakeWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TakeKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        TakeMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The engine knows one mouse button; the others are left to
        // whoever observes SDL's events.
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        if (SDL_GetRelativeMouseMode() == SDL_FALSE)
            EventQueueSetPointer(GlobalOf(event.button.x, event.button.y));
        EventQueueSetButton(event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        TakeWheel(event.wheel);
        break;
    case SDL_DROPBEGIN:
        gDrop = MakeAppleRequest(AppleRequestKind::OpenDocuments);
        break;
    case SDL_DROPFILE:
        TakeDroppedFile(event.drop.file);
        break;
    case SDL_DROPCOMPLETE:
        if (gDrop && !gDrop->paths.empty())
            PlatformPostAppleRequest(*gDrop);
        gDrop.reset();
        break;
    default:
        break;
    }
}

} // namespace

void SdlSetEventObserver(SdlEventObserver observer) {
    gObserver = observer;
}

void SdlPumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        TakeEvent(event);
}

void SdlWaitForEvent(uint32_t milliseconds) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        CurrentClock().SleepMicroseconds(uint64_t(milliseconds) * 1000);
        return;
    }
    int timeout = milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : int(milliseconds);
    SDL_WaitEventTimeout(nullptr, timeout);
}

Point SdlGlobalMouse() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return EventQueuePointer();
    // In capture mode the pointer is held where it was last seen.
    if (SDL_GetRelativeMouseMode() == SDL_TRUE)
        return EventQueuePointer();
    // Over the game window its own motion events (and the engine's warps)
    // say where the pointer is. SDL's desktop-wide query keeps the place it
    // first read until the X server reports raw motion, which a pointer
    // moved by another client (XTest) and some servers never make: the
    // menu bar's strip would follow a pointer long gone.
    if (SdlGameWindow() != nullptr && SDL_GetMouseFocus() == SdlGameWindow())
        return EventQueuePointer();
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {ClampToInt16(y), ClampToInt16(x)};
}

void SdlWarpMouse(Point global) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetRelativeMouseMode() == SDL_TRUE)
        return;
    if (SdlGameWindow() != nullptr) {
        int left = 0, top = 0;
        SDL_GetWindowPosition(SdlGameWindow(), &left, &top);
        gWarpTarget = SDL_Point{global.h - left, global.v - top};
    }
    SDL_WarpMouseGlobal(global.h, global.v);
}
