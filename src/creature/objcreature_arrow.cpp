// The locator arrow of a party member out of sight: a frame of the game's "locater" animation at
// the edge of the area's viewport, on the side where the member stands.
#include <lua.hpp>

#include "animation/objanimation.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Both cutscene values of m_nInterfaceState hide the arrow in RenderDamageArrow, in addition to
// the m_bInCutSceneMode test there.
constexpr uint32_t INPUT_MODE_CUTSCENE = 0x1016E;
constexpr uint32_t INPUT_MODE_CUTSCENE_LITE = 0x3016E;
// The arrow takes the creature's tint.
constexpr uint32_t DRAW_TINTED = 0x20000;
// The width a side bar covers of the view, at zoom 1.
constexpr float SIDEBAR_WIDTH = 80.0f;
// Feedback levels of "Locator Feedback Level".
constexpr uint32_t LEVEL_HURT = 2;
// Adds a steady arrow for the creature the area has as picked to the blinking one for a hurt
// member.
constexpr uint32_t LEVEL_HURT_OR_POINTED = 3;
// Levels 4 to 6 show the arrow without blinking, hurt or not.
constexpr uint32_t LEVEL_ALWAYS = 4;
constexpr uint32_t LEVEL_PAUSED = 6;

// Whether the interface shows the side bar named by field ("LEFT" or "RIGHT") over the view.
bool SidebarShown(const char* field) {
    // With no Lua state or a hidden interface no bar counts as shown, so the view keeps its full
    // width.
    if (g_lua == nullptr || uiIsHidden()) return false;
    lua_getglobal(g_lua, "sidebarVisible");
    bool shown = false;
    if (lua_istable(g_lua, -1)) {
        lua_getfield(g_lua, -1, field);
        // A number is compared with 0 by hand because lua_toboolean takes the number 0 for true. A
        // missing field is nil and reads as not shown.
        shown = lua_isnumber(g_lua, -1) ? lua_tonumber(g_lua, -1) != 0 : lua_toboolean(g_lua, -1) != 0;
        lua_pop(g_lua, 1);
    }
    // lua_getglobal pushes one value even when the global is missing, so this pop runs whether or
    // not it was a table and leaves the stack as it was found.
    lua_pop(g_lua, 1);
    return shown;
}

} // namespace

// Compares p with visible, both in area coordinates, and answers with a point in the coordinates
// of port. The sequences run round the edge: 0 right, 1 top right, 2 top, 3 top left, 4 left, 5
// bottom left, 6 bottom, 7 bottom right. A point on the border of visible counts as inside: the
// answer is false, and sequence and at stay untouched.
bool CGameSprite::LocatorPlacement(const CRect& visible, const CRect& port, int32_t leftInset, int32_t rightInset,
                                   const CPoint& p, int16_t& sequence, CPoint& at) {
    const int32_t left = port.left + leftInset;
    const int32_t right = port.right - rightInset;
    // The arrow slides along the edge with the creature while it is level with the view.
    const int32_t alongY = p.y - visible.top + port.top;
    // The inset is added back because visible.left already lies past the side bar. With a view at
    // 1000, port.left 0 and an inset of 80, visible.left is 1080, and a creature at 1100 gets 1100
    // - 1080 + 0 + 80 = 100.
    const int32_t alongX = p.x - visible.left + port.left + leftInset;
    // The sides are tested first, so the corners are settled here and the top and bottom tests
    // further down only meet points level with the view's width.
    if (p.x < visible.left) {
        if (p.y < visible.top) {
            sequence = 3;
            at = CPoint(left, port.top);
        } else if (p.y > visible.bottom) {
            sequence = 5;
            at = CPoint(left, port.bottom);
        } else {
            sequence = 4;
            at = CPoint(left, alongY);
        }
        return true;
    }
    if (p.x > visible.right) {
        if (p.y < visible.top) {
            sequence = 1;
            at = CPoint(right, port.top);
        } else if (p.y > visible.bottom) {
            sequence = 7;
            at = CPoint(right, port.bottom);
        } else {
            sequence = 0;
            at = CPoint(right, alongY);
        }
        return true;
    }
    if (p.y < visible.top) {
        sequence = 2;
        at = CPoint(alongX, port.top);
        return true;
    }
    if (p.y > visible.bottom) {
        sequence = 6;
        at = CPoint(alongX, port.bottom);
        return true;
    }
    return false;
}

void CGameSprite::RenderDamageArrow(CGameArea* area, CVidMode* mode) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || area == nullptr || mode == nullptr) return;
    // In a deathmatch the arrows point only to this player's own creatures.
    if (game->m_cGameSave.m_bDeathmatch != 0 && g_pKorvanQuorin->IsMultiplayer() &&
        m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer)
        return;
    if (game->m_bInCutSceneMode != 0 || game->m_nInterfaceState == INPUT_MODE_CUTSCENE ||
        game->m_nInterfaceState == INPUT_MODE_CUTSCENE_LITE)
        return;
    // A creature without a portrait slot in the party gets no arrow.
    if (game->GetCharacterPortraitNum(m_id) == -1) return;

    const CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    // While the world screen is paused the player's option is ignored: even a level that shows
    // nothing otherwise, such as 1, gives an arrow then.
    const uint32_t level =
        world != nullptr && world->m_bPaused != 0 ? LEVEL_PAUSED : game->m_options.m_locatorFeedBackLevel;
    // A hurt member's arrow blinks: ten updates on, ten off.
    const bool hurt = m_nPulseFlash > 0;
    // The first half of each period is dark and the second lit: frame remainders 0 to 9 hide the
    // arrow, 10 to 19 show it.
    const bool blinkOn = hurt && g_pKorvanQuorin->m_nFrameCount % PICKED_FLASH_PERIOD >= PICKED_FLASH_PERIOD / 2;
    bool shown = false;
    if (level == LEVEL_HURT)
        shown = blinkOn;
    else if (level == LEVEL_HURT_OR_POINTED)
        shown = blinkOn || area->m_iPicked == m_id;
    else if (level >= LEVEL_ALWAYS && level <= LEVEL_PAUSED)
        shown = true;
    // Levels below 2 or above 6 match no case and end here.
    if (!shown) return;
    if (m_active == 0 || m_activeAI == 0 || m_activeImprisonment == 0 || (m_generalState & STATE_DEAD) != 0 ||
        m_pArea != area)
        return;

    CPoint at;
    // This call also sets the sequence, frame and tint of the game's one locator cell, which the
    // creatures share, so the cell has to be drawn before another creature sets it up.
    if (!LocatorArrow(area, mode, at)) return;
    CVidCell& locator = game->m_locatorCell;
    DrawPushState();
    DrawOrtho11Begin();
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    // The point comes back in viewport coordinates and is converted for the projection
    // DrawOrtho11Begin has set; the clip is therefore the whole screen and not the viewport.
    locator.Render(static_cast<int>(XScreenToZoomed(static_cast<float>(at.x))),
                   static_cast<int>(YScreenToZoomed(static_cast<float>(at.y))), screen, nullptr, 0, DRAW_TINTED, -1);
    DrawOrtho11End();
    DrawPopState();
}

// Answers false when the creature needs no arrow, because its frame overlaps the uncovered view or
// its point lies inside it. On true, at holds the place and the game's locator cell is ready to
// render.
bool CGameSprite::LocatorArrow(CGameArea* area, CVidMode* mode, CPoint& at) {
    CVantorix& view = area->m_cVantorix;
    const CRect& port = view.m_rectViewPort;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    // The bar's width grows with the zoom: at 1.5 the inset is 120.
    const int32_t leftInset = SidebarShown("LEFT") ? static_cast<int32_t>(SIDEBAR_WIDTH * view.m_fZoom) : 0;
    const int32_t rightInset = SidebarShown("RIGHT") ? static_cast<int32_t>(SIDEBAR_WIDTH * view.m_fZoom) : 0;
    // The part of the area the player can see between the side bars. With a view at 1000, a port
    // 800 wide and both insets 80, it runs from 1080 to 1720.
    const CRect visible(viewX + leftInset, viewY, viewX + port.Width() - rightInset, viewY + port.Height());

    const CPoint p(m_pos.x, m_pos.y + area->GetHeightOffset(m_pos, m_listType));
    CGameAnimationType* animation = m_animation;
    if (animation != nullptr) {
        CRect frame(0, 0, 0, 0);
        CPoint reference(0, 0);
        animation->CalculateFxRect(frame, reference, m_posZ);
        CRect bounds(0, 0, 0, 0);
        animation->CalculateGCBoundsRect(bounds, p, reference, m_posZ, frame.Width(), frame.Height());
        // The last pair of tests refuses an empty rectangle, which could otherwise pass as
        // overlapping; such a creature is judged by its point alone.
        const bool onScreen = bounds.left < visible.right && visible.left < bounds.right &&
                              bounds.top < visible.bottom && visible.top < bounds.bottom &&
                              bounds.left < bounds.right && bounds.top < bounds.bottom;
        // A sprite partly in view needs no arrow, even when the point it stands on is outside.
        if (onScreen) return false;
    }

    int16_t sequence = 0;
    if (!LocatorPlacement(visible, port, leftInset, rightInset, CPoint(p.x, p.y + m_posZ), sequence, at)) return false;
    CVanGame* game = Game();
    if (game == nullptr) return false;
    CVidCell& locator = game->m_locatorCell;
    locator.SequenceSet(static_cast<uint16_t>(sequence));
    locator.FrameSet(0);
    const bool hurt = m_nPulseFlash > 0;
    locator.SetTintColor(mode->ApplyFadeAmount(hurt ? m_pulseColor : m_marker.m_rgbColor));
    return true;
}

// The plain form of the arrow: it looks at neither the feedback level, the portrait, cutscenes nor
// blinking, only at whether the creature is active, alive and in this area.
void CGameSprite::RenderTrackingArrow(CGameArea* area, CVidMode* mode) {
    CVanGame* game = Game();
    if (game == nullptr || area == nullptr || mode == nullptr) return;
    if (m_active == 0 || m_activeAI == 0 || m_activeImprisonment == 0 || (m_generalState & STATE_DEAD) != 0 ||
        m_pArea != area)
        return;
    CPoint at;
    if (!LocatorArrow(area, mode, at)) return;
    // Drawn at the unconverted point and clipped to the viewport, without the projection
    // RenderDamageArrow sets up.
    game->m_locatorCell.Render(at.x, at.y, area->m_cVantorix.m_rectViewPort, nullptr, 0, DRAW_TINTED, -1);
}
