// CString costs: sharing copies, assignment, growth one character at a time, formatting.
#include "core/strcore.h"

#include <benchmark/benchmark.h>

// The source is built before the loop, so a round times one copy construction and its destruction.
// Lengths 16 and 1000 show whether the cost depends on the text's size.
static void BM_CopyShared(benchmark::State& state) {
    CString source(CString('x', static_cast<int>(state.range(0))));
    for (auto _ : state) {
        CString copy(source);
        benchmark::DoNotOptimize(copy.GetData());
    }
}
BENCHMARK(BM_CopyShared)->Arg(16)->Arg(1000);

static void BM_AssignText(benchmark::State& state) {
    CString text('y', static_cast<int>(state.range(0)));
    // Going through a plain character pointer selects assignment from text instead of from another
    // CString. The pointer refers to text's own buffer, so text must stay alive and unchanged
    // throughout the loop.
    const char* source = text;
    CString target;
    for (auto _ : state) {
        target = source;
        benchmark::DoNotOptimize(target.GetData());
    }
}
BENCHMARK(BM_AssignText)->Arg(16)->Arg(1000);

static void BM_AssignFromFreshString(benchmark::State& state) {
    // Each round frees the target's private buffer and shares a new one.
    CString target;
    for (auto _ : state) {
        // fresh dies at the end of the round, leaving target as the sole holder of the buffer that
        // the next assignment releases.
        CString fresh("a text of some length");
        target = fresh;
        benchmark::DoNotOptimize(target.GetData());
    }
}
BENCHMARK(BM_AssignFromFreshString);

static void BM_AppendOneCharAtATime(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Starting empty each round keeps the cost of growth in the measurement.
        CString s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(s.GetData());
    }
    // Counting characters as items makes the rates for 64, 768 and 4096 comparable per append.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendOneCharAtATime)->Arg(64)->Arg(768)->Arg(4096);

static void BM_FormatIntegers(benchmark::State& state) {
    CString s;
    int i = 0;
    for (auto _ : state) {
        // With i at 10 this gives "10/70: a".
        s.Format("%d/%d: %x", i, i * 7, i);
        benchmark::DoNotOptimize(s.GetData());
        ++i;
    }
}
BENCHMARK(BM_FormatIntegers);

static void BM_FormatMixed(benchmark::State& state) {
    CString s;
    for (auto _ : state) {
        // The result is "Party member has 12 of 40 (30.0%)".
        s.Format("%s has %d of %d (%.1f%%)", "Party member", 12, 40, 30.0);
        benchmark::DoNotOptimize(s.GetData());
    }
}
BENCHMARK(BM_FormatMixed);

static void BM_FormatBeyondEstimate(benchmark::State& state) {
    // %lld is not counted by the estimate, so every round formats twice.
    for (auto _ : state) {
        // Declared inside the loop so that no round inherits a buffer already large enough for the
        // 19 digits.
        CString s;
        s.Format("%lld", 1234567890123456789LL);
        benchmark::DoNotOptimize(s.GetData());
    }
}
BENCHMARK(BM_FormatBeyondEstimate);
