// The generation screen's dual-class choice: the new classes a single-classed member may take,
// the pools and first spells of the new class, and a dual-classed character made single again.
#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

using Type = CAIObjectType;
using Body = CCreatureFileHeader;

// The ranger's two-weapon style as a new ranger's inactive proficiency.
constexpr int PROFICIENCY_TWO_WEAPON_STYLE = 114;
constexpr int WEAPON_PROFICIENCY_ROWS = 32;

} // namespace

// The names are row keys of the class text table, and their order sets the order of the choices
// shown. DualClassTargetId takes an index into this array.
const char* const CScreenCreateChar::DUAL_CLASS_SUBCLASSES[DUAL_CLASS_COUNT] = {"FIGHTER", "CLERIC", "MAGE",
                                                                                "THIEF",   "DRUID",  "RANGER"};

// Gives the help text for the six classes that can be taken as a second class, and -1 for any
// other.
int CScreenCreateChar::GetDualClassHelpString(int classId) {
    switch (classId) {
    case Type::C_MAGE:
        return 0xF00144;
    case Type::C_FIGHTER:
        return 0xF00143;
    case Type::C_CLERIC:
        return 0xF00141;
    case Type::C_THIEF:
        return 0xF00147;
    case Type::C_DRUID:
        return 0xF00142;
    case Type::C_RANGER:
        return 0xF00145;
    default:
        return -1;
    }
}

// Reads the class id from the rule table. A bad index, a cell that is not a number and an id that
// does not fit in one byte all give 0, which DualClassTargetFits turns down: "3" gives 3, "300"
// gives 0.
int CScreenCreateChar::DualClassTargetId(const CRuleTables& rules, int index) {
    if (index < 0 || index >= DUAL_CLASS_COUNT) return 0;
    const CString& cell = rules.m_classText.GetAt(CString("CLASSID"), CString(DUAL_CLASS_SUBCLASSES[index]));
    const int id = atoi(cell);
    return id > 0 && id < 256 ? id : 0;
}

// Compares in the fixed order STR, DEX, CON, INT, WIS, CHR, so the minimum array must be filled in
// that order. Reaching the minimum is enough: 15 against 15 passes, 14 fails.
bool CScreenCreateChar::ScoresReach(const Body& body, const uint8_t minimum[6]) {
    const uint8_t scores[6] = {body.m_STR, body.m_DEX, body.m_CON, body.m_INT, body.m_WIS, body.m_CHR};
    for (int i = 0; i < 6; ++i)
        if (scores[i] < minimum[i]) return false;
    return true;
}

// Tests the class pair with the present kit, then the alignment, then the race if asked for, and
// the ability scores last. The alignment is checked for the new class without a kit.
bool CScreenCreateChar::DualClassTargetFits(const CRuleTables& rules, const CGameSprite& creature, int target,
                                            bool race, unsigned int minimumKit) {
    if (target <= 0) return false;
    const Type& type = creature.m_liveTypeAI;
    const auto newClass = static_cast<unsigned char>(target);
    if (rules.IsDualClassAllowed(type.GetClass(), newClass, creature.m_baseStats.GetKit()) == 0 ||
        rules.IsValidAlignment(newClass, type.m_alignment, KIT_TRUE_CLASS) == 0)
        return false;
    if (race && rules.IsClassRaceCompatable(newClass, type.m_race) == 0) return false;
    // Starts at zero, so a minimum that the rules leave unset excludes nobody.
    uint8_t minimum[6] = {};
    rules.GetDualClassMinAbilitiesDst(newClass, minimumKit, minimum[0], minimum[1], minimum[2], minimum[3], minimum[4],
                                      minimum[5]);
    return ScoresReach(creature.m_baseStats, minimum);
}

// Fills the "class" list of the Lua chargen table with id, name and description of each class the
// member may take.
void CScreenCreateChar::UpdateChooseDualClassPanel(CGameSprite* sprite) {
    CVanGame* game = Game();
    if (sprite == nullptr || game == nullptr || g_lua == nullptr) return;
    const CRuleTables& rules = game->m_ruleTables;
    lua_State* L = g_lua;
    // The stack height is noted here and restored at the end, so the caller's Lua stack is left as
    // it was found.
    const int top = lua_gettop(L);
    PushChargen(L);
    lua_newtable(L);
    // Lua lists count from 1. The number advances only when a class is really added, so skipped
    // classes leave no gaps that would cut the list short.
    lua_Integer entry = 1;
    for (int i = 0; i < DUAL_CLASS_COUNT; ++i) {
        const CString row(DUAL_CLASS_SUBCLASSES[i]);
        const int target = DualClassTargetId(rules, i);
        const auto kit =
            static_cast<unsigned int>(strtoul(rules.m_classText.GetAt(CString("KITID"), row), nullptr, 10));
        const int fallen = atoi(rules.m_classText.GetAt(CString("FALLEN"), row));
        // Besides fitting the creature, the row must describe the plain class: its kit id carries
        // the true class bit and it is not a fallen variant.
        if (!DualClassTargetFits(rules, *sprite, target, true, KIT_TRUE_CLASS) || (kit & KIT_TRUE_CLASS) == 0 ||
            fallen != 0)
            continue;
        lua_newtable(L);
        lua_pushinteger(L, target);
        lua_setfield(L, -2, "id");
        lua_pushinteger(L, atoi(rules.m_classText.GetAt(CString("MIXED"), row)));
        lua_setfield(L, -2, "name");
        lua_pushinteger(L, GetDualClassHelpString(target));
        lua_setfield(L, -2, "desc");
        lua_rawseti(L, -2, entry++);
    }
    // Set even if no class fits, so an empty list replaces the one from an earlier visit.
    lua_setfield(L, -2, "class");
    lua_settop(L, top);
}

// Prepares the points for the class in m_nDualClassTarget, which must have been chosen before. The
// proficiencies to be spent are kept as inactive ones until the change is made.
void CScreenCreateChar::ResetDualClassProficienciesPanel(CGameSprite* sprite) {
    CVanGame* game = Game();
    if (sprite == nullptr || game == nullptr) return;
    const CRuleTables& rules = game->m_ruleTables;
    for (int row = 0; row < WEAPON_PROFICIENCY_ROWS; ++row)
        sprite->SetInactiveProficiency(rules.GetProficiencyId(row), 0, 1);
    m_nExtraProficiencySlots = rules.GetSubClassProficiencySlots(m_nDualClassTarget, 0, 1);
    m_nMaxProficiency = rules.GetMaximumProficiency(1, m_nDualClassTarget);
    // Must come after the loop above, which sets the listed proficiencies to 0 and could take the
    // ranger's two points away again.
    if (m_nDualClassTarget == Type::C_RANGER) sprite->SetInactiveProficiency(PROFICIENCY_TWO_WEAPON_STYLE, 2, 1);
    // Only a new thief has skill points to spend; for the others a count left from earlier is
    // cleared.
    m_nExtraSkillPoints = m_nDualClassTarget == Type::C_THIEF ? rules.GetThiefSkillsDual(sprite) : 0;
}

void CScreenCreateChar::ResetDualClassChooseMagePanel(CGameSprite* sprite) {
    if (m_nDualClassTarget != Type::C_MAGE) {
        m_nSpellsToChoose = 0;
        return;
    }
    // A null creature is allowed and counts as a mage without a school.
    const bool specialist =
        sprite != nullptr && (static_cast<uint32_t>(sprite->GetKitMask()) & KIT_MAGE_SPECIALISTS) != 0;
    // A specialist chooses three spells and a plain mage two. The count of school spells starts
    // again only for the specialist, the one case that uses it here.
    m_nSpellsToChoose = specialist ? 3 : 2;
    if (specialist) m_nSchoolSpellsLearned = 0;
}

// Turns a dual-classed character back into its original class, which the flags record. A fighter
// and mage with the original mage flag becomes a mage, one with the original fighter flag a
// fighter.
void CScreenCreateChar::MakeSingleClass(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    uint32_t& flags = sprite->m_baseStats.m_flags;
    constexpr uint32_t FIRST_CLASS_FLAGS = Body::FLAG_ORIGINAL_FIGHTER | Body::FLAG_ORIGINAL_MAGE |
                                           Body::FLAG_ORIGINAL_CLERIC | Body::FLAG_ORIGINAL_THIEF |
                                           Body::FLAG_ORIGINAL_DRUID | Body::FLAG_ORIGINAL_RANGER;
    // No such flag means the character never changed class, so a true multi-class keeps its
    // combined class.
    if ((flags & FIRST_CLASS_FLAGS) == 0) return;
    // Per two-class combination: the flag tested first and its class, then the second.
    struct Single {
        uint8_t combined;
        uint32_t firstFlag;
        uint8_t firstClass;
        uint32_t secondFlag;
        uint8_t secondClass;
    };
    static constexpr Single SINGLES[] = {
        {Type::C_FIGHTER_MAGE, Body::FLAG_ORIGINAL_MAGE, Type::C_MAGE, Body::FLAG_ORIGINAL_FIGHTER, Type::C_FIGHTER},
        {Type::C_FIGHTER_CLERIC, Body::FLAG_ORIGINAL_CLERIC, Type::C_CLERIC, Body::FLAG_ORIGINAL_FIGHTER,
         Type::C_FIGHTER},
        {Type::C_FIGHTER_THIEF, Body::FLAG_ORIGINAL_THIEF, Type::C_THIEF, Body::FLAG_ORIGINAL_FIGHTER, Type::C_FIGHTER},
        {Type::C_MAGE_THIEF, Body::FLAG_ORIGINAL_THIEF, Type::C_THIEF, Body::FLAG_ORIGINAL_MAGE, Type::C_MAGE},
        {Type::C_CLERIC_MAGE, Body::FLAG_ORIGINAL_CLERIC, Type::C_CLERIC, Body::FLAG_ORIGINAL_MAGE, Type::C_MAGE},
        {Type::C_CLERIC_THIEF, Body::FLAG_ORIGINAL_THIEF, Type::C_THIEF, Body::FLAG_ORIGINAL_CLERIC, Type::C_CLERIC},
        {Type::C_FIGHTER_DRUID, Body::FLAG_ORIGINAL_DRUID, Type::C_DRUID, Body::FLAG_ORIGINAL_FIGHTER, Type::C_FIGHTER},
        {Type::C_CLERIC_RANGER, Body::FLAG_ORIGINAL_RANGER, Type::C_RANGER, Body::FLAG_ORIGINAL_CLERIC, Type::C_CLERIC},
    };
    // A class outside the table, or a flag neither test of its row names, keeps the class.
    Type& type = sprite->m_liveTypeAI;
    // At most one row can match, as each combined class is listed once. If both flags of the row
    // are set, the first one decides.
    for (const Single& single : SINGLES) {
        if (single.combined != type.m_class) continue;
        if ((flags & single.firstFlag) != 0)
            type.m_class = single.firstClass;
        else if ((flags & single.secondFlag) != 0)
            type.m_class = single.secondClass;
        break;
    }
    // The flags go even when no row matched, so a second call returns early without touching the
    // class.
    flags &= ~FIRST_CLASS_FLAGS;
}
