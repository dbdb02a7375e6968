// Visual effects a script starts at a point or at an object, here and on the other machines.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagevef.h"

namespace {

// The height the other machines are given for a script's effect.
constexpr int16_t SCRIPT_EFFECT_HEIGHT = 32;

} // namespace

int16_t CGameAIBase::CreateVisualEffect() {
    if (m_pArea == nullptr) return ACTION_ERROR;
    CGameArea* area = m_pArea;
    CVanGame* game = Game();
    if (GetObjectType() == TYPE_GAME_AI && game != nullptr && game->GetVisibleArea() != nullptr)
        area = game->GetVisibleArea();
    CPoint position = m_curAction.m_point;
    CVisualEffect::Load(m_curAction.m_string1, area, position, -1, CPoint(-1, -1), 0, 0, -1);
    Post(new CMessageStartVEF(CResRef(m_curAction.m_string1), area->m_resRef.GetResRefStr(), position, position,
                              SCRIPT_EFFECT_HEIGHT, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::CreateVisualEffectObject(CGameAIBase* target) {
    if (target == nullptr || m_pArea == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    CPoint position = target->m_pos;
    CVisualEffect::Load(m_curAction.m_string1, visible, position, -1, CPoint(-1, -1), 0, 0, -1);
    Post(new CMessageStartVEF(CResRef(m_curAction.m_string1), m_pArea->m_resRef.GetResRefStr(), position, position,
                              SCRIPT_EFFECT_HEIGHT, m_id, m_id));
    return ACTION_DONE;
}
