// Logic ticks per second of a game played headless through gh3sim's engine
// without pictures, beside the same game with every picture composed and
// presented, in "Trouble 3", "Camera Hall", "Zoo Props", "Zoo Mechanisms"
// and "Zoo Bosses": one logic tick a pass, a key script that keeps the hero
// near his start, his health put back to full after every tick so that
// hunger and hurts never end the game. One iteration is one game of 3 000
// ticks; a game of one tick, timed beside it, is the room's entry and close
// ("entry ms"), which "ticks/s" leaves out so that it measures the play loop
// alone. Every figure is the ticks the games played over the processor time
// they took; a game that ends before its ticks (the hero's last death, a
// quit) is an error of the benchmark, not a figure. "picture us" is the
// extra time a drawn pass takes, per picture. The sample data must have been
// built (it is, with the build tree).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SimGame.h"
#include "tools/gh3sim/GameSim.h"

namespace {

constexpr uint32_t kTicks = 3000;
constexpr uint32_t kDrawnTicks = 300;
const char* const kRooms[] = {"Trouble 3", "Camera Hall", "Zoo Props", "Zoo Mechanisms",
                              "Zoo Bosses"};
// The hero stays about where the room starts him, turning and ducking: a
// room's start is safe whatever its layout, and the rooms' own motion (the
// enemies, traps, lifts, the sky and the clock) runs as in any game.
constexpr const char* kKeys = "left right .*10 duck*4 .*10 right left .*10";

SimOptions Options(int room, uint32_t ticks, bool draw) {
    SimOptions options;
    options.room = kRooms[room];
    options.ticks = ticks;
    options.efps = 0;
    options.draw = draw;
    options.fullHealth = true;
    std::string script;
    while (script.size() < 4 * ticks)
        script += kKeys + std::string(" ");
    std::string error;
    ParseKeyScript(script, &options.keys, &error);
    return options;
}

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Game {
    double seconds = 0;
    uint32_t ticks = 0;
};

// One game, timed; false with the benchmark stopped in error when it did
// not play all its ticks.
bool PlayGame(benchmark::State& state, const SimOptions& options, std::FILE* out, Game* game) {
    SimPlayed played;
    const double start = ThreadSeconds();
    const int status = RunSimGame(options, out, &played);
    game->seconds = ThreadSeconds() - start;
    game->ticks = played.ticks;
    if (status == kSimOK && played.allTicks && played.ticks == options.ticks)
        return true;
    const std::string error = "the game in \"" + options.room + "\" ended after " +
                              std::to_string(played.ticks) + " of " +
                              std::to_string(options.ticks) + " ticks";
    state.SkipWithError(error.c_str());
    return false;
}

// The median of a few games' times, in seconds; false as PlayGame.
bool MedianSeconds(benchmark::State& state, const SimOptions& options, std::FILE* out, int games,
                   double* median) {
    std::vector<double> times;
    for (int i = 0; i < games; ++i) {
        Game game;
        if (!PlayGame(state, options, out, &game))
            return false;
        times.push_back(game.seconds);
    }
    std::sort(times.begin(), times.end());
    *median = times[times.size() / 2];
    return true;
}

void BM_HeadlessPlay(benchmark::State& state) {
    bench::StartGameOnce();
    const int room = int(state.range(0));
    state.SetLabel(kRooms[room]);
    const SimOptions plain = Options(room, kTicks, false);
    std::FILE* out = std::fopen("/dev/null", "w");
    std::vector<double> games;
    int64_t ticks = 0;
    bool played = true;
    for (auto _ : state) {
        Game game;
        if (!PlayGame(state, plain, out, &game)) {
            played = false;
            break;
        }
        games.push_back(game.seconds);
        ticks += game.ticks;
    }
    double entry = 0, drawn = 0, undrawn = 0;
    // The same game drawn for a while, for the cost of one picture.
    played = played && MedianSeconds(state, Options(room, 1, false), out, 5, &entry) &&
             MedianSeconds(state, Options(room, kDrawnTicks, true), out, 3, &drawn) &&
             MedianSeconds(state, Options(room, kDrawnTicks, false), out, 3, &undrawn);
    std::fclose(out);
    if (!played)
        return;
    std::sort(games.begin(), games.end());
    const double game = games[games.size() / 2];
    state.SetItemsProcessed(ticks);
    state.counters["ticks/s"] = double(kTicks - 1) / (game - entry);
    state.counters["entry ms"] = entry * 1e3;
    state.counters["picture us"] = (drawn - undrawn) / kDrawnTicks * 1e6;
}
BENCHMARK(BM_HeadlessPlay)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
