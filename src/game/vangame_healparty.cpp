// The party's healers at rest.
#include "game/vangame.h"

#include <vector>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"

namespace {

// Heals party members and then familiars, with both groups serving as healers, after an optional
// refill of the members' memorized spells. The threshold is the hit-point loss that may stay
// untreated. Results travel two ways: HealParty returns whether some healing took place, and
// m_bHealIncomplete records, outside an open session, that a creature is still short by more than
// the threshold.
bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 1; }

int64_t Missing(const CGameSprite& creature) {
    return static_cast<int64_t>(creature.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS)) -
           creature.m_baseStats.m_hitPoints;
}

} // namespace

void CVanGame::RememorizeSpells() {
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[slot]);
        if (member == nullptr || !member->Animate()) continue;
        if (InSession() && !member->ControlledHere()) continue;
        member->SetAllSpellsMemorized();
    }
}

int CVanGame::HealParty(int threshold, int keepSpells) {
    m_bHealIncomplete = 0;
    if (keepSpells == 0) RememorizeSpells();
    std::vector<int32_t> members;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot)
        members.push_back(m_characterPortraits[slot]);
    std::vector<int32_t> familiars;
    for (POSITION pos = m_lstFamiliars.GetHeadPosition(); pos != nullptr;)
        familiars.push_back(m_lstFamiliars.GetNext(pos));
    std::vector<int32_t> healers = members;
    healers.insert(healers.end(), familiars.begin(), familiars.end());

    int healed = 0;
    // false when nobody could heal a creature that needed it: the healers have nothing left.
    const auto heal = [&](int32_t id) {
        CGameSprite* patient = CGameSprite::FindByHandle(id);
        // A loss equal to the threshold needs no care: with a threshold of 5, missing 5 is skipped
        // and missing 6 is treated. Skipped creatures return true so that the pass goes on.
        if (patient == nullptr || !patient->ControlledHere() || !patient->Animate() || Missing(*patient) <= threshold)
            return true;
        bool any = false;
        for (int32_t healer : healers)
            if (patient->PartyHeal(healer, threshold, keepSpells) != 0) any = true;
        if (any) healed = 1;
        if (!InSession() && Missing(*patient) > threshold) m_bHealIncomplete = 1;
        return any;
    };
    // A false result ends the whole pass, familiars included, yet the return value keeps a success
    // from an earlier patient.
    for (int32_t id : members)
        if (!heal(id)) return healed;
    for (int32_t id : familiars)
        if (!heal(id)) return healed;
    return healed;
}
