// The area's list merge: SortLists in one update of the visible area with 300 front objects that
// each moved a little since the last update (the resort of every fifth tick), without and with
// queued additions (five objects leave and five arrive per update, their removals and insertions
// applied in the same merge). The reference sorts the same 300 y values in a plain array with
// std::sort. A burst: 2,000 or 20,000 objects arrive in one update (one projectile per ray of a
// wide fan, a crowd made at once) and have all moved anywhere by the next resort; both merges
// against sorting as many values twice, a ratio that must stay about the same at both counts.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"

#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int OBJECTS = 300;
constexpr int ARRIVALS = 5;

class CSortWorld {
  public:
    explicit CSortWorld(int count = OBJECTS) {
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[0] = m_area;
        m_game->m_visibleArea = 0;
        srand(1);
        for (int i = 0; i < count; ++i)
            m_objects.push_back(Place());
        m_area->SortLists();
    }
    ~CSortWorld() { CGameObjectArray::Clean(); }

    // A new object queued for the front list somewhere in the area.
    CGameObject* Place() {
        CGameObject* object = new CGameObject();
        object->m_objectType = CGameObject::TYPE_STATIC;
        CGameObjectArray::Add(&object->m_id, object, 0);
        object->AddToArea(m_area, CPoint(rand() % 4000, rand() % 3000), 0, CGameObject::LIST_FRONT);
        return object;
    }
    // Every object steps up to 3 pixels up or down; on a tick that resorts the front list.
    void Move() {
        for (CGameObject* object : m_objects)
            object->m_pos.y += rand() % 7 - 3;
        m_game->m_worldTimer.m_gameTime += CGameArea::RESORT_PERIOD;
    }
    // The oldest few leave and come back elsewhere, queued as new arrivals (the same objects,
    // so the object table does not fill up over a long run).
    void Exchange() {
        for (int i = 0; i < ARRIVALS; ++i) {
            CGameObject* object = m_objects.front();
            m_objects.erase(m_objects.begin());
            object->RemoveFromArea();
            object->AddToArea(m_area, CPoint(rand() % 4000, rand() % 3000), 0, CGameObject::LIST_FRONT);
            m_objects.push_back(object);
        }
    }
    // The front list holds every object, by increasing y.
    bool Sorted() const {
        if (m_area->m_lVertSortFront.GetCount() != static_cast<int>(m_objects.size())) return false;
        int last = -1 << 30;
        POSITION pos = m_area->m_lVertSortFront.GetHeadPosition();
        while (pos != nullptr) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) != CGameObjectArray::SUCCESS)
                return false;
            if (object->m_pos.y < last) return false;
            last = object->m_pos.y;
        }
        return true;
    }
    std::vector<int> Heights() const {
        std::vector<int> heights;
        for (const CGameObject* object : m_objects)
            heights.push_back(object->m_pos.y);
        return heights;
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    std::vector<CGameObject*> m_objects;
};

void SortLists(benchmark::State& state, bool additions) {
    CSortWorld world;
    world.Move();
    if (additions) world.Exchange();
    world.m_area->SortLists();
    if (!world.Sorted()) {
        state.SkipWithError("the front list was not sorted");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        world.Move();
        if (additions) world.Exchange();
        std::vector<int> heights = world.Heights();
        state.ResumeTiming();
        ratio.Measured([&] { world.m_area->SortLists(); });
        ratio.Reference([&] {
            std::sort(heights.begin(), heights.end());
            benchmark::DoNotOptimize(heights.data());
        });
    }
    if (!world.Sorted()) {
        state.SkipWithError("the front list lost objects or its order");
        return;
    }
    ratio.Report(state, "ratio_to_std_sort");
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

void SortBurst(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CSortWorld world(count);
    CBenchRatio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        for (CGameObject* object : world.m_objects)
            object->RemoveFromArea();
        world.m_area->SortLists();
        for (CGameObject* object : world.m_objects)
            object->AddToArea(world.m_area, CPoint(rand() % 4000, rand() % 3000), 0, CGameObject::LIST_FRONT);
        std::vector<int> heights = world.Heights();
        state.ResumeTiming();
        ratio.Measured([&] {
            world.m_area->SortLists();
            for (CGameObject* object : world.m_objects)
                object->m_pos.y = rand() % 3000;
            world.m_game->m_worldTimer.m_gameTime += CGameArea::RESORT_PERIOD;
            world.m_area->SortLists();
        });
        ratio.Reference([&] {
            std::vector<int> copy = heights;
            std::sort(copy.begin(), copy.end());
            for (int& height : copy)
                height = rand() % 3000;
            std::sort(copy.begin(), copy.end());
            benchmark::DoNotOptimize(copy.data());
        });
    }
    if (!world.Sorted()) {
        state.SkipWithError("the front list lost objects or its order");
        return;
    }
    ratio.Report(state, "ratio_to_std_sort");
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

static void BM_SortListsMoving(benchmark::State& state) { SortLists(state, false); }
BENCHMARK(BM_SortListsMoving)->Unit(benchmark::kMicrosecond);

static void BM_SortListsMovingWithArrivals(benchmark::State& state) { SortLists(state, true); }
BENCHMARK(BM_SortListsMovingWithArrivals)->Unit(benchmark::kMicrosecond);

static void BM_SortListsBurst(benchmark::State& state) { SortBurst(state); }
BENCHMARK(BM_SortListsBurst)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
