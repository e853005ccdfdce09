// The cost of entering a room: GoToLevel of the largest sample room ("Music
// Hall", 40 x 25 cells) and of "Trouble 3" inside a game, and of the
// generated rooms at their largest ("West Labyrinth" at skill 3, 147 x 126
// cells, and a new "Hedge Maze" on Advanced, 7 x 9 rooms), beside
// Level::Load_Resource of the stored room alone (the part of entry that
// reads and expands the record and its piece sets). The times are of
// entries after the game's first, which decodes the pictures (the default
// sky's among them) that later ones reuse; "first ms" is an entry with the
// kept pictures let go, as the game's first entry makes it. Entry should
// stay under 15 ms after the first, the first under 40 ms. The sample data
// must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/SimGame.h"
#include "engine/app/QN_Screens.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_KeptPictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomSpecials.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr unsigned char kRoom[] = "\x0AMusic Hall";

struct EntryCase {
    const unsigned char* room;
    int8_t skill;
};
const EntryCase kEntries[] = {
    {kRoom, 1},
    {reinterpret_cast<const unsigned char*>("\x09Trouble 3"), 1},
    {reinterpret_cast<const unsigned char*>("\x0EWest Labyrinth"), 3},
    {reinterpret_cast<const unsigned char*>("\x0AHedge Maze"), 3},
};

benchmark::State* entryState = nullptr;

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
const unsigned char* entryRoom = nullptr;

// Runs the measured loop at the first pass of a game screen, then closes it.
// Every maze entry makes a new maze, as one from outside it does.
void MeasureEntries(void*) {
    SetGamePassProc(nullptr, nullptr);
    ForgetDefaultSky();
    KeepDecodedPictures(false);
    KeepDecodedPictures(true);
    inMAZE = 0;
    const double start = ThreadSeconds();
    GoToLevel(entryRoom, 0, 0);
    entryState->counters["first ms"] = (ThreadSeconds() - start) * 1e3;
    for (auto _ : *entryState) {
        inMAZE = 0;
        GoToLevel(entryRoom, 0, 0);
    }
    CloseScreen();
}

void BM_GoToLevel(benchmark::State& state) {
    const EntryCase& c = kEntries[state.range(0)];
    bench::StartGameOnce();
    heroFILE.New(c.skill);
    heroFILE.temporary = 1;
    CopyString(c.room, gotoLevelNAME);
    entryRoom = c.room;
    entryState = &state;
    SetGamePassProc(MeasureEntries, nullptr);
    OpenScreen(&gameSCREEN, 0);
    entryState = nullptr;
    state.SetLabel(std::string(reinterpret_cast<const char*>(c.room) + 1, c.room[0]));
}
BENCHMARK(BM_GoToLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The level and the pixel maps its piece sets made.
void ReleaseLevel(Level& level) {
    level.Dispose();
    while (PixMapHandle pm = level.levelPixMaps.FirstItem()) {
        level.levelPixMaps.RemoveItem(pm);
        DestroyPixMap(&pm);
    }
}

void BM_LoadResource(benchmark::State& state) {
    bench::StartGameOnce();
    Level level;
    level.ownPixMaps = 1; // its sets' pictures get pixel maps of its own
    for (auto _ : state) {
        PushFile();
        SwitchFile(&gh3LevelsFILE);
        level.SetCryptKey(builtInCryptKEY);
        const OSErr err = level.Load_Resource(0, 1, 1, kRoom);
        PopFile();
        state.PauseTiming();
        ReleaseLevel(level);
        state.ResumeTiming();
        if (err != noErr) {
            state.SkipWithError("the room could not be loaded");
            break;
        }
    }
}
BENCHMARK(BM_LoadResource)->Unit(benchmark::kMillisecond);

} // namespace
