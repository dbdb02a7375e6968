/*
 * Makes creatures lose control of themselves or of their movement by raising state bits and
 * statistics in m_derivedStats. An effect that stays sets its marks again each time it is applied,
 * while several permanent ones write m_baseStats and then finish through m_done. The power words
 * are only triggers: they build a sleep or stun with EffectFromCreature, post it with SendEffect
 * and are done at once. Steps that must happen once, such as clearing actions or scheduling the
 * waking, hang on m_firstApplication. Feedback lines are posted as messages, and those from
 * DisplayString depend on the player's text options.
 */
#include "effect/cgameeffect_mind.h"

#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "script/caiobjecttype.h"

namespace {

// Bits of the general state word, used alike on the base and the derived statistics. They are
// combined with or, so one creature can carry several at once.
constexpr uint32_t STATE_SLEEPING = 0x1;
constexpr uint32_t STATE_BERSERK = 0x2;
constexpr uint32_t STATE_PANIC = 0x4;
constexpr uint32_t STATE_STUNNED = 0x8;
constexpr uint32_t STATE_HELPLESS = 0x20;
constexpr uint32_t STATE_PETRIFIED = 0x80;
constexpr uint32_t STATE_DEAD = 0x800;
constexpr uint32_t STATE_CHARMED = 0x2000;
// This is the top bit of the word, so the constants are unsigned; held in a signed 32-bit value it
// would be negative.
constexpr uint32_t STATE_CONFUSED = 0x80000000u;
constexpr uint32_t FEEDBACK_COLOR = 0xBED7D7;
constexpr uint32_t TEXT_LEVEL_EFFECTS = 0x8;

// Only the plain permanent mode counts. An effect still in the delayed permanent mode is treated
// as a timed one.
bool Permanent(const CGameEffect& effect) { return effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT; }

// The bits are added to those already there, so effects applied earlier in the pass keep theirs.
void SetActive(CGameSprite& creature, uint32_t bits) {
    creature.m_derivedStats.SetGeneralState(creature.m_derivedStats.GetGeneralState() | bits);
}
// The base word outlasts the effect that wrote it, which is why callers do this only for permanent
// timing.
void SetBase(CGameSprite& creature, uint32_t bits) { creature.m_baseStats.m_generalState |= bits; }
// Replaces the value instead of adding to it. Two effects writing the same statistic do not stack;
// the one applied last decides.
void SetStat(CGameSprite& creature, short id, int32_t value) { creature.m_derivedStats.SetAtOffset(id, value); }

// The callers read -1 as "not in the party", and a missing game gives the same answer.
int PortraitOf(const CGameSprite& creature) {
    const CVanGame* game = Game();
    return game != nullptr ? game->GetCharacterPortraitNum(creature.m_id) : -1;
}

bool EffectTextShown() {
    const CVanGame* game = Game();
    return game != nullptr && (game->m_options.m_nEffectTextLevel & TEXT_LEVEL_EFFECTS) != 0;
}

// The low byte goes first: 0x1234 is stored as 0x34, then 0x12. The caller must leave room for
// both bytes at the given offset.
void PutBlock16(Item_effect_st& block, size_t at, uint16_t value) {
    block.m_bytes[at] = static_cast<uint8_t>(value);
    block.m_bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A feedback line under the creature's name, on every machine.
void Feedback(CGameSprite& creature, uint32_t text) {
    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature.GetNameRef()),
                                                 static_cast<int32_t>(text), creature.GetNameColor(), FEEDBACK_COLOR,
                                                 -1, 0, 0, 0, creature.m_id, creature.m_id));
}

// A new effect of the opcode from a block (timed, of that duration in seconds) whose source is
// the creature, carrying the caster's level, school, secondary type and source resource of from.
CGameEffect* EffectFromCreature(const CGameEffect& from, CGameSprite& creature, uint16_t opcode, int32_t param2,
                                int32_t special, int32_t seconds) {
    Item_effect_st block;
    // The block starts as raw storage, so it must be cleared before fields are put in; clearing it
    // afterwards would wipe them.
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(param2));
    // The timing takes two bytes of the block, unlike the 32-bit fields around it, and so is
    // written by PutBlock16.
    PutBlock16(block, CGameEffect::ITEM_EFFECT_TIMING, static_cast<uint16_t>(CGameEffect::EFFECTTYPE_TIME));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_DURATION, static_cast<uint32_t>(seconds));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_SPECIAL, static_cast<uint32_t>(special));
    CGameEffect* effect =
        CGameEffect::DecodeEffect(&block, creature.m_pos, creature.m_id, CPoint(-1, -1), creature.m_id);
    // Decoding may yield nothing. The null is handed back as it is, and SendEffect takes it
    // without posting, so callers can chain the two without a test.
    if (effect == nullptr) return nullptr;
    effect->m_casterLevel = from.m_casterLevel;
    effect->m_school = from.m_school;
    effect->m_secondaryType = from.m_secondaryType;
    effect->m_sourceRes = from.m_sourceRes;
    return effect;
}

// Hands the effect to the machine that controls the creature, which adds it.
void SendEffect(CGameEffect* effect, const CGameSprite& creature) {
    if (effect != nullptr)
        CGameAIBase::Post(new CMessageAddEffect(effect, CMessage::SEND, 0, creature.m_id, creature.m_id));
}

// A state visual starts on every machine, unless the creature shows it already.
void ShowVisual(const CGameSprite& creature, uint8_t kind) {
    // The effects that use this are applied again and again, so without the test each application
    // would post another start message. The kind is used as an index and must be one of the
    // message's visual kinds.
    if (creature.m_stateVisualPlaying[kind] == 0)
        CGameAIBase::Post(new CMessageVisualEffect(kind, 1, creature.m_id, creature.m_id));
}
void HideVisual(const CGameSprite& creature, uint8_t kind) {
    CGameAIBase::Post(new CMessageVisualEffect(kind, 0, creature.m_id, creature.m_id));
}

// A second parameter other than 0 selects the effect's own resource. If that name is not valid
// nothing is shown; there is no fall back to the state visual.
void AttachOrShow(CGameEffect& effect, CGameSprite& creature, uint8_t kind) {
    if (effect.m_param2 != 0) {
        if (effect.m_resource.IsValid()) creature.AddVVC(effect.m_resource);
    } else {
        ShowVisual(creature, kind);
    }
}

} // namespace

// -- Charm -------------------------------------------------------------------------------------

CGameEffect* CGameEffectCharm::Copy() { return CopyAs<CGameEffectCharm>(0); }

// A charm borrows the dice fields as a cache. After the first resolved application m_diceCount
// holds the charmer's side and m_diceSize whether one party member charmed another; UNRESOLVED
// marks that neither is known yet.
void CGameEffectCharm::OnAddSpecific(CGameSprite*) { m_diceCount = UNRESOLVED; }

bool CGameEffectCharm::FilterPasses(CGameSprite& creature) const {
    return m_param1 == 0 || m_param1 == creature.GetAIType()->m_general;
}

// The order is filter, charmer's side, new allegiance, then marks and icon. A creature that fails
// the filter leaves before anything is changed, so its actions are not cleared either.
int CGameEffectCharm::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CAIObjectType current;
    // The whole type is copied so that only the allegiance changes further down; race, class and
    // the rest are put back as they were.
    current.Set(*creature->GetAIType());
    CAIObjectType enemies;
    if (!FilterPasses(*creature)) return 1;
    if (m_firstApplication != 0) {
        creature->ClearActions(1);
        m_firstApplication = 0;
    }

    int32_t charmer = 0;
    int32_t partyCharm = 0;
    // The source is looked up once, because it may be gone by a later application. If it cannot be
    // found now, both values stay 0 and are stored like that, so the charm goes on as one by a
    // charmer who is not hostile.
    if (m_diceCount == UNRESOLVED) {
        CGameObject* source = nullptr;
        if (m_sourceId != -1 && CGameObjectArray::GetShare(m_sourceId, &source) == CGameObjectArray::SUCCESS &&
            source != nullptr) {
            const CAIObjectType& type = *source->GetAIType();
            // The charmer's allegiance is reduced to two cases: anything above EA_GOODCUTOFF
            // counts as EA_ENEMY, the rest as 0.
            charmer = type.m_enemyAlly > CAIObjectType::EA_GOODCUTOFF ? CAIObjectType::EA_ENEMY : 0;
            enemies = type.GetEnemyOf();
            const CVanGame* game = Game();
            partyCharm =
                PortraitOf(*creature) != -1 && game != nullptr && game->GetCharacterPortraitNum(m_sourceId) != -1 ? 1
                                                                                                                  : 0;
        }
        m_diceCount = charmer;
        m_diceSize = partyCharm;
    } else {
        charmer = m_diceCount;
        partyCharm = m_diceSize;
        CAIObjectType side;
        side.m_enemyAlly = static_cast<uint8_t>(charmer);
        // Later applications work from the stored side alone, so the enemy type is derived again
        // from a blank type that carries only that side.
        enemies = side.GetEnemyOf();
    }

    const int32_t kind = Kind();
    const bool permanent = Permanent(*this);
    // An unknown kind marks the creature as charmed but leaves its allegiance, icon and portrait
    // alone.
    if (kind < 0 || kind > KIND_THRULL) {
        SetActive(*creature, STATE_CHARMED);
        if (permanent) SetBase(*creature, STATE_CHARMED);
        return 1;
    }

    // Kinds 0 and 1 turn side 0 into EA_CHARMED and EA_ENEMY into EA_CHARMEDPC. Kinds 2 to 4 turn
    // 0 into EA_CONTROLED and leave EA_ENEMY as it is. The kinds above that make the creature an
    // enemy whoever the charmer was.
    int32_t side = charmer;
    if (kind <= 1) {
        if (side == 0) side = CAIObjectType::EA_CHARMED;
        if (side == CAIObjectType::EA_ENEMY) side = CAIObjectType::EA_CHARMEDPC;
    } else if (kind <= 4) {
        if (side == 0) side = CAIObjectType::EA_CONTROLED;
    } else {
        SetStat(*creature, CDerivedStats::OFFSET_THRULLCHARM, 1);
        side = CAIObjectType::EA_ENEMY;
    }
    const auto v = static_cast<uint8_t>(side);
    // m_startTypeAI is the allegiance kept beneath the charm. A permanent charm writes the new
    // side there and is finished. Kinds that do not turn on the charmer leave it alone, so the
    // earlier allegiance stays on record.
    if (permanent) {
        creature->m_startTypeAI.m_enemyAlly = v;
        m_done = 1;
    } else if (kind == 1 || kind == 3 || kind == 4) {
        // Outside the party and not charmed by a fellow member: once the charm ends the creature
        // turns on its charmer.
        if (partyCharm == 0 && PortraitOf(*creature) == -1) {
            creature->m_startTypeAI.m_enemyAlly = enemies.m_enemyAlly;
            m_done = 0;
        }
    } else {
        m_done = 0;
    }

    current.m_enemyAlly = v;
    creature->SetAIType(current, 0, 0);
    creature->m_liveTypeAI.m_enemyAlly = v;
    SetActive(*creature, STATE_CHARMED);
    if (permanent) SetBase(*creature, STATE_CHARMED);

    // Kind 4 changes the side and the state like the others but shows no icon and does not refresh
    // the portrait.
    if (kind == 4) return 1;
    const int32_t icon =
        kind == 2 || kind == 3 ? (m_param2 >= QUIET ? ICON_DOMINATED_QUIET : ICON_DOMINATED) : ICON_CHARMED;
    creature->AddPortraitIcon(icon);
    if (CVanGame* game = Game()) game->UpdatePortrait(static_cast<short>(PortraitOf(*creature)), 1);
    return 1;
}

// Repeats the filter of ApplyEffect, so no text appears for a creature the charm does not touch.
// Second parameters from QUIET upwards also stay silent, although their charm works.
void CGameEffectCharm::DisplayString(CGameSprite* creature) {
    if (creature == nullptr || !FilterPasses(*creature) || m_param2 >= QUIET) return;
    uint32_t text = 0;
    switch (Kind()) {
    case 0:
    case 1:
    case KIND_THRULL:
        text = TEXT_CHARMED;
        break;
    case 2:
    case 3:
        text = TEXT_DOMINATED;
        break;
    case 4:
        text = TEXT_CONTROLLED;
        break;
    default:
        return;
    }
    if (EffectTextShown()) Feedback(*creature, text);
}

// -- Berserk, panic, morale break, confusion, feeblemindedness --------------------------------

CGameEffect* CGameEffectBerserk::Copy() { return CopyAs<CGameEffectBerserk>(0); }

// The permanent form returns before the second parameter is looked at, so the second stage, with
// its spell state and change of weapon, belongs to the other timings only.
int CGameEffectBerserk::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetActive(*creature, STATE_BERSERK);
    if (Permanent(*this)) {
        SetBase(*creature, STATE_BERSERK);
        m_done = 1;
        return 1;
    }
    if (m_param2 == 1) {
        creature->m_derivedStats.SetSpellState(SPLSTATE_BERSERK);
        SetStat(*creature, CDerivedStats::OFFSET_BERSERKSTAGE2, 1);
        // The weapon is changed once. Without this guard each application would override whatever
        // was equipped since.
        if (m_firstApplication != 0) {
            m_firstApplication = 0;
            creature->EquipMostDamagingMelee();
        }
    }
    return 1;
}

CGameEffect* CGameEffectCheckForBerserk::Copy() { return CopyAs<CGameEffectCheckForBerserk>(0); }

int CGameEffectCheckForBerserk::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_CHECKFORBERSERK, m_param2);
    return 1;
}

CGameEffect* CGameEffectPanic::Copy() { return CopyAs<CGameEffectPanic>(0); }

// Berserk shuts out panic. The test comes before m_done can be set, so a permanent panic met by a
// berserk creature is not marked as finished.
int CGameEffectPanic::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || (creature->GetActiveStats().GetGeneralState() & STATE_BERSERK) != 0) return 1;
    if (Permanent(*this)) {
        SetBase(*creature, STATE_PANIC);
        m_done = 1;
        // The permanent branch writes only the base word, so another pass is requested to bring
        // the bit into the statistics in use.
        m_forceRepass = 1;
    } else {
        SetActive(*creature, STATE_PANIC);
    }
    return 1;
}

CGameEffect* CGameEffectMoraleBreak::Copy() { return CopyAs<CGameEffectMoraleBreak>(0); }

// The second parameter chooses the sum: 0 adds, 1 sets, 2 takes a percentage of the base value.
// Other values change nothing. As with panic, a berserk creature is passed over before m_done can
// be set.
int CGameEffectMoraleBreak::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || (creature->GetActiveStats().GetGeneralState() & STATE_BERSERK) != 0) return 1;
    const short id = CDerivedStats::OFFSET_MORALEBREAK;
    uint8_t& base = creature->m_baseStats.m_moraleBreak;
    int64_t value = 0;
    switch (m_param2) {
    case 0:
        if (!Permanent(*this)) {
            // An addition that is not permanent goes to the bonus statistics, where several
            // effects add up, and is not limited here. The unsigned sum makes an overflow wrap
            // instead of being undefined.
            CDerivedStats& bonus = creature->m_bonusStats;
            bonus.SetAtOffset(id, static_cast<int32_t>(static_cast<uint32_t>(bonus.GetAtOffset(id)) +
                                                       static_cast<uint32_t>(m_param1)));
            m_done = 0;
            return 1;
        }
        // A permanent addition starts from the base value and is limited below: a base of 5 with
        // -8 gives -3, which becomes 0.
        value = static_cast<int64_t>(base) + m_param1;
        break;
    case 1:
        value = m_param1;
        break;
    case 2:
        // Only the low 16 bits of the parameter are the percentage, read as signed. A base of 7 at
        // 50 percent is 350 / 100 = 3, the fraction being dropped.
        value = static_cast<int64_t>(base) * static_cast<int16_t>(m_param1) / 100;
        break;
    default:
        return 1;
    }
    // The limit must come before the cast to a byte in the permanent branch, where a negative
    // value would otherwise turn into a large one.
    const auto limited = static_cast<int32_t>(std::clamp<int64_t>(value, 0, MAXIMUM));
    if (Permanent(*this)) {
        base = static_cast<uint8_t>(limited);
        m_done = 1;
        m_forceRepass = 1;
    } else {
        SetStat(*creature, id, limited);
        m_done = 0;
    }
    return 1;
}

CGameEffect* CGameEffectConfusion::Copy() { return CopyAs<CGameEffectConfusion>(0); }

// Only a permanent confusion throws away the queued actions, and m_done makes that a single time.
// Other timings set the active bit and leave the queue alone.
int CGameEffectConfusion::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetActive(*creature, STATE_CONFUSED);
    if (Permanent(*this)) {
        SetBase(*creature, STATE_CONFUSED);
        creature->ClearActions(0);
        m_done = 1;
    }
    return 1;
}

CGameEffect* CGameEffectFeebleMindedness::Copy() { return CopyAs<CGameEffectFeebleMindedness>(0); }

// There is no permanent branch: the effect is not marked done here and works by being applied
// again. Intelligence is replaced by a fixed value, so two of these weigh no more than one.
int CGameEffectFeebleMindedness::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetActive(*creature, STATE_FEEBLEMINDED);
    SetStat(*creature, CDerivedStats::OFFSET_INT, INTELLIGENCE);
    return 1;
}

// -- Sleep -------------------------------------------------------------------------------------

CGameEffect* CGameEffectSleep::Copy() { return CopyAs<CGameEffectSleep>(0); }

// A permanent sleep is written into the base word and finished. Any other also plans its own
// waking on the first application. Sequence, dialogue wait and icon are common to both.
int CGameEffectSleep::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetActive(*creature, STATE_SLEEPING | STATE_HELPLESS);
    if (Permanent(*this)) {
        SetBase(*creature, STATE_SLEEPING | STATE_HELPLESS);
        m_done = 1;
    } else {
        if (m_param2 == 1) creature->m_derivedStats.SetSpellState(SPLSTATE_SLEEP);
        // The special does double duty: any value but 0 sets this spell state, and the same value
        // is the icon number used at the end.
        if (m_special != 0) creature->m_derivedStats.SetSpellState(SPLSTATE_NO_LYING_DOWN);
        if (m_firstApplication != 0) {
            m_firstApplication = 0;
            // The creature stands up again when the sleep runs out, unless something wakes it first.
            const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(static_cast<uint32_t>(m_duration)) -
                                                          static_cast<int64_t>(WorldTime()));
            Item_effect_st block;
            ClearItemEffect(&block, OPCODE_SEQUENCE);
            CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2,
                                           static_cast<uint32_t>(CGameSprite::SEQ_AWAKE));
            // The waking is a sequence effect in delayed permanent mode: it waits out the
            // duration, then sets SEQ_AWAKE.
            PutBlock16(block, ITEM_EFFECT_TIMING, static_cast<uint16_t>(EFFECTTYPE_DELAYPERMANENT));
            // Ticks become seconds at 15 to one, the remainder being dropped: 100 ticks left give
            // 6. A sleep whose end has already passed was limited to 0 above and gives 0.
            CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_DURATION, static_cast<uint32_t>(left / 15));
            CGameEffect* wake = DecodeEffect(&block, creature->m_pos, creature->m_id, m_targetPoint, creature->m_id);
            // The effect is added to the timed list directly instead of through SendEffect, and
            // only if decoding produced one.
            if (wake != nullptr) creature->AddEffect(wake, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        }
    }
    // The sequence is set only when it differs, so repeated applications do not keep setting the
    // same animation.
    if (creature->m_nSequence != CGameSprite::SEQ_SLEEP) creature->SetSequence(CGameSprite::SEQ_SLEEP);
    creature->m_bDisturbed = 1;
    creature->m_nDialogWait = 0;
    creature->AddPortraitIcon(m_special != 0 ? m_special : ICON_SLEEP);
    return 1;
}

CGameEffect* CGameEffectPowerWordSleep::Copy() { return CopyAs<CGameEffectPowerWordSleep>(0); }

// The threshold is compared with the base hit points. The second parameter and special are handed
// on, so the sleep that follows picks its spell states and icon from this effect. Above the
// threshold the effect is still used up.
int CGameEffectPowerWordSleep::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    if (creature->m_baseStats.m_hitPoints <= MOST_HIT_POINTS)
        SendEffect(EffectFromCreature(*this, *creature, CGameEffectSleep::OPCODE, m_param2, m_special, SECONDS),
                   *creature);
    return 1;
}

// The sound belongs to the removal and does not depend on whether the creature fell asleep.
void CGameEffectPowerWordSleep::OnRemove(CGameSprite* creature) {
    CGameEffectPowerWordStun::PlayPowerWordSound(*this, creature);
}

// -- Holds -------------------------------------------------------------------------------------

bool CGameEffectHoldCreature::TargetFilter(const CGameEffect& effect, CGameSprite& creature) {
    CAIObjectType& type = *creature.GetAIType();
    const int32_t value = effect.m_param1;
    // A value of 0 matches everyone for every field tested through this helper, so a filter can
    // name a field and still let all pass.
    const auto is = [value](int32_t field) { return value == 0 || field == value; };
    switch (effect.m_param2) {
    case 2:
        return is(type.m_enemyAlly);
    case 3:
        return is(type.m_general);
    case 4:
        return is(type.m_race);
    case 5:
        return effect.EqualClass(type) != 0;
    case 6:
        return is(type.m_specifics);
    case 7:
        return is(type.m_gender);
    // An alignment is two half bytes, and a filter may name both or just one. Value 0x11 matches
    // only 0x11; value 2 matches 0x12 and 0x22 by the low half; value 0x10 matches 0x11, 0x12 and
    // 0x13 by the high half.
    case 8: {
        const int32_t alignment = type.m_alignment;
        if (is(alignment)) return true;
        if (value >= 1 && value <= 3) return (alignment & 0x0F) == value;
        if (value == 0x10 || value == 0x20 || value == 0x30) return (alignment & 0xF0) == value;
        return false;
    }
    case 9:
        // The kit is an unsigned word, so the signed parameter is converted before the comparison.
        return value == 0 || static_cast<uint32_t>(value) == creature.m_baseStats.GetKit();
    default:
        return false;
    }
}

CGameEffect* CGameEffectHoldCreature::Copy() { return CopyAs<CGameEffectHoldCreature>(0); }

// A corpse is left alone, judged by the base state.
int CGameEffectHoldCreature::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || (creature->m_baseStats.m_generalState & STATE_DEAD) != 0) return 1;
    // With a special other than 0, a creature outside the party is frozen as if petrified. The
    // filter is not asked and the held statistic is not set. For a party member the special is
    // ignored and the ordinary hold follows.
    if (m_special != 0 && PortraitOf(*creature) == -1) {
        SetActive(*creature, STATE_PETRIFIED | STATE_HELPLESS);
        creature->m_bAnimateFlag = 0;
        return 1;
    }
    // TargetFilter answers false for selectors outside 2 to 9, while this effect means everyone by
    // them, so they must be caught before it is called.
    const bool anyone = m_param2 < 2 || m_param2 > 9;
    if (!anyone && !TargetFilter(*this, *creature)) return 1;
    SetActive(*creature, STATE_HELPLESS);
    SetStat(*creature, CDerivedStats::OFFSET_HELD, 1);
    return 1;
}

CGameEffect* CGameEffectHoldCreatureSpell::Copy() { return CopyAs<CGameEffectHoldCreatureSpell>(0); }

// Unlike the plain hold there is no selector for everyone: outside 2 to 9 the filter fails and
// nobody is held. This one also shows an icon.
int CGameEffectHoldCreatureSpell::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || (creature->m_baseStats.m_generalState & STATE_DEAD) != 0) return 1;
    if (!CGameEffectHoldCreature::TargetFilter(*this, *creature)) return 1;
    SetActive(*creature, STATE_HELPLESS);
    SetStat(*creature, CDerivedStats::OFFSET_HELD, 1);
    creature->AddPortraitIcon(ICON_HELD);
    return 1;
}

// Makes the same two tests as ApplyEffect, so the line appears only for a creature that is really
// held.
void CGameEffectHoldCreatureSpell::DisplayString(CGameSprite* creature) {
    if (creature == nullptr || (creature->m_baseStats.m_generalState & STATE_DEAD) != 0) return;
    if (CGameEffectHoldCreature::TargetFilter(*this, *creature) && EffectTextShown()) Feedback(*creature, TEXT_HELD);
}

// -- Stuns -------------------------------------------------------------------------------------

CGameEffect* CGameEffectStun::Copy() { return CopyAs<CGameEffectStun>(0); }

// A permanent stun writes just the stunned bit into the base. Helplessness and the held statistic
// live only in the derived values, so the effect is not marked done and sets them at each
// application.
int CGameEffectStun::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || (creature->m_tempStats.GetGeneralState() & STATE_DEAD) != 0) return 1;
    if (Permanent(*this)) SetBase(*creature, STATE_STUNNED);
    SetActive(*creature, STATE_STUNNED | STATE_HELPLESS);
    SetStat(*creature, CDerivedStats::OFFSET_HELD, 1);
    creature->AddPortraitIcon(ICON_STUNNED);
    return 1;
}

// The weaker the creature, the more dice: four below 30 hit points, two below 60, one below
// IMMUNE_HIT_POINTS, and none from there on. Luck lowers the bias: 45 hit points with luck 1 roll
// two dice of 4 with a bias of 2 - 1 = 1.
int32_t CGameEffectPowerWordStun::Rounds(int16_t hitPoints, int32_t luck) {
    if (hitPoints < 30) return static_cast<int32_t>(RollDice(4, 4, 1 - luck));
    if (hitPoints < 60) return static_cast<int32_t>(RollDice(2, 4, 2 - luck));
    if (hitPoints < IMMUNE_HIT_POINTS) return static_cast<int32_t>(RollDice(1, 4, 3 - luck));
    return 0;
}

// Static and given the effect, because the power word for sleep ends with the same sound.
void CGameEffectPowerWordStun::PlayPowerWordSound(CGameEffect& effect, CGameSprite* creature) {
    if (creature != nullptr) effect.PlaySound(CResRef("EFF_E06"), creature);
}

CGameEffect* CGameEffectPowerWordStun::Copy() { return CopyAs<CGameEffectPowerWordStun>(0); }

// The stun itself is a separate effect lasting the rolled rounds; this one is finished after one
// application, whether the creature was stunned or had too many hit points.
int CGameEffectPowerWordStun::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    const int16_t hitPoints = creature->m_baseStats.m_hitPoints;
    if (hitPoints < IMMUNE_HIT_POINTS) {
        int32_t rounds = 0;
        if (m_firstApplication != 0) {
            rounds = Rounds(hitPoints, creature->m_tempStats.GetAtOffset(CDerivedStats::OFFSET_LUCK));
            Feedback(*creature, TEXT_STUNNED);
        }
        SendEffect(EffectFromCreature(*this, *creature, CGameEffectStun::OPCODE, 0, 0, SECONDS_PER_ROUND * rounds),
                   *creature);
        // Shown here because the stun travels as a message and brings its own icon only once it is
        // applied.
        creature->AddPortraitIcon(CGameEffectStun::ICON_STUNNED);
    }
    m_firstApplication = 0;
    m_done = 1;
    return 1;
}

void CGameEffectPowerWordStun::OnRemove(CGameSprite* creature) { PlayPowerWordSound(*this, creature); }

// -- Web, entangle, grease ---------------------------------------------------------------------

CGameEffect* CGameEffectWebHold::Copy() { return CopyAs<CGameEffectWebHold>(0); }

// A web makes the creature helpless and held besides marking the web statistic. Entangling and
// grease set neither of those and leave the consequences to their own statistics.
int CGameEffectWebHold::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetActive(*creature, STATE_HELPLESS);
    SetStat(*creature, CDerivedStats::OFFSET_WEB, 1);
    SetStat(*creature, CDerivedStats::OFFSET_HELD, 1);
    AttachOrShow(*this, *creature, CMessageVisualEffect::WEB_HOLD);
    return 1;
}

CGameEffect* CGameEffectEntangle::Copy() { return CopyAs<CGameEffectEntangle>(0); }

// Entangling and grease exclude each other: each clears the other's statistic and visual before
// setting its own. The other effect is not removed, so when both are present the one applied later
// in a pass decides.
int CGameEffectEntangle::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetStat(*creature, CDerivedStats::OFFSET_GREASE, 0);
    HideVisual(*creature, CMessageVisualEffect::GREASE_POOL);
    SetStat(*creature, CDerivedStats::OFFSET_ENTANGLE, 1);
    AttachOrShow(*this, *creature, CMessageVisualEffect::ENTANGLE);
    return 1;
}

CGameEffect* CGameEffectGreasePool::Copy() { return CopyAs<CGameEffectGreasePool>(0); }

// The mirror image of entangling; a change to the order or the fields of one needs the same change
// in the other.
int CGameEffectGreasePool::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    SetStat(*creature, CDerivedStats::OFFSET_ENTANGLE, 0);
    HideVisual(*creature, CMessageVisualEffect::ENTANGLE);
    SetStat(*creature, CDerivedStats::OFFSET_GREASE, 1);
    AttachOrShow(*this, *creature, CMessageVisualEffect::GREASE_POOL);
    return 1;
}

// -- Time stop, paused casting, the save and rest mark -----------------------------------------

CGameEffect* CGameEffectTimeStop::Copy() { return CopyAs<CGameEffectTimeStop>(0); }

int CGameEffectTimeStop::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // The duration is an end time in ticks, read as unsigned and subtracted in 64 bits. An end of
    // 1500 at time 1200 leaves 300 ticks; an end of 1000 would give -200, which is limited to 0.
    const int64_t left = static_cast<int64_t>(static_cast<uint32_t>(m_duration)) - static_cast<int64_t>(WorldTime());
    const auto ticks = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
    CGameAIBase::Post(new CMessageSetTimeStop(ticks, creature->m_id, creature->m_id));
    return 1;
}

CGameEffect* CGameEffectPauseCaster::Copy() { return CopyAs<CGameEffectPauseCaster>(0); }

// Only marks the statistic, and does so at each application; the effect is not marked done here.
int CGameEffectPauseCaster::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_CASTERHOLD, 1);
    return 1;
}

CGameEffect* CGameEffectCannotSaveOrRest::Copy() { return CopyAs<CGameEffectCannotSaveOrRest>(0); }

// Looks for an effect against the one act asked about first, then for one against both, and for
// each value in the timed list before the equipped one. The first found supplies the reason, so a
// specific ban takes precedence. When nothing forbids the act, reason is left as the caller set
// it.
bool CGameEffectCannotSaveOrRest::Forbids(const CGameSprite& creature, bool forSaving, uint32_t& reason) {
    for (const int32_t value : {forSaving ? NO_SAVING : NO_RESTING, NEITHER})
        for (const CGameEffectList* list : {&creature.m_timedEffects, &creature.m_equippedEffects})
            if (const CGameEffect* effect = list->GetTypeOnList(OPCODE, value)) {
                // A first parameter of -1 means that the effect brings no text of its own, and the
                // standard text for saving or resting is used. Any other value, 0 included, is
                // taken as the text.
                reason = effect->m_param1 != -1 ? static_cast<uint32_t>(effect->m_param1)
                                                : (forSaving ? TEXT_NO_SAVING : TEXT_NO_RESTING);
                return true;
            }
    return false;
}
