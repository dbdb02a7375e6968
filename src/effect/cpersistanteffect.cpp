// The engine lists' passes and the engines that act once a second: poison, disease,
// regeneration and the repeating effect file.
#include "effect/cpersistanteffect.h"

#include <algorithm>
#include <climits>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffectfile.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr uint32_t DAMAGE_KIND_POISON = 0x00200000;
constexpr uint32_t DAMAGE_KIND_DISEASE = 0x00400000;

// Runs one pass over an engine list and deletes the engines that have ended. With a passCounter,
// every engine starts from the list's count instead of its own, so all of them come due on the
// same pass.
template <class LIST> void RunPass(LIST& list, CGameSprite* creature, int ticks, const int32_t* passCounter) {
    // The last engine of the pass is fixed before it starts: one an engine adds waits for the next.
    const POSITION last = list.GetTailPosition();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        // GetNext moves pos on before the engine runs, so removing the entry at the saved position
        // does not disturb the walk.
        CPersistantEffect* engine = list.GetNext(pos);
        if (at == last) pos = nullptr;
        if (engine != nullptr && engine->m_removed == 0) {
            if (passCounter != nullptr) engine->m_tickCounter = *passCounter;
            engine->AIUpdate(creature, ticks);
            // m_removed is tested again because the engine's own update may have led to its being
            // marked.
            if (engine->m_removed == 0 && engine->m_done == 0) continue;
        }
        list.RemoveAt(at);
        delete engine;
    }
}

template <class LIST> void EndAllOfType(LIST& list, int16_t type) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CPersistantEffect* engine = list.GetNext(pos);
        // The engine is only marked; the next pass deletes it without running it. That lets this
        // be called while a pass is under way, when deleting at once could free the engine that is
        // running.
        if (engine != nullptr && engine->m_type == type) engine->m_removed = 1;
    }
}

template <class LIST> void SlowAllOfType(LIST& list, int16_t type, int factor) {
    if (type != CPersistantEffect::KIND_POISON && type != CPersistantEffect::KIND_DISEASE &&
        type != CPersistantEffect::KIND_REGENERATION && type != CPersistantEffect::KIND_REPEATING)
        return;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CPersistantEffect* engine = list.GetNext(pos);
        if (engine == nullptr || engine->m_type != type || engine->m_removed != 0) continue;
        // Only the once-a-second family has a rate to slow; an engine of another class is left
        // alone.
        if (auto* damage = dynamic_cast<CPersistantEffectDamage*>(engine)) damage->SlowPoison(factor);
    }
}

// Another creature's time stop holds this one still unless it is immune.
bool HeldByTimeStop(const CGameSprite* creature) {
    const CVanGame* game = Game();
    if (game == nullptr || game->m_nTimeStop == 0) return false;
    if (game->m_timeStopCasterId == creature->m_id) return false;
    return creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t Narrow(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

} // namespace

// -- Lists

int CPersistantEffectList::AIUpdate(CGameSprite* creature, int ticks) {
    RunPass(*this, creature, ticks, nullptr);
    return GetCount();
}

void CPersistantEffectList::RemoveAllOfType(int16_t type) { EndAllOfType(*this, type); }

void CPersistantEffectList::SlowPoison(int16_t type, int factor) { SlowAllOfType(*this, type, factor); }

void CPersistantEffectList::DeleteAll() {
    while (!IsEmpty())
        delete RemoveHead();
}

void CPersistantEffectListRegenerated::AIUpdate(CGameSprite* creature, int ticks) {
    RunPass(*this, creature, ticks, &m_passCounter);
    // Counted after the pass, so every engine in it saw the same value.
    ++m_passCounter;
}

void CPersistantEffectListRegenerated::RemoveAllOfType(int16_t type) { EndAllOfType(*this, type); }

void CPersistantEffectListRegenerated::SlowPoison(int16_t type, int factor) {
    if (IsEmpty()) return;
    SlowAllOfType(*this, type, factor);
}

// -- The engine base

void CPersistantEffect::SetPeriodCounter(uint32_t start) {
    // A period of zero or less has no position within it, and zero would divide by zero below.
    if (m_period <= 0) {
        m_periodCounter = 0;
        return;
    }
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    const uint32_t seconds = (now - start) / static_cast<uint32_t>(TICKS_PER_SECOND);
    // Places the engine where it would stand had it run since start: with a period of 5 and 12
    // whole seconds gone, the counter is 2, so the next period ends after 3 more seconds.
    m_periodCounter = static_cast<int16_t>(seconds % static_cast<uint32_t>(m_period));
}

// -- The once-a-second family

void CPersistantEffectDamage::SlowPoison(int factor) {
    // Zero would divide by zero below, and a negative factor would turn the period negative.
    if (factor <= 0) return;
    // The factor is a whole 32-bit effect parameter: multiply wide, then keep the period a period.
    const int64_t wide = static_cast<int64_t>(m_period) * factor;
    const int32_t period = Narrow(static_cast<int32_t>(std::clamp<int64_t>(wide, INT16_MIN, INT16_MAX)));
    // An engine that gave its amount every second now gives a smaller one every period. With
    // m_periodAmount 6, m_period 1 and factor 3 it gives 2 points every 3 seconds. The floor of 1
    // keeps a large factor from reducing the amount to nothing.
    if (m_mode == MODE_AMOUNT_A_SECOND) {
        m_periodAmount = static_cast<int16_t>(std::max(1, m_periodAmount / factor));
        m_mode = MODE_AMOUNT_A_PERIOD;
    } else {
        m_amount = static_cast<int16_t>(std::max(1, m_amount / factor));
    }
    m_period = static_cast<int16_t>(period);
}

// Turns elapsed ticks into whole seconds, takes the ticks off the remaining time and hands the
// seconds to DoSeconds. Two clocks are at work: m_tickCounter finds the second boundary across
// short steps, while ticks measures the length of this one. A creature held by time stop, or an
// engine paused by a cut scene, returns before either moves, so no duration is lost.
void CPersistantEffectDamage::AIUpdate(CGameSprite* creature, int ticks) {
    if (creature == nullptr || HeldByTimeStop(creature)) return;
    if (StopsInCutScene() && InCutScene()) return;

    m_tickCounter += TickStep();
    const bool due = m_tickCounter % TICKS_PER_SECOND == 0;
    if (due) m_tickCounter = 0;
    int64_t seconds = ticks / TICKS_PER_SECOND + (due ? 1 : 0);

    const int32_t before = m_remaining;
    const int64_t after = static_cast<int64_t>(before) - ticks;
    bool expires;
    // This is so only when ticks is negative; the engine is then treated as expired instead of
    // gaining time.
    if (after > before) {
        m_remaining = 0;
        expires = true;
    } else {
        m_remaining = static_cast<int32_t>(std::max<int64_t>(after, INT32_MIN));
        expires = m_remaining <= 0;
    }
    // A step shorter than a second acts only when the counter comes due, and then for exactly one
    // second.
    if (!expires && ticks < TICKS_PER_SECOND) {
        if (!due) return;
        seconds = 1;
    }
    if (expires) {
        // RunPass deletes the engine after this call returns, so the last seconds below are still
        // carried out.
        m_done = 1;
        // The seconds the engine still lived in this step: the whole seconds of the ticks it had
        // left, and the one due on the counter. One that had nothing left gives at most the due
        // second.
        const int64_t lived = before > 0 ? std::min<int64_t>(before, std::max(ticks, 0)) : 0;
        // A long step must not pay for time after the end: with two and a half seconds left and a
        // step of ten, this gives 2, plus 1 if the counter was due.
        seconds = lived / TICKS_PER_SECOND + (due ? 1 : 0);
    }
    seconds = std::min<int64_t>(seconds, MaxSeconds());
    if (seconds <= 0) return;
    DoSeconds(creature, static_cast<int32_t>(seconds));
}

void CPersistantEffectDamage::DoSeconds(CGameSprite* creature, int32_t seconds) {
    for (int32_t second = 0; second < seconds; ++second) {
        switch (m_mode) {
        case MODE_ONE_A_SECOND:
            if (m_amount <= 0) {
                m_done = 1;
                return;
            }
            GivePoints(creature, 1);
            break;
        case MODE_AMOUNT_A_SECOND:
            GivePoints(creature, m_periodAmount);
            break;
        case MODE_AMOUNT_A_PERIOD:
            // The counter goes up before the test, so with a period of 3 starting from 0 the
            // points come on the third second.
            if (++m_periodCounter >= m_period) {
                m_periodCounter = 0;
                GivePoints(creature, m_periodAmount);
            }
            break;
        default:
            break;
        }
        // Asked after every second, so a step of several seconds ends early once the creature has
        // reached the limit.
        if (Stops(creature)) return;
    }
}

void CPersistantEffectDamage::GivePoints(CGameSprite* creature, int32_t points) {
    auto* damage = new CGameEffectDamage();
    damage->m_opcode = CGameEffectDamage::OPCODE;
    damage->m_param1 = points;
    damage->m_param2 = static_cast<int32_t>(DAMAGE_KIND_POISON);
    damage->m_sourceId = m_sourceId;
    damage->m_targetId = creature->m_id;
    creature->AddEffect(damage, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

bool CPersistantEffectDamage::Stops(CGameSprite* creature) const { return creature->m_baseStats.m_hitPoints <= 0; }

void CPersistantEffectRegeneration::GivePoints(CGameSprite* creature, int32_t points) {
    auto* heal = new CGameEffectHeal();
    heal->m_opcode = CGameEffectHeal::OPCODE;
    heal->m_param1 = points;
    heal->m_param2 = 0;
    heal->m_sourceId = -1;
    heal->m_targetId = -1;
    creature->AddEffect(heal, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

bool CPersistantEffectRegeneration::Stops(CGameSprite* creature) const {
    // Healing ends at the derived maximum, which effects can move, not at a base value.
    return creature->m_baseStats.m_hitPoints >=
           creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
}

void CPersistantEffectDisease::DoSeconds(CGameSprite* creature, int32_t seconds) {
    // The modes that cast no spell behave as in the base class.
    if (m_mode != MODE_DISEASE_SPELL && m_mode != MODE_DISEASE_SPELL_2) {
        CPersistantEffectDamage::DoSeconds(creature, seconds);
        return;
    }
    for (int32_t second = 0; second < seconds; ++second) {
        if (++m_periodCounter >= m_period) {
            m_periodCounter = 0;
            auto* damage = new CGameEffectDamage();
            damage->m_opcode = CGameEffectDamage::OPCODE;
            damage->m_param1 = 0;
            damage->m_param2 = static_cast<int32_t>(DAMAGE_KIND_DISEASE);
            // The dice follow the time left, which AIUpdate has already reduced for this step: 200
            // remaining gives 200 / 90 + 1 = 3 dice, and 0 or less gives 1.
            damage->m_diceCount = std::max(m_remaining, 0) / 90 + 1;
            damage->m_diceSize = m_amount;
            damage->m_sourceId = m_sourceId;
            damage->m_targetId = creature->m_id;
            creature->AddEffect(damage, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);

            CGameObject* source = nullptr;
            // The diseased creature casts the spell on itself when the source is unset, cannot be
            // found or is not of the AI base type; the type test is what makes the downcast valid.
            CGameAIBase* caster = creature;
            if (m_sourceId != -1 && CGameObjectArray::GetShare(m_sourceId, &source) == CGameObjectArray::SUCCESS &&
                source != nullptr && (source->GetObjectType() & CGameObject::TYPE_AIBASE) != 0)
                caster = static_cast<CGameAIBase*>(source);
            caster->FireSpell(m_resource, creature, 0, 0xFFFFFFFF, nullptr, 0, 1);
        }
        if (Stops(creature)) return;
    }
}

// Unlike the base class, this does not repeat its work for each second passed in: the first two
// modes act once per call, and seconds only advances the period counter in the third.
void CPersistantEffectApplyEffect::DoSeconds(CGameSprite* creature, int32_t seconds) {
    switch (m_mode) {
    case MODE_ONE_A_SECOND:
        if (m_amount <= 0) {
            m_done = 1;
            return;
        }
        Apply(creature);
        break;
    case MODE_AMOUNT_A_SECOND:
        for (int16_t i = 0; i < m_periodAmount; ++i)
            Apply(creature);
        break;
    case MODE_AMOUNT_A_PERIOD: {
        // Several period ends in one step count as one. With a period of 2 and 5 seconds from 0,
        // the counter wraps twice and stops at 1, yet m_periodAmount copies are applied once.
        bool marked = false;
        for (int32_t second = 0; second < seconds; ++second) {
            if (++m_periodCounter >= m_period) {
                m_periodCounter = 0;
                marked = true;
            }
        }
        if (marked)
            for (int16_t i = 0; i < m_periodAmount; ++i)
                Apply(creature);
        break;
    }
    default:
        break;
    }
}

void CPersistantEffectApplyEffect::Apply(CGameSprite* creature) const {
    // The effect is read anew for each application because the creature is handed the object
    // itself.
    CGameEffectFile file(m_resource);
    CGameEffect* effect = file.GetEffect();
    if (effect == nullptr) return;
    // The points and ids stored in the engine replace whatever the file's effect carried.
    effect->m_sourcePoint = m_effectSourcePoint;
    effect->m_targetPoint = m_effectTargetPoint;
    effect->m_sourceId = m_effectSourceId;
    effect->m_targetId = m_effectTargetId;
    creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}
