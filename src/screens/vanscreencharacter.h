// CScreenCharacter: the character record screen. A game screen engine owned by the application object for the whole
// run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenCharacter : public CKorvanEngine {
  public:
    CScreenCharacter();
    ~CScreenCharacter() override;
};
