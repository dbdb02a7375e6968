// The saved-game area archive with 20 MB of game data in the temporary override: packing
// it at zlib's strongest level (on the pool of workers, against packing one member after
// another), reading it back into the table, and the two in a row as a save followed by a
// load. The load and the round trip fail unless the archive, loaded into a table whose temporary
// override is empty, gives back all 40 areas byte for byte.
#include "BenchRatio.h"
#include "BenchTempDir.h"
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

constexpr int AREA_COUNT = 40;
constexpr size_t AREA_SIZE = 512 * 1024; // 40 x 512 KB = 20 MB
constexpr int ARE_TYPE = 1010;

// A save folder in a temporary directory, removed when the program ends.
class CSaveFolder {
  public:
    bool Ready() const { return !m_dir.Root().empty(); }
    std::string Archive() const { return m_dir.Root() + "/KORVAN.SAV"; }

  private:
    CBenchTempDir m_dir;
};

CSaveFolder& Folder() {
    static CSaveFolder folder;
    return folder;
}

// Area-like bytes: fixed-size records of small counters, flags and names, with enough
// variation that the compressor has real work (about 4:1, as game data compresses).
std::vector<unsigned char> AreaBytes(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(AREA_SIZE);
    for (size_t at = 0; at < bytes.size(); ++at) {
        size_t field = at % 64;
        if (field < 8)
            bytes[at] = static_cast<unsigned char>('A' + (at / 64) % 26);
        else if (field < 24)
            bytes[at] = static_cast<unsigned char>(random() & 0x0F);
        else if (field < 32)
            bytes[at] = static_cast<unsigned char>(random());
        else
            bytes[at] = 0;
    }
    return bytes;
}

// A table whose temporary override holds the areas.
void FillTemporaryOverride() {
    dimmResetForTests();
    dimmAddOverride("", 999);
    dimmScanOverrides("*", "*");
    for (int i = 0; i < AREA_COUNT; ++i) {
        std::vector<unsigned char> bytes = AreaBytes(static_cast<unsigned>(i));
        char name[9];
        std::snprintf(name, sizeof name, "AR%04d", i);
        CRes* res = dimmGetResObject(CResRef(name), ARE_TYPE, true);
        dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), true, true);
    }
}

// The table with its temporary override empty again, as a game starts to load a save.
void EmptyTemporaryOverride() {
    dimmResetForTests();
    dimmAddOverride("", 999);
    dimmScanOverrides("*", "*");
}

// Whether the table holds the areas byte for byte as FillTemporaryOverride made them.
bool HoldsTheAreas() {
    for (int i = 0; i < AREA_COUNT; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "AR%04d", i);
        CRes* res = dimmGetResObject(CResRef(name), ARE_TYPE, false);
        const void* data = res != nullptr ? dimmDemand(res) : nullptr;
        const std::vector<unsigned char> bytes = AreaBytes(static_cast<unsigned>(i));
        if (data == nullptr || res->m_nSize != bytes.size() || std::memcmp(data, bytes.data(), bytes.size()) != 0)
            return false;
    }
    return true;
}

// Loads the archive into a table whose temporary override is empty: whether that gave back every
// area as it was saved.
bool LoadsBackWhole() {
    EmptyTemporaryOverride();
    return dimmUncompressResources(Folder().Archive().c_str()) && HoldsTheAreas();
}

std::vector<char> ArchiveBytes() {
    std::vector<char> bytes;
    if (FILE* file = std::fopen(Folder().Archive().c_str(), "rb")) {
        char block[65536];
        size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.insert(bytes.end(), block, block + got);
        std::fclose(file);
    }
    return bytes;
}

// The pool of workers against the same packing one member after another, timed round by
// round beside it: "speedup" is how many times faster the pool packs. Every round checks that
// both made the same archive byte for byte; a round lasts seconds, so the count of rounds is
// fixed at enough for the fastest of each side to settle.
void BM_SavSave(benchmark::State& state) {
    if (!Folder().Ready()) {
        state.SkipWithError("cannot make the save folder");
        return;
    }
    FillTemporaryOverride();
    CBenchRatio ratio;
    int identical = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool saved = true;
        ratio.Reference([&] { saved = dimmCompressResourcesWith(Folder().Archive().c_str(), 0); });
        const std::vector<char> single = saved ? ArchiveBytes() : std::vector<char>();
        state.ResumeTiming();
        ratio.Measured([&] { saved = saved && dimmCompressResources(Folder().Archive().c_str()); });
        if (!saved || single.size() < AREA_SIZE / 16 || ArchiveBytes() != single) {
            state.SkipWithError("the pool's archive differs from the one packed member after member");
            break;
        }
        ++identical;
    }
    ratio.ReportSpeed(state, "speedup");
    state.counters["rounds_identical"] = identical;
    state.counters["workers"] = dimmPackingWorkers();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(AREA_COUNT * AREA_SIZE));
    dimmResetForTests();
}
BENCHMARK(BM_SavSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

void BM_SavLoad(benchmark::State& state) {
    if (!Folder().Ready()) {
        state.SkipWithError("cannot make the save folder");
        return;
    }
    FillTemporaryOverride();
    if (!dimmCompressResources(Folder().Archive().c_str())) {
        state.SkipWithError("save failed");
        return;
    }
    state.counters["archive_bytes"] = static_cast<double>(std::filesystem::file_size(Folder().Archive()));
    if (!LoadsBackWhole()) {
        state.SkipWithError("the load did not give back the 20 MB saved");
        dimmResetForTests();
        return;
    }
    for (auto _ : state) {
        if (!dimmUncompressResources(Folder().Archive().c_str())) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(AREA_COUNT * AREA_SIZE));
    dimmResetForTests();
}
BENCHMARK(BM_SavLoad)->Unit(benchmark::kMillisecond);

void BM_SavRoundTrip(benchmark::State& state) {
    if (!Folder().Ready()) {
        state.SkipWithError("cannot make the save folder");
        return;
    }
    FillTemporaryOverride();
    for (auto _ : state) {
        if (!dimmCompressResources(Folder().Archive().c_str()) || !dimmUncompressResources(Folder().Archive().c_str()))
            state.SkipWithError("round trip failed");
    }
    // The last round's archive, loaded into an empty table, holds every area as it was.
    if (!LoadsBackWhole()) state.SkipWithError("the round trip did not give back the 20 MB saved");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(AREA_COUNT * AREA_SIZE));
    dimmResetForTests();
}
BENCHMARK(BM_SavRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
