#include "area/cgamedoor.h"

#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

namespace {

// Bottom middle of a record box.
CPoint BottomMiddle(const uint16_t box[4]) { return CPoint((box[0] + box[2]) >> 1, box[3]); }

CResRef Name8(const uint8_t (&field)[8]) { return CResRef(field); }

} // namespace

CGameDoor::CGameDoor()
    : m_dwFlags(0), m_drawPoly(0), m_cursorType(0), m_keptValue1(0), m_keptValue2(0), m_detectionDifficulty(0),
      m_lockDifficulty(0), m_lockpickString(static_cast<uint32_t>(-1)) {
    m_objectType = TYPE_DOOR;
}

CGameDoor::CGameDoor(CGameArea* area, CAreaFileDoorObject* record, const CAreaPoint* vertices, uint16_t vertexCount)
    : CGameDoor() {
    CAreaFileCodec::CheckRange(record->m_openOutlineIndex, record->m_openOutlineCount, vertexCount);
    CAreaFileCodec::CheckRange(record->m_closedOutlineIndex, record->m_closedOutlineCount, vertexCount);
    CAreaFileCodec::CheckRange(record->m_openCellsIndex, record->m_openCellsCount, vertexCount);
    CAreaFileCodec::CheckRange(record->m_closedCellsIndex, record->m_closedCellsCount, vertexCount);

    m_resID = Name8(record->m_doorId);
    m_rOpenBounding = CAreaFileCodec::ReadBox(record->m_openBox);
    m_rClosedBounding = CAreaFileCodec::ReadBox(record->m_closedBox);
    m_cursorType = record->m_cursor;
    m_dwFlags = record->m_flags;
    m_ptWalkToUse[0] = CPoint(record->m_walkPoints[0], record->m_walkPoints[1]);
    m_ptWalkToUse[1] = CPoint(record->m_walkPoints[2], record->m_walkPoints[3]);
    m_lockpickString = record->m_lockpickString;
    m_scriptRes = Name8(record->m_trapScript);
    m_typeAI.m_name = CAreaFileCodec::ReadName(record->m_scriptName);
    m_travelTrigger = CAreaFileCodec::ReadName(record->m_travelTrigger);
    m_keptValue1 = CAreaFileCodec::ReadDoorKeptValue(record->m_keptValue1);
    m_keptValue2 = record->m_keptValue2;
    m_openSound = Name8(record->m_openSound);
    m_closeSound = Name8(record->m_closeSound);
    m_trap.Read(*record);
    m_keyType = Name8(record->m_keyItem);
    m_detectionDifficulty = record->m_detectionDifficulty;
    m_lockDifficulty = record->m_lockDifficulty;

    const bool open = (m_dwFlags & FLAG_OPEN) != 0;
    if (area != nullptr) {
        m_tiledObject.EnterList(area->m_lTiledObjects);
        m_tiledObject.SetView(&area->m_cVantorix);
        m_tiledObject.Initialize(area->m_pResWED, m_resID, m_tiledObject.m_posList,
                                 open ? CTiledObject::STATE_PRIMARY_TILE : CTiledObject::STATE_SECONDARY_TILE);
    }
    if (m_scriptRes.IsValid()) SetScript(SCRIPT_LEVEL_OVERRIDE, new CAIScript(m_scriptRes, 0));

    m_openPolygon =
        CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_openOutlineIndex, record->m_openOutlineCount);
    m_ptOpen = BottomMiddle(record->m_openBox);
    m_closedPolygon =
        CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_closedOutlineIndex, record->m_closedOutlineCount);
    m_ptClosed = BottomMiddle(record->m_closedBox);
    m_openSearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_openCellsIndex, record->m_openCellsCount);
    m_closedSearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_closedCellsIndex, record->m_closedCellsCount);

    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, CAreaFileCodec::DoorPosition(*record), 0, LIST_FRONT);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

bool CGameDoor::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

void CGameDoor::RemoveFromArea() {
    m_tiledObject.LeaveList();
    CGameAIBase::RemoveFromArea();
}

void CGameDoor::Marshal(SAreaFileDoorWrapper* out) const {
    CAreaFileDoorObject& record = out->m_record;
    record = CAreaFileDoorObject{};
    out->m_closedCells =
        CAreaFileCodec::WritePoints(m_closedSearchSquares.data(), static_cast<int>(m_closedSearchSquares.size()));
    out->m_openCells =
        CAreaFileCodec::WritePoints(m_openSearchSquares.data(), static_cast<int>(m_openSearchSquares.size()));
    out->m_closedOutline =
        CAreaFileCodec::WritePoints(m_closedPolygon.data(), static_cast<int>(m_closedPolygon.size()));
    out->m_openOutline = CAreaFileCodec::WritePoints(m_openPolygon.data(), static_cast<int>(m_openPolygon.size()));
    record.m_closedCellsCount = static_cast<uint16_t>(out->m_closedCells.size());
    record.m_openCellsCount = static_cast<uint16_t>(out->m_openCells.size());
    record.m_closedOutlineCount = static_cast<uint16_t>(out->m_closedOutline.size());
    record.m_openOutlineCount = static_cast<uint16_t>(out->m_openOutline.size());

    CAreaFileCodec::WriteName(m_typeAI.m_name, record.m_scriptName);
    m_resID.GetResRef(record.m_doorId);
    record.m_flags = m_dwFlags;
    CAreaFileCodec::WriteBox(m_rOpenBounding, record.m_openBox);
    CAreaFileCodec::WriteBox(m_rClosedBounding, record.m_closedBox);
    record.m_keptValue1 = m_keptValue1;
    record.m_keptValue2 = m_keptValue2;
    m_openSound.GetResRef(record.m_openSound);
    m_closeSound.GetResRef(record.m_closeSound);
    record.m_cursor = m_cursorType;
    m_trap.Write(record);
    m_keyType.GetResRef(record.m_keyItem);
    m_scriptRes.GetResRef(record.m_trapScript);
    record.m_detectionDifficulty = m_detectionDifficulty;
    record.m_lockDifficulty = m_lockDifficulty;
    for (int i = 0; i < 2; ++i) {
        record.m_walkPoints[2 * i] = static_cast<uint16_t>(m_ptWalkToUse[i].x);
        record.m_walkPoints[2 * i + 1] = static_cast<uint16_t>(m_ptWalkToUse[i].y);
    }
    record.m_lockpickString = m_lockpickString;
    CAreaFileCodec::WriteName(m_travelTrigger, record.m_travelTrigger);
}

void CGameDoor::ToggleDoor(const CAIObjectType& /*opener*/, int /*notCreature*/) {
    m_dwFlags ^= FLAG_OPEN;
    m_tiledObject.ToggleState();
    const bool open = (m_dwFlags & FLAG_OPEN) != 0;
    if (open && (m_dwFlags & FLAG_KEEP_OUTLINE) == 0) SetDrawPoly(0);
    ToggleTransitionTrigger(open ? 0 : 1);
}

void CGameDoor::ToggleTransitionTrigger(int closed) {
    if (m_pArea == nullptr || m_travelTrigger.IsEmpty()) return;
    CVariable* named = m_pArea->m_namedCreatures.FindKey(m_travelTrigger);
    if (named == nullptr) return;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(named->m_intValue, &object) != CGameObjectArray::SUCCESS ||
        object->GetObjectType() != TYPE_TRIGGER)
        return;
    CGameTrigger* region = static_cast<CGameTrigger*>(object);
    if (closed != 0) {
        region->m_dwFlags |= CGameTrigger::FLAG_INACTIVE;
    } else {
        region->m_dwFlags &= ~CGameTrigger::FLAG_INACTIVE;
    }
}

const CPoint& CGameDoor::GetMoveDest(const CPoint& from) const {
    const auto distance = [&](const CPoint& point) {
        const uint32_t dx = static_cast<uint32_t>(static_cast<int64_t>(point.x) - from.x);
        const uint32_t dy = static_cast<uint32_t>(static_cast<int64_t>(point.y) - from.y);
        return dx * dx + (16 * dy * dy) / 9;
    };
    return distance(m_ptWalkToUse[0]) < distance(m_ptWalkToUse[1]) ? m_ptWalkToUse[0] : m_ptWalkToUse[1];
}
