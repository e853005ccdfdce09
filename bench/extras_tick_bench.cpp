// The enemies' tick with its extras at their fullest: AnimateEnemies then
// MoveEnemies in "Zoo Effects" with every _EXTRA slot a lit glow or a
// fire, every _SPEC slot an endless glow, and all 1 024 sparks falling (a
// spark that goes out is lit again before the next tick). It runs every
// logic tick and must allocate nothing (the "allocs" counter, per tick)
// and stay under 300 us a tick. The sample data must have been built.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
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
    const int64_t before = bench::HeapAllocations();
    for (auto _ : *tickState) {
        LightSparks();
        SetSpriteOldRects();
        AnimateEnemies();
        MoveEnemies();
    }
    tickState->counters["allocs"] = benchmark::Counter(double(bench::HeapAllocations() - before),
                                                       benchmark::Counter::kAvgIterations);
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
