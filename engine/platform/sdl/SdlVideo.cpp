// The SDL back end's window, OpenGL context, cursor and capture mode.
#include <algorithm>

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
// Full screen made by the window itself: borderless over the whole display.
bool gOwnFullScreen = false;

int16_t ClampToInt16(int value) {
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

} // namespace

bool SdlInitSubSystem(uint32_t flags) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags) == 0;
}

bool SdlStartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    // One window: asking to close it asks to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
    // The screen saver keeps working except while a game is played
    // (SdlHoldScreenSaver).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!SdlInitSubSystem(SDL_INIT_VIDEO))
        return false;
    // Without a display SDL falls back on its offscreen driver, which shows
    // nothing: that is no display unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && SDL_strcmp(driver, "offscreen") == 0 && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SdlKeepXErrorsNonFatal();
    SdlEndOnLostDisplay();
    return true;
}

void SdlHoldScreenSaver(bool hold) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (hold)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

Rect SdlMainScreenBounds() {
    SDL_Rect r = {0, 0, 0, 0};
    if (!SdlStartVideo() || SDL_GetDisplayBounds(0, &r) != 0)
        return {0, 0, 0, 0};
    return {ClampToInt16(r.y), ClampToInt16(r.x), ClampToInt16(r.y + r.h), ClampToInt16(r.x + r.w)};
}

bool SdlOpenWindow(const Rect& bounds, const std::string& titleUtf8) {
    if (gWindow != nullptr || !SdlStartVideo())
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    gWindow =
        SDL_CreateWindow(titleUtf8.c_str(), bounds.left, bounds.top, bounds.right - bounds.left,
                         bounds.bottom - bounds.top, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (gWindow == nullptr)
        return false;
    gContext = SDL_GL_CreateContext(gWindow);
    if (gContext == nullptr) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
        return false;
    }
    return true;
}

void SdlCloseWindow() {
    gOwnFullScreen = false;
    if (gContext != nullptr)
        SDL_GL_DeleteContext(gContext);
    if (gWindow != nullptr)
        SDL_DestroyWindow(gWindow);
    gContext = nullptr;
    gWindow = nullptr;
}

SDL_Window* SdlGameWindow() {
    return gWindow;
}

void* SdlGameGLContext() {
    return gContext;
}

void SdlSetWindowTitle(const std::string& titleUtf8) {
    if (gWindow != nullptr)
        SDL_SetWindowTitle(gWindow, titleUtf8.c_str());
}

void SdlShowWindow(bool show) {
    if (gWindow == nullptr)
        return;
    if (show)
        SDL_ShowWindow(gWindow);
    else
        SDL_HideWindow(gWindow);
}

void SdlMoveWindow(int16_t left, int16_t top) {
    if (gWindow != nullptr)
        SDL_SetWindowPosition(gWindow, left, top);
}

void SdlSizeWindow(int16_t width, int16_t height) {
    if (gWindow != nullptr)
        SDL_SetWindowSize(gWindow, width, height);
}

Rect SdlWindowBounds() {
    if (gWindow == nullptr)
        return {0, 0, 0, 0};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(gWindow, &x, &y);
    SDL_GetWindowSize(gWindow, &w, &h);
    return {ClampToInt16(y), ClampToInt16(x), ClampToInt16(y + h), ClampToInt16(x + w)};
}

bool SdlSetFullScreen(bool on) {
    if (gWindow == nullptr)
        return false;
    if (!on && gOwnFullScreen) {
        // The caller sizes and places the window again.
        SDL_SetWindowBordered(gWindow, SDL_TRUE);
        gOwnFullScreen = false;
        return true;
    }
    if (on && !SdlWindowManagerRuns(gWindow)) {
        // Without a manager SDL's full screen only tells SDL the display's
        // size: the window itself stays as it was and the picture, fitted to
        // the display, shows cropped in it. The window takes the display.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(gWindow));
        SDL_Rect r = {0, 0, 0, 0};
        if (SDL_GetDisplayBounds(display, &r) != 0)
            return false;
        SDL_SetWindowBordered(gWindow, SDL_FALSE);
        SDL_SetWindowPosition(gWindow, r.x, r.y);
        SDL_SetWindowSize(gWindow, r.w, r.h);
        gOwnFullScreen = true;
        return true;
    }
    return SDL_SetWindowFullscreen(gWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

namespace {

// The engine's capture mode; it holds the pointer and the keys only while
// the window has the focus.
bool gCaptureWanted = false;

void ApplyCapture(bool on) {
    // Relative mode hides the cursor and holds it still while motion keeps
    // arriving as deltas; the grab keeps the desktop's shortcuts out.
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (gWindow != nullptr)
        SDL_SetWindowKeyboardGrab(gWindow, on ? SDL_TRUE : SDL_FALSE);
}

} // namespace

void SdlSetCaptureMode(bool on) {
    gCaptureWanted = on;
    ApplyCapture(on);
}

void SdlWindowFocusChanged(bool focused) {
    // Another window took the focus: the pointer is the user's again, so the
    // window manager's close box and other windows can be reached.
    if (gCaptureWanted)
        ApplyCapture(focused);
}

void SdlShowCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBringToFront() {
    if (gWindow != nullptr)
        SDL_RaiseWindow(gWindow);
}

bool SdlOpenURL(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

bool SdlMakeContextCurrent() {
    return gWindow != nullptr && SDL_GL_MakeCurrent(gWindow, gContext) == 0;
}

void SdlDrawableSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (gWindow != nullptr)
        SDL_GL_GetDrawableSize(gWindow, width, height);
}

void SdlClear(float red, float green, float blue) {
    int width = 0, height = 0;
    SdlDrawableSize(&width, &height);
    glViewport(0, 0, width, height);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SdlSwapBuffers() {
    if (gWindow != nullptr)
        SDL_GL_SwapWindow(gWindow);
}

void SdlSetSwapInterval(int interval) {
    if (gContext != nullptr)
        SDL_GL_SetSwapInterval(interval);
}

void* SdlGLProcAddress(const char* name) {
    return gContext != nullptr ? SDL_GL_GetProcAddress(name) : nullptr;
}
