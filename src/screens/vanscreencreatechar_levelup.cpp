// The generation screen's editing of a party member and its level-up: the gains of the new levels written into the
// creature with a summary of them, undone on cancel; the starting experience of a new character; the Done and
// Advanced button tests of every step.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

using D = CDerivedStats;
using T = CAIObjectType;

// Entry i pairs with byte i of the creature header's level array, because ResetLevelUpPanel reads
// the new levels through these offsets and copies them there by index.
constexpr short LEVEL_WORDS[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};

// The level-up summary's texts.
constexpr unsigned int STRREF_LEVELUP_TITLE = 0xF00449;
constexpr unsigned int STRREF_OLD_CLASS_RESTORED = 0xF00481;
constexpr unsigned int STRREF_PROFICIENCY_SLOTS = 0xF00330;
constexpr unsigned int STRREF_HIT_POINTS = 0xF0032C;
constexpr unsigned int STRREF_THAC0 = 0xF004BE;
constexpr unsigned int STRREF_SPELLS_SORCERER_SHAMAN = 0xF0032B;
constexpr unsigned int STRREF_SPELLS_PRIEST = 0xF0032E;
constexpr unsigned int STRREF_SPELLS_MAGE = 0xF0032D;
// Shared by both spell books. The spell level goes in through the LEVEL token, which
// GrowSpellSlots sets before it fetches this text, and the number after the colon is the count of
// added slots.
constexpr unsigned int STRREF_SPELLS_AT_LEVEL = 0xF00448;
constexpr unsigned int STRREF_BACKSTAB = 0xF0033B;
constexpr unsigned int STRREF_LAY_ON_HANDS = 0xF0043C;
constexpr unsigned int STRREF_SKILL_POINTS = 0xF0032F;
constexpr unsigned int STRREF_LORE = 0xF0044E;
// The kit bits that keep the lay-on-hands line out of the summary.
constexpr int KIT_SILENT_LAY_ON_HANDS = 0x30;

// The five saves in the order the summary shows them: column of the save tables, its text.
struct CSaveLine {
    // Only the address is kept, so this table can be built before the strings it points to have
    // been constructed. The string is read when a save is looked up.
    const CString* column;
    unsigned int strref;
};
// The position in this table is also the index into m_saveVs, so reordering the rows would write
// saves into the wrong entries as well as change the order of the summary.
const CSaveLine SAVE_LINES[5] = {{&CRuleTables::DEATH, 0xF003AC},
                                 {&CRuleTables::WANDS, 0xF004D3},
                                 {&CRuleTables::POLY, 0xF00473},
                                 {&CRuleTables::BREATH, 0xF0035F},
                                 {&CRuleTables::SPELL, 0xF004AE}};

// The seven thief skills in the order they are scaled, with their skill numbers.
struct CScaledSkill {
    const char* name;
    unsigned char skill;
};
// The rows do not follow the skill numbers: SET_TRAPS is second here but is skill 6. Take the
// number from the skill field, not from the position.
const CScaledSkill SCALED_SKILLS[7] = {{"PICK_POCKETS", 0},   {"SET_TRAPS", 6},     {"OPEN_LOCKS", 1},
                                       {"FIND_TRAPS", 2},     {"MOVE_SILENTLY", 3}, {"HIDE_IN_SHADOWS", 4},
                                       {"DETECT_ILLUSION", 5}};
constexpr unsigned char SKILL_PICK_POCKETS = 0;
constexpr unsigned char SKILL_FIND_TRAPS = 2;
constexpr unsigned char SKILL_MOVE_SILENTLY = 3;
constexpr unsigned char SKILL_HIDE_IN_SHADOWS = 4;
constexpr unsigned char SKILL_DETECT_ILLUSION = 5;
constexpr unsigned char SKILL_SET_TRAPS = 6;

// These helpers saturate where a plain cast would wrap: 200 becomes 127 here, and UnsignedByte
// turns 300 into 255 and -5 into 0.
int8_t SignedByte(int64_t value) { return static_cast<int8_t>(std::clamp<int64_t>(value, INT8_MIN, INT8_MAX)); }
uint8_t UnsignedByte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, UINT8_MAX)); }
// The parameter is 64 bits wide so that a caller can widen before adding. The hit-point sums in
// ResetLevelUpPanel do this and so cannot overflow before the clamp.
int16_t Signed16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Both the scaling of the skills and the recording of their floors read through this helper, so
// the two steps see the same figure.
int BaseSkill(CGameSprite* sprite, unsigned char skill) { return sprite->GetSkillValue(skill, 0, 1); }

// The memorisation maximum of a book's level (0-based); -1 when the creature has no record of it.
int32_t MemorizationMaximum(const CGameSprite* sprite, uint16_t book, int level) {
    // The index can be negative when the book has no such level, so it is tested before it is used
    // as a subscript.
    const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
    if (index < 0 || sprite->m_memorization[index] == nullptr) return -1;
    return sprite->m_memorization[index]->m_baseCount;
}

// The proficiency id of every row of the weapon-proficiency table.
int ProficiencyRows(const CRuleTables& rules) { return std::max<int>(0, rules.m_weaponProficiencies.m_rowCount); }

// One match is enough. ResetLevelUpPanel asks separately for the priest and the mage classes, so a
// type that passes both tests gets slots in both books.
bool UsableAny(const CAIObjectType& type, std::initializer_list<unsigned char> classes) {
    return std::any_of(classes.begin(), classes.end(),
                       [&type](unsigned char c) { return type.IsUsableSubClass(c, 1) != 0; });
}

// One book's memorisation maxima at the new levels: every level's maximum written (the one before is kept in
// oldMaxima for a cancel); the summary gains the book's header and a line per level whose maximum grew.
void GrowSpellSlots(CGameSprite* sprite, uint16_t book, int levels, int32_t* oldMaxima,
                    const std::function<int(int)>& slotsAt, unsigned int header, std::vector<CString>& info) {
    std::vector<std::pair<int, int>> added;
    for (int level = 1; level <= levels; ++level) {
        // Spell levels count from 1 for the rule tables and the summary, but from 0 for the
        // creature's records and for oldMaxima, hence the level - 1 below.
        const int slots = slotsAt(level);
        const int32_t before = MemorizationMaximum(sprite, book, level - 1);
        // A missing record (-1) counts as no slots when the gain is worked out: going from no
        // record to 2 slots shows as 2, not 3.
        const int maximum = std::max(before, 0);
        if (slots > 0 && slots > maximum) added.emplace_back(level, slots - maximum);
        // The raw value is kept, including -1, since RestoreSpellMaxima uses the sign to tell a
        // level that had a record from one that had none.
        oldMaxima[level - 1] = before;
        if (book == CGameSprite::BOOK_PRIEST)
            sprite->SetMaxMemorizedSpellsPriest(level - 1, slots);
        else
            sprite->SetMaxMemorizedSpellsMage(level - 1, slots);
    }
    // The maxima are already written at this point; only the heading and its blank line are
    // dropped when no level grew.
    if (added.empty()) return;
    info.emplace_back();
    info.push_back(CScreenCreateChar::LevelUpLine(header));
    for (const auto& [level, count] : added) {
        // The token is global, so it is set again ahead of each fetch. Setting it once before the
        // loop would leave a single level in force for every line.
        if (g_pKorvanQuorin != nullptr) {
            CString text;
            text.Format("%d", level);
            g_pKorvanQuorin->m_cTlkTable.m_tokens["LEVEL"] = text;
        }
        info.push_back(CScreenCreateChar::LevelUpLine(STRREF_SPELLS_AT_LEVEL, count));
    }
}

// The thief-skill points a level-up gives, by class; the class tables set the skills of a ranger, shaman and bard.
// Never below 0: a pool below 0 could never be spent down to the 0 the Done button waits for.
int LevelUpSkillPoints(const CRuleTables& rules, CGameSprite* sprite, const CDerivedStats& old,
                       const CDerivedStats& now, int current) {
    const CAIObjectType& type = sprite->m_liveTypeAI;
    const unsigned char classId = type.GetClass();
    const int start = rules.GetThiefSkillsStart(sprite);
    const int perLevel = rules.GetThiefSkillsLevelUp(sprite);
    // Levels gained in one class of a multi-class or dual-class creature, as opposed to the level
    // words, which are not tied to a class by name.
    auto gained = [&](unsigned char part) { return now.GetLevel(classId, part) - old.GetLevel(classId, part); };
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    int points = 0;
    switch (classId) {
    case T::C_THIEF:
    case T::C_FIGHTER_THIEF:
    case T::C_FIGHTER_MAGE_THIEF:
    case T::C_MAGE_THIEF:
    case T::C_CLERIC_THIEF: {
        // Two different classes mean a dual-class creature. It gets no thief points while the
        // thief is its inactive class or while the thief class cannot be used.
        if (type.IsUsableSubClass(T::C_THIEF, 1) == 0 || (active != inactive && inactive == T::C_THIEF)) return 0;
        const int room = CScreenCreateChar::SkillRoom(sprite, {0, 1, 2, 3, 4, 5, 6});
        const int levels = gained(T::C_THIEF);
        // Points left from before are carried only when a thief level was gained. With 2 levels at
        // 25 points and 10 left over the pool is 60, cut to 40 if the skills have room for only 40
        // more.
        points = std::min(room, levels == 0 ? 0 : levels * perLevel + current);
        break;
    }
    case T::C_MONK:
        // The cap covers the three skills a monk can raise here, and unlike the thief branch no
        // earlier points are carried over.
        points = std::min(
            CScreenCreateChar::SkillRoom(sprite, {SKILL_FIND_TRAPS, SKILL_MOVE_SILENTLY, SKILL_HIDE_IN_SHADOWS}),
            gained(T::C_MONK) * perLevel);
        break;
    case T::C_RANGER:
    case T::C_CLERIC_RANGER: {
        // The table value replaces both stealth skills instead of being added to them. This is a
        // side effect of a function that otherwise only counts points, and it is why the caller
        // must run it before it scales the skills and records their floors.
        unsigned char skill = 0;
        rules.GetRangerSkillPoints(now.GetLevel(classId, T::C_RANGER), skill);
        sprite->SetSkillValue(SKILL_MOVE_SILENTLY, skill);
        rules.GetRangerSkillPoints(now.GetLevel(classId, T::C_RANGER), skill);
        sprite->SetSkillValue(SKILL_HIDE_IN_SHADOWS, skill);
        points = start + gained(T::C_RANGER) * perLevel;
        break;
    }
    case T::C_SHAMAN: {
        // As with the ranger, the skill is set outright from the level reached, so the result does
        // not depend on the value it had before.
        unsigned char skill = 0;
        rules.GetShamanSkillPoints(now.GetLevel(classId, T::C_SHAMAN), skill);
        sprite->SetSkillValue(SKILL_DETECT_ILLUSION, skill);
        points = start + gained(T::C_SHAMAN) * perLevel;
        break;
    }
    case T::C_BARD: {
        unsigned char skill = 0;
        // The bard's level is taken from the first level word and limited to a byte before the
        // table is asked.
        rules.GetBardSkillPoints(UnsignedByte(now.GetAtOffset(D::OFFSET_LEVEL1)), skill);
        sprite->SetSkillValue(SKILL_PICK_POCKETS, skill);
        sprite->SetSkillValue(SKILL_SET_TRAPS, 100);
        points = start - old.GetLevel(classId, T::C_BARD) * perLevel;
        break;
    }
    case T::C_MAGE:
    case T::C_FIGHTER:
    case T::C_CLERIC:
    case T::C_PALADIN:
    case T::C_FIGHTER_MAGE:
    case T::C_FIGHTER_CLERIC:
    case T::C_DRUID:
    case T::C_CLERIC_MAGE:
    case T::C_FIGHTER_DRUID:
    case T::C_FIGHTER_MAGE_CLERIC:
    case T::C_SORCERER:
        points = start - old.GetAtOffset(D::OFFSET_LEVEL1) * perLevel;
        break;
    // Classes not named above get no points and have no skill rewritten.
    default:
        return 0;
    }
    // Branches that subtract the old level's share can go negative: a start of 0 with 5 old levels
    // at 1 point each gives -5, returned as 0.
    return std::max(points, 0);
}

// The three level words of a statistics block.
void SetLevels(CDerivedStats& stats, int level) {
    // All three words get the same level, whatever number of classes the creature has. OnLevelUp
    // uses this to compare level 0 with level 1.
    for (short word : LEVEL_WORDS)
        stats.SetAtOffset(word, level);
}

// Only nil counts as unset, so a global holding false or an empty string is reported as set.
bool IsLuaGlobalSet(const char* name) {
    if (g_lua == nullptr) return false;
    lua_getglobal(g_lua, name);
    const bool set = !lua_isnil(g_lua, -1);
    // The pushed value has to be removed on the way out, or each call would leave the shared Lua
    // stack one entry deeper.
    lua_pop(g_lua, 1);
    return set;
}

// A Lua global string with its blanks trimmed at both ends; empty for anything else.
CString LuaGlobalText(const char* name) {
    CString text;
    if (g_lua == nullptr) return text;
    lua_getglobal(g_lua, name);
    size_t length = 0;
    // The exact type is tested because lua_isstring also accepts numbers, and lua_tolstring would
    // then convert the value on the stack.
    if (lua_type(g_lua, -1) == LUA_TSTRING) {
        const char* value = lua_tolstring(g_lua, -1, &length);
        // The text is copied before the pop, because the pointer from Lua is only guaranteed while
        // the string stays on the stack.
        text = CString(value, static_cast<int>(length));
    }
    lua_pop(g_lua, 1);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Entry index (1-based) of a Lua global array when it is a string; empty otherwise.
CString LuaListEntry(const char* list, int index) {
    CString text;
    if (g_lua == nullptr) return text;
    lua_getglobal(g_lua, list);
    if (lua_istable(g_lua, -1)) {
        // An index outside the list yields nil, which fails the string test and leaves the text
        // empty. The raw read also bypasses any metamethod of the table.
        lua_rawgeti(g_lua, -1, index);
        size_t length = 0;
        if (lua_type(g_lua, -1) == LUA_TSTRING) {
            const char* value = lua_tolstring(g_lua, -1, &length);
            text = CString(value, static_cast<int>(length));
        }
        // This pop removes the entry and the one after the block removes the list or whatever
        // stood in its place, so the stack is balanced on both paths.
        lua_pop(g_lua, 1);
    }
    lua_pop(g_lua, 1);
    return text;
}

} // namespace

CString CScreenCreateChar::LevelUpLine(unsigned int strref, int value) {
    CString line;
    // The fetched string is a temporary that lives until the end of this statement, long enough
    // for Format to read it. A value of 3 gives the text followed by ": 3".
    line.Format("%s: %i", static_cast<const char*>(FetchString(strref)), value);
    return line;
}

CString CScreenCreateChar::LevelUpLine(unsigned int strref) { return FetchString(strref); }

// Makes this screen the active one for the given creature and step. Only the two level-up steps
// handled below compute gains and push a menu; for other steps the state is set and nothing is
// opened.
void CScreenCreateChar::StartEditing(int spriteId, CScreenCreateCharStep step) {
    // High-level-ability picks of an earlier edit name entries of that edit's table.
    m_nSelectedAbilities = 0;
    m_pHighLevelAbilities.reset();
    m_nSpriteId = spriteId;
    // The step has to be stored before ResetLevelUpPanel runs, which reads it to decide which
    // class the skill bases are taken for.
    m_nCurrentStep = step;
    m_nEngineState = STATE_LAST_CHOICES;
    if (g_pKorvanQuorin != nullptr) {
        CWarp* active = g_pKorvanQuorin->GetActiveEngine();
        // The running screen hands over control itself, and only if it is a different one, so a
        // second start from this screen does not switch it to itself.
        if (active != nullptr && active != this) active->SelectEngine(this);
    }
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    if (step == STEP_LEVELUP_PROFICIENCIES) {
        // The gains are computed first, the panel is filled next and the menu is pushed last, so
        // that it opens with the figures of the new levels.
        ResetLevelUpPanel(sprite);
        UpdateProficienciesPanel(sprite, 0);
        uiPush(LevelUpPanel());
    } else if (step == STEP_CHOOSE_MAGE_SPELLS) {
        ResetLevelUpPanel(sprite);
        UpdateChooseMagePanel(sprite);
        uiPush("CHARGEN_CHOOSE_SPELLS");
    }
}

// Takes copies for a cancel, moves the levels on, then writes saves, hit points, THAC0, spell
// slots and skills straight into the live creature. The player sees the result at once, and
// CancelLevelUp is what takes it back.
void CScreenCreateChar::ResetLevelUpPanel(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    CCreatureFileHeader& base = sprite->m_baseStats;
    // This is a reference to the live statistics, so every RebuildEffects below can change what it
    // reads. Values needed from before a rebuild must be copied out first.
    CDerivedStats& now = sprite->m_derivedStats;
    const CAIObjectType& type = sprite->m_liveTypeAI;
    const unsigned char classId = type.GetClass();
    const uint32_t kit = sprite->GetKit();

    // Set before the first rebuild, so that the copies and the old levels below are taken with the
    // level-up already open and without the level drains that CancelLevelUp lets apply again.
    sprite->m_bLevelUpInProgress = 1;
    m_levelUpInfo.clear();
    m_levelUpInfo.push_back(LevelUpLine(STRREF_LEVELUP_TITLE));
    m_levelUpInfo.emplace_back();
    RebuildEffects(sprite);

    // Copies left by an earlier opening are freed first. The new ones come after the rebuild but
    // before any gain is written, so they hold the state a cancel returns to.
    delete m_pLevelUpBaseStats;
    m_pLevelUpBaseStats = new CCreatureFileHeader(base);
    delete m_pLevelUpDerivedStats;
    m_pLevelUpDerivedStats = new CDerivedStats(now);

    // In the dual-class step the skill bases are read for the class being taken up, otherwise for
    // the class kept from the import.
    const unsigned char skillClass =
        m_nCurrentStep == STEP_DUALCLASS_PROFICIENCIES ? m_nDualClassTarget : m_nImportKitClass;
    for (unsigned char skill = 0; skill < 7; ++skill)
        m_levelUpSkillBase[skill] = sprite->GetSkillValue(skill, skillClass, 0);

    m_nSavedConHitPointBonus = sprite->m_hpConBonus;
    // Both books are recorded in full even for a creature that casts nothing, because
    // CancelLevelUp restores both without asking for the class. Entries left from another creature
    // would otherwise be written into this one.
    for (int level = 0; level < PRIEST_SPELL_LEVELS; ++level)
        m_oldMaxPriestSpells[level] = MemorizationMaximum(sprite, CGameSprite::BOOK_PRIEST, level);
    for (int level = 0; level < MAGE_SPELL_LEVELS; ++level)
        m_oldMaxMageSpells[level] = MemorizationMaximum(sprite, CGameSprite::BOOK_MAGE, level);
    // Copied before GetNextLevel overwrites the live levels. Every gain below is a comparison of
    // this copy with the live block.
    CDerivedStats old = now;
    rules->GetNextLevel(type, now);
    m_bOldClassRestoredThisLevel = 0;
    if (classId == T::C_SORCERER || classId == T::C_SHAMAN) m_nOldCasterLevel = old.GetAtOffset(D::OFFSET_LEVEL1);

    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // True only on the level-up that crosses over. With an inactive class at 7, going from 7 to 8
    // in the active class passes both tests; going from 8 to 9 fails the second, since 7 is
    // already below 8.
    if (active != inactive && now.GetLevel(classId, inactive) < now.GetLevel(classId, active) &&
        old.GetLevel(classId, inactive) >= old.GetLevel(classId, active)) {
        // The new class has just passed the old one: the old class may be used again.
        sprite->CombineAllActiveInactiveProficiencies();
        m_bOldClassRestoredThisLevel = 1;
        m_bOldClassRestored = 1;
        m_levelUpInfo.push_back(LevelUpLine(STRREF_OLD_CLASS_RESTORED));
        m_levelUpInfo.emplace_back();
        // The creature header still holds the old levels here, so after this rebuild the next
        // levels are worked out a second time for the steps that follow.
        RebuildEffects(sprite);
        rules->GetNextLevel(type, now);
    }

    m_nMaxProficiency = rules->GetMaximumProficiency(now.GetLevel(classId, active), active);
    const int inactiveUsable = type.IsUsableSubClass(inactive, 1);
    const int rows = ProficiencyRows(*rules);
    // Sized anew to the table on each opening, which lets CancelLevelUp use the length as a limit
    // on the rows it may restore.
    m_levelUpProficiencyMinimum.assign(static_cast<size_t>(rows), 0);
    int room = 0;
    for (int row = 0; row < rows; ++row) {
        const int id = rules->GetProficiencyId(row);
        int32_t value = sprite->GetActiveProficiency(id);
        // When the old class is usable the better of the two values counts: 1 active and 3
        // inactive give a minimum of 3.
        if (inactiveUsable != 0) value = std::max(value, sprite->GetInactiveProficiency(id));
        m_levelUpProficiencyMinimum[static_cast<size_t>(row)] = value;
        // The first 8 rows get a minimum like the others but add nothing to the room for new
        // slots.
        if (row < 8) continue;
        const auto cap = static_cast<int16_t>(
            rules->GetClassProficiency(classId, active, inactive, inactiveUsable, static_cast<unsigned int>(id), kit));
        if (cap > 0) room += cap - sprite->GetActiveProficiency(id);
    }
    // A row whose value exceeds its cap contributes a negative amount, so the total can end below
    // 0 and would turn the slot count negative further down.
    room = std::max(room, 0);
    // Unspent slots are carried over, with a negative leftover taken as none. 1 left and 2 gained
    // make 3, which the limit below cuts to 2 if only 2 can still be placed.
    m_nExtraProficiencySlots = std::max(0, m_nExtraProficiencySlots) + rules->GetProficiencySlots(type, old, now, 0);

    m_nHighLevelAbilityPicks = rules->GetNumLevelUpAbilities(type, old, now, m_nHighLevelAbilityLevel);
    // The picks also count as done when there are none to make or no ability is enabled, since the
    // Done button would otherwise wait for a choice that is impossible.
    m_bHighLevelAbilitiesDone = m_nHighLevelAbilityPicks > 0 && AnyHighLevelAbilityEnabled(sprite) ? 0 : 1;

    m_nExtraProficiencySlots = std::min(room, m_nExtraProficiencySlots);
    if (m_nExtraProficiencySlots > 0) {
        m_levelUpInfo.push_back(LevelUpLine(STRREF_PROFICIENCY_SLOTS, m_nExtraProficiencySlots));
        m_levelUpInfo.emplace_back();
    }

    const unsigned char constitution = base.m_CON;
    for (int save = 0; save < 5; ++save) {
        const int value = rules->GetSavingThrow(type, now, constitution, *SAVE_LINES[save].column);
        const int before = base.m_saveVs[save];
        // The summary shows old minus new, so a save that falls from 14 to 12 appears as 2. The
        // old value must be read before the line below replaces it.
        if (value != before) m_levelUpInfo.push_back(LevelUpLine(SAVE_LINES[save].strref, before - value));
        base.m_saveVs[save] = UnsignedByte(value);
    }
    m_levelUpInfo.emplace_back();

    // The hit points of a level triple are rolled once: the panel reopened for the same levels gains the same.
    CGameSprite::CLevelUpHitPoints& cache = sprite->m_levelUpHitPoints;
    // Copied out as plain numbers because they serve twice: as the key of the stored hit-point
    // roll, and as the levels written to the header near the end.
    const int32_t levels[3] = {now.GetAtOffset(LEVEL_WORDS[0]), now.GetAtOffset(LEVEL_WORDS[1]),
                               now.GetAtOffset(LEVEL_WORDS[2])};
    int gain = 0;
    if (std::equal(std::begin(levels), std::end(levels), std::begin(cache.levels))) {
        gain = cache.gain;
    } else {
        gain = rules->GetHitPoints(type, old, now, constitution);
        // The roll is stored as it came, before the minimum below is applied, so the minimum is
        // applied again each time the stored roll is used.
        std::copy(std::begin(levels), std::end(levels), std::begin(cache.levels));
        cache.gain = gain;
    }
    unsigned char liveActive = 0;
    unsigned char liveInactive = 0;
    sprite->GetAIType()->GetActiveInactiveClasses(liveActive, liveInactive);
    // A creature that is not dual-classed gains at least 1 hit point. For a dual-class creature
    // the gain may stay 0.
    if (liveActive == liveInactive) gain = std::max(gain, 1);
    // Maximum and current hit points rise by the same amount, so a wound stays as deep: 10 of 20
    // with a gain of 6 becomes 16 of 26. A sum beyond 16 bits stops at 32767.
    base.m_maxHitPointsBase = Signed16(int64_t{base.m_maxHitPointsBase} + gain);
    base.m_hitPoints = Signed16(int64_t{base.m_hitPoints} + gain);

    // The lower of the table's and the creature's figure wins, so a level-up cannot raise it: 15
    // stays 15 if the table says 16, and becomes 14 with a summary line of 1 if it says 14.
    const int thac0 = std::min(rules->GetTHAC0(type, now), static_cast<int>(base.m_thac0));
    if (thac0 != base.m_thac0) m_levelUpInfo.push_back(LevelUpLine(STRREF_THAC0, base.m_thac0 - thac0));
    base.m_thac0 = SignedByte(thac0);

    // The two books are tested independently, not as alternatives. The lambdas hold references to
    // locals, which is fine because GrowSpellSlots calls them before it returns.
    if (UsableAny(type, {T::C_CLERIC, T::C_DRUID, T::C_RANGER, T::C_PALADIN, T::C_SHAMAN})) {
        GrowSpellSlots(
            sprite, CGameSprite::BOOK_PRIEST, PRIEST_SPELL_LEVELS, m_oldMaxPriestSpells,
            [&](int level) {
                int ignored = 0;
                return rules->GetMaxMemorizedSpellsPriest(type, now, level, ignored);
            },
            classId == T::C_SHAMAN ? STRREF_SPELLS_SORCERER_SHAMAN : STRREF_SPELLS_PRIEST, m_levelUpInfo);
    }
    if (UsableAny(type, {T::C_MAGE, T::C_SORCERER, T::C_BARD})) {
        GrowSpellSlots(
            sprite, CGameSprite::BOOK_MAGE, MAGE_SPELL_LEVELS, m_oldMaxMageSpells,
            [&](int level) { return rules->GetMaxMemorizedSpellsMage(type, now, kit, level); },
            classId == T::C_SORCERER ? STRREF_SPELLS_SORCERER_SHAMAN : STRREF_SPELLS_MAGE, m_levelUpInfo);
    }
    m_levelUpInfo.emplace_back();
    const int backstab = rules->GetBackstabMultiplier(type, now, kit);
    // The live block still has the previous multiplier here, so this comparison must come before
    // the store below it. A change from 2 to 3 is shown as 1.
    if (backstab > 1 && backstab != now.GetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER))
        m_levelUpInfo.push_back(
            LevelUpLine(STRREF_BACKSTAB, backstab - old.GetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER)));
    now.SetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, backstab);
    const int layOnHands = rules->GetLayOnHandsAmount(type, now);
    // The kit bits suppress only the summary line; the new amount is stored either way.
    if (layOnHands != now.GetAtOffset(D::OFFSET_LAYONHANDSAMOUNT) &&
        (sprite->GetKitMask() & KIT_SILENT_LAY_ON_HANDS) == 0)
        m_levelUpInfo.push_back(
            LevelUpLine(STRREF_LAY_ON_HANDS, layOnHands - old.GetAtOffset(D::OFFSET_LAYONHANDSAMOUNT)));
    now.SetAtOffset(D::OFFSET_LAYONHANDSAMOUNT, layOnHands);
    base.m_lore = UnsignedByte(rules->GetBaseLore(type, now));

    // The current pool goes in and the new one comes out. The call also sets class-given skills,
    // which the scaling loop below then adjusts, so the two may not change places.
    m_nExtraSkillPoints = LevelUpSkillPoints(*rules, sprite, old, now, m_nExtraSkillPoints);
    for (const CScaledSkill& scaled : SCALED_SKILLS) {
        // The percentage becomes a factor and the product loses its fraction: 45 at 75 percent is
        // 33.75 and is stored as 33. Anything above 255 is held at 255.
        const double percentage = rules->GetThiefSkillPercentage(sprite, scaled.name, 0) / 100.0;
        sprite->SetSkillValue(scaled.skill,
                              UnsignedByte(static_cast<int64_t>(BaseSkill(sprite, scaled.skill) * percentage)));
    }
    if (m_nExtraSkillPoints > 0) m_levelUpInfo.push_back(LevelUpLine(STRREF_SKILL_POINTS, m_nExtraSkillPoints));
    // Recorded after the class values and the scaling, so the floor includes them but none of the
    // points the player has yet to hand out.
    for (unsigned char skill = 0; skill < 7; ++skill)
        m_skillFloor[skill] = BaseSkill(sprite, skill);

    // The header receives the levels only now, so that the rebuild after it sees the new levels
    // together with the new saves, hit points and lore.
    for (int i = 0; i < 3; ++i)
        base.m_level[i] = UnsignedByte(levels[i]);
    // Saved because the rebuild replaces them. The summary shows the change in the final maximum,
    // which may differ from the rolled gain when other bonuses change with it.
    const int maxBefore = now.GetAtOffset(D::OFFSET_MAXHITPOINTS);
    const int loreBefore = now.GetAtOffset(D::OFFSET_LORE);
    RebuildEffects(sprite);
    m_levelUpInfo.push_back(LevelUpLine(STRREF_HIT_POINTS, now.GetAtOffset(D::OFFSET_MAXHITPOINTS) - maxBefore));
    if (now.GetAtOffset(D::OFFSET_LORE) != loreBefore)
        m_levelUpInfo.push_back(LevelUpLine(STRREF_LORE, now.GetAtOffset(D::OFFSET_LORE) - loreBefore));

    if (CVanGame* game = Game()) game->SelectToolbar();
    RebuildEffects(sprite);
    // Spell picks pending from an earlier opening are dropped, so that this level-up starts with
    // none.
    std::fill(std::begin(sprite->m_pendingSpellPicks), std::end(sprite->m_pendingSpellPicks), 0);
}

// StartEditing pushes and CancelLevelUp pops through this function, which keeps both on the same
// menu name in either engine mode.
const char* CScreenCreateChar::LevelUpPanel() {
    return CQuorin::ENGINE_MODE == 2 ? "LEVELUP_PROFICIENCIES" : "CHARGEN_PROFICIENCIES";
}

void CScreenCreateChar::ReturnToRecordScreen() {
    if (g_pKorvanQuorin == nullptr) return;
    CScreenCharacter* record = g_pKorvanQuorin->GetEngineCharacter();
    CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    // Does nothing if the record screen is already active or either screen is absent.
    if (record != nullptr && active != nullptr && active != record) active->SelectEngine(record);
}

// Undoes ResetLevelUpPanel. The header and statistics come back from the copies; spell maxima,
// proficiencies and skills are put back through their own setters, after the copies are in place.
void CScreenCreateChar::CancelLevelUp() {
    CGameSprite* sprite = GetCreature();
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    if (m_pLevelUpBaseStats != nullptr) sprite->m_baseStats = *m_pLevelUpBaseStats;
    if (m_pLevelUpDerivedStats != nullptr) sprite->m_derivedStats = *m_pLevelUpDerivedStats;
    // Freed and cleared at once, so the null tests above skip the restore if no copy has been
    // taken since.
    delete m_pLevelUpBaseStats;
    m_pLevelUpBaseStats = nullptr;
    delete m_pLevelUpDerivedStats;
    m_pLevelUpDerivedStats = nullptr;
    m_levelUpInfo.clear();
    sprite->m_hpConBonus = m_nSavedConHitPointBonus;
    m_nSavedConHitPointBonus = 0;
    RestoreSpellMaxima(sprite, CGameSprite::BOOK_PRIEST, PRIEST_SPELL_LEVELS, m_oldMaxPriestSpells);
    RestoreSpellMaxima(sprite, CGameSprite::BOOK_MAGE, MAGE_SPELL_LEVELS, m_oldMaxMageSpells);
    // Limited by the recorded minimums as well as by the table. If none were ever recorded the
    // vector is empty and no proficiency is touched.
    const int rows = std::min<int>(ProficiencyRows(*rules), static_cast<int>(m_levelUpProficiencyMinimum.size()));
    for (int row = 0; row < rows; ++row)
        sprite->SetActiveProficiency(rules->GetProficiencyId(row),
                                     static_cast<int8_t>(m_levelUpProficiencyMinimum[static_cast<size_t>(row)] & 0xFF),
                                     1);
    for (unsigned char skill = 0; skill < 7; ++skill)
        if (m_skillFloor[skill] >= 0) sprite->SetSkillValue(skill, UnsignedByte(m_skillFloor[skill]));
    // No level-up is open any more: the creature's level drains apply again.
    sprite->m_bLevelUpInProgress = 0;
    uiPop(LevelUpPanel());
    ReturnToRecordScreen();
}

void CScreenCreateChar::RestoreSpellMaxima(CGameSprite* sprite, uint16_t book, int levels, int32_t* oldMaxima) {
    for (int level = 0; level < levels; ++level) {
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        if (index < 0) continue;
        // A recorded 0 is a real maximum and is written back; only -1 means that the level had no
        // record.
        if (oldMaxima[level] >= 0) {
            if (book == CGameSprite::BOOK_PRIEST)
                sprite->SetMaxMemorizedSpellsPriest(level, oldMaxima[level]);
            else
                sprite->SetMaxMemorizedSpellsMage(level, oldMaxima[level]);
        } else if (sprite->m_memorization[index] != nullptr && sprite->m_memorizedSpells[index].IsEmpty()) {
            // The level had no record before the level-up made one.
            delete sprite->m_memorization[index];
            // Cleared so that the level reads as having no record again. A level that has
            // memorised spells keeps its record and does not reach this point.
            sprite->m_memorization[index] = nullptr;
        }
    }
}

// Gives a new character its starting experience, proficiencies and thief skills. It may be called
// again for the same character, because the first call keeps copies and later calls begin from
// them.
void CScreenCreateChar::OnLevelUp(CGameSprite* sprite, unsigned int experience) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    CCreatureFileHeader& base = sprite->m_baseStats;
    CDerivedStats& derived = sprite->m_derivedStats;
    if (m_pSavedBaseStats != nullptr) {
        // A second start from the copies the first took: the starting experience is never given twice.
        base = *m_pSavedBaseStats;
        if (m_pSavedDerivedStats != nullptr) derived = *m_pSavedDerivedStats;
        sprite->m_hpConBonus = m_nSavedConHitPointBonus;
    } else {
        m_pSavedBaseStats = new CCreatureFileHeader(base);
        // The header copy alone decides whether this is a first call, so a statistics copy left
        // without one is stale and is freed here.
        delete m_pSavedDerivedStats;
        m_pSavedDerivedStats = new CDerivedStats(derived);
        m_nSavedConHitPointBonus = sprite->m_hpConBonus;
    }
    const CAIObjectType& type = sprite->m_liveTypeAI;
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    uint32_t target = experience;
    if (m_nImportedMaxHitPoints != 0 && m_nImportKitClass != 0) {
        const uint32_t kept = derived.GetXP(classId, active, inactive, inactive);
        // The values are unsigned, so the smaller case is caught before subtracting. With 5000
        // granted and 8000 already in the inactive class the target is 0 instead of a huge wrapped
        // number.
        target = experience < kept ? 0 : experience - kept;
    }
    // Experience is only ever raised here: a creature with 3000 and a target of 2500 keeps 3000.
    // The live statistics are then set to the same figure.
    base.m_xp = std::max(base.m_xp, target);
    derived.SetAtOffset(D::OFFSET_XP, static_cast<int32_t>(base.m_xp));
    if (CQuorin::ENGINE_MODE == 2) {
        SetLevels(derived, 1);
        // The slots of the first level are obtained as the difference between two blocks that
        // differ only in their levels, 0 and 1.
        CDerivedStats levelZero = derived;
        SetLevels(levelZero, 0);
        m_nExtraProficiencySlots = rules->GetProficiencySlots(type, levelZero, derived, 0);
    }
    // The loop is bounded by the fixed number of proficiencies and by the rows really loaded, so a
    // short table is not read past its end.
    for (int row = 0; row < std::min(CRuleTables::NUM_WEAPON_PROFS, ProficiencyRows(*rules)); ++row)
        sprite->SetActiveProficiency(rules->GetProficiencyId(row), 0, 1);
    const bool ranger = classId == T::C_RANGER || classId == T::C_CLERIC_RANGER ||
                        (m_nImportedMaxHitPoints != 0 && m_nImportKitClass != 0 && active == T::C_RANGER);
    // Must follow the clearing loop, which could otherwise reset this proficiency to 0.
    if (ranger) sprite->SetActiveProficiency(PROFICIENCY_RANGER_SPECIAL, 2, 1);
    m_nExtraSkillPoints = 0;
    // The same test as in LevelUpSkillPoints: the thief class must be usable and must not be the
    // inactive half of a dual class. Others keep their skills and start with an empty pool.
    if (type.IsUsableSubClass(T::C_THIEF, 1) != 0 && !(active != inactive && inactive == T::C_THIEF)) {
        unsigned char skills[7] = {};
        rules->GetBaseSkillPoints(type, derived, skills[0], skills[1], skills[2], skills[3], skills[4], skills[5],
                                  skills[6]);
        for (unsigned char skill = 0; skill < 7; ++skill)
            sprite->SetSkillValue(skill, skills[skill]);
        m_nExtraSkillPoints = rules->GetThiefSkillsStart(sprite);
    }
    // An imported character restarts at 1 hit point, and the gains that ResetLevelUpPanel adds are
    // counted from there.
    if (m_nImportedMaxHitPoints != 0) {
        base.m_hitPoints = 1;
        base.m_maxHitPointsBase = 1;
    }
}

bool CScreenCreateChar::IsDoneButtonClickable(CGameSprite* sprite) {
    if (sprite == nullptr) sprite = GetCreature();
    if (sprite == nullptr) return false;
    // Read this against its name: it is true when no spell is left to choose.
    const auto spellsLeft = [this] { return m_nSpellsToChoose == 0; };
    switch (m_nCurrentStep) {
    case STEP_GENDER:
        return sprite->m_startTypeAI.m_gender != 0;
    case STEP_PORTRAIT:
    case STEP_KIT:
    case STEP_ABILITIES:
    case STEP_COLORS:
    case STEP_BIOGRAPHY:
    case 23:
    case 27:
        return true;
    case STEP_CUSTOM_PORTRAIT:
        return IsCustomPortraitChoiceUsable();
    case STEP_RACE:
        return sprite->m_startTypeAI.m_race != 0;
    case STEP_CLASS:
        return sprite->m_startTypeAI.m_class != 0;
    case STEP_MULTICLASS: {
        const unsigned char classId = sprite->m_startTypeAI.m_class;
        // The two ranges depend on the numeric order of the class constants. Single classes
        // numbered between or outside them are refused, and a new constant inside a range would be
        // accepted.
        return (classId >= T::C_FIGHTER_MAGE && classId <= T::C_FIGHTER_MAGE_THIEF) ||
               (classId >= T::C_MAGE_THIEF && classId <= T::C_CLERIC_RANGER);
    }
    case STEP_ALIGNMENT:
        // Both must hold: the menus must have set their alignment global and the creature must
        // carry an alignment.
        return IsLuaGlobalSet("currentChargenAlignment") && sprite->m_startTypeAI.m_alignment != 0;
    case STEP_SKILLS:
        return m_nExtraSkillPoints == 0;
    case STEP_HATED_RACE:
        // 255 stands for no choice made yet; 0 would pass as a choice.
        return sprite->m_baseStats.m_favoredEnemy != 255;
    case STEP_CHOOSE_MAGE_SPELLS:
        if ((sprite->GetKitMask() & KIT_TRUE_CLASS) != 0) return spellsLeft();
        // A creature without the true-class bit must also have learned enough spells of its
        // school, so an empty remaining count is not sufficient.
        return spellsLeft() && m_nSchoolSpellsLearned >= GetSpecialistBonusSpells(m_nSpellLevelChoice, sprite);
    case STEP_MEMORIZE_MAGE_SPELLS:
    case 26:
        if (!spellsLeft()) return false;
        if (sprite->IsSpecialist() && sprite->GetKitMask() >= 0 && m_nDualClassTarget == 0)
            return m_nSchoolSpellsMemorized >= GetSpecialistBonusSpells(m_nSpellLevelChoice, sprite);
        return true;
    case STEP_MEMORIZE_PRIEST_SPELLS:
        return spellsLeft();
    case STEP_PROFICIENCIES:
    case STEP_DUALCLASS_PROFICIENCIES:
        // In this mode skills and proficiencies have separate menus under one step, so the menu on
        // the stack decides which pool must be empty.
        if (CQuorin::ENGINE_MODE == 2)
            return uiIsMenuOnStack("CHARGEN_SKILLS") != 0 ? m_nExtraSkillPoints == 0 : m_nExtraProficiencySlots == 0;
        // Here slots that cannot be placed anywhere do not hold up the button, while skill points
        // must be used up completely.
        return !CanSpendProficiencySlots() && m_nExtraSkillPoints == 0;
    case STEP_CUSTOM_SOUNDS:
        return m_nSelectedSound >= 0;
    case STEP_NAME:
        // The text is trimmed at both ends, so a name made only of blanks counts as empty.
        return !LuaGlobalText("charNameEdit").IsEmpty();
    case STEP_IMPORT:
        return m_nSelectedCharacterFile >= 0;
    case STEP_EXPORT_PREGENERATED:
        return !LuaGlobalText("chargenExportCharacterEdit").IsEmpty();
    case STEP_DUALCLASS_CLASS:
        return m_nDualClassTarget != 0;
    case STEP_LEVELUP_PROFICIENCIES:
        return !CanSpendProficiencySlots() && m_nExtraSkillPoints == 0 &&
               (m_nExtraProficiencySlots != 0 || m_bHighLevelAbilitiesDone != 0);
    case STEP_HIGH_LEVEL_ABILITIES:
        return m_bHighLevelAbilitiesDone != 0;
    default:
        // A step without a rule of its own keeps Done disabled and leaves a line in the log, so a
        // new step needs a case here before the player can get past it.
        SDL_Log("You should probably handle this case");
        return false;
    }
}

bool CScreenCreateChar::IsAdvancedButtonClickable() const {
    // Both ends of the range are included, and it takes precedence over the step test below.
    if (m_nEngineState >= 2 && m_nEngineState <= STATE_PARTY_SLOT) return false;
    return m_nCurrentStep == STEP_GENDER || m_nCurrentStep == 18;
}

void CScreenCreateChar::RemoveItems(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    sprite->m_baseStats.m_gold = 0;
    // The fist is selected first, so that the chosen weapon is not one of the items about to be
    // destroyed.
    sprite->SelectWeaponAbility(CGameSpriteEquipment::SLOT_FIST, 0, 0, 1);
    sprite->UnequipAll(0);
    // Items are destroyed only after being unequipped. The fist slot is left alone because it is
    // the weapon just selected.
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot)
        if (slot != CGameSpriteEquipment::SLOT_FIST) sprite->DestroyItemInSlot(slot, 0);
}

bool CScreenCreateChar::IsCustomPortraitChoiceUsable() const {
    const auto usable = [this](const char* list, int32_t choice) {
        // The name comes from the menus' list, but only a portrait the panel offered is opened.
        CString name = LuaListEntry(list, choice + 1);
        // If the menus' list has no text for the choice, the same position in the panel's own list
        // is used. The sign is tested before the conversion to an unsigned index.
        if (name.IsEmpty() && choice >= 0 && static_cast<size_t>(choice) < m_customPortraits.size())
            name = m_customPortraits[static_cast<size_t>(choice)];
        if (std::find(m_customPortraits.begin(), m_customPortraits.end(), name) == m_customPortraits.end()) {
            SDL_Log("Character generation: the portrait \"%s\" is not among the player's portraits",
                    static_cast<const char*>(name));
            return false;
        }
        CString path;
        path.Format("%s/%s.bmp", static_cast<const char*>(dimmResolveFileName(CVanGame::PORTRAITS_FOLDER)),
                    static_cast<const char*>(name));
        int32_t width = 0;
        int32_t height = 0;
        if (!CVanGame::BitmapSize(path, width, height)) {
            SDL_Log("Character generation: the portrait \"%s\" is no readable bitmap", static_cast<const char*>(name));
            return false;
        }
        // An empty bitmap is refused as well as one that is too large; a side of exactly
        // MAX_CUSTOM_PORTRAIT_SIZE still passes.
        if (width < 1 || height < 1 || width > MAX_CUSTOM_PORTRAIT_SIZE || height > MAX_CUSTOM_PORTRAIT_SIZE) {
            SDL_Log("Character generation: the portrait \"%s\" is %d x %d, more than %d a side",
                    static_cast<const char*>(name), width, height, MAX_CUSTOM_PORTRAIT_SIZE);
            return false;
        }
        return true;
    };
    const int32_t large = m_customPortraitChoice[0];
    const int32_t medium = m_customPortraitChoice[1];
    // The large portrait is required, and if it is missing or unusable the medium one is not
    // looked at. The medium one may be left unchosen (-1), but once chosen it has to pass the same
    // test.
    if (large == -1 || !usable("list_GUICG_18_2", large)) return false;
    return medium == -1 || usable("list_GUICG_18_4", medium);
}
