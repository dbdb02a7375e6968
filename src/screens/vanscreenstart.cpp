#include "screens/vanscreenstart.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "game/vangame.h"
#include "screens/vanscreenai.h"
#include "screens/vanscreenconnection.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

} // namespace

CScreenStart::CScreenStart() : m_bStartMenuPending(0), m_nEngineState(3), m_bFirstActivation(1) {}

CScreenStart::~CScreenStart() {}

void CScreenStart::EngineActivated() {
    CSoundMixer* mixer = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr;
    if (mixer != nullptr) mixer->QuietMusic(0);
    CVanCursor* cursor = Cursor();
    if (m_bFirstActivation) {
        if (cursor != nullptr) cursor->m_bVisible = 0;
    } else {
        if (cursor != nullptr) {
            cursor->SetCursor(0, 0, -1);
            cursor->m_bVisible = 1;
        }
        uiPush("START");
    }
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game != nullptr) game->LoadOptions();
    // The start menu has the interface song unless a song already plays.
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->CheckGUISong();
}

void CScreenStart::ShowSessionTerminatedMessage() {
    m_bShowSessionTerminated = 1;
    m_sSessionTerminatedText = CScreenConnection::TakeSessionEndText();
    SDL_Log("Session terminated: %s", static_cast<const char*>(m_sSessionTerminatedText));
}

void CScreenStart::EngineDeactivated() {
    uiKillCapture();
    uiPop("START");
}

void CScreenStart::TimerAsynchronousUpdate() {
    if (m_bSwitchToAIOnUpdate) {
        m_bSwitchToAIOnUpdate = 0;
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineAI() != nullptr) {
            g_pKorvanQuorin->SelectEngine(g_pKorvanQuorin->GetEngineAI());
            return;
        }
    }
    CVanCursor* cursor = Cursor();
    if (m_bFirstActivation) {
        m_bStartMenuPending = 1;
        m_bFirstActivation = 0;
        // The pointer stays hidden while the logo plays.
        if (cursor != nullptr) {
            cursor->SetCursor(0, 0, -1);
            cursor->m_bVisible = 1;
            cursor->SetCursor(CVanCursor::CURSOR_SCROLL, 0, -1);
            cursor->m_bVisible = 0;
            cursor->CursorUpdate();
        }
        return;
    }
    if (m_bStartMenuPending) {
        m_bStartMenuPending = 0;
        if (cursor != nullptr) {
            cursor->SetCursor(0, 1, -1);
            cursor->m_bVisible = 1;
        }
        uiPush("START");
    }
    UpdateCursorShape(0);
    if (cursor != nullptr) cursor->CursorUpdate();
}
