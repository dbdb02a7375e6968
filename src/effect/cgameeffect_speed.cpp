// The speed and spell-casting modifiers.
#include "effect/cgameeffect_speed.h"

#include <algorithm>

#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "effect/cimmunities.h"

namespace {

using States = CGameEffectSpeedStates;

// The stat ids without a constant elsewhere in the effect family.
constexpr int32_t HASTE_IMPROVED = 1;
// Haste compares these two with the effect's second parameter; any other value takes its default
// branch.
constexpr int32_t HASTE_ANIMATION_ONLY = 2;

void SetStat(CGameSprite& creature, short id, int32_t value) { creature.m_derivedStats.SetAtOffset(id, value); }
// Takes the statistics block as an argument because callers read from the derived, bonus and
// temporary ones, whereas SetStat writes to the derived one only.
int32_t GetStat(const CDerivedStats& stats, short id) { return stats.GetAtOffset(id); }

// The derived word changes for the current pass. A permanent effect must change the base word too,
// because it ends afterwards and would leave nothing behind to apply the change again.
void ClearState(CGameSprite& creature, uint32_t bit, bool permanent) {
    creature.m_derivedStats.SetGeneralState(creature.m_derivedStats.GetGeneralState() & ~bit);
    if (permanent) creature.m_baseStats.m_generalState &= ~bit;
}

void SetState(CGameSprite& creature, uint32_t bit, bool permanent) {
    creature.m_derivedStats.SetGeneralState(creature.m_derivedStats.GetGeneralState() | bit);
    if (permanent) creature.m_baseStats.m_generalState |= bit;
}

// The effects that show the icon leave both lists (the running one keeps its place), and the
// portrait drops it.
void RemoveIcon(CGameSprite& creature, int32_t icon) {
    for (CGameEffectList* list : {&creature.m_timedEffects, &creature.m_equippedEffects})
        list->RemoveAllOfType(&creature, States::OPCODE_PORTRAIT_ICON, list->m_posCurrent, icon, CResRef(), 0);
    creature.RemovePortraitIcon(icon);
}

// Haste and slow cancel each other. On a slowed creature this clears the slowed bit and its icon,
// and sets neither the hasted bit nor a haste icon in that pass, though the haste statistics below
// are still written. A permanent haste is used up by the cancelling: it clears the slow from the
// base word as well and ends without leaving the creature hasted. A timed one stays listed and
// sets the hasted bit on a later pass that finds no slow.
int Haste(CGameEffect& effect, CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const bool permanent = effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT;
    // Read once before any change: the branch below clears the bit, and the icon choices further
    // down still need to know that it was set.
    const bool slowed = (creature->m_derivedStats.GetGeneralState() & States::STATE_SLOWED) != 0;
    if (slowed) {
        ClearState(*creature, States::STATE_SLOWED, permanent);
        if (permanent) effect.m_done = 1;
        RemoveIcon(*creature, States::ICON_SLOWED);
    } else {
        SetState(*creature, States::STATE_HASTED, permanent);
        if (permanent) effect.m_done = 1;
    }
    switch (effect.m_param2) {
    case HASTE_IMPROVED:
        SetStat(*creature, CDerivedStats::OFFSET_IMPROVEDHASTE, 1);
        SetStat(*creature, CDerivedStats::OFFSET_ANIMATIONONLYHASTE, 0);
        if (!slowed) creature->AddPortraitIcon(States::ICON_IMPROVED_HASTE);
        break;
    case HASTE_ANIMATION_ONLY:
        SetStat(*creature, CDerivedStats::OFFSET_IMPROVEDHASTE, 0);
        SetStat(*creature, CDerivedStats::OFFSET_ANIMATIONONLYHASTE, 1);
        if (!slowed) creature->AddPortraitIcon(States::ICON_HASTED);
        break;
    default:
        // OFFSET_IMPROVEDHASTE is left as it stands, so a plain haste that runs after an improved
        // one in the same pass does not take the improvement away. The animation-only kind does
        // reset it.
        SetStat(*creature, CDerivedStats::OFFSET_ANIMATIONONLYHASTE, 0);
        if (!slowed) creature->AddPortraitIcon(States::ICON_HASTED);
        break;
    }
    return 1;
}

// The two counts of a memorisation record, 16-bit.
void Double(CCreatureFileMemorizedSpellLevel& level) {
    level.m_baseCount = static_cast<uint16_t>(level.m_baseCount * 2);
    level.m_count = static_cast<uint16_t>(level.m_count * 2);
}

// The slots of the levels (first is level 1) by the effect's parameters.
void ChangeSlots(const CGameEffect& effect, CCreatureFileMemorizedSpellLevel* first, int levels) {
    // The second parameter picks one of two doubling modes; any other value is read as a set of
    // level bits. Records count from 0 while spell levels count from 1.
    const int32_t param1 = effect.m_param1;
    switch (effect.m_param2) {
    case CGameEffectSpellMemorizationMage::PARAM2_DOUBLE_UP_TO:
        // The smaller of the parameter and the block's size bounds the loop: 3 doubles levels 1 to
        // 3, a larger value than the block has levels doubles them all, and 0 or less changes
        // nothing.
        for (int level = 0; level < std::min(param1, levels); ++level)
            Double(first[level]);
        return;
    case CGameEffectSpellMemorizationMage::PARAM2_DOUBLE_ONE:
        // The range test keeps the index inside the block: 1 reaches the first record, 0 or a
        // level past the end does nothing.
        if (param1 >= 1 && param1 <= levels) Double(first[param1 - 1]);
        return;
    default:
        for (int level = 0; level < levels; ++level) {
            CCreatureFileMemorizedSpellLevel& record = first[level];
            // Bit 0 stands for level 1, so a mask with bits 0 and 2 set changes levels 1 and 3. A
            // level whose base count is 0 is passed over, so extra slots never open a level the
            // creature has none in.
            if ((effect.m_param2 & (1 << level)) == 0 || record.m_baseCount == 0) continue;
            record.m_baseCount = static_cast<uint16_t>(record.m_baseCount + param1);
            record.m_count = static_cast<uint16_t>(record.m_count + param1);
        }
        return;
    }
}

// Both sign-extend, so a parameter can carry a negative amount in its low part: Low16 of 0xFFFF
// and Low8 of 0xFF are both -1. Places that mask with 0xFF and do not call Low8 read 0 to 255
// instead.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value & 0xFFFF); }
int8_t Low8(int32_t value) { return static_cast<int8_t>(value & 0xFF); }

} // namespace

CGameEffect* CGameEffectHaste::Copy() { return CopyAs<CGameEffectHaste>(0); }
CGameEffect* CGameEffectHaste2::Copy() { return CopyAs<CGameEffectHaste2>(0); }
CGameEffect* CGameEffectSlow::Copy() { return CopyAs<CGameEffectSlow>(0); }
CGameEffect* CGameEffectMovementRate::Copy() { return CopyAs<CGameEffectMovementRate>(0); }
CGameEffect* CGameEffectMovementRateModal::Copy() { return CopyAs<CGameEffectMovementRateModal>(0); }
CGameEffect* CGameEffectMentalSpeed::Copy() { return CopyAs<CGameEffectMentalSpeed>(0); }
CGameEffect* CGameEffectPhysicalSpeed::Copy() { return CopyAs<CGameEffectPhysicalSpeed>(0); }
CGameEffect* CGameEffectSpellMemorizationMage::Copy() { return CopyAs<CGameEffectSpellMemorizationMage>(0); }
CGameEffect* CGameEffectSpellMemorizationCleric::Copy() { return CopyAs<CGameEffectSpellMemorizationCleric>(0); }
CGameEffect* CGameEffectCastingFailure::Copy() { return CopyAs<CGameEffectCastingFailure>(0); }
CGameEffect* CGameEffectDurationCasting::Copy() { return CopyAs<CGameEffectDurationCasting>(0); }
CGameEffect* CGameEffectCastingLevelBonus::Copy() { return CopyAs<CGameEffectCastingLevelBonus>(0); }
CGameEffect* CGameEffectForceSurge::Copy() { return CopyAs<CGameEffectForceSurge>(0); }
CGameEffect* CGameEffectSurgeMod::Copy() { return CopyAs<CGameEffectSurgeMod>(0); }

// Both haste classes run the same function, so a change to Haste reaches both opcodes.
int CGameEffectHaste::ApplyEffect(CGameSprite* creature) { return Haste(*this, creature); }
int CGameEffectHaste2::ApplyEffect(CGameSprite* creature) { return Haste(*this, creature); }

// Unlike a permanent haste, a permanent slow is not used up by cancelling its opposite. The pass
// that finds the hasted bit clears it, from the base word too; m_done is set only on a pass that
// finds no haste and records the slow.
int CGameEffectSlow::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const bool permanent = m_timing == EFFECTTYPE_PERMANENT;
    if ((creature->m_derivedStats.GetGeneralState() & States::STATE_HASTED) != 0) {
        // The slow stays listed, so it takes hold on the next pass.
        ClearState(*creature, States::STATE_HASTED, permanent);
        RemoveIcon(*creature, States::ICON_HASTED);
        return 1;
    }
    SetState(*creature, States::STATE_SLOWED, permanent);
    if (permanent) m_done = 1;
    creature->AddPortraitIcon(States::ICON_SLOWED);
    return 1;
}

// Works on the creature's animation, not on its statistics, so without an animation there is
// nothing to change. A standard scale of 0 leaves the animation as it is.
int CGameEffectMovementRate::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_animation == nullptr) return 1;
    CGameAnimationType* animation = creature->m_animation;
    const int32_t standard = animation->GetMoveScaleDefault();
    if (standard == 0) return 1;
    // The current scale includes what earlier effects did to it, so modes 0 and 5 build on each
    // other in list order, while modes 1 and 2 discard what came before. With a standard of 9 and
    // a current scale of 12, mode 2 at 150 gives 13 and mode 5 at 50 gives 6.
    const int32_t current = animation->GetMoveScale();
    int32_t scale;
    switch (m_param2) {
    case 0:
        scale = current + (m_param1 & 0xFF);
        break;
    case 1:
        scale = m_param1 & 0xFF;
        break;
    case 2:
        scale = Low16(m_param1) * standard / 100;
        break;
    case 5:
        scale = Low16(m_param1) * current / 100;
        break;
    default:
        // Must leave here, because scale has no value for an unknown mode.
        return 1;
    }
    // Only the low eight bits are kept. In mode 0 a low byte of 0xFF therefore works as minus one:
    // 9 + 255 is 264, stored as 8.
    animation->SetMoveScale(static_cast<uint8_t>(scale));
    return 1;
}

int CGameEffectMovementRateModal::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const uint8_t modal = creature->m_nModalState;
    // The effect lives only as long as the modal state it belongs to. An m_special of 0 accepts
    // any modal state; another value names the single state that keeps the effect going.
    if (modal == 0 || (m_special != 0 && m_special != modal)) {
        m_done = 1;
        return 1;
    }
    // The creature's update asks for another pass as soon as it walks.
    creature->m_bMoveEffectsPending = 1;
    if (creature->m_pPath == nullptr) return 1;
    // Walking breaks the mode: the modal state is switched off and the other effects of the same
    // source leave both lists. Each list's current position is handed over to spare the running
    // effect, which ends through m_done instead.
    m_done = 1;
    creature->SetModalState(0, 1);
    for (CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
        list->RemoveAllEffectsFromSourceRes(creature, list->m_posCurrent, m_sourceRes);
    CImmunitySpell immunity;
    immunity.m_res = m_sourceRes;
    immunity.m_strRef = -1;
    immunity.m_flag = 1;
    // Added to the derived statistics and not to the base ones, so the immunity to the mode's own
    // spell lasts no longer than they do.
    creature->m_derivedStats.m_cImmunitiesSpell.AddTail(immunity);
    return 1;
}

int CGameEffectMentalSpeed::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& stats = creature->m_derivedStats;
    // A reference into the statistics, shared by all the mental speed effects on the creature; it
    // records the strongest mode seen so far. MODE_SET_FIRST beats MODE_SET, which beats adding,
    // whatever their order in the list. Between two of the same setting mode, the later one wins.
    int32_t& mode = stats.m_statBlock.m_mentalSpeedMode;
    const int16_t value = Low16(m_param1);
    switch (m_param2) {
    case MODE_SET_FIRST:
        mode = MODE_SET_FIRST;
        stats.SetAtOffset(CDerivedStats::OFFSET_MENTALSPEED, value);
        break;
    case MODE_SET:
        if (mode == MODE_SET_FIRST) break;
        mode = MODE_SET;
        stats.SetAtOffset(CDerivedStats::OFFSET_MENTALSPEED, value);
        break;
    default:
        // Once a set has run, additions are ignored, and a set also overwrites those made before
        // it. Starting from MODE_ADD, the sequence add 2, set 5, add 3 ends at 5.
        if (mode == MODE_ADD)
            stats.SetAtOffset(CDerivedStats::OFFSET_MENTALSPEED,
                              static_cast<int16_t>(GetStat(stats, CDerivedStats::OFFSET_MENTALSPEED) + value));
        break;
    }
    return 1;
}

int CGameEffectPhysicalSpeed::ApplyEffect(CGameSprite* creature) {
    // Assigned, not added: of several such effects the last to run decides. The low byte is
    // signed, so 0xFE gives -2.
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_PHYSICALSPEED, Low8(m_param1));
    return 1;
}

int CGameEffectSpellMemorizationMage::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& stats = creature->m_derivedStats;
    // One array holds the records of both kinds, the priest levels first, so the mage block starts
    // after them. The start and the level count must be changed together, or the loop in
    // ChangeSlots would run into other records.
    ChangeSlots(*this, stats.m_memorization + CDerivedStats::MEMORIZATION_PRIEST_LEVELS,
                CDerivedStats::MEMORIZATION_MAGE_LEVELS);
    return 1;
}

int CGameEffectSpellMemorizationCleric::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    ChangeSlots(*this, creature->m_derivedStats.m_memorization, CDerivedStats::MEMORIZATION_PRIEST_LEVELS);
    return 1;
}

int CGameEffectCastingFailure::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    static constexpr short FAILURE[3] = {CDerivedStats::OFFSET_SPELLFAILUREMAGE,
                                         CDerivedStats::OFFSET_SPELLFAILUREPRIEST,
                                         CDerivedStats::OFFSET_SPELLFAILUREINNATE};
    // Has to come before the lookup: the remainder of a negative value is negative and would index
    // in front of the table.
    if (m_param2 < 0 || m_param2 > 5) return 1;
    // Values 0 to 2 pick mage, priest or innate failure; 3 to 5 pick the same three and also set
    // the dead-magic statistic. A value of 4 gives 4 % 3 = 1, so priest failure with dead magic.
    // The amount is an unsigned byte added to the present value, so several effects add up.
    const short id = FAILURE[m_param2 % 3];
    SetStat(*creature, id, GetStat(creature->m_derivedStats, id) + (m_param1 & 0xFF));
    if (m_param2 >= 3) SetStat(*creature, CDerivedStats::OFFSET_DEADMAGIC, 1);
    return 1;
}

int CGameEffectDurationCasting::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The three modifiers are assigned, so the last effect of a kind decides and nothing adds up.
    // The third goes through its own setter and not through a statistic offset.
    switch (m_param2) {
    case 0:
        SetStat(*creature, CDerivedStats::OFFSET_SPELLDURATIONMODMAGE, Low16(m_param1));
        break;
    case 1:
        SetStat(*creature, CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST, Low16(m_param1));
        break;
    case 2:
        creature->m_derivedStats.SetSpellDurationModOther(Low16(m_param1));
        break;
    default:
        break;
    }
    return 1;
}

int CGameEffectCastingLevelBonus::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // A signed low byte that replaces the earlier bonus; any second parameter but 0 and 1 has no
    // effect.
    if (m_param2 == 0) SetStat(*creature, CDerivedStats::OFFSET_CASTINGLEVELBONUSMAGE, Low8(m_param1));
    if (m_param2 == 1) SetStat(*creature, CDerivedStats::OFFSET_CASTINGLEVELBONUSCLERIC, Low8(m_param1));
    return 1;
}

int CGameEffectForceSurge::ApplyEffect(CGameSprite* creature) {
    // The stored value is the second parameter, whole. The first is not used.
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_FORCESURGE, m_param2);
    // Cleared even for a null creature, so a pass never ends this effect by itself.
    m_done = 0;
    return 1;
}

int CGameEffectSurgeMod::ApplyEffect(CGameSprite* creature) {
    m_done = 0;
    if (creature == nullptr) return 1;
    switch (m_param2) {
    case 0: {
        // Additions gather in the bonus statistics, apart from the derived value that modes 1 and
        // 2 overwrite.
        CDerivedStats& bonus = creature->m_bonusStats;
        bonus.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD,
                          GetStat(bonus, CDerivedStats::OFFSET_SURGEMOD) + Low16(m_param1));
        break;
    }
    case 1:
        SetStat(*creature, CDerivedStats::OFFSET_SURGEMOD, m_param1 & 0xFF);
        break;
    case 2: {
        // The percentage is taken of the value in m_tempStats, not of the derived one, so whatever
        // was written to the derived modifier earlier is replaced and not scaled: 150 on a value
        // of 20 stores 30. The 64-bit operand keeps the product from overflowing before the
        // division.
        const int64_t before = GetStat(creature->m_tempStats, CDerivedStats::OFFSET_SURGEMOD);
        SetStat(*creature, CDerivedStats::OFFSET_SURGEMOD, static_cast<int32_t>(Low16(m_param1) * before / 100));
        break;
    }
    default:
        break;
    }
    return 1;
}
