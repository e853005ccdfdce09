// Gravenhold 3. Until the game shell exists, the program prints its version
// and checks that the engine's lowest layer works on this machine.
#include <cstdio>
#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Platform.h"

namespace {

bool CheckClock() {
    uint64_t before = CurrentClock().Microseconds();
    CurrentClock().SleepMicroseconds(1000);
    return CurrentClock().Microseconds() >= before + 1000;
}

} // namespace

int main(int argc, char** argv) {
    PlatformSelectBackend(PlatformBackend::Headless);
    std::printf("Gravenhold 3, QN Engine %s\n", "3.0.0");
    bool ok = true;
    ok = ok && CheckClock();
    std::printf("self-check: %s\n", ok ? "ok" : "FAILED");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return 0;
    }
    return ok ? 0 : 1;
}
