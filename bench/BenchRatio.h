// A benchmark's figure as a ratio to a plain reference computed in the same program on the
// same data. Absolute times on a shared machine vary from run to run; a reference timed
// round by round beside the measured work sees the same machine, so their ratio holds
// still. Each side keeps its fastest round: a slower one measured the neighbours' work too.
// A reference shorter than MIN_REFERENCE_ROUND is run again and again within its round
// until the calls fill it, and one call's share is kept: two clock reads cost about as much
// as the smallest references, whose ratio would otherwise measure the clock. A measured side
// that short is batched the same way (MeasuredBatched), so both sides pay the clock alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

class CBenchRatio {
  public:
    // Runs work as a round of the reference: once, or as often as fills MIN_REFERENCE_ROUND.
    template <class WORK> void Reference(WORK work) { m_reference = std::min(m_reference, TimeBatched(work)); }
    // Runs work once as a round of what is measured.
    template <class WORK> void Measured(WORK work) { m_measured = std::min(m_measured, Time(work)); }
    // Runs work as a round of what is measured the way a reference round runs: once, or as often
    // as fills MIN_REFERENCE_ROUND. For work that leaves the state as it found it and takes about
    // as long as the clock's two reads, whose single call would time the clock.
    template <class WORK> void MeasuredBatched(WORK work) { m_measured = std::min(m_measured, TimeBatched(work)); }

    // Reports the counter `name`: the measured work's fastest round over the reference's,
    // so 2 means twice as slow as the reference; and "ms" and "reference_ms", the two
    // fastest rounds. Nothing is reported before both have run.
    void Report(benchmark::State& state, const char* name = "ratio_to_reference") const {
        if (!Ran()) return;
        state.counters[name] = m_measured / m_reference;
        state.counters["ms"] = m_measured * 1e3;
        state.counters["reference_ms"] = m_reference * 1e3;
    }
    // The same as the reference's speed over the measured work's: 0.5 means half as fast.
    void ReportSpeed(benchmark::State& state, const char* name) const {
        if (!Ran()) return;
        state.counters[name] = m_reference / m_measured;
        state.counters["ms"] = m_measured * 1e3;
        state.counters["reference_ms"] = m_reference * 1e3;
    }

    // Only "ms", the measured work's fastest round, for work that no plain program does alike:
    // a figure with no reference (no Reference rounds needed).
    void ReportMeasured(benchmark::State& state) const {
        if (m_measured > 0 && m_measured < NONE) state.counters["ms"] = m_measured * 1e3;
    }

  private:
    bool Ran() const { return m_reference > 0 && m_reference < NONE && m_measured > 0 && m_measured < NONE; }

    template <class WORK> static double Time(WORK& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // One call's share of a batch of calls that lasts at least MIN_REFERENCE_ROUND.
    template <class WORK> static double TimeBatched(WORK& work) {
        double elapsed = Time(work);
        if (elapsed >= MIN_REFERENCE_ROUND) return elapsed;
        long calls = 1;
        while (elapsed < MIN_REFERENCE_ROUND) {
            // Aim a little past the floor from what the last batch took, at least doubling.
            const double perCall = std::max(elapsed / static_cast<double>(calls), 1e-9);
            calls = std::max(2 * calls, static_cast<long>(1.25 * MIN_REFERENCE_ROUND / perCall) + 1);
            const auto start = std::chrono::steady_clock::now();
            for (long call = 0; call < calls; ++call)
                work();
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return elapsed / static_cast<double>(calls);
    }

    static constexpr double MIN_REFERENCE_ROUND = 10e-6;
    static constexpr double NONE = std::numeric_limits<double>::infinity();
    double m_reference = NONE;
    double m_measured = NONE;
};

// The plain reference most benchmarks compare with: summing the ints of an array.
inline long SumOfInts(const std::vector<int>& values) {
    long sum = 0;
    for (int value : values)
        sum += value;
    return sum;
}

// A figure reported as a share of the game's 33 ms frame, with no reference: for work no plain
// program does alike (a save, a load, a screen's whole frame). Every round is kept; reported are
// the median round ("ms"), the fastest and the slowest ("ms_min", "ms_max") and the median's
// share of the frame ("share_of_33ms_frame").
class CBenchFrameShare {
  public:
    template <class WORK> void Measured(WORK work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        m_rounds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    void Report(benchmark::State& state) const {
        if (m_rounds.empty()) return;
        std::vector<double> sorted = m_rounds;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        const double median = sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        state.counters["ms"] = median;
        state.counters["ms_min"] = sorted.front();
        state.counters["ms_max"] = sorted.back();
        state.counters["share_of_33ms_frame"] = median / FRAME_MS;
    }

  private:
    static constexpr double FRAME_MS = 1000.0 / 30.0;
    std::vector<double> m_rounds;
};
