// Gravenhold 3. Until the game shell exists, the program prints its version
// and checks that the engine's lowest layer works on this machine.
#include <cstdio>
#include <cstring>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Geometry.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Version.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Platform.h"

namespace {

bool CheckClock() {
    uint64_t before = CurrentClock().Microseconds();
    CurrentClock().SleepMicroseconds(1000);
    return CurrentClock().Microseconds() >= before + 1000;
}

// Known answers of the generator and the integer square root.
bool CheckNumbers() {
    uint32_t seed = mainSEED;
    mainSEED = 1;
    bool ok = SubRandom() == 396780;
    mainSEED = seed;
    return ok && SlowSqrt(50) == 7;
}

} // namespace

int main(int argc, char** argv) {
    PlatformSelectBackend(PlatformBackend::Headless);
    Str255 version;
    GetApplicationVersion(nullptr, version, 1);
    std::printf("Gravenhold 3 version %.*s (QN Engine)\n", int(version[0]),
                reinterpret_cast<const char*>(version + 1));
    bool ok = CheckClock() && CheckNumbers();
    std::printf("self-check: %s\n", ok ? "ok" : "FAILED");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return 0;
    }
    return ok ? 0 : 1;
}
