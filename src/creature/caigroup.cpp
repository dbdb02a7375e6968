/*
 * Keeps an ordered list of creature handles and turns one order for a group into separate orders
 * for its members. The list and the m_groupPosition stored in the creatures describe the same
 * membership, so the two have to change together. Moves, destination markers and guard orders run
 * through ForEachSpot, which takes the turn and a reachable destination from the first member that
 * resolves, then hands a spot and a facing to a visitor. The follow formation goes another way:
 * the leader gets a LEADER action, and its FollowHandOver later passes the path to
 * HandleFollowPath, which links the others into a chain.
 */
#include "creature/caigroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"

// The row is the formation and the column is the slot, in whole cells around the destination.
// Positive y trails behind, because the rows are drawn for travel up the screen; GetOffsets scales
// them and RotateOffsets turns them to the real heading. Rows and slots must stay in step with
// FORMATION_FACE.
const CPoint CAIGroup::FORMATION_OFFSETS[12][FORMATION_MAX_SIZE] = {
    {},
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {0, 13}},     // T
    {{0, -3}, {3, -2}, {-3, -2}, {3, 2}, {-3, 2}, {0, 3}, {3, 4}},   // GATHER
    {{-1, 6}, {1, 0}, {-1, 2}, {1, 4}, {1, 8}, {-1, 10}, {1, 12}},   // 4AND2
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {4, 4}, {-4, 4}, {0, 8}},      // 3BY2
    {{0, 0}, {0, -3}, {-4, 0}, {4, 0}, {-2, 4}, {2, 4}, {0, 2}},     // PROTECT
    {{-2, 0}, {2, 0}, {-2, 4}, {2, 4}, {-2, 7}, {2, 7}, {-2, 10}},   // 2BY3
    {{-2, 0}, {2, 0}, {-6, 0}, {6, 0}, {-10, 0}, {10, 0}, {-14, 0}}, // RANK
    {{0, 6}, {0, 0}, {-2, 3}, {2, 3}, {-4, 6}, {4, 6}, {0, 9}},      // V
    {{0, 0}, {4, 3}, {-4, 3}, {-8, 6}, {8, 6}, {0, 6}, {0, 9}},      // WEDGE
    {{1, 0}, {-1, 2}, {1, 4}, {-1, 6}, {1, 8}, {-1, 10}, {1, 12}},   // S
    {{0, 0}, {0, 3}, {0, 6}, {0, 9}, {0, 12}, {0, 15}, {0, 18}},     // LINE
};

// Facings in sixteenths of a turn, for the same rows and slots as the offsets. 8 looks along the
// line of travel: GetFacings adds the turn, so for travel to the right (angle 90) 8 becomes 8 + 4
// = 12.
const int16_t CAIGroup::FORMATION_FACE[12][FORMATION_MAX_SIZE] = {
    {},
    {8, 8, 8, 8, 8, 8, 8},   // T
    {8, 10, 6, 14, 2, 0, 8}, // GATHER
    {8, 8, 8, 8, 8, 8, 8},   // 4AND2
    {8, 8, 8, 8, 8, 8, 8},   // 3BY2
    {8, 8, 6, 10, 2, 14, 8}, // PROTECT
    {8, 8, 8, 8, 8, 8, 8},   // 2BY3
    {8, 8, 8, 8, 8, 8, 8},   // RANK
    {8, 8, 8, 8, 8, 8, 8},   // V
    {8, 8, 8, 8, 8, 8, 8},   // WEDGE
    {8, 8, 8, 8, 8, 8, 8},   // S
    {8, 8, 8, 8, 8, 8, 8},   // LINE
};

namespace {

constexpr double PI = 3.1415926535;
constexpr double TWO_PI = 6.283185307;
constexpr int CELL_WIDTH = 16;  // search-map cell, pixels
constexpr int CELL_HEIGHT = 12; // search-map cell, pixels
// Where a caller caps the slots, the members after this one share its offset and facing.
constexpr int LAST_SLOT = CAIGroup::FORMATION_MAX_SIZE - 1;
// A face point this close to the destination counts as none.
constexpr int FACE_DEAD_ZONE_X = 11;
constexpr int FACE_DEAD_ZONE_Y = 8;

// Null stands both for a handle that no longer resolves and for an object that is not a creature.
// The type check has to come before the cast, since the handle alone does not tell the kind of
// object.
CGameSprite* FindCreature(int handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    return object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object) : nullptr;
}

// Gives -1 when there is no game as well, so without one a handle is sorted like a creature
// without a portrait.
int PortraitOf(int handle) {
    CVanGame* game = Game();
    return game != nullptr ? game->GetCharacterPortraitNum(handle) : -1;
}

// Decides whether orders get a random wait in front; with the clock stopped or no game they are
// given without it.
bool WorldTimeRuns() {
    CVanGame* game = Game();
    return game != nullptr && game->m_worldTimer.m_active != 0;
}

// The angle of a vector: the arccosine of |x| / r, placed in its quadrant (screen y points down).
double VectorAngle(int32_t x, int32_t y, int32_t r) {
    // The absolute value gives an angle in the first quadrant, which the signs then mirror. For
    // (-3, 4) and r = 5 the arccosine of 0.6 is about 53 degrees, and the second branch makes it
    // 127. r must not be zero; both callers test for that first.
    double a = std::acos(std::fabs(static_cast<double>(x)) / r);
    if (x < 0 && y < 0) {
        a += PI;
    } else if (x < 0) {
        a = PI - a;
    } else if (y < 0) {
        a = TWO_PI - a;
    }
    return a;
}

// The truncated single-precision root of x² + y². The square is taken in 64 bits: offsets of
// members far from the leader are thousandths of a cell and overflow 32 bits when squared.
int32_t Length(int32_t x, int32_t y) {
    const int64_t square = static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y;
    return static_cast<int32_t>(std::sqrt(static_cast<float>(square)));
}

CPoint PixelOffset(const CPoint& offset) {
    // Multiplying before dividing keeps fractions of a cell: an offset of (2500, 2500) becomes
    // 2500 * 16 / 1000 = 40 pixels across and 2500 * 12 / 1000 = 30 down.
    return CPoint(offset.x * CELL_WIDTH / CAIGroup::OFFSET_MULTIPLIER,
                  offset.y * CELL_HEIGHT / CAIGroup::OFFSET_MULTIPLIER);
}

// A member's present place relative to the leader, in thousandths of a cell.
CPoint RelativePlace(const CGameSprite* member, const CPoint& leader) {
    // Here the division comes first, so the place is cut to whole cells: a member 40 pixels to the
    // right gives 40 / 16 = 2 and then 2000, not 2500.
    return CPoint((member->m_pos.x - leader.x) / CELL_WIDTH * CAIGroup::OFFSET_MULTIPLIER,
                  (member->m_pos.y - leader.y) / CELL_HEIGHT * CAIGroup::OFFSET_MULTIPLIER);
}

CAIAction Action(int16_t id, const CPoint& point, int32_t int1, int32_t int2) {
    return CAIAction(id, point, int1, int2);
}

// A face point this close to the destination counts as none.
CPoint FacePointOrNone(const CPoint& destination, const CPoint& facePoint) {
    // Both axes must be within the zone. For a destination of (100, 100) a face point of (111,
    // 108) is dropped and (112, 100) is kept. Dropping it makes TravelAngle measure from the
    // leader's position instead of from a vector too short to give a steady heading.
    if (facePoint != CPoint(-1, -1) && std::abs(destination.x - facePoint.x) <= FACE_DEAD_ZONE_X &&
        std::abs(destination.y - facePoint.y) <= FACE_DEAD_ZONE_Y)
        return CPoint(-1, -1);
    return facePoint;
}

// The mask keeps 15 bits whatever the size of RAND_MAX, so the product shifted down gives a wait
// of 0 to 6: the largest value, 32767 * 7 >> 15, is 6. The spread keeps the members from setting
// off in the same instant.
CAIAction RandomWait() { return CAIAction(CAIAction::SMALLWAIT, CPoint(-1, -1), ((rand() & 0x7FFF) * 7) >> 15, -1); }

// Gives the member an order: the group trigger id and the override countdown are reset.
void Ordered(CGameSprite* member) {
    member->m_groupTriggerId = -1;
    member->m_nUserOverride = CGameSprite::USER_OVERRIDE_COUNT;
}

bool IsOneOf(int16_t id, std::initializer_list<int16_t> ids) {
    for (int16_t candidate : ids)
        if (candidate == id) return true;
    return false;
}

// Integer division finds the cell: pixel (45, 35) lies in cell (2, 2), whose centre is (40, 30)
// and whose corner is (32, 24). Going to a cell and back therefore loses the exact pixel, which is
// why ForEachSpot converts back only when the cell has changed.
CPoint CellOf(const CPoint& point) { return CPoint(point.x / CELL_WIDTH, point.y / CELL_HEIGHT); }

CPoint CellCentre(const CPoint& cell) { return CPoint(cell.x * CELL_WIDTH + 8, cell.y * CELL_HEIGHT + 6); }

CPoint CellCorner(const CPoint& cell) { return CPoint(cell.x * CELL_WIDTH, cell.y * CELL_HEIGHT); }

// The caller gives up the message here. It goes to the handler's queue, or is deleted at once when
// there is no application object, so it must not be touched afterwards.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

// Whether the member may move: one too heavy is told so and stays (false); a slowed one is told
// and goes.
bool MayMove(CGameSprite* member) {
    // Asking has a side effect, the feedback line, so this should be called once per order and
    // just for orders that make the creature walk.
    const int32_t state = member->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE);
    if (state == CGameSprite::ENCUMBRANCE_STOPPED) {
        member->FeedBack(CGameSprite::FEEDBACK_TOOHEAVY_STOPPED, 1, 0, 0, 0xFFFFFFFFu, 0, CString());
        return false;
    }
    if (state == CGameSprite::ENCUMBRANCE_SLOWED)
        member->FeedBack(CGameSprite::FEEDBACK_TOOHEAVY_SLOWED, 1, 0, 0, 0xFFFFFFFFu, 0, CString());
    return true;
}

void SpeakOrder(CGameSprite* member) { member->PlaySound(CGameSprite::SOUND_SELECT_ACTION, 1, 0, 0); }

} // namespace

CAIGroup::CAIGroup() : m_groupChanged(0), m_memberList(10) {}

CAIGroup::~CAIGroup() {}

// Members with a portrait stand first, in rising portrait order, and the rest follow in the order
// they came. With portraits 0, 2, -1 in the list, portrait 1 goes before the 2 and portrait 3
// before the -1. A handle already in the list is not noticed; the overload that takes a creature
// removes the old entry first.
POSITION CAIGroup::Add(int id) {
    m_groupChanged = 1;
    const int portrait = PortraitOf(id);
    if (portrait != -1) {
        POSITION pos = m_memberList.GetHeadPosition();
        while (pos != nullptr) {
            // GetNext moves pos on, so the place to insert before has to be kept from before the
            // call.
            const POSITION current = pos;
            const int other = PortraitOf(m_memberList.GetNext(pos));
            if (other == -1 || other > portrait) return m_memberList.InsertBefore(current, id);
        }
    }
    return m_memberList.AddTail(id);
}

void CAIGroup::Add(CGameSprite* creature) {
    // A creature already in the group is taken out and entered again, so adding it twice leaves
    // one entry, placed by its present portrait. The stored position must belong to this list, as
    // RemoveAt gets it without a search.
    if (creature->m_groupPosition != nullptr) {
        m_groupChanged = 1;
        m_memberList.RemoveAt(creature->m_groupPosition);
        m_groupChanged = 1;
        creature->m_groupPosition = nullptr;
    }
    creature->m_groupPosition = Add(creature->m_id);
}

void CAIGroup::Remove(CGameSprite* creature) {
    m_groupChanged = 1;
    // The stored position saves a search, and a creature without one leaves the list as it was.
    // Clearing it afterwards matters, because a later Add would hand the dead position to
    // RemoveAt.
    if (creature->m_groupPosition != nullptr) {
        m_memberList.RemoveAt(creature->m_groupPosition);
        m_groupChanged = 1;
    }
    creature->m_groupPosition = nullptr;
}

// Works from the handle alone, so the creature need not exist any more. An unknown handle changes
// nothing, not even the changed flag. The m_groupPosition of the creature is left as it is; the
// overload that takes the creature clears it.
void CAIGroup::Remove(int id) {
    const POSITION pos = m_memberList.Find(id);
    if (pos == nullptr) return;
    m_groupChanged = 1;
    m_memberList.RemoveAt(pos);
    m_groupChanged = 1;
}

void CAIGroup::RemoveAll() {
    POSITION pos = m_memberList.GetHeadPosition();
    while (pos != nullptr) {
        CGameSprite* member = FindCreature(m_memberList.GetNext(pos));
        // The positions are cleared while the list can still name its members. Left standing, they
        // would point into an emptied list the next time the creature is added or removed.
        if (member != nullptr) member->m_groupPosition = nullptr;
    }
    m_memberList.RemoveAll();
    m_groupChanged = 1;
}

int32_t* CAIGroup::GetGroupList() const {
    // The caller owns the array and frees it with delete[], also for an empty group, where it has
    // no entries. Its length is the GetCount() of this moment and is not stored with it.
    int32_t* list = new int32_t[static_cast<size_t>(GetCount())];
    int i = 0;
    POSITION pos = m_memberList.GetHeadPosition();
    while (pos != nullptr)
        list[i++] = m_memberList.GetNext(pos);
    return list;
}

bool CAIGroup::IsPartyLeader() const {
    // An empty group has no leader to ask about, so this test comes before GetGroupLeader. A
    // leader without a portrait still counts when it is one of the game's familiars.
    if (m_memberList.IsEmpty()) return false;
    const int leader = GetGroupLeader();
    if (PortraitOf(leader) != -1) return true;
    CVanGame* game = Game();
    return game != nullptr && game->m_lstFamiliars.Find(leader) != nullptr;
}

void CAIGroup::Sort() {
    m_groupChanged = 1;
    // The scratch group orders the handles; only those that still name a creature come back.
    CAIGroup sorted;
    // The scratch group is filled through the overload that takes a handle, so no creature's
    // m_groupPosition comes to point into a list that dies at the end of this function.
    POSITION pos = m_memberList.GetHeadPosition();
    while (pos != nullptr)
        sorted.Add(m_memberList.GetNext(pos));
    // This makes the old positions invalid, so the loop below has to write a new m_groupPosition
    // into each creature it brings back.
    m_memberList.RemoveAll();
    pos = sorted.m_memberList.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = sorted.m_memberList.GetNext(pos);
        CGameSprite* member = FindCreature(id);
        if (member != nullptr) member->m_groupPosition = m_memberList.AddTail(id);
    }
}

// The entries keep the places of the list, with null where a handle no longer names a creature,
// because GetOffsets and GetFacings index by place. Callers must therefore test for null. As the
// result is a copy, a loop over it is not upset when an order changes the group.
std::vector<CGameSprite*> CAIGroup::Members() const {
    std::vector<CGameSprite*> members;
    members.reserve(static_cast<size_t>(m_memberList.GetCount()));
    POSITION pos = m_memberList.GetHeadPosition();
    while (pos != nullptr)
        members.push_back(FindCreature(m_memberList.GetNext(pos)));
    return members;
}

void CAIGroup::Order(CGameSprite* member, const CAIAction& action, int clearFirst) {
    // The old queue is cleared before the load is checked, so a member too heavy to move still
    // drops what it was doing.
    if (clearFirst != 0) {
        member->ClearActions(0);
        member->m_bNewResponsePending = 1;
    }
    Ordered(member);
    // The load is looked at just for MOVETOPOINT. The short circuit keeps MayMove from sending its
    // feedback on an attack or another order.
    if (action.m_actionId != CAIAction::MOVETOPOINT || MayMove(member))
        Post(new CMessageAddAction(action, member->m_id, member->m_id));
}

void CAIGroup::GroupAction(const CAIAction& action, int clearFirst, const CAIAction* leaderAction) {
    // Stays true until a member has resolved, so when the first handle is stale the next living
    // member takes the leader's action and the order voice.
    bool first = true;
    for (CGameSprite* member : Members()) {
        if (member == nullptr) continue;
        Order(member, first && leaderAction != nullptr ? *leaderAction : action, clearFirst);
        // The order voice is the leader's, also when it stays behind for its load; an attack
        // has its own cries.
        if (clearFirst != 0 && first && action.m_actionId != CAIAction::GROUPATTACK &&
            action.m_actionId != CAIAction::ATTACK)
            SpeakOrder(member);
        first = false;
    }
}

void CAIGroup::SetGroupTriggerId(int id) {
    for (CGameSprite* member : Members())
        if (member != nullptr) member->m_groupTriggerId = id;
}

void CAIGroup::AddTrigger(const CAITrigger& trigger) {
    for (CGameSprite* member : Members())
        if (member != nullptr) Post(new CMessageSetTrigger(trigger, member->m_id, member->m_id));
}

void CAIGroup::AddEffect(CGameEffect* effect) {
    // Takes over the effect: the members get copies and the original is deleted at the end, even
    // when the group is empty. The caller must not use or free it afterwards.
    if (effect == nullptr) return;
    for (CGameSprite* member : Members())
        if (member != nullptr) member->AddEffect(effect->Copy(), 1, 0, 1);
    delete effect;
}

void CAIGroup::ClearActions() {
    for (CGameSprite* member : Members()) {
        if (member == nullptr) continue;
        member->DropPath();
        // Building the message stops the member here; the message stops it elsewhere.
        Post(new CMessageStopActions(member->m_id, member->m_id));
    }
}

// A lone member simply attacks the target. A larger group gets two orders per member: an attack on
// the target's kind, which replaces the old queue, and an attack on the target itself, which is
// added without clearing so that the first stays queued.
void CAIGroup::GroupSetTarget(int targetId) {
    if (m_memberList.IsEmpty()) return;
    if (GetCount() < 2) {
        CAIObjectType target;
        target.m_instance = targetId;
        GroupAction(CAIAction(CAIAction::ATTACK, target, 0, 0, 0), 1, nullptr);
        return;
    }
    CGameObject* object = nullptr;
    // A target that no longer resolves gives a larger group no order at all, since its kind cannot
    // be read; the old queues stay untouched.
    if (CGameObjectArray::GetShare(targetId, &object) != CGameObjectArray::SUCCESS || object == nullptr) return;
    CAIObjectType kind(*object->GetAIType());
    // Without the name and the instance, what is left describes the kind and no longer the one
    // object, so the group attack can apply to others like it.
    kind.m_name = CString();
    kind.m_instance = -1;
    const CAIAction groupAttack(CAIAction::GROUPATTACK, kind, 0, 0, 0);
    CAIObjectType target;
    target.m_instance = targetId;
    const CAIAction attack(CAIAction::ATTACK, target, 0, 0, 0);
    // A member who is the target himself takes no part: he cannot strike himself, and the group
    // attack on his own kind would turn him on the friends who strike him.
    for (CGameSprite* member : Members())
        if (member != nullptr && member->m_id != targetId) Order(member, groupAttack, 1);
    for (CGameSprite* member : Members())
        if (member != nullptr && member->m_id != targetId) Order(member, attack, 0);
}

// The footprint comes off where it was entered, which is where the member stood when it
// entered it, and goes back at the member's cell, only when it was lifted here.
void CAIGroup::RemoveFromSearch(CSearchBitmap*) {
    for (CGameSprite* member : Members())
        if (member != nullptr) member->RemoveObjectSearch();
}

void CAIGroup::AddToSearch(CSearchBitmap*) {
    for (CGameSprite* member : Members())
        if (member != nullptr) member->AddObjectSearch(1);
}

void CAIGroup::RotateOffsets(CPoint* points, int16_t n, int16_t angle) {
    // Degrees to radians. Each point is taken apart into length and angle, turned and put together
    // again. With y pointing down, a positive angle turns clockwise on the screen: (0, 4000)
    // turned by 90 becomes (-4000, 0), so a member behind a leader heading right stands on his
    // left.
    const double phi = (2.0 * angle) * PI / 360.0;
    for (int i = 0; i < n; ++i) {
        CPoint& point = points[i];
        const int32_t r = Length(point.x, point.y);
        // A point at the centre has no angle and stays put; going on would divide by zero in
        // VectorAngle.
        if (r == 0) continue;
        const double a = VectorAngle(point.x, point.y, r);
        point.x = static_cast<int32_t>(std::trunc(r * std::cos(a + phi)));
        point.y = static_cast<int32_t>(std::trunc(r * std::sin(a + phi)));
    }
}

int16_t CAIGroup::TravelAngle(const CPoint& destination, const CPoint& origin, const CPoint& facePoint) {
    // With a face point the heading runs from it to the destination, otherwise from the origin to
    // the destination.
    const CPoint from = facePoint != CPoint(-1, -1) ? facePoint : origin;
    const int32_t x = destination.x - from.x;
    const int32_t y = destination.y - from.y;
    const int32_t r = Length(x, y);
    const double a = r == 0 ? 0.0 : VectorAngle(x, y, r);
    // The 90 moves the zero from the right to the top of the screen, where the formation tables
    // expect it. From (100, 100) to (200, 100) the vector angle is 0 and the result 90; straight
    // down gives 90 + 90 = 180. Equal points also give 90.
    return static_cast<int16_t>((static_cast<int32_t>(std::trunc(a * 360.0 / TWO_PI)) + 90) % 360);
}

CPoint* CAIGroup::GetOffsets(int16_t formation, int16_t angle, uint8_t full, int* count) {
    // The caller frees the returned array with delete[] and reads its length from count. A nonzero
    // full pads a small group up to the table size, so that the whole formation can be laid out.
    int n = GetCount();
    if (full != 0 && n < FORMATION_MAX_SIZE) n = FORMATION_MAX_SIZE;
    if (n < 1) n = 1;
    // The length is carried in a byte: a group of 256 wraps to no entries at all, and callers
    // give members without an entry no offset.
    n %= 256;
    *count = n;
    CPoint* points = new CPoint[static_cast<size_t>(n)];
    if (n <= 1) return points;

    const std::vector<CGameSprite*> members = Members();
    CPoint leader(-1, -1);
    int16_t leaderFacing = 0;
    if (!members.empty()) {
        // The offsets from present places are measured from the first member, so without it there
        // is nothing to lay out.
        if (members[0] == nullptr) return points;
        leader = members[0]->m_pos;
        leaderFacing = members[0]->m_nDirection;
    } else if (formation == FORMATION_NONE) {
        return points;
    }
    // Sets an entry from the member's present place. The size test is needed because a padded
    // array can be longer than the group.
    auto relative = [&](int i) {
        if (i < static_cast<int>(members.size()) && members[static_cast<size_t>(i)] != nullptr)
            points[i] = RelativePlace(members[static_cast<size_t>(i)], leader);
    };

    if (formation == FORMATION_NONE) {
        angle = static_cast<int16_t>(static_cast<int16_t>(angle + leaderFacing * 360 / 16 + 180) % 360);
        for (int i = 0; i < n; ++i)
            relative(i);
    } else {
        // FOLLOW has no offsets of its own here and borrows those of T.
        const int table = formation == FORMATION_FOLLOW ? FORMATION_T : formation;
        if (table >= FORMATION_T && table <= FORMATION_LINE) {
            for (int i = 0; i < n && i < FORMATION_MAX_SIZE; ++i)
                points[i] = CPoint(FORMATION_OFFSETS[table][i].x * OFFSET_MULTIPLIER,
                                   FORMATION_OFFSETS[table][i].y * OFFSET_MULTIPLIER);
        }
        // Members past the end of the table have no slot in the formation and keep their present
        // places relative to the leader. They are turned with the rest below.
        for (int i = FORMATION_MAX_SIZE; i < n; ++i)
            relative(i);
    }
    RotateOffsets(points, static_cast<int16_t>(n), angle);
    return points;
}

int16_t* CAIGroup::GetFacings(int16_t formation, int16_t angle) {
    const int n = GetCount() > 0 ? GetCount() : 1;
    // The caller frees this with delete[]. The entries start at zero, which is also the answer
    // when the first member does not resolve.
    int16_t* facings = new int16_t[static_cast<size_t>(n)]();
    const std::vector<CGameSprite*> members = Members();
    if (members.empty() || members[0] == nullptr) return facings;
    // Degrees to sixteenths, rounded down: 90 gives 4 and 100 also gives 4. Below, the sum is
    // wrapped, so 8 with an angle of 270 is 8 + 12 = 20, which becomes 4.
    const int16_t turn = static_cast<int16_t>(angle * 16 / 360);
    for (int i = 0; i < n; ++i) {
        CGameSprite* member = members[static_cast<size_t>(i)];
        int16_t value = 0;
        if (i < FORMATION_MAX_SIZE && formation >= FORMATION_T && formation <= FORMATION_LINE) {
            value = FORMATION_FACE[formation][i];
        } else if (i >= FORMATION_MAX_SIZE || formation == FORMATION_NONE) {
            value = member != nullptr ? member->m_nDirection : 0;
        }
        facings[i] = static_cast<int16_t>(static_cast<int16_t>(value + turn) % 16);
    }
    return facings;
}

bool CAIGroup::ForEachSpot(CPoint destination, int16_t formation, const CPoint& facePoint, const CSpotRules& rules,
                           const std::function<void(CGameSprite*, const CPoint&, int16_t)>& visit) {
    // Lifted before the first search, so that the members' own footprints do not block the spots
    // they are about to take or leave. The visitor runs while they are still off.
    RemoveFromSearch(nullptr);
    CPoint* offsets = nullptr;
    int16_t* facings = nullptr;
    int count = 0;
    int slot = 0;
    bool reached = true;
    for (CGameSprite* member : Members()) {
        // A stale handle uses up no slot, so the members behind it close up. With no resolving
        // member at all, the visitor is not called and the result is true.
        if (member == nullptr) continue;
        const CPoint memberCell = CellOf(member->m_pos);
        if (offsets == nullptr) {
            // The leader: the turn of the formation and the destination it can reach.
            if (rules.m_leaderSpeaks) SpeakOrder(member);
            // The heading comes from the destination as asked, before AdjustTarget can shift it,
            // so a blocked target does not twist the formation.
            const int16_t angle = TravelAngle(destination, member->m_pos, facePoint);
            offsets = GetOffsets(formation, angle, 0, &count);
            facings = GetFacings(formation, angle);
            CPoint cell = CellOf(destination);
            // A leader already standing in the target cell needs no search, and the destination
            // keeps its exact pixel.
            if (cell != memberCell) {
                const CPoint asked = cell;
                if (member->m_pArea == nullptr ||
                    member->m_pArea->AdjustTarget(memberCell, &cell, member->GetPersonalSpace(), LEADER_ADJUST_STEPS) ==
                        0) {
                    reached = false;
                    // Leaves the loop instead of returning, so that the arrays are freed and the
                    // footprints go back. The leader is the first to be placed, so nobody has been
                    // visited yet.
                    break;
                }
                // Only a cell the search has changed is turned back into pixels. If the asked cell
                // will do, the formation is laid around the exact point that was asked for.
                if (cell != asked) destination = rules.m_cellCorner ? CellCorner(cell) : CellCentre(cell);
            }
        }
        // The length of the offsets wraps at 256, so the slot is checked; a slot past the end goes
        // to the destination itself.
        const CPoint offset = slot < count ? PixelOffset(offsets[slot]) : CPoint(0, 0);
        CPoint spot(destination.x + offset.x, destination.y + offset.y);
        CPoint spotCell = CellOf(spot);
        // A spot the member cannot reach near by sends it to the destination itself; the cell
        // found is only the test.
        if (member->m_pArea == nullptr) {
            spot = destination;
        } else if (spotCell != memberCell &&
                   member->m_pArea->AdjustTarget(memberCell, &spotCell, member->GetPersonalSpace(),
                                                 rules.m_memberSteps) == 0) {
            spot = destination;
        }
        visit(member, spot, facings[slot]);
        // With the cap, members beyond the last table slot share its spot. Without it they move on
        // to the entries GetOffsets made from their present places.
        if (!rules.m_capSlots || slot < LAST_SLOT) ++slot;
    }
    delete[] offsets;
    delete[] facings;
    AddToSearch(nullptr);
    return reached;
}

void CAIGroup::GroupSetTarget(CPoint destination, int append, int16_t formation, CPoint facePoint) {
    if (formation == FORMATION_FOLLOW) {
        FollowLeader(destination, append);
        return;
    }
    facePoint = FacePointOrNone(destination, facePoint);
    if (m_memberList.IsEmpty()) return;

    // A lone member needs no formation: it gets one move to the destination, without a facing or a
    // random wait.
    if (GetCount() == 1) {
        CGameSprite* member = FindCreature(GetGroupLeader());
        if (member == nullptr || !MayMove(member)) return;
        const CPoint memberCell = CellOf(member->m_pos);
        CPoint cell = CellOf(destination);
        if (cell != memberCell) {
            if (member->m_pArea == nullptr) return;
            const CPoint asked = cell;
            // The member's own footprint would stand in the way of the search, so it is off just
            // for this call and goes back before the result is looked at.
            RemoveFromSearch(nullptr);
            const int reached =
                member->m_pArea->AdjustTarget(memberCell, &cell, member->GetPersonalSpace(), LEADER_ADJUST_STEPS);
            AddToSearch(nullptr);
            if (reached == 0) return;
            if (cell != asked) destination = CellCentre(cell);
        }
        const CAIAction move = Action(CAIAction::MOVETOPOINT, destination, 0, -1);
        Ordered(member);
        if (append != 0) {
            member->InsertAction(move);
            // A member already walking finishes that walk before it turns to the appended one;
            // raising the flag then would break into the walk.
            if (member->m_curAction.m_actionId != CAIAction::MOVETOPOINT) member->m_bNewResponsePending = 1;
        } else {
            member->AddAction(move);
            member->m_bNewResponsePending = 1;
        }
        SpeakOrder(member);
        return;
    }

    const CSpotRules rules{true, false, MEMBER_ADJUST_STEPS, true};
    ForEachSpot(destination, formation, facePoint, rules, [&](CGameSprite* member, const CPoint& spot, int16_t facing) {
        // A member too heavy to walk gets no order, but ForEachSpot still counts its slot, so the
        // others keep the places they would have had.
        if (!MayMove(member)) return;
        CAIAction orders[3];
        int orderCount = 0;
        orders[orderCount++] = Action(CAIAction::FACE, CPoint(-1, -1), facing, -1);
        orders[orderCount++] = Action(CAIAction::MOVETOPOINT, spot, 0, -1);
        if (WorldTimeRuns()) orders[orderCount++] = RandomWait();
        Ordered(member);
        // Without append each order goes to the head in turn, so the queue starts wait, move,
        // face; with it they follow the queued actions in that order.
        if (append == 0) {
            member->m_bNewResponsePending = 1;
            for (int i = 0; i < orderCount; ++i)
                member->AddAction(orders[i]);
        } else {
            // Moving, waiting and turning belong to an earlier order of this kind. A member busy
            // with one of these runs on into the new orders; one doing something else is made to
            // pick a new action.
            if (!IsOneOf(member->m_curAction.m_actionId,
                         {CAIAction::MOVETOPOINT, CAIAction::SMALLWAIT, CAIAction::FACE}))
                member->m_bNewResponsePending = 1;
            for (int i = orderCount - 1; i >= 0; --i)
                member->InsertAction(orders[i]);
        }
        member->m_bShowDestMarker = 0;
    });
}

void CAIGroup::GroupDrawMove(CPoint destination, int16_t formation, CPoint facePoint) {
    if (m_memberList.IsEmpty()) return;
    // In the follow formation just the leader has a destination of its own, so a single marker is
    // set, at the point as given.
    if (formation == FORMATION_FOLLOW) {
        CGameSprite* leader = FindCreature(GetGroupLeader());
        if (leader != nullptr) {
            leader->m_ptDestMarker = destination;
            leader->m_bShowDestMarker = 1;
        }
        return;
    }
    // Here the members search with the leader's step limit, not with the shorter-named member
    // limit the move order passes, so a marker and the final spot come from separate searches.
    const CSpotRules rules{false, true, LEADER_ADJUST_STEPS, false};
    ForEachSpot(destination, formation, FacePointOrNone(destination, facePoint), rules,
                [](CGameSprite* member, const CPoint& spot, int16_t) {
                    member->m_ptDestMarker = spot;
                    member->m_bShowDestMarker = 1;
                });
}

void CAIGroup::GroupCancelMove() {
    for (CGameSprite* member : Members()) {
        if (member == nullptr) continue;
        member->m_ptDestMarker = CPoint(-1, -1);
        member->m_bShowDestMarker = 0;
    }
}

void CAIGroup::GroupProtectPoint(CPoint point, int16_t formation, CPoint facePoint, int radius) {
    // Guards need standing places, which a chain of followers does not have, so the follow
    // formation is guarded as T.
    if (formation == FORMATION_FOLLOW) formation = FORMATION_T;
    facePoint = FacePointOrNone(point, facePoint);
    if (m_memberList.IsEmpty()) return;

    if (GetCount() == 1) {
        CGameSprite* member = FindCreature(GetGroupLeader());
        if (member == nullptr) return;
        // A lone guard is given the point as it is, without a search for a reachable cell and
        // without a facing.
        member->AddAction(Action(CAIAction::PROTECTPOINT, point, radius, -1));
        member->m_bNewResponsePending = 1;
        Ordered(member);
        SpeakOrder(member);
        return;
    }

    const CSpotRules rules{false, true, LEADER_ADJUST_STEPS, true};
    ForEachSpot(point, formation, facePoint, rules, [&](CGameSprite* member, const CPoint& spot, int16_t facing) {
        // Handed to the head of the queue one after the other: the wait runs first, then the
        // guard, then the turn.
        member->AddAction(Action(CAIAction::FACE, CPoint(-1, -1), facing, -1));
        member->AddAction(Action(CAIAction::PROTECTPOINT, spot, radius, -1));
        if (WorldTimeRuns()) member->AddAction(RandomWait());
        Ordered(member);
        member->m_bNewResponsePending = 1;
    });
}

void CAIGroup::FollowLeader(CPoint destination, int append) {
    CGameSprite* leader = FindCreature(GetGroupLeader());
    if (leader == nullptr) return;
    // The append flag travels inside the action, since the followers get their orders later, when
    // the leader hands over its path.
    const CAIAction lead = Action(CAIAction::LEADER, destination, append, -1);
    SpeakOrder(leader);
    Ordered(leader);
    if (append != 0) {
        if (!IsOneOf(leader->m_curAction.m_actionId,
                     {CAIAction::MOVETOPOINT, CAIAction::SMALLWAIT, CAIAction::FACE, CAIAction::LEADER}))
            leader->m_bNewResponsePending = 1;
        leader->InsertAction(lead);
    } else {
        leader->m_bNewResponsePending = 1;
        leader->AddAction(lead);
    }
    // The chain is built anew from the leader's next path.
    POSITION pos = m_memberList.GetHeadPosition();
    // Stop messages go out for every handle in the list, the leader's included and without a check
    // that it resolves.
    while (pos != nullptr) {
        const int32_t id = m_memberList.GetNext(pos);
        Post(new CMessageStopFollow(id, id));
    }
}

void CAIGroup::HandleFollowPath(const int32_t* path, int16_t length, CPoint destination, CPoint second, int append) {
    std::vector<CGameSprite*> members = Members();
    // Only members that resolve take part and count; a gone member between two others does not
    // break the chain.
    std::erase(members, nullptr);
    if (members.size() < 2) return;
    // Only the first link is started here. The later ones wait in m_followPendingFollower until
    // the member ahead hands over its own path. With A, B and C, B is told to follow A now, B
    // keeps C as pending, and C keeps -1.
    Post(new CMessageStartFollow(members[1]->m_id, members[0]->m_id));
    for (size_t n = 1; n < members.size(); ++n) {
        CGameSprite* member = members[n];
        CAIAction orders[3];
        int orderCount = 0;
        // The follower walks to the leader's position first, where the copied path begins.
        orders[orderCount] = Action(CAIAction::FOLLOW, destination, static_cast<int32_t>(n), second.x);
        // The second point is split over the two integers left, x in the fourth argument and y
        // here. The entry is counted after this write, so both statements fill the same action.
        orders[orderCount++].m_int3 = second.y;
        // A member on the move with append set keeps its stored paths and its place in the chain,
        // and gets just one more FOLLOW and one more path. Without append the queue is started
        // anew, whatever the member is doing.
        const bool walking = append != 0 && IsOneOf(member->m_curAction.m_actionId,
                                                    {CAIAction::MOVETOPOINT, CAIAction::SMALLWAIT, CAIAction::FACE,
                                                     CAIAction::FOLLOW, CAIAction::MOVETOPOINTNORETICLE});
        if (!walking) {
            orders[orderCount++] = Action(CAIAction::SMALLWAIT, CPoint(-1, -1), 5, -1);
            orders[orderCount++] = Action(CAIAction::WAITINLINE, CPoint(-1, -1), 0, -1);
            member->m_followPendingFollower = n + 1 < members.size() ? members[n + 1]->m_id : -1;
            member->ClearStoredPaths();
            member->m_bNewResponsePending = 1;
        }
        Ordered(member);
        // Either way the member runs WAITINLINE, SMALLWAIT, FOLLOW in that order: at the tail of
        // its queue with append, at its head without.
        if (append != 0) {
            for (int i = orderCount - 1; i >= 0; --i)
                member->InsertAction(orders[i]);
        } else {
            for (int i = 0; i < orderCount; ++i)
                member->AddAction(orders[i]);
        }
        // The steps are copied, so the caller may free its path afterwards. A missing or empty
        // path is not stored, though the FOLLOW action has been queued all the same.
        if (path != nullptr && length > 0) member->m_storedPaths.emplace_back(path, path + length);
    }
}

// -- The creature's side of the group: selection, and the hand-over of its paths.

void CGameSprite::FollowHandOver(const int32_t* steps, int16_t count) {
    // The request is used up by one path: flag and append are reset even when there is no game to
    // take it, so the next path is not handed over again.
    if (m_bFollowHandOver != 0) {
        CVanGame* game = Game();
        if (game != nullptr) game->m_group.HandleFollowPath(steps, count, m_ptMoveDestination, m_pos, m_followAppend);
        m_bFollowHandOver = 0;
        m_followAppend = 0;
    }
    // Passes the chain on by one link, now that this creature has a path of its own. The -1 keeps
    // the same follower from being started twice.
    if (m_followPendingFollower != -1) {
        Post(new CMessageStartFollow(m_followPendingFollower, m_id));
        m_followPendingFollower = -1;
    }
}

void CGameSprite::Select() {
    m_bSelected = 1;
    m_bSelectionSoundRequest = 1;
    m_bSelectSoundPending = 1;
    CVanGame* game = Game();
    // Add takes out an existing entry first, so selecting a creature that is already selected does
    // not enter it twice.
    if (game != nullptr) game->m_group.Add(this);
    // What the creature aims at shows again.
    RestoreReticle();
}

void CGameSprite::Unselect() {
    // The reverse of the order in Select: the reticle goes while the creature still counts as
    // selected, and the group entry goes last.
    WithdrawReticle();
    m_bSelected = 0;
    CVanGame* game = Game();
    if (game != nullptr) game->m_group.Remove(this);
}

bool CGameSprite::DoesIntersect(CRect rect) {
    // Without an animation the ellipse of the default personal space.
    static const CRect NO_ANIMATION_ELLIPSE(-17, -9, 17, 9);
    // The box around the ellipse is tested, not its curve, so a rectangle that touches just a
    // corner of the box also counts.
    CRect ellipse = m_animation != nullptr ? m_animation->GetEllipseRect() : NO_ANIMATION_ELLIPSE;
    ellipse.left += m_pos.x;
    ellipse.right += m_pos.x;
    ellipse.top += m_pos.y;
    ellipse.bottom += m_pos.y;
    // The given rectangle includes its right and bottom edges, hence the + 1, which lets a single
    // point hit. With the default size at (100, 100) the box runs from 83 to 117 across: a point
    // at x = 116 gives 116 < 117 and hits, while one at 117 misses.
    return std::max(ellipse.left, rect.left) < std::min(ellipse.right, rect.right + 1) &&
           std::max(ellipse.top, rect.top) < std::min(ellipse.bottom, rect.bottom + 1);
}
