// Effects aimed at a container: a container keeps no effect list; it performs the few effects
// that mean something to it at once and deletes the effect.
#include <cstdint>

#include "area/careaeffects.h"
#include "area/cgamecontainer.h"
#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"

void CGameContainer::AddEffect(CGameEffect* effect, uint8_t, int, int) {
    AreaEffect::Perform(*this, effect, m_useRoll, &CGameContainer::Knock, &CGameContainer::DetectTrap);
}

void CGameContainer::Knock() {
    if (m_lockDifficulty == LOCK_UNPICKABLE) {
        if (m_keyType.IsValid()) {
            const bool noText = m_lockpickString == 0 || m_lockpickString == static_cast<uint32_t>(-1);
            AreaEffect::ShowOver(m_id,
                                 noText ? AreaEffect::STRREF_LOCK_TOO_HARD : static_cast<int32_t>(m_lockpickString));
            return;
        }
        if ((m_dwFlags & FLAG_LOCKED) == 0) AreaEffect::ShowOver(m_id, AreaEffect::STRREF_NOTHING_TO_KNOCK);
        Post(new CMessageUnlock(m_dwFlags & ~FLAG_LOCKED, m_id, m_id));
        return;
    }
    m_dwFlags &= ~FLAG_LOCKED;
    Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
}

void CGameContainer::DetectTrap(const CGameEffect& effect) {
    // A container has no detectable bit: every trap within the difficulty can be found.
    switch (AreaEffect::DetectTrap(*this, m_trap, true, effect)) {
    case AreaEffect::TrapDetection::NONE:
        return;
    case AreaEffect::TrapDetection::REFRESH:
        SetDrawPoly(TRAP_HIGHLIGHT);
        return;
    case AreaEffect::TrapDetection::FOUND:
        Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
        SetDrawPoly(TRAP_HIGHLIGHT);
        Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
        return;
    }
}
