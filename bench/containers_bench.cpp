// The containers' speed promises: unchecked array indexing, atomic-list
// walks that cost the owner thread no lock, and hash-table changes that
// allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_HashTable.h"

namespace {

struct Channel : AtomicLink {
    int volume = 1;
};

struct Record : AtomicLink {
    uintptr_t key = 0;
};

uint32_t RecordHash(const Record* r, void*) {
    return static_cast<uint32_t>(r->key);
}

uint8_t SameRecord(const Record* a, const Record* b, void*) {
    return a->key == b->key;
}

void BM_ArrayIndexing(benchmark::State& state) {
    Array<int32_t> numbers(4096, "numbers"_p);
    for (uint32_t i = 0; i < numbers.Size(); ++i)
        numbers[i] = int32_t(i);
    for (auto _ : state) {
        int64_t sum = 0;
        for (uint32_t i = 0; i < numbers.Size(); ++i)
            sum += numbers[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * numbers.Size());
}
BENCHMARK(BM_ArrayIndexing);

// A walk of 32 links, as a mixer pass over its channels. Arg 0 walks on the
// owner thread (no lock); arg 1 on another thread (one lock for the walk).
void BM_AtomicListWalk(benchmark::State& state) {
    std::vector<Channel> links(32);
    std::unique_ptr<AtomicListTemplate<Channel>> list;
    auto build = [&] {
        list = std::make_unique<AtomicListTemplate<Channel>>();
        for (Channel& c : links)
            list->AddLast(&c);
    };
    if (state.range(0) == 0)
        build();
    else
        std::thread(build).join(); // owned by a thread that has ended
    for (auto _ : state) {
        int total = 0;
        list->ForEach([&](Channel* c) { total += c->volume; });
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_AtomicListWalk)->Arg(0)->Arg(1);

void BM_HashTableFind(benchmark::State& state) {
    HashTableTemplate<Record> table(RecordHash, nullptr, SameRecord, nullptr, 257, 0,
                                    "pixmapLIST"_p);
    std::vector<Record> records(512);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].key = i * 7919;
        table.Add(&records[i]);
    }
    size_t next = 0;
    for (auto _ : state) {
        Record key;
        key.key = records[next].key;
        benchmark::DoNotOptimize(table.Find(&key));
        next = (next + 1) % records.size();
    }
}
BENCHMARK(BM_HashTableFind);

void BM_HashTableAddRemove(benchmark::State& state) {
    HashTableTemplate<Record> table(RecordHash, nullptr, SameRecord, nullptr, 257, 0,
                                    "pixmapLIST"_p);
    std::vector<Record> records(256);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].key = i;
        table.Add(&records[i]);
    }
    Record extra;
    extra.key = 100000;
    for (auto _ : state) {
        table.Add(&extra);
        table.Remove(&extra);
    }
}
BENCHMARK(BM_HashTableAddRemove);

} // namespace
