// Casting. SpellRelease: one creature among 300 in an area releases a spell of casting time 0 at
// its neighbour (SPELLNODEC), whose ability carries effects of four target kinds (the caster,
// the projectile, everyone in the area, the caster's group), and the messages it posted run: the
// listeners found within hearing by the area's range searches hear the cast, and the effects
// reach their receivers. Reported as the fastest and the mean milliseconds of one release, the
// mean's share of the 33 ms frame and the ratio to a plain reference (the 300 squared distances
// to the caster compared with the hearing range). Fails unless every release fired its
// projectile, told listeners and handed the area-wide effect to every creature.
#include "creature/cspell.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 100;
constexpr int CREATURES = 300;
constexpr int SPELL_TYPE = 1006;
constexpr uint16_t OPCODE_PLAIN = 17;

class CCastingWorld : public CBenchCreatureWorld {
  public:
    CCastingWorld() : CBenchCreatureWorld(CELLS) {
        CSpellFile bolt;
        bolt.type = CSpell::TYPE_WIZARD;
        bolt.level = 1;
        CSpellAbility ability;
        ability.range = 30;
        ability.castingTime = 0;
        ability.projectile = 1;
        for (const uint8_t target : {uint8_t{1}, uint8_t{2}, uint8_t{4}, uint8_t{6}})
            ability.effects.push_back(CEffectBlock{OPCODE_PLAIN, target, 1, CGameEffect::EFFECTTYPE_TIME, 60, 0});
        bolt.abilities = {ability};
        const std::vector<unsigned char> bytes = WriteSpell(bolt);
        CTextResources::Serve("SPWI101", SPELL_TYPE,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

        // A crowd of 20 x 15 creatures four cells apart, half of them of the caster's side.
        for (int i = 0; i < CREATURES; ++i) {
            const CPoint cell(4 + 4 * (i % 20), 4 + 4 * (i / 20));
            m_crowd.push_back(Place(cell, i % 2 == 0 ? uint8_t{2} : uint8_t{255},
                                    [](CGameSprite& sprite) { sprite.m_visualRange = 14; }));
        }
        m_area->SortLists();
        m_caster = m_crowd[CREATURES / 2 + 10];
        m_target = m_crowd[CREATURES / 2 + 11];
        m_caster->m_nDirection = m_caster->GetDirection(m_target->m_pos);
    }

    // One release and the running of what it posted; the messages it queued.
    int Release() {
        CAIAction cast(CAIAction::SPELLNODEC, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_target->m_id), 0, 0, 0);
        cast.m_string1 = "SPWI101";
        m_caster->m_nCastingCounter = -1;
        m_caster->SetCurrAction(cast);
        if (m_caster->ExecuteAction() != CGameAIBase::ACTION_DONE) return 0;
        const int queued = m_app.m_cMessageHandler.GetQueuedCount();
        m_fired += CountQueued<CMessageFireProjectile>();
        m_told += CountQueued<CMessageSetTrigger>();
        m_app.m_cMessageHandler.AsynchronousUpdate();
        return queued;
    }
    template <class T> int CountQueued() const {
        int count = 0;
        const CTypedPtrList<CPtrList, CMessage*>& queue = m_app.m_cMessageHandler.GetQueue();
        for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;)
            if (dynamic_cast<T*>(queue.GetNext(pos)) != nullptr) ++count;
        return count;
    }

    std::vector<CGameSprite*> m_crowd;
    CGameSprite* m_caster = nullptr;
    CGameSprite* m_target = nullptr;
    long m_fired = 0;
    long m_told = 0;
};

void SpellRelease(benchmark::State& state) {
    CCastingWorld world;
    CBenchRatio ratio;
    double totalSeconds = 0;
    long releases = 0;
    long fewest = -1;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            const int queued = world.Release();
            totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fewest = fewest < 0 || queued < fewest ? queued : fewest;
            ++releases;
        });
        ratio.Reference([&] {
            const int64_t range = world.m_caster->GetHelpRange();
            long heard = 0;
            for (const CGameSprite* sprite : world.m_crowd) {
                const int64_t dx = sprite->m_pos.x - world.m_caster->m_pos.x;
                const int64_t dy = sprite->m_pos.y - world.m_caster->m_pos.y;
                if (dx * dx + dy * dy <= range * range) ++heard;
            }
            benchmark::DoNotOptimize(heard);
        });
    }
    // Every release: one projectile, a trigger to somebody, and at least one effect for each of
    // the 300 from the area-wide effect.
    if (releases == 0 || world.m_fired != releases || world.m_told < releases || fewest < CREATURES) {
        state.SkipWithError("a release fired no projectile, told nobody or missed the crowd");
        return;
    }
    ratio.Report(state, "ratio_to_distances");
    const double meanMs = totalSeconds * 1e3 / static_cast<double>(releases);
    state.counters["mean_ms_per_release"] = meanMs;
    state.counters["share_of_33ms"] = meanMs / 33.0;
    state.counters["messages_per_release"] = static_cast<double>(fewest);
    state.SetItemsProcessed(releases);
}

} // namespace

BENCHMARK(SpellRelease)->Unit(benchmark::kMillisecond);
