// CScreenMovies: the movies screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenMovies : public CKorvanEngine {
  public:
    CScreenMovies();
    ~CScreenMovies() override;

    // Shows the plain pointer, starts the interface song when no song plays
    // (CKorvanQuorin::CheckGUISong) and pushes "MOVIES".
    void EngineActivated() override;
    // Ends any menu capture and pops "MOVIES".
    void EngineDeactivated() override;
};
