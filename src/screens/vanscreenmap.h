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

    // The screen point of an area position on the map: the map rectangle holds the whole area,
    // each axis scaled by the rectangle's size over the area's; the position unchanged while
    // the map has no area, the area no size or the map no rectangle.
    CPoint WorldToMap(const CPoint& position) const;

    CGameArea* m_pArea;
    // Where the map is drawn on the screen.
    CRect m_rMap;
    // The last map-note button id given; the notes set it to 10 at every set-up.
    int32_t m_nNoteButtonId = 10;
    // Picking a clairvoyance point: the mode, the creature and the duration in ticks that the
    // area's viewer gets when a point is picked; creature -1 while nothing is being picked.
    uint8_t m_clairvoyanceMode = 0;
    int32_t m_clairvoyanceCreature = -1;
    int32_t m_clairvoyanceDuration = 0;
    // One bit per party slot whose marker on the map is to be redrawn: a member moved.
    uint32_t m_nPartyUpdateMask = 0;
};
