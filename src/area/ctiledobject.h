// CTiledObject: binds a game object to one door record (tiled object) of its area's tile layout,
// a part of the picture with a primary and a secondary state (an open or closed door, a raised
// or lowered bridge). Doors and plain tiled objects embed one and keep it in their area's list
// of tiled objects, which the area rebinds when the view replaces the layout. A state change
// marks the door's cells in the tile map of the view's copy of the layout (the view shows their
// secondary tiles), moves their texture slots, and switches which of the door's two wall sets is
// active; the loaded resource itself is never written. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/list_p.h"

class CResWED;
class CVanTileLayout;
class CVantorix;

class CTiledObject {
  public:
    static constexpr uint16_t STATE_PRIMARY_TILE = 1;
    static constexpr uint16_t STATE_SECONDARY_TILE = 2;

    CTiledObject();
    // Leaves the list it entered.
    ~CTiledObject() { LeaveList(); }
    CTiledObject(const CTiledObject&) = delete;
    CTiledObject& operator=(const CTiledObject&) = delete;

    // Enters an area's list of tiled objects (m_posList); LeaveList takes it out again. The
    // list must outlive the entry.
    void EnterList(CTypedPtrList<CPtrList, CTiledObject*>& list);
    void LeaveList();
    // The view whose copy of the layout holds the door's cells and walls (its area's view); set
    // before Initialize. Without one no door is found.
    void SetView(CVantorix* view) { m_pView = view; }

    // Binds to the layout's first door record of that name (door number -1 when there is none)
    // at the list position pos, in state; the other state counts as applied, so the next
    // CheckTileState applies this one.
    void Initialize(CResWED* layout, const CResRef& name, POSITION pos, uint16_t state);
    // Rebinds to another layout by the kept name; the real state is applied again by the next
    // CheckTileState.
    void SetNewResWED(CResWED* layout);
    // Applies a changed state to the view's layout: nothing while the applied state is current
    // or no door record was found. Each door cell takes the state as its tile state and hands
    // its texture slot between its primary (first animation frame) and secondary tile; then the
    // state's walls stand and the other state's are disabled.
    void CheckTileState(CVantorix& view);
    // Clears (enable) or sets the disabled bit of the door's primary or secondary walls;
    // nothing unless the list holds 1 to 65534 walls.
    void SetPrimaryPolys(bool enable);
    void SetSecondaryPolys(bool enable);
    // 1 becomes 2 and 2 becomes 1; other values stay.
    void ToggleState();

    int32_t m_nDoorNumber; // index of the door record in the layout; -1 none
    CResWED* m_pResWED;    // not owned
    uint16_t m_nState;
    uint16_t m_nAppliedState;
    POSITION m_posList; // entry in the area's list of tiled objects
    CResRef m_cResRef;
    CTypedPtrList<CPtrList, CTiledObject*>* m_pList; // the list holding m_posList
    CVantorix* m_pView = nullptr;                    // not owned

  private:
    // The view's bound copy of the layout; null without one.
    CVanTileLayout* Layout() const;
    // The index of the layout's first door record of the kept name, or -1.
    int32_t FindDoor() const;
    void SetPolys(bool primary, bool enable);
    static uint16_t Other(uint16_t state) {
        return state == STATE_PRIMARY_TILE ? STATE_SECONDARY_TILE : STATE_PRIMARY_TILE;
    }
};
