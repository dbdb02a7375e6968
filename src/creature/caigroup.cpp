#include "creature/caigroup.h"

#include <cmath>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"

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
constexpr int LAST_SLOT = CAIGroup::FORMATION_MAX_SIZE - 1;
// A face point this close to the destination counts as none.
constexpr int FACE_DEAD_ZONE_X = 11;
constexpr int FACE_DEAD_ZONE_Y = 8;

CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

CGameSprite* FindCreature(int handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    return object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object) : nullptr;
}

int PortraitOf(int handle) {
    CVanGame* game = Game();
    return game != nullptr ? game->GetCharacterPortraitNum(handle) : -1;
}

bool WorldTimeRuns() {
    CVanGame* game = Game();
    return game != nullptr && game->m_worldTimer.m_active != 0;
}

// The angle of a vector: the arccosine of |x| / r, placed in its quadrant (screen y points down).
double VectorAngle(int32_t x, int32_t y, int32_t r) {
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

int32_t Length(int32_t x, int32_t y) { return static_cast<int32_t>(std::sqrt(static_cast<float>(x * x + y * y))); }

CPoint CellCentreOffset(const CPoint& offset) {
    return CPoint(offset.x * CELL_WIDTH / CAIGroup::OFFSET_MULTIPLIER,
                  offset.y * CELL_HEIGHT / CAIGroup::OFFSET_MULTIPLIER);
}

// A member's present place relative to the leader, in thousandths of a cell.
CPoint RelativePlace(const CGameSprite* member, const CPoint& leader) {
    return CPoint((member->m_pos.x - leader.x) / CELL_WIDTH * CAIGroup::OFFSET_MULTIPLIER,
                  (member->m_pos.y - leader.y) / CELL_HEIGHT * CAIGroup::OFFSET_MULTIPLIER);
}

CAIAction Action(int16_t id, const CPoint& point, int32_t int1, int32_t int2) {
    return CAIAction(id, point, int1, int2);
}

// A face point this close to the destination counts as none.
CPoint FacePointOrNone(const CPoint& destination, const CPoint& facePoint) {
    if (facePoint != CPoint(-1, -1) && std::abs(destination.x - facePoint.x) <= FACE_DEAD_ZONE_X &&
        std::abs(destination.y - facePoint.y) <= FACE_DEAD_ZONE_Y)
        return CPoint(-1, -1);
    return facePoint;
}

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

} // namespace

CAIGroup::CAIGroup() : m_groupChanged(0), m_memberList(10) {}

CAIGroup::~CAIGroup() {}

POSITION CAIGroup::Add(int id) {
    m_groupChanged = 1;
    const int portrait = PortraitOf(id);
    if (portrait != -1) {
        POSITION pos = m_memberList.GetHeadPosition();
        while (pos != nullptr) {
            const POSITION current = pos;
            const int other = PortraitOf(m_memberList.GetNext(pos));
            if (other == -1 || other > portrait) return m_memberList.InsertBefore(current, id);
        }
    }
    return m_memberList.AddTail(id);
}

void CAIGroup::Add(CGameSprite* creature) {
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
    if (creature->m_groupPosition != nullptr) {
        m_memberList.RemoveAt(creature->m_groupPosition);
        m_groupChanged = 1;
    }
    creature->m_groupPosition = nullptr;
}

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
        if (member != nullptr) member->m_groupPosition = nullptr;
    }
    m_memberList.RemoveAll();
    m_groupChanged = 1;
}

std::vector<CGameSprite*> CAIGroup::Members() const {
    std::vector<CGameSprite*> members;
    members.reserve(static_cast<size_t>(m_memberList.GetCount()));
    POSITION pos = m_memberList.GetHeadPosition();
    while (pos != nullptr)
        members.push_back(FindCreature(m_memberList.GetNext(pos)));
    return members;
}

void CAIGroup::ClearActions() {
    for (CGameSprite* member : Members()) {
        if (member == nullptr) continue;
        member->ClearActions(0);
        member->SetCurrAction(CAIAction::NULL_ACTION);
        member->m_ptDestMarker = CPoint(-1, -1);
    }
}

void CAIGroup::RotateOffsets(CPoint* points, int16_t n, int16_t angle) {
    const double phi = (2.0 * angle) * PI / 360.0;
    for (int i = 0; i < n; ++i) {
        CPoint& point = points[i];
        const int32_t r = Length(point.x, point.y);
        if (r == 0) continue;
        const double a = VectorAngle(point.x, point.y, r);
        point.x = static_cast<int32_t>(std::trunc(r * std::cos(a + phi)));
        point.y = static_cast<int32_t>(std::trunc(r * std::sin(a + phi)));
    }
}

int16_t CAIGroup::TravelAngle(const CPoint& destination, const CPoint& origin, const CPoint& facePoint) {
    const CPoint from = facePoint != CPoint(-1, -1) ? facePoint : origin;
    const int32_t x = destination.x - from.x;
    const int32_t y = destination.y - from.y;
    const int32_t r = Length(x, y);
    const double a = r == 0 ? 0.0 : VectorAngle(x, y, r);
    return static_cast<int16_t>((static_cast<int32_t>(std::trunc(a * 360.0 / TWO_PI)) + 90) % 360);
}

CPoint* CAIGroup::GetOffsets(int16_t formation, int16_t angle, uint8_t full, int* count) {
    int n = GetCount();
    if (full != 0 && n < FORMATION_MAX_SIZE) n = FORMATION_MAX_SIZE;
    if (n < 1) n = 1;
    n %= 256;
    if (n == 0) n = 256;
    *count = n;
    CPoint* points = new CPoint[static_cast<size_t>(n)];
    if (n == 1) return points;

    const std::vector<CGameSprite*> members = Members();
    CPoint leader(-1, -1);
    int16_t leaderFacing = 0;
    if (!members.empty()) {
        if (members[0] == nullptr) return points;
        leader = members[0]->m_pos;
        leaderFacing = members[0]->m_nDirection;
    } else if (formation == FORMATION_NONE) {
        return points;
    }
    auto relative = [&](int i) {
        if (i < static_cast<int>(members.size()) && members[static_cast<size_t>(i)] != nullptr)
            points[i] = RelativePlace(members[static_cast<size_t>(i)], leader);
    };

    if (formation == FORMATION_NONE) {
        angle = static_cast<int16_t>(static_cast<int16_t>(angle + leaderFacing * 360 / 16 + 180) % 360);
        for (int i = 0; i < n; ++i)
            relative(i);
    } else {
        const int table = formation == FORMATION_FOLLOW ? FORMATION_T : formation;
        if (table >= FORMATION_T && table <= FORMATION_LINE) {
            for (int i = 0; i < n && i < FORMATION_MAX_SIZE; ++i)
                points[i] = CPoint(FORMATION_OFFSETS[table][i].x * OFFSET_MULTIPLIER,
                                   FORMATION_OFFSETS[table][i].y * OFFSET_MULTIPLIER);
        }
        for (int i = FORMATION_MAX_SIZE; i < n; ++i)
            relative(i);
    }
    RotateOffsets(points, static_cast<int16_t>(n), angle);
    return points;
}

int16_t* CAIGroup::GetFacings(int16_t formation, int16_t angle) {
    const int n = GetCount() > 0 ? GetCount() : 1;
    int16_t* facings = new int16_t[static_cast<size_t>(n)]();
    const std::vector<CGameSprite*> members = Members();
    if (members.empty() || members[0] == nullptr) return facings;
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

void CAIGroup::FollowLeader(const CPoint& destination, int append) {
    CGameSprite* leader = FindCreature(GetGroupLeader());
    if (leader == nullptr) return;
    const CAIAction lead = Action(CAIAction::LEADER, destination, append, -1);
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
}

void CAIGroup::ForEachSpot(const CPoint& destination, int16_t formation, const CPoint& facePoint, bool capSlots,
                           const std::function<void(CGameSprite*, const CPoint&, int16_t)>& visit) {
    CPoint* offsets = nullptr;
    int16_t* facings = nullptr;
    int count = 0;
    int slot = 0;
    for (CGameSprite* member : Members()) {
        if (member == nullptr) continue;
        if (offsets == nullptr) {
            const int16_t angle = TravelAngle(destination, member->m_pos, facePoint);
            offsets = GetOffsets(formation, angle, 0, &count);
            facings = GetFacings(formation, angle);
        }
        const int index = slot < count ? slot : count - 1;
        const CPoint offset = CellCentreOffset(offsets[index]);
        const CPoint spot =
            member->m_pArea != nullptr ? CPoint(destination.x + offset.x, destination.y + offset.y) : destination;
        visit(member, spot, facings[index]);
        if (!capSlots || slot < LAST_SLOT) ++slot;
    }
    delete[] offsets;
    delete[] facings;
}

void CAIGroup::GroupSetTarget(CPoint destination, int append, int16_t formation, CPoint facePoint) {
    if (formation == FORMATION_FOLLOW) {
        FollowLeader(destination, append);
        return;
    }
    facePoint = FacePointOrNone(destination, facePoint);
    if (m_memberList.IsEmpty()) return;

    if (GetCount() == 1) {
        CGameSprite* member = FindCreature(GetGroupLeader());
        if (member == nullptr) return;
        const CAIAction move = Action(CAIAction::MOVETOPOINT, destination, 0, -1);
        Ordered(member);
        if (append != 0) {
            if (member->m_curAction.m_actionId != CAIAction::MOVETOPOINT) member->m_bNewResponsePending = 1;
            member->InsertAction(move);
        } else {
            member->m_bNewResponsePending = 1;
            member->AddAction(move);
        }
        return;
    }

    ForEachSpot(destination, formation, facePoint, true, [&](CGameSprite* member, const CPoint& spot, int16_t facing) {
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
    if (formation == FORMATION_FOLLOW) {
        CGameSprite* leader = FindCreature(GetGroupLeader());
        if (leader != nullptr) {
            leader->m_ptDestMarker = destination;
            leader->m_bShowDestMarker = 1;
        }
        return;
    }
    ForEachSpot(destination, formation, FacePointOrNone(destination, facePoint), false,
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

void CAIGroup::GroupAction(const CAIAction& action, int clear, CAIAction*) {
    for (CGameSprite* member : Members()) {
        if (member == nullptr) continue;
        if (clear != 0) {
            member->ClearActions(0);
            member->SetCurrAction(CAIAction::NULL_ACTION);
        }
        member->InsertAction(action);
    }
}

void CAIGroup::GroupProtectPoint(CPoint point, int16_t formation, CPoint facePoint, int radius) {
    if (formation == FORMATION_FOLLOW) formation = FORMATION_T;
    facePoint = FacePointOrNone(point, facePoint);
    if (m_memberList.IsEmpty()) return;

    if (GetCount() == 1) {
        CGameSprite* member = FindCreature(GetGroupLeader());
        if (member == nullptr) return;
        member->m_bNewResponsePending = 1;
        Ordered(member);
        member->AddAction(Action(CAIAction::PROTECTPOINT, point, radius, -1));
        return;
    }

    ForEachSpot(point, formation, facePoint, false, [&](CGameSprite* member, const CPoint& spot, int16_t facing) {
        // Handed to the head of the queue one after the other: the wait runs first, then the
        // guard, then the turn.
        member->m_bNewResponsePending = 1;
        Ordered(member);
        member->AddAction(Action(CAIAction::FACE, CPoint(-1, -1), facing, -1));
        member->AddAction(Action(CAIAction::PROTECTPOINT, spot, radius, -1));
        if (WorldTimeRuns()) member->AddAction(RandomWait());
    });
}
