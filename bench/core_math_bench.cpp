// The engine's per-frame arithmetic: the engine clock is read several times
// a frame, and every moving object takes a momentum step (two integer square
// roots) each update.
#include <benchmark/benchmark.h>

#include "engine/core/QN_Geometry.h"
#include "engine/core/QN_Momentum.h"
#include "engine/core/QN_Time.h"

namespace {

void BM_LocalMilliseconds(benchmark::State& state) {
    InitTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalMilliseconds());
}
BENCHMARK(BM_LocalMilliseconds);

void BM_SlowSqrt(benchmark::State& state) {
    int64_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SlowSqrt(n));
        n = (n * 7 + 13) & 0x3FFFFFFF;
    }
}
BENCHMARK(BM_SlowSqrt);

// A camera chasing a target that jumps away whenever it is reached.
void BM_MomentumUpdate(benchmark::State& state) {
    MomentumPoint camera;
    Point target{300, 500};
    for (auto _ : state) {
        benchmark::DoNotOptimize(camera.Update(&target));
        if (camera.Aligned(&target)) {
            target.h = short(-target.h);
            target.v = short(target.v / 2 + 7);
        }
    }
}
BENCHMARK(BM_MomentumUpdate);

} // namespace
