#include "screens/vanscreenoverworld.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

CScreenOverWorld::CScreenOverWorld() { SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS); }

void CScreenOverWorld::DrawWorldDarkened(bool wholeScreenView) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    CVidMode* video = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (area == nullptr || video == nullptr) return;
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    if (wholeScreenView) area->m_cVantorix.SetViewPort(screen);
    video->EnableScissoring();
    area->RenderZoomed();
    video->DisableScissoring();
    CVidMode::FillRect3d(screen, screen, COLOR_DITHER);
}

int CScreenOverWorld::KeyMapEntry(const CVanGame* game, int key, bool ctrl) {
    if (game == nullptr) return -1;
    for (int slot = 0; slot < CVanGame::KEYMAP_SLOTS; ++slot)
        if (game->m_keymap.keys[slot] == static_cast<uint32_t>(key) && (game->m_keymap.modifiers[slot] != 0) == ctrl)
            return slot;
    return -1;
}

void CScreenOverWorld::SetCursorPressed(int32_t pressed) {
    if (CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr)
        cursor->m_bButtonDown = pressed;
}
