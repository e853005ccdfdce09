// Runs the engine's work and a peer's by turns, round by round, in one
// benchmark, so that a busy machine slows both alike and their ratio holds
// where two separate benchmarks would swing. Each round times a batch of
// calls of each side; the side that goes first alternates between rounds.
// The benchmark's own time is the engine's; the counters give both rates
// and "speed", the engine's rate over the peer's (above 1: the engine is
// faster).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

struct Interleaving {
    // Calls of each side per round.
    int batch = 16;
    // What one call does, for the rates ("pixels", "frames", "bytes").
    double unitsPerCall = 1;
    std::string unit = "units";
    // Seconds of the engine's calls spent on work that is not its own
    // (feeding a device, say), which the engine's calls add up here and the
    // engine's time leaves out; null when there is none.
    const double* engineSecondsLeftOut = nullptr;
};

// engine(i) and peer(i) do one call's work; i counts that side's calls.
// Register the benchmark with ->UseManualTime().
template <class Engine, class Peer>
void Interleave(benchmark::State& state, const Interleaving& how, Engine&& engine, Peer&& peer) {
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0;
    double peerSeconds = 0;
    int64_t engineCalls = 0;
    int64_t peerCalls = 0;
    bool engineFirst = true;
    auto runEngine = [&] {
        const double leftOutBefore = how.engineSecondsLeftOut ? *how.engineSecondsLeftOut : 0;
        const auto start = Clock::now();
        for (int i = 0; i < how.batch; ++i)
            engine(engineCalls++);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (how.engineSecondsLeftOut)
            seconds -= *how.engineSecondsLeftOut - leftOutBefore;
        engineSeconds += seconds;
        return seconds;
    };
    auto runPeer = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < how.batch; ++i)
            peer(peerCalls++);
        peerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        double seconds = 0;
        if (engineFirst) {
            seconds = runEngine();
            runPeer();
        } else {
            runPeer();
            seconds = runEngine();
        }
        engineFirst = !engineFirst;
        state.SetIterationTime(seconds / how.batch);
    }
    if (engineSeconds <= 0 || peerSeconds <= 0)
        return;
    const double engineRate = double(engineCalls) * how.unitsPerCall / engineSeconds;
    const double peerRate = double(peerCalls) * how.unitsPerCall / peerSeconds;
    state.counters["engine_M" + how.unit + "/s"] = engineRate / 1e6;
    state.counters["peer_M" + how.unit + "/s"] = peerRate / 1e6;
    state.counters["speed"] = engineRate / peerRate;
}

} // namespace bench
