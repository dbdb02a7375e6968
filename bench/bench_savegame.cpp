// Saving and loading the sample adventure's game on the real sample installation
// (BenchSampleInstallation.h): a new game from the initial game, the village, the woods and the
// barrow loaded, saved into a save folder (CVanGame::SaveGame: the game file, every area packed
// into the archive, each file synced, the swap) and loaded back from it (CVanGame::LoadGame),
// each reported as a share of the 33 ms frame with no reference: copying the folder's files with
// their syncs is not the work of a load, and the syncs of a copy swing with the disk far more than
// the save's work. The run fails when the folder holds no game file or the save does not load.
//
// The list: the save list of 200 save folders (CVanGame::GetSaveGames: the root put right, each
// entry checked and ordered), against a plain listing of the same folder.
#include "BenchSampleInstallation.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/QuDimm.h"
#include "game/vangame.h"

namespace {

constexpr const char* SAVE = "000000001-Bench";
constexpr const char* AREAS[] = {"VILLAGE", "WOODS", "BARROW"};
constexpr int LISTED_SAVES = 200;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_size > 0) {
        bytes.resize(static_cast<size_t>(status.st_size));
        if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
    }
    close(fd);
    return bytes;
}

bool WriteAllSynced(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    close(fd);
    return written;
}

// The game of the benchmarks: a new game from the initial game with the adventure's three areas.
// False when the installation has no initial game or an area does not load.
bool StartGame(CBenchSampleInstallation& sample) {
    CVanGame& game = sample.Game();
    if (!game.NewGame(0, 0)) return false;
    for (const char* area : AREAS)
        if (sample.LoadArea(area) < 0) return false;
    sample.ShowArea(0);
    game.m_pGameAreaMaster = game.m_gameAreas[0];
    return true;
}

std::string SaveFolder(CVanGame& game) { return dimmResolveFileName(game.GetDirSave(0, SAVE, 0)); }

// The benchmarks' game under the benchmarks' save name, saved once when asked; null, with the
// benchmark skipped, when the installation, its new game or the save fails.
CVanGame* BenchGame(benchmark::State& state, bool saved) {
    CBenchSampleInstallation* sample = CBenchSampleInstallation::GetOrSkip(state);
    if (sample == nullptr) return nullptr;
    if (!StartGame(*sample)) {
        state.SkipWithError("the sample's new game did not start with its areas");
        return nullptr;
    }
    CVanGame& game = sample->Game();
    game.m_saveGameName = SAVE;
    if (saved && !game.SaveGame(0, 0, 0, 0)) {
        state.SkipWithError("the game was not saved");
        return nullptr;
    }
    return &game;
}

void BM_SaveGame(benchmark::State& state) {
    CVanGame* started = BenchGame(state, false);
    if (started == nullptr) return;
    CVanGame& game = *started;
    CBenchFrameShare share;
    const std::string folder = SaveFolder(game);
    for (auto _ : state) {
        bool saved = false;
        share.Measured([&] { saved = game.SaveGame(0, 0, 0, 0); });
        if (!saved || access((folder + "/KORVAN.gam").c_str(), R_OK) != 0) {
            state.SkipWithError("the save folder holds no game file");
            return;
        }
    }
    share.Report(state);
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadGame(benchmark::State& state) {
    CVanGame* started = BenchGame(state, true);
    if (started == nullptr) return;
    CVanGame& game = *started;
    CBenchFrameShare share;
    for (auto _ : state) {
        bool loaded = false;
        share.Measured([&] { loaded = game.LoadGame(0, 0); });
        if (!loaded || game.m_gameAreas[game.m_visibleArea] == nullptr) {
            state.SkipWithError("the save did not load");
            return;
        }
    }
    share.Report(state);
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveList(benchmark::State& state) {
    CVanGame* started = BenchGame(state, true);
    if (started == nullptr) return;
    CVanGame& game = *started;
    const std::string root = dimmResolveFileName(game.GetDirSaveRoot(0, "home:/"));
    const std::vector<uint8_t> file = ReadAll(SaveFolder(game) + "/KORVAN.gam");
    // What the root already lists (this save, the load benchmark's copy when it ran first, and the
    // folders of an earlier run of this benchmark, which the library calls again to pick a count).
    const size_t before = game.GetSaveGames(0, 0, 0, 0, 0, 0).size();
    size_t created = 0;
    for (int i = 0; i < LISTED_SAVES; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%09d-Save", i + 2);
        const std::string folder = root + "/" + name;
        if (mkdir(folder.c_str(), 0755) == 0) ++created;
        WriteAllSynced(folder + "/KORVAN.gam", file);
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        size_t listed = 0;
        ratio.Measured([&] { listed = game.GetSaveGames(0, 0, 0, 0, 0, 0).size(); });
        if (listed != before + created) {
            state.SkipWithError(("the list does not hold every save: " + std::to_string(listed) + " of " +
                                 std::to_string(before + created))
                                    .c_str());
            return;
        }
        ratio.Reference([&] {
            size_t entries = 0;
            if (DIR* dir = opendir(root.c_str())) {
                while (readdir(dir) != nullptr)
                    ++entries;
                closedir(dir);
            }
            benchmark::DoNotOptimize(entries);
        });
    }
    ratio.Report(state);
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

} // namespace
