// Whether a benchmark that presents can open the game window here.
#pragma once

#include <cstdlib>
#include <string>

namespace bench {

// Why no window can be opened here, or empty.
inline std::string WhyNoWindow() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display)
        return "no X display";
    if (driver && std::string(driver) != "x11")
        return std::string("SDL_VIDEODRIVER is ") + driver;
    return {};
}

} // namespace bench
