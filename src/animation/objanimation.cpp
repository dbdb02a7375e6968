#include "animation/objanimation.h"

#include "animation/objanimationeffect.h"

#include <cstring>

int32_t CGameAnimationType::MIRROR_BAM = 0;

CGameAnimationType* CGameAnimationType::SetAnimationType(uint16_t id, const uint8_t* colors, uint16_t facing) {
    if ((id & FAMILY_MASK) == FAMILY_NONE) return nullptr;
    if ((id & FAMILY_MASK) == FAMILY_EFFECT) return new CGameAnimationTypeEffect(id, colors, facing);
    auto* animation = new CGameAnimationType();
    animation->m_animationID = id;
    if (colors != nullptr) memcpy(animation->m_colors, colors, COLOR_COUNT);
    if ((id & FAMILY_MASK) == FAMILY_FLYING) animation->m_listType = LIST_FLIGHT;
    animation->ChangeDirection(static_cast<int16_t>(facing & 0xF));
    return animation;
}
