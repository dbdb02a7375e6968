// CGameText: a line of text floating over a point of an area (an info region's text, a spoken
// line). It is a game object of type TYPE_TEMPORAL: registered in the object table and standing
// in its area's front list, so that whoever showed it can find it again by its id and change
// its text instead of making a second one. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"
#include "object/cgameobject.h"

class CGameArea;

class CGameText : public CGameObject {
  public:
    // A text at the point of the area, height pixels above the ground, shown for duration
    // seconds after a delay (both kept for the drawing), registered in the object table and
    // placed in the area's front list. owner is not used.
    CGameText(CGameArea* area, const CPoint& point, int height, int delay, int duration, const CString& text, int flags,
              CGameObject* owner);
    // Replaces the text and moves it to the point, as the constructor sets them.
    void SetText(const CPoint& point, int height, int delay, int duration, const CString& text, int flags);

    CString m_text;
    int32_t m_delay;
    int32_t m_duration;
    int32_t m_flags;
};
