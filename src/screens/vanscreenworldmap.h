// CScreenWorldMap: the world-map travel screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenWorldMap : public CKorvanEngine {
  public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;
};
