// Costs of the containers on the paths the program leans on: string-map lookups with a
// fixed bucket count, arrays filled one element at a time, lists used as queues.
#include "core/array_d.h"
#include "core/array_p.h"
#include "core/list_p.h"
#include "core/map_ss.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> MakeKeys(int count, const char* prefix) {
    std::vector<std::string> keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i)
        keys.push_back(prefix + std::to_string(i));
    return keys;
}

void FillMap(CMapStringToString& map, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        map.SetAt(key.c_str(), "value");
}

// 1000 keys in 17 buckets: each lookup walks a chain of about 60.
void BM_MapLookupHit(benchmark::State& state) {
    std::vector<std::string> keys = MakeKeys(1000, "TOKEN_");
    CMapStringToString map;
    FillMap(map, keys);
    CString value;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Lookup(keys[i].c_str(), value));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_MapLookupHit);

void BM_MapLookupMiss(benchmark::State& state) {
    std::vector<std::string> keys = MakeKeys(1000, "TOKEN_");
    std::vector<std::string> missing = MakeKeys(1000, "ABSENT_");
    CMapStringToString map;
    FillMap(map, keys);
    CString value;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Lookup(missing[i].c_str(), value));
        i = (i + 1) % missing.size();
    }
}
BENCHMARK(BM_MapLookupMiss);

void BM_DWordArrayAdd100000(benchmark::State& state) {
    for (auto _ : state) {
        CDWordArray array;
        for (DWORD i = 0; i < 100000; ++i)
            array.Add(i);
        benchmark::DoNotOptimize(array.GetData());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DWordArrayAdd100000);

void BM_PtrArrayAdd100000(benchmark::State& state) {
    int element = 0;
    for (auto _ : state) {
        CPtrArray array;
        for (int i = 0; i < 100000; ++i)
            array.Add(&element);
        benchmark::DoNotOptimize(array.GetData());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PtrArrayAdd100000);

// A queue that never empties keeps its blocks: nodes come from the free chain. The element
// is an int's address because a CPtrList* would pick the overload that adds a list's elements.
void BM_PtrListAddTailRemoveHead(benchmark::State& state) {
    int element = 0;
    CPtrList list;
    for (int i = 0; i < 64; ++i)
        list.AddTail(&element);
    for (auto _ : state) {
        list.AddTail(&element);
        benchmark::DoNotOptimize(list.RemoveHead());
    }
}
BENCHMARK(BM_PtrListAddTailRemoveHead);

// Filling and emptying a list takes and gives back every block each round.
void BM_PtrListFillAndEmpty(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int element = 0;
    CPtrList list;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            list.AddTail(&element);
        while (!list.IsEmpty())
            list.RemoveHead();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PtrListFillAndEmpty)->Arg(10)->Arg(1000);

} // namespace
