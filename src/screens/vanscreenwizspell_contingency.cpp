// The mage book's contingency mode: filling a contingency or a spell sequencer.
#include "screens/vanscreenwizspell.h"

#include <algorithm>
#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "creature/objcreature_lua.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "rules/c2darray.h"
#include "ui/ui.h"

namespace {

constexpr int TYPE_2DA = 1012;
constexpr uint16_t OPCODE_CONTINGENCY_INSTANCE = 232;
constexpr uint16_t OPCODE_SEQUENCER_INSTANCE = 256;
constexpr uint16_t OPCODE_ADD_INNATE_ABILITY = 171;
constexpr uint8_t TARGET_POINT = 4;
// The entries of sequencerSpells read back.
constexpr int SEQUENCED_READ = 3;

// Null before the application object exists; callers must then pick their own fallback: the two
// counts give 0 rows, and the exception check lets the spell through.
CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// A name that can only name a resource: 1 to 8 printable characters, none of them a path's.
bool IsPlainResourceName(const CString& name) {
    // Both ends of the length matter: an empty name is refused here, so callers need no separate
    // test for one, and nine characters would not fit a resource name.
    const int length = name.GetLength();
    if (length < 1 || length > 8) return false;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The cast to unsigned char above keeps bytes over 127 from turning negative; they fail
        // the upper bound, and a space (32) fails the lower one.
        if (c < 33 || c > 126) return false;
    }
    return dimmIsSafeResourceName(name);
}

// The spell's icon as text, its last "A" or "C" made a "B" when asked.
CString IconText(const CSpell& spell, bool bookIcon) {
    unsigned char icon[8] = {};
    spell.GetIcon(icon);
    CString text = CResRef(icon).GetResRefStr();
    const int length = text.GetLength();
    // Only the last character is looked at, so an icon name ending in "C" comes back ending in
    // "B", while one ending in a digit is returned unchanged.
    if (bookIcon && length > 0 && (text[length - 1] == 'A' || text[length - 1] == 'C')) text.SetAt(length - 1, 'B');
    return text;
}

// The text of field of the table on top of the stack; empty when it is not text.
CString TextField(const char* field) {
    lua_getfield(g_lua, -1, field);
    // The exact type is tested because lua_isstring also accepts numbers, and lua_tostring would
    // then convert the value on the stack to text.
    const char* text = lua_type(g_lua, -1) == LUA_TSTRING ? lua_tostring(g_lua, -1) : nullptr;
    // The text is copied before the pop, since Lua owns the pointer and may free the string once
    // it is off the stack.
    CString value = text != nullptr ? CString(text) : CString();
    lua_pop(g_lua, 1);
    return value;
}

// The global as an integer when it is a number in range first..last; -1 otherwise.
int IntegerGlobal(const char* name, int first, int last) {
    if (g_lua == nullptr) return -1;
    lua_getglobal(g_lua, name);
    int value = -1;
    if (lua_isnumber(g_lua, -1)) {
        const lua_Number number = lua_tonumber(g_lua, -1);
        // The range is tested on the Lua number before the cast, so huge values and NaN never
        // reach the conversion. A fraction is cut: 2.7 in 1..5 gives 2. With last 0, as for an
        // empty table, no value fits and the result is -1.
        if (number >= first && number <= last) value = static_cast<int>(number);
    }
    lua_pop(g_lua, 1);
    return value;
}

// The resref and masterResref of the first entries of sequencerSpells (empty for entries that
// lack them).
int ReadSequenced(CString resrefs[SEQUENCED_READ], CString masters[SEQUENCED_READ]) {
    if (g_lua == nullptr) return 0;
    lua_getglobal(g_lua, "sequencerSpells");
    int count = 0;
    if (lua_istable(g_lua, -1)) {
        for (int i = 1; i <= SEQUENCED_READ; ++i) {
            lua_rawgeti(g_lua, -1, i);
            if (lua_istable(g_lua, -1)) {
                resrefs[i - 1] = TextField("resref");
                masters[i - 1] = TextField("masterResref");
                // This is the position of the last table entry, not a tally: with entries 1 and 3
                // present and 2 missing the result is 3 and slot 2 stays empty, so callers must
                // skip empty names.
                count = i;
            }
            lua_pop(g_lua, 1);
        }
    }
    lua_pop(g_lua, 1);
    return count;
}

// Sends a permanent effect of the opcode, its fields set by fill, to the creature.
template <typename Fill> void SendEffect(uint16_t opcode, int32_t target, Fill fill) {
    Item_effect_st block{};
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    // Runs after the timing is set, so fill could override it, and before the function returns, so
    // lambdas may capture the caller's locals by reference.
    fill(*effect);
    if (g_pKorvanQuorin == nullptr) {
        // With no application there is no message to take the effect over, so it is freed here.
        delete effect;
        return;
    }
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageAddEffect(effect, CMessage::SEND, 0, target, target), 0);
}

} // namespace

void CScreenWizSpell::OnContingency(uint8_t maxLevel, uint8_t maxSpells, int16_t type, const CString& source) {
    m_nContingencyMaxLevel = std::min(maxLevel, MAX_CONTINGENCY_LEVEL);
    // The cap of three equals SEQUENCED_READ; raising one without the other would let the menu
    // hold spells that are never read back, neither stored nor returned.
    m_nContingencyMaxSpells = std::min(maxSpells, MAX_CONTINGENCY_SPELLS);
    m_nContingencyType = type;
    m_contingencySource = source;
    // Set before SelectEngine, because opening the book looks at this flag to choose which menu to
    // show.
    m_bContingencyMode = 1;
    if (g_lua != nullptr) {
        lua_newtable(g_lua);
        lua_setglobal(g_lua, "sequencerSpells");
    }
    CWarp* active = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    // A book that is already the active screen is not selected again; only its contingency state
    // has changed.
    if (active == this) return;
    SelectEngine(this);
}

int CScreenWizSpell::ContingencyConditionCount() {
    const CVanGame* game = SessionGame();
    return game != nullptr ? game->m_ruleTables.m_contingencyConditions.m_rowCount : 0;
}

int CScreenWizSpell::ContingencyTargetCount() const {
    const CVanGame* game = SessionGame();
    const int rows = game != nullptr ? game->m_ruleTables.m_contingencyTargets.m_rowCount : 0;
    // A self-only contingency may use just the first target row: a table of 4 rows gives 1, and an
    // empty table still gives 0.
    return m_nContingencyType == CONTINGENCY_SELF ? std::min(rows, 1) : rows;
}

void CScreenWizSpell::OnContingencyMemorize(const CString& name, int flag) {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr || !IsPlainResourceName(name)) return;
    CSpell spell{CResRef(name)};
    // A spell whose data cannot be loaded changes no memorised copy.
    if (spell.Demand() == nullptr) return;
    subject->SetMemorizedFlag(&spell, flag);
}

bool CScreenWizSpell::IsAreaAffectingSpell(const CString& name) {
    if (!IsPlainResourceName(name)) return false;
    CSpell spell{CResRef(name)};
    // Only the first ability is examined; a spell without one counts as not affecting an area.
    const Spell_ability_st* ability = spell.GetAbility(0);
    return ability != nullptr && CSpell::AbilityTargetType(ability) == TARGET_POINT;
}

bool CScreenWizSpell::SpellAllowedForContingency(int kind, const CString& name) {
    if (!IsPlainResourceName(name)) return false;
    const CVanGame* game = SessionGame();
    if (game == nullptr) return true;
    const C2DArray& exceptions = game->m_ruleTables.m_contingencyExceptions;
    CString upper = name;
    upper.MakeUpper();
    for (int row = 0; row < exceptions.m_rowCount; ++row) {
        // The kind is the column and the row runs down it, so a sequencer (2) reads the third
        // column.
        CString cell = exceptions.GetAtPoint(CPoint(kind, row));
        // The end mark is tested before the name, so rows below it are never compared. Both names
        // are upper-cased, which makes the match ignore case.
        if (cell == "****") return true;
        cell.MakeUpper();
        if (cell == upper) return false;
    }
    return true;
}

bool CScreenWizSpell::SpellSwappedInContingency(const CString& name) {
    // The table is named by the spell: only a plain resource name may name one.
    if (!IsPlainResourceName(name) || !dimmResourceExists(name, TYPE_2DA)) return false;
    C2DArray table;
    table.Load(CResRef(name));
    if (g_lua == nullptr) return true;
    lua_newtable(g_lua);
    for (int row = 0; row < table.m_rowCount; ++row) {
        const CString cell = table.GetAtPoint(CPoint(0, row));
        // An empty cell ends the list, whereas a malformed name or a spell that does not load is
        // only passed over and the rows after it still count.
        if (cell.IsEmpty()) break;
        if (!IsPlainResourceName(cell)) continue;
        CSpell spell{CResRef(cell)};
        if (spell.Demand() == nullptr) continue;
        lua_newtable(g_lua);
        pushSpell(IconText(spell, true), static_cast<int32_t>(spell.GetGenericName()),
                  static_cast<int32_t>(spell.GetDescription()), 1, 1, spell.GetLevel(), -1, -1, CResRef(cell),
                  CResRef(name));
        // Entries are keyed by spell name rather than by position, so a name listed twice leaves
        // one entry, the later.
        lua_setfield(g_lua, -2, cell);
    }
    // Published only once filled. When the function returns false the global keeps its former
    // content, so the result has to be checked before the table is used.
    lua_setglobal(g_lua, "contingencySwapTable");
    return true;
}

bool CScreenWizSpell::SequenceSpell(const CString& resref, const CString& master) {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr) return false;
    // When a master is given, its copy is the one spent, while resref is what the list stores; the
    // entry keeps both names so that the right copy can be given back.
    OnContingencyMemorize(master.IsEmpty() ? resref : master, 0);
    subject->UpdateLuaStats();
    if (g_lua != nullptr && IsPlainResourceName(resref)) {
        lua_getglobal(g_lua, "sequencerSpells");
        CSpell spell{CResRef(resref)};
        // The raw length is the number already chosen: with a maximum of 2, a list holding 2 takes
        // no more.
        if (lua_istable(g_lua, -1) && lua_rawlen(g_lua, -1) < m_nContingencyMaxSpells && spell.Demand() != nullptr) {
            lua_newtable(g_lua);
            pushSpell(IconText(spell, false), static_cast<int32_t>(spell.GetGenericName()),
                      static_cast<int32_t>(spell.GetDescription()), 1, 1, 0, 0, 0, CResRef(resref), CResRef(master));
            // The new entry is on top, so the list is at -2 for both calls; a list of length 1
            // gets the entry at 2. The call also pops the entry, leaving the list for the pop
            // below.
            lua_rawseti(g_lua, -2, static_cast<lua_Integer>(lua_rawlen(g_lua, -2)) + 1);
        }
        lua_pop(g_lua, 1);
    }
    CallLua("refreshMageBook");
    return true;
}

bool CScreenWizSpell::UnSequenceSpell(const CString& resref, const CString& master) {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr) return false;
    // Must pick the name by the same rule as SequenceSpell, or a different spell would get the
    // copy back. The entry in sequencerSpells is left as it is.
    OnContingencyMemorize(master.IsEmpty() ? resref : master, 1);
    subject->UpdateLuaStats();
    CallLua("refreshMageBook");
    return true;
}

void CScreenWizSpell::CancelSequencingSpells() {
    CString resrefs[SEQUENCED_READ];
    CString masters[SEQUENCED_READ];
    // The names are copied out first, as each UnSequenceSpell runs Lua code that could change the
    // list during the loop.
    const int count = ReadSequenced(resrefs, masters);
    for (int i = 0; i < count; ++i)
        if (!resrefs[i].IsEmpty()) UnSequenceSpell(resrefs[i], masters[i]);
}

void CScreenWizSpell::DoneSequencingSpells() {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr) return;
    CString spells[SEQUENCED_READ];
    CString masters[SEQUENCED_READ];
    ReadSequenced(spells, masters);
    // The menu's choices are 1-based rows of the tables it was given; anything else would reach
    // the effect as it stands.
    const int target = IntegerGlobal("currentContingencyTarget", 1, ContingencyTargetCount()) - 1;
    const int condition = m_nContingencyType == SEQUENCER
                              ? 0
                              : IntegerGlobal("currentContingencyCondition", 1, ContingencyConditionCount()) - 1;
    // A sequencer is exempt, as it waits for no condition. A refusal returns before anything is
    // sent or cleared, so the list and the menus stay as they were.
    if (m_nContingencyType != SEQUENCER && (target < 0 || condition < 0)) {
        SDL_Log("Contingency refused: condition %d or target %d outside the tables", condition + 1, target + 1);
        return;
    }
    const int32_t id = subject->m_id;
    const uint16_t opcode = m_nContingencyType == SEQUENCER ? OPCODE_SEQUENCER_INSTANCE : OPCODE_CONTINGENCY_INSTANCE;
    const CResRef source(m_contingencySource);
    SendEffect(opcode, id, [&](CGameEffect& effect) {
        // Only a sequencer can get here with a negative target; it is stored as row 0.
        effect.m_param1 = std::max(target, 0);
        effect.m_param2 = condition;
        effect.m_param3 = 1;
        effect.m_resource = CResRef(spells[0]);
        effect.m_resource2 = CResRef(spells[1]);
        effect.m_resource3 = CResRef(spells[2]);
        effect.m_sourceType = CSpell::SOURCE_SPELL;
        effect.m_sourceRes = source;
    });
    if (m_nContingencyType == SEQUENCER) {
        // The release ability aims at a point only if every chosen spell does: one spell of
        // another kind ends the loop with false. Empty later slots are skipped, but an empty first
        // slot already gives false.
        bool area = IsAreaAffectingSpell(spells[0]);
        for (int i = 1; i < SEQUENCED_READ && area; ++i)
            if (!spells[i].IsEmpty()) area = IsAreaAffectingSpell(spells[i]);
        CString ability = source.GetResRefStr();
        // The source's name and the kind letter make a resource name of at most 8 letters.
        if (ability.GetLength() > 7) ability = ability.Left(7);
        ability += area ? "P" : "D";
        // The grant names no source spell: the stored sequencer keeps its own spell off its
        // holder (a second one is refused), and that would refuse the release ability too,
        // leaving a sequencer no one can release.
        SendEffect(OPCODE_ADD_INNATE_ABILITY, id, [&](CGameEffect& effect) { effect.m_resource = CResRef(ability); });
    }
    if (g_lua != nullptr) {
        lua_pushnil(g_lua);
        // With the list gone, a later CancelSequencingSpells reads no entries and gives nothing
        // back, so the copies that went into the stored effect stay spent. This has to come before
        // the menus close.
        lua_setglobal(g_lua, "sequencerSpells");
    }
    uiPop("CONTINGENCY");
    uiPop("MAGE");
}

void CScreenWizSpell::OnDispellButtonClick(int n) {
    CGameSprite* subject = GetSelectedCharacterObject();
    // Anything below 1 must stop here, since n - 1 is converted to an unsigned index and would
    // wrap to a huge value.
    if (subject == nullptr || n < 1) return;
    CContingencyList& list = subject->GetActiveStats().m_contingencyList;
    if (!list.Dispel(static_cast<size_t>(n - 1), subject)) return;
    // The subject's state is published again before the Lua refresh, so the menu redraws from the
    // list without the removed contingency.
    UpdateMainPanel();
    CallLua("refreshMageContingency");
}
