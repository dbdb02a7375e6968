// Effects aimed at a region: a region keeps no effect list and makes no use roll; it performs
// the few effects that mean something to it at once and deletes the effect.
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/careaeffects.h"
#include "area/cgametrigger.h"
#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"
#include "net/cmessageworld.h"

namespace {

constexpr int32_t OPCODE_SCREEN_SHAKE = 269;
constexpr int32_t TICKS_PER_SECOND = 15;

// A region shakes the screen for the effect's duration in seconds, as strongly as the low byte
// of parameter 1 across and, turned over when parameter 2 is 1, down.
void ShakeScreen(int32_t regionId, const CGameEffect& effect) {
    const int64_t ticks = static_cast<int64_t>(effect.m_duration) * TICKS_PER_SECOND;
    const auto steps = static_cast<uint16_t>(ticks < 0 ? 0 : (ticks > UINT16_MAX ? UINT16_MAX : ticks));
    const auto across = static_cast<int8_t>(effect.m_param1 & 0xFF);
    const auto down = static_cast<int8_t>(effect.m_param2 == 1 ? -across : across);
    CMessage* message = new CMessageScreenShake(steps, across, down, 1, regionId, regionId);
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

} // namespace

void CGameTrigger::AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) {
    AddEffectAtDepth(effect, list, force, resolve, 0);
}

void CGameTrigger::AddEffectAtDepth(CGameEffect* effect, uint8_t list, int force, int resolve, int depth) {
    if (effect == nullptr) return;
    switch (effect->m_opcode) {
    case AreaEffect::OPCODE_SUMMON:
        AreaEffect::Summon(*this, *effect);
        break;
    case AreaEffect::OPCODE_RANDOM_SUMMON:
        AreaEffect::RandomSummon(*this, *effect);
        break;
    case AreaEffect::OPCODE_CAST_SPELL:
    case AreaEffect::OPCODE_CAST_SPELL_POINT:
        AreaEffect::Cast(*this, *effect);
        break;
    case AreaEffect::OPCODE_DETECT_TRAPS:
        if (!IsSwitchedOff()) DetectTrap(*effect);
        break;
    case AreaEffect::OPCODE_EFFECT_FILE:
        if (CGameEffect* stored = AreaEffect::FromEffectFile(*effect, depth))
            AddEffectAtDepth(stored, list, force, resolve, depth + 1);
        break;
    case OPCODE_SCREEN_SHAKE:
        ShakeScreen(m_id, *effect);
        break;
    case AreaEffect::OPCODE_CLEAN_AIR:
        AreaEffect::CleanAir(*this, *effect);
        break;
    default:
        break;
    }
    delete effect;
}

void CGameTrigger::DetectTrap(const CGameEffect& effect) {
    switch (AreaEffect::DetectTrap(*this, m_trap, (m_dwFlags & FLAG_DETECTABLE) != 0, effect)) {
    case AreaEffect::TrapDetection::NONE:
        return;
    case AreaEffect::TrapDetection::REFRESH:
        SetDrawPoly(AreaEffect::TRAP_HIGHLIGHT);
        return;
    case AreaEffect::TrapDetection::FOUND:
        Post(new CMessageTriggerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
        SetDrawPoly(AreaEffect::TRAP_HIGHLIGHT);
        return;
    }
}
