// CGameTiledObject: an area object that only carries the state of a tiled object of the tile
// layout (a bridge up or down, rubble fallen or not) with the search-map cells each state
// blocks. Built from its record of the area file; never written back. The cells of the current
// state are marked as door cells in the area's search map. Main thread only.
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
    // objects. The cells of its state block the area's search map.
    CGameTiledObject(CGameArea* area, const CAreaFileTiledObject* record, const CAreaPoint* vertices,
                     uint16_t vertexCount);

    // Leaves the area's list of tiled objects, then the area (which ends the object).
    void RemoveFromArea() override;
    // The other state: flags bit 0 and the tiled object's state flip, the current state's cells
    // leave the search map and the other state's cells block it. The picture and walls follow
    // on the next frame.
    void ToggleState();

    CResRef m_resID;
    uint32_t m_dwFlags; // CAreaFileTiledObject::FLAG_SECONDARY, FLAG_SEE_THROUGH
    std::vector<CPoint> m_primarySearchSquares, m_secondarySearchSquares;
    CTiledObject m_tiledObject;

  private:
    int SeeThrough() const { return (m_dwFlags & CAreaFileTiledObject::FLAG_SEE_THROUGH) != 0 ? 1 : 0; }
};
