// CScreenChapter: the chapter screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"

class CScreenChapter : public CKorvanEngine {
  public:
    CScreenChapter();
    ~CScreenChapter() override;

    // The mixer is (again) ready: the chapter text starts its timing anew.
    void OnMixerInitialize() { m_nTextTicks = 0; }

    // Logic frames since the chapter text started.
    int32_t m_nTextTicks;
};
