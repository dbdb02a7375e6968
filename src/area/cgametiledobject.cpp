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
        m_tiledObject.Initialize(area->m_pResWED, m_resID, m_tiledObject.m_posList,
                                 (m_dwFlags & CAreaFileTiledObject::FLAG_SECONDARY) != 0
                                     ? CTiledObject::STATE_SECONDARY_TILE
                                     : CTiledObject::STATE_PRIMARY_TILE);
    }
    m_primarySearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_primaryCellsIndex, record->m_primaryCellsCount);
    m_secondarySearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_secondaryCellsIndex, record->m_secondaryCellsCount);
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, CPoint(0, 0), 0, LIST_BACK);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

void CGameTiledObject::RemoveFromArea() {
    m_tiledObject.LeaveList();
    CGameAIBase::RemoveFromArea();
}
