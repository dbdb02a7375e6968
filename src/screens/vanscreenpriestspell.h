// CScreenPriestSpell: the priest spell book. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenPriestSpell : public CKorvanEngine {
  public:
    CScreenPriestSpell();
    ~CScreenPriestSpell() override;
};
