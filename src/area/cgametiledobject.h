// CGameTiledObject: an area object that only carries the state of a tiled object of the tile
// layout (a bridge up or down, rubble fallen or not) with the search-map cells each state
// blocks. Built from its record of the area file; never written back. Toggling and marking the
// cells in the search map arrive with the area objects. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "area/ctiledobject.h"
#include "object/cgameaibase.h"

class CGameArea;

class CGameTiledObject : public CGameAIBase {
  public:
    // A tiled object from its record and the area's vertex table (a cell range outside the
    // table gives no cells). It enters its area's list of tiled objects in the state its flags
    // give, enters the object table (m_id stays -1 when the table is full: the caller then
    // deletes it), stands at (0, 0) in the back list and enters its name in the area's named
    // objects.
    CGameTiledObject(CGameArea* area, const CAreaFileTiledObject* record, const CAreaPoint* vertices,
                     uint16_t vertexCount);

    // Leaves the area's list of tiled objects, then the area (which ends the object).
    void RemoveFromArea() override;

    CResRef m_resID;
    uint32_t m_dwFlags; // CAreaFileTiledObject::FLAG_SECONDARY, FLAG_SEE_THROUGH
    std::vector<CPoint> m_primarySearchSquares, m_secondarySearchSquares;
    CTiledObject m_tiledObject;
};
