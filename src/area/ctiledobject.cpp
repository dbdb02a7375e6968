/*
 * Keeps a door's walls and texture slots in step with a wanted state. m_nState holds that state
 * and m_nAppliedState the one last dealt with; binding to a layout sets them apart on purpose, so
 * that the next CheckTileState has work to do. ToggleState changes only the wanted state, and
 * nothing shows until that check runs. The view must be set and its layout bound before a door is
 * looked up by name.
 */
#include "area/ctiledobject.h"

#include "area/vantilelayout.h"
#include "area/vantorix.h"
#include "core/QuResGame.h"

namespace {

// Wall lists longer than this are left as they are.
constexpr size_t MAX_POLYGON_LIST = 65534;

} // namespace

CTiledObject::CTiledObject()
    : m_nDoorNumber(-1), m_pResWED(nullptr), m_nState(STATE_PRIMARY_TILE), m_nAppliedState(STATE_PRIMARY_TILE),
      m_posList(nullptr), m_pList(nullptr) {}

void CTiledObject::EnterList(CTypedPtrList<CPtrList, CTiledObject*>& list) {
    // Leaving first keeps the object in one list at most, since only one list and position are
    // remembered.
    LeaveList();
    m_pList = &list;
    m_posList = list.AddTail(this);
}

void CTiledObject::LeaveList() {
    if (m_pList != nullptr && m_posList != nullptr) m_pList->RemoveAt(m_posList);
    // Clearing both makes a repeated call harmless, such as the destructor's after an explicit
    // LeaveList.
    m_pList = nullptr;
    m_posList = nullptr;
}

CVanTileLayout* CTiledObject::Layout() const {
    // m_pResWED only has to be non-null here; the door records come from the view's copy.
    if (m_pView == nullptr || m_pResWED == nullptr) return nullptr;
    CVanTileLayout& layout = m_pView->GetTileLayout();
    return layout.IsBound() ? &layout : nullptr;
}

int32_t CTiledObject::FindDoor() const {
    const CVanTileLayout* layout = Layout();
    return layout != nullptr ? layout->FindDoor(m_cResRef) : -1;
}

void CTiledObject::SetPolys(bool primary, bool enable) {
    CVanTileLayout* layout = Layout();
    const CVanTileLayout::CDoor* door = layout != nullptr ? layout->GetDoor(m_nDoorNumber) : nullptr;
    if (door == nullptr) return;
    const std::vector<int32_t>& polygons = primary ? door->m_primary : door->m_secondary;
    if (polygons.empty() || polygons.size() > MAX_POLYGON_LIST) return;
    for (int32_t number : polygons) {
        CVanTileLayout::CPolygon* polygon = layout->GetPolygon(number);
        if (polygon == nullptr) continue;
        if (enable)
            polygon->m_nFlags = static_cast<uint8_t>(polygon->m_nFlags & ~CVanTileLayout::POLYGON_DISABLED);
        else
            polygon->m_nFlags = static_cast<uint8_t>(polygon->m_nFlags | CVanTileLayout::POLYGON_DISABLED);
    }
}

void CTiledObject::SetPrimaryPolys(bool enable) { SetPolys(true, enable); }

void CTiledObject::SetSecondaryPolys(bool enable) { SetPolys(false, enable); }

void CTiledObject::Initialize(CResWED* layout, const CResRef& name, POSITION pos, uint16_t state) {
    m_pResWED = layout;
    m_cResRef = name;
    // This replaces the position EnterList stored, so pos must belong to m_pList. With a null pos
    // LeaveList would skip the removal, and the list would keep a pointer to a destroyed object.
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
    // Door numbers belong to one layout, so the name is looked up again, in the view's copy; the
    // view must already hold the new layout.
    m_nDoorNumber = FindDoor();
    m_nAppliedState = Other(m_nState);
    if (m_nDoorNumber == -1) return;
    // The walls of the other state, so that the next check applies the real one again.
    const bool primary = m_nAppliedState == STATE_PRIMARY_TILE;
    SetPrimaryPolys(primary);
    SetSecondaryPolys(!primary);
}

void CTiledObject::CheckTileState(CVantorix& view) {
    // Two toggles between checks cancel out here, and no slot moves.
    if (m_nState == m_nAppliedState || m_nDoorNumber == -1) return;
    m_nAppliedState = m_nState;
    CVanTileLayout& layout = view.GetTileLayout();
    const CVanTileLayout::CDoor* door = layout.IsBound() ? layout.GetDoor(m_nDoorNumber) : nullptr;
    if (door == nullptr) return;
    const bool primary = m_nState == STATE_PRIMARY_TILE;
    const bool secondary = m_nState == STATE_SECONDARY_TILE;
    if (!primary && !secondary) return;
    for (uint16_t cell : door->m_cells) {
        CVanTileLayout::CEntry* entry = layout.GetEntry(0, cell);
        if (entry == nullptr) continue;
        // Written before the tile test, so a cell without a secondary tile still records the
        // state.
        entry->m_nState = static_cast<uint8_t>(m_nState);
        const int32_t first = layout.GetListTile(0, entry->m_nFirst);
        const int32_t other = entry->m_nSecondary;
        // A cell without a secondary tile keeps showing its animation: no slot moves.
        if (first < 0 || other < 0) continue;
        // The argument order follows the direction: with first 12 and other 40, going primary
        // passes (40, 12) and going secondary (12, 40).
        if (primary)
            view.SwapVRamTiles(static_cast<uint16_t>(other), static_cast<uint16_t>(first));
        else
            view.SwapVRamTiles(static_cast<uint16_t>(first), static_cast<uint16_t>(other));
    }
    // Exactly one of the two flags is true by now, so one wall set is enabled and the other
    // disabled.
    SetPrimaryPolys(primary);
    SetSecondaryPolys(secondary);
}

void CTiledObject::ToggleState() {
    if (m_nState == STATE_PRIMARY_TILE) {
        m_nState = STATE_SECONDARY_TILE;
    } else if (m_nState == STATE_SECONDARY_TILE) {
        m_nState = STATE_PRIMARY_TILE;
    }
}
