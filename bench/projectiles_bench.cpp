// One logic tick of the projectiles at their fullest in "Zoo Rocks":
// MoveRocks (with the stalactites and the explosion flames), MoveBoulders,
// MoveFireballs and MoveClouds with every pool full: 8 rocks and balls, 24
// stalactites, 32 flames, 8 rolling objects, 16 enemy projectiles and 2
// clouds, kept full as they end. It must stay under 100 us a tick and
// allocate nothing ("allocs" counts the heap allocations per tick). The
// sample data must have been built.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Sprites.h"
#include "game/combat/GH3_Rocks.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Boulders.h"
#include "game/objects/GH3_Clouds.h"
#include "game/objects/GH3_Fireballs.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"

namespace {

using namespace FrameId;

benchmark::State* tickState = nullptr;

SpriteGH& Start(SpriteGH& s, int16_t set, short h, short v) {
    s.Reset();
    placement::StartFrameSet(s, set);
    placement::CentreOn(s, h, v);
    s.Activate();
    s.posH = h * 256;
    s.posV = v * 256;
    return s;
}

// Every slot that ended is made again, so each tick runs on full pools.
void Refill(int round) {
    for (int i = 0; i < kRocks; ++i)
        if (!_ROCK[i].on) {
            const int16_t kinds[] = {rockFRAME, fireballFRAME, stoneballFRAME};
            SpriteGH& r = Start(_ROCK[i], kinds[i % 3], short(40 + i * 70), 120);
            r.angle = int16_t((i * 45 + round) % 360);
            r.speed = 8;
        }
    for (int i = 0; i < kStalactites; ++i)
        if (!_STALAC[i].on) {
            SpriteGH& s = Start(_STALAC[i], stalacFRAME, short(20 + i * 25), 60);
            s.alive = 1;
            s.timer = int16_t(i % 25);
        }
    for (int i = 0; i < kExplosions; ++i)
        if (!_EXPL[i].on) {
            SpriteGH& f = Start(_EXPL[i], bombfireFRAME, short(20 + i * 19), 200);
            f.alive = 1;
            f.animDir = 1;
            f.facing = int8_t(i % 2 ? 1 : -1);
        }
    for (int i = 0; i < kBoulders; ++i)
        if (!_BOULD[i].on) {
            SpriteGH& b = Start(_BOULD[i], boulderFRAME, short(60 + i * 70), 200);
            b.fineH = b.posH;
            b.fineV = b.posV;
            b.facing = int8_t(i % 2 ? 1 : -1);
            b.hSpeed = b.facing * 1536;
            b.driftV = 200.0f;
            b.bounceFactor = 0.65f;
        }
    for (int i = 0; i < kFires; ++i)
        if (!_FIRE[i].on) {
            const int16_t kinds[] = {fireballFRAME, rockFRAME, stoneballFRAME, aciddropFRAME};
            SpriteGH& f = Start(_FIRE[i], kinds[i % 4], short(30 + i * 38), 150);
            f.angle = int16_t((i * 23) % 360);
            f.speed = 6;
        }
    for (int i = 0; i < kClouds; ++i)
        if (!_CLOUD[i].on) {
            SpriteGH& c = Start(_CLOUD[i], lightCloudFRAME, short(200 + i * 200), 32);
            c.rect.top = 0;
            c.facing = 1;
            c.hSpeed = 3 + i;
            c.tint.a = 32;
            SetCloudDelay(&c);
        }
}

void MeasureTicks(void*) {
    SetGamePassProc(nullptr, nullptr);
    int round = 0;
    int64_t allocs = 0;
    Refill(round);
    for (auto _ : *tickState) {
        const int64_t before = bench::HeapAllocations();
        SetSpriteOldRects();
        MoveRocks();
        MoveBoulders();
        MoveFireballs();
        MoveClouds();
        allocs += bench::HeapAllocations() - before;
        tickState->PauseTiming();
        Refill(++round);
        tickState->ResumeTiming();
    }
    tickState->counters["allocs"] =
        benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
    CloseScreen();
}

void BM_ProjectilesTick(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    CopyString("Zoo Rocks"_p, gotoLevelNAME);
    tickState = &state;
    SetGamePassProc(MeasureTicks, nullptr);
    OpenScreen(&gameSCREEN, 0);
    tickState = nullptr;
}
BENCHMARK(BM_ProjectilesTick)->Unit(benchmark::kMicrosecond);

} // namespace
