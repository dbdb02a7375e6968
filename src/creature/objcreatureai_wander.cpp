// A creature's idle life: wandering around its home point, turning and pausing, and flying loops.
// None of these handlers moves the creature: each queues a fresh copy of its own action and,
// in front of it, the steps of one cycle (a background walk, a turn, a wait or a flight), so the
// behaviour goes on cycle after cycle until an order or its count ends it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr int16_t ACTION_RANDOMWALK_COUNTED = 410;
constexpr int16_t ACTION_RANDOMWALKCONTINUOUS_COUNTED = 411;
// Seconds a random walk that found nowhere to go waits before its next cycle.
constexpr int32_t WANDER_GIVE_UP_WAIT = 255;
constexpr double PI = 3.1415926535;

// The low 15 bits of the creature's next draw.
int64_t Draw() { return CGameSprite::Random() & 0x7FFF; }

CAIAction Cycle(int16_t id, int32_t count) {
    CAIAction cycle;
    cycle.m_actionId = id;
    cycle.m_int1 = count;
    return cycle;
}

CAIAction WaitFor(int32_t seconds) { return CAIAction(CAIAction::WAIT, CPoint(0, 0), seconds, 0); }

CAIAction BackgroundWalk(const CPoint& target) {
    return CAIAction(CAIAction::MOVETOPOINT, target, CAIAction::BACKGROUND, -1);
}

// The party-death sequence and an exhausted state override end what a creature does on its own.
bool WorldHoldsCreatures() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_nPartyTerminationCountdown > 0) return true;
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    return world != nullptr && world->m_bStateOverrideFlag != 0 && world->m_nStateOverrideTime <= 0;
}

} // namespace

bool CGameSprite::WanderTarget(bool takeLast, CPoint& target, int32_t* draws) {
    if (m_pArea == nullptr) return false;
    // The box: the view's size, shrunk to the wander range where the view is more than twice it.
    const int64_t range = m_moveRestriction;
    const CRect& port = m_pArea->m_cVantorix.m_rectViewPort;
    int64_t width = port.right - port.left;
    int64_t height = port.bottom - port.top;
    if (range != 0) {
        if (2 * range < width) width = range;
        if (2 * range < height) height = range;
    }
    width = std::max<int64_t>(width, 0);
    height = std::max<int64_t>(height, 0);
    const int64_t halfWidth = width >> 1;
    const int64_t halfHeight = height >> 1;

    // The herd: the nearest creature in sight that shares the identity fields the flags name.
    int64_t biasX = 0;
    int64_t biasY = 0;
    const uint32_t flags = m_baseStats.m_flags;
    const uint32_t herdBits =
        HERD_ALLEGIANCE | HERD_GENERAL | HERD_RACE | HERD_CLASS | HERD_SPECIFICS | HERD_GENDER | HERD_ALIGNMENT;
    if ((flags & herdBits) != 0) {
        const CAIObjectType& own = *GetAIType();
        CAIObjectType herd(CAIObjectType::ANYONE);
        if ((flags & HERD_ALLEGIANCE) != 0) herd.m_enemyAlly = own.m_enemyAlly;
        if ((flags & HERD_GENERAL) != 0) herd.m_general = own.m_general;
        if ((flags & HERD_RACE) != 0) herd.m_race = own.m_race;
        if ((flags & HERD_CLASS) != 0) herd.m_class = own.GetClass();
        if ((flags & HERD_SPECIFICS) != 0) herd.m_specifics = own.m_specifics;
        if ((flags & HERD_GENDER) != 0) herd.m_gender = own.m_gender;
        if ((flags & HERD_ALIGNMENT) != 0) herd.m_alignment = own.m_alignment;
        const int32_t found = m_pArea->GetNearest(m_id, herd, GetVisualRange(), GetVisibleTerrainTable(), 1,
                                                  GetCanSeeInvisible() ? 1 : 0, 0, 0, 0);
        const CGameObject* member = found != -1 ? FindByHandle(found) : nullptr;
        if (member != nullptr) {
            const int64_t dx = static_cast<int64_t>(member->m_pos.x) - m_pos.x;
            const int64_t dy = static_cast<int64_t>(member->m_pos.y) - m_pos.y;
            biasX = std::min<int64_t>(dx < 0 ? -dx : dx, halfWidth) * (dx < 0 ? -1 : 1);
            biasY = std::min<int64_t>(dy < 0 ? -dy : dy, halfHeight) * (dy < 0 ? -1 : 1);
        }
    }

    const CSize& areaSize = m_pArea->m_cVantorix.m_areaSize;
    const CPoint home = m_destination;
    const bool homeSet = home != CPoint(-1, -1);
    // The wander range is compared with the squared distance itself: a creature more than
    // about the range's root away from home draws around home. Without a home point it draws
    // around itself.
    const int64_t homeX = static_cast<int64_t>(m_pos.x) - home.x;
    const int64_t homeY = static_cast<int64_t>(m_pos.y) - home.y;
    const bool aroundHome = homeSet && range != 0 && homeX * homeX + homeY * homeY >= range;
    const CPoint centre = aroundHome ? home : m_pos;
    const uint8_t* table = GetTerrainTable();
    const uint8_t personalSpace = GetPersonalSpace();

    for (int count = 1;; ++count) {
        int64_t dx = 0;
        int64_t dy = 0;
        for (int draw = 0; draw < WANDER_DRAWS; ++draw) {
            const int64_t r1 = Draw();
            const int64_t r2 = Draw();
            dx = ((width * r1) >> 15) - halfWidth;
            dy = ((height * r2) >> 15) - halfHeight;
            int64_t x = centre.x + dx + biasX;
            int64_t y = centre.y + dy + biasY;
            if (x < 0) x = 0;
            if (x >= areaSize.cx) x = areaSize.cx - 1;
            if (y < 0) y = 0;
            if (y >= areaSize.cy) y = areaSize.cy - 1;
            target = CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
            int16_t terrain = 0;
            if (draws != nullptr) ++*draws;
            if (m_pArea->m_searchBitmap.GetCost(CellOf(target), table, personalSpace, terrain, 1) !=
                CPathSearch::COST_IMPASSABLE)
                break;
        }
        // Only the offset from the centre counts against the range, not the herd's pull.
        const bool inRange = !homeSet || range == 0 || dx * dx + dy * dy <= range * range;
        if (count >= WANDER_COUNTS) return takeLast;
        if (inRange) return true;
    }
}

int16_t CGameSprite::RandomWalk() {
    const int16_t id = m_curAction.m_actionId;
    const int16_t facing = static_cast<int16_t>(Draw() >> 11);
    if (id == ACTION_RANDOMWALK_COUNTED) {
        if (m_curAction.m_int1 < 0) return ACTION_DONE;
        --m_curAction.m_int1;
    }
    if (m_bNewResponsePending != 0) return ACTION_INTERRUPTABLE;
    AddAction(Cycle(id, m_curAction.m_int1));

    // Unseen, a creature neither walks nor turns: it looks again after a while.
    if (!OnScreen(0)) {
        AddAction(WaitFor(static_cast<int32_t>((Draw() * (RANDOM_ACTION_WAIT_LENGTH * 4)) >> 15) + 1));
        return ACTION_DONE;
    }
    const int64_t r1 = Draw();
    const bool turn = id == CAIAction::RANDOMTURN || ((r1 * NUM_RANDOM_ACTIONS) >> 15) == RANDOM_ACTION_WAIT;
    if (turn) {
        AddAction(CAIAction(CAIAction::FACE, CPoint(0, 0), facing, 0));
        AddAction(WaitFor(static_cast<int32_t>((Draw() * RANDOM_ACTION_WAIT_LENGTH) >> 15) + 1));
        return ACTION_DONE;
    }
    CPoint target;
    if (!WanderTarget(false, target)) {
        AddAction(WaitFor(WANDER_GIVE_UP_WAIT));
        return ACTION_ERROR;
    }
    AddAction(BackgroundWalk(target));
    return ACTION_DONE;
}

int16_t CGameSprite::RandomWalkContinuous() {
    const int16_t id = m_curAction.m_actionId;
    if (id == ACTION_RANDOMWALKCONTINUOUS_COUNTED) {
        if (m_curAction.m_int1 < 0) return ACTION_DONE;
        --m_curAction.m_int1;
    }
    if (m_bNewResponsePending != 0) return ACTION_INTERRUPTABLE;
    if (WorldHoldsCreatures()) return ACTION_DONE;
    AddAction(Cycle(id, m_curAction.m_int1));
    CPoint target;
    if (!WanderTarget(true, target)) return ACTION_DONE;
    AddAction(BackgroundWalk(target));
    return ACTION_DONE;
}

int16_t CGameSprite::RandomFly() {
    AddAction(CAIAction(CAIAction::RANDOMFLY, CPoint(-1, -1), 0, -1));
    if (m_pArea == nullptr) return ACTION_DONE;

    // The flight starts from the nearest cardinal facing, taken at once.
    const int32_t desired = m_nNewDirection;
    const int16_t snapped = static_cast<int16_t>(((desired + 2) - ((desired + 2) % 4)) % NUM_DIR);
    SetFacing(snapped);

    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    for (int16_t attempt = 1;; ++attempt) {
        const int64_t r1 = Draw();
        const int64_t r2 = Draw();
        const int64_t r3 = Draw();
        const int32_t turns = static_cast<int32_t>((r1 * 5) >> 15);
        const int32_t side = (r2 & 0x4000) != 0 ? FLY_LEFT : FLY_RIGHT;
        const int32_t radius = FLY_RADIUS_BASE + static_cast<int32_t>((r3 * FLY_RADIUS_RANDOM) >> 15);

        // Where the flight would end; vertical distances count three quarters.
        int64_t x = m_pos.x;
        int64_t y = m_pos.y;
        if (turns == FLY_0) {
            switch (snapped) {
            case DIR_S:
                y += (3 * radius) / 4;
                break;
            case DIR_W:
                x -= radius;
                break;
            case DIR_N:
                y -= (3 * radius) / 4;
                break;
            default:
                x += radius;
                break;
            }
        } else {
            switch (snapped) {
            case DIR_S:
                x += radius * side;
                break;
            case DIR_W:
                y += (3 * radius * side) / 4;
                break;
            case DIR_N:
                x -= radius * side;
                break;
            default:
                y -= (3 * radius * side) / 4;
                break;
            }
            double start = (8 - snapped) * PI * 0.125;
            if (side == FLY_RIGHT) start += PI;
            const double end = (side * turns) * PI * 0.5 + start;
            x += static_cast<int64_t>(std::cos(end) * radius);
            y -= static_cast<int64_t>(radius * std::sin(end) * 3.0 * 0.25);
        }

        if (attempt == FLY_TRIES) {
            // No flight fits: the creature goes to the last one's end, 10 pixels inside.
            if (x < 0) x = 10;
            if (x >= size.cx) x = static_cast<int64_t>(size.cx) - 10;
            if (y < 0) y = 10;
            if (y >= size.cy) y = static_cast<int64_t>(size.cy) - 10;
            JumpToPoint(CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)), 0, 0, 0, 0);
            return ACTION_DONE;
        }
        if (x >= 0 && x < size.cx && y >= 0 && y < size.cy) {
            CAIAction flight(CAIAction::FLY, CPoint(-1, -1), radius, -1);
            flight.m_object.m_enemyAlly = static_cast<uint8_t>(side);
            flight.m_object.m_general = static_cast<uint8_t>(turns);
            AddAction(flight);
            return ACTION_DONE;
        }
    }
}

int16_t CGameSprite::Fly() {
    if (m_actionTickCount == 0)
        SetTargetFly(m_curAction.m_object.m_general, m_curAction.m_object.m_enemyAlly, m_curAction.m_int1);
    if (m_actionTickCount > 0 && m_nSequence == SEQ_READY) {
        m_baseStats.m_flags &= ~FLAG_NO_INTERRUPT;
        return ACTION_DONE;
    }
    return ACTION_NORMAL;
}
