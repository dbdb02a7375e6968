// The creature effect pass. EffectRebuild: one creature holding 70 effects (60 timed, 10
// equipped) rebuilds its statistics; reference: copying its 70 effect records. CheapPass: the
// pass of 200 creatures on a tick that is none of their slots, with nothing changed, as most
// creatures meet it on most ticks; reference: reading the 200 state words. Both report their
// time as a share of the 33 ms frame. The rebuild fails unless it resolved every effect; the
// cheap pass fails if it allocated anything or did any rebuild.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchAllocationCounter.h"
#include "BenchEffectWorld.h"
#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int EFFECTS = 70;
constexpr int EQUIPPED = 10;
constexpr int CREATURES = 200;

class CEffectWorld : public CBenchEffectWorld {
  public:
    // A creature with no effects, its first pass done.
    CGameSprite* Creature() {
        CGameSprite* sprite = Bare();
        Rebuild(sprite);
        return sprite;
    }
};

void EffectRebuild(benchmark::State& state) {
    CEffectWorld world;
    // Alive: a creature with an ability at 0 dies at its first rebuild, and a dead creature takes
    // no timed effects.
    CGameSprite* sprite = world.Bare();
    sprite->m_baseStats.m_hitPoints = sprite->m_baseStats.m_maxHitPointsBase = 20;
    sprite->m_baseStats.m_STR = sprite->m_baseStats.m_DEX = sprite->m_baseStats.m_CON = 10;
    sprite->m_baseStats.m_INT = sprite->m_baseStats.m_WIS = sprite->m_baseStats.m_CHR = 10;
    CBenchEffectWorld::Rebuild(sprite);
    for (int i = 0; i < EFFECTS; ++i) {
        auto* effect = new CCountedEffect();
        effect->m_opcode = 1000 + i;
        effect->m_timing = i < EQUIPPED ? CGameEffect::EFFECTTYPE_EQUIPED : CGameEffect::EFFECTTYPE_PERMANENT;
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }
    if (sprite->m_timedEffects.GetCount() + sprite->m_equippedEffects.GetCount() != EFFECTS) {
        state.SkipWithError("the effects were not listed");
        return;
    }
    std::vector<CGameEffectBase> records(EFFECTS);
    CBenchRatio ratio;
    long resolutions = 0;
    long rebuilds = 0;
    for (auto _ : state) {
        const long before = CCountedEffect::s_resolutions;
        ratio.MeasuredBatched([&] {
            CBenchEffectWorld::Rebuild(sprite);
            ++rebuilds;
        });
        resolutions += CCountedEffect::s_resolutions - before;
        ratio.Reference([&] {
            size_t at = 0;
            for (const CGameEffectList* list : {&sprite->m_equippedEffects, &sprite->m_timedEffects})
                CBenchEffectWorld::CopyRecords(*list, records, at);
            benchmark::DoNotOptimize(records.data());
        });
    }
    // Luck is held to its range: the effects raised it, and each resolved once a rebuild.
    if (resolutions != static_cast<long>(EFFECTS) * rebuilds ||
        sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK) <= 0) {
        state.SkipWithError("a rebuild did not resolve every effect");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}

void CheapPass(benchmark::State& state) {
    CEffectWorld world;
    std::vector<CGameSprite*> sprites;
    for (int i = 0; i < CREATURES; ++i)
        sprites.push_back(world.Creature());
    // A working cycle draws the creature's nine dice anew; the cheap pass must not.
    std::vector<uint8_t> dice(static_cast<size_t>(CREATURES) * 9);
    CBenchRatio ratio;
    long allocations = 0;
    long worked = 0;
    long passes = 0;
    int32_t tick = 0;
    for (auto _ : state) {
        // A tick that is none of the creatures' slots: the counter one short of the next one.
        for (size_t i = 0; i < sprites.size(); ++i) {
            CGameSprite* sprite = sprites[i];
            sprite->m_nAIUpdateCount = static_cast<int32_t>(static_cast<uint32_t>(sprite->m_id) % 15 + 14 + 15 * tick);
            std::memcpy(&dice[i * 9], sprite->m_rolls, 9);
        }
        ++tick;
        const long before = g_allocations.load();
        ratio.Measured([&] {
            for (CGameSprite* sprite : sprites)
                passes += sprite->ProcessEffectList(0);
        });
        allocations += g_allocations.load() - before;
        ratio.Reference([&] {
            uint32_t states = 0;
            for (const CGameSprite* sprite : sprites)
                states |= sprite->m_derivedStats.GetGeneralState();
            benchmark::DoNotOptimize(states);
        });
        for (size_t i = 0; i < sprites.size(); ++i)
            worked += std::memcmp(&dice[i * 9], sprites[i]->m_rolls, 9) != 0 ? 1 : 0;
    }
    if (allocations != 0) {
        state.SkipWithError("the cheap pass allocated");
        return;
    }
    if (passes != static_cast<long>(CREATURES) * state.iterations()) {
        state.SkipWithError("a pass was refused");
        return;
    }
    if (worked != 0) {
        state.SkipWithError("a creature worked off its slot");
        return;
    }
    ratio.Report(state, "ratio_to_state_reads");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * CREATURES);
}

} // namespace

BENCHMARK(EffectRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(CheapPass)->Unit(benchmark::kMillisecond);
