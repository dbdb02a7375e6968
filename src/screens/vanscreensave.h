// CScreenSave: the save-game screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenSave : public CKorvanEngine {
  public:
    CScreenSave();
    ~CScreenSave() override;
};
