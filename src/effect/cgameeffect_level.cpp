// The level family (cgameeffect_level.h): level drain, its restoration and the level opcode.
#include "effect/cgameeffect_level.h"

#include <algorithm>
#include <climits>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_death.h"
#include "game/vangame.h"
#include "script/caiobjecttype.h"

namespace {

using T = CAIObjectType;
using D = CDerivedStats;

// All three words are lowered together by LowerLevels, whichever of them the creature's class
// uses.
constexpr short LEVEL_WORDS[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};
// A level word holds a byte's worth of levels whatever it is lowered or raised by.
constexpr int64_t LEVEL_LIMIT = 255;

// Sums are made in 64 bits and narrowed here, so 40000 becomes 32767, where a plain cast would
// give -25536.
int16_t Saturate16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }
int32_t Saturate32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
// Negative levels become 0 and 300 becomes 255, so a drain larger than the level cannot wrap round
// to a high one.
uint8_t LevelByte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, LEVEL_LIMIT)); }

// The sum is widened before it is clamped, so a statistic near the 32-bit limit stops there rather
// than overflowing.
void Add(CDerivedStats& stats, short id, int64_t amount) {
    stats.SetAtOffset(id, Saturate32(static_cast<int64_t>(stats.GetAtOffset(id)) + amount));
}

// The class parts whose experience a combination adds up; a single class is its own.
int ExperienceParts(unsigned char classId, unsigned char parts[3]) {
    // The number of parts written is returned and the entries past it are left untouched, so a
    // caller may read just that many. The order within a combination does not matter to the sum
    // made from it.
    switch (classId) {
    case T::C_FIGHTER_MAGE:
        parts[0] = T::C_MAGE, parts[1] = T::C_FIGHTER;
        return 2;
    case T::C_FIGHTER_CLERIC:
        parts[0] = T::C_FIGHTER, parts[1] = T::C_CLERIC;
        return 2;
    case T::C_FIGHTER_THIEF:
        parts[0] = T::C_FIGHTER, parts[1] = T::C_THIEF;
        return 2;
    case T::C_FIGHTER_MAGE_THIEF:
        parts[0] = T::C_MAGE, parts[1] = T::C_THIEF, parts[2] = T::C_FIGHTER;
        return 3;
    case T::C_MAGE_THIEF:
        parts[0] = T::C_MAGE, parts[1] = T::C_THIEF;
        return 2;
    case T::C_CLERIC_MAGE:
        parts[0] = T::C_MAGE, parts[1] = T::C_CLERIC;
        return 2;
    case T::C_CLERIC_THIEF:
        parts[0] = T::C_CLERIC, parts[1] = T::C_THIEF;
        return 2;
    case T::C_FIGHTER_DRUID:
        parts[0] = T::C_FIGHTER, parts[1] = T::C_DRUID;
        return 2;
    case T::C_FIGHTER_MAGE_CLERIC:
        parts[0] = T::C_MAGE, parts[1] = T::C_FIGHTER, parts[2] = T::C_CLERIC;
        return 3;
    case T::C_CLERIC_RANGER:
        parts[0] = T::C_CLERIC, parts[1] = T::C_RANGER;
        return 2;
    default:
        // No parts makes the sum in LoweredExperience 0. The values between go through as their
        // own class, with one part.
        if (classId == 0 || classId > T::C_SHAMAN) return 0;
        parts[0] = classId;
        return 1;
    }
}

// Every level word of the copy lowered by levels (raised when negative), never below floor.
void LowerLevels(CDerivedStats& stats, int64_t levels, int64_t floor) {
    // With a floor of 0, a word of 3 lowered by 5 ends at 0, and lowered by -2 it ends at 5. A
    // floor of 1 also lifts a word that stood at 0 to 1.
    for (short word : LEVEL_WORDS)
        stats.SetAtOffset(word, LevelByte(std::max(stats.GetAtOffset(word) - levels, floor)));
}

// The part's level in the copy lowered by levels, never below floor; the level before.
int64_t LowerPart(CDerivedStats& stats, unsigned char classId, unsigned char part, int64_t levels, int64_t floor) {
    // The level is read before the write, so the value returned is neither lowered nor clamped.
    const int64_t before = stats.GetLevel(classId, part);
    stats.SetLevel(classId, part, LevelByte(std::max(before - levels, floor)));
    return before;
}

// The room a list of creature-file skill bytes has below the skill cap.
int Room(std::initializer_list<uint8_t> skills) {
    // Skills of 240 and 250 give 10 + 0. A byte can reach 255, above the cap, and the max keeps
    // its -5 from eating the room of the other skills.
    int room = 0;
    for (uint8_t skill : skills)
        room += std::max(0, CGameEffectLevelDrain::BASE_SKILL_CAP - skill);
    return room;
}

} // namespace

// The levels are subtracted in here, so both statistics must be passed as they stood before this
// lowering. Passing an already lowered copy would take the levels off twice.
int32_t LoweredExperience(const CDerivedStats& previous, const CDerivedStats& live, unsigned char classId,
                          unsigned char active, unsigned char inactive, int64_t levels) {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    const CRuleTables& rules = game->m_ruleTables;
    // An active class that differs from the creature's class marks a dual-classed creature. Both
    // apply routines and the add-time work below test it the same way.
    if (active != classId) {
        // The old class's experience comes from previous and is not touched by levels. Just the
        // active class is looked up at a new level.
        const uint32_t kept = previous.GetXP(classId, inactive, active, inactive);
        const int64_t level = static_cast<int64_t>(live.GetLevel(classId, active)) - levels;
        return static_cast<int32_t>(kept + static_cast<uint32_t>(rules.GetLevelXP(active, level)));
    }
    unsigned char parts[3] = {};
    // A class without parts skips the loop and returns 0.
    const int count = ExperienceParts(classId, parts);
    // The terms add as 32-bit words do, wrapping rather than overflowing.
    uint32_t sum = 0;
    // A fighter/mage at 7/6 drained of 2 adds the mage experience for level 4 to the fighter
    // experience for level 5.
    for (int i = 0; i < count; ++i)
        sum += static_cast<uint32_t>(
            rules.GetLevelXP(parts[i], static_cast<int64_t>(previous.GetLevel(classId, parts[i])) - levels));
    return static_cast<int32_t>(sum);
}

// -- Level drain -------------------------------------------------------------------------------

CGameEffect* CGameEffectLevelDrain::Copy() { return CopyAs<CGameEffectLevelDrain>(0); }

// Does the work that must happen once and stores it in the effect: the hit points in m_param3 and
// the experience in m_param4. ApplyEffect reads both on its passes and recomputes neither.
void CGameEffectLevelDrain::OnAddSpecific(CGameSprite* creature) {
    const CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return;
    const int64_t levels = m_param1;
    // Both copies are taken before the live experience is written below. They differ just in the
    // levels, which is what the hit point lookup compares.
    CDerivedStats lowered = creature->m_derivedStats;
    CDerivedStats unchanged = creature->m_derivedStats;
    const CAIObjectType& type = *creature->GetAIType();
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    int32_t experience = 0;
    if (active != classId) {
        LowerPart(lowered, classId, active, levels, 0);
        experience =
            LoweredExperience(creature->m_tempStats, creature->m_derivedStats, classId, active, inactive, levels);
        // Only the dual-classed branch writes the live experience at once. For the others it waits
        // in m_param4 until ApplyEffect sets it.
        creature->m_derivedStats.SetAtOffset(D::OFFSET_XP, experience);
    } else {
        LowerLevels(lowered, levels, 0);
        experience =
            LoweredExperience(creature->m_tempStats, creature->m_derivedStats, classId, active, inactive, levels);
    }
    // The levels' hit points are rolled here, once: a second roll could give another amount.
    m_param3 = game->m_ruleTables.GetHitPoints(type, lowered, unchanged, creature->m_baseStats.m_CON);
    m_param4 = experience;
}

// The creature is used without a null test, so callers must have made one. They also return
// straight afterwards, since the rest of the pass is meant for a creature that lives on.
void CGameEffectLevelDrain::Kill(CGameSprite* creature, int32_t kind) {
    CGameEffectDeath* death = CGameEffectDeath::Make(kind, m_sourceId, m_targetId, m_sourcePoint, CPoint(-1, -1));
    creature->AddEffect(death, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    // A drain that lasts beyond death stays on a creature it killed plainly, to be raised drained.
    if (!(m_timing == EFFECTTYPE_MORETHANPERMANENT && kind == CGameEffectDeath::KIND_NORMAL)) m_done = 1;
}

// Lowers the live levels, then works out what the tables give at the lowered levels and stores the
// difference. Values the creature file keeps are corrected through bonus, while levels,
// experience, maximum hit points and spell slots are changed in live.
int CGameEffectLevelDrain::ApplyEffect(CGameSprite* creature) {
    const CVanGame* game = Game();
    // These returns leave m_done and m_firstApplication alone, so a drain met while the creature
    // loads or levels up still takes its hit points on a later pass.
    if (creature == nullptr || game == nullptr || creature->IsBeingLoaded() || creature->m_bLevelUpInProgress != 0 ||
        !creature->m_resRef.IsValid())
        return 1;
    const CRuleTables& rules = game->m_ruleTables;
    CCreatureFileHeader& base = creature->m_baseStats;
    CDerivedStats& live = creature->m_derivedStats;
    CDerivedStats& bonus = creature->m_bonusStats;
    const CDerivedStats& previous = creature->m_tempStats;
    const int64_t levels = m_param1;
    // The drained kind applies unless the creature file carries the flag. It serves both for lost
    // levels and for hit points below -9.
    const int32_t levelDeath = (base.m_flags & FLAG_PLAIN_DEATH) != 0 ? CGameEffectDeath::KIND_NORMAL : KIND_DRAINED;

    // Added rather than set, so drains of 2 and 3 levels in one pass count as 5.
    Add(bonus, D::OFFSET_LEVELDRAIN, levels);
    // The copies must be made before live is lowered. lowered feeds the table lookups, while
    // unchanged gives the levels from before this drain, needed for the lost skill points.
    CDerivedStats lowered = live;
    CDerivedStats unchanged = live;
    const CAIObjectType& type = *creature->GetAIType();
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    if (active != classId) {
        // Taken before the clamp to 0. Level 4 drained of 4 leaves 0 and kills, while drained of 3
        // it leaves 1 and goes on.
        const int64_t left = lowered.GetLevel(classId, active) - levels;
        LowerPart(lowered, classId, active, levels, 0);
        LowerPart(live, classId, active, levels, 0);
        if (left <= 0) {
            Kill(creature, levelDeath);
            return 1;
        }
    } else {
        LowerLevels(lowered, levels, 0);
        LowerLevels(live, levels, 0);
        // A creature that is not dual-classed dies when its average level reaches 0, not when a
        // single word does.
        if (live.GetAverageLevel(classId) == 0) {
            Kill(creature, levelDeath);
            return 1;
        }
    }
    // Set rather than added, so with several drains the one applied last decides the experience
    // shown.
    live.SetAtOffset(D::OFFSET_XP, m_param4);

    const unsigned char constitution = base.m_CON;
    // The order must match the five consecutive statistics that start at OFFSET_SAVEVSDEATH and
    // the entries of m_saveVs, since one index serves all three.
    const CString* const saves[5] = {&CRuleTables::DEATH, &CRuleTables::WANDS, &CRuleTables::POLY, &CRuleTables::BREATH,
                                     &CRuleTables::SPELL};
    // The bonus is the table's value minus the file's, so that the two add up to the table's. A
    // file save of 10 against 13 at the lowered level gives a bonus of 3.
    for (int i = 0; i < 5; ++i)
        bonus.SetAtOffset(static_cast<short>(D::OFFSET_SAVEVSDEATH + i),
                          rules.GetSavingThrow(type, lowered, constitution, *saves[i]) - base.m_saveVs[i]);

    // Only the low 16 bits count and they are read as signed, so 0xFFFF stands for -1.
    const auto hitPoints = static_cast<int16_t>(static_cast<uint16_t>(m_param3));
    // The live maximum is reduced on each pass that gets here, but never below 1.
    live.SetAtOffset(D::OFFSET_MAXHITPOINTS,
                     std::max<int64_t>(static_cast<int64_t>(live.GetAtOffset(D::OFFSET_MAXHITPOINTS)) - hitPoints, 1));
    // The current hit points live in the creature file and keep what is taken, so they may drop on
    // the first application alone. Repeating this on each pass would drain the creature to death.
    if (m_firstApplication != 0 && (base.m_generalState & STATE_DEAD) == 0)
        base.m_hitPoints = Saturate16(static_cast<int64_t>(base.m_hitPoints) - hitPoints);
    // From 4 hit points, losing 10 leaves -6 and a normal death, while losing 14 leaves -10 and
    // the level death.
    if (base.m_hitPoints <= 0 && (base.m_generalState & STATE_STATUES) == 0) {
        Kill(creature, base.m_hitPoints < -9 ? levelDeath : CGameEffectDeath::KIND_NORMAL);
        return 1;
    }

    bonus.SetAtOffset(D::OFFSET_THAC0, rules.GetTHAC0(type, lowered) - base.m_thac0);

    // One index runs over the priest levels and then the mage levels, as m_memorization stores
    // them. The tables count spell levels from 1, so the first mage record asks for spell level 1.
    for (int i = 0; i < D::MEMORIZATION_PRIEST_LEVELS + D::MEMORIZATION_MAGE_LEVELS; ++i) {
        int slots = 0;
        if (i < D::MEMORIZATION_PRIEST_LEVELS) {
            int extra = 0;
            slots = rules.GetMaxMemorizedSpellsPriest(type, lowered, i + 1, extra);
        } else {
            slots =
                rules.GetMaxMemorizedSpellsMage(type, lowered, base.GetKit(), i - D::MEMORIZATION_PRIEST_LEVELS + 1);
        }
        CCreatureFileMemorizedSpellLevel& record = live.m_memorization[i];
        // A record with no base slots is left alone, so this step cannot hand slots to a creature
        // that had none at that spell level.
        if (record.m_baseCount == 0) continue;
        // The base count becomes the table's number and the total moves by the same amount, which
        // keeps slots gained elsewhere. Base 4 and total 6 with 3 slots in the table become 3 and
        // 5.
        const int change = slots - record.m_baseCount;
        record.m_baseCount = static_cast<uint16_t>(record.m_baseCount + change);
        record.m_count = static_cast<uint16_t>(record.m_count + change);
    }

    bonus.SetAtOffset(D::OFFSET_LORE, static_cast<uint8_t>(rules.GetBaseLore(type, lowered)) - base.m_lore);

    // Stays 0 for the classes whose skills are read from a table below, so the loop at the end
    // takes nothing from them.
    int points = 0;
    switch (classId) {
    case T::C_THIEF:
    case T::C_FIGHTER_THIEF:
    case T::C_FIGHTER_MAGE_THIEF:
    case T::C_MAGE_THIEF:
    case T::C_CLERIC_THIEF: {
        // Two lost levels cost a plain thief 50 points, a bounty hunter 40 and an assassin 30.
        const int kit = creature->GetKitMask();
        const int perLevel = kit == KIT_MASK_BOUNTY_HUNTER ? THIEF_POINTS_BOUNTY_HUNTER
                             : kit == KIT_MASK_ASSASSIN    ? THIEF_POINTS_ASSASSIN
                                                           : THIEF_POINTS;
        // The difference of the clamped levels is used rather than m_param1, so no more levels are
        // counted than the creature had.
        const int lost = unchanged.GetLevel(classId, T::C_THIEF) - lowered.GetLevel(classId, T::C_THIEF);
        points = std::min(Room({base.m_pickPocket, base.m_lockPicking, base.m_traps, base.m_moveSilently,
                                base.m_hideInShadowsBase, base.m_detectIllusion, base.m_setTraps}),
                          lost * perLevel);
        break;
    }
    case T::C_MONK: {
        const int lost = unchanged.GetLevel(classId, T::C_MONK) - lowered.GetLevel(classId, T::C_MONK);
        points = std::min(Room({base.m_traps, base.m_moveSilently, base.m_hideInShadowsBase}), lost * MONK_POINTS);
        break;
    }
    // The table is read at the lowered level and scaled by a percentage, with the fraction
    // dropped: 35 at 50 percent gives 17. The bonus is the difference from the file's skill.
    case T::C_BARD: {
        unsigned char skill = 0;
        rules.GetBardSkillPoints(LevelByte(lowered.GetAtOffset(D::OFFSET_LEVEL1)), skill);
        const double share = rules.GetThiefSkillPercentage(creature, "PICK_POCKETS", 0) / 100.0;
        skill = static_cast<unsigned char>(static_cast<int>(skill * share));
        bonus.SetAtOffset(D::OFFSET_PICKPOCKET, skill - base.m_pickPocket);
        break;
    }
    case T::C_RANGER:
    case T::C_CLERIC_RANGER: {
        unsigned char skill = 0;
        rules.GetRangerSkillPoints(lowered.GetLevel(classId, T::C_RANGER), skill);
        bonus.SetAtOffset(D::OFFSET_MOVESILENTLY, skill - base.m_moveSilently);
        bonus.SetAtOffset(D::OFFSET_HIDEINSHADOWS, skill - base.m_hideInShadowsBase);
        break;
    }
    case T::C_SHAMAN: {
        unsigned char skill = 0;
        rules.GetShamanSkillPoints(lowered.GetLevel(classId, T::C_SHAMAN), skill);
        bonus.SetAtOffset(D::OFFSET_DETECTILLUSIONS, skill - base.m_detectIllusion);
        break;
    }
    default:
        break;
    }
    // The points come off the skills the creature has, one at a time in turn.
    static constexpr short SKILLS[] = {D::OFFSET_LOCKPICKING, D::OFFSET_MOVESILENTLY,  D::OFFSET_TRAPS,
                                       D::OFFSET_PICKPOCKET,  D::OFFSET_HIDEINSHADOWS, D::OFFSET_DETECTILLUSIONS,
                                       D::OFFSET_SETTRAPS};
    // Each round takes one point from each skill the creature has, in the order of the list. Five
    // points over the first three skills take 2, 2 and 1.
    while (points > 0) {
        bool anyTook = false;
        for (short skill : SKILLS) {
            // previous does not change in this loop, so the same skills take part in each round,
            // however far bonus has fallen.
            if (previous.GetAtOffset(skill) <= 0) continue;
            anyTook = true;
            Add(bonus, skill, -1);
            if (--points == 0) break;
        }
        // Without this exit a creature with none of these skills would keep the loop running for
        // ever, as points would never fall.
        if (!anyTook) break;
    }

    creature->AddPortraitIcon(ICON_LEVEL_DRAIN);
    // The toolbar is chosen anew just once, and only when this creature is the sole member of the
    // group.
    if (m_firstApplication != 0 && game->m_group.GetCount() == 1 && game->m_group.GetGroupLeader() == creature->m_id)
        const_cast<CVanGame*>(game)->SelectToolbar();
    // Cleared last, because the hit point loss and the toolbar step above both test it.
    m_firstApplication = 0;
    m_done = 0;
    return 1;
}

// -- Level restoration -------------------------------------------------------------------------

CGameEffect* CGameEffectLevelRestoration::Copy() { return CopyAs<CGameEffectLevelRestoration>(0); }

int CGameEffectLevelRestoration::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Both lists are searched, since a drain may come from a timed effect or from a worn item.
    for (CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
        list->RemoveAllOfType(creature, CGameEffectLevelDrain::OPCODE, list->m_posCurrent, -1, CResRef(), 0);
    m_done = 1;
    // Drains applied earlier in this pass have already lowered the live statistics, so removing
    // them is not enough and the pass must be repeated.
    m_forceRepass = 1;
    return 1;
}

// -- Level -------------------------------------------------------------------------------------

CGameEffect* CGameEffectLevel::Copy() { return CopyAs<CGameEffectLevel>(0); }

int CGameEffectLevel::ApplyEffect(CGameSprite* creature) {
    const CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return 1;
    CCreatureFileHeader& base = creature->m_baseStats;
    CDerivedStats& live = creature->m_derivedStats;
    // The creature file's level is used rather than the live one, so modes 0 and 2 give the same
    // result on each pass instead of building on their own last result.
    const int64_t current = base.m_level[0];
    int64_t level = 0;
    switch (m_param2) {
    case 0:
        level = current + m_param1;
        break;
    case 1:
        level = m_param1;
        break;
    case 2:
        // The percentage is the low 16 bits read as signed, and the division drops the fraction:
        // 50 percent of level 9 is 4.
        level = static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(m_param1))) * current / 100;
        break;
    default:
        // m_done is not touched here, so an unknown mode does not end the effect.
        return 1;
    }
    level = std::clamp<int64_t>(level, 0, MAX_LEVEL);

    // The hit points and experience follow the level written: the copy stands at it (its
    // other level words moved as far), lowered or raised, never below level 1.
    const int64_t levels = current - level;
    const CAIObjectType& type = *creature->GetAIType();
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    CDerivedStats moved = live;
    CDerivedStats unchanged = live;
    if (active != classId)
        LowerPart(moved, classId, active, levels, 1);
    else
        LowerLevels(moved, levels, 1);
    int64_t hitPoints = 0;
    // Kept as it is when the level does not change, so the creature does not lose experience
    // earned within its level.
    int32_t experience = live.GetAtOffset(D::OFFSET_XP);
    if (levels != 0) {
        // live serves as both arguments because nothing in it has been lowered yet.
        experience = std::max(LoweredExperience(live, live, classId, active, inactive, levels), 0);
        // The lookup gets the lower levels first and the higher ones second. For a rise the copies
        // swap places and the result is negated, so a gain of 12 is held as -12 and the
        // subtraction below adds it.
        hitPoints = levels > 0
                        ? game->m_ruleTables.GetHitPoints(type, moved, unchanged, base.m_CON)
                        : -static_cast<int64_t>(game->m_ruleTables.GetHitPoints(type, unchanged, moved, base.m_CON));
    }

    // The file is changed, so the effect must finish here. In mode 0 a second application would
    // add the levels again.
    if (m_timing == EFFECTTYPE_PERMANENT) {
        base.m_level[0] = static_cast<uint8_t>(level);
        base.m_maxHitPointsBase = Saturate16(static_cast<int64_t>(base.m_maxHitPointsBase) - hitPoints);
        base.m_xp = static_cast<uint32_t>(experience);
        m_done = 1;
        m_forceRepass = 1;
        return 1;
    }
    live.SetAtOffset(D::OFFSET_LEVEL1, static_cast<int32_t>(level));
    Add(live, D::OFFSET_MAXHITPOINTS, -hitPoints);
    live.SetAtOffset(D::OFFSET_XP, experience);
    // Nothing was written to the creature file, so the effect stays to set the live values again
    // on the next pass.
    m_done = 0;
    return 1;
}
