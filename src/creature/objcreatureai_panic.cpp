// Creatures that lose control of themselves or hold a position: panic (aimless running), berserk
// (attacking whatever is nearest), fleeing from an object, and guarding a spot or another
// object. Each handler runs once per tick while its action is current and steers the creature
// by queueing actions, by starting walks or by striking what stands in its reach.
#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiutil.h"

namespace {

constexpr int16_t ACTION_RUNAWAY_NO_INTERRUPT = CAIAction::RUNAWAYFROMNOINTERRUPT;
constexpr int16_t ACTION_RUNAWAY_STAY_NO_INTERRUPT = CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA;
// The search map's terrain of the area's edge.
constexpr int16_t TERRAIN_EDGE = 14;
// Fields of an item ability: its type (2 ranged) and its range in search cells.
constexpr uint8_t ABILITY_RANGED = 2;
constexpr size_t ABILITY_RANGE = 0x0E;
// RunAwayFrom writes this to the base morale just before the creature leaves the area, by the
// map's edge or through a transition, so it doesn't carry its broken morale along.
constexpr uint8_t MORALE_REGAINED = 20;
// Alignment bytes of the guards who take on their own attacker first, or either at random.
constexpr uint8_t ALIGNMENTS_OWN_ATTACKER[] = {0x13, 0x23, 0x33};
constexpr uint8_t ALIGNMENTS_EITHER_ATTACKER[] = {0x12, 0x22, 0x32};

// Keeps the low 15 bits of the random number, so a draw lies between 0 and 32767. Callers scale it
// by a multiplication and a division by 32768, or test bit 0x4000 as an even coin toss. The 64-bit
// result leaves room for those products.
int64_t Draw() { return CGameSprite::Random() & 0x7FFF; }

// The range is stored as two unsigned bytes, the low one first: bytes 0x2C and 0x01 give 0x2C +
// 256 = 300.
int64_t Range(const Item_ability_st& ability) {
    return static_cast<int64_t>(ability.m_bytes[ABILITY_RANGE]) |
           (static_cast<int64_t>(ability.m_bytes[ABILITY_RANGE + 1]) << 8);
}

// The shared reach of two footprints beyond their centre cells. Small creatures (personal space
// 1 or 2) have none: a byte wrap of the -1 would give them a reach across the whole area.
int64_t SharedReach(int32_t own, int32_t other) { return std::max(0, ((own - 1) >> 1) + ((other - 1) >> 1) - 1); }

// An object that isn't a sprite counts as present. The type test comes first because the cast on
// its right is valid for sprites alone.
bool Present(CGameAIBase& object) {
    return object.GetObjectType() != CGameObject::TYPE_SPRITE || static_cast<CGameSprite&>(object).FullyActive();
}

// True while the party's termination countdown is above zero, or once the world screen's override
// flag is set and its time has run down to zero or less. A missing game or world screen counts as
// no hold. Panic then ends without queueing a walk.
bool WorldHoldsCreatures() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_nPartyTerminationCountdown > 0) return true;
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    return world != nullptr && world->m_bStateOverrideFlag != 0 && world->m_nStateOverrideTime <= 0;
}

// A last-attacker selector that names nobody.
bool NamesNobody(const CAIObjectType& selector) {
    return selector.Equal(CAIObjectType::NOONE) || selector.Equal(CAIObjectType::NOT_SPRITE);
}

template <size_t N> bool OneOf(uint8_t value, const uint8_t (&values)[N]) {
    return std::find(values, values + N, value) != values + N;
}

} // namespace

// Limits a point to the smaller of the area's pixel size and the ground its search map covers, so
// that CellOf and the path search get a cell inside both. An area 1000 wide allows x from 0 to
// 999. The inner max keeps the upper bound at zero or more, since std::clamp needs ordered bounds.
// Without an area the result is (0, 0).
CPoint CGameSprite::HoldInArea(const CPoint& point) const {
    if (m_pArea == nullptr) return CPoint(0, 0);
    const CSize& area = m_pArea->m_cVantorix.m_areaSize;
    const CSize& map = m_pArea->m_searchBitmap.m_size;
    const int64_t width = std::min<int64_t>(area.cx, static_cast<int64_t>(map.cx) * CPathSearch::GRID_SQUARE_SIZEX);
    const int64_t height = std::min<int64_t>(area.cy, static_cast<int64_t>(map.cy) * CPathSearch::GRID_SQUARE_SIZEY);
    return CPoint(static_cast<int32_t>(std::clamp<int64_t>(point.x, 0, std::max<int64_t>(width - 1, 0))),
                  static_cast<int32_t>(std::clamp<int64_t>(point.y, 0, std::max<int64_t>(height - 1, 0))));
}

const Item_ability_st* CGameSprite::CrowdWeapon() { return SelectedWeaponAbility(); }

// Shared strike of the guards and of a fleeing creature. A swing tick of -2 is raised to -1 before
// Swing sees it, and any other value passes unchanged. A null target costs nothing and leaves the
// action running.
int16_t CGameSprite::CrowdStrike(CGameSprite* target) {
    if (target == nullptr) return ACTION_INTERRUPTABLE;
    if (m_nSwingTick == -2) m_nSwingTick = -1;
    return Swing(target);
}

// Fills in the reach in search cells and the squared distance in cells, so callers must square the
// reach, or the reach plus a radius, before comparing. With withTarget both footprints count,
// otherwise just the guard's own. For two creatures of personal space 5 and a weapon range of 1,
// the reach is 3 + 1 + 1 = 5 with the target's footprint and 2 + 1 + 1 = 4 without it.
void CGameSprite::GuardReach(const Item_ability_st& ability, CGameSprite* target, bool withTarget, int64_t& reach,
                             int64_t& distance) {
    const int32_t own = GetPersonalSpace();
    reach =
        (withTarget ? SharedReach(own, target->GetPersonalSpace()) : std::max(0, (own - 1) >> 1)) + Range(ability) + 1;
    const CPoint a = CellOf(m_pos);
    const CPoint b = CellOf(target->m_pos);
    // A ranged weapon measures the straight line: 3 cells across and 4 down give 9 + 16 = 25.
    // Other weapons take the count of squares and square it, so both kinds come out on the same
    // scale without a root.
    if (ability.m_bytes[0] == ABILITY_RANGED) {
        const int64_t dx = static_cast<int64_t>(a.x) - b.x;
        const int64_t dy = static_cast<int64_t>(a.y) - b.y;
        distance = dx * dx + dy * dy;
    } else {
        const int64_t squares = CAIUtil::CountSquares(a, b);
        distance = squares * squares;
    }
}

// Turns both the arrival and the failure of a walk into a running action. Passing either on would
// end the guard's action, although the guard still has something to watch.
int16_t CGameSprite::GuardApproach(CGameAIBase* object) {
    const int16_t result = MoveToObject(object);
    return result == ACTION_DONE || result == ACTION_ERROR ? ACTION_INTERRUPTABLE : result;
}

int16_t CGameSprite::Panic() {
    if (WorldHoldsCreatures()) return ACTION_DONE;
    // The old path and sequence are cleared on the action's first tick alone.
    if (m_actionTickCount == 0) {
        Post(new CMessageDropPath(m_id, m_id));
        Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
    }
    CAIAction walk(CAIAction::RANDOMWALKCONTINUOUS, CPoint(-1, -1), 0, -1);
    walk.m_int3 = 0;
    // The running itself is done by the queued random walk. Panic reports done at once so that the
    // walk can become the current action.
    AddAction(walk);
    return ACTION_DONE;
}

int16_t CGameSprite::Berserk() {
    // The first integer of the action counts the passes left. It is stored back into the current
    // action before that action is queued again, so the count survives the attack or wait in
    // between. Starting from 3, the passes see 2, 1 and 0, and the last one ends the berserk.
    // INT32_MIN is kept as it is because subtracting from it would overflow.
    const int32_t left = m_curAction.m_int1 == INT32_MIN ? INT32_MIN : m_curAction.m_int1 - 1;
    m_curAction.m_int1 = left;
    if (m_bMoraleBerserk == 0 || left <= 0 || m_pArea == nullptr) return ACTION_DONE;
    // Draws from 0 to 8191 give a percentage below 25 and 8192 gives exactly 25, so one pass in
    // four goes for anybody. The second berserk stage does so on every pass. Otherwise the
    // creature looks for its enemies.
    const bool anybody =
        (Draw() * 100) / 32768 < 25 || GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2) != 0;
    const CAIObjectType selector = anybody ? CAIObjectType::ANYONE : GetAIType()->GetEnemyOf();
    const int32_t found = m_pArea->GetNearest(m_id, selector, GetVisualRange(), GetTerrainTable(), 1,
                                              GetCanSeeInvisible() ? 1 : 0, 0, 0, 1);
    if (found != -1) {
        // The berserk goes into the queue before the attack. As with the guard's walk back in
        // ProtectPoint, the action added last is carried out first, and the berserk then resumes
        // with its lowered count.
        AddAction(m_curAction);
        CAIObjectType victim(0, 0, 0, 0, 0, 0, 0, found);
        AddAction(CAIAction(CAIAction::ATTACK, victim, 0, 0, 0));
        return ACTION_DONE;
    }
    // Just enemies were looked for and none was found. The berserk is kept and a short wait is put
    // in front of it, so the next search, with a fresh draw, doesn't follow at once.
    if (!anybody) {
        AddAction(m_curAction);
        AddAction(CAIAction(CAIAction::WAIT, CPoint(0, 0), 6, 0));
        return ACTION_DONE;
    }
    // Nobody at all: the berserk stops driving the creature.
    AddAction(CAIAction());
    return ACTION_DONE;
}

// Tries random points in three phases: away from the threat on both axes, then away on one axis,
// then toward it on both. This lets a cornered creature slip past the threat when no point behind
// it can be seen. With RUN_AWAY_RETRIES as n, at most n + 2n + n candidates are tested, and the
// first visible one wins. The caller must have checked m_pArea.
bool CGameSprite::FindFleePoint(const CPoint& threat) {
    const auto step = [](int32_t base, bool toward) {
        // The scaled draw lies between 0 and RUN_AWAY_DISTANCE - 1. Adding the base makes each
        // step at least one search cell long.
        const int32_t length = static_cast<int32_t>((Draw() * RUN_AWAY_DISTANCE) >> 15) + base;
        return toward ? -length : length;
    };
    const bool leftOf = m_pos.x < threat.x;
    const bool above = m_pos.y < threat.y;
    for (int phase = 1; phase <= 3; ++phase) {
        const int tries = phase == 2 ? 2 * RUN_AWAY_RETRIES : RUN_AWAY_RETRIES;
        for (int i = 0; i < tries; ++i) {
            // At x 100 with the threat at x 300, leftOf is true and the step is negative, which
            // leads further left. On equal coordinates the flag is false and the step goes in the
            // positive direction.
            int64_t dx = step(CPathSearch::GRID_SQUARE_SIZEX, leftOf);
            int64_t dy = step(CPathSearch::GRID_SQUARE_SIZEY, above);
            if (phase == 2) {
                // One of the two steps is turned toward the threat.
                if ((Draw() & 0x4000) != 0)
                    dy = -dy;
                else
                    dx = -dx;
            } else if (phase == 3) {
                dx = -dx;
                dy = -dy;
            }
            const CPoint candidate =
                HoldInArea(CPoint(static_cast<int32_t>(std::clamp<int64_t>(m_pos.x + dx, INT32_MIN, INT32_MAX)),
                                  static_cast<int32_t>(std::clamp<int64_t>(m_pos.y + dy, INT32_MIN, INT32_MAX))));
            // The line of sight is tested after the point has been held inside the area, because
            // that can move the point to another place.
            if (m_pArea->CheckLOS(m_pos, candidate, GetVisibleTerrainTable(), 0, GetVisualRange()) == 0) continue;
            // Near a border the held point can be the creature's own position. That still counts
            // as found, but no walk is requested for it.
            m_ptMoveDestination = candidate;
            if (candidate != m_pos) SetTarget(candidate, 0);
            return true;
        }
    }
    return false;
}

// Ends after a set number of ticks, leaves the area where the action allows it, or else keeps its
// distance and strikes at enemies in reach. The threat must be present and in the same area,
// because its position is compared with the creature's own. The NOINTERRUPT actions report
// ACTION_NORMAL while running, the others ACTION_INTERRUPTABLE.
int16_t CGameSprite::RunAwayFrom(CGameAIBase* threat) {
    const int16_t id = m_curAction.m_actionId;
    const int16_t running = id == ACTION_RUNAWAY_NO_INTERRUPT || id == ACTION_RUNAWAY_STAY_NO_INTERRUPT
                                ? ACTION_NORMAL
                                : ACTION_INTERRUPTABLE;
    if (threat == nullptr || m_pArea == nullptr || threat->m_pArea != m_pArea || !Present(*threat)) return ACTION_ERROR;

    const int16_t fled = m_nFleeCounter;
    m_nFleeCounter = static_cast<int16_t>(fled + 1);
    // The count from before the increase is compared, so a limit of 2 lets the ticks with 0, 1 and
    // 2 run and stops on 3. The counter goes back to zero for the next flight.
    if (fled > m_curAction.m_int1) {
        m_nFleeCounter = 0;
        if (m_nSequence != SEQ_READY) {
            Post(new CMessageDropPath(m_id, m_id));
            Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
        }
        return ACTION_DONE;
    }

    const bool partyMember = IsPartyMember();
    // The other flee actions skip this block and stay in the area. Party members pass through it
    // without effect, since both ways out exclude them.
    if (id == CAIAction::RUNAWAYFROM || id == ACTION_RUNAWAY_NO_INTERRUPT) {
        if (id == ACTION_RUNAWAY_NO_INTERRUPT && !partyMember) {
            // At the map's edge the creature is gone: a spawned one for good, any other for a
            // while, to come back where it was.
            const CPoint cell = CellOf(m_pos);
            // Looks at the eight cells around the creature, leaving out its own, and stops at the
            // first edge cell.
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = (dx != 0 || dy != 0) &&
                           m_pArea->m_searchBitmap.GetTerrain(CPoint(cell.x + dx, cell.y + dy)) == TERRAIN_EDGE;
            if (edge) {
                if (m_spawnedMarker == 1) {
                    m_bRemoveSelf = 1;
                    return ACTION_DONE;
                }
                // Morale is restored before the jump, so the creature doesn't come back still
                // broken.
                m_baseStats.m_morale = MORALE_REGAINED;
                JumpToArea(CString(m_pArea->m_resRef.GetResRefStr()), m_pos,
                           static_cast<int16_t>((m_nDirection + 8) % NUM_DIR), RUN_AWAY_RETURN_DELAY, 0, m_pos);
                return ACTION_DONE;
            }
        }
        // An exit is looked for when the creature has neither a path nor a pending search, so a
        // walk under way isn't started over on each tick.
        if (m_pPath == nullptr && m_pSearchRequest == nullptr && !partyMember) {
            const int32_t exit = m_pArea->GetNearestAreaTransition(m_id, GetVisualRange(), GetTerrainTable(), 0, 1);
            CGameObject* object = nullptr;
            // GetShare returns 0 on success. The type is tested before the cast to a trigger.
            if (exit != -1 && CGameObjectArray::GetShare(exit, &object) == 0 && object != nullptr &&
                object->GetObjectType() == CGameObject::TYPE_TRIGGER) {
                auto* region = static_cast<CGameTrigger*>(object);
                const int16_t walk = MoveToObject(region);
                // Anything but arrival, a failed walk included, is handed back as this tick's
                // result. The transition is used once the region has been reached.
                if (walk != ACTION_DONE) return walk;
                m_baseStats.m_morale = MORALE_REGAINED;
                return JumpThroughTransition(region, 0);
            }
        }
    }

    const CPoint own = CellOf(m_pos);
    const CPoint from = CellOf(threat->m_pos);
    const int64_t dx = static_cast<int64_t>(from.x) - own.x;
    const int64_t dy = static_cast<int64_t>(from.y) - own.y;
    // Squares are compared to avoid a root. Beyond the cutoff a new flee point is sought just when
    // no path or search is under way, and finding one ends the tick without a strike. Within the
    // cutoff the course is reset on each fifteenth tick, so that the path search isn't restarted
    // on every one.
    if (dx * dx + dy * dy > static_cast<int64_t>(RUN_AWAY_CLOSE_CUTOFF) * RUN_AWAY_CLOSE_CUTOFF) {
        if (m_pPath == nullptr && m_pSearchRequest == nullptr && FindFleePoint(threat->m_pos)) return running;
    } else if (m_nFleeCounter % 15 == 0) {
        // Close: straight away from the threat, through the creature's own position.
        const CPoint mirrored = HoldInArea(
            CPoint(static_cast<int32_t>(
                       std::clamp<int64_t>(2 * static_cast<int64_t>(m_pos.x) - threat->m_pos.x, INT32_MIN, INT32_MAX)),
                   static_cast<int32_t>(std::clamp<int64_t>(2 * static_cast<int64_t>(m_pos.y) - threat->m_pos.y,
                                                            INT32_MIN, INT32_MAX))));
        // The mirrored point lies as far behind the creature as the threat lies before it: with
        // the creature at x 500 and the threat at x 560, it is 1000 - 560 = 440, unless the area's
        // border holds it back.
        m_ptMoveDestination = mirrored;
        SetTarget(mirrored, 0);
    }

    // Hits back at an enemy within its weapon's reach as it flees.
    const Item_ability_st* weapon = CrowdWeapon();
    if (weapon != nullptr && weapon->m_bytes[0] != ABILITY_RANGED) {
        // A threat that isn't a sprite has no personal space to read, so it adds nothing to the
        // reach.
        int64_t extra = 0;
        if (threat->GetObjectType() == CGameObject::TYPE_SPRITE)
            extra = SharedReach(GetPersonalSpace(), static_cast<CGameSprite*>(threat)->GetPersonalSpace());
        const auto reach = static_cast<int16_t>((Range(*weapon) + 1 + extra) * CPathSearch::GRID_SQUARE_SIZEX);
        // The one struck is the nearest enemy in reach, which need not be the threat. The result
        // of the strike is dropped, so the flight goes on whatever comes of it.
        const int32_t enemy = m_pArea->GetNearest(m_id, GetAIType()->GetEnemyOf(), reach, GetTerrainTable(), 1,
                                                  GetCanSeeInvisible() ? 1 : 0, 0, 0, 0);
        CGameSprite* struck = enemy != -1 ? FindByHandle(enemy) : nullptr;
        if (struck != nullptr) CrowdStrike(struck);
    }
    return running;
}

int16_t CGameSprite::ProtectPoint() {
    const CAIObjectType enemies = GetAIType()->GetEnemyOf();
    // The action gives its radius in sixteenths of a cell unit: 160 becomes 10, which is then
    // compared with distances in search cells.
    const auto radius = static_cast<int64_t>(static_cast<int16_t>(m_curAction.m_int1 / 16));
    // The slot is checked against the number of slots before it is used as an index.
    const uint8_t slot = m_equipment.m_selectedWeapon;
    // A guard without a weapon takes up its most damaging melee weapon first and waits meanwhile.
    if (slot >= CGameSpriteEquipment::SLOTS || m_equipment.m_items[slot] == nullptr) {
        EquipMostDamagingMelee();
        return ACTION_INTERRUPTABLE;
    }
    const Item_ability_st* weapon = CrowdWeapon();
    if (weapon == nullptr || m_pArea == nullptr) return ACTION_INTERRUPTABLE;

    const CPoint post = m_curAction.m_point;
    const CPoint own = CellOf(m_pos);
    const CPoint postCell = CellOf(post);
    const int64_t dx = static_cast<int64_t>(own.x) - postCell.x;
    const int64_t dy = static_cast<int64_t>(own.y) - postCell.y;
    // A guard outside its radius ignores enemies and goes straight to the walk back below. Inside
    // it with no enemy in sight, it stays put within two squares of the post and otherwise walks
    // back too.
    if (radius * radius >= dx * dx + dy * dy) {
        const int32_t found = m_pArea->GetNearest(m_id, enemies, GetVisualRange(), GetVisibleTerrainTable(), 1,
                                                  GetCanSeeInvisible() ? 1 : 0, 0, 0, 0);
        if (found == -1) {
            if (CAIUtil::CountSquares(own, postCell) <= 2) return ACTION_INTERRUPTABLE;
        } else {
            CGameSprite* enemy = FindByHandle(found);
            if (enemy == nullptr) return ACTION_INTERRUPTABLE;
            int64_t reach = 0;
            int64_t distance = 0;
            GuardReach(*weapon, enemy, false, reach, distance);
            // With radius 10 and reach 2, a squared distance above 144 is left alone, one from 5
            // to 144 is approached, and one of 4 or less is struck. The distance runs from the
            // guard itself, not from the post.
            if (distance > (radius + reach) * (radius + reach)) return ACTION_INTERRUPTABLE;
            if (distance > reach * reach) return GuardApproach(enemy);
            // The path is dropped before the strike so that the guard doesn't keep walking while
            // it fights.
            if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
            return CrowdStrike(enemy);
        }
    }
    // Back to the post, guarding again once there.
    AddAction(m_curAction);
    CAIAction back(CAIAction::MOVETOPOINT, post, 0, -1);
    back.m_int3 = 1;
    AddAction(back);
    return ACTION_DONE;
}

// Unlike ProtectPoint, this doesn't search the area for enemies: it answers the last attackers of
// the ward and of the guard. Without a foe it follows the ward. A ward that is null or not fully
// active ends the action with an error.
int16_t CGameSprite::ProtectObject(CGameAIBase* ward) {
    if (ward == nullptr || !Present(*ward)) return ACTION_ERROR;
    int64_t radius = static_cast<int16_t>(m_curAction.m_int1 / 16);
    // A first integer below 16, such as 12, divides down to zero and selects the default radius.
    if (radius == 0) radius = PROTECT_OBJECT_RADIUS;
    const uint8_t slot = m_equipment.m_selectedWeapon;
    if (slot >= CGameSpriteEquipment::SLOTS || m_equipment.m_items[slot] == nullptr) {
        EquipMostDamagingMelee();
        return ACTION_INTERRUPTABLE;
    }
    const Item_ability_st* weapon = CrowdWeapon();
    if (weapon == nullptr || m_pArea == nullptr) return ACTION_INTERRUPTABLE;

    // The foe: the ward's attacker or the guard's own, as the guard's alignment prefers.
    const auto resolve = [this](const CAIObjectType& selector) -> CGameSprite* {
        if (NamesNobody(selector)) return nullptr;
        // The selector may resolve to nothing or to another kind of object, so the type is checked
        // again before the cast.
        CGameObject* object = selector.GetShareType(this, CGameObject::TYPE_SPRITE, 0);
        return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE
                   ? static_cast<CGameSprite*>(object)
                   : nullptr;
    };
    CGameSprite* wardsAttacker = resolve(ward->m_lAttacker);
    CGameSprite* ownAttacker = resolve(m_lAttacker);
    // The ward's attacker comes first unless the alignment test below says otherwise. With just
    // one attacker known, that one is the foe.
    CGameSprite* foe = wardsAttacker != nullptr ? wardsAttacker : ownAttacker;
    if (wardsAttacker != nullptr && ownAttacker != nullptr) {
        const uint8_t alignment = m_typeAI.m_alignment;
        if (OneOf(alignment, ALIGNMENTS_OWN_ATTACKER) ||
            (OneOf(alignment, ALIGNMENTS_EITHER_ATTACKER) && (Draw() & 0x4000) == 0))
            foe = ownAttacker;
    }

    // Two party members don't fight each other over a stray hit. The guard then falls through to
    // following its ward.
    if (foe != nullptr && !(IsPartyMember() && foe->IsPartyMember())) {
        int64_t reach = 0;
        int64_t distance = 0;
        GuardReach(*weapon, foe, true, reach, distance);
        if (distance > (radius + reach) * (radius + reach)) return ACTION_INTERRUPTABLE;
        if (distance > reach * reach) return GuardApproach(foe);
        if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
        return CrowdStrike(foe);
    }
    // The guard lets the ward get up to six squares away, or up to the radius if that is smaller:
    // a radius of 20 gives 6, a radius of 3 gives 3.
    if (CAIUtil::CountSquares(CellOf(ward->m_pos), CellOf(m_pos)) > std::min<int64_t>(6, radius))
        return GuardApproach(ward);
    return ACTION_INTERRUPTABLE;
}
