#include "area/ctiledobject.h"

#include "area/vantorix.h"
#include "core/ByteReader.h"
#include "core/QuResGame.h"

namespace {

constexpr size_t DOOR_RECORD_SIZE = 26;
constexpr size_t TILE_STATE = 8;
constexpr size_t POLYGON_FLAGS = 8;
constexpr uint16_t MAX_POLYGON_LIST = 65534;

// The layout's bytes, which the resource manager maps privately: a write here never reaches the
// file. Empty without a loaded layout.
uint8_t* LayoutBytes(const CResWED* wed, uint64_t& size) {
    size = 0;
    if (wed == nullptr || wed->m_pData == nullptr || wed->GetHeader() == nullptr) return nullptr;
    size = wed->m_nSize;
    return static_cast<uint8_t*>(wed->m_pData);
}

// Sets or clears the disabled bit of count polygon records from a byte offset of the layout.
void SetPolygonsDisabled(const CResWED* wed, uint32_t offset, uint16_t count, bool disabled) {
    if (count < 1 || count > MAX_POLYGON_LIST) return;
    uint64_t size = 0;
    uint8_t* bytes = LayoutBytes(wed, size);
    for (uint64_t n = 0; bytes != nullptr && n < count; ++n) {
        const uint64_t at = offset + n * CVantorix::POLYGON_RECORD_SIZE;
        if (at + CVantorix::POLYGON_RECORD_SIZE > size) return;
        uint8_t& flags = bytes[at + POLYGON_FLAGS];
        flags = disabled ? static_cast<uint8_t>(flags | CVantorix::POLYGON_DISABLED)
                         : static_cast<uint8_t>(flags & ~CVantorix::POLYGON_DISABLED);
    }
}

} // namespace

CTiledObject::CTiledObject()
    : m_nDoorNumber(-1), m_pResWED(nullptr), m_nState(STATE_PRIMARY_TILE), m_nAppliedState(STATE_PRIMARY_TILE),
      m_posList(nullptr), m_pList(nullptr) {}

void CTiledObject::EnterList(CTypedPtrList<CPtrList, CTiledObject*>& list) {
    LeaveList();
    m_pList = &list;
    m_posList = list.AddTail(this);
}

void CTiledObject::LeaveList() {
    if (m_pList != nullptr && m_posList != nullptr) m_pList->RemoveAt(m_posList);
    m_pList = nullptr;
    m_posList = nullptr;
}

int32_t CTiledObject::FindDoor() const {
    if (m_pResWED == nullptr) return -1;
    const unsigned int count = m_pResWED->GetNumTiledObjects();
    for (unsigned int n = 0; n < count && n <= 0xFFFF; ++n) {
        const WED_TiledObject_st* door = m_pResWED->GetTiledObject(static_cast<unsigned short>(n));
        // A door record begins with its 8-byte name.
        if (door != nullptr && CResRef(door->m_bytes) == m_cResRef) return static_cast<int32_t>(n);
    }
    return -1;
}

bool CTiledObject::GetDoorRecord(CDoorRecord& out) const {
    if (m_pResWED == nullptr || m_nDoorNumber < 0) return false;
    const WED_TiledObject_st* door = m_pResWED->GetTiledObject(static_cast<unsigned short>(m_nDoorNumber));
    if (door == nullptr) return false;
    CByteReader record(door->m_bytes, DOOR_RECORD_SIZE);
    record.Skip(10);
    out.m_firstCell = record.U16();
    out.m_cellCount = record.U16();
    out.m_primaryPolygons = record.U16();
    out.m_secondaryPolygons = record.U16();
    out.m_primaryOffset = record.U32();
    out.m_secondaryOffset = record.U32();
    return record.Ok();
}

void CTiledObject::SetPrimaryPolys(bool enable) {
    CDoorRecord door;
    if (GetDoorRecord(door)) SetPolygonsDisabled(m_pResWED, door.m_primaryOffset, door.m_primaryPolygons, !enable);
}

void CTiledObject::SetSecondaryPolys(bool enable) {
    CDoorRecord door;
    if (GetDoorRecord(door)) SetPolygonsDisabled(m_pResWED, door.m_secondaryOffset, door.m_secondaryPolygons, !enable);
}

void CTiledObject::Initialize(CResWED* layout, const CResRef& name, POSITION pos, uint16_t state) {
    m_pResWED = layout;
    m_cResRef = name;
    m_posList = pos;
    m_nDoorNumber = FindDoor();
    if (m_nDoorNumber != -1) {
        SetPrimaryPolys(true);
        SetSecondaryPolys(false);
    }
    m_nState = state;
    m_nAppliedState = Other(state);
}

void CTiledObject::SetNewResWED(CResWED* layout) {
    m_pResWED = layout;
    m_nDoorNumber = FindDoor();
    m_nAppliedState = Other(m_nState);
    if (m_nDoorNumber == -1) return;
    // The walls of the other state, so that the next check applies the real one again.
    const bool primary = m_nAppliedState == STATE_PRIMARY_TILE;
    SetPrimaryPolys(primary);
    SetSecondaryPolys(!primary);
}

void CTiledObject::CheckTileState(CVantorix& /*view*/) {
    if (m_nState == m_nAppliedState || m_nDoorNumber == -1) return;
    m_nAppliedState = m_nState;
    CDoorRecord door;
    if (!GetDoorRecord(door)) return;
    // Without a door cell list the door has nothing to switch.
    const unsigned char* cells = m_pResWED->GetTiledObjectList();
    if (cells == nullptr) return;
    uint64_t size = 0;
    uint8_t* bytes = LayoutBytes(m_pResWED, size);
    const bool secondary = m_nState == STATE_SECONDARY_TILE;
    if (bytes != nullptr && (m_nState == STATE_PRIMARY_TILE || secondary)) {
        const CByteReader layout(bytes, static_cast<size_t>(size));
        const size_t cellList = static_cast<size_t>(cells - bytes);
        for (uint32_t n = door.m_firstCell; n < static_cast<uint32_t>(door.m_firstCell) + door.m_cellCount; ++n) {
            CByteReader cell = CByteReader(layout).Sub(cellList + 2 * static_cast<size_t>(n), 2);
            const uint16_t number = cell.U16();
            if (!cell.Ok()) break;
            const WED_TileData_st* entry = m_pResWED->GetTileData(0, number);
            if (entry == nullptr) continue;
            bytes[static_cast<size_t>(entry->m_bytes - bytes) + TILE_STATE] = static_cast<uint8_t>(m_nState);
        }
    }
    SetPrimaryPolys(!secondary);
    SetSecondaryPolys(secondary);
}

void CTiledObject::ToggleState() {
    if (m_nState == STATE_PRIMARY_TILE) {
        m_nState = STATE_SECONDARY_TILE;
    } else if (m_nState == STATE_SECONDARY_TILE) {
        m_nState = STATE_PRIMARY_TILE;
    }
}
