// The generation screen's spell choice: the Lua spell tables, the learn and memorise panels and their buttons, the
// number of spells each caster learns, the specialist's school rule, the next spell level of a sorcerer or shaman
// and putting a sorcerer's choice off.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

using T = CAIObjectType;

// Replaces the mage and shaman help texts when the screen is in STATE_LAST_CHOICES.
constexpr unsigned int STRREF_HELP_EDITING = 0xF00533;
constexpr unsigned int STRREF_HELP_MAGE = 0xF00531;
constexpr unsigned int STRREF_HELP_SHAMAN = 0xF00532;
constexpr unsigned int STRREF_MEMORIZE_MAGE = 0xF00505;
constexpr unsigned int STRREF_MEMORIZE_PRIEST = 0xF00506;
constexpr unsigned int STRREF_SPELL_LEVEL = 0xF002A1;
constexpr unsigned int STRREF_CHOICE_PUT_OFF = 0xF00494;
constexpr uint32_t COLOR_CHOICE_PUT_OFF = 0xC8FFC8;
// Exclusion bits of a spell: bards never learn one with this bit; a kit mask with the top bit reads it as the
// specialist's own.
constexpr uint32_t EXCLUDE_BARD = 0x4000;
// Shamans are not offered a spell that carries this bit.
constexpr uint32_t EXCLUDE_TOP = 0x80000000;
// The kit bits that make a kit mask a mage's: without any of them the true class's mask applies.
constexpr uint32_t MAGE_KIT_BITS = 0x80003FE0;
// The fighter bit of the second kit word that "SPCL322" goes with.
constexpr uint16_t KIT_LOW_FIGHTER_BIT = 0x1;
// The ability that ShowNextSpellScreen takes off the creature when no more spell levels are left
// to choose.
const CResRef RESREF_FIGHTER_SPELL{"SPCL322"};

CString Name(const CResRef& name) { return name.GetResRefStr(); }

// The three overloads write into the table on top of the stack, which lies at -2 once the value is
// pushed. Wrap text in CString and numbers in lua_Integer: a bare char pointer would pick this
// bool overload, and a plain int would be ambiguous.
void SetField(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, key);
}

void SetField(lua_State* L, const char* key, const CString& value) {
    // Pushed with its length, so Lua does not have to look for a terminating zero.
    lua_pushlstring(L, value, static_cast<size_t>(value.GetLength()));
    lua_setfield(L, -2, key);
}

void SetField(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// A missing field reads as nil and so gives false. The stack is left as it was found.
bool BoolField(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    const bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

CString StringField(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    CString value;
    size_t length = 0;
    // The type is checked first because lua_tolstring would also accept a number and convert it in
    // place. Such a field gives an empty string here.
    if (lua_type(L, -1) == LUA_TSTRING) {
        const char* text = lua_tolstring(L, -1, &length);
        // The text is copied before the pop, since Lua may free the string once nothing refers to
        // it.
        value = CString(text, static_cast<int>(length));
    }
    lua_pop(L, 1);
    return value;
}

// Pushes entry index (1-based) of chargen.choose_spell and returns true; false with nothing pushed when the index
// lies outside the array or the entry is no table.
bool PushChoice(lua_State* L, int index) {
    if (!CScreenCreateChar::PushChargen(L)) return false;
    lua_getfield(L, -1, "choose_spell");
    lua_remove(L, -2);
    // The test for index < 1 stands before the cast, otherwise a negative index would become a
    // huge unsigned number.
    if (!lua_istable(L, -1) || index < 1 || static_cast<size_t>(index) > lua_rawlen(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, -1, index);
    // Removes the array from under the entry, so the caller has exactly one value to pop.
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// Field specialist of the record key of level in the global spell table (mageSpells, priestSpells or spellBook).
bool IsSpecialistSpell(lua_State* L, const char* table, int level, const CString& key) {
    // Walks table, level and key, and checks for a table at each stage. A missing level or key
    // therefore gives false instead of a Lua error, and the pops match the pushes on each path.
    lua_getglobal(L, table);
    bool specialist = false;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, level);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, key);
            if (lua_istable(L, -1)) specialist = BoolField(L, -1, "specialist");
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return specialist;
}

// Replaces chargen.choose_spell with one entry for each key, in the given order. The counts start
// again at 0, so publishing afresh forgets the counts of earlier clicks.
void PublishMemorizeChoices(const std::vector<CString>& keys) {
    lua_State* L = g_lua;
    if (!CScreenCreateChar::PushChargen(L)) return;
    lua_newtable(L);
    for (size_t i = 0; i < keys.size(); ++i) {
        lua_newtable(L);
        SetField(L, "key", keys[i]);
        SetField(L, "enabled", false);
        SetField(L, "count", lua_Integer{0});
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "choose_spell");
    lua_pop(L, 1);
}

} // namespace

// "…A" or "…C" becomes "…B"; any other name is kept.
CString CScreenCreateChar::GroundIcon(const CString& icon) {
    CString ground = icon;
    // For an empty name last is -1, and the test below keeps it from being used as an index.
    // "ICONC" becomes "ICONB", while "ICOND" stays.
    const int last = ground.GetLength() - 1;
    if (last >= 0 && (ground[last] == 'A' || ground[last] == 'C')) ground.SetAt(last, 'B');
    return ground;
}

CString CScreenCreateChar::IconOf(const CSpell& spell) {
    // A resource name can fill all eight bytes and leave no room for a terminating zero, so the
    // bytes go through CResRef and are not read as a C string.
    unsigned char bytes[8] = {};
    if (!spell.GetIcon(bytes)) return CString();
    return CResRef(bytes).GetResRefStr();
}

void CScreenCreateChar::SetNumberToken(int value) {
    if (g_pKorvanQuorin == nullptr) return;
    CString text;
    text.Format("%d", value);
    g_pKorvanQuorin->m_cTlkTable.m_tokens[CScreenCreateChar::TOKEN_NUMBER] = text;
}

// Builds one spell record and leaves it on top of the Lua stack. The caller has to store or pop
// it.
void pushSpell(char const* resref, int name, int desc, bool hidden, char const* icon, char const* groundicon,
               bool autopick, bool specialist, bool known) {
    lua_State* L = g_lua;
    lua_createtable(L, 0, 8);
    SetField(L, "resref", CString(resref));
    SetField(L, "name", lua_Integer{name});
    SetField(L, "desc", lua_Integer{desc});
    SetField(L, "hidden", hidden);
    SetField(L, "icon", CString(icon));
    SetField(L, "groundicon", CString(groundicon));
    SetField(L, "autopick", autopick);
    SetField(L, "specialist", specialist);
    SetField(L, "known", known);
}

// Rebuilds the globals mageSpells and priestSpells as tables indexed by spell level from 1 and
// then by resource name. The choice panels and IsSpecialistSpell read them, so this has to run
// before either is used for a new creature.
void CScreenCreateChar::ResetSpellTables(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    lua_State* L = g_lua;
    if (sprite == nullptr || rules == nullptr || L == nullptr) return;
    // Kept as a signed int, so that kitMask < 0 further down tests the top bit.
    const int kitMask = sprite->GetKitMask();
    for (const bool mage : {true, false}) {
        const int levels = mage ? MAGE_SPELL_LEVELS : PRIEST_SPELL_LEVELS;
        lua_newtable(L);
        for (int level = 1; level <= levels; ++level) {
            lua_newtable(L);
            for (int index = 0; index < SPELLS_PER_LEVEL; ++index) {
                const CResRef name = mage ? rules->GetMageSpell(level, index) : rules->GetPriestSpell(level, index);
                const CString key = Name(name);
                // The first empty name ends the level's list. A spell that does not load or
                // reports another level is only skipped, and the search goes on.
                if (key.IsEmpty()) break;
                CSpell spell(name);
                if (spell.Demand() == nullptr || spell.GetLevel() != level) continue;
                bool hidden = rules->IsSpellHidden(key) != 0;
                const CString icon = IconOf(spell);
                const uint32_t exclusions = spell.GetNotUsableBy();
                bool autopick = false;
                if (mage) {
                    // An excluded spell is marked hidden but still gets a record, so a lookup by
                    // its name keeps working.
                    if ((exclusions & m_nSpellExclusionMask) != 0) {
                        hidden = true;
                    } else if (!hidden) {
                        const int rows = std::max<int>(rules->m_automaticSpellPicker.m_rowCount, 0);
                        for (int row = 0; row < rows && !autopick; ++row)
                            autopick = rules->GetAutoSpellPick(static_cast<unsigned char>(level),
                                                               static_cast<unsigned char>(std::min(row, 255))) == name;
                    }
                }
                bool specialist = false;
                // Without the true class bit, a spell of the creature's own school counts as the
                // specialist's. If that does not hold and the kit mask has its top bit set, the
                // spell's 0x4000 exclusion bit decides.
                if ((kitMask & static_cast<int>(KIT_TRUE_CLASS)) == 0 && sprite->IsSpellSchool(spell.GetSchool()))
                    specialist = true;
                else if (kitMask < 0)
                    specialist = (exclusions & EXCLUDE_BARD) != 0;
                // Known is stored as false here. UpdateChooseMagePanel asks the creature itself
                // when it builds the offer.
                pushSpell(key, static_cast<int>(spell.GetGenericName()), static_cast<int>(spell.GetDescription()),
                          hidden, icon, GroundIcon(icon), autopick, specialist, false);
                // pushSpell has left the record on top, so the level's table lies at -2.
                lua_setfield(L, -2, key);
            }
            lua_rawseti(L, -2, level);
        }
        lua_setglobal(L, mage ? "mageSpells" : "priestSpells");
    }
}

// Fills the learn panel for the current spell level. It picks the spells the creature may learn
// from the Lua table, publishes them as chargen.choose_spell with their known state, and sets the
// number, title and help text. ResetSpellTables must have built the tables first. Shamans choose
// from the priest spells, other classes from the mage spells.
void CScreenCreateChar::UpdateChooseMagePanel(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    lua_State* L = g_lua;
    if (sprite == nullptr || rules == nullptr || L == nullptr) return;
    const CAIObjectType& type = *sprite->GetAIType();
    const bool shaman = type.GetClass() == T::C_SHAMAN;
    lua_getglobal(L, shaman ? "priestSpells" : "mageSpells");
    // The second reference is used up by setting spellBook, and the first stays on the stack for
    // the walk below. Both are the same table, not a copy.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "spellBook");
    SetChargenNumber("currentSpellLevelChoice", m_nSpellLevelChoice);

    uint32_t mask = static_cast<uint32_t>(sprite->GetKitMask());
    // A kit mask of 0x4000 has no bit in common with MAGE_KIT_BITS, so the true class's mask takes
    // its place. For a sorcerer this happens whatever the kit.
    if ((mask & MAGE_KIT_BITS) == 0 || type.GetClass() == T::C_SORCERER) mask = KIT_TRUE_CLASS;
    const bool bard = type.IsUsableSubClass(T::C_BARD, 1) != 0;
    struct COffered {
        CString key;
        bool known;
    };
    // The offer is gathered in C++ first and published after the walk, when the spell table is off
    // the stack.
    std::vector<COffered> offered;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, m_nSpellLevelChoice);
        if (lua_istable(L, -1)) {
            // lua_next gives no fixed order, so the panel's order comes from this walk. Clicks
            // send back a position in the published array and not a position in the spell table.
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                // key at -2, record at -1
                const CString resref = lua_istable(L, -1) ? StringField(L, -1, "resref") : CString();
                const bool hidden = lua_istable(L, -1) && BoolField(L, -1, "hidden");
                // lua_next needs its key unchanged, and lua_tolstring would turn a numeric key
                // into text. Such keys are sorted out before the conversion further down.
                const bool keyIsText = lua_type(L, -2) == LUA_TSTRING;
                // Pops the record and leaves the key for the next lua_next. It stands before the
                // tests so that the continue statements below leave the stack right.
                lua_pop(L, 1);
                if (resref.IsEmpty() || !keyIsText || hidden) continue;
                CSpell spell{CResRef(resref)};
                if (spell.Demand() == nullptr) continue;
                const uint32_t exclusions = spell.GetNotUsableBy();
                if (!shaman) {
                    // A bard is held to two tests, the kit mask and the bard bit. Other mages are
                    // held to the mask alone.
                    if ((exclusions & mask) != 0 || (bard && (exclusions & EXCLUDE_BARD) != 0)) continue;
                } else if ((exclusions & EXCLUDE_TOP) != 0 ||
                           rules->IsUsableByAlignment(exclusions, type.m_alignment) == 0) {
                    continue;
                }
                size_t length = 0;
                const char* text = lua_tolstring(L, -1, &length);
                const CString key(text, static_cast<int>(length));
                // The creature's spell lists count levels from 0 while the screen counts from 1,
                // so spell level 3 is list 2.
                const int level = m_nSpellLevelChoice - 1;
                const bool known = shaman ? sprite->GetKnownSpellIndexPriest(CResRef(key), level) != -1
                                          : sprite->GetKnownSpellIndexMage(CResRef(key), level) != -1;
                offered.push_back({key, known});
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    if (CScreenCreateChar::PushChargen(L)) {
        lua_newtable(L);
        for (size_t i = 0; i < offered.size(); ++i) {
            lua_newtable(L);
            SetField(L, "key", offered[i].key);
            SetField(L, "enabled", false);
            SetField(L, "known", offered[i].known);
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
        lua_setfield(L, -2, "choose_spell");
        lua_pop(L, 1);
    }
    SetChargenNumber("extraSpells", m_nSpellsToChoose);
    // The token is set before the help text is fetched, so that a text using the number gets the
    // present one.
    SetNumberToken(m_nSpellsToChoose);
    const char* title = shaman ? "PRIEST_SCROLL_TITLE" : "MAGE_BOOK_LABEL";
    unsigned int help = shaman ? STRREF_HELP_SHAMAN : STRREF_HELP_MAGE;
    if (m_nEngineState == STATE_LAST_CHOICES) help = STRREF_HELP_EDITING;
    SetChargenString("title", title);
    SetChargenString("helpText", FetchString(help));
    // The Lua function runs after the array and the number have been published, since it works on
    // them. In STATE_LAST_CHOICES nothing is picked for the player.
    if (m_nEngineState != STATE_LAST_CHOICES) RunLuaChunk("autopickMageSpells()");
    // A counter still at 0 starts from the level's specialist bonus. A nonzero one is kept when
    // the panel is drawn again.
    if (m_nSchoolSpellsLearned == 0)
        m_nSchoolSpellsLearned = static_cast<int16_t>(GetSpecialistBonusSpells(m_nSpellLevelChoice, sprite));
}

// Switches one offered spell on or off and moves the number left to choose with it. The choice
// lives only in the Lua entry until AddChosenSpellsToKnown gives it to the creature.
int CScreenCreateChar::OnLearnMageSpellButtonClick(int index) {
    lua_State* L = g_lua;
    if (GetCreature() == nullptr || L == nullptr || !PushChoice(L, index)) return 0;
    const bool known = BoolField(L, -1, "known");
    const bool enabled = BoolField(L, -1, "enabled");
    const CString key = StringField(L, -1, "key");
    const bool specialist = IsSpecialistSpell(L, "spellBook", m_nSpellLevelChoice, key);
    // An already known spell fits neither branch, so clicking it changes nothing and costs no
    // choice.
    if (enabled && !known) {
        SetField(L, "enabled", false);
        ++m_nSpellsToChoose;
        if (specialist) --m_nSchoolSpellsLearned;
    } else if (!enabled && !known && m_nSpellsToChoose > 0) {
        // PushChoice left a reference to the entry itself, so this write goes straight into
        // chargen.choose_spell.
        SetField(L, "enabled", true);
        --m_nSpellsToChoose;
        if (specialist) ++m_nSchoolSpellsLearned;
    }
    lua_pop(L, 1);
    SetChargenNumber("extraSpells", m_nSpellsToChoose);
    return 0;
}

// Starts the memorise step of a level: the number to choose comes from the creature's slots and
// the school count returns to 0. UpdateMemorizeMagePanel has to follow, as it limits that number
// and publishes the spells.
void CScreenCreateChar::ResetMemorizeMagePanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    m_nSpellsToChoose = std::max(0, MemorizationLimit(sprite, CGameSprite::BOOK_MAGE, m_nSpellLevelChoice - 1));
    CString title;
    title.Format("%s: %s %d", static_cast<const char*>(FetchString(STRREF_MEMORIZE_MAGE)),
                 static_cast<const char*>(FetchString(STRREF_SPELL_LEVEL)), m_nSpellLevelChoice);
    SetChargenString("title", title);
    SetNumberToken(m_nSpellsToChoose);
    m_nSchoolSpellsMemorized = 0;
}

// Differs from the mage's version in having no school count to reset.
void CScreenCreateChar::ResetMemorizePriestPanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    m_nSpellsToChoose = std::max(0, MemorizationLimit(sprite, CGameSprite::BOOK_PRIEST, m_nSpellLevelChoice - 1));
    CString title;
    title.Format("%s: %s %d", static_cast<const char*>(FetchString(STRREF_MEMORIZE_PRIEST)),
                 static_cast<const char*>(FetchString(STRREF_SPELL_LEVEL)), m_nSpellLevelChoice);
    SetChargenString("title", title);
    SetNumberToken(m_nSpellsToChoose);
}

int CScreenCreateChar::MemorizationLimit(CGameSprite* sprite, uint16_t book, int level) {
    // A negative level is raised to 0 before the cast, as it would otherwise become a large
    // unsigned level. The next line still sees the original value and returns 0 for it.
    const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(std::max(level, 0)));
    if (level < 0 || index < 0 || sprite->m_memorization[index] == nullptr) return 0;
    return sprite->m_memorization[index]->m_baseCount;
}

// Lists the names in the order of the creature's known list, which becomes the order on the panel.
// An invalid level gives an empty list.
std::vector<CString> CScreenCreateChar::KnownSpellNames(CGameSprite* sprite, uint16_t book, int level) {
    std::vector<CString> names;
    const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(std::max(level, 0)));
    if (level < 0 || index < 0) return names;
    for (POSITION pos = sprite->m_knownSpells[index].GetHeadPosition(); pos != nullptr;)
        names.push_back(CResRef(sprite->m_knownSpells[index].GetNext(pos)->m_spellId).GetResRefStr());
    return names;
}

void CScreenCreateChar::UpdateMemorizeMagePanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    SetChargenNumber("currentSpellLevelChoice", m_nSpellLevelChoice);
    const std::vector<CString> names = KnownSpellNames(sprite, CGameSprite::BOOK_MAGE, m_nSpellLevelChoice - 1);
    PublishMemorizeChoices(names);
    // With 3 slots and 2 known spells the number drops to 2. The priest's version leaves the
    // number as its reset set it.
    m_nSpellsToChoose = std::min<int32_t>(m_nSpellsToChoose, static_cast<int32_t>(names.size()));
    SetChargenNumber("extraSpells", m_nSpellsToChoose);
}

void CScreenCreateChar::UpdateMemorizePriestPanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    SetChargenNumber("currentSpellLevelChoice", m_nSpellLevelChoice);
    PublishMemorizeChoices(KnownSpellNames(sprite, CGameSprite::BOOK_PRIEST, m_nSpellLevelChoice - 1));
    SetChargenNumber("extraSpells", m_nSpellsToChoose);
}

int CScreenCreateChar::OnMemorizeMageSpellButtonClick(int index, int delta) {
    return MemorizeChoice(CGameSprite::BOOK_MAGE, index, delta);
}

int CScreenCreateChar::OnMemorizePriestSpellButtonClick(int index, int delta) {
    return MemorizeChoice(CGameSprite::BOOK_PRIEST, index, delta);
}

// Memorises or forgets one copy for either book. The creature is changed at once, and the Lua
// count and m_nSpellsToChoose follow only if it reports success, so the panel does not drift away
// from the creature.
int CScreenCreateChar::MemorizeChoice(uint16_t book, int index, int delta) {
    lua_State* L = g_lua;
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr || L == nullptr) return 0;
    const bool mage = book == CGameSprite::BOOK_MAGE;
    const int level = m_nSpellLevelChoice - 1;
    const int list = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(std::max(level, 0)));
    // PushChoice stands last, so an entry is pushed only when the other conditions hold. The
    // single pop at the end of the block then balances it.
    if (level >= 0 && list >= 0 && delta != 0 && PushChoice(L, index)) {
        const CString key = StringField(L, -1, "key");
        lua_getfield(L, -1, "count");
        // A missing count reads as 0.
        const lua_Integer count = lua_tointeger(L, -1);
        lua_pop(L, 1);
        const bool specialist = IsSpecialistSpell(L, mage ? "mageSpells" : "priestSpells", m_nSpellLevelChoice, key);
        const CResRef name(key);
        const int known =
            mage ? sprite->GetKnownSpellIndexMage(name, level) : sprite->GetKnownSpellIndexPriest(name, level);
        // One copy a click, whatever the step the menu asks for.
        const int step = delta > 0 ? 1 : -1;
        bool changed = false;
        if (known != -1 && step > 0) {
            int memorized = 0;
            changed = mage ? sprite->MemorizeSpellMage(level, known, memorized)
                           : sprite->MemorizeSpellPriest(level, known, memorized);
            if (changed) --m_nSpellsToChoose;
        } else if (known != -1) {
            // The search runs over the list handed to it, so the same function serves both books.
            // A result below 0 means that no copy is memorised, and the click changes nothing.
            const int copy = CGameSprite::GetMemorizedSpellIndexMage(name, &sprite->m_memorizedSpells[list]);
            changed = copy >= 0 &&
                      (mage ? sprite->UnmemorizeSpellMage(level, copy) : sprite->UnmemorizeSpellPriest(level, copy));
            if (changed) ++m_nSpellsToChoose;
        }
        if (changed) {
            SetField(L, "count", count + step);
            // School spells are counted for the mage's book only. Adding step covers both
            // directions.
            if (specialist && mage) m_nSchoolSpellsMemorized = static_cast<int16_t>(m_nSchoolSpellsMemorized + step);
        }
        lua_pop(L, 1);
    }
    SetChargenNumber("extraSpells", m_nSpellsToChoose);
    return 0;
}

// Gives the creature the spells switched on in chargen.choose_spell, at the current spell level.
// It has to run before the array is published again for another level, because that replaces the
// choices.
void CScreenCreateChar::AddChosenSpellsToKnown(CGameSprite* sprite) {
    lua_State* L = g_lua;
    if (sprite == nullptr || L == nullptr || !CScreenCreateChar::PushChargen(L)) return;
    const bool shaman = sprite->GetAIType()->GetClass() == T::C_SHAMAN;
    const int level = m_nSpellLevelChoice - 1;
    lua_getfield(L, -1, "choose_spell");
    std::vector<CString> chosen;
    if (lua_istable(L, -1)) {
        const size_t count = lua_rawlen(L, -1);
        for (size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
            if (lua_istable(L, -1) && BoolField(L, -1, "enabled")) chosen.push_back(StringField(L, -1, "key"));
            lua_pop(L, 1);
        }
    }
    // Takes off choose_spell and the chargen table below it. The names are already copied, so the
    // creature is changed with the stack restored.
    lua_pop(L, 2);
    for (const CString& key : chosen) {
        if (key.IsEmpty() || level < 0) continue;
        if (shaman)
            sprite->AddKnownSpellPriest(CResRef(key), level);
        else
            sprite->AddKnownSpellMage(CResRef(key), level);
    }
}

// Columns are spell levels and rows are caster levels, both counted from 0 in the table. Caster
// level 5 and spell level 3 read column 2, row 4. A level of 0 or less gives the table's default,
// which lets ShowNextSpellScreen compare with an old caster level of 0.
int CScreenCreateChar::SpellTableCell(const C2DArray& table, int casterLevel, int spellLevel) {
    if (casterLevel <= 0 || spellLevel <= 0) return CRuleCell::Decimal(table.m_defaultValue);
    return table.GetAtLong(CPoint(spellLevel - 1, casterLevel - 1));
}

// Answers 1 or 0, not a count: it stops at the first spell of the level that belongs to the
// creature's school, or that the top bit of its kit mask accepts through 0x4000. Spells the
// creature already knows count as well.
int CScreenCreateChar::MageSchoolSpellsAvailable(unsigned char level, CGameSprite* sprite) const {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return 0;
    const bool topBit = sprite->GetKitMask() < 0;
    for (int index = 0; index < SPELLS_PER_LEVEL; ++index) {
        CSpell spell(rules->GetMageSpell(level, index));
        if (spell.Demand() == nullptr) continue;
        if (sprite->IsSpellSchool(spell.GetSchool()) || (topBit && (spell.GetNotUsableBy() & EXCLUDE_BARD) != 0))
            return 1;
    }
    return 0;
}

int CScreenCreateChar::GetSpecialistBonusSpells(int level, CGameSprite* sprite) const {
    if (level < 1 || level > MAGE_SPELL_LEVELS) return 0;
    // The available spell limits the bonus, so a level with no fitting spell gives 0 whatever the
    // table says. The range check above keeps both the cast and the index valid.
    return std::min<int>(MageSchoolSpellsAvailable(static_cast<unsigned char>(level), sprite),
                         SPECIALIST_MAGE_BONUS_SPELLS[level - 1]);
}

int GetMageExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite) {
    const CRuleTables* rules = CScreenCreateChar::Rules();
    if (screen == nullptr || sprite == nullptr || rules == nullptr) return 0;
    const int level = sprite->GetActiveStats().GetWizardLevel(sprite->GetAIType()->GetClass());
    // One more than the table's cell, so a cell of 2 gives 3 spells to learn and a cell of 0 still
    // gives 1.
    return CScreenCreateChar::SpellTableCell(rules->m_maxSpellsMage, level, screen->m_nSpellLevelChoice) + 1;
}

// Works like the mage's count, but reads the bard's table at the rogue level.
int GetBardExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite) {
    const CRuleTables* rules = CScreenCreateChar::Rules();
    if (screen == nullptr || sprite == nullptr || rules == nullptr) return 0;
    const int level = sprite->GetActiveStats().GetRogueLevel(sprite->GetAIType()->GetClass());
    return CScreenCreateChar::SpellTableCell(rules->m_maxSpellsMageBard, level, screen->m_nSpellLevelChoice) + 1;
}

int GetSorcExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite) {
    const CRuleTables* rules = CScreenCreateChar::Rules();
    if (screen == nullptr || sprite == nullptr || rules == nullptr) return 0;
    const int level = sprite->GetActiveStats().GetWizardLevel(sprite->GetAIType()->GetClass());
    // This table already holds the number of known spells, so nothing is added to the cell, and
    // the shaman's count below does the same.
    return CScreenCreateChar::SpellTableCell(rules->m_knownSpellsSorcerer, level, screen->m_nSpellLevelChoice);
}

int GetShamanExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite) {
    const CRuleTables* rules = CScreenCreateChar::Rules();
    if (screen == nullptr || sprite == nullptr || rules == nullptr) return 0;
    const int level = sprite->GetActiveStats().GetPriestLevel(sprite->GetAIType()->GetClass());
    return CScreenCreateChar::SpellTableCell(rules->m_knownSpellsShaman, level, screen->m_nSpellLevelChoice);
}

// Looks for the next spell level at which a sorcerer or shaman gains spells and opens the choice
// for it. When none is left, or the class is another one, it ends the spell step and moves on to
// the record screen or the colours.
void CScreenCreateChar::ShowNextSpellScreen(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    const CAIObjectType& type = *sprite->GetAIType();
    const unsigned char classId = type.GetClass();
    const CDerivedStats& stats = sprite->GetActiveStats();
    bool found = false;
    auto search = [&](const C2DArray& table, int level, int lastColumn) {
        bool first = true;
        // The search begins at the present choice, that level included, so the choice must already
        // have moved past a finished level or the same one is offered again.
        for (int column = m_nSpellLevelChoice - 1; column <= lastColumn; ++column) {
            // The gain is the cell at the new caster level less the cell at the old one. With old
            // cells 4, 2, 0 and new cells 5, 2, 1 the choice becomes level 1 with one spell, and
            // the last level with a choice is 3.
            const int gain =
                SpellTableCell(table, level, column + 1) - SpellTableCell(table, m_nOldCasterLevel, column + 1);
            if (gain <= 0) continue;
            if (first) {
                m_nSpellLevelChoice = static_cast<uint8_t>(column + 1);
                m_nSpellsToChoose = gain;
                first = false;
            }
            m_nLastSpellLevelChoice = static_cast<uint8_t>(column + 1);
            found = true;
        }
    };
    if (classId == T::C_SORCERER && m_nSpellLevelChoice <= MAGE_SPELL_LEVELS)
        search(rules->m_knownSpellsSorcerer, stats.GetWizardLevel(classId), MAGE_SPELL_LEVELS - 1);
    else if (classId == T::C_SHAMAN && m_nSpellLevelChoice <= PRIEST_SPELL_LEVELS)
        search(rules->m_knownSpellsShaman, stats.GetPriestLevel(classId), PRIEST_SPELL_LEVELS - 1);
    if (found) {
        // The tables are built before the panel reads them, and the menu is pushed once its data
        // is ready.
        ResetSpellTables(sprite);
        UpdateChooseMagePanel(sprite);
        m_nCurrentStep = STEP_CHOOSE_MAGE_SPELLS;
        uiPush("CHARGEN_CHOOSE_SPELLS");
        return;
    }
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // Applies to a creature that has left the fighter class for mage, cleric or druid and whose
    // second kit word has the fighter bit.
    if (active != inactive && inactive == T::C_FIGHTER && (sprite->m_baseStats.m_kitLow & KIT_LOW_FIGHTER_BIT) != 0 &&
        (active == T::C_MAGE || active == T::C_CLERIC || active == T::C_DRUID)) {
        sprite->UnapplySpell(RESREF_FIGHTER_SPELL);
    }
    if (m_nEngineState == STATE_LAST_CHOICES) {
        // The level-up ends only here, after the last spell level. While there are levels left,
        // the method has already returned above.
        sprite->m_bLevelUpInProgress = 0;
        ReturnToRecordScreen();
    } else {
        m_nCurrentStep = STEP_COLORS;
    }
}

// Leaves the spell choice and, during a level-up, stores the open picks on the creature so they
// can be made later. A message tells the player about it. The record screen comes next in both
// cases.
void CScreenCreateChar::CancelMemorizeSpells() {
    CGameSprite* sprite = nullptr;
    if (CVanGame* game = Game()) {
        const int slot = m_nSelectedCharacter;
        // The slot must be below both the number of characters and the size of the portrait array.
        // If it is not, or no creature is found there, the screen's own creature is used.
        if (slot >= 0 && slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY)
            sprite = CGameSprite::FindByHandle(game->m_characterPortraits[slot]);
    }
    if (sprite == nullptr) sprite = GetCreature();
    if (sprite == nullptr) return;
    const CRuleTables* rules = Rules();
    if (sprite->m_bLevelUpInProgress != 0 && rules != nullptr) {
        // Cleared first, so that counts from an earlier postponement do not remain beside the new
        // ones.
        std::fill(std::begin(sprite->m_pendingSpellPicks), std::end(sprite->m_pendingSpellPicks), 0);
        // The array is indexed by the spell level itself, counted from 1, unlike the creature's
        // spell lists.
        if (m_nPendingSpellCount != 0 && m_nSpellLevelChoice < CGameSprite::PENDING_SPELL_LEVELS)
            sprite->m_pendingSpellPicks[m_nSpellLevelChoice] = static_cast<uint8_t>(m_nPendingSpellCount);
        if (m_nSpellLevelChoice <= MAGE_SPELL_LEVELS - 1) {
            const int level = sprite->GetActiveStats().GetWizardLevel(sprite->GetAIType()->GetClass());
            // The column counts from 0 and the choice from 1, so this starts one level above the
            // present one. With a choice of 3 the first column is 3, which is spell level 4, and
            // its value goes into entry 4.
            for (int column = m_nSpellLevelChoice; column <= MAGE_SPELL_LEVELS - 1; ++column) {
                const int value = SpellTableCell(rules->m_knownSpellsSorcerer, level, column + 1);
                m_nPendingSpellCount = value;
                if (value > 0) sprite->m_pendingSpellPicks[column + 1] = static_cast<uint8_t>(value);
            }
        }
        if (g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                new CMessageDisplayTextRef(-1, static_cast<int32_t>(STRREF_CHOICE_PUT_OFF), 0, COLOR_CHOICE_PUT_OFF, -1,
                                           0, 0, 0, sprite->m_id, sprite->m_id),
                0);
    }
    ReturnToRecordScreen();
}
