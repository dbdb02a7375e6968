// Status triggers in a crowded area: SEE (the nearest enemy in sight) and NUMCREATUREVISIBLE
// (everyone in visual range) evaluated by one creature among 500, each evaluation as a share of
// the 33 ms frame.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int CROWD = 500;
constexpr int EVALUATIONS = 100;
constexpr int WIDTH = 4000;
constexpr int HEIGHT = 3000;

// One loaded area of 4000 x 3000 pixels with CROWD creatures scattered over it, a tenth of them
// enemies, and the observer in the middle with one enemy in sight.
class CCrowd {
  public:
    CCrowd() {
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_gameTime = 100;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = m_area; // not the visible one: its front list is not resorted
        // Open ground under the whole area (cells of 16 x 12 pixels): sight is cast over the
        // search map, and an area without one sees nobody.
        std::vector<uint8_t> ground(static_cast<size_t>(WIDTH / 16) * (HEIGHT / 12), 1);
        m_area->m_searchBitmap.SetPixels(m_area, ground.data(), WIDTH / 16, HEIGHT / 12, 4);
        m_area->m_cVantorix.m_areaSize = CSize(WIDTH, HEIGHT);
        srand(1);
        for (int i = 0; i < CROWD; ++i) {
            const uint8_t side = i % 10 == 0 ? CAIObjectType::EA_ENEMY : CAIObjectType::EA_NEUTRAL;
            // The first enemy stands a little away from the observer, so SEE always finds one.
            const CPoint point = i == 0 ? CPoint(2300, 1600) : CPoint(rand() % WIDTH, rand() % HEIGHT);
            CGameSprite* creature = Place(point);
            creature->SetAIType(CAIObjectType(side, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        }
        m_observer = Place(CPoint(2000, 1500));
        m_observer->SetAIType(CAIObjectType(CAIObjectType::EA_PC, 1, 1, 2, 0, 1, 0, m_observer->m_id), 1, 1);
        m_area->SortLists();
        m_app.m_cMessageHandler.ClearMessages();
    }

    CGameSprite* Place(const CPoint& point) {
        CGameSprite* creature = new CGameSprite();
        CGameObjectArray::Add(&creature->m_id, creature, 0);
        creature->AddToArea(m_area, point, 0, CGameObject::LIST_FRONT);
        return creature;
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_observer = nullptr;
};

void Evaluate(benchmark::State& state, const CAITrigger& trigger) {
    CCrowd crowd;
    if (crowd.m_area->m_lVertSortFront.GetCount() != CROWD + 1) {
        state.SkipWithError("the crowd did not enter the area");
        return;
    }
    if (crowd.m_observer->EvaluateStatusTrigger(trigger) == 0) {
        state.SkipWithError("the trigger found nobody in the crowd");
        return;
    }
    const std::vector<int> handles(CROWD, 7);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            int answers = 0;
            for (int i = 0; i < EVALUATIONS; ++i)
                answers += crowd.m_observer->EvaluateStatusTrigger(trigger);
            benchmark::DoNotOptimize(answers);
        });
        ratio.Reference([&] {
            for (int i = 0; i < EVALUATIONS; ++i)
                benchmark::DoNotOptimize(SumOfInts(handles));
        });
    }
    ratio.Report(state, "ratio_to_array_sum");
    // Per evaluation.
    state.counters["ms"] = state.counters["ms"] / EVALUATIONS;
    state.counters["reference_ms"] = state.counters["reference_ms"] / EVALUATIONS;
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * EVALUATIONS);
}

} // namespace

static void BM_SeeNearestEnemyAmong500(benchmark::State& state) {
    CAITrigger see(CAITrigger::SEE, CAIObjectType(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0), 0);
    Evaluate(state, see);
}
BENCHMARK(BM_SeeNearestEnemyAmong500)->Unit(benchmark::kMicrosecond);

static void BM_NumCreatureVisibleAmong500(benchmark::State& state) {
    // More than none: every creature in visual range counts.
    CAITrigger count(CAITrigger::NUMCREATUREVISIBLEGT, CAIObjectType(), 0);
    Evaluate(state, count);
}
BENCHMARK(BM_NumCreatureVisibleAmong500)->Unit(benchmark::kMicrosecond);
