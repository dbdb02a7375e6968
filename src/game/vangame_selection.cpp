// Selecting and unselecting creatures in the world.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

bool ShiftHeld() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    return world != nullptr && world->GetShiftKey() != 0;
}

} // namespace

bool CVanGame::SelectCharacter(int id, uint8_t playSound) {
    if (id == -1) return false;
    if (GetCharacterPortraitNum(id) == -1 && m_allies.Find(id) == nullptr && m_lstFamiliars.Find(id) == nullptr)
        return false;
    CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (creature == nullptr) return false;
    if (creature->m_bSelected != 0 && !ShiftHeld()) {
        creature->Unselect();
    } else {
        CGameArea* shown = GetVisibleArea();
        const bool elsewhere = creature->m_pArea != shown;
        // A selection never spans two areas.
        if (!(elsewhere && m_group.GetCount() > 0) && creature->Orderable(0) && creature->m_pArea != nullptr) {
            if (elsewhere) {
                for (uint8_t slot = 0; slot < MAX_AREAS; ++slot) {
                    if (m_gameAreas[slot] != creature->m_pArea) continue;
                    if (shown != nullptr) {
                        shown->m_iPicked = -1;
                        shown->m_nToolTip = 0;
                    }
                    SetVisibleArea(slot);
                    break;
                }
            }
            creature->Select();
        }
    }
    if (playSound != 0 && creature->Orderable(0)) creature->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
    return true;
}

void CVanGame::UnselectAll() {
    const int count = m_group.GetCount();
    int32_t* members = m_group.GetGroupList();
    for (int i = 0; i < count; ++i) {
        CGameSprite* creature = CGameSprite::FindByHandle(members[i]);
        if (creature != nullptr) {
            creature->Unselect();
        } else {
            m_group.Remove(members[i]);
        }
    }
    delete[] members;
}

void CVanGame::SelectToolbar() {
    m_gameState = 0;
    m_buttonArray.m_nSelectedButton = CVanButtonArray::BUTTON_NONE;
    const int count = m_group.GetCount();
    int32_t state = CVanButtonArray::STATE_NONE;
    if (count > 1) {
        state = CVanButtonArray::STATE_GROUP;
    } else if (count == 1) {
        int32_t* members = m_group.GetGroupList();
        CGameSprite* creature = CGameSprite::FindByHandle(members[0]);
        delete[] members;
        if (creature != nullptr) {
            const CAIObjectType& type = *creature->GetAIType();
            uint8_t classId = type.GetClass();
            uint8_t active = classId;
            uint8_t inactive = classId;
            type.GetActiveInactiveClasses(active, inactive);
            // A dual-classed creature whose old class is not usable yet has the orders of its new one.
            if (active != inactive && type.IsUsableSubClass(inactive, 1) == 0) classId = active;
            if (classId == 1 || classId == 19)
                state = CVanButtonArray::STATE_MAGE;
            else if (classId >= 2 && classId <= CVanButtonArray::STATE_SHAMAN && classId != 19)
                state = classId;
            else if (classId == CLASS_NO_ORDERS)
                state = CVanButtonArray::STATE_NONE;
            else
                state = CVanButtonArray::STATE_CONTROLLED;
        }
    }
    m_buttonArray.SetState(state);
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr) world->StopContainer();
}
