#include "screens/vanscreenworldmap.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"

CScreenWorldMap::CScreenWorldMap() {}

CScreenWorldMap::~CScreenWorldMap() {}

void CScreenWorldMap::StartWorldMap(int mode, int direction, uint8_t flag) {
    m_nStartMode = mode;
    m_nStartDirection = direction;
    m_bStartFlag = flag;
    m_bStarted = 1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    m_nLinkPosition = game->m_nCurrentWorldMapLink;
    m_currentArea = game->m_currentWorldMapArea;
    if (mode != 1 || m_nLinkPosition != -1) return;
    CWorldMap& map = game->m_worldMap;
    switch (direction) {
    case LEAVE_SOUTH:
        map.LeaveAreaSouth(0, m_currentArea);
        break;
    case LEAVE_WEST:
        map.LeaveAreaWest(0, m_currentArea);
        break;
    case LEAVE_NORTH:
        map.LeaveAreaNorth(0, m_currentArea);
        break;
    case LEAVE_EAST:
        map.LeaveAreaEast(0, m_currentArea);
        break;
    default:
        break;
    }
}
