// One area update of 200 creatures: 50 walk back and forth across open ground, 50 walk back and
// forth through a column of 50 bystanders that they bump aside (who then walk back to their
// cells), and 50 stand idle. Reported: the update's time as a share of the 33 ms frame (the goal is under
// 3 ms, a share below 0.09), and its ratio to a plain reference, which moves 200 points one
// fixed-point step each. The benchmark fails unless the walkers moved and bystanders were
// bumped.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t CELLS = 320;
constexpr int WALKERS = 50;
// Where the two kinds of walkers pace, in cells.
constexpr int32_t PUSH_LEFT = 20;
constexpr int32_t FREE_LEFT = 140;
constexpr int32_t SPAN = 80;
// The pushers meet the column after 40 cells of 16 pixels at 8 pixels a step, walking on one
// update in three: 240 updates.
constexpr int WARM_UP_UPDATES = 400;

class CBenchWalkAnimation : public CGameAnimationType {
  public:
    CBenchWalkAnimation() { m_moveScaleDefault = m_moveScaleCurrent = 8; }
};

struct CPointStep {
    int32_t x, y, vx, vy;
};

class CCreatureWorld : public CBenchCreatureWorld {
  public:
    CCreatureWorld() : CBenchCreatureWorld(CELLS) {
        m_game->m_worldTimer.m_gameTime = 100;
        srand(3);
        for (int i = 0; i < WALKERS; ++i) {
            const int32_t row = 4 + 3 * i;
            m_pushers.push_back(Place(CPoint(PUSH_LEFT, row)));
            m_bystanders.push_back(Place(CPoint(60, row)));
            m_free.push_back(Place(CPoint(FREE_LEFT, row)));
        }
        for (int i = 0; i < WALKERS; ++i)
            Place(CPoint(10 + 6 * (i % 50), 200 + 10 * (i / 50) + rand() % 5));
        m_area->SortLists();
    }

    CGameSprite* Place(const CPoint& cell) {
        auto* sprite = new CGameSprite();
        CGameObjectArray::Add(&sprite->m_id, sprite, 0);
        delete sprite->m_animation;
        sprite->m_animation = new CBenchWalkAnimation();
        sprite->m_typeAI.m_enemyAlly = 128;
        sprite->m_AISpeed = CGameObject::AI_SPEED_HASTED;
        sprite->AddToArea(m_area, CPoint(16 * cell.x + 8, 12 * cell.y + 6), 0, CGameObject::LIST_FRONT);
        // Entering put the footprint down with the flag the creature had then.
        sprite->RemoveObjectSearch();
        sprite->m_bBumpable = sprite->CheckBumpable();
        sprite->AddObjectSearch(0);
        return sprite;
    }
    // Walkers that stopped head back the other way.
    void KeepWalking() {
        for (auto* list : {&m_free, &m_pushers}) {
            const int32_t left = list == &m_free ? FREE_LEFT : PUSH_LEFT;
            for (CGameSprite* sprite : *list) {
                if (sprite->m_pPath != nullptr) continue;
                const CPoint cell = CGameSprite::CellOf(sprite->m_pos);
                const CPoint goal(cell.x < left + SPAN / 2 ? left + SPAN : left, cell.y);
                const int32_t steps[2] = {CPathSearch::CellNumber(cell), CPathSearch::CellNumber(goal)};
                sprite->SetPath(steps, 2);
            }
        }
    }
    void Update() {
        ++m_app.m_nFrameCount;
        m_area->AIUpdate();
    }
    int Bumped() const {
        int bumped = 0;
        for (const CGameSprite* sprite : m_bystanders)
            bumped += sprite->m_nBumpCount != 0 ? 1 : 0;
        return bumped;
    }

    std::vector<CGameSprite*> m_free, m_pushers, m_bystanders;
};

void CreatureTick(benchmark::State& state) {
    CCreatureWorld world;
    if (world.m_area->m_lVertSortFront.GetCount() != 4 * WALKERS) {
        state.SkipWithError("the creatures did not enter the area");
        return;
    }
    // Until the pushers reach the bystanders' column and keep bumping them as they pace.
    long moved = 0;
    long bumps = 0;
    for (int update = 0; update < WARM_UP_UPDATES; ++update) {
        world.KeepWalking();
        const CPoint before = world.m_pushers[0]->m_pos;
        world.Update();
        moved += world.m_pushers[0]->m_pos != before ? 1 : 0;
        bumps += world.Bumped();
    }
    std::vector<CPointStep> points(4 * WALKERS, CPointStep{0, 0, 8 << 10, 3 << 10});
    CBenchRatio ratio;
    for (auto _ : state) {
        world.KeepWalking();
        const CPoint before = world.m_pushers[0]->m_pos;
        ratio.Measured([&] { world.Update(); });
        moved += world.m_pushers[0]->m_pos != before ? 1 : 0;
        bumps += world.Bumped();
        ratio.Reference([&] {
            for (CPointStep& point : points) {
                point.x += point.vx;
                point.y += point.vy;
            }
            benchmark::DoNotOptimize(points.data());
        });
    }
    if (moved == 0 || bumps == 0) {
        state.SkipWithError("nobody walked or nobody was bumped");
        return;
    }
    ratio.Report(state, "ratio_to_point_steps");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["bumped_per_update"] = static_cast<double>(bumps) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * 4 * WALKERS);
}

} // namespace

BENCHMARK(CreatureTick)->Unit(benchmark::kMillisecond);
