// Kept apart: Xlib's names (Cursor, None, Success...) would clash with the
// engine's.
#include "tests/support/XWindowClose.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool AskWindowToClose(const std::string& title) {
    // --sync makes xdotool wait until a window matches, so a window still being opened is found
    // too.
    const std::string search = "xdotool search --sync --name '" + title + "' 2>/dev/null";
    std::FILE* found = popen(search.c_str(), "r");
    if (found == nullptr)
        return false;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, found) != nullptr;
    pclose(found);
    // xdotool prints decimal window ids, one a line; the first is taken. No output gives 0, and
    // then no display is opened.
    const Window window = read ? Window(std::strtoul(line, nullptr, 10)) : 0;
    Display* display = window != 0 ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
        return false;
    XEvent close;
    std::memset(&close, 0, sizeof close);
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 has the data read as longs, hence l[0] and l[1].
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &close) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}
