#include "screens/vanscreenworld.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/ui.h"

CScreenWorld::CScreenWorld() : m_bPaused(0), m_bDebugMode(0) {}

CScreenWorld::~CScreenWorld() {}

void CScreenWorld::DisplayText(const CString& name, const CString& text, int /*color*/, int /*flags*/) {
    if (m_lMessageLog.GetCount() >= MAX_MESSAGE_LINES) m_lMessageLog.RemoveHead();
    if (name.IsEmpty()) {
        m_lMessageLog.AddTail(text);
    } else {
        m_lMessageLog.AddTail(name + ": " + text);
    }
}

void CScreenWorld::TogglePauseGame(uint8_t, uint8_t, int, uint8_t, uint8_t) {
    m_bPaused = m_bPaused ? 0 : 1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game != nullptr) game->m_worldTimer.m_active = m_bPaused ? 0 : 1;
}

void CScreenWorld::OnHelpButtonClick() {
    if (uiIsMenuOnStack(CString("HELP"))) {
        uiPop("HELP");
    } else {
        uiPush("HELP");
    }
}
