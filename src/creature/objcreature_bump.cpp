// A creature's place on its area's search map and how walkers push it aside: its footprint,
// whether it may be bumped, its personal radius and the bump itself.
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

// A portrait number of -1 means the creature is not in the party; without a game the answer is no.
bool PartyMember(int32_t id) {
    const CVanGame* game = Game();
    return game != nullptr && game->GetCharacterPortraitNum(id) != -1;
}

int Sign(int value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The neighbour cell of index 0..8 (4 is the cell itself).
CPoint Neighbour(const CPoint& cell, int index) { return CPoint(cell.x + index % 3 - 1, cell.y + index / 3 - 1); }

// A cell is 16 points wide and 12 high, so cell (2, 3) has its centre at (40, 42).
CPoint CellCentre(const CPoint& cell) { return CPoint(16 * cell.x + 8, 12 * cell.y + 6); }

} // namespace

// Enters the creature once: a second call while it is on the map changes nothing there. With
// onlyIfLifted set, it goes back just if it had been on the map before being lifted.
void CGameSprite::AddObjectSearch(const CPoint& cell, uint8_t enemyAlly, uint8_t personalSpace, int kind,
                                  int onlyIfLifted) {
    if (m_bOnSearchMap == 0 && (onlyIfLifted == 0 || m_bWasOnSearchMap != 0) && m_pArea != nullptr) {
        m_pArea->m_searchBitmap.AddObject(cell, enemyAlly, personalSpace, kind);
        // The values used are remembered so that removal can undo exactly this footprint, even
        // after the creature has moved or changed allegiance or bumpability.
        m_searchCell = cell;
        m_searchEnemyAlly = enemyAlly;
        m_searchPersonalSpace = personalSpace;
        m_searchKind = kind;
        m_bOnSearchMap = 1;
    }
    // Cleared even when nothing was added, so one lift allows one return.
    m_bWasOnSearchMap = 0;
}

void CGameSprite::AddObjectSearch(int onlyIfLifted) {
    AddObjectSearch(CellOf(m_pos), m_typeAI.m_enemyAlly, GetPersonalSpace(), m_bBumpable != 0 ? 1 : 0, onlyIfLifted);
}

void CGameSprite::RemoveObjectSearch() {
    RemoveObjectSearch(m_searchCell, m_searchEnemyAlly, m_searchPersonalSpace, m_searchKind);
}

int32_t CGameSprite::CheckBumpable() {
    if ((m_derivedStats.GetAtOffset(STAT_BUMP_FLAGS) & 0x2) != 0) return 0;
    if (m_animation != nullptr &&
        (m_animation->GetListType() == CGameObject::LIST_FLIGHT || m_animation->GetMoveScale() == 0))
        return 0;
    const uint8_t enemyAlly = m_typeAI.m_enemyAlly;
    if (enemyAlly == CAIObjectType::EA_ENEMY || IsDead()) return 0;
    // A party-side creature that is walking and not held up by a bump keeps its way.
    if (m_pPath != nullptr && enemyAlly <= CAIObjectType::EA_GOODCUTOFF && m_nBumpWait == 0) return 0;
    const int16_t action = m_curAction.m_actionId;
    if (action == CAIAction::NO_ACTION) return 1;
    if (action >= 1 && action <= 21) return action == 3 ? 1 : 0;
    // For these two actions a party member holds its place, while others step aside.
    if (action == 22 || action == 23) return PartyMember(m_id) ? 0 : 1;
    if (action >= 24 && action <= 62) return 0;
    if (action >= 63 && action <= 87) return action == 63 || action == 84 || action == 85 || action == 87 ? 1 : 0;
    // Random walking for ever, and two actions without names that stand aside like it.
    return action == 200 || action == 410 || action == 411 ? 1 : 0;
}

int32_t CGameSprite::InPersonalRadius(const CPoint& cell) {
    const CPoint own = CellOf(m_pos);
    const int half = GetPersonalSpace() / 2;
    const int i = std::abs(cell.x - own.x);
    const int j = std::abs(cell.y - own.y);
    // A square with its corners cut once it is large enough: a space of 5 gives half 2, so offset
    // (2, 1) is inside with 3 <= 3 and (2, 2) outside with 4.
    return i <= half && j <= half && i + j <= half + 1 ? 1 : 0;
}

// Puts the mover's own direction first and the opposite one last. Moving right gives ahead 5 and
// behind 3, and the swaps turn 0 1 2 3 5 6 7 8 into 5 1 2 8 0 6 7 3.
void CGameSprite::BumpOrder(const CPoint& from, const CPoint& to, int order[8]) {
    static constexpr int BASE[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int k = 0; k < 8; ++k)
        order[k] = BASE[k];
    const int sx = Sign(to.x - from.x);
    const int sy = Sign(to.y - from.y);
    const int ahead = 3 * (sy + 1) + sx + 1;
    const int behind = 3 * (1 - sy) + 1 - sx;
    // Without movement the direction is index 4, the cell itself, which is not in the list, so the
    // plain order stands.
    if (ahead == 4) return;
    for (int k = 0; k < 8; ++k) {
        if (order[k] == ahead) {
            order[k] = order[0];
            order[0] = ahead;
            break;
        }
    }
    for (int k = 0; k < 8; ++k) {
        if (order[k] == behind) {
            order[k] = order[7];
            order[7] = behind;
            break;
        }
    }
}

// Returns 1 when the mover can take the cell, pushing occupants aside as it goes; pushes already
// made stay made if a later cell refuses.
int32_t CGameSprite::ClearBumpPath(const CPoint& from, const CPoint& to) {
    if (m_pArea == nullptr) return 0;
    // Refusal needs all three: the mover cannot be bumped itself, is beyond the good cutoff and
    // lacks the flag that allows it to push.
    if (CheckBumpable() == 0 && m_typeAI.m_enemyAlly > CAIObjectType::EA_GOODCUTOFF &&
        (m_derivedStats.GetAtOffset(STAT_BUMP_FLAGS) & 0x1) == 0)
        return 0;
    if (from == to) return 1;
    CSearchBitmap& map = m_pArea->m_searchBitmap;
    const uint8_t* table = GetTerrainTable();
    const uint8_t space = GetPersonalSpace();
    int16_t terrain = 0;
    if (map.GetCost(to, table, space, terrain, 0) == CPathSearch::COST_IMPASSABLE) return 0;

    int order[8];
    BumpOrder(from, to, order);
    // A space of 3 gives reach 0, the target cell alone; 5 gives 1 and 7 gives 2.
    const int reach = (space - 2) / 2;
    bool gathered = false;
    CList<int32_t, int32_t> candidates;
    for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
            if (std::abs(i) + std::abs(j) > reach + 1) continue;
            const CPoint cell(to.x + i, to.y + j);
            if (!map.Contains(cell)) continue;
            const uint8_t occupancy = map.GetDynamic(cell);
            // A creature that cannot be bumped, or a closed door, stands here.
            if (occupancy > 15) return 0;
            // The lowest bit is dropped and the rest is the number of occupants to clear: 5 gives
            // 2.
            int occupants = occupancy >> 1;
            if (occupants == 0) continue;
            if (!gathered) {
                // Creatures are gathered once, at the first occupied cell, so the radius has to
                // serve the whole footprint: a space of 3 gives 18 / 2 * 16 = 144.
                const int16_t radius = static_cast<int16_t>(((space + 15) / 2) * 16);
                m_pArea->GetAllInRange(CellCentre(to), CAIObjectType::ANYONE, radius, table, candidates, 0, 0);
                gathered = true;
            }
            POSITION pos = candidates.GetHeadPosition();
            while (pos != nullptr && occupants > 0) {
                // GetNext moves pos on, so the current place is kept for RemoveAt.
                const POSITION at = pos;
                CGameSprite* other = FindByHandle(candidates.GetNext(pos));
                // Skipping creatures marked as bumping stops a chain of pushes from coming back to
                // one that is still waiting on it.
                if (other == nullptr || other == this || other->m_bBumpable == 0 || other->m_bBumping != 0 ||
                    other->m_pArea != m_pArea || other->InPersonalRadius(cell) == 0)
                    continue;
                const CPoint home = CellOf(other->m_pos);
                // Lifted so that its own footprint does not count against the neighbour cells;
                // both ways out put it back through AddObjectSearch(1).
                other->RemoveObjectSearch();
                int target = -1;
                for (int k = 0; k < 8 && target == -1; ++k) {
                    const CPoint next = Neighbour(home, order[k]);
                    int16_t nextTerrain = 0;
                    // A cell off the map, or a wall, is never where a creature is pushed.
                    if (map.Contains(next) && map.GetCost(next, other->GetTerrainTable(), other->GetPersonalSpace(),
                                                          nextTerrain, 1) != CPathSearch::COST_IMPASSABLE)
                        target = order[k];
                }
                // No free neighbour, so the occupant tries to push others in turn, with this
                // creature marked for the duration.
                if (target == -1) {
                    m_bBumping = 1;
                    for (int k = 0; k < 8 && target == -1; ++k) {
                        if (other->ClearBumpPath(home, Neighbour(home, order[k])) != 0) target = order[k];
                    }
                    m_bBumping = 0;
                }
                if (target == -1) {
                    // The occupant could not move and still counts, so the cell is refused unless
                    // other candidates account for it.
                    other->AddObjectSearch(1);
                    continue;
                }
                const CPoint next = Neighbour(home, target);
                // Back at its old cell (the footprint follows the jump), facing the new one.
                other->AddObjectSearch(1);
                other->m_nNewDirection = other->GetDirection(CellCentre(next));
                other->m_nDirection = other->m_nNewDirection;
                if (other->m_animation != nullptr) other->m_animation->ChangeDirection(other->m_nDirection);
                other->JumpToPoint(CellCentre(next), 1, 1, 0, 0);
                // A creature bumped again while the count runs keeps its first home as the place
                // to return to.
                if (other->m_nBumpCount == 0) other->m_ptBumpReturn = home;
                other->m_nBumpCount = BUMP_WALK_COUNT;
                other->SetSequence(SEQ_WALK);
                // Taken off the list so that a later cell of the same footprint does not push it a
                // second time.
                candidates.RemoveAt(at);
                --occupants;
            }
            // An occupant that no candidate accounted for still blocks the cell.
            if (occupants > 0) return 0;
        }
    }
    return 1;
}
