// The memorised spells of a creature's books as casting reads and spends them: entries by level
// and index, and the spontaneous casters' castings, which are copies of each known spell.
#include <vector>

#include "creature/cbuttondata.h"
#include "creature/objcreature.h"

namespace {

using CMemorizedList = CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>;

constexpr uint32_t CASTABLE = 0x1;
// The action bar's refresh for whatever state it shows.
constexpr int32_t TOOLBAR_ANY_STATE = 255;

CMemorizedList* LevelList(CMemorizedList* lists, uint16_t book, int level) {
    if (level < 0) return nullptr;
    const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
    return index >= 0 ? &lists[index] : nullptr;
}

CCreatureFileMemorizedSpell* EntryAt(CMemorizedList* list, int index) {
    if (list == nullptr) return nullptr;
    POSITION pos = list->FindIndex(index);
    return pos != nullptr ? list->GetAt(pos) : nullptr;
}

// The castable copies of the spell; with an empty name the first castable entry names it.
int CountCastable(CMemorizedList* list, const CResRef& spell) {
    if (list == nullptr) return 0;
    CResRef name = spell;
    int count = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const CCreatureFileMemorizedSpell* entry = list->GetNext(pos);
        if ((entry->m_flags & CASTABLE) == 0) continue;
        const CResRef entryName(entry->m_spellId);
        if (!name.IsValid()) name = entryName;
        if (entryName == name) ++count;
    }
    return count;
}

// One castable copy of every distinct spell is spent, the named one left alone with skip; the
// quick spell buttons show one use less of each, and the action bar is shown again.
void SpendOneOfEach(CGameSprite& creature, CMemorizedList* list, const CResRef& spell, int skip) {
    if (list == nullptr) return;
    std::vector<CResRef> handled;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        CCreatureFileMemorizedSpell* entry = list->GetNext(pos);
        if ((entry->m_flags & CASTABLE) == 0) continue;
        const CResRef entryName(entry->m_spellId);
        if (skip != 0 && entryName == spell) continue;
        bool seen = false;
        for (const CResRef& name : handled)
            seen = seen || name == entryName;
        if (seen) continue;
        handled.push_back(entryName);
        entry->m_flags &= ~CASTABLE;
        CAbilityId spent;
        spent.m_type = CAbilityId::TYPE_SPELL;
        spent.m_res = entryName;
        creature.CheckQuickLists(spent, -1, 0, 0);
    }
    if (!list->IsEmpty()) creature.UpdateToolbar(TOOLBAR_ANY_STATE);
}

constexpr uint16_t PRIEST_BOOK = 0;
constexpr uint16_t MAGE_BOOK = 1;

} // namespace

CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpellMage(int level, int index) {
    return EntryAt(LevelList(m_memorizedSpells, MAGE_BOOK, level), index);
}

CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpellPriest(int level, int index) {
    return EntryAt(LevelList(m_memorizedSpells, PRIEST_BOOK, level), index);
}

int CGameSprite::SorcererSpellCount(int level, const CResRef& spell) {
    return CountCastable(LevelList(m_memorizedSpells, MAGE_BOOK, level - 1), spell);
}

int CGameSprite::ShamanSpellCount(int level, const CResRef& spell) {
    return CountCastable(LevelList(m_memorizedSpells, PRIEST_BOOK, level - 1), spell);
}

void CGameSprite::SorcererSpellDecrement(int level, const CResRef& spell, int skip) {
    SpendOneOfEach(*this, LevelList(m_memorizedSpells, MAGE_BOOK, level - 1), spell, skip);
}

void CGameSprite::ShamanSpellDecrement(int level, const CResRef& spell, int skip) {
    SpendOneOfEach(*this, LevelList(m_memorizedSpells, PRIEST_BOOK, level - 1), spell, skip);
}
