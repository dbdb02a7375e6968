// CScreenWizSpell: the mage spell book. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenWizSpell : public CKorvanEngine {
  public:
    CScreenWizSpell();
    ~CScreenWizSpell() override;
};
