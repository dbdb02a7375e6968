// CGameAreaNotes: the notes pinned on one area's map (a point, a text's string reference, flag
// bits and a colour), in the order they were added. Scripts and effects add predefined notes; the
// area-map screen sets the notes up for display. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "core/QuUtil.h"
#include "core/base.h"

class CGameAreaNotes {
  public:
    // Appends a copy of the record as it is.
    void AddANote(const CAreaUserNote& note);
    // A note of the string-table text strref at the point, in the colour (0..7), marked as
    // predefined. While the notes are not set up for display it is appended as it is, even where
    // a note stands already: the set-up joins notes of one place later (a predefined note's text
    // after the earlier one's). The point is kept in 16 bits a coordinate.
    void AddPredefinedNote(uint32_t strref, uint32_t color, CPoint point, int append);

    // 1 while the area-map screen shows the notes (their buttons exist).
    int32_t m_bInitialized = 0;
    // The notes in the order of addition.
    std::vector<CAreaUserNote> m_lNotes;
    // The record a note passes through on its way in; its reserved bytes go with every new note.
    CAreaUserNote m_workNote{};
};
