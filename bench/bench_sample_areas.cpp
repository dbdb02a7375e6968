// The sample adventure's areas on the real sample installation (BenchSampleInstallation.h).
//
// Loading: VILLAGE, WOODS and BARROW loaded in turn through the session's area loading (the area
// file, its light, height and search maps, tile layout, creatures, their scripts and spawns),
// against reading the bytes of the same resources from the key file and the archive alone: the
// key file read and searched for their entries, the archive's tables read, and each resource's
// bytes read from it. The resources are those the loaded areas hold in the resource manager. Each
// round frees the areas, drops the bytes they left in the manager and forgets the cached scripts,
// so the next load reads and parses them again, as the game's first visit of each area does.
//
// Ticking: one logic frame of WOODS (the path service, then the application's update: its messages
// and the world screen's frame, which runs the game script, the weather, the clock and the area's
// and its objects' AI update) with the party (the hero and the ranger at the road from the
// village), the three wolves and the rain the area's script starts, against the 33 ms of a frame at
// 30 frames a second. The run fails when it does not rain, the rain does not set in (its level
// stays 0) or no creature moved over the measured ticks.
#include "BenchSampleInstallation.h"
#include "BenchShortPass.h"

#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "area/cweather.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* AREAS[] = {"VILLAGE", "WOODS", "BARROW"};
constexpr unsigned LOAD_SEED = 1;

// -- The plain reference: the key file and the archive read with nothing of the resource manager.

std::vector<uint8_t> ReadWhole(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat status;
    if (fstat(fd, &status) == 0 && status.st_size > 0) {
        bytes.resize(static_cast<size_t>(status.st_size));
        if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
    }
    close(fd);
    return bytes;
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t Half(const std::vector<uint8_t>& bytes, size_t at) {
    uint16_t value = 0;
    if (at + 2 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// A resource the reference reads: its name and type as the key file holds them.
struct CWanted {
    std::string name;
    uint16_t type;
    bool operator<(const CWanted& other) const {
        return type != other.type ? type < other.type : strcasecmp(name.c_str(), other.name.c_str()) < 0;
    }
};

// Reads the wanted resources of the installation's one archive: the key file's entries give
// their locators, the archive's file and tileset tables their places. Returns the bytes read, 0
// when a resource is not found in the key or the archive.
uint64_t ReadFromKeyAndArchive(const std::string& folder, const std::vector<CWanted>& wanted,
                               std::vector<uint8_t>& buffer) {
    const std::vector<uint8_t> key = ReadWhole(folder + "/quorin.key");
    if (key.size() < 24 || std::memcmp(key.data(), "KEY V1  ", 8) != 0) return 0;
    const uint32_t archives = Word(key, 8);
    const uint32_t entries = Word(key, 12);
    const uint32_t archiveTable = Word(key, 16);
    const uint32_t entryTable = Word(key, 20);
    if (archives != 1 || archiveTable + 12 > key.size() || entryTable + uint64_t{entries} * 14 > key.size()) return 0;
    // The archive's name, relative to the installation.
    const uint32_t nameOffset = Word(key, archiveTable + 4);
    const uint16_t nameLength = Half(key, archiveTable + 8);
    if (nameOffset + nameLength > key.size() || nameLength == 0) return 0;
    std::string archiveName(reinterpret_cast<const char*>(key.data() + nameOffset), nameLength);
    archiveName.resize(strnlen(archiveName.c_str(), archiveName.size()));
    std::replace(archiveName.begin(), archiveName.end(), '\\', '/');

    std::vector<uint32_t> locators;
    locators.reserve(wanted.size());
    for (const CWanted& resource : wanted) {
        bool found = false;
        for (uint32_t entry = 0; entry < entries && !found; ++entry) {
            const size_t at = entryTable + static_cast<size_t>(entry) * 14;
            char name[9] = {};
            std::memcpy(name, key.data() + at, 8);
            if (Half(key, at + 8) != resource.type || strcasecmp(name, resource.name.c_str()) != 0) continue;
            locators.push_back(Word(key, at + 10));
            found = true;
        }
        if (!found) return 0;
    }

    const int fd = open((folder + "/" + archiveName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::vector<uint8_t> header(20);
    uint64_t total = 0;
    if (pread(fd, header.data(), header.size(), 0) == 20 && std::memcmp(header.data(), "BIFFV1  ", 8) == 0) {
        const uint32_t files = Word(header, 8);
        const uint32_t tilesets = Word(header, 12);
        std::vector<uint8_t> tables(static_cast<size_t>(files) * 16 + static_cast<size_t>(tilesets) * 20);
        if (pread(fd, tables.data(), tables.size(), Word(header, 16)) == static_cast<ssize_t>(tables.size())) {
            for (uint32_t locator : locators) {
                const uint32_t tileset = (locator >> 14) & 0x3F;
                uint64_t offset = 0, length = 0;
                if (tileset == 0) {
                    const uint32_t file = locator & 0x3FFF;
                    for (uint32_t row = 0; row < files && length == 0; ++row) {
                        const size_t at = static_cast<size_t>(row) * 16;
                        if ((Word(tables, at) & 0x3FFF) != file) continue;
                        offset = Word(tables, at + 4);
                        length = Word(tables, at + 8);
                    }
                } else {
                    for (uint32_t row = 0; row < tilesets && length == 0; ++row) {
                        const size_t at = static_cast<size_t>(files) * 16 + static_cast<size_t>(row) * 20;
                        if (((Word(tables, at) >> 14) & 0x3F) != tileset) continue;
                        offset = Word(tables, at + 4);
                        length = uint64_t{Word(tables, at + 8)} * Word(tables, at + 12);
                    }
                }
                if (length == 0) {
                    total = 0;
                    break;
                }
                buffer.resize(std::max<size_t>(buffer.size(), length));
                if (pread(fd, buffer.data(), length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length)) {
                    total = 0;
                    break;
                }
                benchmark::DoNotOptimize(buffer.data());
                total += length;
            }
        }
    }
    close(fd);
    return total;
}

// -- What the areas leave in the resource manager.

// The archive's resources that hold bytes now.
std::set<CRes*> HeldArchiveResources() {
    std::set<CRes*> held;
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        if (res != nullptr && res->m_pData != nullptr && res->m_nZipIndex == -1 && res->m_nOverrideIndex == -1)
            held.insert(res);
    }
    return held;
}

std::set<CRes*> Without(const std::set<CRes*>& all, const std::set<CRes*>& before) {
    std::set<CRes*> rest;
    std::set_difference(all.begin(), all.end(), before.begin(), before.end(), std::inserter(rest, rest.end()));
    return rest;
}

uint64_t HeldBytes(const std::set<CRes*>& held) {
    uint64_t total = 0;
    for (CRes* res : held)
        total += uint64_t{res->m_nSize} * std::max<uint32_t>(res->m_nCount, 1);
    return total;
}

void BM_SampleAreasLoad(benchmark::State& state) {
    CBenchSampleInstallation* sample = CBenchSampleInstallation::GetOrSkip(state);
    if (sample == nullptr) return;
    sample->NewGame();
    sample->ForgetCachedScripts();
    const std::set<CRes*> before = HeldArchiveResources();
    int slots[std::size(AREAS)] = {};
    // Every round loads from the same random state: a creature's first pose is a random pick (a
    // paper doll's first head turn starts at a random frame, read from its general file at once;
    // its other head turns read that file when first drawn), so which files a load has read
    // depends on the draws before it.
    const auto load = [&] {
        srand(LOAD_SEED);
        bool loaded = true;
        for (size_t area = 0; area < std::size(AREAS); ++area) {
            slots[area] = sample->LoadArea(AREAS[area]);
            loaded = loaded && slots[area] >= 0;
        }
        return loaded;
    };
    // What the areas leave behind when they go is dropped after each round: the bytes they left in
    // the manager and the parsed scripts the application caches (the game's first visit of an area
    // reads and parses its creatures' scripts).
    const auto unload = [&] {
        for (int slot : slots)
            sample->FreeArea(slot);
        for (CRes* res : Without(HeldArchiveResources(), before))
            dimmDump(res);
        sample->ForgetCachedScripts();
    };
    if (!load()) {
        state.SkipWithError("the sample's areas did not load (see the log)");
        return;
    }
    const std::set<CRes*> read = Without(HeldArchiveResources(), before);
    std::vector<CWanted> wanted;
    std::map<uint16_t, int> kinds;
    for (CRes* res : read) {
        wanted.push_back(CWanted{res->m_pName, static_cast<uint16_t>(res->m_nType)});
        ++kinds[static_cast<uint16_t>(res->m_nType)];
    }
    std::sort(wanted.begin(), wanted.end());
    const uint64_t heldBytes = HeldBytes(read);
    unload();

    std::vector<uint8_t> buffer;
    uint64_t referenceBytes = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        bool loaded = false;
        ratio.Measured([&] { loaded = load(); });
        state.PauseTiming();
        // Each round reads the same resources again: they were dropped after the round before.
        const std::set<CRes*> again = Without(HeldArchiveResources(), before);
        if (!loaded || again != read || HeldBytes(again) != heldBytes) {
            // The resources that differ, each with its type, name the fault.
            std::string differing;
            for (const std::set<CRes*>* side : {&again, &read}) {
                for (CRes* res : Without(*side, side == &again ? read : again)) {
                    differing += side == &again ? " +" : " -";
                    differing += res->m_pName;
                    differing += '.';
                    differing += quTypeToExt(static_cast<int>(res->m_nType));
                }
            }
            state.SkipWithError(("the areas did not load again with the same resources:" + differing).c_str());
            return;
        }
        unload();
        ratio.Reference(
            [&] { referenceBytes = ReadFromKeyAndArchive(CBenchSampleInstallation::FOLDER, wanted, buffer); });
        if (referenceBytes != heldBytes) {
            state.SkipWithError("the reference did not read the bytes the areas hold from the key file and archive");
            return;
        }
        state.ResumeTiming();
    }
    ratio.Report(state);
    state.counters["resources"] = static_cast<double>(wanted.size());
    state.counters["KiB"] = static_cast<double>(heldBytes) / 1024.0;
    std::string label;
    for (const auto& [type, count] : kinds) {
        if (!label.empty()) label += ", ";
        label += std::to_string(count);
        label += ' ';
        label += quTypeToExt(type);
    }
    state.SetLabel(label);
}
BENCHMARK(BM_SampleAreasLoad)->Unit(benchmark::kMillisecond)->Iterations(30);

// -- One tick of the woods.

// Every creature of the area's drawing lists and where it stands.
std::map<int32_t, CPoint> CreaturePositions(CGameArea& area) {
    std::map<int32_t, CPoint> positions;
    for (CList<int32_t, int32_t>* list :
         {&area.m_lVertSortFront, &area.m_lVertSortBack, &area.m_lVertSortFlight, &area.m_lVertSortUnder}) {
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            const int32_t id = list->GetNext(pos);
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
            if (object->GetObjectType() == CGameObject::TYPE_SPRITE) positions[id] = object->m_pos;
        }
    }
    return positions;
}

constexpr double FRAME_MS = 1000.0 / 30.0;
// The most frames run before the measured ones for the area's script to start the rain (its first
// pass comes within a few).
constexpr int SETTLING_TICKS = 30;
// 20 game seconds: the wolves see the party, run at it and fight.
constexpr int MEASURED_TICKS = 600;

void BM_SampleWoodsTick(benchmark::State& state) {
    CBenchSampleInstallation* sample = CBenchSampleInstallation::GetOrSkip(state);
    if (sample == nullptr) return;
    sample->NewGame();
    CVanGame& game = sample->Game();
    CScreenWorld* world = sample->Application().GetEngineWorld();
    const int slot = sample->LoadArea("WOODS");
    if (world == nullptr || slot < 0) {
        state.SkipWithError("the woods did not load (see the log)");
        return;
    }
    CGameArea& woods = *game.m_gameAreas[slot];
    sample->ShowArea(slot);
    // The party arrives by the road from the village, where the woods' entrance puts it.
    for (const auto& [name, point] : {std::pair{"HERO", CPoint(60, 224)}, std::pair{"RANGER", CPoint(60, 248)}}) {
        CGameSprite* member = CBenchSampleInstallation::PlaceCreature(woods, name, point);
        if (member == nullptr || member->JoinParty(false) != CGameSprite::ACTION_DONE) {
            state.SkipWithError((std::string("the ") + name + " did not join the party in the woods").c_str());
            return;
        }
    }
    for (int tick = 0; tick < SETTLING_TICKS && world->m_weather.m_nWeatherType != CWeather::KIND_RAIN; ++tick)
        sample->RunLogicFrame();
    if (world->m_weather.m_nWeatherType != CWeather::KIND_RAIN) {
        state.SkipWithError("it does not rain in the woods: the area's script did not start the weather");
        return;
    }
    const std::map<int32_t, CPoint> start = CreaturePositions(woods);

    double total = 0, worst = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        sample->RunLogicFrame();
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        total += took;
        worst = std::max(worst, took);
    }

    const std::map<int32_t, CPoint> end = CreaturePositions(woods);
    int moved = 0;
    for (const auto& [id, point] : start) {
        const auto found = end.find(id);
        if (found != end.end() && found->second != point) ++moved;
    }
    if (moved == 0) {
        state.SkipWithError("no creature of the woods moved over the measured ticks");
        return;
    }
    if (world->m_weather.m_nWeatherType != CWeather::KIND_RAIN || world->m_weather.m_nWeatherLevel == 0) {
        state.SkipWithError("the rain did not set in over the measured ticks");
        return;
    }
    state.counters["creatures"] = static_cast<double>(start.size());
    state.counters["moved"] = moved;
    // The mean tick and the slowest one, each as a share of the frame.
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["ms"] = mean;
    state.counters["frame_share"] = mean / FRAME_MS;
    state.counters["worst_ms"] = worst;
    state.counters["worst_frame_share"] = worst / FRAME_MS;
    state.SetLabel("against a frame of 33.3 ms");
}
BENCHMARK(BM_SampleWoodsTick)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_TICKS)->UseRealTime();
// The short pass: enough ticks for the rain to set in (its first level comes ten seconds after
// it starts).
QU_BENCH_SHORT_PASS(BM_SampleWoodsTick, 330);

} // namespace
