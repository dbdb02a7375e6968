/*
 * Draws a game area with a dither over it, and while the world clock is stopped keeps the result
 * as a texture so later frames cost one quad. Draw builds a key of what the picture depends on and
 * compares it with the key stored at the last copy. A match reuses the texture. A mismatch drops
 * it through Forget, renders through RenderArea and copies the frame back. The copy reads the
 * current frame, so it has to follow the rendering directly, before anything else is drawn over
 * the area.
 */
#include "screens/vanscreenbackdrop.h"

#include <SDL.h>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "ui/uiDraw.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

} // namespace

bool CWorldBackdrop::CKey::operator==(const CKey& other) const {
    // Zoom is compared exactly: the smallest change makes a new picture instead of stretching the
    // old one.
    return m_area == other.m_area && m_view == other.m_view && m_screen == other.m_screen && m_zoom == other.m_zoom &&
           m_gameTime == other.m_gameTime && m_drawable == other.m_drawable;
}

CWorldBackdrop::~CWorldBackdrop() { Forget(); }

void CWorldBackdrop::Forget() {
    if (m_nTexture != 0) DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
    m_bKept = false;
}

void CWorldBackdrop::RenderArea(CGameArea* area) {
    area->RenderZoomed();
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    uiFillRect(screen, screen, CKorvanEngine::COLOR_DITHER);
    ++m_nRendered;
}

void CWorldBackdrop::Draw(CGameArea* area) {
    if (area == nullptr) return;
    CVanGame* game = SessionGame();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // A world that moves, or no window to read back from: drawn as it is.
    if (game == nullptr || game->m_worldTimer.m_active != 0 || window == nullptr) {
        Forget();
        RenderArea(area);
        return;
    }
    // The interface screen in drawable pixels: the video mode's viewport, or without a video
    // mode the screen's size scaled from the drawable's corner.
    SDL_Rect drawable{0, 0, 0, 0};
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode != nullptr && mode->m_nViewportWidth > 0 && mode->m_nViewportHeight > 0)
        drawable = SDL_Rect{mode->m_nViewportX, mode->m_nViewportY, mode->m_nViewportWidth, mode->m_nViewportHeight};
    else
        DrawTransformToScreen(SDL_Rect{0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT}, drawable);
    CKey key;
    key.m_area = area;
    area->m_cVantorix.GetViewPosition(key.m_view.x, key.m_view.y);
    key.m_screen = area->m_cVantorix.m_rectScreen;
    key.m_zoom = area->m_cVantorix.m_fZoom;
    key.m_gameTime = game->m_worldTimer.m_gameTime;
    key.m_drawable = CRect(drawable.x, drawable.y, drawable.x + drawable.w, drawable.y + drawable.h);
    // A drawable without width or height leaves no pixels to copy, so the area is drawn and no
    // texture is made.
    if (drawable.w <= 0 || drawable.h <= 0) {
        Forget();
        RenderArea(area);
        return;
    }
    if (m_bKept && key == m_key) {
        ++m_nReused;
    } else {
        Forget();
        RenderArea(area);
        // The picture as drawn is kept; this frame already shows it.
        m_nTexture = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
        // Without a texture m_bKept stays false after Forget, so the next Draw renders and tries
        // again. This frame is already complete.
        if (m_nTexture == 0) return;
        DrawPushState();
        DrawBindTexture(m_nTexture);
        DrawCopyFrameToTexture(drawable.x, drawable.y, drawable.w, drawable.h);
        DrawPopState();
        m_key = key;
        m_bKept = true;
        return;
    }
    DrawPushState();
    DrawBindTexture(m_nTexture);
    DrawEnable(GL_TEXTURE_2D);
    // The texture already holds the shaded result. Blending would mix it with what lies beneath,
    // and a colour other than white would tint it.
    DrawDisable(GL_BLEND);
    DrawColor(0xFFFFFFFFu);
    // The frame was copied bottom row first.
    CVidMode::DrawQuad(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT), CRect(0, drawable.h, drawable.w, 0),
                       CSize(drawable.w, drawable.h));
    DrawPopState();
}
