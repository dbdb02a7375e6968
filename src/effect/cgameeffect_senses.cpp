// The senses and visibility condition opcodes.
#include "effect/cgameeffect_senses.h"

#include <algorithm>
#include <memory>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_globe.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

// Judged by the base word, so a dead bit held just in the derived word does not count here.
bool Dead(const CGameSprite* creature) { return (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0; }

// The bit in the pass's state word, and with a permanent effect in the base word too, which
// then ends.
void SetCondition(CGameEffect& effect, CGameSprite* creature, uint32_t bit) {
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() | bit);
    if (effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT) {
        creature->m_baseStats.m_generalState |= bit;
        // The base word now holds the bit, so the effect need not stay. With other timings just
        // the pass's word changes, and the effect must run again to set it on the next pass.
        effect.m_done = 1;
    }
}

void AddToStat(CDerivedStats& stats, short id, int32_t amount) {
    stats.SetAtOffset(id, stats.GetAtOffset(id) + amount);
}

} // namespace

CGameEffect* CGameEffectBlindness::Copy() { return CopyAs<CGameEffectBlindness>(0); }

int CGameEffectBlindness::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // A permanent blindness writes its penalties and bit into the base statistics and ends. The
    // base bit guards the penalties, so a second permanent one adds none but still ends. The code
    // then goes on to the live statistics, so that this pass counts the blindness too.
    if (m_timing == EFFECTTYPE_PERMANENT) {
        if ((creature->m_baseStats.m_generalState & STATE_BLIND) == 0) {
            creature->m_baseStats.m_thac0 = static_cast<int8_t>(creature->m_baseStats.m_thac0 + PENALTY);
            creature->m_baseStats.m_armorClass = static_cast<int16_t>(creature->m_baseStats.m_armorClass + PENALTY);
            creature->m_baseStats.m_generalState |= STATE_BLIND;
            creature->AddPortraitIcon(ICON);
        }
        m_done = 1;
    }
    // Several blindnesses count once a pass.
    CDerivedStats& live = creature->m_derivedStats;
    if ((live.GetGeneralState() & STATE_BLIND) != 0) return 1;
    AddToStat(live, CDerivedStats::OFFSET_THAC0, PENALTY);
    AddToStat(live, CDerivedStats::OFFSET_ARMORCLASS, PENALTY);
    live.SetGeneralState(live.GetGeneralState() | STATE_BLIND);
    creature->AddPortraitIcon(ICON);
    return 1;
}

// Rolls the length when parameter 2 is set. Parameter 1 packs the dice, the count in the low 16
// bits and the sides in the high 16, so 0x00060002 means 2 dice of 6 sides. Luck is passed with
// its sign turned.
void CGameEffectBlindness::OnAddSpecific(CGameSprite* creature) {
    if (creature == nullptr || m_param2 == 0) return;
    const auto param = static_cast<uint32_t>(m_param1);
    const auto count = static_cast<int32_t>(param & 0xFFFF);
    const auto sides = static_cast<int32_t>(param >> 16);
    const int32_t luck = creature->m_tempStats.GetAtOffset(CDerivedStats::OFFSET_LUCK);
    const int64_t points = RollDice(count, sides, -luck);
    // Multiplied in 64 bits and capped at INT32_MAX, so a huge roll is cut down before it is
    // narrowed to 32 bits.
    const int64_t ticks = std::min<int64_t>(points * TICKS_PER_POINT, INT32_MAX);
    m_duration = static_cast<int32_t>(static_cast<uint32_t>(ticks) + WorldTime());
    // The duration is now a moment on the world clock and no longer a length, so the two timed
    // kinds become an expiry.
    if (m_timing == EFFECTTYPE_TIME || m_timing == EFFECTTYPE_TIMEPRECISE) m_timing = EFFECTTYPE_EXPIRE;
}

void CGameEffectBlindness::OnRemove(CGameSprite* creature) {
    if (creature != nullptr) std::erase(creature->m_portraitIcons, ICON);
}

CGameEffect* CGameEffectDeafness::Copy() { return CopyAs<CGameEffectDeafness>(0); }

int CGameEffectDeafness::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Other deafnesses leave both lists before the failure is added, so that they do not add up.
    creature->m_timedEffects.RemoveAllOfType(creature, OPCODE, creature->m_timedEffects.m_posCurrent, -1, CResRef(), 0);
    creature->m_equippedEffects.RemoveAllOfType(creature, OPCODE, creature->m_equippedEffects.m_posCurrent, -1,
                                                CResRef(), 0);
    AddToStat(creature->m_derivedStats, CDerivedStats::OFFSET_SPELLFAILUREMAGE, SPELL_FAILURE);
    AddToStat(creature->m_derivedStats, CDerivedStats::OFFSET_SPELLFAILUREPRIEST, SPELL_FAILURE);
    creature->m_derivedStats.SetSpellState(SPELL_STATE);
    // Stays unfinished whatever its timing, because the failure and the spell state go into the
    // derived statistics and are added anew on a later pass.
    m_done = 0;
    return 1;
}

CGameEffect* CGameEffectSilence::Copy() { return CopyAs<CGameEffectSilence>(0); }

int CGameEffectSilence::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) SetCondition(*this, creature, CGameSprite::STATE_SILENCED);
    return 1;
}

CGameEffect* CGameEffectInvisible::Copy() { return CopyAs<CGameEffectInvisible>(0); }

int CGameEffectInvisible::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Normal and improved invisibility share the one shown state.
    if (creature->m_bInvisibilityShown == 0 || creature->m_bResendStateVisuals != 0)
        CGameAIBase::Post(new CMessageVisualEffect(m_param2 == 0 ? CMessageVisualEffect::INVISIBILITY
                                                                 : CMessageVisualEffect::IMPROVED_INVISIBILITY,
                                                   1, creature->m_id, creature->m_id));
    uint32_t bit = 0;
    if (m_param2 == 0) bit = CGameSprite::STATE_INVISIBLE;
    if (m_param2 == 1) bit = CGameSprite::STATE_IMPROVED_INVISIBLE;
    // Parameter 2 gives a state bit for 0 and 1 alone; with 2, for instance, the method stops
    // here.
    if (bit == 0) return 1;
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() | bit);
    // Unlike SetCondition, a permanent effect writes the base word here without ending itself.
    if (m_timing == EFFECTTYPE_PERMANENT) creature->m_baseStats.m_generalState |= bit;
    return 1;
}

void CGameEffectInvisible::OnAddSpecific(CGameSprite* creature) {
    if (creature == nullptr || m_param2 != 1) return;
    // Improved invisibility brings a normal one along. The copy gets parameter 2 set to 0 before
    // it is added, and with 0 this method returns at once, so the companion adds no companion of
    // its own.
    CGameEffect* companion = Copy();
    companion->m_param2 = 0;
    companion->m_sourceId = m_sourceId;
    creature->AddEffect(companion, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

CGameEffect* CGameEffectBlur::Copy() { return CopyAs<CGameEffectBlur>(0); }

int CGameEffectBlur::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || Dead(creature)) return 1;
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() | CGameSprite::STATE_BLURRED);
    ShowStateVisual(creature, CMessageVisualEffect::BLUR);
    return 1;
}

CGameEffect* CGameEffectSanctuary::Copy() { return CopyAs<CGameEffectSanctuary>(0); }

int CGameEffectSanctuary::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SANCTUARY, 1);
    // The statistic above is set in both forms. With parameter 2 set the look comes from the
    // effect's resource, if it names one, and the glow below is skipped.
    if (m_param2 != 0) {
        if (m_resource.IsValid()) creature->AddVVC(m_resource);
        return 1;
    }
    creature->m_bColorEffectsChanged = 1;
    // The seven ranges of each of the four layers: body, weapon, shield, helmet.
    for (uint8_t layer = 0; layer < 4; ++layer)
        for (uint8_t range = 0; range < CColorRanges::BODY_RANGES; ++range) {
            // The layer fills the high four bits and the range the low four: layer 2 with range 3
            // gives 2 * 16 + 3 = 35.
            const auto selector = static_cast<uint8_t>(layer * 16 + range);
            if (creature->m_animation != nullptr)
                creature->m_animation->SetColorEffect(GLOW_TYPE, selector, GLOW_ANIMATION, 1);
            creature->m_derivedStats.m_colorEffects.AddTail(CColorEffect{GLOW_TYPE, selector, GLOW_LISTED, 1});
        }
    ShowStateVisual(creature, CMessageVisualEffect::SANCTUARY);
    return 1;
}

CGameEffect* CGameEffectNonDetection::Copy() { return CopyAs<CGameEffectNonDetection>(0); }

int CGameEffectNonDetection::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) SetCondition(*this, creature, STATE_NONDETECTION);
    return 1;
}

CGameEffect* CGameEffectMirrorImage::Copy() { return CopyAs<CGameEffectMirrorImage>(0); }

int CGameEffectMirrorImage::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    const int64_t bonus = creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CASTINGLEVELBONUSMAGE);
    // Whole thirds of the caster level, plus the bonus, plus 2, held between 0 and MAX_IMAGES.
    // Level 10 without a bonus gives 3 + 0 + 2 = 5 if the maximum allows it; a strongly negative
    // bonus stops at 0.
    const int64_t images =
        std::max<int64_t>(0, std::min<int64_t>(MAX_IMAGES, static_cast<int64_t>(m_casterLevel) / 3 + bonus + 2));
    const std::unique_ptr<Item_effect_st> block(GetItemEffect());
    const auto param1 = static_cast<int32_t>(images);
    // Written lowest byte first, so 5 images become the bytes 5, 0, 0, 0; the opcode follows the
    // same order.
    for (int b = 0; b < 4; ++b)
        block->m_bytes[ITEM_EFFECT_PARAM1 + b] = static_cast<uint8_t>(static_cast<uint32_t>(param1) >> (8 * b));
    block->m_bytes[ITEM_EFFECT_OPCODE] = static_cast<uint8_t>(CGameEffectMirrorImageRun::OPCODE & 0xFF);
    block->m_bytes[ITEM_EFFECT_OPCODE + 1] = static_cast<uint8_t>(CGameEffectMirrorImageRun::OPCODE >> 8);
    CGameEffect* run = DecodeEffect(block.get(), creature->m_pos, creature->m_id, CPoint(-1, -1), -1);
    if (run == nullptr) return 1;
    run->m_casterLevel = m_casterLevel;
    run->m_school = m_school;
    run->m_secondaryType = m_secondaryType;
    run->m_sourceRes = m_sourceRes;
    CGameAIBase::Post(new CMessageAddEffect(run, CMessage::SEND, 0, creature->m_id, creature->m_id));
    return 1;
}

CGameEffect* CGameEffectMirrorImageRun::Copy() { return CopyAs<CGameEffectMirrorImageRun>(0); }

int CGameEffectMirrorImageRun::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (Dead(creature)) {
        m_done = 1;
        return 1;
    }
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() |
                                             CGameSprite::STATE_MIRROR_IMAGES);
    const auto images = static_cast<uint8_t>(m_param1 & 0xFF);
    // Parameter 1 is the count of images, and a message goes out when it differs from the
    // creature's count or a resend is asked for. Just its low byte is sent.
    if (creature->m_nMirrorImages != m_param1 || creature->m_bResendStateVisuals != 0)
        CGameAIBase::Post(
            new CMessageVisualEffect(CMessageVisualEffect::MIRROR_IMAGES, images, creature->m_id, creature->m_id));
    // Tested after the message, so a count of 0 is still announced before the effect ends.
    if (m_param1 == 0) m_done = 1;
    return 1;
}
