// Whether a window manager runs on the game window's X server, and what a
// refused request or a lost connection does. Kept apart: Xlib's names
// (Cursor, None, Success...) would clash with the engine's, so the back
// end's header, which declares these, is not included here.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <errno.h>

#include <cstdio>

#include "engine/platform/QN_ProgramEnd.h"

bool SdlWindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Other window systems are trusted to honour SDL's full screen.
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    // A manager that follows the desktop conventions names its window on
    // the root.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}

namespace {

// Xlib's own handler ends the process on any refused request; a refused
// focus change (racing a window manager that is still mapping the window)
// is not worth that. The request is named and the game goes on.
int ReportXError(Display* display, XErrorEvent* error) {
    char text[160] = {0};
    XGetErrorText(display, error->error_code, text, sizeof text);
    SDL_Log("X request %d refused: %s", int(error->request_code), text);
    return 0;
}

// The connection to the X server is gone (the server ended or the link
// broke): nothing can be shown or asked any more, and Xlib fails every
// later call. Its own handler calls exit, whose handlers and destructors
// would release a game still loaded, report through dialogs and reach for
// the window; the process ends here instead, with status 1, whatever
// screen, game or dialog was running. Nothing more is saved, and nothing
// is left half-saved: each save puts a whole file in place by a rename,
// and none waits on the display. The handler is the process's, so the
// desktop's message box, shown over a connection of its own, ends the
// same way.
int EndOnLostDisplay(Display* display) {
    std::fprintf(stderr, "%s: the connection to the display %s was lost; ending\n",
                 program_invocation_short_name, DisplayString(display));
    PlatformEndNow(1);
}

} // namespace

void SdlKeepXErrorsNonFatal() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0)
        XSetErrorHandler(ReportXError);
}

void SdlEndOnLostDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || SDL_strcmp(driver, "x11") != 0)
        return;
    // A request written after the server went away fails rather than ending
    // the process by SIGPIPE first, since every program ignores the signal
    // (PlatformOpenStandardStreams): Xlib then sees the loss and calls this.
    XSetIOErrorHandler(EndOnLostDisplay);
}
