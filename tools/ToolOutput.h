// The tools whose job is what they print on standard output. One started
// with that output closed has it on /dev/null (PlatformOpenStandardStreams),
// where nothing it prints is seen: it does its work as usual, then says so
// on standard error and ends with 1, so that a caller never takes the
// missing output for an empty result. A run that failed keeps its status.
#pragma once

#include <cstdio>

namespace tools {

inline int StatusAfterClosedOutput(const char* tool, int status, bool outputClosed) {
    if (!outputClosed || status != 0)
        return status;
    std::fprintf(stderr, "%s: cannot write the output: standard output is closed\n", tool);
    return 1;
}

} // namespace tools
