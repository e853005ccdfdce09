// The tools' --help: the usage on standard output and status 0, where a
// usage mistake prints it on standard error with status 2.
#pragma once

#include <cstdio>
#include <cstring>

namespace tools {

// Whether an argument is "--help".
inline bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

// When an argument is "--help": prints usage on standard output and
// answers true (the tool then ends with 0).
inline bool PrintHelp(int argc, char** argv, const char* usage) {
    if (!AsksForHelp(argc, argv))
        return false;
    std::fputs(usage, stdout);
    return true;
}

} // namespace tools
