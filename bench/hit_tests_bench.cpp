// The combat's per-tick tests at their fullest in "Zoo Effects": every
// hazard and enemy table full (every slot on and alive, nothing touching
// the hero or the attack), all 16 generators counting down, then
// HeroCheckHits, CheckGenerators and a blast's HitEnemies (kind 3, multi 1)
// together. They run every logic tick and must stay under 20 us together.
// The sample data must have been built.
#include <benchmark/benchmark.h>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Strings.h"
#include "game/combat/GH3_Generators.h"
#include "game/combat/GH3_HeroHits.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"

namespace {

benchmark::State* tickState = nullptr;

// Far from the hero and the attack: the top of the room.
template <typename T, int N> void Fill(T (&table)[N], int16_t set) {
    for (int i = 0; i < N; ++i) {
        T& s = table[i];
        s.Reset();
        placement::StartFrameSet(s, set);
        s.rect = Rect{0, short(i * 8), 16, short(i * 8 + 6)};
        s.realRect = s.rect;
        s.Activate();
        s.alive = 1;
        s.hSpeed = 1;
    }
}

void FillTables() {
    Fill(_MUG, 1);
    Fill(_BOSSPOW, FrameId::mgknifeFRAME);
    Fill(_WEAP, FrameId::knifeFRAME);
    for (Weapon& w : _WEAP)
        w.inFlight = 1;
    Fill(_BOULD, FrameId::boulderFRAME);
    Fill(_ENEMY, FrameId::buckethopFRAME);
    Fill(_CROW, 149);
    Fill(_GUARD, FrameId::guardwalkFRAME);
    Fill(_ARROW, FrameId::arrowFRAME);
    Fill(_PEST, 109);
    Fill(_HENCH, FrameId::b_henchswingFRAME);
    Fill(_BROOM, 1);
    Fill(_MUTANT, FrameId::mutwalkFRAME);
    Fill(_EYE, FrameId::burneyeFRAME);
    Fill(_STALAC, FrameId::stalacFRAME);
    Fill(_FIRE, 1);
    Fill(_LASER, 1);
    Fill(_TRAP, FrameId::spikesFRAME);
    Fill(_CLOUD, 1);
    Fill(_BOSS, FrameId::tentacleFRAME);
    for (int i = 0; i < kGenerators; ++i) {
        Generator& g = _GENER[i];
        g.Reset();
        g.active = 1;
        g.kind = 81;
        g.h = 300;
        g.v = 300;
        g.timer = 30000;
    }
}

void MeasureTicks(void*) {
    SetGamePassProc(nullptr, nullptr);
    FillTables();
    HERO.rect = HERO.realRect = Rect{320, 200, 416, 232};
    Rect blast = {300, 600, 340, 640};
    for (auto _ : *tickState) {
        HeroCheckHits();
        CheckGenerators();
        benchmark::DoNotOptimize(HitEnemies(&HERO, &blast, kHitBlast, 1));
        for (Generator& g : _GENER)
            g.timer = 30000;
    }
    CloseScreen();
}

void BM_HitTests(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    CopyString("Zoo Effects"_p, gotoLevelNAME);
    tickState = &state;
    SetGamePassProc(MeasureTicks, nullptr);
    OpenScreen(&gameSCREEN, 0);
    tickState = nullptr;
}
BENCHMARK(BM_HitTests)->Unit(benchmark::kMicrosecond);

} // namespace
