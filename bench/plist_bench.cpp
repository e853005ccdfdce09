// The property-list reader does the same work for every key: a dictionary
// of n keys is read whole at the same number of steps per key whatever n is
// (the complexity line says O(N); the time per key still grows somewhat
// with n, as the tree, 608 bytes a node, outgrows the processor's caches),
// and a "Hero Data" text of 250 000 keys, an 8 MB profile, is read to its
// end, the keys past the children cap left out, and refused as damaged.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_TextBuffer.h"

namespace {

// A dictionary of n integer keys, as a profile's progress lists write them.
std::string WideDictionary(int64_t n) {
    std::string text = "<dict>\r";
    for (int64_t i = 0; i < n; ++i)
        text += "\t<key>Wall " + std::to_string(i) + "</key>\r\t<integer>1</integer>\r";
    return text + "</dict>";
}

// keys: how many keys the whole read must give the root, or -1 when the
// read is refused.
void Read(benchmark::State& state, const std::string& text, short expected, int64_t keys) {
    TextBuffer buffer;
    buffer.WriteData(text.data(), static_cast<int32_t>(text.size()));
    for (auto _ : state) {
        PlistTag root;
        if (root.LoadBuffer(&buffer) != expected) {
            state.SkipWithError("unexpected answer from the reader");
            break;
        }
        // A read that kept fewer keys than the text holds did less work
        // than the figure would claim.
        if (keys >= 0 && root.NumChildren() != keys) {
            state.SkipWithError("the dictionary was not read whole");
            break;
        }
        root.DeleteChildren();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ReadWideDictionary(benchmark::State& state) {
    Read(state, WideDictionary(state.range(0)), 0, state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadWideDictionary)
    ->RangeMultiplier(4)
    ->Range(1 << 10, int64_t(kMaxPlistChildren))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ReadHeroDataPastTheCap(benchmark::State& state) {
    Read(state, WideDictionary(250000), plistDamagedErr, -1);
}
BENCHMARK(BM_ReadHeroDataPastTheCap)->Unit(benchmark::kMillisecond);

} // namespace
