// CAIGroup: an ordered list of creature handles ordered about as one body. The game session
// owns the party group, which holds the creatures the player has selected: party members in
// portrait order first, then the others in the order they were added; the first is the leader.
// A handle may outlive its creature; every operation looks members up again and skips those
// that are gone.
//
// The group gives every member one action, trigger or effect, stops them all, attacks one
// object, moves or guards in formation (every member to its own spot around the point, turned
// toward the direction of travel) and, in the follow formation, chains the members behind the
// leader's path. Orders that must reach the machine controlling a member travel as game-state
// messages; formation moves and guard orders go straight to the members' queues. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/base.h"
#include "core/list_p.h"

class CAIAction;
class CAITrigger;
class CGameEffect;
class CGameSprite;
class CSearchBitmap;

class CAIGroup {
  public:
    // Formations. The group faces north in the tables, +y toward the rear; offsets are in
    // search-map cells (16 x 12 pixels) and carried in thousandths of a cell. Any id outside
    // 0..12 has zero offsets and facings, turned like the others.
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
    // How far AdjustTarget may pull the leader's destination, and a member's spot in a move.
    static constexpr int16_t LEADER_ADJUST_STEPS = 10;
    static constexpr int16_t MEMBER_ADJUST_STEPS = 1;

    CAIGroup();
    ~CAIGroup();
    CAIGroup(const CAIGroup&) = delete;
    CAIGroup& operator=(const CAIGroup&) = delete;

    // -- Membership.
    // Adds a handle at its place (a party member before the first member without a portrait
    // number or with a greater one); sets m_groupChanged. The entry's position.
    POSITION Add(int id);
    // Adds the creature, moving its entry when it is a member already; it keeps its position.
    void Add(CGameSprite* creature);
    // Removes the creature's entry (m_groupChanged is set in any case).
    void Remove(CGameSprite* creature);
    // Removes the handle's entry when it is a member (then m_groupChanged is set); a creature
    // it names keeps its held position.
    void Remove(int id);
    // Empties the group.
    void RemoveAll();
    bool InList(int id) const { return m_memberList.Find(id) != nullptr; }
    // The first member's handle, -1 for an empty group.
    int GetGroupLeader() const { return m_memberList.IsEmpty() ? -1 : m_memberList.GetHead(); }
    int GetCount() const { return m_memberList.GetCount(); }
    // A new array of GetCount() handles in group order; the caller frees it with delete[].
    int32_t* GetGroupList() const;
    // Whether the leader is a party member (it has a portrait) or one of the session's
    // familiars; false for an empty group.
    bool IsPartyLeader() const;
    // Puts the members in their proper order and drops handles that name no creature any more.
    void Sort();

    // -- Orders to every member.
    // Gives every member one action through a CMessageAddAction (to the head of its queue),
    // clearing its actions first when clearFirst is non-zero. The first member that resolves
    // gets leaderAction when it is given. A member too heavy to move is told so and gets no
    // move; with clearFirst the first member speaks the order voice unless the action is an
    // attack.
    void GroupAction(const CAIAction& action, int clearFirst, const CAIAction* leaderAction);
    // What GroupAction gives one member, without the order voice: the same for a creature
    // ordered on its own.
    static void Order(CGameSprite* member, const CAIAction& action, int clearFirst);
    // Every member remembers the region the group was sent to (-1 for none).
    void SetGroupTriggerId(int id);
    // Raises a copy of the trigger on every member (CMessageSetTrigger).
    void AddTrigger(const CAITrigger& trigger);
    // Takes the effect (null: nothing), gives every member its own copy and deletes it.
    void AddEffect(CGameEffect* effect);
    // Stops every member at once (CMessageStopActions): paths, actions and markers go.
    void ClearActions();
    // An attack on one object: ATTACK for a lone member; for more, GROUPATTACK on the target's
    // kind and then ATTACK, with no order voice, for every member but the target himself.
    // Nothing when the target does not resolve.
    void GroupSetTarget(int targetId);
    // Take every member's footprint off, or back onto, the search map of the area it stands
    // in (the argument is not read: each member's own area is used).
    void RemoveFromSearch(CSearchBitmap*);
    void AddToSearch(CSearchBitmap*);

    // -- Formations.
    // One offset per member in thousandths of a cell, turned by angle (degrees, clockwise on
    // screen); at least 7 entries with full, at least 1 otherwise, the length taken modulo 256
    // (a group of 256 gets none). A new array the caller frees with delete[]; *count receives
    // its length.
    CPoint* GetOffsets(int16_t formation, int16_t angle, uint8_t full, int* count);
    // One facing (0..15) per member (at least one entry), turned by angle. A new array that the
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
    // follow formation has the leader lead the way. A leader in no area, or whose destination
    // cannot be reached within LEADER_ADJUST_STEPS cells, cancels the order.
    void GroupSetTarget(CPoint destination, int append, int16_t formation, CPoint facePoint);
    // The preview of a formation move: every member's destination marker set where the move
    // would send it.
    void GroupDrawMove(CPoint destination, int16_t formation, CPoint facePoint);
    // Clears every member's destination marker.
    void GroupCancelMove();
    // The guard order: every member guards its spot around the point within radius.
    void GroupProtectPoint(CPoint point, int16_t formation, CPoint facePoint, int radius);

    // -- Following the leader.
    // The leader is ordered to LEADER the group to the destination; every member's following
    // state is cleared. Nothing when the leader does not resolve.
    void FollowLeader(CPoint destination, int append);
    // Chains the members behind the leader's new path of length steps: the second follows the
    // leader, each later one waits in line and follows along its own copy of the path. Each
    // member's FOLLOW carries its place in line (first integer), the destination (point) and
    // second, where the path begins (second and third integers).
    void HandleFollowPath(const int32_t* path, int16_t length, CPoint destination, CPoint second, int append);

    // Set whenever a member is added or removed; the ground-click handlers read and clear it.
    int32_t m_groupChanged;
    CList<int32_t, int32_t> m_memberList;

  private:
    // Every member in group order, null where a handle no longer names a creature.
    std::vector<CGameSprite*> Members() const;
    // The spots of a formation order around the destination, as the move, the preview and the
    // guard order share them; see the definition.
    struct CSpotRules {
        bool m_capSlots;       // members past the seventh share the last slot
        bool m_cellCorner;     // a moved destination is its cell's corner, not its centre
        int16_t m_memberSteps; // AdjustTarget's reach for a member's spot
        bool m_leaderSpeaks;   // the leader speaks the order voice
    };
    // Visits every member that resolves with its spot and facing; false when the leader's
    // destination could not be reached (nobody visited). The group is off the search map
    // meanwhile.
    bool ForEachSpot(CPoint destination, int16_t formation, const CPoint& facePoint, const CSpotRules& rules,
                     const std::function<void(CGameSprite*, const CPoint&, int16_t)>& visit);
};
