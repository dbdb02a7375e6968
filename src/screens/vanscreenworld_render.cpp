// The world screen's drawing step: the visible area's frame.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

void CScreenWorld::TimerSynchronousUpdate() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || game->m_visibleArea >= CVanGame::MAX_AREAS) return;
    CGameArea* area = game->m_gameAreas[game->m_visibleArea];
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    // A view that was never given a place on the screen shows the area over the whole screen.
    if (view.m_rectScreen.Width() <= 0 || view.m_rectScreen.Height() <= 0)
        view.SetViewPort(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT));
    area->RenderZoomed();
}
