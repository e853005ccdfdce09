// The tools whose job is what they print on standard output. One started
// with that output closed has it on /dev/null (PlatformOpenStandardStreams),
// where nothing it prints is seen: it does its work as usual, then says so
// on standard error and ends with 1, so that a caller never takes the
// missing output for an empty result. A run that failed keeps its status.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "tools/ToolHelp.h"

namespace tools {

// Whether the command line asks for one of the commands run for what they
// print (the first argument), or for the usage (--help).
inline bool PrintsItsResult(int argc, char** argv, std::initializer_list<const char*> commands) {
    if (AsksForHelp(argc, argv))
        return true;
    for (const char* command : commands)
        if (argc >= 2 && std::strcmp(argv[1], command) == 0)
            return true;
    return false;
}

inline int StatusAfterClosedOutput(const char* tool, int status, bool outputClosed) {
    if (!outputClosed || status != 0)
        return status;
    std::fprintf(stderr, "%s: cannot write the output: standard output is closed\n", tool);
    return 1;
}

} // namespace tools
