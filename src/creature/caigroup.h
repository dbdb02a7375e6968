// CAIGroup: an ordered list of creature handles ordered about as one body. The game session
// owns the party group, which holds the creatures the player has selected: party members in
// portrait order first, then the others in the order they were added; the first is the leader.
// A handle may outlive its creature; every operation looks members up again and skips those
// that are gone. The group orders a move or a guard in formation (every member to its own
// spot around the point, turned toward the direction of travel) and stops its members.
//
// Search-map adjustment of targets, encumbrance, select sounds and the messages that carry the
// orders to other machines arrive with the search map, the creature rules, the voice sets and
// the creature messages. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/base.h"
#include "core/list_p.h"

class CAIAction;
class CGameSprite;

class CAIGroup {
  public:
    // Formations. The group faces north in the tables, +y toward the rear; offsets are in
    // search-map cells (16 x 12 pixels) and carried in thousandths of a cell.
    static constexpr int16_t FORMATION_FOLLOW = 0;
    static constexpr int16_t FORMATION_T = 1;
    static constexpr int16_t FORMATION_GATHER = 2;
    static constexpr int16_t FORMATION_4AND2 = 3;
    static constexpr int16_t FORMATION_3BY2 = 4;
    static constexpr int16_t FORMATION_PROTECT = 5;
    static constexpr int16_t FORMATION_2BY3 = 6;
    static constexpr int16_t FORMATION_RANK = 7;
    static constexpr int16_t FORMATION_V = 8;
    static constexpr int16_t FORMATION_WEDGE = 9;
    static constexpr int16_t FORMATION_S = 10;
    static constexpr int16_t FORMATION_LINE = 11;
    static constexpr int16_t FORMATION_NONE = 12; // members keep their places and facings
    static constexpr int FORMATION_MAX_SIZE = 7;
    static constexpr int32_t OFFSET_MULTIPLIER = 1000;
    // The offset and facing tables of formations 1 to 11 (index 0 unused).
    static const CPoint FORMATION_OFFSETS[12][FORMATION_MAX_SIZE];
    static const int16_t FORMATION_FACE[12][FORMATION_MAX_SIZE];

    CAIGroup();
    ~CAIGroup();
    CAIGroup(const CAIGroup&) = delete;
    CAIGroup& operator=(const CAIGroup&) = delete;

    // Adds a handle at its place (a party member before the first member without a portrait
    // number or with a greater one); sets m_groupChanged. The entry's position.
    POSITION Add(int id);
    // Adds the creature, moving its entry when it is a member already; it keeps its position.
    void Add(CGameSprite* creature);
    // Removes the creature's entry (m_groupChanged is set in any case).
    void Remove(CGameSprite* creature);
    // Removes the handle's entry when it is a member (then m_groupChanged is set).
    void Remove(int id);
    // Empties the group.
    void RemoveAll();
    bool InList(int id) const { return m_memberList.Find(id) != nullptr; }
    // The first member's handle, -1 for an empty group.
    int GetGroupLeader() const { return m_memberList.IsEmpty() ? -1 : m_memberList.GetHead(); }
    int GetCount() const { return m_memberList.GetCount(); }

    // Stops every member that resolves: its actions are cleared and its current action becomes
    // the null action; its destination marker goes.
    void ClearActions();

    // One offset per member in thousandths of a cell, turned by angle (degrees, clockwise on
    // screen); at least 7 entries with full, at least 1 otherwise. A new array; the caller frees
    // it with delete[]; *count receives its length.
    CPoint* GetOffsets(int16_t formation, int16_t angle, uint8_t full, int* count);
    // One facing (0..15) per member, turned by angle. A new array (at least one entry) that the
    // caller frees with delete[].
    int16_t* GetFacings(int16_t formation, int16_t angle);
    // Turns the first n points in place by angle degrees.
    static void RotateOffsets(CPoint* points, int16_t n, int16_t angle);
    // The angle of a move from origin to destination, or along destination - facePoint when a
    // face point is given: 90 for a move toward screen east, 180 south, 270 west, 359 north;
    // 90 for no move at all.
    static int16_t TravelAngle(const CPoint& destination, const CPoint& origin, const CPoint& facePoint);

    // The formation move: every member to its spot around the destination, facing the direction
    // of travel (or away from facePoint, (-1, -1) for none); one member walks to the point
    // itself. With append the orders follow the queued actions, otherwise they come first. The
    // follow formation has the leader lead the way.
    void GroupSetTarget(CPoint destination, int append, int16_t formation, CPoint facePoint);
    // The preview of a formation move: every member's destination marker set where the move
    // would send it.
    void GroupDrawMove(CPoint destination, int16_t formation, CPoint facePoint);
    // Clears every member's destination marker.
    void GroupCancelMove();
    // The guard order: every member guards its spot around the point.
    void GroupProtectPoint(CPoint point, int16_t formation, CPoint facePoint, int radius);
    // Appends a copy of the action to every member's queue, first stopping each member (its
    // queue emptied, no current action) when clear is non-zero. The last argument is not used.
    void GroupAction(const CAIAction& action, int clear, CAIAction*);

    // Set whenever a member is added or removed; the ground-click handlers read and clear it.
    int32_t m_groupChanged;
    CList<int32_t, int32_t> m_memberList;

  private:
    // Every member in group order, null where a handle no longer names a creature.
    std::vector<CGameSprite*> Members() const;
    // The leader's lead order of the follow formation.
    void FollowLeader(const CPoint& destination, int append);
    // Visits every member that resolves with its spot of the formation around the destination
    // (the destination itself for a member in no area) and its facing, turned toward the
    // direction of travel taken at the leader; with capSlots, members past the seventh share the
    // last slot.
    void ForEachSpot(const CPoint& destination, int16_t formation, const CPoint& facePoint, bool capSlots,
                     const std::function<void(CGameSprite*, const CPoint&, int16_t)>& visit);
};
