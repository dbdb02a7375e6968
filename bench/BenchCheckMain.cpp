// bench_checks: one short pass of the benchmarks' checks for the test suite (label "bench"). Every
// benchmark the filter picks (a program's: --benchmark_filter=^bench_cones/) runs one iteration
// of one repetition, which is enough for the check each makes once that it did the work it times,
// or the few its check needs (QU_BENCH_SHORT_PASS, BenchShortPass.h).
// The pass fails when a benchmark stopped with an error (its check), when none was picked, and, as
// any test program, when one crashed or the sanitizers found a fault in the engine's code it ran.
#include "BenchCheck.h"
// The benchmarks that count allocations share this program's count. Under the sanitizers, which
// keep new and delete their own (to tell a mismatched free), the allocator's hook counts each
// allocation, made by new or not; elsewhere new and delete are replaced as in each program.
#if defined(__SANITIZE_ADDRESS__)
#include "BenchAllocationCounter.h"
// The sanitizer runtime's (GCC installs no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, size_t),
                                                         void (*freed)(const volatile void*));
#else
#define QU_BENCH_ALLOCATION_OPERATORS
#include "BenchAllocationCounter.h"
#endif

#include <cstdio>
#include <vector>

std::vector<std::pair<std::string, ::benchmark::internal::Benchmark*>>& benchcheck::Kept() {
    static std::vector<std::pair<std::string, ::benchmark::internal::Benchmark*>> kept;
    return kept;
}

std::map<std::string, int>& benchcheck::ShortPasses() {
    static std::map<std::string, int> passes;
    return passes;
}

namespace {

// The console's report, counting the benchmarks that stopped with an error.
class CErrorCounter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred) continue;
            ++m_errors;
            std::fprintf(stderr, "bench_checks: %s failed its check: %s\n", run.benchmark_name().c_str(),
                         run.error_message.c_str());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    int m_errors = 0;
};

#if defined(__SANITIZE_ADDRESS__)
void CountAllocation(const volatile void*, size_t) { g_allocations.fetch_add(1, std::memory_order_relaxed); }
void CountNothing(const volatile void*) {}
#endif

} // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountNothing);
#endif
    for (const auto& [name, benchmark] : benchcheck::Kept()) {
        const auto needs = benchcheck::ShortPasses().find(name);
        benchmark->Iterations(needs != benchcheck::ShortPasses().end() ? needs->second : 1)->Repetitions(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    CErrorCounter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "bench_checks: no benchmark matched the filter\n");
        return 1;
    }
    return reporter.m_errors == 0 ? 0 : 1;
}
