// One step of the day and night cycle as a logic tick of play runs it
// (DayNightProcess): the clock's 4 seconds, the status bar's day, the
// stepwise blend of the 640 x 480 sky between sunrise pictures (one or two
// eighths of its pixels) and MoveSunMoon with both bodies up. The target:
// under 0.5 ms and no allocation; "allocs" counts the heap allocations per
// step. The sample data must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/SimGame.h"
#include "engine/levels/QN_Level.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_SkyColors.h"

extern Level mainLEVEL;

namespace {

void BM_DayNightProcess(benchmark::State& state) {
    bench::StartGameOnce();
    mainLEVEL.skyMap.fourLayers = 1;
    gamePLAY = 1;
    timeINFO.running = 1;
    Time::Set(&gameTIME, 5, 0, 0);
    CalcSkyColors();
    UpdateSkyColors(1);
    logicTICKS = 0;
    timeINFO.lastStep = 0;
    int64_t allocs = 0;
    for (auto _ : state) {
        ++logicTICKS;
        const int64_t before = bench::HeapAllocations();
        DayNightProcess();
        allocs += bench::HeapAllocations() - before;
        // Dawn again before the span ends, so every step blends.
        if (gameTIME.hour >= 6)
            Time::Set(&gameTIME, 5, 0, 0);
    }
    gamePLAY = 0;
    state.counters["allocs"] =
        benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DayNightProcess)->Unit(benchmark::kMicrosecond);

} // namespace
