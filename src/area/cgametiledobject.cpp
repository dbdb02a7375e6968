/*
 * Keeps three things in step: the FLAG_SECONDARY bit of m_dwFlags, the state held by m_tiledObject
 * and the door cells in the area's search map. The constructor sets them from the record and
 * ToggleState flips them together, so changing the flag alone would leave the other two behind.
 */
#include "area/cgametiledobject.h"

#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"

CGameTiledObject::CGameTiledObject(CGameArea* area, const CAreaFileTiledObject* record, const CAreaPoint* vertices,
                                   uint16_t vertexCount)
    : m_resID(record->m_tiledObjectId), m_dwFlags(record->m_flags) {
    m_objectType = TYPE_TILED_OBJECT;
    m_typeAI.m_name = CAreaFileCodec::ReadName(record->m_scriptName);
    if (area != nullptr) {
        m_tiledObject.EnterList(area->m_lTiledObjects);
        m_tiledObject.SetView(&area->m_cVantorix);
        m_tiledObject.Initialize(area->m_pResWED, m_resID, m_tiledObject.m_posList,
                                 (m_dwFlags & CAreaFileTiledObject::FLAG_SECONDARY) != 0
                                     ? CTiledObject::STATE_SECONDARY_TILE
                                     : CTiledObject::STATE_PRIMARY_TILE);
    }
    m_primarySearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_primaryCellsIndex, record->m_primaryCellsCount);
    m_secondarySearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_secondaryCellsIndex, record->m_secondaryCellsCount);
    // The flags are already set in the initializer list, so this choice of cells and SeeThrough()
    // below can rely on them.
    const std::vector<CPoint>& blocked =
        (m_dwFlags & CAreaFileTiledObject::FLAG_SECONDARY) != 0 ? m_secondarySearchSquares : m_primarySearchSquares;
    if (area != nullptr && !blocked.empty())
        area->m_searchBitmap.AddDoor(blocked.data(), static_cast<uint16_t>(blocked.size()), SeeThrough(), 0);
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, CPoint(0, 0), 0, LIST_BACK);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

void CGameTiledObject::RemoveFromArea() {
    // m_tiledObject is a member, so it must leave the list before the base call ends this object.
    m_tiledObject.LeaveList();
    CGameAIBase::RemoveFromArea();
}

void CGameTiledObject::ToggleState() {
    // The old state is read before the flip, because the tile state and both cell lists below are
    // chosen from it. Starting from primary, secondary is false: the bit gets set, the primary
    // cells are freed and the secondary ones blocked.
    const bool secondary = (m_dwFlags & CAreaFileTiledObject::FLAG_SECONDARY) != 0;
    m_dwFlags ^= CAreaFileTiledObject::FLAG_SECONDARY;
    m_tiledObject.m_nState = secondary ? CTiledObject::STATE_PRIMARY_TILE : CTiledObject::STATE_SECONDARY_TILE;
    if (m_pArea == nullptr) return;
    const std::vector<CPoint>& from = secondary ? m_secondarySearchSquares : m_primarySearchSquares;
    const std::vector<CPoint>& to = secondary ? m_primarySearchSquares : m_secondarySearchSquares;
    // Removing comes before adding, so a cell found in both lists ends up blocked.
    if (!from.empty())
        m_pArea->m_searchBitmap.RemoveDoor(from.data(), static_cast<uint16_t>(from.size()), SeeThrough(), 0);
    if (!to.empty()) m_pArea->m_searchBitmap.AddDoor(to.data(), static_cast<uint16_t>(to.size()), SeeThrough(), 0);
}
