// What the benchmarks that present share: whether the game window can be
// opened here, and the grey video table they present through.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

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

// A grey video table: each colour becomes the mean of its channels.
inline std::vector<unsigned short> GreyTable() {
    std::vector<unsigned short> grey(32768);
    for (size_t i = 0; i < grey.size(); ++i) {
        const unsigned level = (((i >> 10) & 31) + ((i >> 5) & 31) + (i & 31)) / 3;
        grey[i] = uint16_t((level << 10) | (level << 5) | level);
    }
    return grey;
}

} // namespace bench
