// CScreenCreateChar: the character creation screen. A game screen engine owned by the application object for the whole
// run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenCreateChar : public CKorvanEngine {
  public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;
};
