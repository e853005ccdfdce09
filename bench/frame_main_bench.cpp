// One picture of the main screen: the clouds, the water with its mirrored
// sky and six rippling strips, the scene, the drawbridge, torches and hero,
// the buttons, radios and roster, the logo and the label, then the
// presentation (headless here). Compare with level_bench's full view: each
// composes one 640 x 480 picture, and the main screen should cost no more
// than a room. The sample data must have been built (it is, with the build
// tree).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Prefs.h"
#include "game/shell/GH3_MainScreen.h"
#include "tools/gh3sim/GameSim.h"

namespace {

benchmark::State* passState = nullptr;

// Measures at the main screen's first pass, then closes it.
void MeasurePictures(void*) {
    if (!passState)
        return;
    for (auto _ : *passState) {
        AnimationLoop_Main();
        GraphicsLoop_Main();
    }
    passState = nullptr;
    applQUIT = 1;
}

void BM_MainScreenPass(benchmark::State& state) {
    bench::StartGameOnce();
    PREFS.option[Preferences::kShowIntros] = 0;
    passState = &state;
    SetMainPassProc(MeasurePictures, nullptr);
    OpenScreen(&mainSCREEN, 0);
    SetMainPassProc(nullptr, nullptr);
}
BENCHMARK(BM_MainScreenPass)->Unit(benchmark::kMillisecond);

} // namespace
