// Effects aimed at a door: a door keeps no effect list; it performs the few effects that mean
// something to it at once and deletes the effect.
#include <cstdint>

#include "area/careaeffects.h"
#include "area/cgamedoor.h"
#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"

void CGameDoor::AddEffect(CGameEffect* effect, uint8_t, int, int) {
    AreaEffect::Perform(*this, effect, m_useRoll, &CGameDoor::Knock, &CGameDoor::DetectTrap);
}

void CGameDoor::Knock() {
    if (m_lockDifficulty == AreaEffect::LOCK_UNPICKABLE) {
        // Magic cannot open this lock: the door says so in its own words and keeps it.
        const bool noText = m_lockpickString == 0 || m_lockpickString == static_cast<uint32_t>(-1);
        AreaEffect::ShowOver(m_id, noText ? AreaEffect::STRREF_LOCK_TOO_HARD : static_cast<int32_t>(m_lockpickString));
        Post(new CMessageUnlock(m_dwFlags, m_id, m_id));
        return;
    }
    m_dwFlags &= ~FLAG_LOCKED;
    // The machine that controls the door opens it, for the door itself.
    Post(new CMessageDoorOpen(1, m_id, m_id));
}

void CGameDoor::DetectTrap(const CGameEffect& effect) {
    switch (AreaEffect::DetectTrap(*this, m_trap, (m_dwFlags & FLAG_DETECTABLE) != 0, effect)) {
    case AreaEffect::TrapDetection::NONE:
        return;
    case AreaEffect::TrapDetection::REFRESH:
        SetDrawPoly(AreaEffect::TRAP_HIGHLIGHT);
        return;
    case AreaEffect::TrapDetection::FOUND:
        Post(new CMessageDoorStatus(this, m_id, m_id));
        SetDrawPoly(AreaEffect::TRAP_HIGHLIGHT);
        Post(new CMessageDoorStatus(this, m_id, m_id));
        return;
    }
}
