// The pests' tick with all 36 slots busy in "Zoo Critters": rats, snakes
// and grubs on the floor, spiders under the ceiling and bats in flight,
// none touching the hero; MovePests, AnimatePests and HeroTouchPests
// together. Target: under 50 us a tick, allocating nothing ("allocs"
// counts the heap allocations per tick). The table is refilled before
// every tick (the refill is inside the time). The sample data must have
// been built.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Strings.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_Pests.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"

namespace {

benchmark::State* tickState = nullptr;

struct Kind {
    uint8_t kind;
    int16_t set;
    short top, bottom;
};

constexpr Kind kKinds[] = {
    {kPestRat, FrameId::ratwalkFRAME, 404, 416}, {kPestSnake, FrameId::snakeFRAME, 404, 416},
    {kPestGrub, FrameId::grubFRAME, 408, 416},   {kPestSpider, FrameId::spiderFRAME, 128, 140},
    {kPestBat, FrameId::batflapFRAME, 200, 212},
};

void FillPests() {
    for (int i = 0; i < kPests; ++i) {
        const Kind& k = kKinds[i % 5];
        SpriteGH& s = _PEST[i];
        s.Reset();
        placement::StartFrameSet(s, k.set);
        const short left = short(300 + (i % 12) * 30);
        s.rect = Rect{k.top, left, k.bottom, short(left + 16)};
        s.realRect = s.rect;
        s.Activate();
        s.alive = 1;
        s.kind = k.kind;
        s.facing = i % 2 ? 1 : -1;
        s.hSpeed = k.kind == kPestSnake ? 6 * s.facing : k.kind == kPestRat ? 2 * s.facing : 0;
        s.state = 1;
    }
}

void MeasureTicks(void*) {
    SetGamePassProc(nullptr, nullptr);
    HERO.rect = HERO.realRect = Rect{320, 40, 416, 72};
    int64_t allocs = 0;
    for (auto _ : *tickState) {
        FillPests();
        const int64_t before = bench::HeapAllocations();
        MovePests();
        AnimatePests();
        HeroTouchPests();
        allocs += bench::HeapAllocations() - before;
    }
    tickState->counters["allocs"] =
        benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
    CloseScreen();
}

void BM_Pests(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    CopyString("Zoo Critters"_p, gotoLevelNAME);
    tickState = &state;
    SetGamePassProc(MeasureTicks, nullptr);
    OpenScreen(&gameSCREEN, 0);
    tickState = nullptr;
}
BENCHMARK(BM_Pests)->Unit(benchmark::kMicrosecond);

} // namespace
