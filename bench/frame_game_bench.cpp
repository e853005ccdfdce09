// One picture of the game view: DrawGameView of the busiest sample room
// ("Camera Hall": the most pieces, the forest strip) inside a game at 16
// bits, with the shadow pass, the view still and the view scrolling 4
// pixels a picture; and of "Zoo Swings" (the blade, the catapult and two
// ropes drawn as turning quads) with shadows and "Smooth Scaling", which
// should stay under 1 ms optimised; in milliseconds per picture. With "Enhanced FPS" a pass has 33
// ms for its logic and its picture, so a picture should take a few milliseconds. The sample data
// must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/render/GH3_Composition.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_LogicTick.h"
#include "tools/gh3sim/GameSim.h"

extern Level mainLEVEL;

namespace {

constexpr unsigned char kRoom[] = "\x0B"
                                  "Camera Hall";
constexpr unsigned char kSwingsRoom[] = "\x0A"
                                        "Zoo Swings";
constexpr short kScrollStep = 4;

benchmark::State* frameState = nullptr;
bool scrolling = false;

// Measures after the first logic tick; a scrolling view goes to and fro
// across the hall.
void MeasureFrames(void*) {
    SetLogicTickProc(nullptr, nullptr);
    short h = 0, v = 0;
    mainLEVEL.GetXY(&h, &v);
    short step = kScrollStep;
    for (auto _ : *frameState) {
        if (scrolling) {
            if (h + step < 0 || h + step > 1920)
                step = short(-step);
            h = short(h + step);
            mainLEVEL.SetXY(h, v);
        }
        DrawGameView();
    }
    CloseScreen();
}

void BM_DrawGameView(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    PREFS.option[Preferences::kSpriteShadows] = 1;
    PREFS.option[Preferences::kEnhancedFPS] = 1;
    CopyString(kRoom, gotoLevelNAME);
    frameState = &state;
    scrolling = state.range(0) != 0;
    SetLogicTickProc(MeasureFrames, nullptr);
    OpenScreen(&gameSCREEN, 0);
    frameState = nullptr;
}
BENCHMARK(BM_DrawGameView)->Arg(0)->Arg(1)->ArgName("scrolling")->Unit(benchmark::kMillisecond);

void BM_DrawGameView_ZooSwings(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    PREFS.option[Preferences::kSpriteShadows] = 1;
    PREFS.option[Preferences::kSmoothScaling] = 1;
    PREFS.option[Preferences::kEnhancedFPS] = 1;
    CopyString(kSwingsRoom, gotoLevelNAME);
    frameState = &state;
    scrolling = false;
    SetLogicTickProc(MeasureFrames, nullptr);
    OpenScreen(&gameSCREEN, 0);
    frameState = nullptr;
}
BENCHMARK(BM_DrawGameView_ZooSwings)->Unit(benchmark::kMillisecond);

} // namespace
