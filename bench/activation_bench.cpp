// The view activation's per-tick scan: ActivateViewSprites(0) in the
// densest activation zoo rooms ("Zoo Pests", the most markers, and "Zoo
// Roots", a root cell drawing random numbers in every cell of its columns;
// 40 x 15 cells each) as the view scrolls a pixel per call, back and forth
// across the room. It runs every
// logic tick and allocates nothing; it should stay under 50 us a call (a
// thousandth of the 66 ms tick). The sample data must have been built.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/rooms/GH3_Activation.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "tools/gh3sim/GameSim.h"

namespace {

benchmark::State* scanState = nullptr;

// Runs the measured loop at the first pass of a game screen, then closes it.
void MeasureScans(void*) {
    SetGamePassProc(nullptr, nullptr);
    Level& room = *APPL.mainLevel;
    const short widest = short(room.levelRect.right - room.viewRect.right + room.viewRect.left);
    short h = 0, step = 1;
    for (auto _ : *scanState) {
        room.SetXY(h, 0);
        ActivateViewSprites(0);
        if (h + step < 0 || h + step > widest)
            step = short(-step);
        h = short(h + step);
    }
    CloseScreen();
}

void ScanRoom(benchmark::State& state, ConstStringPtr room) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    CopyString(room, gotoLevelNAME);
    scanState = &state;
    SetGamePassProc(MeasureScans, nullptr);
    OpenScreen(&gameSCREEN, 0);
    scanState = nullptr;
}

void BM_ActivateViewSprites(benchmark::State& state) {
    ScanRoom(state, "Zoo Pests"_p);
}
BENCHMARK(BM_ActivateViewSprites)->Unit(benchmark::kMicrosecond);

void BM_ActivateViewSprites_Roots(benchmark::State& state) {
    ScanRoom(state, "Zoo Roots"_p);
}
BENCHMARK(BM_ActivateViewSprites_Roots)->Unit(benchmark::kMicrosecond);

} // namespace
