// CScreenStart: the start screen, the first screen the player sees. A game screen engine owned by the application
// object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"

class CScreenStart : public CKorvanEngine {
  public:
    CScreenStart();
    ~CScreenStart() override;

    // The screen's state number; the start engine writes 3 before it hands over.
    int GetEngineState() override { return m_nEngineState; }

    int32_t m_nEngineState;
};
