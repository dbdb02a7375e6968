// CScreenLoad: the load-game screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenLoad : public CKorvanEngine {
  public:
    CScreenLoad();
    ~CScreenLoad() override;

    // Updates the pointer's shape, starts the interface song when no song plays
    // (CKorvanQuorin::CheckGUISong) and pushes "LOAD".
    void EngineActivated() override;
    // Ends any menu capture and pops "LOAD".
    void EngineDeactivated() override;
};
