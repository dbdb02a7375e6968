#include "area/cgamesound.h"

#include <cstdlib>

#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"

CGameSound::CGameSound(CGameArea* area, const CAreaFileSoundObject* record)
    : m_header(*record), m_nPeriodTime(0), m_nPeriodCount(0), m_nLastIndex(0) {
    m_objectType = TYPE_SOUND;
    m_dwSchedule = CAreaFileCodec::ReadSoundSchedule(m_header.m_schedule);
    m_header.m_volume = static_cast<uint16_t>(CAreaFileCodec::ReadVolume(m_header.m_volume));
    m_header.m_flags = CAreaFileCodec::ReadSoundFlags(m_header.m_flags, m_header.m_soundCount);
    if ((m_header.m_flags & CAreaFileSoundObject::FLAG_LOOP) == 0) {
        m_header.m_intervalVariation =
            CAreaFileCodec::ReadIntervalVariation(m_header.m_interval, m_header.m_intervalVariation);
        const int64_t variation = m_header.m_intervalVariation;
        const int64_t offset = (((2 * variation + 1) * (rand() & 0x7FFF)) >> 15) - variation;
        m_nPeriodTime = static_cast<uint32_t>((static_cast<int64_t>(m_header.m_interval) + offset) *
                                              CAreaFileCodec::TICKS_PER_SECOND);
        // The first of a sequence is entry 1; entry 0 follows the last.
        m_nLastIndex = static_cast<uint8_t>(m_header.m_soundCount);
    }
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, CPoint(m_header.m_posX, m_header.m_posY), 0, LIST_BACK);
    m_typeAI.m_name = CAreaFileCodec::ReadName(m_header.m_scriptName);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

void CGameSound::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameSound::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}
