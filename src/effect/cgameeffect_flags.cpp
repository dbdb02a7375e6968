// The flag, state and marker opcodes.
#include "effect/cgameeffect_flags.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"

namespace {

constexpr int32_t MODE_ADD = 0;
constexpr int32_t MODE_SET = 1;

// The statistic the plain opcode writes; the existence delay is the one that takes the first
// parameter.
int StoreValue(CGameSprite* creature, short statistic, int32_t value) {
    // This is a plain overwrite of the derived statistic: values from several effects do not add
    // up, and the one applied last stands. A null creature still counts as handled.
    if (creature != nullptr) creature->m_derivedStats.SetAtOffset(statistic, value);
    return 1;
}

} // namespace

// FIELD and STATISTIC are resolved inside the member function, so a class defined this way must
// supply its own STATISTIC offset, and FIELD can name a member of the effect.
#define QU_DEFINE_FLAG_EFFECT(NAME, FIELD)                                                                             \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }                                                              \
    int NAME::ApplyEffect(CGameSprite* creature) { return StoreValue(creature, STATISTIC, FIELD); }
QU_DEFINE_FLAG_EFFECT(CGameEffectSeeInvisible, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectIgnoreDialogPause, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectPreventAISlowDown, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectExistanceDelayOverride, m_param1)
QU_DEFINE_FLAG_EFFECT(CGameEffectNoPermanentDeath, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectImmunityToTurnUndead, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectNPCBump, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectUseAnyItem, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectAssassination, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectImmuneToTracking, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectImmunityToTimeStop, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectImmunityToSequester, m_param2)
QU_DEFINE_FLAG_EFFECT(CGameEffectIgnoreDrainDeath, m_param2)
#undef QU_DEFINE_FLAG_EFFECT

CGameEffect* CGameEffectDoNotDraw::Copy() { return CopyAs<CGameEffectDoNotDraw>(0); }

int CGameEffectDoNotDraw::ApplyEffect(CGameSprite* creature) {
    return StoreValue(creature, CDerivedStats::OFFSET_DONOTDRAW, m_param2);
}

// Removal does nothing here: the statistic is not reset, and this override takes the place of the
// inherited behaviour.
void CGameEffectDoNotDraw::OnRemove(CGameSprite*) {}

// Such an effect writes no statistic and ignores its creature. Applying it only returns 1, so what
// counts is its presence in an effect list.
#define QU_DEFINE_MARKER_EFFECT(NAME)                                                                                  \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }                                                              \
    int NAME::ApplyEffect(CGameSprite*) { return 1; }
QU_DEFINE_MARKER_EFFECT(CGameEffectHighLevelAbility)
QU_DEFINE_MARKER_EFFECT(CGameEffectIgnoreReputationBreak)
QU_DEFINE_MARKER_EFFECT(CGameEffectEvadeAreaOfEffect)
#undef QU_DEFINE_MARKER_EFFECT

CGameEffect* CGameEffectVisualRange::Copy() { return CopyAs<CGameEffectVisualRange>(0); }

int CGameEffectVisualRange::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    constexpr short STAT = CDerivedStats::OFFSET_VISUALRANGE;
    // Adding goes to the bonus statistics, where several effects can build up, while setting
    // overwrites the derived value directly. Other modes change nothing.
    if (m_param2 == MODE_ADD) {
        CDerivedStats& bonus = creature->m_bonusStats;
        // The sum is done unsigned, because signed overflow is undefined in C++. Negative amounts
        // still work: a bonus of 3 and a parameter of -1 give 2.
        bonus.SetAtOffset(STAT, static_cast<int32_t>(static_cast<uint32_t>(bonus.GetAtOffset(STAT)) +
                                                     static_cast<uint32_t>(m_param1)));
        m_done = 0;
    } else if (m_param2 == MODE_SET) {
        creature->m_derivedStats.SetAtOffset(STAT, m_param1);
    }
    return 1;
}

CGameEffect* CGameEffectClassStringOverride::Copy() { return CopyAs<CGameEffectClassStringOverride>(0); }

int CGameEffectClassStringOverride::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& live = creature->m_derivedStats;
    // Only the low 16 bits are kept: 0x10005 becomes class id 5.
    const auto classId = static_cast<uint16_t>(m_special);
    // The second parameter picks the pair to write: 0 fills the mixed override and its class id, 1
    // the lower one. Another value leaves both alone.
    if (m_param2 == 0) {
        live.SetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDEMIXED, m_param1);
        live.SetClassStringOverrideValueMixed(classId);
    } else if (m_param2 == 1) {
        live.SetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, m_param1);
        live.SetClassStringOverrideValueLower(classId);
    }
    return 1;
}

CGameEffect* CGameEffectScriptingState::Copy() { return CopyAs<CGameEffectScriptingState>(0); }

// Treats the second parameter as a slot number spread over three runs of statistics and one packed
// word, and writes the first parameter there.
int CGameEffectScriptingState::ApplyEffect(CGameSprite* creature) {
    m_done = 0;
    if (creature == nullptr) return 1;
    // The unsigned cast turns a negative slot into a very large number, so the single upper bound
    // test rejects it too: -1 becomes 4294967295.
    const auto slot = static_cast<uint32_t>(m_param2);
    if (slot >= SLOTS) return 1;
    CDerivedStats& live = creature->m_derivedStats;
    // Slot 18 is the word of the two 16-bit class ids, low half first.
    constexpr uint32_t CLASS_IDS_SLOT = 18;
    // Slots 0 to 17 follow one another from the first scripting state, so slot 5 lands at that
    // offset plus 5.
    if (slot < CLASS_IDS_SLOT) {
        live.SetAtOffset(static_cast<short>(CDerivedStats::OFFSET_SCRIPTINGSTATE1 + slot), m_param1);
    } else if (slot == CLASS_IDS_SLOT) {
        // A parameter of 0x00070003 gives class id 3 to the mixed override and 7 to the lower one.
        const auto word = static_cast<uint32_t>(m_param1);
        live.SetClassStringOverrideValueMixed(static_cast<uint16_t>(word & 0xFFFF));
        live.SetClassStringOverrideValueLower(static_cast<uint16_t>(word >> 16));
    } else if (slot < 33) {
        // Slots 19 to 32 count from their own base, so 19 is offset 0 and 32 is offset 13. The
        // last run restarts in the same way at slot 33.
        live.SetAtOffset(static_cast<short>(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS + slot - 19), m_param1);
    } else {
        live.SetAtOffset(static_cast<short>(CDerivedStats::OFFSET_CHAOSSHIELD + slot - 33), m_param1);
    }
    return 1;
}

CGameEffect* CGameEffectSetSpellState::Copy() { return CopyAs<CGameEffectSetSpellState>(0); }

int CGameEffectSetSpellState::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const auto state = static_cast<uint32_t>(m_param2);
    // A nonzero m_special records the number as a spell state. Otherwise it goes to the extended
    // states, where a number at or above EXTENDED_STATES is dropped, as is a negative one after
    // the unsigned cast.
    if (m_special != 0)
        creature->m_derivedStats.SetSpellState(state);
    else if (state < EXTENDED_STATES)
        creature->m_derivedStats.SetExtState(state);
    return 1;
}

CGameEffect* CGameEffectInfravision::Copy() { return CopyAs<CGameEffectInfravision>(0); }

int CGameEffectInfravision::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& live = creature->m_derivedStats;
    // The bit is added to the current state, so the other state bits stay.
    live.SetGeneralState(live.GetGeneralState() | STATE_INFRAVISION);
    if (m_timing == EFFECTTYPE_PERMANENT) {
        // A permanent effect also writes the bit into the base state, which then holds it without
        // the effect, so the effect can end.
        creature->m_baseStats.m_generalState |= STATE_INFRAVISION;
        m_done = 1;
    }
    return 1;
}

CGameEffect* CGameEffectInfravisionOff::Copy() { return CopyAs<CGameEffectInfravisionOff>(0); }

int CGameEffectInfravisionOff::ApplyEffect(CGameSprite* creature) {
    // Set before the null check, so the effect ends whether or not there is a creature.
    m_done = 1;
    if (creature == nullptr) return 1;
    creature->m_baseStats.m_generalState &= ~CGameEffectInfravision::STATE_INFRAVISION;
    // The base bit has to be cleared first, because the whole derived state is then taken from the
    // base state.
    creature->m_derivedStats.SetGeneralState(creature->m_baseStats.m_generalState);
    // Infravision effects still in either list would set the bit again when next applied, so both
    // the timed and the equipped list are cleared of them.
    for (CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
        list->RemoveAllOfType(creature, CGameEffectInfravision::OPCODE, nullptr, -1, CResRef(), 0);
    return 1;
}

CGameEffect* CGameEffectMakeUnselectable::Copy() { return CopyAs<CGameEffectMakeUnselectable>(0); }

int CGameEffectMakeUnselectable::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // For a timed effect, m_duration is the world time at which it ends, so the countdown is the
    // remaining ticks turned into whole seconds. An end at 1200 with the world at 1000 leaves 200
    // ticks to divide by TICKS_PER_SECOND.
    if (m_timing == EFFECTTYPE_PERMANENT)
        creature->m_nUnselectableCountdown = PERMANENT_TIME;
    else
        creature->m_nUnselectableCountdown =
            static_cast<int32_t>((static_cast<uint32_t>(m_duration) - WorldTime()) / TICKS_PER_SECOND);
    // The three parameters work as independent switches. Bits are only added here, so a zero
    // parameter does not lift a flag that is already set; OnRemove clears them.
    if (m_param2 != 0) creature->m_unselectableFlags |= FLAG_NO_TRIGGERS;
    if (m_param1 != 0) creature->m_unselectableFlags |= FLAG_NO_TALK;
    if (m_special != 0) creature->m_unselectableFlags |= FLAG_NO_MARKER;
    return 1;
}

// Clears the countdown and the flags as a whole, including what another effect of this kind has
// set. Such an effect puts its own back when it is next applied.
void CGameEffectMakeUnselectable::OnRemove(CGameSprite* creature) {
    if (creature == nullptr) return;
    creature->m_nUnselectableCountdown = 0;
    creature->m_unselectableFlags = 0;
}
