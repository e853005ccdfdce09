// The window service. The state the engine asked for is kept here for both
// back ends; with SDL each change is also made on the real window.
#include "engine/platform/QN_Window.h"

#include "engine/platform/QN_EventQueue.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

// What the engine last asked for, kept the same way under SDL and headless; with SDL the real
// window can differ, since the user may move it.
struct WindowState {
    bool open = false;
    bool visible = false;
    bool fullScreen = false;
    bool capture = false;
    bool cursorVisible = true;
    bool screenSaverHeld = false;
    Rect bounds = {0, 0, 0, 0};
    // Rect runs top, left, bottom, right, so this is a screen 1024 wide and 768 high.
    Rect screen = {0, 0, 768, 1024};
    std::string title;
    uint32_t frames = 0;
    RGBColor contentColor = {65535, 65535, 65535};
    PlatformDrawHook drawHook = nullptr;
    void* drawUser = nullptr;
    PlatformDrawHook overlayHook = nullptr;
    void* overlayUser = nullptr;
    PlatformWindowClosingHook closingHook = nullptr;
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
WindowState& State() {
    static WindowState state;
    return state;
}

bool Sdl() {
    return !PlatformIsHeadless();
}

bool IsDrawable(const Rect& r) {
    return r.right > r.left && r.bottom > r.top;
}

} // namespace

// Puts every field back to its default, the hooks and the screen size included. It only assigns:
// neither the closing hook nor SDL is called.
void WindowStateReset() {
    State() = WindowState{};
}

void HeadlessSetMainScreenSize(int16_t width, int16_t height) {
    // A size that is not positive in both directions is ignored and the previous screen stays.
    if (width > 0 && height > 0)
        State().screen = {0, 0, height, width};
}

Rect PlatformMainScreenBounds() {
    return Sdl() ? SdlMainScreenBounds() : State().screen;
}

bool PlatformOpenWindow(const Rect& bounds, ConstStringPtr title) {
    auto& state = State();
    if (state.open || !IsDrawable(bounds))
        return false;
    std::string utf8 = title != nullptr ? PascalToUtf8(title) : std::string();
    // SDL goes before any change to the state, so a failed open leaves the recorded title, bounds
    // and frame count as they were.
    if (Sdl() && !SdlOpenWindow(bounds, utf8))
        return false;
    state.open = true;
    // Only these fields start afresh; the hooks, cursor, capture and content colour carry over
    // from before the window opened.
    state.visible = false;
    state.fullScreen = false;
    state.bounds = bounds;
    state.title = utf8;
    state.frames = 0;
    return true;
}

void PlatformCloseWindow() {
    auto& state = State();
    if (!state.open)
        return;
    // Capture ends through its own setter while the window is still there, so that SDL lets go and
    // the cursor returns to the state the engine chose.
    if (state.capture)
        PlatformSetCaptureMode(false);
    // Runs before SdlCloseWindow and while open is still true, so the hook can call
    // PlatformMakeContextCurrent to free its OpenGL objects.
    if (state.closingHook)
        state.closingHook();
    if (Sdl())
        SdlCloseWindow();
    // The title and the frame count are not cleared here: both can still be read until the next
    // open replaces them.
    state.open = false;
    state.visible = false;
    state.fullScreen = false;
    state.bounds = {0, 0, 0, 0};
}

bool PlatformWindowIsOpen() {
    return State().open;
}

void PlatformSetWindowTitle(ConstStringPtr title) {
    auto& state = State();
    // Recorded even with no window open, but PlatformOpenWindow then overwrites it with its own
    // title.
    state.title = title != nullptr ? PascalToUtf8(title) : std::string();
    if (Sdl() && state.open)
        SdlSetWindowTitle(state.title);
}

std::string PlatformWindowTitle() {
    return State().title;
}

void PlatformShowWindow() {
    auto& state = State();
    if (!state.open)
        return;
    if (Sdl())
        SdlShowWindow(true);
    state.visible = true;
}

void PlatformHideWindow() {
    auto& state = State();
    if (!state.open)
        return;
    if (Sdl())
        SdlShowWindow(false);
    state.visible = false;
}

bool PlatformWindowIsVisible() {
    return State().visible;
}

void PlatformSetWindowContentColor(const RGBColor& color) {
    State().contentColor = color;
}

RGBColor PlatformWindowContentColor() {
    return State().contentColor;
}

void PlatformMoveWindow(int16_t left, int16_t top) {
    auto& state = State();
    if (!state.open)
        return;
    if (Sdl())
        SdlMoveWindow(left, top);
    Rect& r = state.bounds;
    // The new rectangle is complete before it is assigned, so the right-hand side still reads the
    // old edges. Bounds {100, 200, 580, 840} moved to left 10, top 20 become {20, 10, 500, 650}:
    // still 640 by 480.
    r = {top, left, int16_t(top + (r.bottom - r.top)), int16_t(left + (r.right - r.left))};
}

void PlatformSizeWindow(int16_t width, int16_t height) {
    auto& state = State();
    if (!state.open || width < 1 || height < 1)
        return;
    if (Sdl())
        SdlSizeWindow(width, height);
    Rect& r = state.bounds;
    r.right = int16_t(r.left + width);
    r.bottom = int16_t(r.top + height);
}

Rect PlatformWindowBounds() {
    const auto& state = State();
    if (!state.open)
        return {0, 0, 0, 0};
    // The user can move the real window, so SDL is asked.
    if (Sdl())
        return SdlWindowBounds();
    // Full screen leaves state.bounds alone, so headless the windowed rectangle is answered again
    // once it ends.
    return state.fullScreen ? state.screen : state.bounds;
}

bool PlatformSetFullScreen(bool on) {
    auto& state = State();
    if (!state.open)
        return false;
    if (state.fullScreen == on)
        return true;
    if (Sdl()) {
        // When SDL refuses, the recorded mode stays as it was, matching the window.
        if (!SdlSetFullScreen(on))
            return false;
        // Without a window manager nothing restores the windowed size and
        // place, so they are set again.
        if (!on) {
            // These are the bounds last set by opening, moving or sizing through this service; a
            // window the user dragged goes back there.
            const Rect& r = state.bounds;
            SdlSizeWindow(int16_t(r.right - r.left), int16_t(r.bottom - r.top));
            SdlMoveWindow(r.left, r.top);
        }
    }
    state.fullScreen = on;
    return true;
}

bool PlatformIsFullScreen() {
    return State().fullScreen;
}

void PlatformSetCaptureMode(bool on) {
    auto& state = State();
    if (state.capture == on)
        return;
    if (Sdl()) {
        SdlSetCaptureMode(on);
        // Leaving capture shows the cursor only if the engine had it shown.
        if (!on)
            SdlShowCursor(state.cursorVisible);
    }
    state.capture = on;
}

bool PlatformIsCaptureMode() {
    return State().capture;
}

void PlatformHoldScreenSaver(bool hold) {
    auto& state = State();
    // Holds do not nest: a second hold changes nothing, and one release ends them all.
    if (state.screenSaverHeld == hold)
        return;
    if (Sdl())
        SdlHoldScreenSaver(hold);
    state.screenSaverHeld = hold;
}

bool PlatformScreenSaverHeld() {
    return State().screenSaverHeld;
}

void PlatformShowCursor() {
    // Shows and hides are not counted, so one show undoes any number of hides. The recorded flag
    // is also what leaving capture mode restores.
    if (Sdl())
        SdlShowCursor(true);
    State().cursorVisible = true;
}

void PlatformHideCursor() {
    if (Sdl())
        SdlShowCursor(false);
    State().cursorVisible = false;
}

bool PlatformCursorIsVisible() {
    return State().cursorVisible;
}

bool PlatformIsFrontmost() {
    // The focus is kept by the event queue, not in WindowState, so WindowStateReset does not
    // change it.
    return EventQueueFrontmost();
}

void PlatformBringToFront() {
    if (Sdl() && State().open)
        SdlBringToFront();
}

void PlatformSetDrawHook(PlatformDrawHook hook, void* user) {
    State().drawHook = hook;
    State().drawUser = user;
}

void PlatformPresentFrame() {
    PlatformPresentFrameDrawnBy(State().drawHook, State().drawUser);
}

void PlatformPresentFrameDrawnBy(PlatformDrawHook draw, void* user) {
    auto& state = State();
    if (!state.open)
        return;
    if (Sdl() && SdlMakeContextCurrent()) {
        int width = 0;
        int height = 0;
        SdlDrawableSize(&width, &height);
        if (draw != nullptr)
            draw(user, width, height);
        else
            SdlClear(0, 0, 0);
        // Comes after the picture so that it lands on top, and also runs over the black frame when
        // there is no drawing procedure.
        if (state.overlayHook != nullptr)
            state.overlayHook(state.overlayUser, width, height);
        SdlSwapBuffers();
    }
    // Counted for every call with an open window, even if nothing was drawn, which is how headless
    // frames are counted.
    ++state.frames;
}

void PlatformSetOverlayHook(PlatformDrawHook hook, void* user) {
    State().overlayHook = hook;
    State().overlayUser = user;
}

void PlatformSetWindowClosingHook(PlatformWindowClosingHook hook) {
    State().closingHook = hook;
}

void PlatformPresentTestFrame(uint8_t red, uint8_t green, uint8_t blue) {
    auto& state = State();
    if (!state.open)
        return;
    if (Sdl() && SdlMakeContextCurrent()) {
        // Scales 0..255 to OpenGL's 0..1: 51 becomes 0.2 and 255 becomes 1. Neither the draw hook
        // nor the overlay runs.
        SdlClear(red / 255.0f, green / 255.0f, blue / 255.0f);
        SdlSwapBuffers();
    }
    ++state.frames;
}

uint32_t PlatformPresentedFrames() {
    return State().frames;
}

bool PlatformMakeContextCurrent() {
    return Sdl() && State().open && SdlMakeContextCurrent();
}

void PlatformDrawableSize(int* width, int* height) {
    const auto& state = State();
    *width = 0;
    *height = 0;
    if (!state.open)
        return;
    if (Sdl()) {
        SdlDrawableSize(width, height);
        return;
    }
    // Headless, a pixel of the drawable is a pixel of the window, so full screen gives the main
    // screen's size.
    Rect r = PlatformWindowBounds();
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

void PlatformSetSwapInterval(int interval) {
    // The interval is not remembered: a call made before the window opens has no effect and must
    // be repeated afterwards.
    if (Sdl() && State().open)
        SdlSetSwapInterval(interval);
}

void* PlatformGLProcAddress(const char* name) {
    // Answers null until a window is open, so entry points have to be looked up after
    // PlatformOpenWindow.
    return Sdl() && State().open ? SdlGLProcAddress(name) : nullptr;
}
