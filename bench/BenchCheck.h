// Included ahead of every benchmark source in the test suite's build, where all the programs of
// bench/ are linked into one, bench_checks, which runs one short pass of a program's benchmarks
// (BenchCheckMain.cpp). Each benchmark registers as "<program>/<name>" (QU_BENCH_PROGRAM, the
// source's name), so that a program's benchmarks can be picked by the filter, and is kept, so
// that the pass can make it run once. ./dev bench builds each program on its own without this.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchcheck {

// The benchmarks of every program, as registered, each with the name its registration gave.
std::vector<std::pair<std::string, ::benchmark::internal::Benchmark*>>& Kept();
// The iterations a benchmark's check needs in the short pass, by that name, where more than one.
std::map<std::string, int>& ShortPasses();

// Keeps the registered benchmark that the chain of settings returns, under its name.
class CKept {
  public:
    explicit CKept(const char* name) : m_name(name) {}
    CKept& operator=(::benchmark::internal::Benchmark* benchmark) {
        Kept().emplace_back(m_name, benchmark);
        return *this;
    }

  private:
    const char* m_name;
};

struct CShortPass {
    CShortPass(const char* name, int iterations) { ShortPasses()[name] = iterations; }
};

} // namespace benchcheck

#undef BENCHMARK
#define BENCHMARK(...)                                                                                                 \
    static ::benchcheck::CKept BENCHMARK_PRIVATE_NAME(_benchmark_) BENCHMARK_UNUSED =                                  \
        ::benchcheck::CKept(QU_BENCH_PROGRAM "/" #__VA_ARGS__) = (::benchmark::internal::RegisterBenchmarkInternal(    \
            new ::benchmark::internal::FunctionBenchmark(QU_BENCH_PROGRAM "/" #__VA_ARGS__, &__VA_ARGS__)))

#undef BENCHMARK_CAPTURE
#define BENCHMARK_CAPTURE(func, test_case_name, ...)                                                                   \
    static ::benchcheck::CKept BENCHMARK_PRIVATE_NAME(func) BENCHMARK_UNUSED = ::benchcheck::CKept(                    \
        QU_BENCH_PROGRAM "/" #func "/" #test_case_name) =                                                              \
        (::benchmark::internal::RegisterBenchmarkInternal(new ::benchmark::internal::FunctionBenchmark(                \
            QU_BENCH_PROGRAM "/" #func "/" #test_case_name, [](::benchmark::State& st) { func(st, __VA_ARGS__); })))

#define QU_BENCH_SHORT_PASS(function, iterations)                                                                      \
    static const ::benchcheck::CShortPass BENCHMARK_PRIVATE_NAME(short_pass)                                           \
        BENCHMARK_UNUSED(QU_BENCH_PROGRAM "/" #function, iterations)
