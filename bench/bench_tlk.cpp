// String-table costs: fetching a text that carries tokens and a comment (the walk that
// substitutes them runs at every fetch) against fetching a plain text of the same length.
#include "BenchTempDir.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "TlkWriter.h"
#include "core/QuTlkTbl.h"

namespace {

constexpr uint32_t ENTRIES = 2000;

// A table of ENTRIES texts of about 120 bytes, written once to a temporary folder and
// removed when the program ends. Even references carry tokens, odd ones are plain.
class CBenchTable {
  public:
    CBenchTable() {
        std::error_code ec;
        m_root = m_dir.Root();
        if (m_root.empty()) return;

        CTlkWriter tlk;
        for (uint32_t i = 0; i < ENTRIES; ++i) {
            if (i % 2 == 0)
                tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS,
                        "Well met, <CHARNAME>. [gesture] The road to <TOWN> is long, and <GABBER> will not walk "
                        "it alone.\r\n");
            else
                tlk.AddText("Well met, traveller. The road to the harbour town is long, and the old man will "
                            "not walk it alone.");
        }
        std::vector<unsigned char> bytes = tlk.Build();
        std::ofstream out(m_root + "/dialog.tlk", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        m_table.m_tokens["CHARNAME"] = "Valdemar";
        m_table.m_tokens["TOWN"] = "the harbour town";
        m_table.m_tokens["GABBER"] = "the old man";
        m_ready = out.good() && m_table.AddTlkFile(0, CString((m_root + "/dialog.tlk").c_str()));
    }

    bool Ready() const { return m_ready; }
    CTlkTable& Table() { return m_table; }

  private:
    CBenchTempDir m_dir;
    std::string m_root;
    CTlkTable m_table;
    bool m_ready = false;
};

CBenchTable& Bench() {
    static CBenchTable bench;
    return bench;
}

void FetchEvery(benchmark::State& state, uint32_t first) {
    if (!Bench().Ready()) {
        state.SkipWithError("the string table could not be written");
        return;
    }
    CTlkTable& table = Bench().Table();
    STR_RES result;
    uint32_t reference = first;
    for (auto _ : state) {
        table.Fetch(reference, result, 0);
        benchmark::DoNotOptimize(result.szText.GetLength());
        reference += 2;
        if (reference >= ENTRIES) reference = first;
    }
}

} // namespace

static void BM_TlkFetchWithTokens(benchmark::State& state) { FetchEvery(state, 2); }
BENCHMARK(BM_TlkFetchWithTokens);

static void BM_TlkFetchPlain(benchmark::State& state) { FetchEvery(state, 1); }
BENCHMARK(BM_TlkFetchPlain);
