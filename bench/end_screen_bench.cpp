// One pass of the end screen on the sample scene: AnimationLoop_End (the
// ship's bob, the ripples, the spray launched and moved) and
// GraphicsLoop_End (the sky band, the sun or moon, the ocean rebuilt with
// its reflection and six ripple strips, the ship and its crew, the spray in
// flight, the credits, the presentation, headless here). The screen opens
// as the game does after the final boss: a game in a room ends with his
// defeat and the end screen takes the game screen's place; its opening
// pre-runs 100 ticks, so the spray is in flight when the measure begins.
// A pass must stay well under the 33 ms of "Enhanced FPS".
#include <benchmark/benchmark.h>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/platform/QN_MacRoman.h"
#include "game/ending/GH3_EndScene.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"

namespace {

benchmark::State* passState = nullptr;

// After the game's first tick the final boss is beaten; at the end
// screen's first tick the passes are measured, then it closes.
void AfterTick(void*) {
    if (GetCurrentScreen() == &gameSCREEN) {
        morgrathDEFEAT = 1;
        gameOVER = 1;
        return;
    }
    if (!passState)
        return;
    for (auto _ : *passState) {
        AnimationLoop_End();
        GraphicsLoop_End();
    }
    passState = nullptr;
    CloseScreen();
}

void BM_EndScreenPass(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(3);
    heroFILE.temporary = 1;
    PREFS.option[Preferences::kEnhancedFPS] = 1;
    Utf8ToPascal("Trouble 3", 255, gotoLevelNAME);
    passState = &state;
    SetLogicTickProc(AfterTick, nullptr);
    OpenScreen(&gameSCREEN, 0);
    SetLogicTickProc(nullptr, nullptr);
}
BENCHMARK(BM_EndScreenPass)->Unit(benchmark::kMillisecond);

} // namespace
