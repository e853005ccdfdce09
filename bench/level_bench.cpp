// The cost of drawing a room: a full 640 x 480 view of a nine-layer room
// drawn from a cold cell cache (every cell composed anew), a frame after a
// scroll by one cell (one column composed), and a frame with nothing new to
// compose. Times are per frame; "cells" counts the cells composed per frame.
// The room uses the sample data set's piece sets, so the sample data must
// have been built (it is, with the rest of the build tree).
#include <benchmark/benchmark.h>

#include "bench/SampleRoom.h"

namespace {

using Room = bench::SampleRoom;
using bench::kColumns;
using bench::kWidth;

void DrawFrame(Level& level) {
    for (short layer = 0; layer <= 7; ++layer)
        level.Draw(layer);
}

void BM_FullViewFromColdCache(benchmark::State& state) {
    Room& room = Room::Get();
    if (!room.ready) {
        state.SkipWithError("the sample data set is missing");
        return;
    }
    Level& level = room.level;
    level.SetXY(16, 16);
    level.cacheRenders = 0;
    for (auto _ : state) {
        level.PrepareTempPmap(1);
        DrawFrame(level);
    }
    state.counters["cells"] =
        benchmark::Counter(double(level.cacheRenders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullViewFromColdCache)->Unit(benchmark::kMillisecond);

void BM_OneColumnScroll(benchmark::State& state) {
    Room& room = Room::Get();
    if (!room.ready) {
        state.SkipWithError("the sample data set is missing");
        return;
    }
    Level& level = room.level;
    const short last = short((kColumns * 32 - kWidth) / 32);
    short column = 0;
    short step = 1;
    level.SetXY(0, 40);
    level.PrepareTempPmap(1);
    level.cacheRenders = 0;
    for (auto _ : state) {
        // Back and forth across the room, one cell a frame.
        if (column + step < 0 || column + step > last)
            step = short(-step);
        column = short(column + step);
        level.SetXY(short(column * 32), 40);
        DrawFrame(level);
    }
    state.counters["cells"] =
        benchmark::Counter(double(level.cacheRenders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneColumnScroll)->Unit(benchmark::kMillisecond);

void BM_StillFrame(benchmark::State& state) {
    Room& room = Room::Get();
    if (!room.ready) {
        state.SkipWithError("the sample data set is missing");
        return;
    }
    Level& level = room.level;
    level.SetXY(300, 100);
    level.PrepareTempPmap(1);
    level.cacheRenders = 0;
    for (auto _ : state)
        DrawFrame(level);
    state.counters["cells"] =
        benchmark::Counter(double(level.cacheRenders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMillisecond);

} // namespace
