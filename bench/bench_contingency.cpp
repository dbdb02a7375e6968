// Contingencies in a crowd: 200 creatures carry three contingencies each (a reusable one on being
// hit, one on hit points below half that does not hold, one on being attacked), and in one tick
// every creature is hit by its neighbour (the hit-by entry casts a bolt back at it) and polled.
// Reported as the milliseconds of the tick, its share of the 33 ms frame and the ratio to a
// plain reference (copying the 600 entries once, as the walks over snapshots do). Fails unless
// every creature cast once in every tick.
#include "effect/ccontingencylist.h"
#include "net/cmessagecreature.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 100;
constexpr int CREATURES = 200;
constexpr int SPELL_TYPE = 1006;
constexpr const char* BOLT = "SPBOLTC";

class CContingencyWorld : public CBenchCreatureWorld {
  public:
    CContingencyWorld() : CBenchCreatureWorld(CELLS) {
        CSpellFile bolt;
        bolt.type = 1;
        CSpellAbility ability;
        // Far enough for a neighbour at the other end of the crowd's row.
        ability.range = 120;
        ability.effects.push_back(CEffectBlock{17, 2, 1, 1, 0});
        bolt.abilities = {ability};
        const std::vector<unsigned char> bytes = WriteSpell(bolt);
        CTextResources::Serve(BOLT, SPELL_TYPE,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        for (int i = 0; i < CREATURES; ++i) {
            const CPoint cell(4 + 4 * (i % 20), 4 + 4 * (i / 20));
            m_crowd.push_back(Place(cell, i % 2 == 0 ? uint8_t{2} : uint8_t{255}, [](CGameSprite& sprite) {
                sprite.m_baseStats.m_hitPoints = 20;
                sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 20);
            }));
        }
        m_area->SortLists();
        const uint8_t myself[5] = {CAIObjectType::MYSELF, 0, 0, 0, 0};
        for (int i = 0; i < CREATURES; ++i) {
            CGameSprite* creature = m_crowd[i];
            const int32_t neighbour = m_crowd[(i + 1) % CREATURES]->m_id;
            struct CMade {
                int16_t trigger;
                int32_t parameter;
                const uint8_t* object;
            };
            const CMade made[] = {{CAITrigger::HITBY, 0, nullptr},
                                  {CAITrigger::HPPERCENTLT, 50, myself},
                                  {CAITrigger::ATTACKEDBY, 0, nullptr}};
            int32_t marker = 0;
            for (const CMade& m : made) {
                auto* owner = new CGameEffect();
                owner->m_opcode = 232;
                owner->m_param1 = ++marker;
                owner->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
                creature->m_timedEffects.AddTail(owner);
                CContingency entry;
                entry.m_trigger = CAITrigger(m.trigger, m.parameter);
                if (m.object != nullptr) entry.m_trigger.m_object.SetSpecialCase(m.object);
                entry.m_spell1 = CResRef(BOLT);
                entry.m_target.m_instance = neighbour;
                entry.m_ownerEffect = *owner;
                creature->m_derivedStats.m_contingencyList.AddTail(entry);
            }
        }
        m_app.m_cMessageHandler.ClearMessages();
    }

    // One tick: every creature hit by its neighbour and polled; the casts it made.
    int Tick() {
        ++m_game->m_worldTimer.m_gameTime;
        for (int i = 0; i < CREATURES; ++i) {
            CGameSprite* creature = m_crowd[i];
            CAITrigger hit(CAITrigger::HITBY, 0);
            hit.m_object.m_instance = m_crowd[(i + 1) % CREATURES]->m_id;
            CContingencyList& list = creature->m_derivedStats.m_contingencyList;
            list.ProcessTrigger(creature, hit);
            creature->m_nContingencyDelay = 0;
            list.Process(creature);
        }
        int casts = 0;
        const CTypedPtrList<CPtrList, CMessage*>& queue = m_app.m_cMessageHandler.GetQueue();
        for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;)
            if (dynamic_cast<CMessageFireProjectile*>(queue.GetNext(pos)) != nullptr) ++casts;
        m_app.m_cMessageHandler.ClearMessages();
        return casts;
    }

    std::vector<CGameSprite*> m_crowd;
};

} // namespace

static void BM_TriggerAndPoll200CreaturesWithThreeContingencies(benchmark::State& state) {
    CContingencyWorld world;
    const int first = world.Tick();
    if (first != CREATURES) {
        state.SkipWithError(("not every creature cast once when hit: " + std::to_string(first)).c_str());
        return;
    }
    CContingencyList all;
    for (CGameSprite* creature : world.m_crowd)
        for (size_t i = 0; i < creature->m_derivedStats.m_contingencyList.GetCount(); ++i)
            all.AddTail(creature->m_derivedStats.m_contingencyList.GetAt(i));
    CBenchRatio ratio;
    int casts = CREATURES;
    for (auto _ : state) {
        ratio.Measured([&] { casts = world.Tick(); });
        ratio.Reference([&] {
            CContingencyList copy(all);
            benchmark::DoNotOptimize(copy.GetCount());
        });
        if (casts != CREATURES) {
            state.SkipWithError("a tick lost a cast");
            return;
        }
    }
    ratio.Report(state, "ratio_to_copying_the_entries");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_TriggerAndPoll200CreaturesWithThreeContingencies)->Unit(benchmark::kMillisecond);
