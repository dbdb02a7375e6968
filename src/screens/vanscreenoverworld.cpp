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

// The rest confirmation's question, engine string 671.
constexpr unsigned int STRREF_REST_QUESTION = 15729567;

CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

} // namespace

CScreenOverWorld::CScreenOverWorld() { SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS); }

void CScreenOverWorld::DrawWorld(bool darken, bool wholeScreenView) {
    CVanGame* game = Session();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    CVidMode* video = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (area == nullptr || video == nullptr) return;
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    if (wholeScreenView) area->m_cVantorix.SetViewPort(screen);
    video->EnableScissoring();
    area->RenderZoomed();
    video->DisableScissoring();
    if (darken) CVidMode::FillRect3d(screen, screen, COLOR_DITHER);
}

void CScreenOverWorld::SetCursorPressed(int32_t pressed) {
    if (CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr)
        cursor->m_bButtonDown = pressed;
}

int CScreenOverWorld::KeymapSlotOf(int key) const {
    const CVanGame* game = Session();
    if (game == nullptr) return -1;
    for (int k = 0; k < CVanGame::KEYMAP_SLOTS; ++k)
        if (game->m_keymap.keys[k] == static_cast<uint32_t>(key) &&
            (game->m_keymap.modifiers[k] != 0) == (m_bCtrlKeyDown != 0))
            return k;
    return -1;
}

void CScreenOverWorld::OnKeymapSlot(int slot, int leftPanelButton) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr || slot < 0) return;
    if (slot == KEY_REST) {
        OnRestButtonClick();
    } else if (slot >= KEY_FIRST_PORTRAIT && slot <= KEY_LAST_PORTRAIT) {
        OnPortraitLClick(static_cast<unsigned int>(slot - KEY_FIRST_PORTRAIT));
    } else if (leftPanelButton != -1 && (slot != KEY_MULTIPLAYER || app->IsMultiplayer())) {
        if (auto* active = dynamic_cast<CKorvanEngine*>(app->GetActiveEngine()))
            active->OnLeftPanelButtonClick(static_cast<unsigned int>(leftPanelButton));
    }
}

void CScreenOverWorld::OnRestButtonClick() {
    CVanGame* game = Session();
    if (game == nullptr) return;
    uint32_t reason = static_cast<uint32_t>(-1);
    if (game->CanRestParty(reason, 0) == 0) {
        uiPushDialog(0, static_cast<int>(reason));
        return;
    }
    if (game->m_options.m_bOverConfirmEverything != 0) {
        if (lua_State* L = g_lua) {
            CString chunk;
            chunk.Format("popup2Button(%d,%s,%s)", static_cast<int>(STRREF_REST_QUESTION), "'REST_BUTTON'",
                         "Vantorix_OnRest");
            RunWorldLuaChunk(L, chunk, 0);
        }
        return;
    }
    game->RestParty(255, 1, 0, 1, 0);
}
