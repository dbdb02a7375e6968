// Counts every allocation of a benchmark program, so a benchmark can show that the work it times
// allocates nothing (or how much). The program's global new and delete are replaced here: include
// this header in exactly one source file of a benchmark program. In the test suite's one program of
// all the benchmarks (QU_BENCH_ONE_PROGRAM set) its main's source counts them once for all (BenchCheckMain.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocations{0};

#if !defined(QU_BENCH_ONE_PROGRAM) || defined(QU_BENCH_ALLOCATION_OPERATORS)

// Kept out of line: inlined into a caller, the compiler takes the free for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif
