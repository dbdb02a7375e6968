// CScreenConnection: the connection screen, where a session is hosted or joined. A game screen engine owned by the
// application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CScreenConnection : public CKorvanEngine {
  public:
    CScreenConnection();
    ~CScreenConnection() override;

    // Whether the screen shows why the last session ended when it is next drawn. Showing it
    // takes the reason the session kept (TakeSessionEndText) into m_sSessionTerminatedText and
    // writes it to the log.
    void ShowSessionTerminatedMessage(bool show);
    // The text of the end of the last session: with a reason kept by the message layer
    // (m_bSessionEndReason) the reason with the host's and this game's values, which clears
    // it; otherwise the plain notice.
    static CString TakeSessionEndText();

    bool m_bShowSessionTerminated;
    CString m_sSessionTerminatedText;

    // Joins the session m_nSelectedSession of the Lua table mp_sessions: the network selects it
    // (taking its password); a session that needs a password without one pushes
    // "CONNECTION_PASSWORD" (the menu asks and calls this again); otherwise the join attempt
    // starts (kind 9 with a password, 8 without) under "CONNECTION_WAITING_FOR_SERVER". The
    // screen's frame that polls the attempt is not available in this build (logged).
    void OnJoinGameButtonClick();
    static constexpr uint8_t JOIN_WITHOUT_PASSWORD = 8;
    static constexpr uint8_t JOIN_WITH_PASSWORD = 9;

    // The session to join (index into mp_sessions), -1 for none.
    int32_t m_nSelectedSession = -1;
    // The join attempt in progress.
    uint8_t m_bJoinPending = 0;
    uint8_t m_bJoinDone = 0;
    uint8_t m_nJoinKind = 0;
    int32_t m_nJoinError = 0;
    uint8_t m_bJoinResult = 0;
};
