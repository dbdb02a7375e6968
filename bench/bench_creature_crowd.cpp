// A crowd: 300 creatures in an area of 160 x 160 cells, of which 100 act each tick: 34 guard
// their posts (PROTECTPOINT, armed), 33 are berserk (BERSERK) and 33 flee from one threat
// (RUNAWAYFROMNOLEAVEAREA, armed, so they hit back); each asks the area for its nearest match
// once a tick, the fleers' walks served by the path service. Beside it the two bounded searches
// at their worst: a random walk's target search in a walled pocket, held to 20 counts of 100
// cell costs (2,000 GetCost calls), and a random flight with no end inside the area, held to
// 1,000 predictions before the jump. Reported: the crowd tick's fastest and mean milliseconds,
// the mean's share of the 33 ms frame, its ratio to a plain reference (every actor's nearest
// creature found by a linear scan of the 300 positions), and the worst searches' milliseconds.
// The benchmark fails unless the berserkers queued attacks, the fleers found flee points, the
// wander search asked exactly 2,000 cell costs and the flight gave up after its 1,000 tries.
#include "area/cpathsearch.h"
#include "creature/citem.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 160;
constexpr int CREATURES = 300;
constexpr int GUARDS = 34;
constexpr int BERSERKERS = 33;
constexpr int FLEERS = 33;
constexpr int TICKS = 200;
constexpr int ITEM_TYPE = 1005;

// Open ground, and walls (terrain 0) round one open cell for the wander search's worst case:
// every target it draws is out of its range and on a wall.
std::vector<uint8_t> CrowdTerrain() {
    std::vector<uint8_t> pixels(static_cast<size_t>(CELLS) * CELLS, 1);
    for (int y = 100; y < CELLS; ++y)
        for (int x = 100; x < CELLS; ++x)
            if (x != 130 || y != 130) pixels[static_cast<size_t>(y) * CELLS + x] = 0;
    return pixels;
}

class CCrowdWorld : public CBenchCreatureWorld {
  public:
    CCrowdWorld() : CBenchCreatureWorld(CELLS, CrowdTerrain()) {
        CItemAbility melee;
        melee.range = 1;
        const std::vector<unsigned char> bytes = WriteItemWithAbilities({melee});
        CTextResources::Serve("CLUB", ITEM_TYPE,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 800, 600);

        m_threat = Place(CPoint(60, 60), 255);
        for (int i = 0; i < CREATURES - 1; ++i) {
            const CPoint cell(10 + 6 * (i % 20), 10 + 6 * (i / 20));
            const uint8_t side = i % 3 == 0 ? 2 : (i % 3 == 1 ? 255 : 128);
            CGameSprite* sprite = Place(cell, side);
            if (static_cast<int>(m_actors.size()) < GUARDS + BERSERKERS + FLEERS && i % 3 != 2) {
                const int n = static_cast<int>(m_actors.size());
                if (n < GUARDS) {
                    Arm(sprite);
                    sprite->SetCurrAction(CAIAction(CAIAction::PROTECTPOINT, sprite->m_pos, 5 * 16, 0));
                } else if (n < GUARDS + BERSERKERS) {
                    sprite->m_bMoraleBerserk = 1;
                    sprite->SetCurrAction(CAIAction(CAIAction::BERSERK, CPoint(0, 0), 1 << 30, 0));
                } else {
                    Arm(sprite);
                    CAIAction flee(CAIAction::RUNAWAYFROMNOLEAVEAREA,
                                   CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_threat->m_id), 1 << 30, 0, 0);
                    sprite->SetCurrAction(flee);
                }
                m_actors.push_back(sprite);
            }
            m_everyone.push_back(sprite);
        }
        m_area->SortLists();
        m_pocket = Place(CPoint(130, 130), 128);
        m_pocket->m_animation->m_personalSpace = 1;
        m_pocket->m_moveRestriction = 300; // a box of 300 x 600: its corner lies beyond the range
        m_pocket->m_destination = m_pocket->m_pos;
        m_flier = Place(CPoint(1, 80), 128);
        m_flier->m_animation->SetListType(CGameObject::LIST_FLIGHT);
        m_area->SortLists();
    }
    ~CCrowdWorld() { CGameSprite::RANDOM = nullptr; }

    CGameSprite* Place(const CPoint& cell, uint8_t side) {
        return CBenchCreatureWorld::Place(cell, side, [](CGameSprite& sprite) { sprite.m_visualRange = 14; });
    }
    static void Arm(CGameSprite* sprite) {
        sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("CLUB"), 1, 0, 0, 0, 0);
        sprite->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        sprite->m_equipment.m_selectedWeaponAbility = 0;
    }

    void Tick() {
        SearchThreadMain();
        for (CGameSprite* actor : m_actors) {
            const int16_t id = actor->m_curAction.m_actionId;
            actor->ExecuteAction();
            if (id == CAIAction::BERSERK && !actor->m_queuedActions.IsEmpty() &&
                actor->m_queuedActions.GetHead()->m_actionId == CAIAction::ATTACK)
                ++m_attacks;
            if (id == CAIAction::RUNAWAYFROMNOLEAVEAREA && actor->m_ptMoveDestination != CPoint(-1, -1)) ++m_fleePoints;
            // The steps the handlers queue are not run: every tick measures the handlers again.
            actor->ClearActions(0);
            actor->AIUpdateWalk();
        }
        m_app.m_cMessageHandler.ClearMessages();
    }

    CGameSprite* m_threat = nullptr;
    CGameSprite* m_pocket = nullptr;
    CGameSprite* m_flier = nullptr;
    std::vector<CGameSprite*> m_actors;
    std::vector<CGameSprite*> m_everyone;
    long m_attacks = 0;
    long m_fleePoints = 0;
};

int AlwaysZero() { return 0; }

void CreatureCrowd(benchmark::State& state) {
    CBenchRatio ratio;
    double totalSeconds = 0;
    double wanderSeconds = std::numeric_limits<double>::max();
    double flySeconds = std::numeric_limits<double>::max();
    long attacks = 0, fleePoints = 0;
    int32_t costs = 0;
    bool flightGaveUp = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CCrowdWorld>();
        state.ResumeTiming();
        for (int tick = 0; tick < TICKS; ++tick) {
            ratio.Measured([&] {
                const auto start = std::chrono::steady_clock::now();
                world->Tick();
                totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            ratio.Reference([&] {
                long sum = 0;
                for (const CGameSprite* actor : world->m_actors) {
                    int64_t best = std::numeric_limits<int64_t>::max();
                    for (const CGameSprite* other : world->m_everyone) {
                        if (other == actor) continue;
                        const int64_t dx = other->m_pos.x - actor->m_pos.x;
                        const int64_t dy = other->m_pos.y - actor->m_pos.y;
                        best = std::min(best, dx * dx + (16 * dy * dy) / 9);
                    }
                    sum += best;
                }
                benchmark::DoNotOptimize(sum);
            });
        }
        attacks += world->m_attacks;
        fleePoints += world->m_fleePoints;

        // The two searches at their worst, the dice always 0.
        CGameSprite::RANDOM = &AlwaysZero;
        CPoint target;
        int32_t draws = 0;
        auto start = std::chrono::steady_clock::now();
        world->m_pocket->WanderTarget(false, target, &draws);
        wanderSeconds =
            std::min(wanderSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        costs = draws;
        world->m_flier->SetFacing(CGameSprite::DIR_W);
        world->m_flier->SetCurrAction(CAIAction(CAIAction::RANDOMFLY, CPoint(-1, -1), 0, -1));
        start = std::chrono::steady_clock::now();
        world->m_flier->ExecuteAction();
        flySeconds =
            std::min(flySeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        flightGaveUp = flightGaveUp && world->m_flier->m_queuedActions.GetCount() == 1;
        CGameSprite::RANDOM = nullptr;

        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (attacks == 0 || fleePoints == 0) {
        state.SkipWithError("the crowd did nothing: no attack queued or no flee point found");
        return;
    }
    if (costs != CGameSprite::WANDER_COUNTS * CGameSprite::WANDER_DRAWS) {
        state.SkipWithError("the wander search did not ask the cell costs of its worst case");
        return;
    }
    if (!flightGaveUp) {
        state.SkipWithError("the flight found an end inside the area");
        return;
    }
    ratio.Report(state, "ratio_to_linear_scan");
    const double meanMs = totalSeconds * 1e3 / (static_cast<double>(state.iterations()) * TICKS);
    state.counters["mean_ms_per_tick"] = meanMs;
    state.counters["share_of_33ms"] = meanMs / 33.0;
    state.counters["wander_2000_costs_ms"] = wanderSeconds * 1e3;
    state.counters["fly_1000_tries_ms"] = flySeconds * 1e3;
    state.SetItemsProcessed(state.iterations() * TICKS * (GUARDS + BERSERKERS + FLEERS));
}

} // namespace

BENCHMARK(CreatureCrowd)->Unit(benchmark::kMillisecond)->Iterations(1);
