// CGameArea: one loaded area of the running game. For now it holds what the game objects need
// of their area: the four render lists of object handles with their queued additions and
// removals (objects never change the lists directly; SortLists applies the queues at the start
// of each update, so objects may add and remove themselves while the lists are walked), the
// table of named objects that script selectors resolve names through, the area's script object,
// the per-update run of its objects (AIUpdate), the button state of a formation drag and the
// ground click. Loading from the area file, the view, maps, music, rendering and input arrive
// with the areas. The game session owns its areas (up to 12). Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_p.h"
#include "game/cvariablehash.h"

class CGameObject;
class CVanGame;

class CGameArea {
  public:
    // Slots of the area's table of named objects.
    static constexpr int32_t NAMED_OBJECT_SLOTS = 512;
    // Updates an activated area waits before it resorts its front list.
    static constexpr uint8_t ACTIVATION_COUNTDOWN = 8;
    // World ticks between resorts of an unchanged front list.
    static constexpr uint32_t RESORT_PERIOD = 5;

    // An empty, unloaded area in the session's slot areaSlot.
    explicit CGameArea(uint8_t areaSlot);
    // Takes every object out of the lists (a scriptable object's RemoveFromArea ends its life),
    // then releases the lists.
    ~CGameArea();
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    // Queues the handle for insertion into a render list (0 front, 1 back, 2 flight, 3 under);
    // the area gives the object its list position when the insertion is applied. Other list
    // types are ignored (null).
    POSITION AddObject(int handle, uint8_t listType);
    // Queues the removal of an object's node. In a network session a handle whose insertion is
    // still queued is taken out of that queue instead. Other list types are ignored.
    void RemoveObject(POSITION position, uint8_t listType, int handle);
    // Applies the queued additions and removals: front additions merged by increasing y (later
    // additions before earlier ones and before existing objects of equal y), the front list
    // resorted every fifth world tick when this is the visible area, back additions ordered
    // other objects, corpses, containers, living creatures, and every back, flight and under
    // list keeping its first object last. Handles that no longer resolve, or whose object has
    // left the area before its insertion, are dropped.
    void SortLists();
    // The area's logic step: nothing while the area is not loaded. Applies the queues, counts the
    // activation down, runs every object of the flight, under, front and back lists (each walked
    // from its tail; an object whose own list type names another list that holds it is repaired
    // there and not run twice; a handle that no longer resolves is skipped) through
    // DoAIUpdate/AIUpdate, and on even update counters the area's script object.
    void AIUpdate();

    // A click on open ground at an area point (input state 0: the selection moves there; other
    // states change nothing yet).
    void OnActionButtonClickGround(const CPoint& point);
    // The move order of a ground click or of the default click on an object, for the selection
    // of the game session: a second click on the same point with an unchanged selection orders
    // nothing; without Shift the members first stop; one member goes to the point, several in
    // the current formation (during a formation drag in area around the button-down point,
    // facing away from the point). area may be null.
    static void OrderGroundMove(CGameArea* area, const CPoint& point);

    // Whether the area is the session's visible one.
    bool IsVisibleArea() const;

    uint8_t m_areaSlot;
    uint8_t m_bAreaLoaded; // the area's contents are loaded; the update does nothing while clear
    CResRef m_resRef;
    int32_t m_areaAIId; // handle of the area's script object (CGameAIArea); -1 for none
    int32_t m_areaId;   // the area's multiplayer location id
    // Creature and object script names to handles (selectors resolve names through it).
    CVariableHash m_namedCreatures;
    // The render lists of handles and their queues.
    CList<int32_t, int32_t> m_lVertSortFront, m_lVertSortBack, m_lVertSortFlight, m_lVertSortUnder;
    CList<int32_t, int32_t> m_lVertSortFrontAdd, m_lVertSortBackAdd, m_lVertSortFlightAdd, m_lVertSortUnderAdd;
    CList<POSITION, POSITION> m_lVertSortFrontRemove, m_lVertSortBackRemove, m_lVertSortFlightRemove,
        m_lVertSortUnderRemove;
    CPoint m_ptButtonDown;         // area point where the button went down; centre of a formation drag
    int32_t m_bFormationDrag;      // a formation drag is in progress
    uint8_t m_activationCountdown; // counted down once per update
    int32_t m_bMPSynchHold;        // set while the area's scriptable objects still have actions to run

  private:
    CList<int32_t, int32_t>* List(uint8_t listType);
    CList<int32_t, int32_t>* AddQueue(uint8_t listType);
    CList<POSITION, POSITION>* RemoveQueue(uint8_t listType);
    void SortFront(bool resort);
    void MergeBack();
    // Flight and under lists: additions go before the tail.
    void MergeBeforeTail(CList<int32_t, int32_t>& list, CList<int32_t, int32_t>& additions,
                         CList<POSITION, POSITION>& removals);
    // Walks one list from its tail and runs its objects; repair applies the stale-entry check.
    void RunList(CList<int32_t, int32_t>& list, uint8_t listType, bool repair, uint8_t active, int counter);
    // Empties the area: every object taken out of the lists and the queues, and when it still
    // stands here, removed from it.
    void ClearObjects();

    // Scratch storage of SortLists, kept so an update without changes allocates nothing.
    struct CSortEntry {
        int32_t m_id;
        CGameObject* m_pObject;
    };
    CSortEntry* m_pSortBuffer;
    int32_t m_nSortBufferSize;
};
