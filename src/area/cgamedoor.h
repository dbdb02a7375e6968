// CGameDoor: a door of an area, a scriptable object of type TYPE_DOOR. A door has two states,
// open and closed, each with its outline, bounding box and list of blocked search-map cells; it
// shows the tiles of its state through its tiled-object binding. It is built from its record of
// the area file and written back into one (Marshal). The default constructor makes a bare door
// for code that builds one itself. Opening and closing, locks, keys, traps, sounds and the
// door's clicks arrive with the area objects. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "area/careafilecodec.h"
#include "area/ctiledobject.h"
#include "core/QuUtil.h"
#include "object/cgameaibase.h"

class CGameArea;

class CGameDoor : public CGameAIBase {
  public:
    // Door flags.
    static constexpr uint32_t FLAG_OPEN = 0x1;
    static constexpr uint32_t FLAG_LOCKED = 0x2;
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x4; // the outline stays on when the door is opened
    static constexpr uint32_t FLAG_SECRET = 0x80;
    static constexpr uint32_t FLAG_FOUND = 0x100;

    // The scriptable base typed TYPE_DOOR, with no flags; the creator registers and places it.
    CGameDoor();
    // A door from its record and the area's vertex table: a list whose range does not lie
    // inside the table is empty and its index and count in the record become 0; outlines lose
    // their collinear points. The door enters its area's list of tiled objects, gets its script
    // in the override slot, enters the object table (m_id stays -1 when the table is full: the
    // caller then deletes it), stands at the bottom middle of the box of its state in the front
    // list and enters its name in the area's named objects.
    CGameDoor(CGameArea* area, CAreaFileDoorObject* record, const CAreaPoint* vertices, uint16_t vertexCount);

    // One AI update: the AI tick.
    void AIUpdate() override { ProcessAI(); }
    // A door never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Leaves the area's list of tiled objects, then the area (which ends the door).
    void RemoveFromArea() override;
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }
    // The door's record and lists as written back: every field read, boxes as the record holds
    // them, the table indices 0 for the writer to fill, the lock-picking text as the door keeps
    // it.
    void Marshal(SAreaFileDoorWrapper* out) const;
    // The approach point nearer to from (ground distance, vertical differences counting 4/3):
    // the first when strictly nearer, else the second.
    const CPoint& GetMoveDest(const CPoint& from) const;

    uint32_t m_dwFlags;
    int16_t m_drawPoly; // ticks the outline stays highlighted
    CResRef m_resID;    // the door's entry in the tile layout
    CRect m_rOpenBounding, m_rClosedBounding;
    uint32_t m_cursorType;
    std::vector<CPoint> m_openPolygon, m_closedPolygon;
    std::vector<CPoint> m_openSearchSquares, m_closedSearchSquares; // cells
    CPoint m_ptWalkToUse[2];
    CResRef m_scriptRes;
    CTiledObject m_tiledObject;
    CString m_travelTrigger; // the travel region the door switches; empty for none
    uint16_t m_keptValue1, m_keptValue2;
    CResRef m_openSound, m_closeSound;
    CAreaObjectTrap m_trap;
    CResRef m_keyType;
    uint32_t m_detectionDifficulty;
    uint32_t m_lockDifficulty;
    CPoint m_ptOpen, m_ptClosed; // where the door stands open and closed
    uint32_t m_lockpickString;

    // -- Opening, closing and the linked travel region.
    // The longest travel-region name a door keeps.
    static constexpr int TRAVEL_TRIGGER_LENGTH = 32;
    // Opens a closed door or closes an open one for the opener: the open bit and the tiled
    // state switch, an opened door's outline highlight stops unless FLAG_KEEP_OUTLINE, and the
    // linked travel region follows (ToggleTransitionTrigger).
    void ToggleDoor(const CAIObjectType& opener, int notCreature);
    // Switches the travel region named by m_travelTrigger in the door's area off (closed 1: the
    // region's inactive bit 0x100 set) or on (0). Nothing without an area or such a region.
    void ToggleTransitionTrigger(int closed);
};
