// The party's healers at rest: the memorised healing a caster spends on a wounded member, and
// what a creature's memorised healing is worth.
#include <vector>

#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_hp.h"

namespace {

// Turns memorised spells into healing, either by spending them on the creature PartyHeal is called
// on or by adding up what they would restore. Both paths build their effects through HealEffects,
// take innate abilities first and then the lists in HealingLevels order, and free the effects they
// do not hand over. Spending clears the castable flag of a memorised entry, and the caster's
// action bar is refreshed once on the way out if anything was spent.
constexpr uint8_t TARGET_SELF = 1;
constexpr uint8_t TARGET_PRESET = 2;

// The heals the caster's level makes of the spell (owned by the caller), in the ability's order;
// none when the spell cannot be read or the caster is below its first ability.
std::vector<CGameEffect*> HealEffects(const CSpell& spell, CGameSprite& caster, bool selfTargetsCount) {
    std::vector<CGameEffect*> heals;
    if (spell.Demand() == nullptr) return heals;
    const int ability = spell.GetAbilityIndexForLevel(caster.GetCasterLevel(&spell, 1));
    const Spell_ability_st* record = ability >= 0 ? spell.GetAbility(ability) : nullptr;
    if (record == nullptr) return heals;
    for (int index = 0; index < CSpell::AbilityEffectCount(record); ++index) {
        CGameEffect* effect = spell.GetAbilityEffect(ability, index, &caster);
        if (effect == nullptr) continue;
        // A heal aimed at the caster itself counts only when the caller says so; PartyHeal allows
        // it only when caster and patient are the same creature, or the heal would land on someone
        // else.
        const bool aimed = effect->m_target == TARGET_PRESET || (selfTargetsCount && effect->m_target == TARGET_SELF);
        if (effect->m_opcode == CGameEffectHeal::OPCODE && effect->m_timing != CGameEffect::EFFECTTYPE_TIME && aimed)
            heals.push_back(effect);
        else
            delete effect;
    }
    return heals;
}

void DeleteAll(std::vector<CGameEffect*>& effects) {
    for (CGameEffect* effect : effects)
        delete effect;
    effects.clear();
}

// Uses up its argument: the effects are deleted and the vector is empty on return, so a caller
// needs a fresh HealEffects call to use them again.
int HealingWorth(std::vector<CGameEffect*>& heals, int maximum) {
    int sum = 0;
    for (const CGameEffect* effect : heals)
        if (const auto* heal = dynamic_cast<const CGameEffectHeal*>(effect)) sum += heal->CalculateHPHealed(maximum);
    DeleteAll(heals);
    return sum;
}

// The first known spell of the book list with a heal; an empty name for none.
CResRef HealingSpell(CGameSprite& caster, int list, bool selfTargetsCount) {
    for (POSITION pos = caster.m_knownSpells[list].GetHeadPosition(); pos != nullptr;) {
        const CResRef name(caster.m_knownSpells[list].GetNext(pos)->m_spellId);
        std::vector<CGameEffect*> heals = HealEffects(CSpell(name), caster, selfTargetsCount);
        // Has to be read before DeleteAll, which empties the vector.
        const bool found = !heals.empty();
        DeleteAll(heals);
        if (found) return name;
    }
    return CResRef();
}

struct CHealingBook {
    uint16_t book;
    int level; // 0-based
};

// The order in which the books are drawn on after the innate abilities.
std::vector<CHealingBook> HealingLevels() {
    // Mage levels come first, from the highest down to 0, then priest levels in the same way, so
    // the strongest slots are spent before the weaker ones.
    std::vector<CHealingBook> levels;
    for (int level = CGameSprite::MAGE_LEVELS - 1; level >= 0; --level)
        levels.push_back({CGameSprite::BOOK_MAGE, level});
    for (int level = CGameSprite::PRIEST_LEVELS - 1; level >= 0; --level)
        levels.push_back({CGameSprite::BOOK_PRIEST, level});
    return levels;
}

} // namespace

int CGameSprite::PartyHeal(int casterId, int margin, int ownSpells) {
    CGameSprite* caster = FindByHandle(casterId);
    if (caster == nullptr || caster->Orderable(0) == 0) return 0;
    const bool self = caster == this;
    const auto healedEnough = [this, margin]() {
        // With a maximum of 50 and a margin of 5, 45 hit points are enough. The sum is made in 64
        // bits so that a large margin cannot overflow.
        return static_cast<int64_t>(m_baseStats.m_hitPoints) + margin >=
               GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    };
    bool result = false;
    bool applied = false;
    bool spentAny = false;
    // The effect is given up to AddEffect. Each loop then sets its slot to nullptr, so that
    // DeleteAll does not free an effect that is now in use.
    const auto apply = [&](CGameEffect* heal) {
        heal->m_sourcePoint = caster->m_pos;
        heal->m_targetPoint = m_pos;
        heal->m_sourceId = caster->m_id;
        AddEffect(heal, EFFECT_LIST_TIMED, 0, 1);
        result = applied = true;
    };
    // The use is recorded for the spell actually cast, while the flag and the quick lists follow
    // the spell the entry holds; the two differ when a slot is converted to a healing spell.
    const auto spend = [&](CCreatureFileMemorizedSpell* entry, const CResRef& cast) {
        caster->m_gameStats.RecordSpellUse(cast);
        entry->m_flags &= ~MEMORIZED_CASTABLE;
        CAbilityId id;
        id.m_type = CAbilityId::TYPE_SPELL;
        id.m_res = CResRef(entry->m_spellId);
        caster->CheckQuickLists(id, -1, 0, 0);
        spentAny = true;
    };
    const auto finish = [&](int value) {
        if (spentAny) caster->RefreshActionBar();
        return value;
    };

    CMemorizedSpellList& innate = caster->m_memorizedSpells[SpellLevelIndex(BOOK_INNATE, 0)];
    for (POSITION pos = innate.GetHeadPosition(); pos != nullptr;) {
        CCreatureFileMemorizedSpell* entry = innate.GetNext(pos);
        const CResRef name(entry->m_spellId);
        const CSpell spell(name);
        if (spell.Demand() == nullptr) continue;
        std::vector<CGameEffect*> heals = HealEffects(spell, *caster, self);
        bool used = false;
        for (size_t n = 0; n < heals.size(); ++n) {
            if ((entry->m_flags & MEMORIZED_CASTABLE) == 0) {
                // A used-up innate heal applies nothing but still sets result, so the return below
                // can give 1 without any healing. The return at the end also asks for applied.
                result = true;
                break;
            }
            apply(heals[n]);
            heals[n] = nullptr;
            used = true;
        }
        DeleteAll(heals);
        if (used) spend(entry, name);
        if (healedEnough()) return finish(result ? 1 : 0);
    }

    for (const CHealingBook& level : HealingLevels()) {
        const int list = SpellLevelIndex(level.book, static_cast<uint16_t>(level.level));
        CMemorizedSpellList& memorized = caster->m_memorizedSpells[list];
        if (memorized.IsEmpty()) continue;
        const CResRef healing = HealingSpell(*caster, list, self);
        if (healing == CResRef()) continue;
        const short failureStat =
            level.book == BOOK_MAGE ? CDerivedStats::OFFSET_SPELLFAILUREMAGE : CDerivedStats::OFFSET_SPELLFAILUREPRIEST;
        for (POSITION pos = memorized.GetHeadPosition(); pos != nullptr;) {
            CCreatureFileMemorizedSpell* entry = memorized.GetNext(pos);
            if ((entry->m_flags & MEMORIZED_CASTABLE) == 0) continue;
            // With ownSpells at 0, a castable entry of any spell is cast as the list's first known
            // healing spell. Otherwise its own spell is cast, and an entry without a heal is not
            // spent because used stays false.
            const CResRef cast = ownSpells != 0 ? CResRef(entry->m_spellId) : healing;
            std::vector<CGameEffect*> heals = HealEffects(CSpell(cast), *caster, self);
            bool used = false;
            for (size_t n = 0; n < heals.size(); ++n) {
                // Set before the failure test, so a caster whose failure is above the limit loses
                // the entry and heals nothing.
                used = true;
                if (caster->GetActiveStats().GetAtOffset(failureStat) > SPELL_FAILURE_CERTAIN) break;
                apply(heals[n]);
                heals[n] = nullptr;
            }
            DeleteAll(heals);
            if (used) spend(entry, cast);
            if (healedEnough()) return finish(1);
        }
        result = true;
    }
    return finish(result && applied ? 1 : 0);
}

// Castable flags are not looked at, so used-up entries count too. The creature is taken as its own
// patient, which lets in the heals that target the caster.
int CGameSprite::CalculateHealingPotential(int maximum) {
    int sum = 0;
    CMemorizedSpellList& innate = m_memorizedSpells[SpellLevelIndex(BOOK_INNATE, 0)];
    for (POSITION pos = innate.GetHeadPosition(); pos != nullptr;) {
        std::vector<CGameEffect*> heals = HealEffects(CSpell(CResRef(innate.GetNext(pos)->m_spellId)), *this, true);
        sum += HealingWorth(heals, maximum);
    }
    for (const CHealingBook& level : HealingLevels()) {
        const int list = SpellLevelIndex(level.book, static_cast<uint16_t>(level.level));
        const int copies = m_memorizedSpells[list].GetCount();
        if (copies == 0) continue;
        const CResRef healing = HealingSpell(*this, list, true);
        if (healing == CResRef()) continue;
        std::vector<CGameEffect*> heals = HealEffects(CSpell(healing), *this, true);
        // Each copy in the list is valued as the list's first known heal, whatever spell it holds:
        // 3 copies with a heal worth 8 add 24.
        sum += copies * HealingWorth(heals, maximum);
    }
    return sum;
}
