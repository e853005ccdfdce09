// The tools' --help: the usage on standard output and status 0, where a
// usage mistake prints it on standard error with status 2.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/platform/QN_GivenDescriptors.h"
#include "engine/platform/QN_StandardStreams.h"

namespace tools {

// Whether an argument is "--help".
inline bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

// When an argument is "--help": prints usage on standard output and
// answers true (the tool then ends with 0). The usage is printed for its
// own sake: an output closed at the start, or one that refused it, ends
// the program here as PlatformStatusAfterPrinting says (said, status 1; a
// reader gone, 141), never with a 0 for a usage no one got.
inline bool PrintHelp(int argc, char** argv, const char* usage) {
    if (!AsksForHelp(argc, argv))
        return false;
    std::fputs(usage, stdout);
    const char* slash = std::strrchr(argv[0], '/');
    const int status = PlatformStatusAfterPrinting(slash ? slash + 1 : argv[0], 0,
                                                   PlatformStreamClosedAtStart(STDOUT_FILENO));
    if (status != 0)
        std::exit(status);
    return true;
}

} // namespace tools
