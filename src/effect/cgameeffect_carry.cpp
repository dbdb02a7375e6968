// The carriers of effect files, the usability record and the conditional spell.
#include "effect/cgameeffect_carry.h"

#include <memory>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectfile.h"
#include "effect/cgameeffectnesting.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiobjecttype.h"

namespace {

// The kinds of creature condition (parameter 2 of 177, 283 and 319).
constexpr int32_t KIND_ENEMY_ALLY = 2;
constexpr int32_t KIND_GENERAL = 3;
constexpr int32_t KIND_RACE = 4;
constexpr int32_t KIND_CLASS = 5;
constexpr int32_t KIND_SPECIFIC = 6;
constexpr int32_t KIND_GENDER = 7;
constexpr int32_t KIND_ALIGNMENT = 8;
// The kit is read from the base statistics, not from the creature's type like the kinds above.
constexpr int32_t KIND_KIT = 9;
// This kind and the next are known to CheckUsability alone; CreaturePasses lets them fall to its
// default and refuses the creature.
constexpr int32_t KIND_NAME = 10;
constexpr int32_t KIND_SCRIPT_NAME = 11;

// 0 stands for every creature.
bool AnyOrEqual(uint32_t value, uint32_t actual) { return value == 0 || value == actual; }

// Matches a whole alignment or just one half of it. For an alignment of 0x12, the value 0x02
// passes on the low four bits and 0x10 on the high four, while 0x11 fails.
bool AlignmentPasses(uint32_t value, uint8_t alignment) {
    if (AnyOrEqual(value, alignment)) return true;
    if (value >= 1 && value <= 3) return (alignment & 0x0Fu) == value;
    if (value == 0x10 || value == 0x20 || value == 0x30) return (alignment & 0xF0u) == value;
    return false;
}

// The carried effect is built anew for each application and destroyed afterwards, so anything it
// must remember has to be kept in the carrier. BuildCarried hands these values down again once the
// first-application flag is 0.
void CopyBackParts(CGameEffect& carrier, const CGameEffect& carried) {
    carrier.m_special = carried.m_special;
    carrier.m_param3 = carried.m_param3;
    carrier.m_param4 = carried.m_param4;
    carrier.m_firstApplication = carried.m_firstApplication;
}

} // namespace

// -- Apply effect file (177) and its helpers

bool CGameEffectApplyEffect::CreaturePasses(CGameEffect& effect, CGameSprite* creature) {
    // A missing creature fails the condition, which the callers rule out beforehand because a
    // failed condition ends the carrier.
    if (creature == nullptr) return false;
    const auto value = static_cast<uint32_t>(effect.m_param1);
    CAIObjectType& type = creature->m_typeAI;
    switch (effect.m_param2) {
    case KIND_ENEMY_ALLY: {
        // The enemy-ally value is left to OfType with a pattern instead of being compared for
        // equality; its low byte alone enters the pattern.
        const CAIObjectType pattern(static_cast<uint8_t>(value), 0, 0, 0, 0, 0, 0, -1);
        return type.OfType(&pattern, 0, 0, 0);
    }
    case KIND_GENERAL:
        return AnyOrEqual(value, type.m_general);
    case KIND_RACE:
        return AnyOrEqual(value, type.m_race);
    case KIND_CLASS:
        return effect.EqualClass(type) != 0;
    case KIND_SPECIFIC:
        return AnyOrEqual(value, type.m_specifics);
    case KIND_GENDER:
        return AnyOrEqual(value, type.m_gender);
    case KIND_ALIGNMENT:
        return AlignmentPasses(value, type.m_alignment);
    case KIND_KIT:
        return AnyOrEqual(value, creature->m_baseStats.GetKit());
    default:
        // An unknown kind refuses the creature, so a carrier with such a parameter ends on its
        // first application.
        return false;
    }
}

// Reads the effect from its file and stamps the carrier's source, target and timing on it. The
// callers own the result and hold it in a unique_ptr; null means the file gave no effect.
CGameEffect* CGameEffectApplyEffect::BuildCarried(const CGameEffect& carrier, const CResRef& name,
                                                  bool withCreationTime) {
    CGameEffectFile file(name);
    CGameEffect* carried = file.GetEffect();
    if (carried == nullptr) return nullptr;
    carried->m_sourcePoint = carrier.m_sourcePoint;
    carried->m_targetId = carrier.m_targetId;
    carried->m_sourceId = carrier.m_sourceId;
    carried->m_targetPoint = carrier.m_targetPoint;
    carried->m_duration = carrier.m_duration;
    // Drops the upper half of the carrier's timing: 0x10001 is handed down as 1.
    carried->m_timing = carrier.m_timing & 0xFFFFu;
    carried->m_firstApplication = carrier.m_firstApplication;
    // On the first application the values from the file stand. Later the carrier holds what the
    // carried effect left behind, and those values replace the file's.
    if (carrier.m_firstApplication == 0) {
        carried->m_special = carrier.m_special;
        carried->m_param3 = carrier.m_param3;
        carried->m_param4 = carrier.m_param4;
    }
    if (withCreationTime) carried->m_creationTime = carrier.m_creationTime;
    return carried;
}

bool CGameEffectApplyEffect::ApplyCarried(CGameEffect& carried, CGameSprite* creature) {
    // The guard lives until the function returns, so effects carried by the carried effect are
    // counted inside this level.
    const CGameEffectNesting level("Carried effect", carried.m_resource);
    if (!level.Entered()) return false;
    // The return value is dropped because the callers judge the outcome by the carried effect's
    // done flag.
    carried.ApplyEffect(creature);
    return true;
}

CGameEffect* CGameEffectApplyEffect::Copy() { return CopyAs<CGameEffectApplyEffect>(0); }

// Runs in a fixed order: test the creature, build the carried effect, let it be checked against
// the creature's rolls once, apply it, then save its state. The state has to be saved before the
// carried effect is destroyed on return.
int CGameEffectApplyEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (!CreaturePasses(*this, creature)) {
        // A failed condition ends the carrier for good, so a creature that would match later is
        // not tested again.
        m_done = 1;
        return 1;
    }
    const std::unique_ptr<CGameEffect> carried(BuildCarried(*this, m_resource, true));
    if (carried == nullptr) return 1;
    // The fifth parameter remembers that the check has passed, so later passes apply the carried
    // effect without testing it against the rolls again.
    if (m_param5 == 0) {
        uint8_t* rolls = creature->m_rolls;
        if (carried->CheckAdd(creature, rolls[0], rolls[1], rolls[2], rolls[3], rolls[4], rolls[5], rolls[6]) == 0) {
            // A carried effect that is turned away takes its carrier with it, before anything has
            // been applied.
            m_done = 1;
            return 1;
        }
    }
    m_param5 = 1;
    // Past the nesting limit (an effect file carrying itself) the carrier ends rather than wait
    // for a pass that could only be refused again.
    if (!ApplyCarried(*carried, creature) || carried->m_done != 0) m_done = 1;
    CopyBackParts(*this, *carried);
    return 1;
}

void CGameEffectApplyEffect::OnRemove(CGameSprite* creature) {
    // The effect that was applied no longer exists, so an equal one is rebuilt from the file and
    // the values saved in the carrier to undo its work.
    const std::unique_ptr<CGameEffect> carried(BuildCarried(*this, m_resource, true));
    if (carried == nullptr) return;
    const CGameEffectNesting level("Carried effect", carried->m_resource);
    // Removal is bounded by the same nesting limit as application; past it, the carried effect's
    // own removal is not run.
    if (level.Entered()) carried->OnRemove(creature);
}

// -- Cursed apply effect file (283)

CGameEffect* CGameEffectCurseApplyEffect::Copy() { return CopyAs<CGameEffectCurseApplyEffect>(0); }

// Follows the same course as opcode 177 without the check against the creature's rolls, so a
// carried effect cannot be turned away by CheckAdd.
int CGameEffectCurseApplyEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (!CGameEffectApplyEffect::CreaturePasses(*this, creature)) {
        m_done = 1;
        return 1;
    }
    const std::unique_ptr<CGameEffect> carried(CGameEffectApplyEffect::BuildCarried(*this, m_resource, true));
    if (carried == nullptr) return 1;
    if (!CGameEffectApplyEffect::ApplyCarried(*carried, creature) || carried->m_done != 0) m_done = 1;
    CopyBackParts(*this, *carried);
    // A creation time changed by the carried effect is kept here, and BuildCarried passes it down
    // on the next application.
    m_creationTime = carried->m_creationTime;
    return 1;
}

void CGameEffectCurseApplyEffect::OnRemove(CGameSprite* creature) {
    const std::unique_ptr<CGameEffect> carried(CGameEffectApplyEffect::BuildCarried(*this, m_resource, true));
    if (carried == nullptr) return;
    const CGameEffectNesting level("Carried effect", carried->m_resource);
    if (level.Entered()) carried->OnRemove(creature);
}

// -- While equipped (182, 183)

namespace {

// The carried effect of a carrier while its equipment test holds: applied, its done flag taken
// over, its first-application flag copied back.
void ApplyWhileEquipped(CGameEffect& carrier, const CResRef& file, CGameSprite* creature, bool equipped) {
    // The done flag is left alone, so the carrier can test again on a later pass and start working
    // once the item is equipped.
    if (!equipped) return;
    // The carrier's creation time is not handed down here, so the carried effect keeps the one it
    // was built with.
    const std::unique_ptr<CGameEffect> carried(CGameEffectApplyEffect::BuildCarried(carrier, file, false));
    if (carried == nullptr) return;
    if (!CGameEffectApplyEffect::ApplyCarried(*carried, creature) || carried->m_done != 0) carrier.m_done = 1;
    // Special and the third and fourth parameters are not taken back, so after the first
    // application the carried effect receives the carrier's own values.
    carrier.m_firstApplication = carried->m_firstApplication;
}

} // namespace

CGameEffect* CGameEffectApplyEffectEquipItem::Copy() { return CopyAs<CGameEffectApplyEffectEquipItem>(0); }

int CGameEffectApplyEffectEquipItem::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The first resource names the item to look for and the second the effect file; a result of -1
    // means it was not found.
    const bool equipped = creature->FindItemPersonal(m_resource.GetResRefStr(), 0, 1, 1) != -1;
    ApplyWhileEquipped(*this, m_resource2, creature, equipped);
    return 1;
}

CGameEffect* CGameEffectApplyEffectEquipItemType::Copy() { return CopyAs<CGameEffectApplyEffectEquipItemType>(0); }

int CGameEffectApplyEffectEquipItemType::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The item type is the low 16 bits of the second parameter. The effect file is in the first
    // resource here, unlike the carrier above.
    const bool equipped = creature->HasItemTypeEquiped(static_cast<uint16_t>(m_param2 & 0xFFFF), 1);
    ApplyWhileEquipped(*this, m_resource, creature, equipped);
    return 1;
}

// -- On hits (248, 249)

CGameEffect* CGameEffectMeleeEffect::Copy() { return CopyAs<CGameEffectMeleeEffect>(0); }

// The carried effect is not applied now but stored in the creature's active statistics. It comes
// straight from its file, without the source, target and timing that BuildCarried would stamp on
// it.
int CGameEffectMeleeEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CGameEffectFile file(m_resource);
    CGameEffect* carried = file.GetEffect();
    if (carried == nullptr) return 1;
    // Only this bit is passed on; the other bits of special stay as the file gave them.
    if ((m_param2 & PARAM2_SPECIAL_BIT) != 0) carried->m_special |= PARAM2_SPECIAL_BIT;
    creature->m_derivedStats.m_meleeEffects.Add(carried);
    return 1;
}

CGameEffect* CGameEffectRangeEffect::Copy() { return CopyAs<CGameEffectRangeEffect>(0); }

int CGameEffectRangeEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CGameEffectFile file(m_resource);
    CGameEffect* carried = file.GetEffect();
    if (carried == nullptr) return 1;
    // The pointer itself goes to the list and is not deleted here.
    creature->m_derivedStats.m_rangeEffects.Add(carried);
    return 1;
}

// -- Usability (319)

CGameEffect* CGameEffectUsability::Copy() { return CopyAs<CGameEffectUsability>(0); }

// Has no work to do in a pass, so it ends at once; its parameters are read by CheckUsability.
int CGameEffectUsability::ApplyEffect(CGameSprite*) {
    m_done = 1;
    return 1;
}

// Compares by equality, so 0 is an ordinary value here and not the wildcard it is in
// CreaturePasses. An unknown kind or a null creature counts as no match.
int CGameEffectUsability::CheckUsability(CGameSprite* creature) const {
    bool matches = false;
    if (creature != nullptr) {
        const CAIObjectType type = creature->m_typeAI;
        const auto value = static_cast<uint32_t>(m_param1);
        switch (m_param2) {
        case KIND_ENEMY_ALLY:
            matches = value == type.m_enemyAlly;
            break;
        case KIND_GENERAL:
            matches = value == type.m_general;
            break;
        case KIND_RACE:
            matches = value == type.m_race;
            break;
        case KIND_CLASS:
            matches = value == type.GetClass();
            break;
        case KIND_SPECIFIC:
            matches = value == type.m_specifics;
            break;
        case KIND_GENDER:
            matches = value == type.m_gender;
            break;
        case KIND_ALIGNMENT:
            matches = value == type.m_alignment;
            break;
        case KIND_KIT:
            matches = value == creature->m_baseStats.GetKit();
            break;
        case KIND_NAME:
            matches = value == creature->m_baseStats.m_name;
            break;
        case KIND_SCRIPT_NAME: {
            // The script name is not bounded by its terminator in a file read from data.
            const CString script(creature->m_scriptName,
                                 static_cast<int>(strnlen(creature->m_scriptName, sizeof creature->m_scriptName)));
            matches = script.CompareNoCase(m_resource.GetResRefStr()) == 0;
            break;
        }
        default:
            break;
        }
    }
    // The power turns the answer round. With POWER_ONLY a match returns 1 and a mismatch 0; with
    // any other power a match returns 0 and a mismatch 1, so a null creature then gives 1.
    const bool only = m_power == POWER_ONLY;
    return matches == only ? 1 : 0;
}

// -- Apply spell on condition (326)

CGameEffect* CGameEffectApplySpell::Copy() { return CopyAs<CGameEffectApplySpell>(0); }

// Tests its condition once and ends, whether or not the spell was fired.
int CGameEffectApplySpell::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The source stays null when the id is -1, the object cannot be fetched or it is not a sprite.
    // The condition is still evaluated, with that null as its source.
    CGameObject* object = nullptr;
    CGameSprite* source = nullptr;
    if (m_sourceId != -1 && CGameObjectArray::GetShare(m_sourceId, &object) == CGameObjectArray::SUCCESS)
        source = dynamic_cast<CGameSprite*>(object);
    const CVanGame* game = Game();
    // A non-zero answer from the rule table is what fires the spell. The second parameter picks
    // the entry and the first is passed along as its value.
    if (game != nullptr && game->m_ruleTables.IsProtectedFromSpell(m_param2, creature, source, m_param1) != 0)
        FireSpell(m_resource, creature, 0, static_cast<uint32_t>(m_casterLevel), m_sourceId);
    // Set outside the test, so a condition that fails now is not tried again on later passes.
    m_done = 1;
    return 1;
}
