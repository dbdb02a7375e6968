#include "screens/vanscreenload.h"

#include "app/ckorvanquorin.h"
#include "ui/ui.h"
#include "ui/uiInput.h"

CScreenLoad::CScreenLoad() {}

CScreenLoad::~CScreenLoad() {}

void CScreenLoad::EngineActivated() {
    UpdateCursorShape(0);
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->CheckGUISong();
    uiPush("LOAD");
}

void CScreenLoad::EngineDeactivated() {
    uiKillCapture();
    uiPop("LOAD");
}
