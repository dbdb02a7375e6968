// CScreenMovies: the movies screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"

class CScreenMovies : public CKorvanEngine {
  public:
    CScreenMovies();
    ~CScreenMovies() override;
};
