// CGameSpawning: a spawn point of an area, an invisible object of type TYPE_SPAWNING that
// creates random creatures near the party. It keeps its area-file record whole and writes it
// back (Marshal), so what changes at run time (interval, enabled, countdown, waiting flag) is
// saved. The checks and the spawning arrive with the area objects. Main thread only.
#pragma once

#include <cstdint>

#include "area/careafile.h"
#include "object/cgameobject.h"

class CGameArea;

class CGameSpawning : public CGameObject {
  public:
    // Record flag: spawned and waiting for the countdown.
    static constexpr uint16_t FLAG_WAITING = 0x0004;

    // A spawn point from its record: a day or night chance of 0 reads 100. It enters the object
    // table (m_id stays -1 when the table is full: the caller then deletes it), stands at its
    // position in the back list and enters its name in the area's named objects.
    CGameSpawning(CGameArea* area, const CAreaFileRandomMonsterSpawningPoint* record);

    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // The countdown runs through the time away; when it runs out the point is ready again.
    bool CompressTime(uint32_t ticks) override;
    CAreaFileRandomMonsterSpawningPoint Marshal() const { return m_header; }

    CAreaFileRandomMonsterSpawningPoint m_header;
    uint8_t m_terrainTable[16];
    uint32_t m_weightSum; // the weights of the entries in use
};
