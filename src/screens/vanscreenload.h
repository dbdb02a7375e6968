// CScreenLoad: the load-game screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenLoad : public CKorvanEngine {
  public:
    CScreenLoad();
    ~CScreenLoad() override;
};
