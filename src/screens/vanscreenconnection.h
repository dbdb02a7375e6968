// CScreenConnection: the connection screen, where sessions are hosted and joined. A game screen engine owned by the
// application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"

class CScreenConnection : public CKorvanEngine {
  public:
    CScreenConnection();
    ~CScreenConnection() override;

    // Whether the screen shows why the last session ended when it is next drawn.
    void ShowSessionTerminatedMessage(bool show) { m_bShowSessionTerminated = show; }

    bool m_bShowSessionTerminated;
};
