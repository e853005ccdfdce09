// The game's start-up for benchmarks that play it headless through gh3sim's
// engine on the sample data beside the benchmark binary.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/QN_Startup.h"
#include "engine/platform/QN_FileSystem.h"
#include "tools/gh3sim/GameSim.h"

namespace bench {

// The user's data folder of a benchmark's process: a scratch one in the
// temporary folder, empty and removed at exit, so that a run never reads
// the heroes or custom levels of whoever runs it (the game's start-up
// makes its folders in the scratch folder PrepareSimProcess gives it).
// Made once, on first use.
inline const std::string& ScratchDataHome() {
    static std::string folder;
    if (!folder.empty())
        return folder;
    std::string pattern = PlatformTemporaryFolder() + "/gh3-bench-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return folder;
    folder = pattern;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

// Starts the game once per process, its user's data in the scratch folder;
// the orderly shut-down at exit releases what the start-up made.
inline void StartGameOnce() {
    static bool started = false;
    if (started)
        return;
    ScratchDataHome();
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    PrepareSimProcess((exe.parent_path().parent_path() / "data").string());
    StartSimGame();
    std::atexit([] { Shutdown(1); });
    started = true;
}

} // namespace bench
