// CScreenWorldMap: the world-map travel screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

class CScreenWorldMap : public CKorvanEngine {
  public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // The encounter a script forces on the next travel: the area arrived in instead of the
    // destination and its entry point (empty: none).
    CResRef m_forcedEncounterArea;
    CString m_forcedEncounterEntry;
};
