// CScreenInventory: the inventory screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenInventory : public CKorvanEngine {
  public:
    CScreenInventory();
    ~CScreenInventory() override;
};
