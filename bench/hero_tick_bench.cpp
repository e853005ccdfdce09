// The cost of the hero's logic tick: AnimateHero, HeroActions and MoveHero
// in the busiest physics room ("Physics Run": a belt, drops, a step that
// trips him), driven by the pad record through a 60-tick script (running
// right throughout, three jumps) that starts again from the hero's start
// each time. Times are per tick. The counter "WallPixel reads" gives the
// tick's time in WallPixel calls timed in the same room (the unit of the
// probes benchmark): it should stay within a few hundred. The sample data
// must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_AnimateHero.h"
#include "game/hero/GH3_HeroActions.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_MoveHero.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/world/GH3_MaskProbes.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr unsigned char kRoom[] = "\x0BPhysics Run";
constexpr int kScriptTicks = 60;
constexpr short kProbeStep = 4;

void HeroTick(int tick) {
    // The tick's start records the hero's rectangle, which the wall sweeps
    // measure from.
    HERO.oldRect = HERO.rect;
    heroINPUT.right = 1;
    heroINPUT.jump = tick == 10 || tick == 30 || tick == 45;
    AnimateHero();
    HeroActions();
    MoveHero();
}

// Nanoseconds of one WallPixel call, over every fourth pixel of the room.
double WallPixelNanoseconds() {
    const Rect bounds = APPL.mainLevel->levelRect;
    const auto start = std::chrono::steady_clock::now();
    unsigned sum = 0;
    int64_t calls = 0;
    for (int pass = 0; pass < 20; ++pass)
        for (short v = 0; v < bounds.bottom; v = short(v + kProbeStep))
            for (short h = 0; h < bounds.right; h = short(h + kProbeStep)) {
                sum += WallPixel(h, v);
                ++calls;
            }
    benchmark::DoNotOptimize(sum);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / double(calls);
}

benchmark::State* tickState = nullptr;

// Runs the measured loop at the first pass of a game screen, then closes it.
void MeasureTicks(void*) {
    SetGamePassProc(nullptr, nullptr);
    benchmark::State& state = *tickState;
    int64_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        state.PauseTiming();
        ResetHero();
        state.ResumeTiming();
        for (int tick = 0; tick < kScriptTicks; ++tick)
            HeroTick(tick);
        ticks += kScriptTicks;
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(ticks);
    if (ticks > 0)
        state.counters["WallPixel reads"] = spent.count() / double(ticks) / WallPixelNanoseconds();
    heroINPUT.Reset();
    CloseScreen();
}

void BM_HeroTick(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    helpSYST.EnableAll();
    helpSYST.EndTraining();
    CopyString(kRoom, gotoLevelNAME);
    tickState = &state;
    SetGamePassProc(MeasureTicks, nullptr);
    OpenScreen(&gameSCREEN, 0);
    tickState = nullptr;
}
BENCHMARK(BM_HeroTick)->Unit(benchmark::kMicrosecond);

} // namespace
