// Rule table costs: parsing a 500-row 2DA table and looking cells up by name and position, and
// building the whole rule table registry as the game object does at start-up. The loads are
// timed round by round beside a plain tokeniser of the same texts (split on white space, each
// token copied into a string), the figure the rule tables are held to.
#include "rules/c2darray.h"
#include "rules/cruletables.h"

#include "BenchRatio.h"
#include "RuleTextWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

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

// The characters std::isspace takes in the "C" locale, tested plainly: a library call per
// character would make the reference slower than what a plain tokeniser costs.
bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// The plain reference: every white-space separated token of text copied into a string. Its
// start is pinned to a cache line: where the linker happened to place it (code elsewhere in the
// program growing or shrinking) moved its loops across line boundaries and its time by an eighth,
// and with it both ratios, with nothing changed in either side.
__attribute__((aligned(64))) size_t PlainTokens(const std::string& text, std::vector<std::string>& tokens) {
    tokens.clear();
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at]))
            ++at;
        if (at > start) tokens.emplace_back(text, start, at - start);
    }
    return tokens.size();
}

} // namespace

static void BM_2DALoad500Rows(benchmark::State& state) {
    const std::string text = MakeTable();
    {
        C2DArray check;
        check.LoadText(text.data(), text.size());
        if (check.m_rowCount != ROWS || check.GetAtLong(CPoint(11, ROWS - 1)) != ROWS * 12 - 1) {
            state.SkipWithError("the table did not load");
            return;
        }
    }
    std::vector<std::string> tokens;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            C2DArray table;
            table.LoadText(text.data(), text.size());
            benchmark::DoNotOptimize(table.m_cells);
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(PlainTokens(text, tokens)); });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    ratio.Report(state, "ratio_to_tokeniser");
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

namespace {

constexpr int REGISTRY_ROWS = 40;
constexpr int REGISTRY_COLUMNS = 10;

// A rule table of typical size: 40 rows of 10 cells, the first cell naming another table
// (used by the kit list's ability column and the summoning list's column 0) and numbers.
std::string TypicalTable(const std::string& name, int seed) {
    std::vector<std::string> columns;
    for (int x = 0; x < REGISTRY_COLUMNS; ++x)
        columns.push_back("COLUMN_" + std::to_string(x));
    C2DAWriter table("0", columns);
    for (int y = 0; y < REGISTRY_ROWS; ++y) {
        std::vector<std::string> cells;
        for (int x = 0; x < REGISTRY_COLUMNS; ++x)
            cells.push_back(x == 0 || x == CRuleTables::KITLIST_ABILITIES ? name
                                                                          : std::to_string(seed * 1000 + y * 10 + x));
        table.Row("ROW_" + std::to_string(y), cells);
    }
    return table.Text();
}

// Ids 1 to 40.
std::string TypicalList(int seed) {
    CIdsWriter list;
    for (int id = 1; id <= REGISTRY_ROWS; ++id)
        list.Entry(id, "Entry" + std::to_string(seed) + "_" + std::to_string(id) + "(I:Value*)");
    return list.Text();
}

} // namespace

// Every member and the four tables read while building, served from memory: what is timed is
// the registry's own work (binding, parsing, derived values), not reading the installation.
static void BM_RuleTablesBuild(benchmark::State& state) {
    CTextResources resources;
    std::vector<std::string> texts;
    int seed = 0;
    for (const CRuleTables::CTableMember& member : CRuleTables::TABLE_MEMBERS) {
        texts.push_back(TypicalTable(static_cast<const char*>(CRuleTables::THAC0), ++seed));
        CTextResources::Serve2DA(*member.name, texts.back());
    }
    for (const CString* name : {&CRuleTables::PICKPOCKET_SETTINGS, &CRuleTables::CONCENTRATION_SETTINGS,
                                &CRuleTables::DAMAGETYPES, &CRuleTables::SPEECH}) {
        texts.push_back(TypicalTable(static_cast<const char*>(CRuleTables::THAC0), ++seed));
        CTextResources::Serve2DA(*name, texts.back());
    }
    for (const CRuleTables::CListMember& member : CRuleTables::LIST_MEMBERS) {
        texts.push_back(TypicalList(++seed));
        CTextResources::ServeIds(*member.name, texts.back());
    }
    // The first build meets what start-up meets: resources not yet parsed, string pools not yet
    // grown. It is timed on its own, and checked once for the work.
    double firstBuild = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        CRuleTables check;
        firstBuild = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (check.m_thac0.m_rowCount != REGISTRY_ROWS || check.m_kitAbilityTables[REGISTRY_ROWS - 2] == nullptr ||
            check.m_summoningTableCount != REGISTRY_ROWS || check.m_instantActions.Find(1) == nullptr) {
            state.SkipWithError("the registry did not load its tables");
            return;
        }
    }
    size_t bytes = 0;
    for (const std::string& text : texts)
        bytes += text.size();

    // Beside each build: each distinct text tokenised once, and the same texts copied once.
    std::vector<std::string> tokens;
    std::vector<char> copy(bytes);
    CBenchRatio tokenised;
    CBenchRatio copied;
    double buildNanoseconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tokenised.Measured([&] {
            CRuleTables tables;
            benchmark::DoNotOptimize(tables.m_thac0.m_cells);
        });
        buildNanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        tokenised.Reference([&] {
            size_t count = 0;
            for (const std::string& text : texts)
                count += PlainTokens(text, tokens);
            benchmark::DoNotOptimize(count);
        });
        copied.Measured([&] {
            CRuleTables tables;
            benchmark::DoNotOptimize(tables.m_thac0.m_cells);
        });
        copied.Reference([&] {
            size_t at = 0;
            for (const std::string& text : texts) {
                std::memcpy(copy.data() + at, text.data(), text.size());
                at += text.size();
            }
            benchmark::ClobberMemory();
        });
    }
    const double perBuild = buildNanoseconds / static_cast<double>(state.iterations());

    state.counters["ms_first_build"] = firstBuild;
    state.counters["ms_per_build"] = perBuild / 1e6;
    state.counters["share_of_10ms"] = perBuild / 1e7;
    copied.Report(state, "ratio_to_memcpy");
    tokenised.Report(state, "ratio_to_tokeniser");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RuleTablesBuild)->Unit(benchmark::kMillisecond);
