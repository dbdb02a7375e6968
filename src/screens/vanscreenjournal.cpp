#include "screens/vanscreenjournal.h"

#include <SDL.h>
#include <lua.hpp>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

constexpr const char* MENU_JOURNAL = "JOURNAL";

CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

bool SinglePlayer() { return g_pKorvanQuorin != nullptr && !g_pKorvanQuorin->IsMultiplayer(); }

} // namespace

CScreenJournal::CScreenJournal() {}

CScreenJournal::~CScreenJournal() {}

void CScreenJournal::EngineActivated() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (SinglePlayer() && world != nullptr) {
        m_bWasPaused = world->m_bPaused;
        if (m_bWasPaused == 0) world->TogglePauseGame(0, 1, 0, 0, 0);
    }
    UpdateCursorShape(0);
    if (CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr)
        cursor->SetCursor(0, 0, -1);
    // The journal's texts name the protagonist through the dialogue tokens.
    CVanGame* game = Session();
    if (world != nullptr && game != nullptr) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(game->GetProtagonist(), &object) == CGameObjectArray::SUCCESS)
            if (auto* protagonist = dynamic_cast<CGameSprite*>(object)) world->SetDialogTokens(protagonist);
    }
    if (menuCount > 0) uiPush(MENU_JOURNAL);
}

void CScreenJournal::EngineDeactivated() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (SinglePlayer() && world != nullptr && m_bWasPaused == 0 && world->m_bPaused != 0)
        world->TogglePauseGame(0, 1, 0, 0, 0);
    uiKillCapture();
    if (menuCount > 0) uiPop(MENU_JOURNAL);
}

void CScreenJournal::TimerAsynchronousUpdate() {
    if (CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr)
        world->AsynchronousUpdate(0);
    UpdateCursorShape(0);
    if (CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr)
        cursor->CursorUpdate();
}

void CScreenJournal::TimerSynchronousUpdate() {
    CKorvanEngine::TimerSynchronousUpdate();
    DrawWorldDarkened(false);
}

int CScreenJournal::LeftPanelButtonOfKey(int slot) {
    switch (slot) {
    case 0:
        return 3;
    case 1:
        return 4;
    case 2:
    case 3:
        return 0;
    case 4:
        return 1;
    case 5:
    case 6:
    case 7:
    case KEY_MULTIPLAYER:
        return slot;
    default:
        return -1;
    }
}

void CScreenJournal::OnKeyDown(int count) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == SDLK_ESCAPE && app != nullptr) {
            if (CScreenWorld* world = app->GetEngineWorld()) app->SelectEngine(world);
        } else if (key == SDLK_PRINTSCREEN) {
            if (CVidMode* video = app != nullptr ? app->GetVidMode() : nullptr) video->m_bPrintScreen = 1;
            continue;
        }
        const int slot = KeymapSlotOf(key);
        OnKeyMapAction(slot, LeftPanelButtonOfKey(slot));
    }
}

void CScreenJournal::OnLButtonDown(CPoint) { SetCursorPressed(1); }

void CScreenJournal::OnLButtonUp(CPoint) { SetCursorPressed(0); }

void CScreenJournal::OnPortraitLClick(unsigned int index) {
    CVanGame* game = Session();
    if (game != nullptr && index < static_cast<unsigned int>(game->m_nCharacters))
        m_nSelectedCharacter = static_cast<int32_t>(index);
}
