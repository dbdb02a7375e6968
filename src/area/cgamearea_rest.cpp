// Rest encounters: a rest in the area rolls once per hour against the day or night chance, and an
// encounter brings creatures chosen by weight, power and the party's levels to the edge of what
// the party sees.
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/caigroup.h"
#include "creature/ccreaturefile.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"

namespace {

// Game time counts in ticks: 24 hours of 4500 make the day of 108000. Dawn is hour 6, night starts
// at hour 22, and a rest lasts 36000 ticks, or 8 hours.
constexpr uint32_t TICKS_PER_HOUR = 4500;
constexpr uint32_t TICKS_PER_DAY = 108000;
constexpr uint32_t TIME_DAWN = 27000;
constexpr uint32_t TIME_NIGHT = 99000;
constexpr uint32_t TIME_RESTING = 36000;
// Works out to 14 search cells: 32 * 14 = 448, / 16 = 28, / 2 = 14.
constexpr int32_t WALK_LIMIT = 32 * 14 / 16 / 2;
constexpr int32_t FORMATION_MAX_SIZE = 7;
// Formation offsets come in thousandths of a cell. The integer division drops the fraction, so
// 1500 moves a creature by one cell.
constexpr int32_t OFFSET_MULTIPLIER = 1000;

uint32_t Now() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

// A draw from 0 to 32767. Callers turn it into 0 to n - 1 with (draw * n) >> 15, which needs no
// modulo.
int Draw15() { return CGameArea::Random() & 0x7FFF; }

// The power of a spawn group named by the entry ("RD..." naming a row of "SpawnGrp", read the
// same way as the spawn points read it); 0 when the entry names none.
int32_t GroupPower(const CResRef& entry, const C2DArray* groups) {
    if (groups == nullptr || !entry.EqualsSubstring("RD")) return 0;
    // A cell that does not start with a number reads as 0, and the caller then treats the entry as
    // the name of a single creature.
    const CString cell = groups->GetAt("Difficulty", entry.GetResRefStr());
    return static_cast<int32_t>(std::strtol(static_cast<const char*>(cell), nullptr, 10));
}

} // namespace

// The value is a percentage added to a base figure, not a factor: 50 means half as much again.
// Without a game it is 0 and leaves the figures as they are.
int CGameArea::DifficultyPercent() {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    const bool multiplayer = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    return multiplayer ? game->m_options.m_nMPDifficultyMultiplier : game->m_options.m_nDifficultyMultiplier;
}

int CGameArea::GetRestEncounterProbability(int percent) {
    if ((m_restEncounter.m_flags & REST_FLAG_SCALE_PROBABILITY) == 0) return percent;
    // 20 percent with a difficulty of 50 becomes 20 + 10 = 30. The result is held within 1 to 100,
    // so scaling can never rule an encounter out altogether; an unscaled value is returned as
    // stored and may exceed 100.
    int scaled = percent + percent * DifficultyPercent() / 100;
    if (scaled < 1) scaled = 1;
    if (scaled > 100) scaled = 100;
    return scaled;
}

int CGameArea::GetRestEncounterMaximum() {
    int maximum = m_restEncounter.m_maximum;
    if ((m_restEncounter.m_flags & REST_FLAG_SCALE_LIMITS) != 0) {
        // The floor of 1 applies to the scaled value, and the nightmare extra is added after it. A
        // maximum of 3 at 50 percent gives 3 + 1 = 4, and 5 in nightmare mode.
        maximum = maximum + maximum * DifficultyPercent() / 100;
        if (maximum < 1) maximum = 1;
    }
    const CVanGame* game = Game();
    if ((m_restEncounter.m_flags & REST_FLAG_NO_NIGHTMARE_EXTRA) == 0 && game != nullptr &&
        game->m_options.m_bNightmareMode != 0)
        ++maximum;
    return maximum;
}

int CGameArea::GetRestEncounterDifficulty(int levelSum) {
    // Level sum times the area's difficulty: 30 levels at difficulty 2 give 60, and 60 * 150 / 100
    // = 90 when limits scale by 50 percent. Multiplying first keeps the precision.
    int budget = levelSum * m_restEncounter.m_difficulty;
    if ((m_restEncounter.m_flags & REST_FLAG_SCALE_LIMITS) != 0) budget = budget * (DifficultyPercent() + 100) / 100;
    return budget;
}

// Picks an entry in proportion to its weight by finding where r falls in the running sum. With
// weights 5, 3, 2 and r = 6 the sums are 5, then 8, which is above 6, so entry 1 is chosen. If all
// weights are 0 no sum exceeds r and the last entry is returned.
int CGameArea::GetRestEncounterCreatureType(unsigned int totalWeight) {
    const int count = m_restEncounter.m_creatureCount < REST_ENTRIES ? m_restEncounter.m_creatureCount : REST_ENTRIES;
    const auto r = static_cast<unsigned int>((static_cast<uint64_t>(totalWeight) * Draw15()) >> 15);
    if (count <= 1 || r < m_restEncounter.m_weights[0]) return 0;
    unsigned int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += m_restEncounter.m_weights[i];
        if (sum > r) return i;
    }
    return count - 1;
}

// Makes the creature but does not put it into the area; PlaceRestCreature does that. The caller
// can therefore still weigh its power and discard it. Returns -1 when the file is missing or the
// creature got no id.
int32_t CGameArea::CreateRestCreature(const CResRef& name, const CPoint& leader, uint32_t expiry) {
    CCreatureFile file;
    file.SetResRef(name);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    if (data == nullptr) {
        SDL_Log("Rest encounter in %s: creature file %s is missing", static_cast<const char*>(m_resRef.GetResRefStr()),
                static_cast<const char*>(name.GetResRefStr()));
        return -1;
    }
    auto* creature =
        new CGameSprite(data, static_cast<int>(file.GetDataSize()), 1, expiry, m_restEncounter.m_moveRestriction,
                        m_restEncounter.m_moveRestrictionObject, 0x7FFFFFFF, leader, 0, 1);
    if (creature->m_id == -1) {
        delete creature;
        return -1;
    }
    creature->SetResRef(name);
    return creature->m_id;
}

void CGameArea::PlaceRestCreature(CGameSprite* creature, const CPoint& cell, const CPoint& leader) {
    // The wanted cell may be blocked or taken, so the nearest square open to this creature's
    // terrain table and size is used, and the creature stands at its centre.
    const CPoint open =
        m_searchBitmap.GetNearestOpenSquare(cell, creature->GetTerrainTable(), creature->GetPersonalSpace(), -1);
    const CPoint point(open.x * CPathSearch::GRID_SQUARE_SIZEX + CPathSearch::GRID_SQUARE_SIZEX / 2,
                       open.y * CPathSearch::GRID_SQUARE_SIZEY + CPathSearch::GRID_SQUARE_SIZEY / 2);
    uint8_t list = creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
    // A dead creature that can lie down goes to the back list, which is drawn before the front
    // one, so that standing creatures appear over it.
    if (creature->IsDead() && creature->m_animation != nullptr && creature->m_animation->CanLieDown())
        list = CGameObject::LIST_BACK;
    creature->AddToArea(this, point, 0, list);
    // Asked after AddToArea, so the direction is measured from where the creature now stands. Both
    // fields get the same value, which leaves no turn pending.
    const int16_t facing = creature->GetDirection(leader);
    creature->m_nDirection = facing;
    creature->m_nNewDirection = facing;
}

// Decides whether a rest is interrupted and, if so, creates the creatures. On 1, ticks holds how
// far into the rest it happens and m_lastRestCreatures the ids placed; on 0, ticks is 0 and the
// list is empty, since both are reset before any return.
int CGameArea::CheckRestEncounter(int& ticks) {
    ticks = 0;
    m_lastRestCreatures.clear();
    CAreaFileRestEncounter& rest = m_restEncounter;
    if (rest.m_enabled == 0) return 0;
    const uint32_t now = Now();

    // One roll per hour of the rest.
    const uint32_t hours = TIME_RESTING / TICKS_PER_HOUR;
    uint32_t hour = 0;
    bool interrupted = false;
    for (; hour < hours; ++hour) {
        // The modulo carries the rest past midnight. Starting at 90000 (hour 20), the first two
        // hours roll against the day chance, hour 22 on against the night chance, and the fifth
        // roll is at 0.
        const uint32_t t = (now + hour * TICKS_PER_HOUR) % TICKS_PER_DAY;
        // A reference, so the subtraction below changes the area's own record and not a copy.
        uint16_t& stored = t >= TIME_DAWN && t < TIME_NIGHT ? rest.m_probabilityDay : rest.m_probabilityNight;
        // 25 / 8192 equals 100 / 32768, so this is an even roll from 0 to 99. A chance of 1
        // succeeds only on a roll of 0, and 100 always succeeds.
        const int roll = (Draw15() * 25) >> 13;
        if (GetRestEncounterProbability(stored) > roll) {
            // A stored chance above 100 pays for this encounter and keeps the rest: 150 drops to
            // 50 for later rests. A value of exactly 100 is not reduced.
            if (stored > 100) stored = static_cast<uint16_t>(stored - 100);
            interrupted = true;
            break;
        }
    }
    if (!interrupted) return 0;
    if (rest.m_creatureCount == 0 || rest.m_maximum == 0) return 0;

    const int count = rest.m_creatureCount < REST_ENTRIES ? rest.m_creatureCount : REST_ENTRIES;
    unsigned int totalWeight = 0;
    for (int i = 0; i < count; ++i)
        totalWeight += rest.m_weights[i];
    // The whole hours passed plus a random part of the hour that failed: in the third hour, 9000
    // plus 0 to 4499 ticks.
    ticks = static_cast<int>(hour * TICKS_PER_HOUR + ((static_cast<uint32_t>(Draw15()) * TICKS_PER_HOUR) >> 15));

    // The party's level sum wraps at 255, as it did in the byte it was kept in.
    CVanGame* game = Game();
    uint8_t levelSum = 0;
    int32_t sender = -1;
    CPoint leader(0, 0);
    for (int slot = 0; slot < 6 && game != nullptr; ++slot) {
        sender = game->GetCharacterSlot(slot);
        CGameSprite* member = CGameSprite::FindByHandle(sender);
        if (member == nullptr) continue;
        if (slot == 0) leader = member->m_pos;
        levelSum =
            static_cast<uint8_t>(levelSum + member->GetActiveStats().GetAverageLevel(member->GetAIType()->m_class));
    }

    // The spawn cell: the farthest the party sees in one of eight directions, up to 14 cells.
    const CPoint start(leader.x / CPathSearch::GRID_SQUARE_SIZEX, leader.y / CPathSearch::GRID_SQUARE_SIZEY);
    const CSize& cells = m_searchBitmap.m_size;
    CPoint spawnCell = start;
    int spawnDirection = -1;
    int best = 0;
    // d numbers a 3 by 3 grid around the leader: 0 is (-1, -1), 5 is (1, 0), and 4 is the middle,
    // which is no direction.
    for (int d = 0; d < 9; ++d) {
        if (d == 4) continue;
        const CPoint step(d % 3 - 1, d / 3 - 1);
        CPoint cell = start;
        int length = 0;
        for (int steps = 0;; ++steps) {
            if (steps == WALK_LIMIT) {
                length = WALK_LIMIT;
                break;
            }
            const CPoint next(cell.x + step.x, cell.y + step.y);
            // Meeting the map's edge counts one less than the steps taken, so such a direction
            // loses to an equally long one that ends in the dark. The cell stays the last one
            // inside the map.
            if (next.x < 0 || next.y < 0 || next.x >= cells.cx || next.y >= cells.cy) {
                length = steps - 1;
                break;
            }
            int16_t terrain = 0;
            const bool blocked = m_searchBitmap.GetLOSCost(next, CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE, terrain,
                                                           0) == IMPASSABLE_COST;
            const CPoint centre(next.x * CPathSearch::GRID_SQUARE_SIZEX + CPathSearch::GRID_SQUARE_SIZEX / 2,
                                next.y * CPathSearch::GRID_SQUARE_SIZEY + CPathSearch::GRID_SQUARE_SIZEY / 2);
            // The first blocked or unseen cell is itself taken as the spawn cell, just past what
            // the party sees; PlaceRestCreature then looks for open ground near it. GetTile is
            // asked with pixels, hence the cell's centre.
            if (blocked || (m_visibility.GetTile(centre.x, centre.y) & CVisibilityMap::VISIBILITY_MASK) == 0) {
                length = steps;
                cell = next;
                break;
            }
            cell = next;
        }
        // A longer view always wins. An equal one replaces the earlier choice with a chance of
        // about 1 in 7, so the spawn side can vary when several directions are alike.
        if (length > best || (length == best && ((Draw15() * 7) >> 15) == 0)) {
            best = length;
            spawnCell = cell;
            spawnDirection = d;
        }
    }
    // Without a direction the creatures stay where they are placed.
    const CPoint back = spawnDirection >= 0 ? CPoint(spawnDirection % 3 - 1, spawnDirection / 3 - 1) : CPoint(0, 0);

    // The shift by 14 makes this a roll from 0 to 9, so about one encounter in ten comes one by
    // one instead of in formation.
    const bool oneByOne = ((Draw15() * 5) >> 14) == 0;
    const int maximum = GetRestEncounterMaximum();
    const auto budget = static_cast<uint32_t>(GetRestEncounterDifficulty(levelSum));
    const uint32_t plainBudget = static_cast<uint32_t>(levelSum) * rest.m_difficulty;
    uint32_t power = 0;
    int created = 0;
    std::vector<CPoint> offsets;
    const C2DArray* groups = game != nullptr ? &game->m_ruleTables.m_spawnGroup : nullptr;

    const auto place = [&](CGameSprite* creature) {
        CPoint aim = spawnCell;
        if (!oneByOne) {
            // Formation and angle are chosen once, for the first creature, and shared by the whole
            // encounter. Padding with zero offsets up to seven keeps the index below valid even if
            // fewer, or none, were fetched.
            if (offsets.empty()) {
                const int formation = ((Draw15() * 9) >> 15) + 1;
                const int angle = (creature->GetDirection(leader) * 360 / 16) % 360;
                int size = 0;
                CPoint* fetched = game != nullptr ? game->m_group.GetOffsets(static_cast<int16_t>(formation),
                                                                             static_cast<int16_t>(angle), 1, &size)
                                                  : nullptr;
                for (int i = 0; i < size; ++i)
                    offsets.push_back(fetched[i]);
                // The fetched array belongs to this function once copied, so it is released here;
                // deleting null is harmless when there was no game.
                delete[] fetched;
                while (static_cast<int>(offsets.size()) < FORMATION_MAX_SIZE)
                    offsets.emplace_back(0, 0);
            }
            // Both callers raise created only after placing, so the first creature takes offset 0
            // and the eighth starts over with it.
            const CPoint& offset = offsets[static_cast<size_t>(created % FORMATION_MAX_SIZE)];
            aim = CPoint(spawnCell.x + offset.x / OFFSET_MULTIPLIER, spawnCell.y + offset.y / OFFSET_MULTIPLIER);
        }
        PlaceRestCreature(creature, aim, leader);
        m_lastRestCreatures.push_back(creature->m_id);
        // With an even chance the spawn cell moves one step back towards the leader, so creatures
        // that come one by one form a loose trail. For a spawn direction of (1, 0), x drops by 1.
        if (oneByOne && (CGameArea::Random() & 0x4000) == 0) {
            spawnCell.x -= back.x;
            spawnCell.y -= back.y;
        }
    };
    const auto experience = [](CGameSprite* creature) {
        return static_cast<uint32_t>(creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_XP));
    };

    const bool chooseEach = (rest.m_flags & REST_FLAG_CHOOSE_EACH) != 0;
    const auto choose = [&]() {
        return (rest.m_flags & REST_FLAG_WEIGHTED) != 0 ? GetRestEncounterCreatureType(totalWeight)
                                                        : static_cast<int>((Draw15() * count) >> 15);
    };
    int entry = choose();
    // A choice that can never fall back to the first entry would go on for ever: the steps are
    // bounded.
    for (int stepCount = 0; stepCount < REST_CREATION_STEPS_MAX; ++stepCount) {
        bool end = false;
        const CResRef name(rest.m_creatures[entry]);
        const int32_t groupPower = GroupPower(name, groups);
        if (groupPower != 0) {
            bool memberWalk = true;
            bool stopAfterFirst = false;
            // Entry 0 is the fallback: as long as nothing has been created it is let through even
            // over budget, so an encounter need not end up empty because its entries are too
            // strong.
            if ((created > 0 || entry != 0) && power > budget) {
                if (created == 0) {
                    entry = 0;
                    memberWalk = false;
                } else if ((rest.m_flags & REST_FLAG_MEMBER_POWER) != 0) {
                    stopAfterFirst = true;
                } else {
                    break;
                }
            } else {
                // A group's own power is charged once for the whole group. With
                // REST_FLAG_MEMBER_POWER the experience of each member is added on top as it is
                // placed.
                power += static_cast<uint32_t>(groupPower);
            }
            if (memberWalk) {
                const CString row = name.GetResRefStr();
                for (int32_t column = 1; column < groups->m_columnCount; ++column) {
                    CString columnName;
                    columnName.Format("%d", column);
                    const CString member = groups->GetAt(columnName, row);
                    // The members stand in columns named "1", "2" and so on; the first cell that
                    // is empty, "*" or the table's default ends the group.
                    if (member.IsEmpty() || member == "*" || member == groups->m_defaultValue) break;
                    const int32_t id = CreateRestCreature(CResRef(member), leader,
                                                          Now() + 15 * static_cast<uint32_t>(rest.m_removalTime));
                    CGameSprite* creature = CGameSprite::FindByHandle(id);
                    // A member that cannot be made is skipped without counting, and the walk goes
                    // on with the next column.
                    if (creature == nullptr) continue;
                    place(creature);
                    ++created;
                    if ((rest.m_flags & REST_FLAG_MEMBER_POWER) != 0) {
                        power += experience(creature);
                        if (power >= budget) {
                            end = true;
                            break;
                        }
                    }
                    // The budget was already spent when this group was chosen, so it adds a single
                    // member and closes the encounter.
                    if (stopAfterFirst) break;
                }
                if (stopAfterFirst) end = true;
                if (power >= budget) end = true;
            }
        } else {
            const int32_t id = CreateRestCreature(name, leader, Now() + 15 * static_cast<uint32_t>(rest.m_removalTime));
            CGameSprite* creature = CGameSprite::FindByHandle(id);
            if (creature != nullptr) {
                power += experience(creature);
                if ((created > 0 || entry != 0) && power > budget) {
                    // Too strong for what is left: this one goes again.
                    if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete creature;
                    if (created > 0) break;
                    entry = 0;
                } else {
                    place(creature);
                    // Replaces the expiry given at creation: with REST_FLAG_ONCE the highest
                    // possible time, otherwise one rest's length, 8 hours, from now.
                    creature->m_removalTime = (rest.m_flags & REST_FLAG_ONCE) != 0 ? 0xFFFFFFFF : Now() + TIME_RESTING;
                    if (power == plainBudget) {
                        end = true;
                    } else {
                        ++created;
                    }
                }
            } else if (created == 0 && entry != 0) {
                // Nothing stands yet and this entry cannot be made, so the next step tries entry
                // 0.
                entry = 0;
            } else if (created == 0) {
                // Entry 0 cannot be made at all.
                end = true;
            }
        }
        // The maximum is checked between entries and not inside a group, so a group may take the
        // count past it.
        if (end || created >= maximum) break;
        // Without REST_FLAG_CHOOSE_EACH the same entry is used again until the budget or the
        // maximum ends the loop.
        if (chooseEach) entry = choose();
    }

    // Clearing m_enabled makes the next call return 0 at its first check. This and the flag below
    // are set even if no creature could be made.
    if ((rest.m_flags & REST_FLAG_ONCE) != 0) rest.m_enabled = 0;
    rest.m_flags = static_cast<uint16_t>(rest.m_flags | REST_FLAG_HAPPENED);
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageDisplayTextRef(-1, static_cast<int32_t>(rest.m_strings[entry]), 0, REST_TEXT_COLOR, -1, 0, 0, 1,
                                       sender, sender),
            0);
    return 1;
}
