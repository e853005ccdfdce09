// Logic ticks per second of a game played headless through gh3sim's engine
// without pictures, beside the same game with every picture composed and
// presented: "Trouble 3", "Camera Hall" and "Zoo Enemies" (the densest zoo
// room), one logic tick a pass, a key script that keeps the hero running,
// jumping and turning. One iteration is one game of 300 ticks, its room
// entry included; "picture us" is the extra time a drawn pass takes, per
// picture. The sample data must have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/SimGame.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr uint32_t kTicks = 300;
const char* const kRooms[] = {"Trouble 3", "Camera Hall", "Zoo Enemies"};
constexpr const char* kKeys = "right*12 right+jump*3 right*9 left*6 left+jump*4 left*10 "
                              "right+jump*2 right*14 left*8 jump*2 left+jump*3 right*7";

SimOptions Options(int room, bool draw) {
    SimOptions options;
    options.room = kRooms[room];
    options.ticks = kTicks;
    options.efps = 0;
    options.draw = draw;
    std::string script;
    while (script.size() < 4 * kTicks)
        script += kKeys + std::string(" ");
    std::string error;
    ParseKeyScript(script, &options.keys, &error);
    return options;
}

double SecondsPerGame(const SimOptions& options, std::FILE* out) {
    const auto start = std::chrono::steady_clock::now();
    RunSimGame(options, out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeadlessPlay(benchmark::State& state) {
    bench::StartGameOnce();
    const int room = int(state.range(0));
    const SimOptions plain = Options(room, false);
    std::FILE* out = std::fopen("/dev/null", "w");
    double spent = 0;
    int64_t games = 0;
    for (auto _ : state) {
        spent += SecondsPerGame(plain, out);
        ++games;
    }
    state.SetItemsProcessed(games * kTicks);
    state.SetLabel(kRooms[room]);
    // The same game drawn, a few times, for the cost of one picture.
    const SimOptions drawn = Options(room, true);
    double drawnSpent = 0;
    constexpr int kDrawnGames = 3;
    for (int i = 0; i < kDrawnGames; ++i)
        drawnSpent += SecondsPerGame(drawn, out);
    std::fclose(out);
    const double plainPerGame = spent / double(games ? games : 1);
    const double drawnPerGame = drawnSpent / kDrawnGames;
    state.counters["ticks/s"] = double(kTicks) / plainPerGame;
    state.counters["picture us"] = (drawnPerGame - plainPerGame) / kTicks * 1e6;
}
BENCHMARK(BM_HeadlessPlay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
