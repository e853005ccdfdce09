/*
 * Records that the program is ending, and with which status, in two atomics shared by PlatformExit
 * and the exit handler.
 */
#include "engine/platform/QN_ProgramEnd.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Read by destructors on whatever thread calls exit.
std::atomic<bool> gEnding{false};
std::atomic<int> gEndingStatus{0};

void MarkEnding(int status, void*) {
    // The first status stands: std::exit runs this handler again after PlatformExit has marked the
    // end itself.
    if (!gEnding.exchange(true))
        gEndingStatus = status;
}

} // namespace

void PlatformExit(int status) {
    MarkEnding(status, nullptr);
    std::exit(status);
}

void PlatformEndNow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

bool PlatformEnding() {
    return gEnding;
}

int PlatformEndingStatus() {
    return gEndingStatus;
}

void PlatformWatchExit() {
    // The static's initialiser registers the handler once, however often this is called.
    static const bool watching = on_exit(MarkEnding, nullptr) == 0;
    (void)watching;
}
