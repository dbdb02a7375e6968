// Whole-book and single-spell operations on a creature's three spell books: forgetting,
// memorising again and clearing every level, using up one copy, and the questions whether a
// spell is known or ready.
#include "creature/cspell.h"
#include "creature/objcreature.h"

namespace {

using CMemorizedList = CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>;
using CKnownList = CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>;

// The three book numbers are the first argument of SpellLevelIndex, by way of Index.
// SpellBookLevel hands the same numbers to its callers, so the comparisons with PRIEST_BOOK and
// MAGE_BOOK further down rely on both using one set.
constexpr uint16_t PRIEST_BOOK = 0;
constexpr uint16_t MAGE_BOOK = 1;
constexpr uint16_t INNATE_BOOK = 2;
constexpr uint32_t READY = 0x1;

// A negative level is answered with -1 before the cast, because as a uint16_t a level of -1 would
// turn into 65535 and be looked up as a real level.
int Index(uint16_t book, int level) {
    if (level < 0) return -1;
    return CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
}

// FindIndex gives null for a position past the end, so callers may probe one entry too far and
// read null as the end of the list. Each call walks the list from its head.
template <class T> T* EntryAt(CTypedPtrList<CPtrList, T*>& list, int index) {
    if (index < 0) return nullptr;
    POSITION pos = list.FindIndex(index);
    return pos != nullptr ? list.GetAt(pos) : nullptr;
}

bool SameName(const uint8_t* stored, const CResRef& name) { return CResRef(stored) == name; }

} // namespace

// Turns a spell's own level, counted from 1, into a book level counted from 0, and holds levels
// above the book's last at that last one: a level 3 wizard spell gives 2, and one of level
// MAGE_LEVELS + 1 gives MAGE_LEVELS - 1. On false, book and level are left as they were.
bool CGameSprite::SpellBookLevel(uint16_t casterType, int spellLevel, uint16_t& book, int& level) {
    if (spellLevel <= 0) return false;
    if (casterType == CSpell::TYPE_PRIEST) {
        book = PRIEST_BOOK;
        level = (spellLevel < PRIEST_LEVELS ? spellLevel : PRIEST_LEVELS) - 1;
    } else if (casterType == CSpell::TYPE_WIZARD) {
        book = MAGE_BOOK;
        level = (spellLevel < MAGE_LEVELS ? spellLevel : MAGE_LEVELS) - 1;
    } else {
        // Every caster type other than priest and wizard lands here, and the innate book has the
        // single level 0, whatever level the spell has.
        book = INNATE_BOOK;
        level = 0;
    }
    return true;
}

bool CGameSprite::UseUpMemorizedSpell(const CSpell& spell, uint16_t book, int level) {
    const int index = Index(book, level);
    if (index < 0) return false;
    CCreatureFileMemorizedSpell* found = nullptr;
    // The loop ends at the first ready copy, so of several copies of one spell a call uses up one.
    // Copies already spent are passed over.
    for (POSITION pos = m_memorizedSpells[index].GetHeadPosition(); pos != nullptr && found == nullptr;) {
        CCreatureFileMemorizedSpell* entry = m_memorizedSpells[index].GetNext(pos);
        if ((entry->m_flags & READY) != 0 && SameName(entry->m_spellId, spell.GetResRef())) found = entry;
    }
    if (found == nullptr) return false;
    const uint8_t classId = m_typeAI.GetClass();
    // For these two classes the entry found only proves that the spell can be cast; its own flag
    // is not cleared here. The decrement counts levels from 1, hence level + 1: book level 2 is
    // passed as 3.
    if (book == PRIEST_BOOK && classId == CLASS_SHAMAN) {
        ShamanSpellDecrement(level + 1, CResRef(), 1);
    } else if (book == MAGE_BOOK && classId == CLASS_SORCERER) {
        SorcererSpellDecrement(level + 1, CResRef(), 1);
    } else {
        // Only the ready bit goes. The entry keeps its place in the list, so MemorizeLevel can
        // make the same copy ready again later.
        found->m_flags &= ~READY;
        CAbilityId id;
        id.m_type = CAbilityId::TYPE_SPELL;
        id.m_res = spell.GetResRef();
        CheckQuickLists(id, -1, 0, 0);
        UpdateToolbar(0xFF);
    }
    return true;
}

// -- Whole books.

namespace {

// Unmemorises entry 0 while the record counts any; a count with no entry behind it drops to 0.
template <class Unmemorize> void EmptyCount(CCreatureFileMemorizedSpellLevel& record, Unmemorize unmemorize) {
    while (record.m_numSpells != 0) {
        // The loop depends on the callback: each call has to lower the record's count or return 0,
        // otherwise it would not end.
        if (unmemorize() == 0) {
            record.m_numSpells = 0;
            return;
        }
    }
}

// The list holds plain pointers, so each entry is deleted as it is taken off; emptying the list
// alone would leave the objects allocated.
void FreeEntries(CMemorizedList& list) {
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

} // namespace

// Memorised copies go first, then the known spells, level by level. A level without a memorisation
// record still has its known spells removed.
void CGameSprite::RemoveAllSpellsMage() {
    for (int level = 0; level < MAGE_LEVELS; ++level) {
        CCreatureFileMemorizedSpellLevel* record = m_memorization[Index(MAGE_BOOK, level)];
        if (record != nullptr) EmptyCount(*record, [&] { return UnmemorizeSpellMage(level, 0); });
        // Entry 0 is asked for again after each removal, since the removal changes the list; the
        // loop ends when the level has no entry left.
        while (CCreatureFileKnownSpell* known = GetKnownSpellMage(level, 0))
            RemoveKnownSpellMage(CResRef(known->m_spellId), level);
    }
}

void CGameSprite::RemoveAllSpellsPriest() {
    for (int level = 0; level < PRIEST_LEVELS; ++level) {
        CCreatureFileMemorizedSpellLevel* record = m_memorization[Index(PRIEST_BOOK, level)];
        if (record != nullptr) EmptyCount(*record, [&] { return UnmemorizeSpellPriest(level, 0); });
        while (CCreatureFileKnownSpell* known = GetKnownSpellPriest(level, 0))
            RemoveKnownSpellPriest(CResRef(known->m_spellId), level);
    }
}

// Same order as for the other two books, but with one level and therefore no loop over levels.
void CGameSprite::RemoveAllSpellsInnate() {
    CCreatureFileMemorizedSpellLevel* record = m_memorization[Index(INNATE_BOOK, 0)];
    if (record != nullptr) EmptyCount(*record, [&] { return UnmemorizeSpellInnate(0, 0); });
    while (CCreatureFileKnownSpell* known = GetKnownSpellInnate(0, 0))
        RemoveKnownSpellInnate(CResRef(known->m_spellId), 0);
}

namespace {

// Marks the entries 0 .. count - 1 ready, up to the capacity; a count past the list shrinks to
// the entries there are. A spontaneous caster's entries all become ready.
void MemorizeLevel(CMemorizedList& list, CCreatureFileMemorizedSpellLevel& record, int capacity, bool spontaneous) {
    // Neither the count nor the capacity matters for a spontaneous caster: the whole list is
    // walked.
    if (spontaneous) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            list.GetNext(pos)->m_flags |= READY;
        return;
    }
    // With a count of 5, three entries and a capacity of 2, entries 0 and 1 become ready, entry 2
    // keeps the flag it had, and at j = 3 the count is set to 3.
    for (uint32_t j = 0; j < record.m_numSpells; ++j) {
        CCreatureFileMemorizedSpell* entry = EntryAt(list, static_cast<int>(j));
        if (entry == nullptr) {
            record.m_numSpells = j;
            return;
        }
        // The index is widened to a signed type so that a negative capacity marks nothing;
        // compared as unsigned it would look huge and mark every entry.
        if (static_cast<int64_t>(j) < capacity) entry->m_flags |= READY;
    }
}

} // namespace

// The class comes from m_startTypeAI, while UseUpMemorizedSpell asks m_typeAI.
void CGameSprite::MemorizeAllSpellsMage() {
    const bool sorcerer = m_startTypeAI.GetClass() == CLASS_SORCERER;
    for (int level = 0; level < MAGE_LEVELS; ++level) {
        const int at = Index(MAGE_BOOK, level);
        if (m_memorization[at] != nullptr)
            MemorizeLevel(m_memorizedSpells[at], *m_memorization[at], GetMageCapacity(level), sorcerer);
    }
}

void CGameSprite::MemorizeAllSpellsPriest() {
    const bool shaman = m_startTypeAI.GetClass() == CLASS_SHAMAN;
    for (int level = 0; level < PRIEST_LEVELS; ++level) {
        const int at = Index(PRIEST_BOOK, level);
        if (m_memorization[at] != nullptr)
            MemorizeLevel(m_memorizedSpells[at], *m_memorization[at], GetPriestCapacity(level), shaman);
    }
}

// Innate abilities have no capacity check: each counted entry that exists becomes ready. A missing
// entry is skipped and the count stays as it is.
void CGameSprite::MemorizeAllSpellsInnate() {
    const int at = Index(INNATE_BOOK, 0);
    CCreatureFileMemorizedSpellLevel* record = m_memorization[at];
    if (record == nullptr) return;
    for (uint32_t j = 0; j < record->m_numSpells; ++j) {
        CCreatureFileMemorizedSpell* entry = EntryAt(m_memorizedSpells[at], static_cast<int>(j));
        if (entry != nullptr) entry->m_flags |= READY;
    }
}

// Known spells stay, unlike in RemoveAllSpellsMage. EmptyCount can stop with entries still in the
// list, so FreeEntries deletes whatever the count did not cover.
void CGameSprite::UnmemorizeAllSpellsMage() {
    for (int level = 0; level < MAGE_LEVELS; ++level) {
        const int at = Index(MAGE_BOOK, level);
        if (m_memorization[at] == nullptr) continue;
        EmptyCount(*m_memorization[at], [&] { return UnmemorizeSpellMage(level, 0); });
        FreeEntries(m_memorizedSpells[at]);
    }
}

void CGameSprite::UnmemorizeAllSpellsPriest() {
    for (int level = 0; level < PRIEST_LEVELS; ++level) {
        const int at = Index(PRIEST_BOOK, level);
        if (m_memorization[at] == nullptr) continue;
        EmptyCount(*m_memorization[at], [&] { return UnmemorizeSpellPriest(level, 0); });
        FreeEntries(m_memorizedSpells[at]);
    }
}

// Works by the count alone, without a sweep of the list afterwards.
void CGameSprite::UnmemorizeAllSpellsInnate() {
    const int at = Index(INNATE_BOOK, 0);
    if (m_memorization[at] != nullptr) EmptyCount(*m_memorization[at], [&] { return UnmemorizeSpellInnate(0, 0); });
}

// -- Single spells.

int16_t CGameSprite::RemoveSpell(const CString& name) {
    CSpell spell{CResRef(name)};
    uint16_t book = 0;
    int level = 0;
    // An unknown name reads as level 0, which lies in no book.
    if (!SpellBookLevel(spell.GetCasterType(), spell.GetLevel(), book, level)) return ACTION_ERROR;
    return UseUpMemorizedSpell(spell, book, level) ? ACTION_DONE : ACTION_ERROR;
}

// The action's string has priority; its number is decoded into a name only when the string is
// empty.
int16_t CGameSprite::RemoveSpell() {
    CString name = m_curAction.m_string1;
    if (name.IsEmpty()) DecodeSpell(m_curAction.m_int1, name);
    return RemoveSpell(name);
}

// Answers 1 for a spell in the known list even if no copy of it is ready; HaveSpell is the
// question about ready copies.
int CGameSprite::HaveKnownSpell(const CString& name) {
    CSpell spell{CResRef(name)};
    if (spell.Demand() == nullptr) return 0;
    uint16_t book = 0;
    int level = 0;
    if (!SpellBookLevel(spell.GetCasterType(), spell.GetLevel(), book, level)) return 0;
    const int at = Index(book, level);
    for (POSITION pos = m_knownSpells[at].GetHeadPosition(); pos != nullptr;)
        if (SameName(m_knownSpells[at].GetNext(pos)->m_spellId, spell.GetResRef())) return 1;
    return 0;
}

// Tells whether the spell could be cast now. Whatever forbids casting is tested before the list is
// searched, so a ready copy still gives 0 for a silenced creature, unless the spell carries the
// flag that lifts that ban.
int CGameSprite::HaveSpell(const CString& name) {
    CSpell spell{CResRef(name)};
    if (spell.Demand() == nullptr) return 0;
    const CDerivedStats& stats = GetActiveStats();
    const uint32_t flags = spell.GetItemFlags();
    if ((stats.GetGeneralState() & STATE_SILENCED) != 0 && (flags & SPELL_FLAG_SILENCED) == 0) return 0;
    if (stats.m_disabledSpellTypes[DISABLED_SPELL_CASTING] != 0 && (flags & SPELL_FLAG_NO_FAILURE) == 0) return 0;
    uint16_t book = 0;
    int level = 0;
    if (!SpellBookLevel(spell.GetCasterType(), spell.GetLevel(), book, level)) return 0;
    // Besides the general casting ban above, each book has a ban of its own, chosen by the book
    // the spell falls into.
    const int disabled = book == PRIEST_BOOK ? DISABLED_SPELL_PRIEST
                         : book == MAGE_BOOK ? DISABLED_SPELL_MAGE
                                             : DISABLED_SPELL_INNATE;
    if (stats.m_disabledSpellTypes[disabled] != 0) return 0;
    const int at = Index(book, level);
    for (POSITION pos = m_memorizedSpells[at].GetHeadPosition(); pos != nullptr;) {
        const CCreatureFileMemorizedSpell* entry = m_memorizedSpells[at].GetNext(pos);
        if ((entry->m_flags & READY) != 0 && SameName(entry->m_spellId, spell.GetResRef())) return 1;
    }
    return 0;
}
