// One frame of the visible area: scrolling, the tile layer, the four render lists in their
// fixed order, the drag feedback, the search map's debug overlays and the screen flash, inside
// the scaled pass that gives zoom.
#include <algorithm>
#include <cmath>

#include <SDL_keyboard.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/ctiledobject.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "video/draw.h"

// The lists hold ids, not pointers, so an object that is gone is simply passed over. Later entries
// are drawn over earlier ones.
void CGameArea::RenderList(CList<int32_t, int32_t>& list, CVidMode* mode) {
    POSITION position = list.GetHeadPosition();
    while (position != nullptr) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(list.GetNext(position), &object) == CGameObjectArray::SUCCESS)
            object->Render(this, mode);
    }
}

void CGameArea::Render(CVidMode* mode) {
    if (!m_bAreaLoaded) return;
    CVanGame* game = Game();
    CVantorix& view = m_cVantorix;
    bool drawScene = true;
    // While the remaining duration is at least the fade length, the frame is the flash alone and
    // no scene is drawn or scrolled. With duration 5 and fade 3 this covers three frames (5, 4, 3)
    // and leaves 2 for the fade below.
    if (m_screenFlashDuration >= 1 && m_screenFlashDuration >= m_screenFlashFade) {
        --m_screenFlashDuration;
        view.RenderFlash(mode, m_screenFlashColor, 0);
        drawScene = false;
    }
    if (drawScene) {
        const bool blocked = game != nullptr && game->m_nInterfacePermissions == SCROLL_BLOCKING_PERMISSIONS;
        // Edge states 0 and 9 do not move the view; the other values are passed on as a direction.
        const bool edgeScrolls = m_nScrollState != 0 && m_nScrollState != 9;
        // A destination of (-1, -1) means that no scroll to a point is under way. Keys win over
        // the screen edge, and both win over the running scroll, which goes on only in frames
        // without either. Blocking permissions stop the player's input but not the scroll to a
        // destination.
        if (view.m_ptScrollDest != CPoint(-1, -1)) {
            if (m_nKeyScrollState != 0) {
                if (!blocked) view.AdjustViewPosition(static_cast<uint8_t>(m_nKeyScrollState));
            } else if (edgeScrolls) {
                if (!blocked) view.AdjustViewPosition(static_cast<uint8_t>(m_nScrollState));
            } else {
                view.Scroll(view.m_ptScrollDest, view.m_nScrollSpeed);
            }
        } else if (!blocked) {
            if (m_nKeyScrollState != 0)
                view.AdjustViewPosition(static_cast<uint8_t>(m_nKeyScrollState));
            else if (edgeScrolls)
                view.AdjustViewPosition(static_cast<uint8_t>(m_nScrollState));
        }

        // This list comes before the tile layer, so the tiles are painted over it. The tiled
        // objects are checked next, ahead of view.Render, so that the layer is drawn with their
        // current state.
        RenderList(m_lVertSortUnder, mode);
        POSITION tiled = m_lTiledObjects.GetHeadPosition();
        while (tiled != nullptr) {
            CTiledObject* object = m_lTiledObjects.GetNext(tiled);
            if (object != nullptr) object->CheckTileState(view);
        }
        const int scroll = m_nKeyScrollState != 0 ? m_nKeyScrollState : m_nScrollState;
        // When the tile layer reports the message screen, everything that belongs on top of it is
        // left out for this frame, the fading flash and its countdown included.
        if (view.Render(mode, scroll) != CVantorix::RENDER_MESSAGESCREEN) {
            view.RenderEdgeFade(mode, m_visibility);
            RenderList(m_lVertSortBack, mode);
            RenderList(m_lVertSortFront, mode);
            RenderList(m_lVertSortFlight, mode);
            const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
            if (game != nullptr && game->m_options.m_bRenderTravelRegions != 0 && world != nullptr &&
                world->HighlightEnabled())
                view.RenderTransitions(mode, m_searchBitmap);
            // Fog comes after the object lists and so covers them, while drag feedback and damage
            // arrows follow the fog and stay visible over it.
            view.RenderAOE(mode);
            view.RenderFog(mode, m_visibility);
            view.PostRender(mode, m_searchBitmap);
            RenderDragFeedback(game);
            RenderDamageArrows(game, mode);
            // The search map's debug views, each while its switch is on and its key is held.
            if (game != nullptr) {
                const SDL_Keymod keys = SDL_GetModState();
                if (game->m_options.m_bRenderSearchMap != 0 && (keys & KMOD_SHIFT) != 0) m_searchBitmap.RenderStatic();
                if (game->m_options.m_bRenderDynamicSearchMap != 0 && (keys & KMOD_CTRL) != 0)
                    m_searchBitmap.RenderDynamic();
            }
            if (m_screenFlashDuration > 0) {
                // Counting down before the sum lets the last frame reach 255. With fade 3 and 2
                // frames left, the values are 255 - 85 = 170 and then 255, going on from the 0
                // that the full flash uses.
                --m_screenFlashDuration;
                const int32_t fade = m_screenFlashFade > 0 ? m_screenFlashFade : 1;
                view.RenderFlash(mode, m_screenFlashColor,
                                 static_cast<uint8_t>(255 - (m_screenFlashDuration * 255) / fade));
            }
        }
    }
    // Stands outside the scene block, so a frame that shows only the flash also counts as the
    // first one.
    FirstFrameShown();
}

// The countdown serves as a latch: the first rendered frame starts the world clock and clears it,
// and later frames return at once. A paused world keeps its clock stopped, but the latch is
// cleared all the same, so the clock is not started from here afterwards.
void CGameArea::FirstFrameShown() {
    if (!m_bAreaLoaded || m_activationCountdown == 0) return;
    CVanGame* game = Game();
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (game != nullptr && (world == nullptr || !world->m_bPaused)) game->m_worldTimer.StartTime();
    m_activationCountdown = 0;
}

void CGameArea::RenderDragFeedback(CVanGame* game) {
    // A left edge of -1 marks that no drag is in progress.
    if (game == nullptr || m_rectDrag.left == -1) return;
    const int32_t dx = m_rectDrag.right - m_rectDrag.left;
    const int32_t dy = m_rectDrag.bottom - m_rectDrag.top;
    // Only when both distances are within the tolerance does the press still count as a click; a
    // long, flat drag is shown.
    if (std::abs(dx) <= CLICK_TOLERANCE && std::abs(dy) <= CLICK_TOLERANCE) return;
    CVantorix& view = m_cVantorix;
    if (game->m_gameState == INPUT_NORMAL) {
        // The pointer's corner stays inside what the viewport shows.
        const CPoint& at = view.m_ptCurrentPosition;
        // Only the pointer's end is clamped, so the start may lie outside the view after
        // scrolling. The last visible pixel is origin plus width minus 1. The min and max below
        // put the edges in order for drags to the left or upward.
        const int32_t right = std::clamp(m_rectDrag.right, at.x, at.x + view.m_rectViewPort.Width() - 1);
        const int32_t bottom = std::clamp(m_rectDrag.bottom, at.y, at.y + view.m_rectViewPort.Height() - 1);
        view.DrawHighlightRect(CRect(std::min(m_rectDrag.left, right), std::min(m_rectDrag.top, bottom),
                                     std::max(m_rectDrag.left, right), std::max(m_rectDrag.top, bottom)),
                               DRAG_COLOR, 0);
    } else if (game->m_gameState == INPUT_GUARD) {
        // The ellipse is three quarters as high as it is wide, and GuardRadius allows for that, so
        // the outline passes through the pointer.
        const int32_t radius = GuardRadius(dx, dy);
        view.DrawEllipse(m_ptButtonDown, CSize(radius, radius * 3 / 4), DRAG_COLOR);
    }
}

void CGameArea::RenderDamageArrows(CVanGame* game, CVidMode* mode) {
    if (game == nullptr) return;
    // The count is capped at the party size, so the slot passed to GetCharacterSlot stays in
    // range.
    const int count = m_damageArrowCount < CVanGame::MAX_PARTY ? m_damageArrowCount : CVanGame::MAX_PARTY;
    for (int slot = 0; slot < count; ++slot) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(game->GetCharacterSlot(slot), &object) != CGameObjectArray::SUCCESS) continue;
        // The type check has to come before the cast, since a slot's id may resolve to something
        // other than a sprite.
        if (object->GetObjectType() == CGameObject::TYPE_SPRITE)
            static_cast<CGameSprite*>(object)->RenderDamageArrow(this, mode);
    }
}

// Stretches dy by 4/3 to undo the flattening and rounds to the nearest whole number. For (30, 30)
// dy becomes 40 and the radius is 50; the ellipse is then 50 wide and 37 high.
int32_t CGameArea::GuardRadius(int32_t dx, int32_t dy) {
    const double scaled = static_cast<double>(dy) * 4.0 / 3.0;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(dx) * dx + scaled * scaled) + 0.5);
}

// Zoom is the ratio of the two rectangles: a viewport 400 wide shown on a screen 800 wide doubles
// everything drawn between begin and end. An empty viewport is drawn without scaling, and the end
// call is made only if the begin call was.
void CGameArea::RenderZoomed() {
    const CRect& viewport = m_cVantorix.m_rectViewPort;
    const CRect& screen = m_cVantorix.m_rectScreen;
    const bool scaled = viewport.Width() > 0 && viewport.Height() > 0;
    if (scaled)
        DrawBeginScaled(viewport.left, viewport.top, viewport.Width(), viewport.Height(), screen.left, screen.top,
                        screen.Width(), screen.Height());
    Render(g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr);
    if (scaled) DrawEndScaled();
    // Floating text waits for the unscaled pass so that it stays sharp at any zoom.
    while (!m_lDeferredText.IsEmpty()) {
        // Each id is taken off before it is drawn, and one that no longer resolves is dropped. An
        // object must not queue itself again when drawn with a null mode, or this loop would not
        // end.
        const int32_t id = m_lDeferredText.RemoveHead();
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS) object->Render(this, nullptr);
    }
}
