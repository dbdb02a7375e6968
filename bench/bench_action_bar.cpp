// The action bar's refresh: UpdateButtons for a mage whose spell list holds 100 spells (the
// spell choice, paged) and for a group of six (the group bar), each as a ratio to copying the
// same button records the refresh reads in the same run; failing unless the bar showed them.
#include "app/QuorinLua.h"
#include "creature/cspell.h"
#include "game/vangame.h"
#include "ui/vanbuttonarray.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 60;
constexpr int SPELLS = 100;
constexpr int MEMBERS = 6;

class CBarWorld : public CBenchCreatureWorld {
  public:
    CBarWorld() : CBenchCreatureWorld(CELLS) {
        // The refresh writes each button's tooltip into the interface's Lua.
        if (g_lua == nullptr) bootstrapLua();
        for (int i = 0; i < MEMBERS; ++i) {
            CGameSprite* member = Place(CPoint(4 + 3 * i, 4), 2, [](CGameSprite& sprite) {
                for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI})
                    type->m_class = CAIObjectType::C_MAGE;
                sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 9);
            });
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            m_members.push_back(member);
        }
        CGameSprite* mage = m_members[0];
        const int index = CGameSprite::SpellLevelIndex(1, 0);
        mage->m_memorization[index] = new CCreatureFileMemorizedSpellLevel{};
        for (int i = 0; i < SPELLS; ++i) {
            char name[9];
            std::snprintf(name, sizeof name, "BSPL%03d", i % 1000);
            CSpellFile file;
            file.type = 1;
            CSpellAbility ability;
            ability.location = CGameSprite::QUICK_LIST_SPELL;
            ability.icon = "SPICON";
            file.abilities.push_back(ability);
            const std::vector<unsigned char> bytes = WriteSpell(file);
            m_spells.emplace_back(bytes.begin(), bytes.end());
            CTextResources::Serve(name, 1006, std::string_view(m_spells.back().data(), m_spells.back().size()));
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::memcpy(entry->m_spellId, name, std::strlen(name));
            entry->m_flags = 1;
            mage->m_memorizedSpells[index].AddTail(entry);
            ++mage->m_memorization[index]->m_numSpells;
        }
    }
    void Select(int count) {
        m_game->m_group.RemoveAll();
        for (int i = 0; i < count; ++i)
            m_game->m_group.Add(m_members[static_cast<size_t>(i)]);
    }
    std::vector<CGameSprite*> m_members;
    std::vector<std::string> m_spells;
};

// The records the refresh reads, copied: the mage's spell buttons or each member's quick slots.
long CopyRecords(const std::vector<CButtonData>& list, CGameSprite* const* members, int count) {
    std::vector<CButtonData> copy(list);
    long sum = static_cast<long>(copy.size());
    for (int i = 0; i < count; ++i) {
        CButtonData slots[10];
        std::copy(std::begin(members[i]->m_quickWeaponButtons), std::end(members[i]->m_quickWeaponButtons), slots);
        std::copy(std::begin(members[i]->m_quickSpellButtons), std::end(members[i]->m_quickSpellButtons), slots + 4);
        std::copy(std::begin(members[i]->m_quickItemButtons), std::end(members[i]->m_quickItemButtons), slots + 7);
        for (const CButtonData& slot : slots)
            sum += slot.m_count;
    }
    return sum;
}

void BM_UpdateButtonsMageWith100Spells(benchmark::State& state) {
    CBarWorld world;
    world.Select(1);
    CVanButtonArray& bar = world.m_game->m_buttonArray;
    bar.SetState(CVanButtonArray::STATE_MAGE);
    bar.SetState(CVanButtonArray::STATE_SPELL_SELECT);
    if (CVanButtonArray::pList == nullptr || CVanButtonArray::pList->size() != SPELLS ||
        bar.m_buttonTypes[CVanButtonArray::BUTTONS - 1] != CVanButtonArray::TYPE_PAGE_FORWARD) {
        state.SkipWithError("the mage's spell list is not the paged list of 100 spells");
        return;
    }
    const std::vector<CButtonData> list = *CVanButtonArray::pList;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            bar.m_nListStart = (bar.m_nListStart + 10) % 90;
            bar.UpdateButtons();
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(CopyRecords(list, world.m_members.data(), 1)); });
    }
    if (bar.m_buttons[1].m_bEnabled == 0 || bar.GetButtonBam(1).IsEmpty()) {
        state.SkipWithError("the refresh showed no spell");
        return;
    }
    ratio.Report(state, "ratio_to_copying_records");
}
BENCHMARK(BM_UpdateButtonsMageWith100Spells);

void BM_UpdateButtonsGroupOfSix(benchmark::State& state) {
    CBarWorld world;
    world.Select(MEMBERS);
    CVanButtonArray& bar = world.m_game->m_buttonArray;
    bar.SetState(CVanButtonArray::STATE_GROUP);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { bar.UpdateButtons(); });
        ratio.Reference([&] { benchmark::DoNotOptimize(CopyRecords({}, world.m_members.data(), MEMBERS)); });
    }
    if (bar.m_buttons[0].m_bEnabled == 0 || bar.m_buttonTypes[0] != 5) {
        state.SkipWithError("the group bar shows no talk button");
        return;
    }
    ratio.Report(state, "ratio_to_copying_records");
}
BENCHMARK(BM_UpdateButtonsGroupOfSix);

} // namespace
