// Effects aimed at a region: a region keeps no effect list and makes no use roll; it performs
// the few effects that mean something to it at once and deletes the effect.
#include <cstdint>

#include "area/careaeffects.h"
#include "area/cgametrigger.h"
#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"

void CGameTrigger::AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) {
    AddEffectAtDepth(effect, list, force, resolve, 0);
}

void CGameTrigger::AddEffectAtDepth(CGameEffect* effect, uint8_t list, int force, int resolve, int depth) {
    if (effect == nullptr) return;
    switch (effect->m_opcode) {
    case AreaEffect::OPCODE_SUMMON:
        AreaEffect::Summon(*this, *effect);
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
