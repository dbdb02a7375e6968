// The world screen's drawing step: the visible area's frame.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

void CScreenWorld::TimerSynchronousUpdate() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    if (game->m_visibleArea < CVanGame::MAX_AREAS && game->m_gameAreas[game->m_visibleArea] != nullptr)
        SaveScreen(game->m_gameAreas[game->m_visibleArea]);
    // The session's step comes after the area was drawn: a pending save photographs this frame.
    CKorvanEngine::TimerSynchronousUpdate();
}

void CScreenWorld::SaveScreen(CGameArea* area) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (area == nullptr && game != nullptr) area = game->GetVisibleArea();
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    // A view that was never given a place on the screen shows the area over the whole screen.
    if (view.m_rectScreen.Width() <= 0 || view.m_rectScreen.Height() <= 0)
        view.SetViewPort(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT));
    area->RenderZoomed();
}
