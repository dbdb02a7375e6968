// CScreenStore: the store screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenStore : public CKorvanEngine {
  public:
    CScreenStore();
    ~CScreenStore() override;
};
