#include "fx/cgametext.h"

#include "object/cgameobjectarray.h"

CGameText::CGameText(CGameArea* area, const CPoint& point, int height, int delay, int duration, const CString& text,
                     int flags, CGameObject*)
    : m_delay(delay), m_duration(duration), m_flags(flags) {
    m_objectType = TYPE_TEMPORAL;
    m_text = text;
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, point, height, LIST_FRONT);
}

void CGameText::SetText(const CPoint& point, int height, int delay, int duration, const CString& text, int flags) {
    m_pos = point;
    m_posZ = height;
    m_delay = delay;
    m_duration = duration;
    m_text = text;
    m_flags = flags;
}
