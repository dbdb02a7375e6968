// CGameSound: an ambient sound of an area, an object of type TYPE_SOUND: one loop that runs in
// its scheduled hours, or up to ten sounds played one at a time at random intervals. It keeps
// its area-file record whole and writes it back (Marshal) with the corrections made when it was
// read. Playing arrives with the area objects. Main thread only.
#pragma once

#include <cstdint>

#include "area/careafile.h"
#include "object/cgameobject.h"

class CGameArea;

class CGameSound : public CGameObject {
  public:
    // An ambient sound from its record: the volume held at 100, the loop flag kept only with
    // exactly one sound, the variation held at half the interval, the schedule prepared, the
    // first interval drawn. It enters the object table (m_id stays -1 when the table is full:
    // the caller then deletes it), stands at its position in the back list and enters its name
    // in the area's named objects.
    CGameSound(CGameArea* area, const CAreaFileSoundObject* record);

    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;
    bool CanSaveGame(uint32_t& reason, int, int) override;
    bool CompressTime(uint32_t) override { return true; }
    // The kept record, as corrected when read and as changed since.
    CAreaFileSoundObject Marshal() const { return m_header; }

    CAreaFileSoundObject m_header;
    uint32_t m_dwSchedule;   // held schedule (CAreaFileCodec::ReadSoundSchedule)
    uint32_t m_nPeriodTime;  // updates until the next sound
    uint32_t m_nPeriodCount; // updates since the last sound
    uint8_t m_nLastIndex;    // the entry played last in sequence
};
