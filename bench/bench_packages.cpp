// The cost of mounting a zip package of 5,000 stored members: walking its directory,
// reading every local header and building the member index, then a lookup in the index.
#include "BenchTempDir.h"
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

constexpr int MEMBER_COUNT = 5000;

// An installation folder holding one package, written once through minizip's own writer
// and removed when the program ends.
class CBigPackage {
  public:
    CBigPackage() {
        std::error_code ec;
        m_root = m_dir.Root();
        if (m_root.empty()) return;
        zipFile zip = zipOpen64((m_root + "/big.zip").c_str(), APPEND_STATUS_CREATE);
        if (zip == nullptr) return;
        std::string data(300, 'x');
        for (int i = 0; i < MEMBER_COUNT; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "override/r%05d.bam", i);
            zip_fileinfo info{};
            if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK ||
                zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
                zipCloseFileInZip(zip) != ZIP_OK) {
                zipClose(zip, nullptr);
                return;
            }
        }
        m_ready = zipClose(zip, nullptr) == ZIP_OK;
    }

    bool Ready() const { return m_ready; }
    const std::string& Root() const { return m_root; }

  private:
    CBenchTempDir m_dir;
    std::string m_root;
    bool m_ready = false;
};

CBigPackage& Package() {
    static CBigPackage package;
    return package;
}

void Prepare() {
    dimmResetForTests();
    installPath = Package().Root().c_str();
    // A user folder without packages.
    homePath = (Package().Root() + "/home").c_str();
}

void BM_AddZipFile(benchmark::State& state) {
    if (!Package().Ready()) {
        state.SkipWithError("cannot write the package");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Prepare();
        state.ResumeTiming();
        benchmark::DoNotOptimize(dimmAddZipFile("install:", "big.zip", true));
    }
    state.counters["members"] = zipFiles.GetSize();
    dimmResetForTests();
}
BENCHMARK(BM_AddZipFile)->Unit(benchmark::kMillisecond);

// The whole start-up step: listing the package folders, mounting, sorting the index and
// the override scan that assigns the members to their folder.
void BM_MountPackages(benchmark::State& state) {
    if (!Package().Ready()) {
        state.SkipWithError("cannot write the package");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Prepare();
        state.ResumeTiming();
        dimmMountPackages();
    }
    dimmResetForTests();
}
BENCHMARK(BM_MountPackages)->Unit(benchmark::kMillisecond);

void BM_FindZipFile(benchmark::State& state) {
    if (!Package().Ready()) {
        state.SkipWithError("cannot write the package");
        return;
    }
    Prepare();
    dimmMountPackages();
    int i = 0;
    for (auto _ : state) {
        char path[64];
        std::snprintf(path, sizeof path, "OVERRIDE/R%05d.BAM", i);
        benchmark::DoNotOptimize(findZipFile(path));
        i = (i + 7919) % MEMBER_COUNT;
    }
    dimmResetForTests();
}
BENCHMARK(BM_FindZipFile);

} // namespace
