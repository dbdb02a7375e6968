#include "area/cgameareanotes.h"

void CGameAreaNotes::AddANote(const CAreaUserNote& note) { m_lNotes.push_back(note); }

void CGameAreaNotes::AddPredefinedNote(uint32_t strref, uint32_t color, CPoint point, int) {
    // The joining of texts (append) happens where notes are set up for display; until then the
    // note is kept apart with its own string reference.
    CAreaUserNote note = m_workNote;
    note.m_posX = static_cast<uint16_t>(point.x);
    note.m_posY = static_cast<uint16_t>(point.y);
    note.m_flags = CAreaUserNote::FLAG_PREDEFINED;
    note.m_colour = static_cast<uint16_t>(color);
    note.m_strref = strref;
    note.m_buttonId = 0;
    m_lNotes.push_back(note);
}
