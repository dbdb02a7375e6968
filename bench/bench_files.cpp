// The cost of finding a file whose name differs in letter case, against the exact open,
// and of a wildcard search, in a folder of 10,000 files.
#include "BenchTempDir.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/filecore.h"
#include "core/filefind.h"

namespace {

constexpr int FILE_COUNT = 10000;

// Created on first use, removed when the program ends.
class CBigFolder {
  public:
    CBigFolder() {
        std::error_code ec;
        m_root = m_dir.Root();
        if (m_root.empty()) return;
        for (int i = 0; i < FILE_COUNT; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/Entry%05d.Dat", i);
            FILE* file = std::fopen((m_root + name).c_str(), "w");
            if (file == nullptr) {
                m_ready = false;
                return;
            }
            std::fputs("x", file);
            std::fclose(file);
        }
        m_ready = true;
    }

    bool Ready() const { return m_ready; }
    const std::string& Root() const { return m_root; }

  private:
    CBenchTempDir m_dir;
    std::string m_root;
    bool m_ready = false;
};

const CBigFolder& Folder() {
    static CBigFolder folder;
    return folder;
}

void OpenByName(benchmark::State& state, const char* name) {
    const CBigFolder& folder = Folder();
    if (!folder.Ready()) {
        state.SkipWithError("cannot create the folder of files");
        return;
    }
    const std::string path = folder.Root() + "/" + name;
    CFile file;
    for (auto _ : state) {
        if (!file.Open(path.c_str(), CFile::MODE_READ)) {
            state.SkipWithError("open failed");
            break;
        }
        file.Close();
    }
}

void BM_OpenExactName(benchmark::State& state) { OpenByName(state, "Entry05000.Dat"); }
BENCHMARK(BM_OpenExactName);

void BM_OpenCaseDifferingName(benchmark::State& state) { OpenByName(state, "entry05000.dat"); }
BENCHMARK(BM_OpenCaseDifferingName);

void BM_FindFileWildcard(benchmark::State& state) {
    const CBigFolder& folder = Folder();
    if (!folder.Ready()) {
        state.SkipWithError("cannot create the folder of files");
        return;
    }
    const std::string pattern = folder.Root() + "/*.Dat";
    const bool walk = state.range(0) != 0;
    CFileFind find;
    for (auto _ : state) {
        if (!find.FindFile(pattern.c_str())) {
            state.SkipWithError("nothing found");
            break;
        }
        // Walking the results adds one status call per entry.
        if (walk) {
            while (find.FindNextFile())
                benchmark::DoNotOptimize(find.GetLength());
        }
        find.Close();
    }
    state.SetItemsProcessed(state.iterations() * FILE_COUNT);
}
BENCHMARK(BM_FindFileWildcard)->ArgName("walk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
