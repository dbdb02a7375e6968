#include "animation/objanimation.h"

#include <cstring>

int32_t CGameAnimationType::MIRROR_BAM = 0;

CGameAnimationType* CGameAnimationType::SetAnimationType(uint16_t id, const uint8_t* colors, uint16_t facing) {
    if ((id & FAMILY_MASK) == FAMILY_NONE) return nullptr;
    auto* animation = new CGameAnimationType();
    animation->m_animationID = id;
    if (colors != nullptr) memcpy(animation->m_colors, colors, COLOR_COUNT);
    if ((id & FAMILY_MASK) == FAMILY_FLYING) animation->m_listType = LIST_FLIGHT;
    animation->ChangeDirection(static_cast<int16_t>(facing & 0xF));
    return animation;
}

void CGameAnimationType::LoadRoundSchedules() {
    for (int n = 0; n < ROUND_SCHEDULES; ++n) {
        CString name;
        name.Format("%s%d", ROUND_BASE, n + 1);
        m_roundSchedules[n].SetResRef(CResRef(name));
    }
}

uint8_t CGameAnimationType::GetAttackFrameType(int attacks, int speedRow, int tick) {
    if (attacks < 1 || attacks > ROUND_SCHEDULES || speedRow < 0 || speedRow >= ROUND_SPEED_ROWS) return 0;
    if (tick > ROUND_LAST_TICK) return ROUND_FRAME_DONE;
    if (tick < 0) return 0;
    CResBitmap* bitmap = m_roundSchedules[attacks - 1].GetRes();
    if (bitmap == nullptr || bitmap->Demand() == nullptr) return 0;
    return bitmap->GetPixelValue(tick, speedRow);
}
