// Areas loaded, saved and run: Unmarshal and Marshal of an area of 200 actors and 5,000 vertices
// (doors and regions with long outlines), each against copying the image with memcpy; and
// AIUpdate of one area of 500 idle objects and of 12 areas of 300, against a plain walk that
// calls the same objects' update test. A run checks once that it did the work (the objects came
// back, every object ran).
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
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
#include <memory>
#include <vector>

namespace {

constexpr const char* LAYOUT = "BENCHWD";

// An object that counts its updates.
class CCountingObject : public CGameObject {
  public:
    bool DoAIUpdate(uint8_t, int) override {
        ++m_runs;
        return false;
    }
    int m_runs = 0;
};

class CAreaWorld {
  public:
    CAreaWorld() {
        m_app.m_pObjectGame = new CVanGame();
        m_app.m_pEngineWorld = new CScreenWorld();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        m_game->m_worldTimer.m_gameTime = 50000;
        const std::vector<unsigned char> wed = WriteWed(CWedFile{"V1.3", {{60, 50}}, 0, true}).bytes;
        Serve(LAYOUT, CGameArea::RESOURCE_TYPE_WED, wed);
        CBmpImage light;
        light.width = 60;
        light.height = 50;
        light.bits = 4;
        light.pixels.assign(60 * 50, 0);
        light.palette.assign(16, 0);
        Serve("BENCHWDLM", CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(light));
        // An area loads only with its search map: one cell of 16 x 12 pixels each over the
        // 3,840 x 3,200 pixels of the layout.
        CBmpImage search = light;
        search.width = 60 * 64 / 16;
        search.height = (50 * 64 + 11) / 12;
        search.pixels.assign(static_cast<size_t>(search.width) * search.height, 1);
        Serve("BENCHWDSR", CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(search));
    }
    ~CAreaWorld() { CGameObjectArray::Clean(); }

    static void Serve(const char* name, int type, const std::vector<unsigned char>& bytes) {
        CTextResources::Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // 200 actors with embedded creatures, 50 doors of 4 x 20 points and 50 regions of 20: 5,000
    // vertices.
    static std::vector<uint8_t> Image() {
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, LAYOUT, std::strlen(LAYOUT));
        // Living creatures: one without hit points loads dead and lies among the back objects.
        CCreatureWriter creatureWriter;
        creatureWriter.m_header.m_stats.m_hitPoints = 10;
        creatureWriter.m_header.m_stats.m_maxHitPointsBase = 10;
        const std::vector<uint8_t> creature = creatureWriter.Build();
        const std::string bytes(creature.begin(), creature.end());
        for (int i = 0; i < 200; ++i) {
            CAreaFileCreature actor{};
            actor.m_posX = static_cast<int16_t>(10 * i % 3000);
            actor.m_posY = static_cast<int16_t>(7 * i % 2000);
            actor.m_removalTime = CAreaFileCreature::REMOVAL_NEVER;
            actor.m_schedule = 0x00FFFFFF;
            actor.m_creatureResRef[0] = '*';
            writer.Actor(actor, bytes);
        }
        const auto outline = [](int n, int at) {
            std::vector<CAreaPoint> points;
            for (int i = 0; i < n; ++i)
                points.push_back(CAreaPoint{static_cast<uint16_t>(at + (i % 2) * 7 + i), static_cast<uint16_t>(i * i)});
            return points;
        };
        for (int i = 0; i < 50; ++i) {
            CAreaFileDoorObject door{};
            CAreaFileCodec::WriteName(CString("DOOR") + CString(std::to_string(i).c_str()), door.m_scriptName);
            writer.Door(door, outline(20, i), outline(20, i + 1), outline(20, i + 2), outline(20, i + 3));
            CAreaFileTriggerObject region{};
            writer.Region(region, outline(20, i));
        }
        return writer.Build();
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
};

void BM_AreaUnmarshal(benchmark::State& state) {
    CAreaWorld world;
    std::vector<uint8_t> image = CAreaWorld::Image();
    std::vector<uint8_t> copy(image.size());
    auto area = std::make_unique<CGameArea>(0);
    if (area->Unmarshal(image.data(), static_cast<int>(image.size()), 0) != 1) {
        state.SkipWithError("the area did not load");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        // Each round loads into a new area with an empty object table, outside its timing: the
        // actors of every earlier round would otherwise fill the table.
        area.reset();
        CGameObjectArray::Clean();
        area = std::make_unique<CGameArea>(0);
        ratio.Measured([&] { area->Unmarshal(image.data(), static_cast<int>(image.size()), 0); });
        ratio.Reference([&] {
            std::memcpy(copy.data(), image.data(), image.size());
            benchmark::DoNotOptimize(copy.data());
        });
    }
    area->SortLists();
    if (area->m_lVertSortFront.GetCount() < 200) state.SkipWithError("the actors did not load");
    ratio.Report(state, "ratio_to_memcpy");
}
BENCHMARK(BM_AreaUnmarshal)->Unit(benchmark::kMillisecond);

void BM_AreaMarshal(benchmark::State& state) {
    CAreaWorld world;
    std::vector<uint8_t> image = CAreaWorld::Image();
    auto area = std::make_unique<CGameArea>(0);
    if (area->Unmarshal(image.data(), static_cast<int>(image.size()), 0) != 1) {
        state.SkipWithError("the area did not load");
        return;
    }
    area->SortLists();
    std::vector<uint8_t> copy(image.size());
    CBenchRatio ratio;
    int size = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            uint8_t* data = nullptr;
            area->Marshal(&data, &size, 0);
            delete[] data;
        });
        ratio.Reference([&] {
            std::memcpy(copy.data(), image.data(), image.size());
            benchmark::DoNotOptimize(copy.data());
        });
    }
    if (size < static_cast<int>(5000 * sizeof(CAreaPoint))) state.SkipWithError("the image lost its vertices");
    ratio.Report(state, "ratio_to_memcpy");
}
BENCHMARK(BM_AreaMarshal)->Unit(benchmark::kMillisecond);

// areas loaded areas of objects each, updated once per round.
void AreaUpdates(benchmark::State& state, int areas, int objects) {
    CAreaWorld world;
    std::vector<CCountingObject*> all;
    for (int a = 0; a < areas; ++a) {
        auto* area = new CGameArea(static_cast<uint8_t>(a));
        area->m_bAreaLoaded = 1;
        world.m_game->m_gameAreas[a] = area;
        for (int i = 0; i < objects; ++i) {
            auto* object = new CCountingObject();
            object->m_objectType = CGameObject::TYPE_STATIC;
            CGameObjectArray::Add(&object->m_id, object, 0);
            object->AddToArea(area, CPoint(i * 7 % 3000, i * 13 % 2000), 0,
                              i % 2 == 0 ? CGameObject::LIST_FRONT : CGameObject::LIST_BACK);
            all.push_back(object);
        }
        area->SortLists();
    }
    world.m_game->m_visibleArea = 0;
    CBenchRatio ratio;
    int plain = 0;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            for (int a = 0; a < areas; ++a)
                world.m_game->m_gameAreas[a]->AIUpdate();
        });
        ratio.Reference([&] {
            for (CCountingObject* object : all)
                plain += object->DoAIUpdate(1, 0) ? 1 : 0;
            benchmark::DoNotOptimize(plain);
        });
    }
    // Each object ran once per measured round and once per reference round.
    for (CCountingObject* object : all) {
        if (object->m_runs < 2) {
            state.SkipWithError("an object was not run");
            break;
        }
    }
    ratio.Report(state, "ratio_to_plain_walk");
    state.SetItemsProcessed(state.iterations() * areas * objects);
}

void BM_AreaUpdateOneOf500(benchmark::State& state) { AreaUpdates(state, 1, 500); }
BENCHMARK(BM_AreaUpdateOneOf500)->Unit(benchmark::kMicrosecond);

void BM_AreaUpdateTwelveOf300(benchmark::State& state) { AreaUpdates(state, CVanGame::MAX_AREAS, 300); }
BENCHMARK(BM_AreaUpdateTwelveOf300)->Unit(benchmark::kMicrosecond);

} // namespace
