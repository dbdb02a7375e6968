#include "area/cgamedoor.h"

CGameDoor::CGameDoor() : m_dwFlags(0), m_drawPoly(0) { m_objectType = TYPE_DOOR; }

bool CGameDoor::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}
