// The input mode of the game: what entering and leaving the cut-scene and dialogue modes does
// to the interface, the pointer, the view's zoom, the keys' repeat, a conversation's pause and
// the pick under the pointer.
#include "game/vangame.h"

#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/vancursor.h"

namespace {

bool DialogMode(uint32_t mode) {
    return mode == CGameSave::INPUT_MODE_DIALOG_WATCHED || mode == CGameSave::INPUT_MODE_DIALOG;
}

CGameArea* VisibleArea() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

void SetZoom(int enabled) {
    if (CGameArea* area = VisibleArea()) area->m_cVantorix.SetZoomEnabled(enabled);
}

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

// The interface hidden for a cut scene (counted, unless it is hidden already) and the pointer
// switched off.
void HideForCutScene() {
    CScreenWorld* world = World();
    if (world != nullptr && !uiIsHidden()) {
        ++world->m_nCutSceneHideCount;
        world->HideInterface();
    }
    if (CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr) {
        cursor->m_bVisible = 0;
        cursor->CursorUpdate();
    }
}

// The interface shown again when a cut scene hid it, and the pointer back unless a movie plays.
void ShowAfterCutScene() {
    CScreenWorld* world = World();
    if (world != nullptr && world->m_nCutSceneHideCount > 0) {
        --world->m_nCutSceneHideCount;
        world->UnhideInterface();
    }
    if (g_pKorvanQuorin == nullptr) return;
    const CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    const bool movie = active != nullptr && active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineProjector());
    if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor; cursor != nullptr && !movie) {
        cursor->m_bVisible = 1;
        cursor->SetCursor(0, 1, -1);
    }
}

} // namespace

void CGameSave::SetInputMode(uint32_t mode) {
    const uint32_t old = m_inputMode;
    if (mode == INPUT_MODE_CUTSCENE) {
        HideForCutScene();
        SetZoom(0);
    }
    if (old == INPUT_MODE_CUTSCENE && mode != INPUT_MODE_CUTSCENE) {
        ShowAfterCutScene();
        SetZoom(1);
    }
    if (mode == INPUT_MODE_CUTSCENE_LIGHT) HideForCutScene();
    if (old == INPUT_MODE_CUTSCENE_LIGHT && mode != INPUT_MODE_CUTSCENE && mode != INPUT_MODE_CUTSCENE_LIGHT)
        ShowAfterCutScene();
    CScreenWorld* world = World();
    if (world != nullptr) {
        if (DialogMode(mode)) {
            world->DisableKeyRepeat();
        } else if (DialogMode(old)) {
            world->EnableKeyRepeat();
        }
    }
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // A cut scene runs the world, even one a conversation (here or elsewhere) held still.
    if (world != nullptr && game != nullptr && (mode & ~INPUT_MODE_LIGHT_BIT) == INPUT_MODE_CUTSCENE &&
        (world->m_bPausedForDialog != 0 || world->m_bPausedForDialogElsewhere != 0)) {
        world->m_bPausedForDialog = 0;
        world->m_bPausedForDialogElsewhere = 0;
        world->m_bPaused = 0;
        game->m_worldTimer.StartTime();
    }
    // What lies under the pointer may have changed with the mode (a creature now selectable).
    if ((old & INPUT_MODE_AREA_CURSOR_BIT) == 0 && game != nullptr &&
        (game->m_nInterfacePermissions & CScreenWorld::PERMISSION_MOUSE) != 0) {
        if (CGameArea* area = VisibleArea()) area->RefreshPick();
    }
    m_inputMode = mode;
}
