// The effects that move a creature to another area.
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"

CGameEffect* CGameEffectJumpToArea::Copy() { return CopyAs<CGameEffectJumpToArea>(0); }

int CGameEffectJumpToArea::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The source point is the arrival point in the named area; the target point is where the
    // creature set out from, which a timed move keeps.
    creature->JumpToArea(m_resource.GetResRefStr(), m_sourcePoint, static_cast<int16_t>(m_param2),
                         static_cast<int16_t>(m_param1), 0, m_targetPoint);
    // A creature still on its way (a delay, an area not loaded) has its jump tried again on the
    // next application, where a creature in no area is refused and stays in its move list.
    if (creature->m_pArea != nullptr && creature->m_pArea->m_resRef == m_resource) m_done = 1;
    return 1;
}
