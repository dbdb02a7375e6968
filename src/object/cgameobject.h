// CGameObject: the root of everything that exists in an area (creatures, doors, containers,
// regions, sounds, spawn points, statics, projectiles, effects, text ...). It carries what every
// such object has (its kind, its handle in the object table, its area, its position and its
// place in the area's render lists) and the virtual interface through which areas, screens and
// the AI address objects without knowing their class. Every operation has a harmless default
// here. Objects refer to one another by handle only (cgameobjectarray.h). Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/list_p.h"
#include "core/strcore.h"
#include "script/caiobjecttype.h"

class CAITrigger;
class CGameArea;
class CVidMode;

class CGameObject {
  public:
    // Object types. Every code with bit 0 set belongs to a scriptable object (CGameAIBase).
    static constexpr uint8_t TYPE_NONE = 0;
    static constexpr uint8_t TYPE_AIBASE = 0x01;
    static constexpr uint8_t TYPE_SOUND = 0x10;
    static constexpr uint8_t TYPE_CONTAINER = 0x11;
    static constexpr uint8_t TYPE_SPAWNING = 0x20;
    static constexpr uint8_t TYPE_DOOR = 0x21;
    static constexpr uint8_t TYPE_STATIC = 0x30;
    static constexpr uint8_t TYPE_SPRITE = 0x31;
    static constexpr uint8_t TYPE_OBJECT_MARKER = 0x40;
    static constexpr uint8_t TYPE_TRIGGER = 0x41;
    static constexpr uint8_t TYPE_PROJECTILE = 0x50; // area projectiles (traps)
    static constexpr uint8_t TYPE_TILED_OBJECT = 0x51;
    static constexpr uint8_t TYPE_TEMPORAL = 0x60;
    static constexpr uint8_t TYPE_AREA_AI = 0x61;
    static constexpr uint8_t TYPE_FIREBALL = 0x70; // the 3-D fireball of an explosion
    static constexpr uint8_t TYPE_GAME_AI = 0x71;

    // The area's four render lists.
    static constexpr uint8_t LIST_FRONT = 0;
    static constexpr uint8_t LIST_BACK = 1;
    static constexpr uint8_t LIST_FLIGHT = 2;
    static constexpr uint8_t LIST_UNDER = 3;

    // AI speed masks: an object updates when ((counter XOR handle) AND mask) is 0.
    static constexpr uint8_t AI_SPEED_HASTED = 0;
    static constexpr uint8_t AI_SPEED_NORMAL = 1;
    static constexpr uint8_t AI_SPEED_SLOWED = 3;

    static constexpr int16_t VISIBLE_DELAY = 1;
    static constexpr int32_t CHUNK_DURATION = 31; // ticks

    // The string reference CanSaveGame gives when an object forbids saving (engine string 888).
    static constexpr uint32_t STRREF_CANNOT_SAVE = 0xF00378;

    // One byte per search-map terrain code 0..15: 0xFF cannot be walked (DEFAULT_TERRAIN_TABLE)
    // or seen through (DEFAULT_VISIBLE_TERRAIN_TABLE); the other codes cost 5.
    static const uint8_t DEFAULT_TERRAIN_TABLE[16];
    static const uint8_t DEFAULT_VISIBLE_TERRAIN_TABLE[16];

    // Outside any area (position (-1, -1)), handle -1, type TYPE_NONE, identity NOT_SPRITE.
    CGameObject();
    // Leaves the area the object stands in, as RemoveFromArea of this class does. Does not
    // unregister the handle: whoever deletes an object calls CGameObjectArray::Delete first.
    virtual ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    virtual uint8_t GetObjectType() { return m_objectType; }
    // Places the object: records area, point, height and list type and asks the area to queue
    // the handle for that render list; the area stores the list position later
    // (SetVertListPos). Nothing while the object already has an area or a list position.
    virtual void AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType);
    virtual void AIUpdate() {}
    virtual CAIObjectType* GetAIType() { return &m_typeAI; }
    // The object this one aims at; -1 for none.
    virtual int GetTargetId() { return -1; }
    // Where the object is going: its own position here.
    virtual void GetNextWaypoint(CPoint* out) { *out = m_pos; }
    virtual POSITION GetVertListPos() { return m_posVertList; }
    virtual uint8_t GetVertListType() { return m_listType; }
    virtual void SetVertListType(uint8_t listType) { m_listType = listType; }
    // Whether the object lets the game be saved now; when not, reason receives the string
    // reference to show. The base forbids it with STRREF_CANNOT_SAVE.
    virtual bool CanSaveGame(uint32_t& reason, int, int);
    // Game time is skipped (resting, travel). The base leaves its area (through the virtual
    // RemoveFromArea) and answers false; the area ignores the answer.
    virtual bool CompressTime(uint32_t ticks);
    virtual void DebugDump(const CString&, uint8_t) {}
    virtual bool IsOver(const CPoint&) { return false; }
    virtual bool DoesIntersect(CRect) { return false; }
    // True when the object has an area and both coordinates are 0 or more.
    virtual bool OnSearchMap();
    // The action (left) button on the object: a click on the ground at the point, by the game's
    // input state (see the definition).
    virtual void OnActionButton(const CPoint& point);
    // The formation (right) button on the object, by the game's input state.
    virtual void OnFormationButton(const CPoint& point);
    // Leaves the area: a placed object asks the area to remove it from its render list; then
    // no area, position (-1, -1), height 0. Nothing without an area.
    virtual void RemoveFromArea();
    virtual void Render(CGameArea*, CVidMode*) {}
    // Whether the object updates on this counter: never while active is 0; otherwise when
    // ((counter XOR handle) AND AI speed) is 0.
    virtual bool DoAIUpdate(uint8_t active, int counter);
    // Copies the selector into the object's identity.
    virtual void SetAIType(const CAIObjectType& type, int);
    // Sets the mouse cursor for the game's input state (see the definition).
    virtual void SetCursor(int);
    virtual void SetTarget(CPoint, int) {}
    virtual void SetVertListPos(POSITION position) { m_posVertList = position; }
    // The answer to a status trigger; the base knows none.
    virtual int EvaluateStatusTrigger(const CAITrigger&) { return 0; }

    // The game's pick modes (CVanGame::m_gameState) and the pending action kinds
    // (CVanGame::m_iconCursor) that area objects answer when the pointer is on them.
    static constexpr int16_t PICK_NORMAL = 0;
    static constexpr int16_t PICK_TARGET = 2; // a target for a pending action
    static constexpr int16_t PICK_GUARD = 3;
    static constexpr uint8_t PENDING_ATTACK = 12;   // a weapon attack is readied
    static constexpr uint8_t PENDING_ABILITY = 18;  // never about doors and regions
    static constexpr uint8_t PENDING_MAGIC = 20;    // a spell or item ability is readied
    static constexpr uint8_t PENDING_THIEVING = 36; // picking locks, removing traps
    static constexpr uint8_t PENDING_OTHER = 40;    // never about doors and regions
    static constexpr uint8_t PENDING_NONE = 255;

    // Ends the picking of a target for a pending action: input state 0, the picked targets
    // emptied, no button of the action bar selected and the bar refreshed. Nothing without a
    // game.
    static void EndTargetPicking();
    // Forgets the game's pending target (the last ordered point and target) that clicks on area
    // objects reset.
    static void ClearPendingTarget();

    uint8_t m_objectType;
    CPoint m_pos;           // area pixels; (-1, -1) while in no area
    int32_t m_posZ;         // height above the ground in pixels
    CGameArea* m_pArea;     // not owned
    POSITION m_posVertList; // node in the area's render list, null until the area inserted it
    uint8_t m_listType;
    CAIObjectType m_typeAI; // identity; its instance is the handle once registered
    int32_t m_id;           // handle in the object table; -1 until registered
    // Set by creature code to 4 * VISIBLE_DELAY + 4 whenever the party sees the creature and
    // counted down once per AI update.
    int16_t m_nVisibleCountdown;
    int32_t m_remotePlayerID; // in a network game: the player or area that controls the object
    int32_t m_remoteObjectID; // the object's id on that machine
    uint8_t m_AISpeed;
    // Set on an object that exists on this machine alone (the creature of character creation,
    // whose finished copy every other machine builds from its record): while it is set no
    // message about the object is broadcast to the other machines, which could never find it.
    uint8_t m_bLocalControlHold;
    uint8_t m_nUpdatePhase; // creatures cycle 0, 1, 2
    // The object's current floating text (a CGameText's handle), -1 for none; a new line over
    // the object replaces it.
    int32_t m_nFloatingTextId = -1;

  protected:
    // The area-leaving of this class, also run by the destructor.
    void LeaveArea();
};
