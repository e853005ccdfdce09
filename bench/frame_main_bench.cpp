// One pass of the main screen: its event step (the roster's and the
// controls' input), then the picture: the clouds, the water with its
// mirrored sky and six rippling strips, the scene, the drawbridge, torches
// and hero, the buttons, radios and the roster of the kit's test heroes,
// the logo and the label, then the presentation (headless here). It should
// stay under 3 ms. Compare with level_bench's full view: each
// composes one 640 x 480 picture, and the main screen should cost no more
// than a room. The sample data must have been built (it is, with the build
// tree).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/platform/QN_FileSystem.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Prefs.h"
#include "game/shell/GH3_MainScreen.h"
#include "tools/gh3sim/GameSim.h"

namespace {

benchmark::State* passState = nullptr;

// The roster is read from the user data folder, which the game's start-up
// made the scratch one of the process: it is given the kit's test heroes,
// and the player's own heroes are never touched.
void UseTestHeroes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string folder = PlatformUserDataFolder();
    if (folder.empty())
        return;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path heroes = exe.parent_path().parent_path() / "Test Heroes";
    const std::filesystem::path to = std::filesystem::path(folder) / "GH3 Heroes";
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    std::filesystem::copy(heroes, to, std::filesystem::copy_options::recursive, ec);
}

// Measures at the main screen's first pass, then closes it.
void MeasurePictures(void*) {
    if (!passState)
        return;
    for (auto _ : *passState) {
        mainSCREEN.Events();
        AnimationLoop_Main();
        GraphicsLoop_Main();
    }
    passState = nullptr;
    applQUIT = 1;
}

void BM_MainScreenPass(benchmark::State& state) {
    bench::StartGameOnce();
    UseTestHeroes();
    PREFS.option[Preferences::kShowIntros] = 0;
    passState = &state;
    SetMainPassProc(MeasurePictures, nullptr);
    OpenScreen(&mainSCREEN, 0);
    SetMainPassProc(nullptr, nullptr);
}
BENCHMARK(BM_MainScreenPass)->Unit(benchmark::kMillisecond);

} // namespace
