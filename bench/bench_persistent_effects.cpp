// The per-tick engines over a long span of skipped time. CompressEngines: 8 game hours (36000
// ticks) compressed at once over a creature holding a poison, a disease, a regeneration and a
// repeating effect-file engine (its file missing, so each application is skipped); the seconds
// are capped per step, so the span costs what its 1000 due seconds per engine cost, not what
// 36000 ticks would. Reference: handing the creature the same 2000 damage and 1000 heal effects
// directly. It fails unless the engines dealt their capped seconds.
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cpersistanteffect.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int SPAN = 36000;
constexpr int16_t HIT_POINTS = 30000;

template <class ENGINE> ENGINE* Engine(CGameSprite& creature) {
    auto* engine = new ENGINE();
    engine->m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_SECOND;
    engine->m_periodAmount = 1;
    engine->m_remaining = SPAN * 2;
    creature.m_derivedStats.m_persistantEffects.AddTail(engine);
    return engine;
}

void Prepare(CGameSprite& creature) {
    creature.m_baseStats.m_hitPoints = HIT_POINTS;
    creature.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, HIT_POINTS);
    creature.m_derivedStats.m_persistantEffects.ClearAll();
    Engine<CPersistantEffectPoison>(creature);
    Engine<CPersistantEffectDisease>(creature);
    Engine<CPersistantEffectRegeneration>(creature);
    Engine<CPersistantEffectApplyEffect>(creature)->m_resource = "NOFILE";
}

} // namespace

void CompressEngines(benchmark::State& state) {
    CBenchCreatureWorld world(64);
    CGameSprite* creature = world.Place(CPoint(10, 10), 128);
    CGameSprite* reference = world.Place(CPoint(30, 30), 128);
    CBenchRatio ratio;
    int dealt = 0;
    for (auto _ : state) {
        Prepare(*creature);
        ratio.Measured([&] { creature->HandlePersistantEffects(SPAN); });
        dealt = HIT_POINTS - creature->m_baseStats.m_hitPoints;
        reference->m_baseStats.m_hitPoints = HIT_POINTS;
        ratio.Reference([&] {
            for (int second = 0; second < 2 * CPersistantEffectDamage::MAX_SECONDS_A_STEP; ++second) {
                auto* damage = new CGameEffectDamage();
                damage->m_opcode = CGameEffectDamage::OPCODE;
                damage->m_param1 = 1;
                damage->m_param2 = 0x00200000;
                reference->AddEffect(damage, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
            }
            for (int second = 0; second < CPersistantEffectDamage::MAX_SECONDS_A_STEP; ++second) {
                auto* heal = new CGameEffectHeal();
                heal->m_opcode = CGameEffectHeal::OPCODE;
                heal->m_param1 = 1;
                reference->AddEffect(heal, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
            }
        });
    }
    // Two damage engines of 1000 capped seconds each, then the regeneration's 1000 seconds heal
    // half of it back.
    if (dealt < CPersistantEffectDamage::MAX_SECONDS_A_STEP) {
        state.SkipWithError("the engines did not deal their seconds");
        return;
    }
    ratio.Report(state, "ratio_to_direct_effects");
    state.SetItemsProcessed(state.iterations() * SPAN);
}

BENCHMARK(CompressEngines)->Unit(benchmark::kMillisecond);
