// The resource manager's hot paths: loading a main key file of 50,000 entries into the
// table (with a fresh Lua state each round, as start-up has), demanding a resource out of
// its BIFF archive, and scanning an override folder. The key-file load is reported as a
// ratio to a plain loop that reads the same file into a vector and sorts its entries by
// type and name without case.
// Demand maps the member and copies nothing, so its cost stays flat as the member grows,
// while reading every byte of the mapping (what a parser does) grows with the size.
#include "BenchRatio.h"
#include "BenchTempDir.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "ResourceWriters.h"
#include "app/QuorinLua.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

constexpr int KEY_ENTRIES = 50000;
const int64_t MEMBER_SIZES[] = {4 << 10, 1 << 20, 16 << 20};

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An installation, written once and removed when the program ends: a key file of
// KEY_ENTRIES resources and an archive holding one member of each benchmarked size.
class CBenchInstallation {
  public:
    CBenchInstallation() {
        std::error_code ec;
        m_root = m_dir.Root();
        if (m_root.empty()) return;
        std::filesystem::create_directories(m_root + "/data", ec);

        CBiffWriter biff;
        for (int64_t size : MEMBER_SIZES)
            biff.AddFile(std::string(static_cast<size_t>(size), 'r'));
        WriteBytes(m_root + "/data/base.bif", biff.Build());
        for (size_t i = 0; i < std::size(MEMBER_SIZES); ++i)
            m_memberOffsets.push_back(static_cast<int64_t>(biff.FileDataOffset(static_cast<uint32_t>(i))));

        CKeyFileWriter key;
        key.AddBif("data/base.bif");
        for (int i = 0; i < KEY_ENTRIES; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "R%07d", (i * 7919) % KEY_ENTRIES);
            key.AddResource(name, static_cast<uint16_t>(1000 + i % 30), CKeyFileWriter::Locator(0, i % 3));
        }
        for (size_t i = 0; i < std::size(MEMBER_SIZES); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "MEMBER%zu", i);
            key.AddResource(name, 5, CKeyFileWriter::Locator(0, static_cast<uint32_t>(i)));
        }
        WriteBytes(m_root + "/quorin.key", key.Build());
        m_ready = !ec;
    }

    bool Ready() const { return m_ready; }

    // Loads the key file into an empty manager.
    bool Load() const {
        installPath = m_root.c_str();
        return dimmLoadKeyFile();
    }

    std::string KeyPath() const { return m_root + "/quorin.key"; }
    std::string BiffPath() const { return m_root + "/data/base.bif"; }
    int64_t MemberOffset(size_t member) const { return m_memberOffsets[member]; }

  private:
    std::vector<int64_t> m_memberOffsets;
    CBenchTempDir m_dir;
    std::string m_root;
    bool m_ready = false;
};

CBenchInstallation& Installation() {
    static CBenchInstallation installation;
    if (g_lua == nullptr) g_lua = luaL_newstate();
    return installation;
}

// The plain reference: the key file read into a vector, its resource entries copied out
// and sorted by type, then name without case. Returns the number of entries sorted.
size_t ReadAndSortKeyFile(const std::string& path) {
    struct CEntry {
        uint16_t type;
        char name[9];
    };
    std::vector<unsigned char> bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0) return 0;
    if (fstat(fd, &status) == 0 && status.st_size > 24) {
        bytes.resize(static_cast<size_t>(status.st_size));
        if (read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) bytes.clear();
    }
    close(fd);
    if (bytes.empty()) return 0;
    uint32_t count = 0, offset = 0;
    std::memcpy(&count, bytes.data() + 12, 4);
    std::memcpy(&offset, bytes.data() + 20, 4);
    if (offset > bytes.size() || (bytes.size() - offset) / 14 < count) return 0;
    std::vector<CEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* at = bytes.data() + offset + static_cast<size_t>(i) * 14;
        std::memcpy(entries[i].name, at, 8);
        entries[i].name[8] = '\0';
        std::memcpy(&entries[i].type, at + 8, 2);
    }
    std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
        if (a.type != b.type) return a.type < b.type;
        return strcasecmp(a.name, b.name) < 0;
    });
    benchmark::DoNotOptimize(entries.data());
    return entries.size();
}

void BM_LoadKeyFile(benchmark::State& state) {
    CBenchInstallation& installation = Installation();
    if (!installation.Ready()) {
        state.SkipWithError("cannot write the installation");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        // Start-up interns every name in a new state: one that already holds the names of
        // earlier rounds would grow its registry by 50,000 references a round.
        dimmResetForTests();
        lua_close(g_lua);
        bootstrapLua();
        size_t sorted = 0;
        ratio.Reference([&] { sorted = ReadAndSortKeyFile(installation.KeyPath()); });
        if (sorted == 0) {
            state.SkipWithError("the reference read nothing");
            return;
        }
        state.ResumeTiming();
        bool loaded = false;
        ratio.Measured([&] { loaded = installation.Load(); });
        if (!loaded || resources.GetSize() != KEY_ENTRIES + static_cast<int>(std::size(MEMBER_SIZES))) {
            state.SkipWithError("key file not loaded");
            return;
        }
        benchmark::DoNotOptimize(resources.GetData());
    }
    ratio.Report(state);
    state.SetItemsProcessed(state.iterations() * KEY_ENTRIES);
}
BENCHMARK(BM_LoadKeyFile)->Unit(benchmark::kMillisecond);

CRes* Member(benchmark::State& state) {
    CBenchInstallation& installation = Installation();
    dimmResetForTests();
    if (!installation.Ready() || !installation.Load()) {
        state.SkipWithError("cannot load the installation");
        return nullptr;
    }
    char name[16];
    std::snprintf(name, sizeof name, "MEMBER%d", static_cast<int>(state.range(0)));
    return dimmGetResObject(CResRef(name), 5, false);
}

// Demand and drop: one mapping per round, whatever the member's size.
void BM_DemandBiffMember(benchmark::State& state) {
    CRes* res = Member(state);
    if (res == nullptr) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dimmDemand(res));
        dimmDump(res);
    }
    state.SetLabel(std::to_string(MEMBER_SIZES[state.range(0)] >> 10) + " KiB");
}
BENCHMARK(BM_DemandBiffMember)->DenseRange(0, 2);

// Demand, then read every byte the way a parser would: grows with the member's size.
void BM_DemandAndTouchEveryByte(benchmark::State& state) {
    CRes* res = Member(state);
    if (res == nullptr) return;
    for (auto _ : state) {
        const unsigned char* data = static_cast<const unsigned char*>(dimmDemand(res));
        unsigned sum = 0;
        for (uint32_t i = 0; i < res->m_nSize; ++i)
            sum += data[i];
        benchmark::DoNotOptimize(sum);
        dimmDump(res);
    }
    state.SetBytesProcessed(state.iterations() * MEMBER_SIZES[state.range(0)]);
    state.SetLabel(std::to_string(MEMBER_SIZES[state.range(0)] >> 10) + " KiB");
}
BENCHMARK(BM_DemandAndTouchEveryByte)->DenseRange(0, 2);

// One byte of every page of a mapping: what a parser that reads the whole member costs at least.
unsigned ReadEveryPage(const unsigned char* data, size_t size) {
    unsigned sum = 0;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (size_t at = 0; at < size; at += page)
        sum += data[at];
    return sum + (size > 0 ? data[size - 1] : 0);
}

// Demand, a read of every page and the drop, beside the plain way to the same bytes of the
// archive: fstat, mmap of the pages that hold them, the same read, munmap.
void BM_DemandAgainstPlainMapping(benchmark::State& state) {
    CRes* res = Member(state);
    if (res == nullptr) return;
    const size_t member = static_cast<size_t>(state.range(0));
    const int64_t size = MEMBER_SIZES[member];
    const int fd = open(Installation().BiffPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    const int64_t page = sysconf(_SC_PAGESIZE);
    const int64_t offset = Installation().MemberOffset(member);
    const int64_t start = offset - offset % page;
    const size_t span = static_cast<size_t>(offset + size - start);
    unsigned demanded = 0;
    unsigned plain = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto* data = static_cast<const unsigned char*>(dimmDemand(res));
            demanded = data != nullptr && res->m_nSize == size ? ReadEveryPage(data, res->m_nSize) : 0;
            dimmDump(res);
        });
        ratio.Reference([&] {
            struct stat status;
            if (fstat(fd, &status) != 0 || status.st_size < offset + size) return;
            void* map = mmap(nullptr, span, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
            if (map == MAP_FAILED) return;
            plain = ReadEveryPage(static_cast<const unsigned char*>(map) + (offset - start), static_cast<size_t>(size));
            munmap(map, span);
        });
    }
    close(fd);
    // Both read the member's bytes ('r' throughout).
    if (demanded == 0 || demanded != plain) {
        state.SkipWithError("the demand and the plain mapping did not read the same bytes");
        return;
    }
    ratio.Report(state, "ratio_to_plain_mapping");
    state.SetLabel(std::to_string(size >> 10) + " KiB");
}
BENCHMARK(BM_DemandAgainstPlainMapping)->DenseRange(0, 2);

constexpr int OVERRIDE_FILES = 2000;

// An installation whose override folder holds OVERRIDE_FILES loose files of ten types,
// written once and removed when the program ends.
class CBenchOverrideFolder {
  public:
    CBenchOverrideFolder() {
        std::error_code ec;
        m_root = m_dir.Root();
        if (m_root.empty()) return;
        std::filesystem::create_directories(m_root + "/override", ec);
        static const char* const EXTENSIONS[] = {"itm", "spl", "cre", "bam", "2da", "dlg", "wav", "sto", "bcs", "pro"};
        for (int i = 0; i < OVERRIDE_FILES; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/override/F%06d.%s", i, EXTENSIONS[i % 10]);
            std::ofstream(m_root + name) << "loose file";
        }
        m_ready = !ec;
    }

    bool Ready() const { return m_ready; }

    // An empty manager with the override slot and the temporary override.
    void Reset() const {
        dimmResetForTests();
        installPath = m_root.c_str();
        dimmAddOverride("install:/override", 0);
        dimmAddOverride("", 999);
    }

  private:
    CBenchTempDir m_dir;
    std::string m_root;
    bool m_ready = false;
};

CBenchOverrideFolder& OverrideFolder() {
    static CBenchOverrideFolder folder;
    if (g_lua == nullptr) g_lua = luaL_newstate();
    // One log line per slot and scan is not what is measured.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    return folder;
}

// The first scan: every file becomes a new resource object.
void BM_OverrideScanFirst(benchmark::State& state) {
    CBenchOverrideFolder& folder = OverrideFolder();
    if (!folder.Ready()) {
        state.SkipWithError("cannot write the override folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        folder.Reset();
        state.ResumeTiming();
        dimmScanOverrides("*", "*");
    }
    if (resources.GetSize() != OVERRIDE_FILES) state.SkipWithError("not every file became a resource");
    state.SetItemsProcessed(state.iterations() * OVERRIDE_FILES);
}
BENCHMARK(BM_OverrideScanFirst)->Unit(benchmark::kMillisecond);

// A rescan over objects that already point at their files (what every write, service
// reset and language switch costs).
void BM_OverrideRescan(benchmark::State& state) {
    CBenchOverrideFolder& folder = OverrideFolder();
    if (!folder.Ready()) {
        state.SkipWithError("cannot write the override folder");
        return;
    }
    folder.Reset();
    dimmScanOverrides("*", "*");
    for (auto _ : state)
        dimmScanOverrides("*", "*");
    state.SetItemsProcessed(state.iterations() * OVERRIDE_FILES);
}
BENCHMARK(BM_OverrideRescan)->Unit(benchmark::kMillisecond);

} // namespace
