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
    // Prepares the screen for its opener: MODE_SINGLE (2) or MODE_MULTIPLAYER (3) loads a game,
    // 4 imports for a slot, 5 from the start menu; the expansion flags are set by the opener
    // first.
    static constexpr int MODE_SINGLE = 2;
    static constexpr int MODE_MULTIPLAYER = 3;
    void StartLoad(int mode) { m_nEngineState = mode; }
    int GetEngineState() override { return m_nEngineState; }
    int32_t m_nEngineState = 0;
    int32_t m_bExpansion = 0;
    int32_t m_bNotExpansion = 1;
};
