// The rebuild of creatures holding real stat modifiers. StatRebuild: one creature holding 70
// modifier effects made by the factory (abilities, resistances, saves, skills, luck, backstab,
// turning; while-equipped adds that stay listed) rebuilds its statistics; reference: copying its
// 70 effect records. CrowdRebuild: 200 such creatures all rebuilt in one tick, against the 33 ms
// frame; reference: copying all their records. Each fails unless every rebuild left the bonus
// the effects add.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchEffectWorld.h"
#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int EFFECTS = 70;
constexpr int CREATURES = 200;
// The modifier opcodes the effects cycle through, each an add of 1 in its pattern.
constexpr uint16_t OPCODES[] = {6,   10, 19, 49, 44, 15, 97,  27,  28, 29, 30, 84, 85, 86, 87, 88, 89, 166, 31,
                                173, 33, 34, 35, 36, 37, 325, 346, 21, 93, 94, 59, 90, 91, 92, 95, 22, 263, 323};
constexpr uint16_t CHARISMA = 6;

class CStatWorld : public CBenchEffectWorld {
  public:
    // A creature holding the 70 modifiers, its first pass done.
    CGameSprite* Creature() {
        CGameSprite* sprite = Bare();
        for (int i = 0; i < EFFECTS; ++i)
            GiveEquipped(sprite, OPCODES[i % std::size(OPCODES)]);
        Rebuild(sprite);
        return sprite;
    }
};

int CharismaEffects() {
    int count = 0;
    for (int i = 0; i < EFFECTS; ++i)
        count += OPCODES[i % std::size(OPCODES)] == CHARISMA ? 1 : 0;
    return count;
}

// Whether the creature's last rebuild resolved its modifiers: all listed, the charisma bonus theirs.
bool Rebuilt(const CGameSprite* sprite) {
    return sprite->m_equippedEffects.GetCount() == EFFECTS &&
           sprite->m_bonusStats.GetAtOffset(CDerivedStats::OFFSET_CHR) == CharismaEffects();
}

void StatRebuild(benchmark::State& state) {
    CStatWorld world;
    CGameSprite* sprite = world.Creature();
    std::vector<CGameEffectBase> records(EFFECTS);
    CBenchRatio ratio;
    bool allRebuilt = true;
    for (auto _ : state) {
        sprite->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_CHR, 0);
        ratio.Measured([&] { CBenchEffectWorld::Rebuild(sprite); });
        allRebuilt = allRebuilt && Rebuilt(sprite);
        ratio.Reference([&] {
            size_t at = 0;
            CBenchEffectWorld::CopyRecords(sprite->m_equippedEffects, records, at);
            benchmark::DoNotOptimize(records.data());
        });
    }
    if (!allRebuilt) {
        state.SkipWithError("a rebuild did not resolve the modifiers");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}

void CrowdRebuild(benchmark::State& state) {
    CStatWorld world;
    std::vector<CGameSprite*> sprites;
    for (int i = 0; i < CREATURES; ++i)
        sprites.push_back(world.Creature());
    std::vector<CGameEffectBase> records(static_cast<size_t>(EFFECTS) * CREATURES);
    CBenchRatio ratio;
    bool allRebuilt = true;
    for (auto _ : state) {
        for (CGameSprite* sprite : sprites)
            sprite->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_CHR, 0);
        ratio.Measured([&] {
            for (CGameSprite* sprite : sprites) {
                sprite->m_bEffectsChanged = 1;
                sprite->ProcessEffectList(0);
            }
        });
        for (const CGameSprite* sprite : sprites)
            allRebuilt = allRebuilt && Rebuilt(sprite);
        ratio.Reference([&] {
            size_t at = 0;
            for (CGameSprite* sprite : sprites)
                CBenchEffectWorld::CopyRecords(sprite->m_equippedEffects, records, at);
            benchmark::DoNotOptimize(records.data());
        });
    }
    if (!allRebuilt) {
        state.SkipWithError("a rebuild did not resolve the modifiers");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * CREATURES);
}

} // namespace

BENCHMARK(StatRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdRebuild)->Unit(benchmark::kMillisecond);
