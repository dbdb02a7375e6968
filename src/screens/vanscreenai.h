// CScreenAI: the screen that switches the party's scripted behaviour. A game screen engine owned by the application
// object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenAI : public CKorvanEngine {
  public:
    CScreenAI();
    ~CScreenAI() override;
};
