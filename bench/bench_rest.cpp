// The party's rest: one rest of six wounded members over eight periods of "Heal Party on Rest"
// (each later period memorising every member's spells again), as a ratio to the same members'
// eight heal passes alone in the same run; failing unless every rest passed eight periods and
// told each member to heal the eight periods' hit points.
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int MEMBERS = 6;
constexpr int PERIODS = 8;
constexpr int HP_PER_REST = 5;
constexpr int MAXIMUM = 100;
// Missing the whole eight periods: period r ends the rest only once nobody lacks more than
// r x HP_PER_REST.
constexpr int MISSING = PERIODS * HP_PER_REST;
constexpr int SPELLS = 20;

class CRestWorld : public CBenchCreatureWorld {
  public:
    CRestWorld() : CBenchCreatureWorld(40) {
        m_game->m_options.m_bRestHealParty = 1;
        for (int i = 0; i < MEMBERS; ++i) {
            CGameSprite* member = Place(CPoint(4 + 3 * i, 4), 2, [](CGameSprite& sprite) {
                sprite.m_baseStats.m_STR = sprite.m_baseStats.m_CON = sprite.m_baseStats.m_DEX = 10;
                sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, MAXIMUM);
                sprite.m_baseStats.m_maxHitPointsBase = MAXIMUM;
                sprite.m_baseStats.m_hitPoints = MAXIMUM - MISSING;
            });
            // Spells to memorise again: a level's worth, all spent.
            const int index = CGameSprite::SpellLevelIndex(1, 0);
            member->m_memorization[index] = new CCreatureFileMemorizedSpellLevel{};
            for (int s = 0; s < SPELLS; ++s) {
                auto* entry = new CCreatureFileMemorizedSpell{};
                std::memcpy(entry->m_spellId, "BSPLREST", 8);
                member->m_memorizedSpells[index].AddTail(entry);
                ++member->m_memorization[index]->m_numSpells;
            }
            m_game->m_characterPortraits[m_game->m_nCharacters] = member->m_id;
            m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
            ++m_game->m_nCharacters;
        }
    }
    // The heals the last rest sent, each of the eight periods' hit points.
    int FullHeals() const {
        int heals = 0;
        const CTypedPtrList<CPtrList, CMessage*>& queue = m_app.m_cMessageHandler.GetQueue();
        for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;) {
            const auto* heal = dynamic_cast<const CMessageAddEffect*>(queue.GetNext(pos));
            if (heal != nullptr && heal->m_effect->m_opcode == 17 && heal->m_effect->m_param1 == MISSING) ++heals;
        }
        return heals;
    }
};

void BM_RestOfSixOverEightPeriods(benchmark::State& state) {
    CRestWorld world;
    CVanGame& game = *world.m_game;
    CBenchRatio ratio;
    bool eightPeriods = true;
    int heals = MEMBERS;
    for (auto _ : state) {
        world.m_app.m_cMessageHandler.ClearMessages();
        const uint32_t before = game.m_worldTimer.m_gameTime;
        ratio.Measured([&] { benchmark::DoNotOptimize(game.RestParty(255, HP_PER_REST, 0, 0, 0)); });
        eightPeriods = eightPeriods && game.m_worldTimer.m_gameTime - before ==
                                           static_cast<uint32_t>(PERIODS * CRuleTables::TIME_RESTING);
        heals = std::min(heals, world.FullHeals());
        ratio.Reference([&] {
            for (int period = 1; period <= PERIODS; ++period)
                benchmark::DoNotOptimize(game.HealParty(period * HP_PER_REST, period == 1 ? 1 : 0));
        });
    }
    world.m_app.m_cMessageHandler.ClearMessages();
    if (!eightPeriods || heals != MEMBERS) {
        state.SkipWithError("a rest did not pass eight periods or heal every member for them");
        return;
    }
    ratio.Report(state, "ratio_to_heal_passes");
}
BENCHMARK(BM_RestOfSixOverEightPeriods)->Unit(benchmark::kMicrosecond);

} // namespace
