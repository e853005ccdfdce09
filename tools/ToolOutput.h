// The tools whose job is what they print on standard output. One started
// with that output closed has it on /dev/null (PlatformOpenStandardStreams),
// where nothing it prints is seen: it does its work as usual, then ends as
// PlatformStatusAfterPrinting says, as it does when a write to the output
// failed.
#pragma once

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

} // namespace tools
