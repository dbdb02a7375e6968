// The world screen hands mouse input to the visible area.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

// The visible area while the session lets the mouse reach it; null otherwise.
CGameArea* MouseArea() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || (game->m_nInterfacePermissions & CScreenWorld::PERMISSION_MOUSE) == 0) return nullptr;
    if (game->m_visibleArea >= CVanGame::MAX_AREAS) return nullptr;
    return game->m_gameAreas[game->m_visibleArea];
}

template <class Handler> void Forward(const CPoint& point, Handler handler) {
    CGameArea* area = MouseArea();
    if (area != nullptr) (area->*handler)(area->m_cVantorix.ScreenToViewport(point));
}

} // namespace

void CScreenWorld::OnMouseMove(CPoint point) { Forward(point, &CGameArea::OnMouseMove); }
void CScreenWorld::OnLButtonDown(CPoint point) { Forward(point, &CGameArea::OnActionButtonDown); }
void CScreenWorld::OnLButtonUp(CPoint point) { Forward(point, &CGameArea::OnActionButtonUp); }
void CScreenWorld::OnLButtonDblClk(CPoint point) { Forward(point, &CGameArea::OnActionButtonDblClk); }
void CScreenWorld::OnRButtonDown(CPoint point) { Forward(point, &CGameArea::OnFormationButtonDown); }
void CScreenWorld::OnRButtonUp(CPoint point) { Forward(point, &CGameArea::OnFormationButtonUp); }
