// CScreenCreateParty: the party formation screen. A game screen engine owned by the application object for the whole
// run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenCreateParty : public CKorvanEngine {
  public:
    CScreenCreateParty();
    ~CScreenCreateParty() override;
};
