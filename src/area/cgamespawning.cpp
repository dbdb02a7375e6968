/*
 * Drives a spawn point through its life. The constructor corrects the record and registers the
 * object; DoAIUpdate then runs a chain of tests each tick and, when all of them pass, calls Spawn.
 * Spawn picks entries, has MakeCreature build each creature, Place put it into the area and
 * Discard undo it when it does not fit, then starts the cooldown. Whatever changes at run time
 * lives in m_header, so a copy of that record is the whole saved state. The waiting flag and the
 * countdown belong together: Spawn sets both, and the end of the countdown clears the flag.
 */
#include "area/cgamespawning.h"

#include <cstdlib>
#include <cstring>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/caigroup.h"
#include "creature/ccreaturefile.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 15;
constexpr uint32_t TICKS_PER_HOUR = 4500;
constexpr uint32_t TICKS_PER_DAY = 108000;
constexpr int32_t OFFSET_MULTIPLIER = 1000;

uint32_t Now() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

// A draw of 0 to 32767. Callers multiply it by n and shift right by 15, which gives 0 to n - 1.
int32_t Draw15() { return CGameArea::Random() & 0x7FFF; }

// Single player and multiplayer keep separate percentages. Without a game the answer is 0, which
// leaves scaled values as they are.
int32_t DifficultyPercent() {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    const bool multiplayer = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    return multiplayer ? game->m_options.m_nMPDifficultyMultiplier : game->m_options.m_nDifficultyMultiplier;
}

// The percentage is added to the value and the division truncates towards zero: 5 at +50 gives 5 +
// 2 = 7, and 5 at -50 gives 5 - 2 = 3.
int32_t ScaleByDifficulty(int32_t value) { return value + value * DifficultyPercent() / 100; }

int32_t Experience(const CGameSprite* creature) {
    return static_cast<int32_t>(creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_XP));
}

// The spawn group's difficulty: the "Difficulty" cell of the entry's row of "SpawnGrp"; 0 when
// the entry is no "RD" name, the table has no such row, or the cell is not a positive number.
int32_t GroupDifficulty(const CResRef& entry, const C2DArray* groups) {
    if (groups == nullptr || !entry.EqualsSubstring("RD")) return 0;
    const CString cell = groups->GetAt("Difficulty", entry.GetResRefStr());
    // strtol stops at the first character that is no digit, so a cell with no number in front
    // reads as 0 and the entry counts as a plain creature file.
    const long value = std::strtol(static_cast<const char*>(cell), nullptr, 10);
    return value > 0 ? static_cast<int32_t>(value) : 0;
}

} // namespace

CGameSpawning::CGameSpawning(CGameArea* area, const CAreaFileRandomMonsterSpawningPoint* record)
    : m_header(*record), m_weightSum(0) {
    m_objectType = TYPE_SPAWNING;
    m_header.m_probabilityDay = CAreaFileCodec::ReadProbability(m_header.m_probabilityDay);
    m_header.m_probabilityNight = CAreaFileCodec::ReadProbability(m_header.m_probabilityNight);
    std::memcpy(m_terrainTable, DEFAULT_TERRAIN_TABLE, sizeof(m_terrainTable));
    // The object enters the table first because the area's name list needs m_id. With a full table
    // the constructor stops here, before the area knows the object, so the caller can delete it
    // without taking it out of the area.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    m_typeAI.m_name = CAreaFileCodec::ReadName(m_header.m_scriptName);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
    AddToArea(area, CPoint(m_header.m_posX, m_header.m_posY), 0, LIST_BACK);
    // Weights beyond the entries in use are left out. GetRandomCreatureType walks the same entries
    // and relies on their sum being exactly this one.
    for (int i = 0; i < EntryCount(); ++i)
        m_weightSum += m_header.m_weights[i];
}

void CGameSpawning::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    // The object ends itself only once the table has let go of its id. Nothing may touch a member
    // after this line.
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

// A spawn point never holds up a save; the reason is set to -1, all bits on.
bool CGameSpawning::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

bool CGameSpawning::CompressTime(uint32_t ticks) {
    // The stored count is read as signed, so a value with the top bit set counts as run out. The
    // 64-bit type keeps the subtraction from wrapping when more ticks pass than remain: 100 less
    // 72000 is -71900, which is then stored as 0.
    auto countdown = static_cast<int64_t>(static_cast<int32_t>(m_header.m_countdown));
    if (countdown <= 0) return true;
    countdown -= ticks;
    if (countdown <= 0) {
        m_header.m_flags = static_cast<uint16_t>(m_header.m_flags & ~FLAG_WAITING);
        countdown = 0;
    }
    m_header.m_countdown = static_cast<uint32_t>(countdown);
    return true;
}

int32_t CGameSpawning::EntryCount() const {
    // A count above ten would read past the names.
    return m_header.m_creatureCount < CAreaFileRandomMonsterSpawningPoint::ENTRIES
               ? m_header.m_creatureCount
               : CAreaFileRandomMonsterSpawningPoint::ENTRIES;
}

int32_t CGameSpawning::GetDifficulty(int32_t levels) const {
    // The record's difficulty is a percentage of the level sum: 20 levels at 150 give 3000 / 100 =
    // 30. Scaling comes before the division so that the hundredths still count: at +50 percent,
    // 4500 / 100 = 45.
    int32_t budget = levels * m_header.m_difficulty;
    if ((m_header.m_flags & FLAG_SCALE_LIMITS) != 0) budget = ScaleByDifficulty(budget);
    return budget / 100;
}

int32_t CGameSpawning::GetFrequency() const {
    auto frequency = static_cast<int64_t>(m_header.m_frequency);
    // The percentage is halved in whole numbers first: 25 becomes 12, so 100 seconds become 88. A
    // negative percentage lengthens the cooldown.
    if ((m_header.m_flags & FLAG_SHORTEN_COOLDOWN) != 0) frequency -= frequency * (DifficultyPercent() / 2) / 100;
    if (frequency < 1) frequency = 1;
    // A cooldown counts down in 32-bit ticks.
    const int64_t limit = INT32_MAX / TICKS_PER_SECOND;
    // The limit is 143165576 seconds, which is 2147483640 ticks, so the multiplication by 15 in
    // Spawn stays within a signed 32-bit number.
    return static_cast<int32_t>(frequency > limit ? limit : frequency);
}

int32_t CGameSpawning::GetMaximum() const {
    int32_t maximum = m_header.m_maximum;
    if ((m_header.m_flags & FLAG_SCALE_LIMITS) != 0) {
        maximum = ScaleByDifficulty(maximum);
        // The floor applies only to a scaled maximum. A stored 0 without the flag stays 0, and
        // Spawn then makes nothing but still starts the cooldown.
        if (maximum < 1) maximum = 1;
    }
    return maximum;
}

int32_t CGameSpawning::GetRandomCreatureType() const {
    const int32_t count = EntryCount();
    if (count == 0) return 0;
    // Uniform choice: with 4 entries a draw of 20000 gives 80000 >> 15 = 2.
    if ((m_header.m_flags & FLAG_WEIGHTED) == 0) return (Draw15() * count) >> 15;
    // Weighted choice: r falls in 0 to m_weightSum - 1 and the first entry whose running sum
    // exceeds it wins. With weights 10, 30 and 60 a draw of 16384 gives r = 50; the sums run 10,
    // 40, 100, so entry 2 is taken. The strict comparison keeps an entry of weight 0 from being
    // chosen here.
    const auto r = static_cast<uint32_t>((static_cast<uint64_t>(m_weightSum) * static_cast<uint32_t>(Draw15())) >> 15);
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        sum += m_header.m_weights[i];
        if (sum > r) return i;
    }
    // Reached when all weights are 0: r is 0 and no sum exceeds it, so the last entry is taken.
    return count - 1;
}

int32_t CGameSpawning::GetProbability(int32_t percent) const {
    if ((m_header.m_flags & FLAG_SCALE_CHANCE) == 0) return percent;
    // The bounds keep a scaled chance from dropping out or passing certainty: 80 at +50 percent is
    // 120 and reads 100.
    const int32_t scaled = ScaleByDifficulty(percent);
    return scaled < 1 ? 1 : (scaled > 100 ? 100 : scaled);
}

bool CGameSpawning::IsScheduled(uint32_t now) const {
    // Adding half an hour before the division rounds to the nearest hour: 29000 + 2250 = 31250
    // gives hour 6. Taking the day's remainder first keeps the sum from wrapping at large times.
    // Hour 1 is bit 0 of the schedule, hour 6 is bit 5 and hour 0 wraps round to bit 23.
    const uint32_t hour = ((now % TICKS_PER_DAY + 2250) % TICKS_PER_DAY) / TICKS_PER_HOUR;
    return (m_header.m_schedule >> ((hour + 23) % 24) & 1) != 0;
}

bool CGameSpawning::IsPointVisible() const {
    if (m_pArea == nullptr) return false;
    return (m_pArea->m_visibility.GetTile(m_header.m_posX, m_header.m_posY) & CVisibilityMap::VISIBILITY_MASK) != 0;
}

bool CGameSpawning::DoAIUpdate(uint8_t active, int counter) {
    CVanGame* game = Game();
    auto countdown = static_cast<int32_t>(m_header.m_countdown);
    // The countdown comes before all the tests below, so it keeps running while the point is seen,
    // disabled or out of schedule, and also on machines that do not control it. It stands still
    // while the world timer does.
    if (game != nullptr && game->m_worldTimer.m_active != 0 && countdown > 0) {
        m_header.m_countdown = static_cast<uint32_t>(--countdown);
        if (countdown == 0) m_header.m_flags = static_cast<uint16_t>(m_header.m_flags & ~FLAG_WAITING);
    }
    if (!CGameObject::DoAIUpdate(active, counter) || m_pArea == nullptr || game == nullptr) return false;
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && m_remotePlayerID != g_pQuorin->m_cNetwork.m_idLocalPlayer)
        return false;
    // A waiting point is released early once the area's random spawn count is 0, unless it must
    // keep its cooldown. Only the flag is cleared; the rest of the countdown runs on without
    // holding anything back.
    if ((m_header.m_flags & FLAG_WAITING) != 0) {
        if ((m_header.m_flags & FLAG_KEEP_COOLDOWN) != 0 || m_pArea->m_nRandomSpawnCount != 0) return false;
        m_header.m_flags = static_cast<uint16_t>(m_header.m_flags & ~FLAG_WAITING);
    }
    const uint32_t now = Now();
    if (!IsScheduled(now) || IsPointVisible() || m_header.m_enabled == 0) return false;
    // An interval of 0 would divide by zero: it reads as one second.
    const uint32_t period = (m_header.m_checkPeriod != 0 ? m_header.m_checkPeriod : 1u) * TICKS_PER_SECOND;
    // The id shifts the tick on which a point checks, so points with the same interval need not
    // all work on the same one. With an interval of 10 the period is 150 ticks, and id 37 checks
    // at 37, 187, 337 and so on.
    if (now % period != static_cast<uint32_t>(m_id) % period) return false;

    // The roll is 0 to 99, since 32767 * 25 >> 13 is 99. A chance of p passes on the rolls 0 to p
    // - 1, so 100 always passes.
    const int32_t roll = (Draw15() * 25) >> 13;
    const uint32_t timeOfDay = now % TICKS_PER_DAY;
    // Night wraps past midnight, from tick 99000 (hour 22) to tick 27000 (hour 6), hence the "or".
    const bool night = timeOfDay >= TIME_NIGHT || timeOfDay < TIME_DAWN;
    if (GetProbability(night ? m_header.m_probabilityNight : m_header.m_probabilityDay) <= roll) return false;

    const auto isNear = [this](const CGameSprite* creature) {
        if (creature->m_pArea != m_pArea) return false;
        const int64_t dx = creature->m_pos.x - m_pos.x;
        const int64_t dy = creature->m_pos.y - m_pos.y;
        // The limit is 800 squared less 1, so a distance of exactly 800 is not near: 600 pixels
        // straight down give 640000 and fail, 599 give 637868 and pass. The products are 64-bit
        // because squares across a large area can pass 32 bits.
        return dx * dx + dy * dy * 16 / 9 <= RANDOM_ENCOUNTER_RANGE_SQUARED;
    };
    int32_t levels = 0;
    bool near = false;
    CPoint target;
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        const CGameSprite* member = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
        if (member == nullptr) continue;
        // Each member found adds its level, near or not, so the budget follows the whole party.
        levels += member->GetActiveStats().GetAverageLevel(member->m_typeAI.GetClass());
        if (isNear(member)) near = true;
        target = member->m_pos;
    }
    // Familiars are asked only when no member is near. They add no levels, and the first near one
    // ends the search.
    if (!near) {
        POSITION pos = game->m_lstFamiliars.GetHeadPosition();
        while (pos != nullptr && !near) {
            const CGameSprite* familiar = CGameSprite::FindByHandle(game->m_lstFamiliars.GetNext(pos));
            if (familiar == nullptr || !isNear(familiar)) continue;
            near = true;
            target = familiar->m_pos;
        }
    }
    if (!near) return false;
    // The interval grows by half plus one at each success, 10 to 16 to 25, so a point that is
    // visited often checks less and less. This happens before Spawn and whatever Spawn manages to
    // make.
    if (m_header.m_checkPeriod <= INTERVAL_GROWTH_LIMIT)
        m_header.m_checkPeriod = static_cast<uint16_t>(m_header.m_checkPeriod * 15 / 10 + 1);
    Spawn(target, levels % 256);
    return false;
}

CGameSprite* CGameSpawning::MakeCreature(const CResRef& name, uint32_t now) const {
    CCreatureFile file;
    file.SetResRef(name);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    const int size = data != nullptr ? static_cast<int>(file.GetDataSize()) : 0;
    // The creature lives to the end of time, or for the record's lifetime unless one-shot.
    uint64_t lifetime = (UINT32_MAX - now) / TICKS_PER_SECOND;
    if ((m_header.m_flags & FLAG_ONE_SHOT) == 0 && m_header.m_removalTime < lifetime) lifetime = m_header.m_removalTime;
    const auto removal = static_cast<uint32_t>(now + lifetime * TICKS_PER_SECOND);
    auto* creature = new CGameSprite(data, size, 1, removal, m_header.m_moveRestriction,
                                     m_header.m_moveRestrictionObject, 0x7FFFFFFF, m_pos, 0, 1);
    creature->SetResRef(name);
    return creature;
}

void CGameSpawning::Discard(CGameSprite* creature) {
    // The qualified call runs the base class's removal and bypasses any override in the creature's
    // class, so the deletion stays with the next line. An id of -1 means the creature never
    // entered the table and can be deleted directly. The caller must drop its pointer afterwards.
    if (creature->m_pArea != nullptr) creature->CGameObject::RemoveFromArea();
    if (creature->m_id == -1 || CGameObjectArray::Delete(creature->m_id) == CGameObjectArray::SUCCESS) delete creature;
}

bool CGameSpawning::Place(CGameSprite* creature, const CPoint& point, int32_t slot, CPoint* offsets,
                          bool& haveOffsets) const {
    CVanGame* game = Game();
    // The caller holds the offsets and this flag for the length of one spawn, so all its creatures
    // share one formation, drawn from 1 to 9.
    if (!haveOffsets) {
        haveOffsets = true;
        const int32_t formation = ((Draw15() * 9) >> 15) + 1;
        // The creature has no position yet: it faces the target from the point.
        const int32_t angle = (CGameSprite::GetDirection(m_pos, point) * 360 / 16) % 360;
        int count = 0;
        CPoint* fetched = game != nullptr ? game->m_group.GetOffsets(static_cast<int16_t>(formation),
                                                                     static_cast<int16_t>(angle), 1, &count)
                                          : nullptr;
        // The fetched array belongs to this method, which copies and frees it. Places it does not
        // fill get no offset and so fall on the point itself.
        for (int i = 0; i < FORMATION_SIZE; ++i)
            offsets[i] = i < count && fetched != nullptr ? fetched[i] : CPoint(0, 0);
        delete[] fetched;
    }
    // The slot wraps after seven, so the eighth creature starts from the first one's place and the
    // search for an open square finds it a spot.
    const CPoint& offset = offsets[slot % FORMATION_SIZE];
    // Offsets are in thousandths of a search square and are cut to whole squares: 1500 moves one
    // square.
    const CPoint cell(m_pos.x / CPathSearch::GRID_SQUARE_SIZEX + offset.x / OFFSET_MULTIPLIER,
                      m_pos.y / CPathSearch::GRID_SQUARE_SIZEY + offset.y / OFFSET_MULTIPLIER);
    const CPoint open =
        m_pArea->m_searchBitmap.GetNearestOpenSquare(cell, m_terrainTable, creature->GetPersonalSpace(), -1);
    // Back from squares to pixels, at the middle of the square.
    const CPoint at(open.x * CPathSearch::GRID_SQUARE_SIZEX + CPathSearch::GRID_SQUARE_SIZEX / 2,
                    open.y * CPathSearch::GRID_SQUARE_SIZEY + CPathSearch::GRID_SQUARE_SIZEY / 2);
    uint8_t list = creature->m_animation != nullptr ? creature->m_animation->GetListType() : LIST_FRONT;
    if (creature->IsDead() && creature->m_animation != nullptr && creature->m_animation->CanLieDown()) list = LIST_BACK;
    creature->AddToArea(m_pArea, at, 0, list);
    const int16_t facing = creature->GetDirection(point);
    creature->m_nDirection = facing;
    creature->m_nNewDirection = facing;
    // The creature is already in the area when this is tested, so an answer of false leaves it
    // standing there until the caller discards it or decides to keep it.
    return (m_pArea->m_visibility.GetTile(at.x, at.y) & CVisibilityMap::VISIBILITY_MASK) == 0;
}

void CGameSpawning::Spawn(const CPoint& point, int partyLevels) {
    const int32_t count = EntryCount();
    if (m_pArea == nullptr || m_header.m_enabled == 0 || count == 0) return;
    // Spawn repeats these tests because it can be called without DoAIUpdate. The roll, the
    // distance and the interval are not tested here.
    if ((m_header.m_flags & FLAG_KEEP_COOLDOWN) != 0 && (m_header.m_flags & FLAG_WAITING) != 0) return;
    const uint32_t now = Now();
    if (!IsScheduled(now) || IsPointVisible()) return;
    CVanGame* game = Game();
    if (partyLevels == 0 && game != nullptr) {
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
            const CGameSprite* member = CGameSprite::FindByHandle(game->GetCharacterSlot(slot));
            if (member == nullptr) continue;
            partyLevels += static_cast<uint8_t>(member->GetActiveStats().GetAverageLevel(member->m_typeAI.GetClass()));
        }
    }
    const int32_t budget = GetDifficulty(partyLevels);
    const int32_t maximum = GetMaximum();
    const C2DArray* groups = game != nullptr ? &game->m_ruleTables.m_spawnGroup : nullptr;
    const bool chooseEach = (m_header.m_flags & FLAG_CHOOSE_EACH) != 0;
    const bool memberPower = (m_header.m_flags & FLAG_MEMBER_POWER) != 0;

    CPoint offsets[FORMATION_SIZE];
    bool haveOffsets = false;
    int32_t total = 0;
    int32_t made = 0;
    int32_t retries = 0;
    // The next choice after an entry was over the budget before anything was made.
    const auto fallBack = [&]() { return chooseEach && ++retries <= CHOICE_RETRIES ? GetRandomCreatureType() : 0; };
    int32_t entry = maximum > 0 ? GetRandomCreatureType() : 0;
    for (int32_t step = 0; maximum > 0 && step < SPAWN_STEPS_MAX; ++step) {
        const CResRef name(m_header.m_creatures[entry]);
        // Entry 0 may exceed the budget as the first creature, so that a weak party still meets
        // something.
        const bool exempt = entry == 0 && made == 0;
        const int32_t difficulty = GroupDifficulty(name, groups);
        if (difficulty == 0) {
            CGameSprite* creature = MakeCreature(name, now);
            if (creature->m_id == -1) {
                Discard(creature);
                break;
            }
            // The experience is known only once the creature exists, so it is built first and
            // thrown away if it goes over. With a budget of 100 and 40 each, the totals run 40,
            // 80, 120: two stay and the third is discarded.
            const int32_t experience = Experience(creature);
            total += experience;
            if (!exempt && budget < total) {
                Discard(creature);
                // Going over the budget ends the spawn once something stands. Before that, the
                // amount is taken back and another entry is tried.
                if (made > 0) break;
                total -= experience;
                entry = fallBack();
                continue;
            }
            if (!Place(creature, point, made, offsets, haveOffsets)) {
                Discard(creature);
                break;
            }
            if (total == budget) break;
            if (++made >= maximum) break;
        } else {
            int32_t groupTotal = total + difficulty;
            if (!exempt && budget < groupTotal) {
                if (made == 0) {
                    entry = fallBack();
                    continue;
                }
                // With FLAG_MEMBER_POWER a group over the budget is still begun: its own
                // difficulty is dropped, and the experience of its members, added one by one
                // below, stops it at the budget.
                if (!memberPower) break;
                groupTotal = total;
            }
            const CString row = name.GetResRefStr();
            // Members stand in columns named "1", "2" and so on. The first empty, "*" or default
            // cell ends the group.
            for (int32_t column = 1; column < groups->m_columnCount; ++column) {
                CString columnName;
                columnName.Format("%d", column);
                const CString member = groups->GetAt(columnName, row);
                if (member.IsEmpty() || member == "*" || member == groups->m_defaultValue) break;
                CGameSprite* creature = nullptr;
                for (int32_t tries = 1;; ++tries) {
                    creature = MakeCreature(CResRef(member), now);
                    if (creature->m_id == -1) {
                        Discard(creature);
                        creature = nullptr;
                        break;
                    }
                    // The first seven tries give way when the square is seen; the eighth creature
                    // stays even in sight.
                    if (Place(creature, point, made, offsets, haveOffsets) || tries > GROUP_PLACEMENT_TRIES) break;
                    Discard(creature);
                    // The count also selects the formation slot, so the next try starts from
                    // another place.
                    ++made;
                }
                if (creature == nullptr) break;
                ++made;
                if (memberPower) {
                    groupTotal += Experience(creature);
                    if (groupTotal >= budget) break;
                }
            }
            if (groupTotal >= budget) break;
            total = groupTotal;
            // The maximum is looked at only between entries, so a group may pass it: with a
            // maximum of 4 and 3 made, a group of 5 can still be placed whole.
            if (made >= maximum) break;
        }
        if (chooseEach) entry = GetRandomCreatureType();
    }

    if ((m_header.m_flags & FLAG_ONE_SHOT) != 0) m_header.m_enabled = 0;
    // Each way out of the loop leads here, so the cooldown starts even after a failed or cut-short
    // spawn.
    m_header.m_flags = static_cast<uint16_t>(m_header.m_flags | FLAG_WAITING);
    const int32_t cooldown = (m_header.m_flags & FLAG_OWN_COOLDOWN) != 0
                                 ? GetFrequency() * static_cast<int32_t>(TICKS_PER_SECOND)
                                 : DEFAULT_COOLDOWN;
    m_header.m_countdown = static_cast<uint32_t>(cooldown);
}
