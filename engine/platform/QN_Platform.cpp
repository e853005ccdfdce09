#include "engine/platform/QN_Platform.h"

namespace {
PlatformBackend gBackend = PlatformBackend::Headless;
}

void PlatformSelectBackend(PlatformBackend backend) {
    gBackend = backend;
}

PlatformBackend PlatformCurrentBackend() {
    return gBackend;
}

bool PlatformIsHeadless() {
    return gBackend == PlatformBackend::Headless;
}
