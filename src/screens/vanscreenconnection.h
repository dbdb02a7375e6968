// CScreenConnection: the connection screen, where a session is hosted or joined. A game screen engine owned by the
// application object for the whole run.
#pragma once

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
};
