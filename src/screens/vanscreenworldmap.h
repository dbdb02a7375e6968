// CScreenWorldMap: the world-map travel screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

class CScreenWorldMap : public CKorvanEngine {
  public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // Starts the travel screen: with mode 1 the party left the area by the edge the direction
    // names (0 south, 4 west, 8 north, 12 east). The values are kept for the screen.
    void StartWorldMap(int mode, int direction, uint8_t flag) {
        m_nStartMode = mode;
        m_nStartDirection = direction;
        m_bStartFlag = flag;
        m_bStarted = 1;
    }
    int m_nStartMode = 0;
    int m_nStartDirection = 0;
    uint8_t m_bStartFlag = 0;
    uint8_t m_bStarted = 0;

    // The encounter a script forces on the next travel: the area arrived in instead of the
    // destination and its entry point (empty: none).
    CResRef m_forcedEncounterArea;
    CString m_forcedEncounterEntry;
};
