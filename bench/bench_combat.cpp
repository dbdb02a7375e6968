// Fighting. CombatRolls: one creature's to-hit roll and damage roll against another, with the
// breakdown lines the option "Extra Combat Info" shows and without them, reported per second and
// as a ratio to a plain reference (the same number of d20 rolls against a target number and d8
// damage sums). CombatTick: 100 pairs fighting in an area, each creature attacking its partner
// through its AI update (the attack action, the round, the rolls, the messages), reported as the
// fastest and the mean milliseconds of one tick, the mean's share of the 33 ms frame and the ratio
// to a plain reference (the 200 cell distances of the pairs). Each fails unless it did the work:
// hits landed and hit points fell.
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "script/caiutil.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 100;
constexpr int PAIRS = 100;
constexpr int TICKS = 200;
constexpr int ROLLS = 2000;

class CFightWorld : public CBenchCreatureWorld {
  public:
    CFightWorld() : CBenchCreatureWorld(CELLS) {
        CItemFile sword;
        sword.type = 20;
        CItemAbility slash;
        slash.type = 1;
        slash.diceCount = 1;
        slash.diceSize = 8;
        slash.damageType = 3;
        sword.abilities = {slash};
        Serve("SW1H01", 1005, WriteItem(sword));
        // Five attacks a round, one every 20 ticks, each hitting 6 ticks after it begins.
        std::string row(101, '.');
        for (int n = 0; n < 5; ++n) {
            row[static_cast<size_t>(20 * n)] = static_cast<char>('a' + n);
            row[static_cast<size_t>(20 * n + 3)] = '7';
            row[static_cast<size_t>(20 * n + 6)] = '9';
            row[static_cast<size_t>(20 * n + 9)] = '8';
        }
        Serve("RNDBASE5", 1, WriteRoundSchedule(std::vector<std::string>(11, row)));

        for (int i = 0; i < PAIRS; ++i) {
            const CPoint cell(4 + 8 * (i % 12), 4 + 8 * (i / 12));
            CGameSprite* a = Place(cell, 2);
            CGameSprite* b = Place(CPoint(cell.x + 1, cell.y), 255);
            m_fighters.push_back(a);
            m_fighters.push_back(b);
        }
        for (size_t i = 0; i < m_fighters.size(); ++i) {
            CGameSprite* partner = m_fighters[i ^ 1];
            CAIAction attack;
            attack.m_actionId = CAIAction::ATTACK;
            // By handle alone: creatures made without a file have no settled general type to match.
            attack.m_object.m_instance = partner->m_id;
            m_fighters[i]->SetCurrAction(attack);
        }
        m_area->SortLists();
    }
    static void Serve(const char* name, int type, const std::vector<unsigned char>& bytes) {
        CTextResources::Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    CGameSprite* Place(const CPoint& cell, uint8_t enemyAlly) {
        return CBenchCreatureWorld::Place(cell, enemyAlly, [](CGameSprite& sprite) {
            sprite.m_baseStats.m_hitPoints = 30000;
            sprite.m_baseStats.m_maxHitPointsBase = 30000;
            sprite.SetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS, 5, 0);
            sprite.SetAtOffset(CDerivedStats::OFFSET_THAC0, 10, 0);
            sprite.m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("SW1H01"), 0, 0, 0, 0, 0);
            sprite.m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        });
    }

    void Tick() {
        for (CGameSprite* fighter : m_fighters)
            fighter->ProcessAI();
        m_app.m_cMessageHandler.AsynchronousUpdate();
    }
    long Wounds() const {
        long wounds = 0;
        for (const CGameSprite* fighter : m_fighters)
            wounds += 30000 - fighter->m_baseStats.m_hitPoints;
        return wounds;
    }

    std::vector<CGameSprite*> m_fighters;
};

void CombatRolls(benchmark::State& state) {
    const bool breakdown = state.range(0) != 0;
    CFightWorld world;
    world.m_game->m_options.m_bDisplayExtraCombatInfo = breakdown ? 1 : 0;
    CGameSprite* attacker = world.m_fighters[0];
    CGameSprite* defender = world.m_fighters[1];
    CItem* sword = attacker->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON];
    CBenchRatio ratio;
    long hits = 0;
    long damage = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int n = 0; n < ROLLS; ++n) {
                int critical = 0;
                if (!attacker->Hit(defender, sword, 0, critical, 0)) continue;
                ++hits;
                CGameEffect* effect =
                    attacker->Damage(sword, nullptr, 0, critical, *defender->GetAIType(), 0, 1, defender, 0);
                damage += effect->m_param1;
                delete effect;
            }
            world.m_app.m_cMessageHandler.ClearMessages();
        });
        ratio.Reference([&] {
            long sum = 0;
            for (int n = 0; n < ROLLS; ++n) {
                const int roll = rand() % 20 + 1;
                if (roll >= 10) sum += rand() % 8 + 1;
            }
            benchmark::DoNotOptimize(sum);
        });
    }
    if (hits == 0 || damage == 0) {
        state.SkipWithError("no roll hit or dealt damage");
        return;
    }
    ratio.Report(state, "ratio_to_plain_rolls");
    state.counters["rolls_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * ROLLS, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * ROLLS);
}

void CombatTick(benchmark::State& state) {
    CBenchRatio ratio;
    double totalSeconds = 0;
    long wounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CFightWorld>();
        state.ResumeTiming();
        for (int tick = 0; tick < TICKS; ++tick) {
            ratio.Measured([&] {
                const auto start = std::chrono::steady_clock::now();
                world->Tick();
                totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            ratio.Reference([&] {
                long sum = 0;
                for (size_t i = 0; i < world->m_fighters.size(); ++i)
                    sum += CAIUtil::CountSquares(CGameSprite::CellOf(world->m_fighters[i]->m_pos),
                                                 CGameSprite::CellOf(world->m_fighters[i ^ 1]->m_pos));
                benchmark::DoNotOptimize(sum);
            });
        }
        wounds += world->Wounds();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (wounds == 0) {
        state.SkipWithError("nobody was wounded");
        return;
    }
    ratio.Report(state, "ratio_to_distances");
    const double meanMs = totalSeconds * 1e3 / (static_cast<double>(state.iterations()) * TICKS);
    state.counters["mean_ms_per_tick"] = meanMs;
    state.counters["share_of_33ms"] = meanMs / 33.0;
    state.counters["wounds_per_run"] = static_cast<double>(wounds) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * TICKS * PAIRS * 2);
}

} // namespace

BENCHMARK(CombatRolls)->Arg(0)->Arg(1)->ArgNames({"breakdown"})->Unit(benchmark::kMicrosecond);
BENCHMARK(CombatTick)->Unit(benchmark::kMillisecond)->Iterations(1);
