// One logic tick of the room's mechanisms at their fullest: MoveTraps,
// MoveLifts, BounceLifts and AnimateLifts in "Zoo Switches" with 16 moving
// lifts each carrying a rider, 8 stoppers, every one of the 32 trap slots
// busy (pounders and spikes, which never end) and the 6 laser beams firing
// in turn. It runs every logic tick and must stay under 30 us a tick. The
// sample data must have been built.
#include <benchmark/benchmark.h>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/levels/QN_Sprites.h"
#include "game/mechanisms/GH3_LiftMotion.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Traps.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_Stoppers.h"

namespace {

// Opens a room through the game's own screen code and times the mechanisms from a game pass hook.
// The hook takes no benchmark argument, so the state reaches it through this pointer, which must
// be set before OpenScreen and is cleared once that returns. The hook fills the global lift,
// rider, stopper, trap and laser tables once, then runs ticks on them, so each tick starts from
// where the last one left the sprites.
benchmark::State* tickState = nullptr;

void MakeLifts() {
    for (int i = 0; i < kLifts; ++i) {
        SpriteGH& lift = _LIFT[i];
        lift.Reset();
        placement::StartFrameSet(lift, FrameId::platformFRAME, 1);
        // Eight lifts to a row, 70 apart, rows 160 apart: lift 11 is centred at 270 across, 220
        // down.
        placement::CentreOn(lift, short(60 + (i % 8) * 70), short(60 + (i / 8) * 160));
        lift.Activate();
        lift.isPlatform = 1;
        lift.paramA = -1;
        // Every fourth lift (3, 7, 11 and so on) moves vertically; the others go sideways, odd
        // ones right and even ones left.
        if (i % 4 == 3) {
            lift.dirV = 1;
            lift.vSpeed = 3;
        } else {
            lift.facing = i % 2 ? 1 : -1;
            lift.hSpeed = 4 * lift.facing;
        }
        SetSpriteReal(&lift, 1);
        SpriteGH& rider = _PEST[i];
        rider.Reset();
        placement::StartFrameSet(rider, FrameId::mothFRAME);
        // The rider's place comes from the lift's rect, so the lift must be placed first.
        placement::CentreOn(rider, placement::CentreH(lift.rect), short(lift.rect.top - 8));
        rider.Activate();
        rider.rideSprite = &lift;
    }
    for (int i = 0; i < 8; ++i) {
        Stopper* stop = new Stopper;
        const short left = short(100 + i * 64);
        // Rect runs top, left, bottom, right. Stopper 1 has left 164, giving a right stop of 200,
        // 164, 232, 180; the left stop adjoins it from 180 to 196.
        stop->rightStop =
            Rect{short(40 + (i % 2) * 160), left, short(72 + (i % 2) * 160), short(left + 16)};
        stop->leftStop =
            Rect{stop->rightStop.top, short(left + 16), stop->rightStop.bottom, short(left + 32)};
        stopLIST.AddItem(stop);
    }
}

void MakeTraps() {
    for (int i = 0; i < kTraps; ++i) {
        SpriteGH& trap = _TRAP[i];
        trap.Reset();
        const bool pounder = i % 2 == 0;
        placement::StartFrameSet(trap, pounder ? FrameId::pounderFRAME : FrameId::spikesFRAME);
        placement::CentreOn(trap, short(20 + i * 19), pounder ? 300 : 400);
        trap.Activate();
        if (pounder) {
            // Takes its sides from the placed trap, so it must follow CentreOn.
            trap.homeRect = Rect{200, short(trap.rect.left), 500, short(trap.rect.right)};
            trap.dirV = 1;
        } else {
            trap.animDir = 1;
            trap.timer = 2;
            trap.timer2 = 3;
        }
    }
    for (int i = 0; i < kLasers; ++i) {
        SpriteGH& beam = _LASER[i];
        beam.Reset();
        beam.on = 1;
        beam.action = -1;
        // One row per beam from row 2, alternately at column 1 facing right and at the last column
        // but one facing left.
        beam.cell = int32_t((2 + i) * pieceROW + (i % 2 ? pieceROW - 2 : 1));
        beam.facing = i % 2 ? -1 : 1;
        beam.emitterPiece = i % 2 ? 140 : 141;
    }
    laserTIMER = LaserTimer{};
    laserTIMER.running = 1;
    laserTIMER.count = kLasers;
    laserTIMER.step = 1;
    for (int i = 0; i < kLasers; ++i)
        laserTIMER.order[i] = int8_t(i);
}

void MeasureTicks(void*) {
    // Unhooks itself first, so that later passes do not start the measurement again.
    SetGamePassProc(nullptr, nullptr);
    MakeLifts();
    MakeTraps();
    for (auto _ : *tickState) {
        SetSpriteOldRects();
        MoveTraps();
        MoveLifts();
        BounceLifts();
        AnimateLifts();
    }
    DisposeStoppers();
    CloseScreen();
}

void BM_MechanismsTick(benchmark::State& state) {
    bench::StartGameOnce();
    heroFILE.New(1);
    heroFILE.temporary = 1;
    CopyString("Zoo Switches"_p, gotoLevelNAME);
    tickState = &state;
    SetGamePassProc(MeasureTicks, nullptr);
    OpenScreen(&gameSCREEN, 0);
    tickState = nullptr;
}
BENCHMARK(BM_MechanismsTick)->Unit(benchmark::kMicrosecond);

} // namespace
