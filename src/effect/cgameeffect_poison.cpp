// The poison family (cgameeffect_poison.h): the starters of the once-a-second engines, slow
// poison and the two cures.
#include "effect/cgameeffect_poison.h"

#include <algorithm>
#include <climits>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"

namespace {

// Keeps the low 16 bits and reads them as signed: 0x10002 gives 2 and 0xFFFF gives -1.
int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// The ticks from now to the effect's expiry (negative once it is past).
int32_t TicksLeft(const CGameEffect& effect) {
    // The subtraction is unsigned and only its result is read as signed, so the wrap of the clock
    // does no harm: an expiry of 5 with the clock at 0xFFFFFFFB gives 10 ticks left.
    return static_cast<int32_t>(static_cast<uint32_t>(effect.m_duration) - WorldTime());
}

// The expiry tick that many ticks from now, as the 32-bit clock wraps.
int32_t FromNow(uint32_t now, int64_t ticks) {
    return static_cast<int32_t>(
        now + static_cast<uint32_t>(static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX))));
}

// The list is handed the raw pointer, so a caller must not delete an engine once it is appended;
// Start deletes only the one it does not append.
void Append(CGameSprite* creature, CPersistantEffect* engine) {
    creature->m_derivedStats.m_persistantEffects.AddTail(engine);
}

// Every effect of the opcode (and second parameter, -1 any) off the equipped list and then the
// timed list (or the other way). The entry a list is applying (the cure, or the effect whose
// work gave it) stays.
void RemoveFromBoth(CGameSprite* creature, int32_t opcode, int32_t param2, bool timedFirst) {
    CGameEffectList* lists[] = {&creature->m_equippedEffects, &creature->m_timedEffects};
    // The loop runs the equipped list first unless this swap puts the timed list in front, which
    // only the removal of feeblemindedness asks for.
    if (timedFirst) std::swap(lists[0], lists[1]);
    for (CGameEffectList* list : lists)
        list->RemoveAllOfType(creature, opcode, list->m_posCurrent, param2, CResRef(), 0);
}

} // namespace

// -- The starters ------------------------------------------------------------------------------

namespace {

// The timings under which forms 2 and 3 get the Forever() duration; under any other timing those
// forms keep the duration they came with.
bool LastingTiming(int timing) {
    return timing == CGameEffect::EFFECTTYPE_PERMANENT || timing == CGameEffect::EFFECTTYPE_EQUIPED ||
           timing == CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT ||
           timing == CGameEffect::EFFECTTYPE_STARTEDDELAYEQUIPED || timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
}

} // namespace

void CGameEffectOverTime::OnAddSpecific(CGameSprite* creature) {
    if (creature == nullptr) return;
    // The cut is made on the expiry tick: a timed effect that has not started counting yet
    // starts now, as its first application would start it.
    if (m_timing == EFFECTTYPE_TIME || m_timing == EFFECTTYPE_TIMEPRECISE) CheckExpiration();
    const uint32_t now = WorldTime();
    const int64_t rest = TicksLeft(*this);
    switch (Low16(m_param2)) {
    case 0:
        // The cap is the largest value whose product with 15 fits a signed 32-bit integer
        // (0x8888888 times 15 is 0x7FFFFFF8). The minimum can only shorten: 10 seconds with 400
        // ticks left become 150 ticks from now, while with 90 left the 90 stay.
        m_duration = FromNow(now, std::min<int64_t>(rest, static_cast<int64_t>(std::min(m_param1, 0x8888888)) * 15));
        break;
    case 1:
        // The product is taken in 64 bits so that it cannot overflow before the division, which
        // drops the fraction: 45 hit points at 50 percent give 22 ticks.
        m_duration = FromNow(
            now, std::min<int64_t>(rest, static_cast<int64_t>(creature->m_baseStats.m_hitPoints) * m_param1 / 100));
        break;
    case 2:
    case 3:
        if (LastingTiming(m_timing)) m_duration = FromNow(now, Forever());
        break;
    default:
        // The answer is not needed here: the base version returns false and leaves the duration
        // alone, and the disease's version sets m_duration itself.
        CutOwnForm(now);
        break;
    }
}

void CGameEffectOverTime::KeepLasting() {
    const int16_t form = Low16(m_param2);
    // An effect with ticks left returns here, so its expiry is not pushed on at each rebuild; only
    // one that has run out gets a new Forever() counted from now.
    if ((form != 2 && form != 3) || !LastingTiming(m_timing) || TicksLeft(*this) > 0) return;
    m_duration = FromNow(WorldTime(), Forever());
}

// Forms 0 and 1 set the amount alone and leave mode, period and period amount as the engine was
// made; forms 2 to 4 choose the mode themselves with an amount of 1. The caller decides what to do
// with an engine for which this answers false.
bool CGameEffectOverTime::Schedule(CPersistantEffectDamage& engine, const CGameSprite& creature) const {
    switch (m_param2) {
    case 0:
        engine.m_amount = Low16(m_param1);
        return true;
    case 1:
        // The same share of the hit points that OnAddSpecific uses for the duration, cut to 16
        // bits: 80 hit points at 25 percent give an amount of 20.
        engine.m_amount =
            Low16(static_cast<int32_t>(static_cast<int64_t>(creature.m_baseStats.m_hitPoints) * m_param1 / 100));
        return true;
    case 2:
        engine.m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_SECOND;
        engine.m_amount = 1;
        engine.m_periodAmount = Low16(m_param1);
        return true;
    case 3:
        engine.m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD;
        engine.m_amount = 1;
        engine.m_period = Low16(m_param1);
        return true;
    // As form 3, but with a period amount as well: a first parameter of 5 and a third of 2 give a
    // period of 5 and a period amount of 2.
    case 4:
        engine.m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD;
        engine.m_amount = 1;
        engine.m_period = Low16(m_param1);
        engine.m_periodAmount = Low16(m_param3);
        return true;
    default:
        return false;
    }
}

void CGameEffectOverTime::SlowDown(CPersistantEffectDamage& engine) const {
    if (m_param4 != 0) engine.SlowPoison(m_param4);
}

namespace {

// Poison and regeneration share their forms; the poison acts for its source.
template <class ENGINE> void Start(CGameEffectOverTime& effect, CGameSprite* creature, int32_t sourceId) {
    // This must come before TicksLeft is read below, or a lasting effect loaded with no time left
    // would hand its engine a spent m_remaining.
    effect.KeepLasting();
    auto* engine = new ENGINE();
    // A form outside 0 to 4 makes an engine with no time, which would deal nothing: none is kept.
    const bool kept = effect.Schedule(*engine, *creature);
    engine->m_sourceId = sourceId;
    engine->m_remaining = TicksLeft(effect);
    effect.SlowDown(*engine);
    // The icon is shown for an unknown form too, although its engine is then deleted.
    if (effect.m_special != 0) creature->AddPortraitIcon(effect.m_special);
    // The phase comes from the creation time because the engine is new at every rebuild; a counter
    // that began afresh each time would lose the progress made towards the next period.
    engine->SetPeriodCounter(static_cast<uint32_t>(effect.m_creationTime));
    if (kept)
        Append(creature, engine);
    else
        delete engine;
}

} // namespace

CGameEffect* CGameEffectPoison::Copy() { return CopyAs<CGameEffectPoison>(0); }
CGameEffect* CGameEffectRegeneration::Copy() { return CopyAs<CGameEffectRegeneration>(0); }
CGameEffect* CGameEffectDisease::Copy() { return CopyAs<CGameEffectDisease>(0); }

int CGameEffectPoison::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The state is set ahead of Start and whatever the form, so it also stands when Start keeps no
    // engine.
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() | STATE_POISONED);
    Start<CPersistantEffectPoison>(*this, creature, m_sourceId);
    return 1;
}

int CGameEffectRegeneration::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    Start<CPersistantEffectRegeneration>(*this, creature, -1);
    return 1;
}

bool CGameEffectDisease::CutOwnForm(uint32_t now) {
    if (Low16(m_param2) == CPersistantEffectDamage::MODE_DISEASE_SPELL) {
        // Unlike forms 0 and 1 this takes no minimum with the time left: the effect gets six
        // seconds from now whatever duration it came with.
        m_duration = FromNow(now, 6 * CPersistantEffect::TICKS_PER_SECOND);
        return true;
    }
    if (Low16(m_param2) == CPersistantEffectDamage::MODE_DISEASE_SPELL_2) {
        // A first parameter of 3 gives 18 seconds' worth of ticks. The 64-bit product cannot
        // overflow, and FromNow clamps it to 32 bits.
        m_duration = FromNow(now, static_cast<int64_t>(m_param1) * 6 * CPersistantEffect::TICKS_PER_SECOND);
        return true;
    }
    return false;
}

int CGameEffectDisease::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& live = creature->m_derivedStats;
    CDerivedStats& bonus = creature->m_bonusStats;
    // The loss goes to the bonus statistics, not the live ones. Going through uint16_t makes the
    // subtraction wrap instead of overflowing: a bonus of 0 less 3 becomes -3, and a negative
    // first parameter raises the ability.
    const auto lower = [&](short id) {
        bonus.SetAtOffset(
            id, static_cast<int16_t>(static_cast<uint16_t>(bonus.GetAtOffset(id)) - static_cast<uint16_t>(m_param1)));
    };
    const auto slow = [&] { live.SetGeneralState(live.GetGeneralState() | STATE_SLOWED); };
    switch (m_param2) {
    case 0:
    case 1:
    case 2:
    case 3: {
        KeepLasting();
        auto* engine = new CPersistantEffectDisease();
        // The answer can be dropped because the case labels admit only forms 0 to 3, and Schedule
        // returns true for each of them.
        Schedule(*engine, *creature);
        engine->m_sourceId = m_sourceId;
        engine->m_remaining = TicksLeft(*this);
        // Only the every-few-seconds form keeps the phase of its creation.
        if (m_param2 == 3) engine->SetPeriodCounter(static_cast<uint32_t>(m_creationTime));
        SlowDown(*engine);
        Append(creature, engine);
        break;
    }
    case 4:
        lower(CDerivedStats::OFFSET_STR);
        break;
    case 5:
        lower(CDerivedStats::OFFSET_DEX);
        break;
    case 6:
        lower(CDerivedStats::OFFSET_CON);
        break;
    case 7:
        lower(CDerivedStats::OFFSET_INT);
        break;
    case 8:
        lower(CDerivedStats::OFFSET_WIS);
        break;
    case 9:
        lower(CDerivedStats::OFFSET_CHR);
        break;
    case 10:
        slow();
        break;
    case 13:
        lower(CDerivedStats::OFFSET_STR);
        lower(CDerivedStats::OFFSET_DEX);
        lower(CDerivedStats::OFFSET_CHR);
        slow();
        break;
    case CPersistantEffectDamage::MODE_DISEASE_SPELL:
    case CPersistantEffectDamage::MODE_DISEASE_SPELL_2: {
        // The return comes before the engine, the portrait icon and the diseased state, so such an
        // effect leaves none of them behind.
        if (m_param1 <= 0) {
            m_done = 1;
            return 1;
        }
        auto* engine = new CPersistantEffectDisease();
        engine->m_mode = static_cast<int16_t>(m_param2);
        engine->m_amount = 6;
        engine->m_period = 6;
        engine->SetPeriodCounter(static_cast<uint32_t>(m_creationTime));
        engine->m_remaining = TicksLeft(*this);
        if (m_resource.IsValid()) {
            engine->m_resource = m_resource;
        } else {
            // The source's own spell with a "B" stands for the one cast each period.
            engine->m_resource = m_sourceRes;
            engine->m_resource += CString("B");
        }
        engine->m_sourceId = m_sourceId;
        Append(creature, engine);
        live.SetSpellState(SPELL_STATE_DISEASE_SPELL);
        SlowDown(*engine);
        break;
    }
    // A form without a case of its own still gets the icon and the diseased state below.
    default:
        break;
    }
    if (m_special != 0) creature->AddPortraitIcon(m_special);
    live.SetSpellState(SPELL_STATE_DISEASED);
    return 1;
}

// -- Slow poison and the cures -----------------------------------------------------------------

CGameEffect* CGameEffectSlowPoison::Copy() { return CopyAs<CGameEffectSlowPoison>(0); }
CGameEffect* CGameEffectCurePoison::Copy() { return CopyAs<CGameEffectCurePoison>(0); }
CGameEffect* CGameEffectCureDisease::Copy() { return CopyAs<CGameEffectCureDisease>(0); }

int CGameEffectSlowPoison::ApplyEffect(CGameSprite* creature) {
    // Set before the check, so an effect with a refused factor ends as well.
    m_done = 1;
    // A factor below 1 would divide by nothing or speed the poison up.
    if (creature == nullptr || m_param1 < 1) return 1;
    for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = list->GetNext(pos);
            // The factor is stored in the effect because its engine is made anew at each rebuild,
            // where SlowDown reads it. A second slow poison replaces the factor instead of
            // multiplying it: 2 and then 3 leave 3.
            if (effect != nullptr && effect->m_opcode == CGameEffectPoison::OPCODE) effect->m_param4 = m_param1;
        }
    // Engines already made do not look at the effect again, so those in both engine lists are
    // slowed directly.
    creature->m_persistentEffects.SlowPoison(CPersistantEffect::KIND_POISON, m_param1);
    creature->m_derivedStats.m_persistantEffects.SlowPoison(CPersistantEffect::KIND_POISON, m_param1);
    return 1;
}

int CGameEffectCurePoison::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // With the effects gone no later rebuild can make new engines from them; the two calls that
    // follow end the engines already running.
    RemoveFromBoth(creature, CGameEffectPoison::OPCODE, -1, false);
    creature->m_persistentEffects.RemoveAllOfType(CPersistantEffect::KIND_POISON);
    creature->m_derivedStats.m_persistantEffects.RemoveAllOfType(CPersistantEffect::KIND_POISON);
    RemoveFromBoth(creature, OPCODE_PORTRAIT_ICON, ICON_POISONED, false);
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() &
                                             ~CGameEffectPoison::STATE_POISONED);
    // The bit is cleared in the base statistics as well as the live ones, so that a poisoned state
    // stored there does not outlast the cure.
    creature->m_baseStats.m_generalState &= ~CGameEffectPoison::STATE_POISONED;
    return 1;
}

int CGameEffectCureDisease::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // The same order as for poison: first the effects that would make new engines, then the
    // engines in both lists.
    RemoveFromBoth(creature, CGameEffectDisease::OPCODE, -1, false);
    creature->m_persistentEffects.RemoveAllOfType(CPersistantEffect::KIND_DISEASE);
    creature->m_derivedStats.m_persistantEffects.RemoveAllOfType(CPersistantEffect::KIND_DISEASE);
    creature->m_baseStats.m_generalState &= ~STATE_FEEBLEMINDED;
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() & ~STATE_FEEBLEMINDED);
    // The state bit is already down in both sets of statistics; this takes away the effects that
    // could set it again, from the timed list first.
    RemoveFromBoth(creature, OPCODE_FEEBLEMINDEDNESS, -1, true);
    return 1;
}
