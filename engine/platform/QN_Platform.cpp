#include "engine/platform/QN_Platform.h"

#include "engine/platform/QN_ProgramEnd.h"

namespace {
PlatformBackend gBackend = PlatformBackend::Headless;
}

void PlatformSelectBackend(PlatformBackend backend) {
    gBackend = backend;
    // Every program chooses first thing, before it loads anything that
    // exit could release.
    PlatformWatchExit();
}

PlatformBackend PlatformCurrentBackend() {
    return gBackend;
}

bool PlatformIsHeadless() {
    return gBackend == PlatformBackend::Headless;
}
