// The enemies' tick with its extras at their fullest: AnimateEnemies then
// MoveEnemies in "Zoo Effects" with every _EXTRA slot a lit glow or a
// fire, every _SPEC slot an endless glow, and all 1 024 sparks falling (a
// spark that goes out is lit again before the next tick). It runs every
// logic tick and must allocate nothing (the "allocs" counter, per tick)
// and stay under 300 us a tick. The sample data must have been built.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_Sprites.h"
#include "game/combat/GH3_EnemyDispatch.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_FireEffects.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"

namespace {

std::atomic<long> allocations{0};

} // namespace

// The counting operator new hands out malloc's memory, so the matching
// deletes free it; gcc cannot see that the two belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Every form is replaced, so that no block of another allocator (the
// sanitizers' own operator new, for one) reaches these deletes.
namespace {

void* CountedAllocation(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    if (void* p = CountedAllocation(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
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

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

benchmark::State* tickState = nullptr;

void FillSpecials() {
    for (int i = 0; i < kExtras; ++i) {
        SpriteGH& s = _EXTRA[i];
        s.Reset();
        placement::StartFrameSet(s, i % 2 ? FrameId::glowFRAME : FrameId::fireFRAME);
        placement::CentreOn(s, short(40 + i * 28), 380);
        s.Activate();
    }
    for (int i = 0; i < kSpecials; ++i) {
        SpriteGH& s = _SPEC[i];
        s.Reset();
        placement::StartFrameSet(s, FrameId::glowFRAME);
        placement::CentreOn(s, short(40 + i * 28), 200);
        s.Activate();
    }
}

void LightSparks() {
    for (int i = 0; i < kSparks; ++i) {
        Spark& s = _SPARK[i];
        if (s.active)
            continue;
        s.active = 1;
        s.falls = 1;
        s.speedStep = 2;
        s.x = (40 + i % 900) * 256;
        s.y = (100 + i % 200) * 256;
        s.dx = (i % 7 - 3) * 64;
        s.dy = 0;
        s.color.r = 31;
        s.color.g = 24;
        s.color.b = 0;
        s.color.a = 30;
    }
}

void MeasureTicks(void*) {
    SetGamePassProc(nullptr, nullptr);
    FillSpecials();
    LightSparks();
    long before = allocations.load();
    for (auto _ : *tickState) {
        LightSparks();
        SetSpriteOldRects();
        AnimateEnemies();
        MoveEnemies();
    }
    tickState->counters["allocs"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
    CloseScreen();
}

void BM_ExtrasTick(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    CopyString("Zoo Effects"_p, gotoLevelNAME);
    tickState = &state;
    SetGamePassProc(MeasureTicks, nullptr);
    OpenScreen(&gameSCREEN, 0);
    tickState = nullptr;
}
BENCHMARK(BM_ExtrasTick)->Unit(benchmark::kMicrosecond);

} // namespace
