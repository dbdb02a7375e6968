// The resource side of drawing version-1 frames: for each of 200 frames of 128 x 128 in
// one cycle, the frame lookup (cycle entry, lookup table, frame entry) and the bounded walk
// of its run-length coded pixels into palette indices. The counter "ratio_to_memcpy"
// compares the whole with a plain memcpy of the same output bytes, timed beside it round by
// round; "ms_per_200" is the cost of the 200 frames (the fastest round).
#include "core/QuResCell.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "ImageWriters.h"

namespace {

constexpr int FRAMES = 200;
constexpr int SIDE = 128;
constexpr uint8_t KEY = 0;

// A creature-like frame: a transparent surround coded as runs around a body of short runs
// of colour and a shadow.
std::vector<uint8_t> MakeFrame(int seed) {
    std::vector<uint8_t> indices(SIDE * SIDE, KEY);
    for (int y = 0; y < SIDE; ++y) {
        const int half = 20 + (y * 7 + seed) % 40;
        for (int x = SIDE / 2 - half; x < SIDE / 2 + half; ++x)
            indices[y * SIDE + x] = y > SIDE - 16 ? 1 : static_cast<uint8_t>(2 + ((x / 3 + y / 2 + seed) % 250));
    }
    return indices;
}

// The animation, parsed as the resource manager would after a demand.
struct CBenchCell {
    CBenchCell() {
        CBamWriter writer(KEY);
        std::vector<uint16_t> cycle;
        for (int f = 0; f < FRAMES; ++f)
            cycle.push_back(writer.AddFrame({SIDE, SIDE, SIDE / 2, SIDE - 8, MakeFrame(f), true, {}}));
        writer.AddCycle(cycle);
        bytes = writer.Build();
        cell.m_pData = bytes.data();
        cell.m_nSize = static_cast<uint32_t>(bytes.size());
        cell.m_bParsed = cell.Parse(cell.m_pData) ? 1 : 0;
    }
    ~CBenchCell() { cell.m_pData = nullptr; }
    CImageBytes bytes;
    CResCell cell;
};

void BM_LookUpAndDecode200Frames(benchmark::State& state) {
    static CBenchCell animation;
    CResCell& cell = animation.cell;
    if (!cell.m_bParsed) {
        state.SkipWithError("the generated animation does not parse");
        return;
    }
    std::vector<uint8_t> out(SIDE * SIDE);
    const std::vector<uint8_t> source(out.size(), 0x5A);
    CBenchRatio ratio;
    bool decoded = true;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int f = 0; f < FRAMES; ++f) {
                frameTableEntry_st* entry = cell.GetFrame(0, static_cast<unsigned short>(f));
                decoded =
                    cell.DecodeFrame(entry, out.data(), static_cast<uint32_t>(out.size())) == SIDE * SIDE && decoded;
                benchmark::ClobberMemory();
            }
        });
        // The plain reference, beside each round: a copy of the 200 output rectangles.
        ratio.Reference([&] {
            for (int f = 0; f < FRAMES; ++f) {
                std::memcpy(out.data(), source.data(), out.size());
                benchmark::ClobberMemory();
            }
        });
    }
    if (!decoded) {
        state.SkipWithError("a frame did not decode");
        return;
    }
    ratio.Report(state, "ratio_to_memcpy");
    state.counters["ms_per_200"] = state.counters["ms"];
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_LookUpAndDecode200Frames)->Unit(benchmark::kMillisecond);

} // namespace
