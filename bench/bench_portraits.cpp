// The player's own portraits (CVanGame::GetPortraits: every bitmap of the portraits folder
// opened for its size, the names checked and sorted) over a folder of 500 bitmaps, against a
// plain listing of the same folder's file names. The run fails unless all 500 are listed.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "game/vangame.h"

namespace fs = std::filesystem;

namespace {

constexpr int PORTRAITS = 500;

// A portrait-sized bitmap, as the player's own are.
std::vector<unsigned char> Portrait() {
    CBmpImage image;
    image.width = 110;
    image.height = 170;
    image.bits = 8;
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    image.palette.assign(256, 0);
    return CBmpWriter::Build(image);
}

// A temporary home whose portraits folder holds PORTRAITS bitmaps; removed at the end.
class CPortraitHome {
  public:
    CPortraitHome() {
        char pattern[] = "/tmp/bench_portraits_XXXXXX";
        m_home = mkdtemp(pattern) != nullptr ? fs::path(pattern) : fs::path();
        if (m_home.empty()) return;
        fs::create_directories(m_home / "portraits");
        const std::vector<unsigned char> portrait = Portrait();
        for (int i = 0; i < PORTRAITS; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "P%05dL.bmp", i);
            std::ofstream(m_home / "portraits" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(portrait.data()), static_cast<std::streamsize>(portrait.size()));
        }
        homePath = m_home.string().c_str();
    }
    ~CPortraitHome() {
        std::error_code ignored;
        if (!m_home.empty()) fs::remove_all(m_home, ignored);
    }
    CPortraitHome(const CPortraitHome&) = delete;
    CPortraitHome& operator=(const CPortraitHome&) = delete;
    fs::path Folder() const { return m_home / "portraits"; }
    bool Made() const { return !m_home.empty(); }

  private:
    fs::path m_home;
};

void BM_Portraits(benchmark::State& state) {
    CPortraitHome home;
    if (!home.Made()) {
        state.SkipWithError("no temporary home");
        return;
    }
    const std::string folder = home.Folder().string();
    CBenchRatio ratio;
    for (auto _ : state) {
        int listed = 0;
        ratio.Measured([&] {
            CStringList* names = CVanGame::GetPortraits();
            listed = names->GetCount();
            delete names;
        });
        if (listed != PORTRAITS) {
            state.SkipWithError("the portraits folder's bitmaps are not all listed");
            return;
        }
        ratio.Reference([&] {
            std::vector<std::string> names;
            if (DIR* dir = opendir(folder.c_str())) {
                while (const dirent* entry = readdir(dir))
                    names.emplace_back(entry->d_name);
                closedir(dir);
            }
            benchmark::DoNotOptimize(names);
        });
    }
    ratio.Report(state);
}
BENCHMARK(BM_Portraits)->Unit(benchmark::kMicrosecond);

} // namespace
