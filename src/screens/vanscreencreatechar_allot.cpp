// The generation screen's budgets: the weapon proficiency slots, the highest rank, the thief-skill points and the
// skills they start from when the proficiency panel opens, and the mage spells to learn at the spell level on show.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

using T = CAIObjectType;
using D = CDerivedStats;

// The effect type that ResetProficienciesPanel strips from the timed effects when it clears the
// ranks.
constexpr int OPCODE_PROFICIENCY = 233;
constexpr int THIEF_SKILLS = 7;
// Kit bits of the two thief kits whose dual-class points grow more slowly.
constexpr int KIT_SLOW_THIEF = 0x80000;
constexpr int KIT_SLOWER_THIEF = 0x40000;
constexpr unsigned char SKILL_PICK_POCKETS = 0;
constexpr unsigned char SKILL_FIND_TRAPS = 2;
constexpr unsigned char SKILL_MOVE_SILENTLY = 3;
constexpr unsigned char SKILL_HIDE_IN_SHADOWS = 4;
constexpr unsigned char SKILL_DETECT_ILLUSION = 5;
constexpr unsigned char SKILL_SET_TRAPS = 6;

// The room left in the seven thief skills together, used to cap budgets that may be spent on the
// whole set.
int RoomOfAll(CGameSprite* sprite) { return CScreenCreateChar::SkillRoom(sprite, {0, 1, 2, 3, 4, 5, 6}); }

// Clamps before narrowing, so a level of 300 becomes 255 instead of wrapping to 44, and a negative
// one becomes 0.
unsigned char Level(int level) { return static_cast<unsigned char>(std::clamp(level, 0, 255)); }

// SkillRoom and the starting values of the panel both read skills through here, so they measure
// the same number.
int BaseSkill(CGameSprite* sprite, unsigned char skill) { return sprite->GetSkillValue(skill, 0, 1); }

} // namespace

void CScreenCreateChar::RebuildEffects(CGameSprite* sprite) {
    // The flag is set before the effects are processed. Callers run this after changing ranks, so
    // that what they read next from the active stats is up to date.
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);
}

int CScreenCreateChar::SkillRoom(CGameSprite* sprite, std::initializer_list<unsigned char> skills) {
    int room = 0;
    for (unsigned char skill : skills)
        room += std::max(0, BASE_SKILL_CAP - BaseSkill(sprite, skill));
    return room;
}

CDerivedStats CScreenCreateChar::WithLevels(const CDerivedStats& stats, int level) {
    // Works on a copy, so the caller's stats keep their levels.
    CDerivedStats copy = stats;
    for (short word : {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3})
        copy.SetAtOffset(word, level);
    return copy;
}

void CScreenCreateChar::ResetProficienciesPanel(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    if (g_pKorvanQuorin != nullptr) {
        // The five strings have consecutive numbers starting at PROFICIENCY_DOTS_FIRST, so the
        // order of the tokens must follow them.
        const CString* tokens[5] = {&CRuleTables::TOKEN_DOTS1, &CRuleTables::TOKEN_DOTS2, &CRuleTables::TOKEN_DOTS3,
                                    &CRuleTables::TOKEN_DOTS4, &CRuleTables::TOKEN_DOTS5};
        for (uint32_t i = 0; i < 5; ++i)
            g_pKorvanQuorin->m_cTlkTable.m_tokens[*tokens[i]] = FetchString(PROFICIENCY_DOTS_FIRST + i);
    }
    const bool levelUp = m_nCurrentStep == STEP_LEVELUP_PROFICIENCIES;
    // A nonzero import kit class marks a dual-class character here and in ThiefSkillBudget.
    const bool dual = m_nImportKitClass != 0;
    // Ranks are wiped only while creating. On level-up the character keeps them and the slots come
    // on top.
    if (!levelUp) {
        for (int i = 0; i < CRuleTables::NUM_WEAPON_PROFS; ++i) {
            // The loop counts table rows; the sprite wants the proficiency's own id. A dual-class
            // character has the inactive set cleared, others the active one.
            const int id = rules->GetProficiencyId(i);
            if (dual)
                sprite->SetInactiveProficiency(id, 0, 1);
            else
                sprite->SetActiveProficiency(id, 0, 1);
        }
        sprite->m_timedEffects.RemoveAllOfType(OPCODE_PROFICIENCY);
    }
    // Must follow the wipe, since the class and the stats are read from the live creature next.
    RebuildEffects(sprite);

    const CAIObjectType& type = sprite->m_liveTypeAI;
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    if (!levelUp) {
        // The ranger's two free ranks are given after the wipe, which would have erased them. If
        // ranger is the class left behind, they go into the inactive set.
        if (!dual && (active == T::C_RANGER || active == T::C_CLERIC_RANGER))
            sprite->SetActiveProficiency(PROFICIENCY_RANGER_SPECIAL, 2, 1);
        else if (dual && inactive == T::C_RANGER)
            sprite->SetInactiveProficiency(PROFICIENCY_RANGER_SPECIAL, 2, 1);
    }

    CDerivedStats empty;
    CDerivedStats current = sprite->GetActiveStats();
    CDerivedStats firstLevel = WithLevels(current, 1);
    // The slots are added up in stretches: this one runs from blank stats to level 1, and the one
    // further down from level 1 to the present level.
    int slots = rules->GetProficiencySlots(type, empty, firstLevel, dual ? 1 : 0);
    const int dualLevel = dual ? current.GetLevel(classId, m_nImportKitClass) : 0;
    // A second class past its first level adds the stretch from blank stats to its level 1.
    if (dual && dualLevel > 1) {
        CDerivedStats dualFirst = current;
        dualFirst.SetLevel(classId, m_nImportKitClass, 1);
        slots += rules->GetProficiencySlots(type, empty, dualFirst, 1);
    }
    m_nMaxProficiency = rules->GetMaximumProficiency(current.GetLevel(classId, active), active);
    // Here a single stretch from blank stats to the present ones replaces what was added up so
    // far.
    if (m_nImportedMaxHitPoints != 0 && m_nCharacterVersion == VERSION_EXPANDED) {
        slots = rules->GetProficiencySlots(type, empty, current, 0);
    } else {
        CDerivedStats emptyFirst = WithLevels(empty, 1);
        slots += rules->GetProficiencySlots(type, emptyFirst, current, 0);
    }
    m_nExtraProficiencySlots = std::max(0, slots);
    // Puts the ranger ranks into effect before the skill budget reads the stats.
    RebuildEffects(sprite);

    // A pool below 0 could never be spent down to the 0 the Done button waits for.
    m_nExtraSkillPoints = std::max(0, ThiefSkillBudget(*rules, sprite, dualLevel));
    // Must come after ThiefSkillBudget, which may itself set base skills. The values saved here
    // are the ones the points are added to.
    for (unsigned char skill = 0; skill < THIEF_SKILLS; ++skill)
        m_levelUpSkillBase[skill] = BaseSkill(sprite, skill);
    SetNumberToken(m_nExtraSkillPoints);
}

int CScreenCreateChar::ThiefSkillBudget(const CRuleTables& rules, CGameSprite* sprite, int dualLevel) {
    const CAIObjectType& type = sprite->m_liveTypeAI;
    const unsigned char classId = type.GetClass();
    CDerivedStats& stats = sprite->GetActiveStats();
    const int start = rules.GetThiefSkillsStart(sprite);
    const int perLevel = rules.GetThiefSkillsLevelUp(sprite);
    // The dual-class case first sets the seven skills to the base values from the rules, because
    // the room is measured from what the sprite holds at that moment.
    if (m_nImportKitClass != 0 && dualLevel > 1) {
        unsigned char zero[THIEF_SKILLS] = {};
        rules.GetBaseSkillPoints(type, stats, zero[0], zero[1], zero[2], zero[3], zero[4], zero[5], zero[6]);
        for (unsigned char skill = 0; skill < THIEF_SKILLS; ++skill)
            sprite->SetSkillValue(skill, zero[skill]);
        const int thief = stats.GetLevel(classId, T::C_THIEF);
        const int kit = sprite->GetKitMask();
        const int rate = kit == KIT_SLOW_THIEF ? 20 : kit == KIT_SLOWER_THIEF ? 15 : 25;
        // With thief level 4 and rate 25 the level share is 100, or 80 and 60 for the two slower
        // kits. Only this share is capped by the room; the starting points come on top.
        return start + std::min(RoomOfAll(sprite), thief * rate);
    }
    // A dual-class character is judged by the level of the new class, others by the first level
    // slot. Below level 2 only the starting points are given.
    const int classLevel =
        m_nImportKitClass != 0 ? stats.GetLevel(classId, m_nImportKitClass) : stats.GetAtOffset(D::OFFSET_LEVEL1);
    if (classLevel < 2) return start;
    const int rogue = stats.GetRogueLevel(classId);
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    switch (classId) {
    case T::C_THIEF:
    case T::C_FIGHTER_THIEF:
    case T::C_FIGHTER_MAGE_THIEF:
    case T::C_MAGE_THIEF:
    case T::C_CLERIC_THIEF:
        // Nothing is given when the thief class cannot be used or is the one left behind.
        if (type.IsUsableSubClass(T::C_THIEF, 1) == 0 || (active != inactive && inactive == T::C_THIEF)) return 0;
        // With 40 starting points, 25 per level and rogue level 3 this is 40 + 2 * 25 = 90, or the
        // room if that is smaller.
        return rogue > 1 ? std::min(RoomOfAll(sprite), start + (rogue - 1) * perLevel) : 0;
    case T::C_BARD: {
        unsigned char skill = 0;
        rules.GetBardSkillPoints(Level(stats.GetAtOffset(D::OFFSET_LEVEL1)), skill);
        // The bard's base skills are written before the return, so the panel records them as the
        // starting values. The ranger and shaman cases do the same.
        sprite->SetSkillValue(SKILL_PICK_POCKETS, skill);
        sprite->SetSkillValue(SKILL_SET_TRAPS, 100);
        return 2 * start + (rogue - 1) * perLevel;
    }
    case T::C_RANGER:
    case T::C_CLERIC_RANGER: {
        const int warrior = stats.GetWarriorLevel(classId);
        unsigned char skill = 0;
        rules.GetRangerSkillPoints(Level(warrior), skill);
        sprite->SetSkillValue(SKILL_MOVE_SILENTLY, skill);
        sprite->SetSkillValue(SKILL_HIDE_IN_SHADOWS, skill);
        // Warrior levels are counted in full, not less one: 10 starting points, 5 per level and
        // level 4 give 20 + 20 = 40.
        return 2 * start + warrior * perLevel;
    }
    case T::C_SHAMAN: {
        const int priest = stats.GetPriestLevel(classId);
        unsigned char skill = 0;
        rules.GetShamanSkillPoints(Level(priest), skill);
        sprite->SetSkillValue(SKILL_DETECT_ILLUSION, skill);
        return 2 * start + priest * perLevel;
    }
    case T::C_MONK:
        // Only three skills count as room for the monk, so points that would not fit into them are
        // not handed out.
        return std::min(SkillRoom(sprite, {SKILL_FIND_TRAPS, SKILL_MOVE_SILENTLY, SKILL_HIDE_IN_SHADOWS}),
                        (rogue - 1) * perLevel);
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
        // This can fall below 0, for instance with no starting points and a rogue level of 0. The
        // caller raises it to 0.
        return 2 * start + (rogue - 1) * perLevel;
    default:
        return 0;
    }
}

void CScreenCreateChar::ResetChooseMagePanel(CGameSprite* sprite) {
    // In the last-choices state the counts are left exactly as they are.
    if (sprite == nullptr || m_nEngineState == STATE_LAST_CHOICES) return;
    switch (sprite->m_liveTypeAI.GetClass()) {
    case T::C_BARD:
        m_nSpellsToChoose = GetBardExtraSpells(this, sprite);
        break;
    case T::C_SORCERER:
        m_nSpellsToChoose = GetSorcExtraSpells(this, sprite);
        break;
    case T::C_SHAMAN:
        m_nSpellsToChoose = GetShamanExtraSpells(this, sprite);
        break;
    default: {
        m_nSpellsToChoose = GetMageExtraSpells(this, sprite);
        const int level = m_nSpellLevelChoice;
        // The level is checked before it indexes the bonus table with level - 1. The bonus is
        // limited by the school spells still available, so with none left it adds 0 and the choice
        // can be completed.
        if ((static_cast<uint32_t>(sprite->GetKitMask()) & KIT_MAGE_SPECIALISTS) != 0 && level >= 1 &&
            level <= MAGE_SPELL_LEVELS)
            m_nSpellsToChoose += std::min<int>(MageSchoolSpellsAvailable(static_cast<unsigned char>(level), sprite),
                                               SPECIALIST_MAGE_BONUS_SPELLS[level - 1]);
        break;
    }
    }
    // The school counters belong to one visit of the panel and start over with it.
    m_nSchoolSpellsLearned = 0;
    m_nSchoolSpellsMemorized = 0;
}
