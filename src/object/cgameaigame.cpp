/*
 * Enters the game and area script objects in the object table on construction, then types them,
 * and answers every save request with yes and reason -1.
 */
#include "object/cgameaigame.h"

#include "object/cgameobjectarray.h"

CGameAIGame::CGameAIGame() {
    CGameObjectArray::Add(&m_id, this, 0);
    m_objectType = TYPE_GAME_AI;
}

bool CGameAIGame::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

CGameAIArea::CGameAIArea() {
    CGameObjectArray::Add(&m_id, this, 0);
    m_objectType = TYPE_AREA_AI;
}

bool CGameAIArea::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}
