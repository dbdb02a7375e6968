// The creature's experience as the record screen shows it: the class part nearest to its next
// level, the text of each part and the summary with its Lua tables.
#include <lua.hpp>

#include <algorithm>
#include <climits>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

using T = CAIObjectType;

// A fallen paladin's or ranger's mark in the creature file's flags.
constexpr uint32_t FLAG_FALLEN = 0x600;
constexpr int32_t OPCODE_LEVEL_DRAIN = 216;
constexpr unsigned int STRREF_INACTIVE_USABLE = 0xF00403;
constexpr unsigned int STRREF_DRAINED = 0xF003D1;
constexpr unsigned int STRREF_DRAINED_NOTE = 0xF00447;
constexpr unsigned int STRREF_NEXT_LEVEL = 0xF003D0;
constexpr unsigned int STRREF_INACTIVE_UNUSABLE = 0xF004CB;
constexpr unsigned int STRREF_MAXIMUM_LEVEL = 0xF00534;
constexpr unsigned int STRREF_MULTICLASS = 0xF0045B;
constexpr unsigned int STRREF_DUALCLASS = 0xF003C8;

// The parts of a class in their order; a single class (and any other id) is its own part.
struct CClassParts {
    // Only the first count places are read; unused ones hold 0.
    uint8_t part[3];
    int count;
};

// The order of the parts matters to the callers: it decides which part is listed first in the
// experience text, which Lua key each part gets and who wins a tie in GetClassClosestToLeveling.
CClassParts PartsOf(uint8_t classId) {
    switch (classId) {
    case T::C_FIGHTER_MAGE:
        return {{T::C_FIGHTER, T::C_MAGE, 0}, 2};
    case T::C_FIGHTER_CLERIC:
        return {{T::C_FIGHTER, T::C_CLERIC, 0}, 2};
    case T::C_FIGHTER_THIEF:
        return {{T::C_FIGHTER, T::C_THIEF, 0}, 2};
    case T::C_FIGHTER_MAGE_THIEF:
        return {{T::C_FIGHTER, T::C_MAGE, T::C_THIEF}, 3};
    case T::C_MAGE_THIEF:
        return {{T::C_MAGE, T::C_THIEF, 0}, 2};
    case T::C_CLERIC_MAGE:
        return {{T::C_CLERIC, T::C_MAGE, 0}, 2};
    case T::C_CLERIC_THIEF:
        return {{T::C_CLERIC, T::C_THIEF, 0}, 2};
    case T::C_FIGHTER_DRUID:
        return {{T::C_FIGHTER, T::C_DRUID, 0}, 2};
    case T::C_FIGHTER_MAGE_CLERIC:
        return {{T::C_FIGHTER, T::C_MAGE, T::C_CLERIC}, 3};
    case T::C_CLERIC_RANGER:
        return {{T::C_CLERIC, T::C_RANGER, 0}, 2};
    default:
        return {{classId, 0, 0}, 1};
    }
}

// The level is the one to be reached, so callers pass the current level plus one. It is narrowed
// to a byte for the rule table. Without a game the threshold is 0.
int NextLevelXP(uint8_t classId, int level) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? game->m_ruleTables.GetNextLevelXP(classId, static_cast<unsigned char>(level)) : 0;
}

// Writes into the string table's token map and replaces whatever the token held before, so every
// entry must set its own values anew before it fetches its text.
void SetToken(const CString& token, const CString& value) {
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_tokens[token] = value;
}

CString Decimal(int64_t value) {
    CString text;
    text.Format("%lld", static_cast<long long>(value));
    return text;
}

// Sets key of the table on top of the stack to { details, xp, nextLvlXp [, active] }.
void SetPartTable(lua_State* L, const char* key, const CString& details, uint32_t xp, int next, int active) {
    // The new table sits on top while it is filled, so after each pushed value it is found at -2.
    // The last lua_setfield stores it in the outer table and pops it, which leaves the stack as it
    // was on entry.
    lua_newtable(L);
    lua_pushstring(L, details);
    lua_setfield(L, -2, "details");
    lua_pushinteger(L, static_cast<lua_Integer>(xp));
    lua_setfield(L, -2, "xp");
    lua_pushinteger(L, static_cast<lua_Integer>(next));
    lua_setfield(L, -2, "nextLvlXp");
    // A negative active leaves the key out altogether, so Lua reads nil there; 0 and 1 become
    // false and true.
    if (active >= 0) {
        lua_pushboolean(L, active);
        lua_setfield(L, -2, "active");
    }
    lua_setfield(L, -2, key);
}

} // namespace

// Answers at once for dual and single classes. Only a class with several parts goes through the
// comparison of the experience still missing.
uint8_t CGameSprite::GetClassClosestToLeveling() {
    const uint8_t classId = m_liveTypeAI.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
    // Differing active and inactive classes mark a dual class, and only the active one can be
    // nearest to a level.
    if (active != inactive) return active;
    // The combined classes lie in this id range, but druid and ranger are single classes with ids
    // inside it, so they are let out by name.
    if (classId < T::C_FIGHTER_MAGE || classId > T::C_CLERIC_RANGER || classId == T::C_DRUID || classId == T::C_RANGER)
        return classId;
    const uint8_t levelClass = m_typeAI.GetClass();
    const CClassParts parts = PartsOf(classId);
    uint8_t closest = parts.part[0];
    int32_t best = INT32_MAX;
    for (int n = 0; n < parts.count; ++n) {
        const uint8_t part = parts.part[n];
        const int level = m_derivedStats.GetLevel(levelClass, part);
        const uint32_t need = static_cast<uint32_t>(NextLevelXP(part, level + 1));
        const uint32_t have = m_derivedStats.GetXP(classId, part, active, inactive);
        // A part already past its threshold is nearest of all.
        const auto distance = static_cast<int32_t>(need - have);
        // The difference is signed: a part that needs 5000 and has 5200 gives -200 and beats one
        // that lacks 500. The strict comparison lets the earlier part keep a tie.
        if (n == 0 || distance < best) {
            best = distance;
            closest = part;
        }
    }
    return closest;
}

// The sum is kept in 64 bits, so two large 32-bit amounts can't wrap. It works from m_typeAI, not
// from the live type that the other methods here take their class from.
uint64_t CGameSprite::GetExperienceOfBothClasses() const {
    uint64_t experience = m_baseStats.m_xp;
    uint8_t active = 0;
    uint8_t inactive = 0;
    m_typeAI.GetActiveInactiveClasses(active, inactive);
    // The base experience covers the active class; a dual class adds what its inactive class has
    // earned. For all others the two ids are equal and nothing is added.
    if (active != inactive) experience += GetActiveStats().GetXP(m_typeAI.GetClass(), inactive, active, inactive);
    return experience;
}

// Builds the text of one part in two stages: first the tokens for class, level and experience,
// then the string that suits the part's state. The tokens stay set after the return, so the next
// call overwrites them.
CString CGameSprite::GetExperienceEntry(int partValue) {
    const auto part = static_cast<uint8_t>(partValue);
    const CVanGame* game = Game();
    const uint32_t kit = GetKit();
    const uint32_t flags = m_baseStats.m_flags;
    const uint8_t classId = m_liveTypeAI.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
    const bool dual = active != inactive;
    const int level = m_derivedStats.GetLevel(classId, part);
    const uint32_t xp = m_derivedStats.GetXP(classId, part, active, inactive);
    const bool drained = m_timedEffects.IsTypeOnList(OPCODE_LEVEL_DRAIN, -1);

    CString className;
    if (game != nullptr) {
        const CRuleTables& rules = game->m_ruleTables;
        // Without a dual class, a fallen creature is named by its whole class id and the others by
        // the part. In a dual class whose inactive half is the ranger or paladin, the mark belongs
        // to that half, so it is masked out while the other half is named.
        if (!dual)
            rules.GetClassStringMixed((flags & FLAG_FALLEN) != 0 ? classId : part, kit, flags, className, this);
        else if ((flags & FLAG_FALLEN) != 0 && (inactive == T::C_RANGER || inactive == T::C_PALADIN) &&
                 inactive != part)
            rules.GetClassStringMixed(part, kit, flags & ~FLAG_FALLEN, className, this);
        else
            rules.GetClassStringMixed(part, kit, flags, className, this);
    }
    SetToken(CRuleTables::TOKEN_CLASS, className);
    SetToken(CRuleTables::TOKEN_LEVEL, Decimal(level));
    SetToken(CRuleTables::TOKEN_EXPERIENCE, Decimal(static_cast<int32_t>(xp)));

    const bool usable = m_liveTypeAI.IsUsableSubClass(part, 1) != 0;
    CString text;
    // Level drain replaces the next-level text, so TOKEN_NEXTLEVEL is not touched on this path.
    // The usable inactive half of a dual class keeps its usual string, here with a line break
    // after it.
    if (drained) {
        if (dual && part == inactive && usable) {
            text = CKorvanEngine::FetchString(STRREF_INACTIVE_USABLE);
            text += "\n";
        } else {
            text = CKorvanEngine::FetchString(STRREF_DRAINED);
            text += "\n";
            text += CKorvanEngine::FetchString(STRREF_DRAINED_NOTE);
        }
        return text;
    }
    // Only a part that can still advance gets a threshold: each part of a class that isn't dual,
    // or the active half of a dual one.
    if (!dual || part == active) {
        CString next = Decimal(NextLevelXP(part, level + 1));
        // The threshold is already text here, so the table's 99999999 is matched as a string and
        // swapped for the maximum-level wording.
        if (CQuorin::ENGINE_MODE == 2 && next.CompareNoCase("99999999") == 0)
            next = CKorvanEngine::FetchString(STRREF_MAXIMUM_LEVEL);
        SetToken(CRuleTables::TOKEN_NEXTLEVEL, next);
        return CKorvanEngine::FetchString(STRREF_NEXT_LEVEL);
    }
    return CKorvanEngine::FetchString(usable ? STRREF_INACTIVE_USABLE : STRREF_INACTIVE_UNUSABLE);
}

CString CGameSprite::GetExperience() {
    const uint8_t classId = m_liveTypeAI.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
    // Lua output is optional. It is written only if the caller has left the creature's table on
    // top of the stack; otherwise L stays null and just the text is built.
    lua_State* L = g_lua != nullptr && lua_istable(g_lua, -1) ? g_lua : nullptr;
    if (L != nullptr) {
        lua_newtable(L);
        // The extra reference is used up by lua_setfield, which stores the table in the creature's
        // table at -3. The other one stays on top for SetPartTable to fill.
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, "classlevel");
    }

    CString text;
    int currentLevel = 0;
    uint32_t currentXP = 0;
    int target = 0;
    if (active == inactive) {
        const CClassParts parts = PartsOf(classId);
        if (parts.count > 1) {
            text = CKorvanEngine::FetchString(STRREF_MULTICLASS);
            text += "\n \n";
        }
        // Indexed by the part's position, which works because PartsOf never gives more than three
        // parts.
        static const char* const KEYS[3] = {"first", "second", "third"};
        int bestLevel = 0;
        uint32_t bestDistance = UINT32_MAX;
        for (int n = 0; n < parts.count; ++n) {
            const uint8_t part = parts.part[n];
            const CString entry = GetExperienceEntry(part);
            if (n > 0) text += "\n";
            text += entry;
            text += "\n ";
            const int level = m_derivedStats.GetLevel(classId, part);
            const uint32_t share = m_derivedStats.GetXP(classId, part, active, inactive);
            const int next = NextLevelXP(part, level + 1);
            if (level > bestLevel) bestLevel = level;
            // Unsigned here: a part already past its threshold counts as farthest; later parts
            // win ties.
            const uint32_t distance = static_cast<uint32_t>(next) - share;
            // With 5000 needed and 5200 owned the unsigned distance is 4294967096, so a part
            // lacking 500 is preferred. Starting from UINT32_MAX, the first part is always
            // accepted, so currentXP is set even for a single class.
            if (distance <= bestDistance) {
                bestDistance = distance;
                currentXP = share;
            }
            // The summary's figures are chosen separately: the highest level, the experience of
            // the part with the least distance and the lowest threshold. In a multiclass they may
            // come from different parts.
            target = n == 0 ? next : std::min(target, next);
            if (L != nullptr) SetPartTable(L, KEYS[n], entry, share, next, n == 0 ? -1 : 1);
        }
        currentLevel = bestLevel;
    } else {
        // Each entry overwrites the shared tokens, so both are finished as strings before the text
        // is put together.
        const CString activeEntry = GetExperienceEntry(active);
        const CString inactiveEntry = GetExperienceEntry(inactive);
        text = CKorvanEngine::FetchString(STRREF_DUALCLASS);
        text += "\n \n";
        text += activeEntry;
        text += "\n \n";
        text += inactiveEntry;
        text += "\n";
        const int activeLevel = m_derivedStats.GetLevel(classId, active);
        const int inactiveLevel = m_derivedStats.GetLevel(classId, inactive);
        currentLevel = activeLevel;
        currentXP = m_derivedStats.GetXP(classId, active, active, inactive);
        target = NextLevelXP(active, activeLevel + 1);
        if (L != nullptr) {
            // Only the inactive half carries an active key, set to false; the active half passes
            // -1 and has none.
            SetPartTable(L, "second", inactiveEntry, m_derivedStats.GetXP(classId, inactive, inactive, inactive),
                         NextLevelXP(inactive, inactiveLevel + 1), 0);
            SetPartTable(L, "first", activeEntry, currentXP, target, -1);
        }
    }

    if (L != nullptr) {
        // Drops the classlevel table, which the creature's table still holds, so that the summary
        // lands beside it and not inside it.
        lua_pop(L, 1); // back to the creature's table
        lua_newtable(L);
        lua_pushinteger(L, currentLevel);
        lua_setfield(L, -2, "current");
        lua_pushinteger(L, static_cast<lua_Integer>(currentXP));
        lua_setfield(L, -2, "xp");
        lua_pushinteger(L, target);
        lua_setfield(L, -2, "nextLvlXp");
        // Stores and pops the summary, so the creature's table is on top again, as the caller left
        // it.
        lua_setfield(L, -2, "level");
    }
    return text;
}
