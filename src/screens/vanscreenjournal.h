// CScreenJournal: the journal screen (in the other game variants the journal is a menu over the world screen). A game
// screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenJournal : public CKorvanEngine {
  public:
    CScreenJournal();
    ~CScreenJournal() override;
};
