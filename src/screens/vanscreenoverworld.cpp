/*
 * Draws the visible area as a backdrop, darkened on request, and passes the button state to the
 * cursor, doing nothing when a needed object is absent.
 */
#include "screens/vanscreenoverworld.h"

#include <lua.hpp>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

} // namespace

CScreenOverWorld::CScreenOverWorld() {
    SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS);
}

void CScreenOverWorld::DrawWorld(bool darken, bool wholeScreenView) {
    CVanGame* game = Session();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    CVidMode* video = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (area == nullptr || video == nullptr) return;
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    // The view port is not put back afterwards, so the area keeps the full-screen one until it is
    // set again.
    if (wholeScreenView) area->m_cVantorix.SetViewPort(screen);
    video->EnableScissoring();
    area->RenderZoomed();
    // Scissoring ends before the fill, so that the dither covers the whole screen and not just the
    // area's clipped part.
    video->DisableScissoring();
    if (darken) CVidMode::FillRect3d(screen, screen, COLOR_DITHER);
}

void CScreenOverWorld::SetCursorPressed(int32_t pressed) {
    if (CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr)
        cursor->m_bButtonDown = pressed;
}
