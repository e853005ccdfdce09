// One step of the day and night cycle as a logic tick of play runs it
// (DayNightProcess): the clock's 4 seconds, the status bar's day, the
// stepwise blend of the 640 x 480 sky between sunrise pictures (one or two
// eighths of its pixels) and MoveSunMoon with both bodies up. The target:
// under 0.5 ms and no allocation; "allocs" counts the heap allocations per
// step. The sample data must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/SimGame.h"
#include "engine/levels/QN_Level.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_SkyColors.h"

extern Level mainLEVEL;

namespace {
std::atomic<int64_t> allocations{0};
} // namespace

namespace {
void* Counted(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::size_t(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::size_t(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return operator new(size, align, std::nothrow);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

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
        const int64_t before = allocations.load(std::memory_order_relaxed);
        DayNightProcess();
        allocs += allocations.load(std::memory_order_relaxed) - before;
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
