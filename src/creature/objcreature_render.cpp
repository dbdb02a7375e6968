// Drawing a creature: its animation's frame at its position, lit by the area, outlined in the
// colour of its side; and the orv's choice among its attack moves.
#include "animation/objanimation.h"
#include "animation/objanimationmonster.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

int16_t CGameSprite::OrvAttack(int w, int16_t& shootGroup, char& shootSplit) {
    if (w <= 24) return SEQ_ATTACK_SLASH;
    if (w <= 49) return SEQ_ATTACK_BACKSLASH;
    if (w <= 74) return SEQ_ATTACK_JAB;
    if (w <= 87) {
        shootGroup = CGameAnimationTypeMonster::SEQ_SHOOT1_BAM;
        shootSplit = CGameAnimationTypeMonster::SEQ_SHOOT1_SPLIT;
    } else {
        shootGroup = CGameAnimationTypeMonster::SEQ_SHOOT2_BAM;
        shootSplit = CGameAnimationTypeMonster::SEQ_SHOOT2_SPLIT;
    }
    return SEQ_SHOOT;
}

void CGameSprite::Render(CGameArea* area, CVidMode* mode) {
    if (area == nullptr || m_animation == nullptr || m_pArea != area) return;
    CGameAnimationType* animation = m_animation;
    CVantorix& view = area->m_cVantorix;
    CRect rectFx;
    CPoint reference;
    animation->CalculateFxRect(rectFx, reference, m_posZ);
    CRect bounds;
    animation->CalculateGCBoundsRect(bounds, m_pos, reference, m_posZ, rectFx.Width(), rectFx.Height());
    // Only a frame that meets the view is drawn.
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    const CRect& port = view.m_rectViewPort;
    if (bounds.left >= viewX + port.Width() || bounds.right < viewX || bounds.top >= viewY + port.Height() ||
        bounds.bottom < viewY)
        return;
    uint32_t flags = RENDER_TINTED;
    const CVanGame* game = Game();
    if (game != nullptr && game->m_options.m_bNearestNeighbourScaling != 0) flags |= RENDER_NEAREST;
    const uint32_t tint = area->GetTintColor(CPoint(m_pos.x, m_pos.y + m_posZ), m_listType);
    animation->Render(&view, mode, rectFx, m_pos, reference, flags, tint, bounds, 0, 0, m_posZ, 0, this);
}
