// A game of 12 areas loaded through the session (CVanGame::LoadArea: a free slot, the area file
// with its 40 actors, its layout, light and search maps, the entry spawn and the placement of the
// kept creatures), every slot filled, against reading the same bytes alone: a copy of each area's
// image and of the layout's three resources. Each round frees the areas and empties the object
// table outside its timing. A run fails when an area did not load or lost its actors.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

#include "AreaWriter.h"
#include "BenchRatio.h"
#include "CreatureWriter.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* LAYOUT = "BENCHLW";
constexpr int AREAS = CVanGame::MAX_AREAS;
constexpr int ACTORS = 40;

class CLoadWorld {
  public:
    CLoadWorld() {
        m_app.m_pObjectGame = new CVanGame();
        m_app.m_pEngineWorld = new CScreenWorld();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        m_game->m_worldTimer.m_gameTime = 50000;
        m_bytes.push_back(WriteWed(CWedFile{"V1.3", {{20, 16}}, 0, true}).bytes);
        Serve(LAYOUT, CGameArea::RESOURCE_TYPE_WED, m_bytes.back());
        CBmpImage light;
        light.width = 20;
        light.height = 16;
        light.bits = 4;
        light.pixels.assign(20 * 16, 0);
        light.palette.assign(16, 0);
        m_bytes.push_back(CBmpWriter::Build(light));
        Serve((std::string(LAYOUT) + "LM").c_str(), CGameArea::RESOURCE_TYPE_BITMAP, m_bytes.back());
        // One search cell of 16 x 12 pixels each over the layout's 1,280 x 1,024 pixels.
        CBmpImage search = light;
        search.width = 20 * 64 / 16;
        search.height = (16 * 64 + 11) / 12;
        search.pixels.assign(static_cast<size_t>(search.width) * search.height, 1);
        m_bytes.push_back(CBmpWriter::Build(search));
        Serve((std::string(LAYOUT) + "SR").c_str(), CGameArea::RESOURCE_TYPE_BITMAP, m_bytes.back());
        const std::vector<unsigned char> image = Image();
        for (int a = 0; a < AREAS; ++a) {
            m_names.push_back("BENCHA" + std::to_string(10 + a));
            m_bytes.push_back(image);
            Serve(m_names.back().c_str(), CGameArea::RESOURCE_TYPE_AREA, image);
        }
    }
    ~CLoadWorld() {
        FreeAll();
        CGameObjectArray::Clean();
    }

    static void Serve(const char* name, int type, const std::vector<unsigned char>& bytes) {
        CTextResources::Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // An area over the layout with ACTORS living creatures embedded in it.
    static std::vector<unsigned char> Image() {
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, LAYOUT, std::strlen(LAYOUT));
        CCreatureWriter creatureWriter;
        creatureWriter.m_header.m_stats.m_hitPoints = 10;
        creatureWriter.m_header.m_stats.m_maxHitPointsBase = 10;
        const std::vector<uint8_t> creature = creatureWriter.Build();
        const std::string bytes(creature.begin(), creature.end());
        for (int i = 0; i < ACTORS; ++i) {
            CAreaFileCreature actor{};
            actor.m_posX = static_cast<int16_t>(40 + 29 * i % 1200);
            actor.m_posY = static_cast<int16_t>(40 + 17 * i % 900);
            actor.m_removalTime = CAreaFileCreature::REMOVAL_NEVER;
            actor.m_schedule = 0x00FFFFFF;
            actor.m_creatureResRef[0] = '*';
            writer.Actor(actor, bytes);
        }
        const std::vector<uint8_t> image = writer.Build();
        return std::vector<unsigned char>(image.begin(), image.end());
    }

    // Loads every area; whether each took a slot with its actors.
    bool LoadAll() {
        bool loaded = true;
        for (const std::string& name : m_names) {
            CGameArea* area = m_game->LoadArea(CString(name.c_str()), CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
            loaded = loaded && area != nullptr;
        }
        return loaded;
    }
    bool AllHoldTheirActors() {
        for (CGameArea* area : m_game->m_gameAreas) {
            if (area == nullptr) return false;
            area->SortLists();
            if (area->m_lVertSortFront.GetCount() + area->m_lVertSortBack.GetCount() < ACTORS) return false;
        }
        return true;
    }
    void FreeAll() {
        m_game->m_bInDestroyGame = 1;
        for (CGameArea*& area : m_game->m_gameAreas) {
            if (m_game->m_pGameAreaMaster == area) m_game->m_pGameAreaMaster = nullptr;
            delete area;
            area = nullptr;
        }
        m_game->m_bInDestroyGame = 0;
        m_game->m_visibleArea = 0;
    }
    // Copies the bytes an area load reads: every area image and, for each, the layout's three.
    void ReadBytes(std::vector<unsigned char>& copy) {
        for (int a = 0; a < AREAS; ++a) {
            for (size_t b : {size_t{0}, size_t{1}, size_t{2}, size_t{3} + static_cast<size_t>(a)}) {
                const std::vector<unsigned char>& bytes = m_bytes[b];
                if (copy.size() < bytes.size()) copy.resize(bytes.size());
                std::memcpy(copy.data(), bytes.data(), bytes.size());
                benchmark::DoNotOptimize(copy.data());
            }
        }
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    std::vector<std::string> m_names;
    std::vector<std::vector<unsigned char>> m_bytes; // layout, light map, search map, then areas
};

void BM_LoadTwelveAreas(benchmark::State& state) {
    CLoadWorld world;
    if (!world.LoadAll() || !world.AllHoldTheirActors()) {
        state.SkipWithError("the areas did not load with their actors (see the log)");
        return;
    }
    world.FreeAll();
    CGameObjectArray::Clean();
    std::vector<unsigned char> copy;
    CBenchRatio ratio;
    bool loaded = true;
    for (auto _ : state) {
        ratio.Measured([&] { loaded = world.LoadAll() && loaded; });
        state.PauseTiming();
        loaded = world.AllHoldTheirActors() && loaded;
        world.FreeAll();
        CGameObjectArray::Clean();
        state.ResumeTiming();
        ratio.Reference([&] { world.ReadBytes(copy); });
    }
    if (!loaded) state.SkipWithError("a round left an area unloaded or without its actors");
    ratio.Report(state, "ratio_to_reading_bytes");
}
BENCHMARK(BM_LoadTwelveAreas)->Unit(benchmark::kMillisecond);

} // namespace
