// CGameDoor: a door of an area, a scriptable object of type TYPE_DOOR. A door has two states,
// open and closed, each with its outline, bounding box and list of blocked search-map cells; it
// marks the cells of its state in the area's search map, shows the tiles of its state through
// its tiled-object binding, switches its linked travel region, plays its sounds and tells the
// other machines its new state. It is built from its record of the area file and written back
// into one (Marshal). The default constructor makes a bare door for code that builds one
// itself. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "area/careafilecodec.h"
#include "area/ctiledobject.h"
#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "object/cgameaibase.h"

class CGameArea;
class CGameEffect;

class CGameDoor : public CGameAIBase {
  public:
    // Door flags.
    static constexpr uint32_t FLAG_OPEN = 0x1;
    static constexpr uint32_t FLAG_LOCKED = 0x2;
    static constexpr uint32_t FLAG_RESET_TRAP = 0x4; // the trap stays armed after it fires
    // The same bit as the triggers read it: an armed trap keeps its outline when it fires.
    static constexpr uint32_t FLAG_KEEP_OUTLINE = FLAG_RESET_TRAP;
    static constexpr uint32_t FLAG_DETECTABLE = 0x8;
    static constexpr uint32_t FLAG_BASHED = 0x10; // forced open by strength
    static constexpr uint32_t FLAG_SECRET = 0x80; // hidden until found
    static constexpr uint32_t FLAG_FOUND = 0x100;
    static constexpr uint32_t FLAG_SEE_THROUGH = 0x200; // the closed doorway does not block sight
    static constexpr uint32_t FLAG_USES_KEY = 0x400;    // every use takes one use of the key item
    static constexpr uint32_t FLAG_CLOSES_OVER_OCCUPANTS = 0x800;
    static constexpr uint32_t FLAG_BLOCKS_BOTH = 0x1000; // the cells block walking and sight

    // Squared ground distance (y counted 4/3) within which a creature uses a door: four search
    // cells wide.
    static constexpr uint32_t RANGE_DOOR = (4 * 16) * (4 * 16);
    // The engine string shown when a locked door has no usable key, and its colour.
    static constexpr uint32_t STRREF_LOCKED = 0xF00511;
    static constexpr uint32_t COLOR_LOCKED = 0x00BED7D7;
    // Default sounds of plain and of secret doors.
    static constexpr const char* SOUND_OPEN = "AMB_D03A";
    static constexpr const char* SOUND_CLOSE = "AMB_D03B";
    static constexpr const char* SOUND_SECRET_OPEN = "AMB_D04A";
    static constexpr const char* SOUND_SECRET_CLOSE = "AMB_D04B";
    // The mixer channel of door sounds.
    static constexpr int SOUND_CHANNEL = 2;

    // The scriptable base typed TYPE_DOOR, with no flags; the creator registers and places it.
    CGameDoor();
    // A door from its record and the area's vertex table: a list whose range does not lie
    // inside the table is empty and its index and count in the record become 0; outlines lose
    // their collinear and repeated middle points. The open and closed positions are the bottom
    // middle of their boxes, each computed only for an outline that has points ((0, 0)
    // otherwise). The door enters its area's list of tiled objects, gets its script in the
    // override slot, marks the blocked cells of its state in the search map, enters the object
    // table (m_id stays -1 when the table is full: the caller then deletes it), stands at the
    // position of its state in the front list and enters its name in the area's named objects.
    CGameDoor(CGameArea* area, CAreaFileDoorObject* record, const CAreaPoint* vertices, uint16_t vertexCount);

    // One AI update: the highlight counts down (only with the option "Expire Trap
    // Highlights"), a fresh use roll ((rand() & 0x7FFF) * 25) >> 13 in 0..99 is drawn, then the
    // AI tick.
    void AIUpdate() override;
    // Skipped time lowers the highlight by ticks (not below 0) under the same option; 1.
    bool CompressTime(uint32_t ticks) override;
    // With show set, the door's state into the message log (DebugDumpLines).
    void DebugDump(const CString& caption, uint8_t show) override;
    // The lines of the dump; names are printed with at most 32 characters.
    std::vector<CString> DebugDumpLines(const CString& caption) const;
    // A door never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Leaves the area's list of tiled objects, then the area (which ends the door).
    void RemoveFromArea() override;
    // Switches the highlighted outline on for that many ticks (0 stops it). A change is told
    // to the other machines (CMessageSetDrawPoly) unless it is one arriving from them.
    void SetDrawPoly(int16_t ticks);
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
    uint32_t m_lockpickString;   // shown when the lock cannot be opened
    CSound m_sound;              // the door's own sound
    uint8_t m_useRoll;           // 0..99, drawn every AI update; decides whether an effect holds

    // -- Opening, closing and the linked travel region.
    // The longest travel-region name a door keeps.
    static constexpr int TRAVEL_TRIGGER_LENGTH = 32;
    // Opens a closed door or closes an open one for the opener (a script selector; its
    // instance is the opener's handle). force is 1 for scripts of objects that are not
    // creatures: a locked door then opens and keeps its lock. Otherwise a locked door opens
    // only with its key carried by the party or the opener (else the engine string
    // STRREF_LOCKED is shown and nothing changes), and the lock is cleared. With a key and
    // FLAG_USES_KEY every toggle takes a use of the key. A door that closes onto creatures in
    // its doorway stays open unless FLAG_CLOSES_OVER_OCCUPANTS. A toggle plays the door's
    // sound, swaps its position, tiles and blocked cells, switches the linked travel region,
    // broadcasts the door's status where it is controlled, and raises OPENED or CLOSED on a
    // trapped door, which then disarms unless FLAG_RESET_TRAP.
    void ToggleDoor(const CAIObjectType& opener, int force);
    // A status that arrived from the machine that controls the door: the state switches
    // without sound, key or occupancy check when it differs; the flags, trapped and detected
    // values are taken in every case.
    void OnDoorStatusUpdate(uint8_t open, uint32_t flags, uint16_t trapped, uint16_t detected);
    // Switches the travel region named by m_travelTrigger in the door's area off (disable
    // non-zero: the region's bit CGameTrigger::FLAG_DOOR_CLOSED set) or on (0). Nothing without
    // an area, such a named object or when it is not a region.
    void ToggleTransitionTrigger(int disable);

    // -- The pointer (cgamedoor_input.cpp). All read the game's pick state.
    // Whether the point is on the door: never for an unfound secret door; an open door only in
    // the normal pick mode; a closed door in the normal mode or while a target is picked for a
    // pending action that applies to it. The point must lie in the state's box and outline
    // (the box alone without an outline), and the selection must be led by the party's side.
    bool IsOver(const CPoint& point) override;
    // The cursor over the door for the pick state; the base cursor where the door does not
    // handle it.
    void SetCursor(int) override;
    // A left click on the door: the selection is ordered to use it (and to walk to its nearer
    // approach point when nobody is within RANGE_DOOR), or to bash, unlock or disarm it, or the
    // pending spell is aimed at it; CLICKED is raised on the door when there is a selection.
    void OnActionButton(const CPoint& point) override;
    // Draws the door: under the pointer an outline in the colour of what a click would do (cyan
    // to use, green to unlock, disarm or bash; never for a secret door); while its highlight
    // runs its outline in red when trapped, else magenta; while the highlight key is held and
    // its place is explored, that outline for a found trap (red) or any door (magenta) and,
    // with "Show Triggers On Tab", its status icon over its box: a found trap, a closed lock or
    // a plain door (none for an unfound secret door that is neither).
    void Render(CGameArea* area, CVidMode* mode) override;
    // The status icon stands this far above the middle of the box.
    static constexpr int32_t DOOR_ICON_RAISE = 16;
    // A secret door that has not been found.
    bool IsUnfoundSecret() const { return (m_dwFlags & (FLAG_SECRET | FLAG_FOUND)) == FLAG_SECRET; }

    // The priority of a door sound heard at (dx, dy) from the listener: 99 - (dx^2 / 256 +
    // dy^2 / 144) * 99 / 6400, at least 0.
    static int DoorSoundPriority(int64_t dx, int64_t dy);

    // -- Effects aimed at the door (cgamedoor_effects.cpp).
    // Performs at once the effects that mean something to a door (summoning, knock, casting,
    // detect traps, effect files) when the use roll lies in the effect's probability window,
    // and deletes the effect in every case. Knock on a lock of difficulty 100 shows the door's
    // lock text and keeps the lock; otherwise the lock clears and the door is opened where it
    // is controlled. Detect traps finds a detectable trap (FLAG_DETECTABLE) or refreshes the
    // highlight of a found one (AreaEffect::Perform); list, force and resolve mean nothing to a
    // door.
    void AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) override;

  private:
    void Knock();
    void DetectTrap(const CGameEffect& effect);
    // The state switch of a toggle (no sound, key or occupancy check).
    void SwitchState(bool open);
    // Plays the open or close sound at the door unless its sound still plays, and asks the
    // other machines to play it.
    void PlayDoorSound(bool opening);
};
