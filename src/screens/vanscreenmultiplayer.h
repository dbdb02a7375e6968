// CScreenMultiPlayer: the multiplayer lobby. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CScreenMultiPlayer : public CKorvanEngine {
  public:
    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    int GetEngineState() override { return m_nEngineState; }

    // Leaves the lobby service, giving the reason. This build has no lobby service: only
    // the reason is kept (m_sLogoutReason) for the connection screen.
    void Logout(const char* reason);
    // Prepares the lobby before it is selected; mode is kept in m_nStartMode (the left
    // panel passes 2, a lost host 0).
    void StartMultiPlayer(int mode);

    // The screen's state number (2 from the left panel, 0 after a lost host).
    int32_t m_nEngineState;
    int32_t m_nStartMode;
    CString m_sLogoutReason;
    // Set while the party lobby starts the game: no machine suggests area loads meanwhile.
    uint8_t m_bStartingGame = 0;
};
