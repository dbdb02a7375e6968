// CScreenMap: the area map screen. A game screen engine owned by the application object for the whole run.
// It shows the area it is pointed at (SetMap), which every activated area does; the map, its
// notes and its buttons arrive with the area-map screen.
#pragma once

#include "app/ckorvanengine.h"

class CGameArea;

class CScreenMap : public CKorvanEngine {
  public:
    CScreenMap();
    ~CScreenMap() override;

    // Points the screen at an area (null for none). The area is not owned.
    void SetMap(CGameArea* area) { m_pArea = area; }

    CGameArea* m_pArea;
    // The last map-note button id given; the notes set it to 10 at every set-up.
    int32_t m_nNoteButtonId = 10;
};
