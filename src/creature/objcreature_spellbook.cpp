// A creature's three spell books: known spells, memorization records and memorized copies by
// book and level; learning, memorizing, forgetting, the rest that readies the copies, the order
// the books are shown in and the specialist and caster-level rules. Also the spontaneous
// casters' castings, which are copies of each known spell.
#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "core/QuTlkTbl.h"
#include "creature/cbuttondata.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

using CMemorizedList = CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>;

// Set on a copy that can still be cast, clear on one that is spent. Spent copies stay in the list
// until they are unmemorized or removed.
constexpr uint32_t CASTABLE = 0x1;
// The action bar's refresh for whatever state it shows.
constexpr int32_t TOOLBAR_ANY_STATE = 255;

// Levels count from 0 here. The negative test must come before the cast, which would turn -1 into
// 65535. Null stands for a level outside the book, and the callers check for it.
CMemorizedList* LevelList(CMemorizedList* lists, uint16_t book, int level) {
    if (level < 0) return nullptr;
    const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
    return index >= 0 ? &lists[index] : nullptr;
}

// The castable copies of the spell; with an empty name the first castable entry names it.
int CountCastable(CMemorizedList* list, const CResRef& spell) {
    if (list == nullptr) return 0;
    // The name may be settled during the walk. With an empty name and the entries A castable, B
    // castable, A spent, A castable, the first entry makes the name A and the count is 2. For a
    // spontaneous caster that is the number of uses left at the level, read off one spell.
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

// One castable copy of every distinct spell is spent (with restore, one spent copy made
// castable again), the named one left alone with skip; the quick spell buttons show one use
// less (more) of each, and the action bar is rebuilt.
void SpendOneOfEach(CGameSprite& creature, CMemorizedList* list, const CResRef& spell, int skip, bool restore) {
    if (list == nullptr) return;
    // Names already dealt with in this pass, so that further copies of the same spell keep their
    // state. Spending on A, A, B, B, all castable, marks the first A and the first B and leaves
    // one use of each.
    std::vector<CResRef> handled;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        CCreatureFileMemorizedSpell* entry = list->GetNext(pos);
        // Skips entries already in the wanted state: spent ones when spending, castable ones when
        // restoring.
        if (((entry->m_flags & CASTABLE) != 0) == restore) continue;
        const CResRef entryName(entry->m_spellId);
        if (skip != 0 && entryName == spell) continue;
        bool seen = false;
        for (const CResRef& name : handled)
            seen = seen || name == entryName;
        if (seen) continue;
        handled.push_back(entryName);
        if (restore)
            entry->m_flags |= CASTABLE;
        else
            entry->m_flags &= ~CASTABLE;
        // The quick buttons are told once for each distinct spell, the same number by which its
        // castable copies changed.
        CAbilityId changed;
        changed.m_type = CAbilityId::TYPE_SPELL;
        changed.m_res = entryName;
        creature.CheckQuickLists(changed, restore ? 1 : -1, 0, 0);
    }
    if (!list->IsEmpty()) creature.RefreshActionBar();
}

constexpr uint16_t PRIEST_BOOK = 0;
constexpr uint16_t MAGE_BOOK = 1;

} // namespace

// The four pairs of functions from here on take levels from 1 and subtract one for the lists, so
// level 1 reads list level 0 and level 0 finds no list. Sorcerers use the mage book and shamans
// the priest book.
int CGameSprite::SorcererSpellCount(int level, const CResRef& spell) {
    return CountCastable(LevelList(m_memorizedSpells, MAGE_BOOK, level - 1), spell);
}

int CGameSprite::ShamanSpellCount(int level, const CResRef& spell) {
    return CountCastable(LevelList(m_memorizedSpells, PRIEST_BOOK, level - 1), spell);
}

// All known spells of a level share its uses, so one casting costs a copy of each. With skip set,
// the named spell is left out, for a caller that has dealt with that copy itself.
void CGameSprite::SorcererSpellDecrement(int level, const CResRef& spell, int skip) {
    SpendOneOfEach(*this, LevelList(m_memorizedSpells, MAGE_BOOK, level - 1), spell, skip, false);
}

void CGameSprite::ShamanSpellDecrement(int level, const CResRef& spell, int skip) {
    SpendOneOfEach(*this, LevelList(m_memorizedSpells, PRIEST_BOOK, level - 1), spell, skip, false);
}

// The reverse of the decrement: one spent copy of each distinct spell at the level becomes
// castable, and a spell with no spent copy is passed over.
void CGameSprite::SorcererSpellRememorize(int level, const CResRef& spell, int skip) {
    SpendOneOfEach(*this, LevelList(m_memorizedSpells, MAGE_BOOK, level - 1), spell, skip, true);
}

void CGameSprite::ShamanSpellRememorize(int level, const CResRef& spell, int skip) {
    SpendOneOfEach(*this, LevelList(m_memorizedSpells, PRIEST_BOOK, level - 1), spell, skip, true);
}

// Marks one copy of the spell spent, or castable again when restore is not 0, and tells the quick
// slots. A sorcerer or shaman instead has the whole level moved by one use, through the same
// functions that spend and restore its castings.
void CGameSprite::SetMemorizedFlag(CSpell* spell, int restore) {
    if (spell == nullptr) return;
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_SPELL;
    id.m_res = spell->GetResRef();
    uint16_t book = BOOK_INNATE;
    int level = 0;
    // A spell of no level (0 or less) has no book list: only the quick slots hear of it.
    if (SpellBookLevel(spell->GetCasterType(), static_cast<int16_t>(spell->GetLevel()), book, level)) {
        CMemorizedList* list = LevelList(m_memorizedSpells, book, level);
        CCreatureFileMemorizedSpell* found = nullptr;
        // Searches from the tail for a copy whose state differs from the one wanted, so restoring
        // looks for a spent copy and spending for a castable one. The search ends at the first
        // match.
        for (POSITION pos = list != nullptr ? list->GetTailPosition() : nullptr; pos != nullptr && found == nullptr;) {
            CCreatureFileMemorizedSpell* entry = list->GetPrev(pos);
            if (CResRef(entry->m_spellId) == id.m_res && ((entry->m_flags & CASTABLE) != 0) != (restore != 0))
                found = entry;
        }
        if (found != nullptr) {
            const uint8_t classId = m_typeAI.GetClass();
            const bool shaman = book == PRIEST_BOOK && classId == CAIObjectType::C_SHAMAN;
            const bool sorcerer = book == MAGE_BOOK && classId == CAIObjectType::C_SORCERER;
            // The copy found only shows that there is something to change; its flag is not touched
            // directly. The empty name given with skip 1 leaves out no named spell, so this one
            // changes along with the rest. Level + 1 turns the list level into the 1-based level
            // those functions take.
            if (shaman || sorcerer) {
                if (restore != 0)
                    shaman ? ShamanSpellRememorize(level + 1, CResRef(), 1)
                           : SorcererSpellRememorize(level + 1, CResRef(), 1);
                else
                    shaman ? ShamanSpellDecrement(level + 1, CResRef(), 1)
                           : SorcererSpellDecrement(level + 1, CResRef(), 1);
                RefreshActionBar();
                // The spontaneous functions have already told the quick slots about each spell,
                // this one included. Going on to the CheckQuickLists below would count it twice.
                return;
            }
            if (restore != 0)
                found->m_flags |= CASTABLE;
            else
                found->m_flags &= ~CASTABLE;
        }
    }
    // A restored use shows on the quick spells as the spontaneous restore shows it: one more.
    CheckQuickLists(id, restore != 0 ? 1 : -1, 0, 0);
    RefreshActionBar();
}

namespace {

// Takes n uses of a level away: a spontaneous caster above its (lowered) maximum spends n slots;
// any other loses spent copies first, then castable ones, whose quick buttons go at 0.
void RemoveUses(CGameSprite& creature, uint16_t book, int level, uint16_t n, bool spontaneous) {
    if (n == 0) return;
    // The index is looked up only after LevelList has accepted the level, which keeps negative
    // levels out of the cast. The same index serves both the list and its record.
    const int index = LevelList(creature.m_memorizedSpells, book, level) != nullptr
                          ? CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))
                          : -1;
    if (index < 0) return;
    CMemorizedList& list = creature.m_memorizedSpells[index];
    CCreatureFileMemorizedSpellLevel* record = creature.m_memorization[index];
    if (spontaneous) {
        const int count = book == MAGE_BOOK ? creature.SorcererSpellCount(level + 1, CResRef())
                                            : creature.ShamanSpellCount(level + 1, CResRef());
        // The derived stats hold priest and mage levels in one array, priest first, so mage level
        // 2 is entry MEMORIZATION_PRIEST_LEVELS + 2.
        const int statIndex = book == MAGE_BOOK ? CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level : level;
        // Uses are spent only if the castable count is above the current maximum. With 5 castable,
        // a maximum of 4 and n = 1, each spell loses one use; with 3 castable nothing happens,
        // since the caster is already under the limit. No copy is deleted on this path.
        if (count > creature.m_derivedStats.m_memorization[statIndex].m_count)
            for (int k = 0; k < n; ++k)
                book == MAGE_BOOK ? creature.SorcererSpellDecrement(level + 1, CResRef(), 1)
                                  : creature.ShamanSpellDecrement(level + 1, CResRef(), 1);
        return;
    }
    // Without the level's record there is no count to keep: nothing is removed.
    if (record == nullptr) return;
    int removed = 0;
    // Removes one copy for good: the node, the entry the list owns and the record's count go
    // together, and the count stops at 0.
    const auto take = [&](POSITION at, CCreatureFileMemorizedSpell* entry) {
        list.RemoveAt(at);
        delete entry;
        if (record->m_numSpells > 0) --record->m_numSpells;
        ++removed;
    };
    // GetPrev moves pos on before the node is removed, so the walk survives the removal; here
    // keeps the node to be taken.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr && removed < n;) {
        const POSITION here = pos;
        CCreatureFileMemorizedSpell* entry = list.GetPrev(pos);
        if ((entry->m_flags & CASTABLE) == 0) take(here, entry);
    }
    // When spent copies covered the whole number, the castable ones are untouched and neither the
    // quick slots nor the action bar need to change.
    if (removed >= n) return;
    // The first pass reached the head, so only castable copies remain. With n = 3, two spent and
    // four castable, both spent copies went above and one castable copy goes here, the last in the
    // list.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr && removed < n;) {
        const POSITION here = pos;
        CCreatureFileMemorizedSpell* entry = list.GetPrev(pos);
        CAbilityId id;
        id.m_type = CAbilityId::TYPE_SPELL;
        id.m_res = CResRef(entry->m_spellId);
        creature.CheckQuickLists(id, -1, 0, 1);
        take(here, entry);
    }
    creature.RefreshActionBar();
}

} // namespace

// The level counts from 0 here, unlike in the sorcerer and shaman functions. The spontaneous path
// is taken only when the class is exactly the sorcerer; the priest form tests for the shaman in
// the same way.
void CGameSprite::RemoveSpellsMage(uint8_t level, uint16_t n) {
    RemoveUses(*this, MAGE_BOOK, level, n, m_typeAI.GetClass() == CAIObjectType::C_SORCERER);
}

void CGameSprite::RemoveSpellsPriest(uint8_t level, uint16_t n) {
    RemoveUses(*this, PRIEST_BOOK, level, n, m_typeAI.GetClass() == CAIObjectType::C_SHAMAN);
}

// -- Entries by index -------------------------------------------------------------------------

namespace {

using CKnownList = CGameSprite::CKnownSpellList;

// Null for a missing list, a negative index or an index past the end, so callers need only test
// the result.
template <class T> T* At(CTypedPtrList<CPtrList, T*>* list, int index) {
    if (list == nullptr || index < 0) return nullptr;
    POSITION pos = list->FindIndex(index);
    return pos != nullptr ? list->GetAt(pos) : nullptr;
}

// The list index of a book's level; -1 outside the book.
int Slot(uint16_t book, int level) {
    if (level < 0) return -1;
    return CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
}

// The text of a spell's name; empty without a string table.
CString NameText(const CSpell& spell) {
    // With no string table all names compare equal, and a newly learned spell then goes to the
    // front of its list.
    if (g_pKorvanQuorin == nullptr) return CString();
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(spell.GetGenericName(), text, 0);
    return text.szText;
}

} // namespace

CCreatureFileKnownSpell* CGameSprite::GetKnownSpell(int index, CKnownSpellList* list) { return At(list, index); }

CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpell(int index, CMemorizedSpellList* list) {
    return At(list, index);
}

// The book forms pick the creature's lists and record of a level; they differ only in the book.
#define QU_BOOK_FORMS(Book, BOOK)                                                                                      \
    CCreatureFileKnownSpell* CGameSprite::GetKnownSpell##Book(int level, int index) {                                  \
        const int at = Slot(BOOK, level);                                                                              \
        return at >= 0 ? GetKnownSpell(index, &m_knownSpells[at]) : nullptr;                                           \
    }                                                                                                                  \
    CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpell##Book(int level, int index) {                          \
        const int at = Slot(BOOK, level);                                                                              \
        return at >= 0 ? GetMemorizedSpell(index, &m_memorizedSpells[at]) : nullptr;                                   \
    }                                                                                                                  \
    bool CGameSprite::UnmemorizeSpell##Book(int level, int index) {                                                    \
        const int at = Slot(BOOK, level);                                                                              \
        return at >= 0 && UnmemorizeSpell(index, &m_memorizedSpells[at], m_memorization[at]);                          \
    }                                                                                                                  \
    void CGameSprite::UnmemorizeAllOfResSpell##Book(int level, const CResRef& name) {                                  \
        const int at = Slot(BOOK, level);                                                                              \
        if (at < 0 || m_memorization[at] == nullptr) return;                                                           \
        for (int index = GetMemorizedSpellIndexMage(name, &m_memorizedSpells[at]); index != -1;                        \
             index = GetMemorizedSpellIndexMage(name, &m_memorizedSpells[at]))                                         \
            UnmemorizeSpell(index, &m_memorizedSpells[at], m_memorization[at]);                                        \
    }                                                                                                                  \
    int CGameSprite::GetKnownSpellIndex##Book(const CResRef& name, int level) {                                        \
        const int at = Slot(BOOK, level);                                                                              \
        return at >= 0 ? GetKnownSpellIndex(name, &m_knownSpells[at]) : -1;                                            \
    }                                                                                                                  \
    bool CGameSprite::RemoveKnownSpell##Book(const CResRef& name, int level) {                                         \
        const int at = Slot(BOOK, level);                                                                              \
        return at >= 0 && RemoveKnownSpell(name, &m_knownSpells[at]);                                                  \
    }                                                                                                                  \
    void CGameSprite::SetMaxMemorizedSpells##Book(int level, int maximum) {                                            \
        const int at = Slot(BOOK, level);                                                                              \
        if (at < 0) return;                                                                                            \
        SetMaxMemorizedSpells(level, maximum, m_memorization[at]);                                                     \
        m_memorization[at]->m_magicType = BOOK;                                                                        \
    }                                                                                                                  \
    bool CGameSprite::AddKnownSpell##Book(const CResRef& name, int level) {                                            \
        const int at = Slot(BOOK, level);                                                                              \
        return at >= 0 && AddKnownSpell(name, level, &m_knownSpells[at], BOOK);                                        \
    }

// In these forms levels count from 0, and a level outside the book gives null, false or -1, or
// does nothing. UnmemorizeAllOfResSpell searches again from the head after each removal because
// the indexes shift; its test for a record matters, since UnmemorizeSpell refuses a null one and
// the loop would then find the same copy forever. SetMaxMemorizedSpells writes the book into the
// record only after the shared function has made sure that there is one.
QU_BOOK_FORMS(Priest, BOOK_PRIEST)
QU_BOOK_FORMS(Mage, BOOK_MAGE)
QU_BOOK_FORMS(Innate, BOOK_INNATE)
#undef QU_BOOK_FORMS

int CGameSprite::GetKnownSpellIndex(const CResRef& name, CKnownSpellList* list) {
    if (list == nullptr) return -1;
    int index = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr; ++index)
        if (CResRef(list->GetNext(pos)->m_spellId) == name) return index;
    return -1;
}

// Despite its name this works on whichever list it is given; the forms of all three books use it.
// It ignores the castable flag, so spent copies match too.
int CGameSprite::GetMemorizedSpellIndexMage(const CResRef& name, CMemorizedSpellList* list) {
    if (list == nullptr) return -1;
    int index = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr; ++index)
        if (CResRef(list->GetNext(pos)->m_spellId) == name) return index;
    return -1;
}

// -- Memorizing and forgetting ----------------------------------------------------------------

bool CGameSprite::MemorizeSpell(int knownIndex, int& memorizedIndex, CKnownSpellList* known,
                                CMemorizedSpellList* memorized, CCreatureFileMemorizedSpellLevel* record,
                                const CCreatureFileMemorizedSpellLevel* limit) {
    // The checks all come before anything is allocated or counted, so a refusal leaves the list,
    // the record and memorizedIndex as they were.
    if (record == nullptr || limit == nullptr || memorized == nullptr) return false;
    // Innate spells have no limit. Otherwise the copy must fit the base count: with a base of 3
    // and 2 memorized, 3 < 3 is false and it goes in; with 3 memorized, 3 < 4 refuses it. The sum
    // is made in 64 bits, so it cannot wrap.
    if (limit->m_magicType != BOOK_INNATE &&
        static_cast<int64_t>(limit->m_baseCount) < int64_t{record->m_numSpells} + 1)
        return false;
    // Spontaneous casters memorize only their first level; the rest they cast from what they know.
    if (limit->m_spellLevel != 0 && (m_typeAI.IsUsableSubClass(CAIObjectType::C_SHAMAN, 0) != 0 ||
                                     m_typeAI.IsUsableSubClass(CAIObjectType::C_SORCERER, 0) != 0))
        return false;
    const CCreatureFileKnownSpell* spell = GetKnownSpell(knownIndex, known);
    if (spell == nullptr) return false;
    // Only the spell's name is filled in, and nothing here sets the castable flag;
    // SetAllSpellsMemorized does that later. The list owns the entry from AddTail on.
    auto* entry = new CCreatureFileMemorizedSpell{};
    std::memcpy(entry->m_spellId, spell->m_spellId, sizeof entry->m_spellId);
    memorized->AddTail(entry);
    // The new copy is at the tail, so its index is the count less one. It holds until the list is
    // sorted or an earlier copy is removed.
    memorizedIndex = memorized->GetCount() - 1;
    ++record->m_numSpells;
    return true;
}

// The limit comes from the active stats, while the number already memorized is kept in the
// creature's own record for the level.
bool CGameSprite::MemorizeSpellPriest(int level, int knownIndex, int& memorizedIndex) {
    const int at = Slot(BOOK_PRIEST, level);
    if (at < 0) return false;
    return MemorizeSpell(knownIndex, memorizedIndex, &m_knownSpells[at], &m_memorizedSpells[at], m_memorization[at],
                         &GetActiveStats().m_memorization[level]);
}

// Works as the priest form does, but the stats hold the mage levels behind the priest ones, hence
// the offset.
bool CGameSprite::MemorizeSpellMage(int level, int knownIndex, int& memorizedIndex) {
    const int at = Slot(BOOK_MAGE, level);
    if (at < 0) return false;
    return MemorizeSpell(knownIndex, memorizedIndex, &m_knownSpells[at], &m_memorizedSpells[at], m_memorization[at],
                         &GetActiveStats().m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level]);
}

// The record is passed as its own limit. SetMaxMemorizedSpellsInnate marks it as innate, which
// lifts the count check; without a record nothing is memorized.
bool CGameSprite::MemorizeSpellInnate(int level, int knownIndex, int& memorizedIndex) {
    const int at = Slot(BOOK_INNATE, level);
    if (at < 0) return false;
    return MemorizeSpell(knownIndex, memorizedIndex, &m_knownSpells[at], &m_memorizedSpells[at], m_memorization[at],
                         m_memorization[at]);
}

// Takes one copy, spent or castable, by its index in the list. The entry is deleted while its node
// still gives access to it, and then the node goes. Indexes of later copies drop by one.
bool CGameSprite::UnmemorizeSpell(int index, CMemorizedSpellList* list, CCreatureFileMemorizedSpellLevel* record) {
    if (list == nullptr || record == nullptr || index < 0) return false;
    POSITION pos = list->FindIndex(index);
    if (pos == nullptr) return false;
    delete list->GetAt(pos);
    list->RemoveAt(pos);
    if (record->m_numSpells > 0) --record->m_numSpells;
    return true;
}

// Removes the first match only and leaves memorized copies of the spell in place. The node is kept
// in here because GetNext has already moved pos on.
bool CGameSprite::RemoveKnownSpell(const CResRef& name, CKnownSpellList* list) {
    if (list == nullptr) return false;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const POSITION here = pos;
        CCreatureFileKnownSpell* entry = list->GetNext(pos);
        if (CResRef(entry->m_spellId) != name) continue;
        list->RemoveAt(here);
        delete entry;
        return true;
    }
    return false;
}

// The record is taken by reference so that one created here lands in the creature's own array.
// Both the base and the current count are set, but not the number memorized: lowering the maximum
// removes no copies.
void CGameSprite::SetMaxMemorizedSpells(int level, int maximum, CCreatureFileMemorizedSpellLevel*& record) {
    if (record == nullptr) record = new CCreatureFileMemorizedSpellLevel{};
    record->m_baseCount = static_cast<uint16_t>(maximum);
    record->m_count = static_cast<uint16_t>(maximum);
    record->m_spellLevel = static_cast<uint16_t>(level);
}

// -- Learning ---------------------------------------------------------------------------------

bool CGameSprite::AddKnownSpell(const CResRef& name, int level, CKnownSpellList* list, uint8_t type) {
    if (list == nullptr) return false;
    CSpell spell(name);
    if (spell.Demand() == nullptr) return false;
    const CString text = NameText(spell);
    // Made before the walk, so the duplicate branch has to delete it; on the other paths the list
    // takes it over.
    auto* entry = new CCreatureFileKnownSpell{};
    name.GetResRef(entry->m_spellId);
    entry->m_spellLevel = static_cast<uint16_t>(level);
    entry->m_magicType = type;
    // The walk stops at the place the spell goes: a copy sorting after it is not looked for.
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const POSITION here = pos;
        const CCreatureFileKnownSpell* other = list->GetNext(pos);
        const CResRef otherName(other->m_spellId);
        if (otherName == name) {
            delete entry;
            return false;
        }
        // Inserts before the first name that is equal or greater. Adding Blur to Armor, Bless,
        // Light passes the first two and goes in before Light. The comparison is by bytes, so case
        // counts.
        if (std::strcmp(text, NameText(CSpell(otherName))) <= 0) {
            list->InsertBefore(here, entry);
            return true;
        }
    }
    // Reached with an empty list or when all the names sort before the new one.
    list->AddTail(entry);
    return true;
}

// Gives the creature each priest spell it may use at the levels it can cast. Spells already known
// stay, so calling it again does not add them twice.
void CGameSprite::AddNewSpellsPriest() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const CRuleTables& rules = game->m_ruleTables;
    constexpr uint32_t NOT_FOR_CLERICS = 0x40000000;
    constexpr uint32_t NOT_FOR_DRUIDS = 0x80000000;
    // A paladin whose kit has this bit gets no cleric spells.
    constexpr int KIT_NO_CLERIC_SPELLS = 0x10;
    const bool cleric =
        m_typeAI.IsUsableSubClass(CAIObjectType::C_CLERIC, 0) != 0 ||
        (m_typeAI.IsUsableSubClass(CAIObjectType::C_PALADIN, 0) != 0 && (GetKitMask() & KIT_NO_CLERIC_SPELLS) == 0);
    // A multi-class creature can be both cleric and druid; a spell then needs to be open to only
    // one of the two.
    const bool druid = m_typeAI.IsUsableSubClass(CAIObjectType::C_DRUID, 0) != 0 ||
                       m_typeAI.IsUsableSubClass(CAIObjectType::C_RANGER, 0) != 0;
    const bool clericRangerRule = KVGetPrivateProfileInt("Game Options", "Cleric Ranger Spells", 1) != 0;
    // The rule tables count levels from 1 and the books from 0, hence level - 1 in the book calls.
    for (int level = 1; level <= PRIEST_LEVELS; ++level) {
        // A level is skipped if it has no record or its base count is 0, so spells of levels out
        // of reach are not learned early.
        if (m_memorization[Slot(BOOK_PRIEST, level - 1)] == nullptr) continue;
        if (GetActiveStats().m_memorization[level - 1].m_baseCount == 0) continue;
        for (int k = 0; k < rules.GetNumPriestSpells(level); ++k) {
            const CResRef name = rules.GetPriestSpell(level, k);
            if (rules.IsSpellHidden(name.GetResRefStr()) != 0) continue;
            CSpell spell(name);
            if (spell.Demand() == nullptr) continue;
            const uint32_t notUsableBy = spell.GetNotUsableBy();
            if (rules.IsUsableByAlignment(notUsableBy, m_typeAI.m_alignment) == 0) continue;
            // Each bit closes the spell to one side. A spell with only the cleric bit is refused
            // to a plain cleric but passes for a druid, or for a creature that is both.
            if (!((cleric && (notUsableBy & NOT_FOR_CLERICS) == 0) || (druid && (notUsableBy & NOT_FOR_DRUIDS) == 0)))
                continue;
            // A cleric/ranger takes the druids' spells of a level once its ranger side casts it.
            if (clericRangerRule && (notUsableBy & NOT_FOR_CLERICS) != 0 &&
                m_typeAI.GetClass() == CAIObjectType::C_CLERIC_RANGER &&
                rules.GetMaxMemorizedSpellsRanger(m_typeAI, GetActiveStats(), level) == 0)
                continue;
            // This searches the whole list, while AddKnownSpell looks for a duplicate only as far
            // as the insertion place.
            if (GetKnownSpellIndexPriest(name, level - 1) != -1) continue;
            AddKnownSpellPriest(name, level - 1);
        }
    }
}

// -- Resting and order ------------------------------------------------------------------------

void CGameSprite::SetAllSpellsMemorized() {
    // Readies copies from the head up to the maximum. With 5 copies and a maximum of 3 the first
    // three become castable and the other two keep the state they had, for no flag is cleared
    // here.
    const auto ready = [](CMemorizedSpellList& list, int maximum) {
        int index = 0;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr && index < maximum; ++index)
            list.GetNext(pos)->m_flags |= MEMORIZED_CASTABLE;
    };
    for (int level = 0; level < PRIEST_LEVELS; ++level)
        ready(m_memorizedSpells[Slot(BOOK_PRIEST, level)], m_derivedStats.m_memorization[level].m_baseCount);
    for (int level = 0; level < MAGE_LEVELS; ++level)
        ready(m_memorizedSpells[Slot(BOOK_MAGE, level)],
              m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level].m_baseCount);
    // Innate spells sit in a single level and have no limit, so all of them are readied.
    CMemorizedSpellList& innate = m_memorizedSpells[Slot(BOOK_INNATE, 0)];
    ready(innate, innate.GetCount());
}

// Rebuilds each list in name order, with castable copies ahead of spent ones of the same name.
// Indexes into the lists taken before the call no longer hold.
void CGameSprite::SortMemorizedSpells() {
    for (CMemorizedSpellList& list : m_memorizedSpells) {
        // Keeps the name beside its entry, so a spell is loaded once and not again for each
        // comparison.
        struct CKeyed {
            CCreatureFileMemorizedSpell* m_entry;
            CString m_name;
        };
        std::vector<CKeyed> sorted;
        while (!list.IsEmpty()) {
            CCreatureFileMemorizedSpell* entry = list.RemoveHead();
            CSpell spell{CResRef(entry->m_spellId)};
            // A copy whose spell cannot be loaded has no name to sort by; it is already off the
            // list, so it is deleted here.
            if (spell.Demand() == nullptr) {
                delete entry;
                continue;
            }
            const CString name = NameText(spell);
            // Behind the last entry that sorts before it, or that it equals unless it is
            // castable and that one spent.
            const bool castable = (entry->m_flags & MEMORIZED_CASTABLE) != 0;
            // Stays 0 when no earlier entry belongs ahead, which puts the copy at the front.
            size_t at = 0;
            for (size_t i = sorted.size(); i > 0; --i) {
                const CKeyed& other = sorted[i - 1];
                const int order = std::strcmp(other.m_name, name);
                // With a spent Bless in place, a castable Bless steps over it and lands in front.
                // Two copies of equal name and state keep their order, because the scan from the
                // back stops at the first equal one.
                if (order < 0 || (order == 0 && !(castable && (other.m_entry->m_flags & MEMORIZED_CASTABLE) == 0))) {
                    at = i;
                    break;
                }
            }
            sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), CKeyed{entry, name});
        }
        // The vector only borrowed the entries; the list owns them again from here.
        for (const CKeyed& keyed : sorted)
            list.AddTail(keyed.m_entry);
    }
}

// -- Specialists ------------------------------------------------------------------------------

namespace {

// The kit-mask bit of each school 1..10.
constexpr uint32_t SCHOOL_BITS[10] = {0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x80000000u};

} // namespace

// Schools count from 1, so school 1 tests 0x40 and school 10 the top bit. The cast to unsigned
// keeps that top bit from being treated as a sign.
bool CGameSprite::IsSpellSchool(uint8_t school) const {
    if (school < 1 || school > 10) return false;
    return (static_cast<uint32_t>(GetKitMask()) & SCHOOL_BITS[school - 1]) != 0;
}

// The mask has nine of the ten school bits. The one left out is 0x4000, school 9: a kit with that
// bit alone answers to IsSpellSchool(9) but does not count as a specialist.
bool CGameSprite::IsSpecialist() const {
    constexpr uint32_t SPECIALISTS = 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x80000000u;
    return (static_cast<uint32_t>(GetKitMask()) & SPECIALISTS) != 0;
}
