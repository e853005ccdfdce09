// The game's start-up for benchmarks that play it headless through gh3sim's
// engine on the sample data beside the benchmark binary.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "engine/app/QN_Startup.h"
#include "tools/gh3sim/GameSim.h"

namespace bench {

// Starts the game once per process; the orderly shut-down at exit releases
// what the start-up made.
inline void StartGameOnce() {
    static bool started = false;
    if (started)
        return;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    PrepareSimProcess((exe.parent_path().parent_path() / "data").string());
    StartSimGame();
    std::atexit([] { Shutdown(1); });
    started = true;
}

} // namespace bench
