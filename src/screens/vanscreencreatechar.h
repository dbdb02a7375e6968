// CScreenCreateChar: the character creation screen. A game screen engine owned by the application object for the whole
// run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenCreateChar : public CKorvanEngine {
  public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;
    int GetEngineState() override { return m_nEngineState; }

    // The creation step shown; in STATE_LAST_CHOICES the step's menus may be open.
    static constexpr int32_t STATE_LAST_CHOICES = 6;
    int32_t m_nEngineState = 0;
    // The creature being made or edited (an object handle), -1 for none. The session's
    // character screens draw it while this screen is active.
    int32_t m_nSpriteId = -1;

    // The import list's choice: the row chosen again confirms it (the import step's Done),
    // another row becomes the choice. Nothing while no creature is being made. The import
    // step's Done is not available in this build: confirming logs that.
    void OnCharacterImportItemSelect(int index);
    int32_t m_nCharacterListSelection = -1;
};
