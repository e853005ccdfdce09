#include <cstdio>
#include <string>

#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_PlatformDialogs.h"

// Headless, nobody can answer a dialog: its text goes to stderr and it
// takes its default button at once.
void PlatformShowErrorReport(ConstStringPtr mainText, ConstStringPtr contextLine) {
    std::string text = PascalToUtf8(mainText);
    std::string context = PascalToUtf8(contextLine);
    if (context.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s\n    (%s)\n", text.c_str(), context.c_str());
    std::fflush(stderr);
}

void PlatformBeep() {}
