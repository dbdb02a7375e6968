// CScreenMap: the area map screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenMap : public CKorvanEngine {
  public:
    CScreenMap();
    ~CScreenMap() override;
};
