// What the test suite's short pass of every benchmark's checks (bench_checks, BenchCheck.h) needs
// to know of a benchmark.
//
// QU_BENCH_SHORT_PASS(function, iterations): how many iterations the check of a benchmark needs in
// that pass, which runs each other benchmark once: for a check over what several iterations did
// (the scripts that ran over the measured frames). Outside the pass, in ./dev bench's own
// programs, nothing.
#pragma once

#ifndef QU_BENCH_SHORT_PASS
#define QU_BENCH_SHORT_PASS(function, iterations) static_assert((iterations) > 0, "a pass runs")
#endif

// Whether this is that short pass: a benchmark that times a span of real time (a screen left idle
// for seconds) may take a shorter span there, over which its check still holds.
#ifdef QU_BENCH_ONE_PROGRAM
inline constexpr bool BENCH_SHORT_PASS = true;
#else
inline constexpr bool BENCH_SHORT_PASS = false;
#endif
