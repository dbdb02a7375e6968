#include "screens/vanscreenmovies.h"

#include "app/ckorvanquorin.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

CScreenMovies::CScreenMovies() {}

CScreenMovies::~CScreenMovies() {}

void CScreenMovies::EngineActivated() {
    if (g_pKorvanQuorin == nullptr) return;
    if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor) {
        cursor->SetCursor(0, 0, -1);
        cursor->m_bVisible = 1;
    }
    g_pKorvanQuorin->CheckGUISong();
    uiPush("MOVIES");
}

void CScreenMovies::EngineDeactivated() {
    uiKillCapture();
    uiPop("MOVIES");
}
