// Logic ticks per second of a game played headless through gh3sim's engine
// without pictures, beside the same game with every picture composed and
// presented: "Trouble 3", "Camera Hall" and "Zoo Enemies" (the densest zoo
// room), one logic tick a pass, a key script that keeps the hero running,
// jumping and turning. One iteration is one game of 3 000 ticks; a game of one
// tick, timed beside it, is the room's entry and close ("entry ms"), which
// "ticks/s" leaves out so that it measures the play loop alone. "picture us"
// is the extra time a drawn pass takes, per picture. The sample data must
// have been built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SimGame.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr uint32_t kTicks = 3000;
constexpr uint32_t kDrawnTicks = 300;
const char* const kRooms[] = {"Trouble 3", "Camera Hall", "Zoo Enemies"};
constexpr const char* kKeys = "right*12 right+jump*3 right*9 left*6 left+jump*4 left*10 "
                              "right+jump*2 right*14 left*8 jump*2 left+jump*3 right*7";

SimOptions Options(int room, uint32_t ticks, bool draw) {
    SimOptions options;
    options.room = kRooms[room];
    options.ticks = ticks;
    options.efps = 0;
    options.draw = draw;
    std::string script;
    while (script.size() < 4 * ticks)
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

// The median of a few games' times, in seconds.
double MedianSeconds(const SimOptions& options, std::FILE* out, int games) {
    std::vector<double> times;
    for (int i = 0; i < games; ++i)
        times.push_back(SecondsPerGame(options, out));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_HeadlessPlay(benchmark::State& state) {
    bench::StartGameOnce();
    const int room = int(state.range(0));
    const SimOptions plain = Options(room, kTicks, false);
    std::FILE* out = std::fopen("/dev/null", "w");
    std::vector<double> games;
    for (auto _ : state)
        games.push_back(SecondsPerGame(plain, out));
    std::sort(games.begin(), games.end());
    const double game = games[games.size() / 2];
    const double entry = MedianSeconds(Options(room, 1, false), out, 5);
    // The same game drawn for a while, for the cost of one picture.
    const double drawn = MedianSeconds(Options(room, kDrawnTicks, true), out, 3);
    const double undrawn = MedianSeconds(Options(room, kDrawnTicks, false), out, 3);
    std::fclose(out);
    state.SetItemsProcessed(int64_t(games.size()) * kTicks);
    state.SetLabel(kRooms[room]);
    state.counters["ticks/s"] = double(kTicks - 1) / (game - entry);
    state.counters["entry ms"] = entry * 1e3;
    state.counters["picture us"] = (drawn - undrawn) / kDrawnTicks * 1e6;
}
BENCHMARK(BM_HeadlessPlay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
