/*
 * Tests DISPLAY before SDL_VIDEODRIVER; an unset driver passes, but one set to anything except x11
 * gives a reason.
 */
#include "tests/support/XDisplay.h"

#include <cstdlib>

std::string WhyNoXDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (display == nullptr || *display == '\0')
        return "no DISPLAY";
    if (driver != nullptr && std::string(driver) != "x11")
        return std::string("SDL_VIDEODRIVER is ") + driver;
    return {};
}
