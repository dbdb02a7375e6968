// CScreenOptions: the options screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"

class CScreenOptions : public CKorvanEngine {
  public:
    CScreenOptions();
    ~CScreenOptions() override;

    // The screen's state number, written by whoever opens the screen (the left panel
    // writes 0).
    int GetEngineState() override { return m_nEngineState; }

    int32_t m_nEngineState;
};
