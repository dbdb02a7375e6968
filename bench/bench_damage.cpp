// Damage effects. DamageEffect: one resisted fire hit from a source with damage percentages on a
// party member under a difficulty, with a saving throw, added and resolved as a hit arrives,
// with the detailed damage text off and on; reported per second and as a ratio to a plain
// reference (the same number of resisted sums on plain numbers). DamageTick: 100 creatures each
// hit once in one tick, reported as the tick's milliseconds, its share of the 33 ms frame and
// the ratio to the same plain reference. Each fails unless hit points fell.
#include "effect/cgameeffect_combat.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int32_t CELLS = 64;
constexpr int HITS = 1000;
constexpr int CREATURES = 100;
constexpr int TICKS = 50;
constexpr int16_t HIT_POINTS = 30000;

class CDamageWorld : public CBenchCreatureWorld {
  public:
    CDamageWorld() : CBenchCreatureWorld(CELLS) {
        m_game->m_options.m_nDifficultyMultiplier = 50;
        m_source = Place(CPoint(2, 2), 255, [](CGameSprite& sprite) {
            sprite.m_derivedStats.m_statBlock.m_damageModPercent[0] = 10;
            sprite.m_derivedStats.m_statBlock.m_damageModPercent[1] = 20;
        });
        for (int i = 0; i < CREATURES; ++i) {
            CGameSprite* victim = Place(CPoint(4 + 5 * (i % 10), 4 + 5 * (i / 10)), 2, [](CGameSprite& sprite) {
                sprite.m_baseStats.m_hitPoints = HIT_POINTS;
                // In the file's block and the live statistics alike, so that a rebuild keeps them.
                for (const auto& [id, value] :
                     {std::pair<short, int32_t>{CDerivedStats::OFFSET_MAXHITPOINTS, HIT_POINTS},
                      {CDerivedStats::OFFSET_RESISTFIRE, 25},
                      {CDerivedStats::OFFSET_SAVEVSSPELL, 30}}) {
                    sprite.SetAtOffset(static_cast<uint32_t>(id), static_cast<uint32_t>(value), 0);
                    sprite.m_derivedStats.SetAtOffset(id, value);
                }
            });
            m_game->m_characterPortraits[i % 6] = victim->m_id;
            m_victims.push_back(victim);
        }
        m_game->m_nCharacters = 6;
    }
    CGameEffectDamage* Hit() const {
        auto* effect = new CGameEffectDamage();
        effect->m_opcode = CGameEffectDamage::OPCODE;
        effect->m_param1 = 3;
        effect->m_param2 = static_cast<int32_t>(CGameEffectDamage::TYPE_FIRE);
        effect->m_diceCount = 2;
        effect->m_diceSize = 6;
        effect->m_saveType = 0x1;
        effect->m_special = CGameEffectDamage::SPECIAL_HALF_ON_SAVE | CGameEffectDamage::SPECIAL_NO_WAKE;
        effect->m_sourceId = m_source->m_id;
        return effect;
    }
    long Wounds() const {
        long wounds = 0;
        for (const CGameSprite* victim : m_victims)
            wounds += HIT_POINTS - victim->m_baseStats.m_hitPoints;
        return wounds;
    }
    void Heal() {
        for (CGameSprite* victim : m_victims)
            victim->m_baseStats.m_hitPoints = HIT_POINTS;
    }

    CGameSprite* m_source = nullptr;
    std::vector<CGameSprite*> m_victims;
};

// The plain reference: a die, two percentages, a resistance and a difficulty on numbers.
long PlainSums(int count) {
    long sum = 0;
    for (int n = 0; n < count; ++n) {
        long amount = 3 + rand() % 6 + rand() % 6 + 2;
        amount += amount * 10 / 100;
        amount += amount * 20 / 100;
        amount -= amount * 25 / 100;
        sum += amount + amount * 50 / 100;
    }
    return sum;
}

void DamageEffect(benchmark::State& state) {
    CDamageWorld world;
    world.m_game->m_options.m_nEffectTextLevel = state.range(0) != 0 ? CGameEffectDamage::EFFECT_TEXT_DETAILED : 0;
    CGameSprite* victim = world.m_victims[0];
    CBenchRatio ratio;
    long wounds = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int n = 0; n < HITS; ++n) {
                victim->AddEffect(world.Hit(), CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
                if (victim->m_baseStats.m_hitPoints < HIT_POINTS / 2) {
                    wounds += HIT_POINTS - victim->m_baseStats.m_hitPoints;
                    victim->m_baseStats.m_hitPoints = HIT_POINTS;
                }
            }
            world.m_app.m_cMessageHandler.ClearMessages();
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(PlainSums(HITS)); });
    }
    wounds += world.Wounds();
    if (wounds == 0) {
        state.SkipWithError("no hit point was lost");
        return;
    }
    ratio.Report(state, "ratio_to_plain_sums");
    state.counters["hits_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * HITS, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * HITS);
}

void DamageTick(benchmark::State& state) {
    CDamageWorld world;
    CBenchRatio ratio;
    double totalSeconds = 0;
    long ticks = 0;
    long wounds = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < TICKS; ++tick) {
            ratio.Measured([&] {
                const auto start = std::chrono::steady_clock::now();
                for (CGameSprite* victim : world.m_victims)
                    victim->AddEffect(world.Hit(), CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
                world.m_app.m_cMessageHandler.AsynchronousUpdate();
                totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            ratio.Reference([&] { benchmark::DoNotOptimize(PlainSums(CREATURES)); });
            ++ticks;
            wounds += world.Wounds();
            world.Heal();
        }
    }
    if (wounds == 0) {
        state.SkipWithError("nobody was wounded");
        return;
    }
    ratio.Report(state, "ratio_to_plain_sums");
    const double meanMs = totalSeconds * 1e3 / static_cast<double>(ticks);
    state.counters["mean_ms_per_tick"] = meanMs;
    state.counters["share_of_33ms"] = meanMs / 33.0;
    state.SetItemsProcessed(ticks * CREATURES);
}

} // namespace

BENCHMARK(DamageEffect)->Arg(0)->Arg(1)->ArgNames({"detailed_text"})->Unit(benchmark::kMicrosecond);
BENCHMARK(DamageTick)->Unit(benchmark::kMillisecond);
