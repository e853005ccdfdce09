// The tools' --help: the usage on standard output and status 0, where a
// usage mistake prints it on standard error with status 2.
#pragma once

#include <cstdio>
#include <cstring>

namespace tools {

// When an argument is "--help": prints usage on standard output and
// answers true (the tool then ends with 0).
inline bool PrintHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

} // namespace tools
