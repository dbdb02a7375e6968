// Rule table costs: parsing a 500-row 2DA table and looking cells up by name and position.
#include "rules/c2darray.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int ROWS = 500;

// A table of 500 rows of 12 numeric columns, as the larger rule tables are.
std::string MakeTable() {
    std::string text = "2DA V1.0\n0\n";
    // Appended piece by piece: GCC 12 misreads "literal" + std::to_string(...) as an
    // overlapping copy (a false -Wrestrict at -O2).
    for (int x = 0; x < 12; ++x) {
        text += "COLUMN_";
        text += std::to_string(x);
        text += ' ';
    }
    text += '\n';
    for (int y = 0; y < ROWS; ++y) {
        text += "ROW_";
        text += std::to_string(y);
        for (int x = 0; x < 12; ++x) {
            text += '\t';
            text += std::to_string(y * 12 + x);
        }
        text += "\r\n";
    }
    return text;
}

} // namespace

static void BM_2DALoad500Rows(benchmark::State& state) {
    const std::string text = MakeTable();
    for (auto _ : state) {
        C2DArray table;
        table.LoadText(text.data(), text.size());
        benchmark::DoNotOptimize(table.m_cells);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_2DALoad500Rows);

// By name, the last row of the last named column: the longest walk a lookup makes.
static void BM_2DAGetAtLastRow(benchmark::State& state) {
    const std::string text = MakeTable();
    C2DArray table;
    table.LoadText(text.data(), text.size());
    const CString column("column_11");
    const CString row("row_499");
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GetAt(column, row).GetLength());
}
BENCHMARK(BM_2DAGetAtLastRow);

static void BM_2DAGetAtLong(benchmark::State& state) {
    const std::string text = MakeTable();
    C2DArray table;
    table.LoadText(text.data(), text.size());
    int y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetAtLong(CPoint(5, y)));
        y = (y + 1) % ROWS;
    }
}
BENCHMARK(BM_2DAGetAtLong);

static void BM_2DAFindMissingValue(benchmark::State& state) {
    const std::string text = MakeTable();
    C2DArray table;
    table.LoadText(text.data(), text.size());
    const CString value("NOT_THERE");
    CPoint position;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Find(value, position, 1));
}
BENCHMARK(BM_2DAFindMissingValue);
