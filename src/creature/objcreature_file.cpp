// The creature built from its creature file, and the file written back.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

namespace {

constexpr char SIGNATURE[] = "CRE V1.0";
// Size of the fixed front of the image: signature, stats and identity. Unmarshal reads nothing
// from a shorter image, and Marshal lays its first section directly behind these bytes.
constexpr size_t HEADER_SIZE = sizeof(CCreatureFileImageHeader);
constexpr uint32_t FLAG_CURSOR_ITEM = 0x10000;
constexpr uint32_t FLAG_CURSOR_ITEM_CANCEL = 0x20000;
constexpr uint32_t FLAG_BIT31 = 0x80000000;
constexpr uint32_t STATE_AI_OFF = 0x80000;
// The bits that tell SettleHitPoints a creature is already out of life. It neither heals such a
// creature with a constitution bonus nor marks it dead a second time.
constexpr uint32_t STATE_NO_LIFE = CGameSprite::STATE_DEAD | CGameSprite::STATE_PETRIFIED | 0x40;
// Random colour codes, and the colour that stands for none.
constexpr uint8_t COLOR_RANDOM_FIRST = 200;
// Lies above COLOR_RANDOM_FIRST, so ReadColors has to test for it before it tests for random
// codes.
constexpr uint8_t COLOR_NONE = 255;
// Marshal strips effects of this opcode from the equipped and timed lists of the live creature,
// after the effect section has already been copied out.
constexpr int32_t OPCODE_REMOVED_ON_WRITE = 186;

// The records of a section that lie wholly inside the image: count, cut at the image's end.
uint32_t RecordsInside(size_t imageSize, uint32_t offset, uint32_t count, size_t recordSize) {
    // Without this test the unsigned subtraction below would wrap and give a huge room. With an
    // image of 100 bytes, offset 90, 4-byte records and a count of 5, the room is 10 / 4 = 2, so 2
    // records are reported.
    if (offset > imageSize) return 0;
    const uint64_t room = (imageSize - offset) / recordSize;
    return static_cast<uint32_t>(std::min<uint64_t>(count, room));
}

// Reads count records of T at offset (the caller has bounded them by the image).
template <class T> std::vector<T> ReadRecords(const uint8_t* data, size_t size, uint32_t offset, uint32_t count) {
    std::vector<T> records(count);
    CByteReader in(data, size);
    in.Seek(offset);
    if (count != 0) in.Read(records.data(), sizeof(T) * count);
    return records;
}

} // namespace

// RANDOM replaces rand() when it is set. The callers in this file mask the result to 15 bits, so
// their scaling does not depend on the range of either source.
int CGameSprite::Random() { return RANDOM != nullptr ? RANDOM() : rand(); }

// Maps a book and a level to one flat index: priest levels first, then mage, then innate. Level 0
// of book 1 gives PRIEST_LEVELS, which is why m_memorization + PRIEST_LEVELS is the mage part
// handed to Reload. The level is unsigned, so only its upper end needs a check; -1 means no such
// place, and callers must test for it.
int CGameSprite::SpellLevelIndex(uint16_t book, uint16_t level) {
    switch (book) {
    case 0:
        return level < PRIEST_LEVELS ? level : -1;
    case 1:
        return level < MAGE_LEVELS ? PRIEST_LEVELS + level : -1;
    case 2:
        return level < INNATE_LEVELS ? PRIEST_LEVELS + MAGE_LEVELS + level : -1;
    default:
        return -1;
    }
}

// Defaults and the object id come first, because Unmarshal puts m_id into the creature's type.
// Scripts and string references follow the file data, and FinishConstruction comes last since it
// works on the stats that were read. Null, empty or short data still gives a creature, with zeroed
// base stats.
CGameSprite::CGameSprite(const uint8_t* data, int size, uint16_t spawnedMarker, uint32_t removalTime,
                         uint16_t moveRestriction, uint16_t moveToObjectRestriction, uint32_t schedule,
                         CPoint destination, uint16_t facing, int loadScripts)
    : CGameSprite() {
    m_curAction = CAIAction::NULL_ACTION;
    CGameObject::SetAIType(CAIObjectType::ANYONE, 0);
    m_liveTypeAI.Set(CAIObjectType::ANYONE);
    m_startTypeAI.Set(CAIObjectType::ANYONE);
    m_nDirection = m_nNewDirection = static_cast<int16_t>(facing & 0xF);

    // Five d20, two percentile and two d20 - 1 values, each scaled from 15 random bits.
    for (int i = 0; i < 9; ++i) {
        // The product is shifted down by 15 bits, so the top value is never reached: r = 32767
        // gives (32767 * 20) >> 15 = 19, and 20 after the added 1, while r = 0 gives 1. The
        // percentile values run from 0 to 99 and the last two from 0 to 19.
        const int r = Random() & 0x7FFF;
        if (i < 5)
            m_rolls[i] = static_cast<uint8_t>(((r * 20) >> 15) + 1);
        else if (i < 7)
            m_rolls[i] = static_cast<uint8_t>((r * 100) >> 15);
        else
            m_rolls[i] = static_cast<uint8_t>((r * 20) >> 15);
    }

    CGameObjectArray::Add(&m_id, this, 0);

    m_spawnedMarker = spawnedMarker;
    m_removalTime = removalTime;
    m_moveRestriction = moveRestriction;
    m_moveToObjectRestriction = moveToObjectRestriction;
    m_schedule = schedule;
    m_destination = destination;
    const CVanGame* game = Game();
    const uint32_t worldTime = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // The hour of the day selects one bit of the schedule. At hour 3 a schedule of 0x8 gives (0x8
    // >> 3) & 1 = 1 and the creature is active; at hour 4 the same schedule gives 0. Without a
    // game the world time counts as 0.
    const uint32_t hour =
        ((worldTime + 2250) % CTimerWorld::TIMESCALE_MSEC_PER_DAY) / CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
    m_active = static_cast<int32_t>((schedule >> hour) & 1);
    m_activeAI = 1;
    m_activeImprisonment = 1;

    Unmarshal(data, size, facing);
    if (loadScripts != 0) UnmarshalScripts();
    UnmarshalStrRefs();
    FinishConstruction();
}

void CGameSprite::FinishConstruction() {
    if (m_animation != nullptr) m_animation->SetSequence(CGameAnimationType::SEQ_HEAD_TURN);
    // Outside a multiplayer session every creature is controlled here. The test for the session
    // comes first, so the network object is consulted only when there is one.
    m_bControlledLocally =
        !InMultiplayerSession() || m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer ? 1 : 0;
    m_baseStats.m_flags &= ~FLAG_BIT31;

    SettleHitPoints();
    CVanGame* game = Game();
    // A creature is rested when it is made.
    if (game != nullptr) m_nLastRestTime = game->m_worldTimer.m_gameTime;

    // A creature whose large portrait is the protagonist's but for its last character shows
    // the replacement portrait the "Portrait" table gives for the protagonist's.
    if (game == nullptr || InMultiplayerSession() || CQuorin::ENGINE_MODE == 2) return;
    const CGameSprite* protagonist = FindByHandle(game->GetProtagonist());
    if (protagonist == nullptr) return;
    const CString mine = CResRef(m_baseStats.m_portraitLarge).GetResRefStr();
    const CString theirs = CResRef(protagonist->m_baseStats.m_portraitLarge).GetResRefStr();
    // The names must have the same length, at most 8, and agree in all but the last character:
    // ABCDEL matches ABCDEM because the first five are compared. Identical names match too, and
    // two empty names do not. On a match both the small and the large portrait take the
    // replacement name.
    const int n = std::min(8, theirs.GetLength());
    if (n != mine.GetLength() || n == 0) return;
    if (strncmp(mine, theirs, static_cast<size_t>(n - 1)) != 0) return;
    const CString& replacement = game->m_ruleTables.m_portraitReplacement.GetAt(CString("REPLACEMENT"), theirs);
    CResRef name(replacement);
    name.GetResRef(m_baseStats.m_portraitSmall);
    name.GetResRef(m_baseStats.m_portraitLarge);
}

// m_hpConBonus holds the bonus already contained in the hit points, so only the difference is
// applied and a repeated call adds nothing. With 20 points and a stored bonus of 0, a new bonus of
// 6 gives 26; a later bonus of 4 applies -2 and gives 24. Marshal relies on the same field to take
// the bonus out of what it writes.
void CGameSprite::SettleHitPoints() {
    // The hit points carry the constitution bonus of the rules in force.
    CVanGame* game = Game();
    if (game != nullptr) {
        const int bonus = game->m_ruleTables.GetHPCONBonusTotal(m_typeAI, GetActiveStats(), m_baseStats.m_CON);
        if (bonus != m_hpConBonus) {
            const int change = bonus - m_hpConBonus;
            // A creature without hit points is dead below: the bonus does not bring it back.
            if ((m_baseStats.m_generalState & STATE_NO_LIFE) != 0 || m_baseStats.m_hitPoints <= 0)
                m_baseStats.m_hitPoints = 0;
            else
                m_baseStats.m_hitPoints = static_cast<int16_t>(m_baseStats.m_hitPoints + change);
            m_baseStats.m_maxHitPointsBase = static_cast<int16_t>(m_baseStats.m_maxHitPointsBase + change);
            // The derived maximum is moved by the same amount, because the derived stats are not
            // reloaded here and would otherwise disagree with the base maximum.
            m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS,
                                       m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) + change);
            m_hpConBonus = bonus;
        }
    }
    // The derived maximum is raised to at least the average level: level 5 with a maximum of 3
    // gives 5. The base maximum and the current hit points stay as they are.
    const int32_t averageLevel = m_derivedStats.GetAverageLevel(m_typeAI.GetClass());
    if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) < averageLevel)
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, averageLevel);
    // Runs after the bonus, since a negative change can use up the last points: 2 points and a
    // change of -3 leave -1, and the creature is marked dead. The state is set in base and derived
    // stats alike, because m_generalState is copied from the derived one just below.
    if (m_baseStats.m_hitPoints <= 0 && (m_baseStats.m_generalState & STATE_NO_LIFE) == 0) {
        m_baseStats.m_generalState |= STATE_DEAD;
        m_derivedStats.SetGeneralState(m_derivedStats.GetGeneralState() | STATE_DEAD);
    }
    m_generalState = m_derivedStats.GetGeneralState();
}

void CGameSprite::SetResRef(const CResRef& resRef) {
    m_resRef = resRef;
    const CString text = resRef.GetResRefStr();
    // An empty name, or one that starts with an asterisk, leaves the earlier first letter in
    // place.
    if (!text.IsEmpty() && text[0] != '*') m_resRefFirstLetter = text[0];
}

// Turns the colour codes of the file into real colours, in place in m_baseStats. This has to
// happen before the animation is built from them. Marshal writes m_baseStats back, so the file
// then holds the colour that was drawn and not the random code.
void CGameSprite::ReadColors() {
    const CVanGame* game = Game();
    for (uint8_t& color : m_baseStats.m_colors) {
        if (color == COLOR_NONE) {
            color = 0;
            continue;
        }
        if (color < COLOR_RANDOM_FIRST) continue;
        if (game == nullptr) {
            color = 0;
            continue;
        }
        const C2DArray& table = game->m_ruleTables.m_randomColors;
        const int32_t fallback = atoi(table.m_defaultValue);
        int column = -1;
        // Row 0 of the table holds the random codes, one per column, and the first column that
        // matches is taken. A code found in no column becomes the default value of the table.
        for (int x = 0; x < table.m_columnCount && column == -1; ++x)
            if (table.GetAtLong(CPoint(x, 0)) == color) column = x;
        if (column == -1) {
            color = static_cast<uint8_t>(fallback);
            continue;
        }
        const int rows = table.m_rowCount;
        // Row 0 is left out of the draw. With 11 rows, r = 0 gives row 1 and r = 32767 gives
        // ((32767 * 10) >> 15) + 1 = 10, the last row. A table with one row or none gives row 1,
        // which fails the test below and takes the default.
        const int row = rows > 0 ? (((Random() & 0x7FFF) * (rows - 1)) >> 15) + 1 : 1;
        color = static_cast<uint8_t>(row < rows ? table.GetAtLong(CPoint(column, row)) : fallback);
    }
}

// Fills the three per-level stores from their sections. Known spells name their own book and
// level; memorized spells do not, and find their level only through the memorization record whose
// range covers them. The lists own the copies made here, and ClearMarshal frees them.
void CGameSprite::ReadSpells(const uint8_t* data, size_t size, const CCreatureFileIdentity& identity) {
    const uint32_t known =
        RecordsInside(size, identity.m_knownSpellsOffset, identity.m_knownSpellsCount, sizeof(CCreatureFileKnownSpell));
    for (const CCreatureFileKnownSpell& record :
         ReadRecords<CCreatureFileKnownSpell>(data, size, identity.m_knownSpellsOffset, known)) {
        const int index = SpellLevelIndex(record.m_magicType, record.m_spellLevel);
        if (index < 0) continue; // another book, or a level the book does not have
        // Kept as the file holds them: learning would sort them and refuse unknown spells.
        m_knownSpells[index].AddTail(new CCreatureFileKnownSpell(record));
    }

    const uint32_t levels = RecordsInside(size, identity.m_memorizationOffset, identity.m_memorizationCount,
                                          sizeof(CCreatureFileMemorizedSpellLevel));
    // The memorized-spell count of the header is not read: the memorization records index the
    // section, up to the end of the image.
    const uint32_t memorized =
        RecordsInside(size, identity.m_memorizedOffset, UINT32_MAX, sizeof(CCreatureFileMemorizedSpell));
    const std::vector<CCreatureFileMemorizedSpell> spells =
        ReadRecords<CCreatureFileMemorizedSpell>(data, size, identity.m_memorizedOffset, memorized);
    for (const CCreatureFileMemorizedSpellLevel& record :
         ReadRecords<CCreatureFileMemorizedSpellLevel>(data, size, identity.m_memorizationOffset, levels)) {
        const int index = SpellLevelIndex(record.m_magicType, record.m_spellLevel);
        if (index < 0) continue;
        // Frees the earlier record when two records of the file name the same book and level;
        // deleting a null pointer does nothing.
        delete m_memorization[index];
        m_memorization[index] = new CCreatureFileMemorizedSpellLevel(record);
        // Only the memorized spells inside the image: index and count are bounded by it.
        const uint64_t first = record.m_startingSpell;
        // The sum is made in 64 bits so that a large start cannot wrap. With 6 spells in the
        // section, a record that starts at 4 and counts 5 yields spells 4 and 5; one that starts
        // at 6 or later yields none.
        const uint64_t last = std::min<uint64_t>(first + record.m_numSpells, spells.size());
        for (uint64_t i = first; i < last; ++i)
            m_memorizedSpells[index].AddTail(new CCreatureFileMemorizedSpell(spells[i]));
    }
}

// Stricter than Unmarshal, which cuts a section at the end of the image where this refuses the
// file. It builds no creature. The reason is stored only on failure and only if the caller passed
// a place for it; null data counts as an empty file.
bool CGameSprite::IsWholeCreatureFile(const uint8_t* data, size_t size, const char** why) {
    const auto fail = [why](const char* reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    CByteReader in(data, data != nullptr ? size : 0);
    const uint8_t* signature = in.Bytes(8);
    if (signature == nullptr) return fail(FILE_CUT_SHORT);
    if (memcmp(signature, SIGNATURE, 8) != 0) return fail(FILE_OF_ANOTHER_GAME);
    CCreatureFileHeader stats{};
    CCreatureFileIdentity identity{};
    in.Read(&stats, sizeof stats);
    in.Read(&identity, sizeof identity);
    if (!in.Ok()) return fail(FILE_CUT_SHORT);
    const auto inside = [size](uint32_t offset, uint32_t count, size_t recordSize) {
        // A section with no records passes whatever its offset says. The end is worked out in 64
        // bits, so an offset and count near the 32-bit limit do not wrap round to a small value.
        return count == 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * recordSize <= size;
    };
    const size_t effectSize =
        stats.m_effectVersion != 0 ? CGameEffectList::RECORD_SIZE : CGameEffectList::ITEM_EFFECT_SIZE;
    const bool whole =
        inside(identity.m_knownSpellsOffset, identity.m_knownSpellsCount, sizeof(CCreatureFileKnownSpell)) &&
        inside(identity.m_memorizationOffset, identity.m_memorizationCount, sizeof(CCreatureFileMemorizedSpellLevel)) &&
        inside(identity.m_memorizedOffset, identity.m_memorizedCount, sizeof(CCreatureFileMemorizedSpell)) &&
        // Items are read only through the slot table.
        inside(identity.m_equipmentOffset, identity.m_itemsCount != 0 ? 1 : 0, sizeof(CCreatureFileEquipment)) &&
        inside(identity.m_itemsOffset, identity.m_itemsCount, sizeof(CCreatureFileItem)) &&
        inside(identity.m_effectsOffset, identity.m_effectsCount, effectSize);
    return whole || fail(FILE_CUT_SHORT);
}

// Rebuilds the creature from an image; the signature is skipped here and compared in
// IsWholeCreatureFile. The order matters: colours before the animation, spells before the derived
// stats that are computed from them, effects and items before the final pass. The value returned
// is that of ProcessEffectList.
int CGameSprite::Unmarshal(const uint8_t* data, int size, uint16_t facing) {
    m_bReading = 1;
    // Also zeroes m_baseStats, so an image too short for its header leaves zeroed stats and an
    // identity without spells, effects or items.
    ClearMarshal(1);
    const size_t imageSize = data != nullptr && size > 0 ? static_cast<size_t>(size) : 0;
    CCreatureFileIdentity identity{};
    if (imageSize >= HEADER_SIZE) {
        CByteReader in(data, imageSize);
        in.Seek(8);
        in.Read(&m_baseStats, sizeof m_baseStats);
        in.Read(&identity, sizeof identity);
    } else if (imageSize != 0) {
        SDL_Log("Creature file of %zu bytes is shorter than its %zu-byte header: not read", imageSize, HEADER_SIZE);
    }
    if ((m_baseStats.m_flags & FLAG_CURSOR_ITEM_CANCEL) != 0) m_baseStats.m_flags &= ~FLAG_CURSOR_ITEM;

    ReadColors();
    delete m_animation;
    m_animation = CGameAnimationType::SetAnimationType(static_cast<uint16_t>(m_baseStats.m_animationType),
                                                       m_baseStats.m_colors, facing);
    if (m_animation != nullptr && m_animation->GetListType() == CGameAnimationType::LIST_FLIGHT) {
        // A flight animation faces only the four cardinal directions. Adding 2 and masking rounds
        // to the nearest multiple of 4 and wraps round: 5 becomes 4, 6 becomes 8, and 15 becomes
        // 17 & 0xC = 0.
        m_nDirection = m_nNewDirection = static_cast<int16_t>((facing + 2) & 0xC);
        m_animation->ChangeDirection(m_nDirection);
    }

    // Zero-filled and to be kept longer than the name field, so that the text ends in a zero even
    // when the field is full.
    char scriptName[33] = {};
    memcpy(scriptName, identity.m_scriptName, sizeof identity.m_scriptName);
    const CAIObjectType selector(identity.m_enemyAlly, identity.m_general, identity.m_race, identity.m_class,
                                 identity.m_specifics, identity.m_gender, identity.m_alignment, m_id,
                                 identity.m_specialCase, CString(scriptName));
    SetAIType(selector, 1, 1);
    // Done after SetAIType, which would otherwise put the general value of the file back.
    // m_liveTypeAI is left alone, and Marshal writes the general value from there.
    if ((m_baseStats.m_generalState & STATE_DEAD) != 0) {
        m_typeAI.m_general = CAIObjectType::G_DEAD;
        m_startTypeAI.m_general = CAIObjectType::G_DEAD;
    }
    memcpy(m_scriptName, identity.m_scriptName, sizeof m_scriptName);

    ReadSpells(data, imageSize, identity);
    m_derivedStats.Reload(&m_baseStats, m_memorization + PRIEST_LEVELS, m_memorization);

    // Effect records come in two sizes, chosen by the version in the stats. The same version is
    // passed on to the list, so size and format must be chosen together.
    const size_t effectSize =
        m_baseStats.m_effectVersion != 0 ? CGameEffectList::RECORD_SIZE : CGameEffectList::ITEM_EFFECT_SIZE;
    const uint32_t effects = RecordsInside(imageSize, identity.m_effectsOffset, identity.m_effectsCount, effectSize);
    if (effects != 0)
        m_timedEffects.Unmarshal(data + identity.m_effectsOffset, static_cast<unsigned int>(effects * effectSize), this,
                                 m_baseStats.m_effectVersion != 0 ? 1 : 0);

    // Items only with a slot table inside the image; then only the records inside it.
    CCreatureFileEquipment table{};
    // Stays 0 when there is no room for the slot table, because the item records are reached only
    // through it.
    uint32_t items = 0;
    if (imageSize >= HEADER_SIZE && RecordsInside(imageSize, identity.m_equipmentOffset, 1, sizeof table) == 1) {
        CByteReader in(data, imageSize);
        in.Seek(identity.m_equipmentOffset);
        in.Read(&table, sizeof table);
        items = RecordsInside(imageSize, identity.m_itemsOffset, identity.m_itemsCount, sizeof(CCreatureFileItem));
    }
    const std::vector<CCreatureFileItem> records =
        ReadRecords<CCreatureFileItem>(data, imageSize, identity.m_itemsOffset, items);
    m_equipment.Unmarshal(&table, records.data(), items, this, (m_baseStats.m_flags & FLAG_CURSOR_ITEM) != 0);

    m_bReading = 0;
    m_dialog = CResRef(identity.m_dialog);
    // Starts the derived stats afresh from the base stats before the effects are processed;
    // m_tempStats takes the same starting values.
    m_derivedStats.Reload(&m_baseStats, m_memorization + PRIEST_LEVELS, m_memorization);
    m_tempStats = m_derivedStats;
    m_bonusStats.BonusInit();
    m_generalState = m_derivedStats.GetGeneralState();
    // Reading resolves and ends no effect, whatever update slot the creature's id falls on: an
    // image read twice at one time gives the same creature, and what it read takes hold at its
    // first full pass, in its area.
    m_bReadPass = 1;
    const int result = ProcessEffectList(1);
    m_bReadPass = 0;
    // The effects read with the creature are resolved by its first full pass, in its area.
    m_bEffectsChanged = 1;
    return result;
}

// Returns an image allocated with new[], which the caller then owns. Writing also changes the live
// creature: the effect version becomes 1, a party member loses carried FIREELEM items, and effects
// of one opcode are removed. The hit points are changed only for the time of writing.
void CGameSprite::Marshal(uint8_t** data, int* size, uint16_t* facing, uint8_t forSave) {
    // The item held on the cursor goes first among the items.
    if (m_equipment.m_heldItem != nullptr)
        m_baseStats.m_flags |= FLAG_CURSOR_ITEM;
    else
        m_baseStats.m_flags &= ~FLAG_CURSOR_ITEM;
    const int cursorItem = (m_baseStats.m_flags & FLAG_CURSOR_ITEM) != 0 ? 1 : 0;

    if (m_activeAI == 0)
        m_baseStats.m_generalState |= STATE_AI_OFF;
    else
        m_baseStats.m_generalState &= ~STATE_AI_OFF;

    const auto addHitPoints = [this](int change) {
        m_baseStats.m_hitPoints = static_cast<int16_t>(m_baseStats.m_hitPoints + change);
        m_baseStats.m_maxHitPointsBase = static_cast<int16_t>(m_baseStats.m_maxHitPointsBase + change);
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS,
                                   m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) + change);
    };
    // The file holds hit points without the constitution bonus: 26 points with a bonus of 6 are
    // written as 20. The second call near the end puts the bonus back, so nothing in between may
    // return early.
    addHitPoints(-m_hpConBonus);
    m_baseStats.m_effectVersion = 1;
    *facing = static_cast<uint16_t>(m_nDirection);

    std::vector<CCreatureFileKnownSpell> known;
    std::vector<CCreatureFileMemorizedSpellLevel> levels;
    std::vector<CCreatureFileMemorizedSpell> memorized;
    for (int index = 0; index < SPELL_LEVELS; ++index)
        for (POSITION pos = m_knownSpells[index].GetHeadPosition(); pos != nullptr;)
            known.push_back(*m_knownSpells[index].GetNext(pos));
    for (int index = 0; index < SPELL_LEVELS; ++index) {
        if (m_memorization[index] == nullptr) continue;
        CCreatureFileMemorizedSpellLevel record = *m_memorization[index];
        // The start is the number of spells gathered so far, taken before this level adds its own.
        // Two levels with 3 and 2 spells get start 0, count 3 and start 3, count 2. Start and
        // count are worked out anew from the lists, whatever the stored record says.
        record.m_startingSpell = static_cast<uint32_t>(memorized.size());
        record.m_numSpells = static_cast<uint32_t>(m_memorizedSpells[index].GetCount());
        levels.push_back(record);
        for (POSITION pos = m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;)
            memorized.push_back(*m_memorizedSpells[index].GetNext(pos));
    }

    // A fire elemental a party member carries is gone once the member is written.
    const CVanGame* game = Game();
    if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1) {
        for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            CItem*& item = m_equipment.m_items[slot];
            if (item == nullptr || item->GetResRef() != CString("FIREELEM")) continue;
            // Taken off before it is deleted, while the slot still holds it. If it was the
            // selected weapon, the selection moves to the fist so that it does not point at an
            // emptied slot.
            item->Unequip(*this, slot, 0, 0);
            delete item;
            item = nullptr;
            if (m_equipment.m_selectedWeapon == slot) {
                m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
                m_equipment.m_selectedWeaponAbility = 0;
            }
        }
    }

    CCreatureFileEquipment table{};
    CCreatureFileItem* items = nullptr;
    unsigned int itemCount = 0;
    m_equipment.m_owner = this;
    m_equipment.Marshal(&table, &items, &itemCount, forSave, cursorItem);

    // The local variables travel as carrier effects of the timed list.
    if (m_localVariables != nullptr) m_localVariables->MarshalToCharacter(this);
    // Marshalled only now, because the variables have just been added to the timed list and would
    // otherwise be left out. The buffer is released below, once it has been copied into the image.
    uint8_t* effects = nullptr;
    size_t effectBytes = 0;
    if (forSave != 0) {
        effectBytes = static_cast<size_t>(m_timedEffects.Marshal(&effects, 1, 0, 1));
    } else {
        table.m_words[37] = CGameSpriteEquipment::NO_ITEM;
        effectBytes = static_cast<size_t>(m_timedEffects.Marshal(&effects, 1, 1, 0));
    }

    // Must count exactly the sections that are copied in below, or the copies would run past the
    // image. The slot table is counted once even when there are no items.
    const size_t total = HEADER_SIZE + sizeof(CCreatureFileKnownSpell) * known.size() +
                         sizeof(CCreatureFileMemorizedSpellLevel) * levels.size() +
                         sizeof(CCreatureFileMemorizedSpell) * memorized.size() + sizeof table +
                         sizeof(CCreatureFileItem) * itemCount + effectBytes;
    uint8_t* image = new uint8_t[total]();
    CCreatureFileImageHeader header{};
    memcpy(header.m_signature, SIGNATURE, 8);
    header.m_stats = m_baseStats;
    CCreatureFileIdentity& identity = header.m_identity;
    identity.m_enemyAlly = m_startTypeAI.m_enemyAlly;
    // Taken from m_liveTypeAI, since Unmarshal overwrites the general value of m_startTypeAI with
    // G_DEAD for a dead creature. The other type fields come from m_startTypeAI.
    identity.m_general = m_liveTypeAI.m_general;
    identity.m_race = m_startTypeAI.m_race;
    identity.m_class = m_startTypeAI.GetClass();
    identity.m_specifics = m_startTypeAI.m_specifics;
    identity.m_gender = m_startTypeAI.m_gender;
    identity.m_alignment = m_startTypeAI.m_alignment;
    memcpy(identity.m_specialCase, m_startTypeAI.m_specialCase, sizeof identity.m_specialCase);
    identity.m_instance = static_cast<uint32_t>(m_startTypeAI.m_instance);
    memcpy(identity.m_scriptName, m_scriptName, sizeof identity.m_scriptName);
    m_dialog.GetResRef(identity.m_dialog);

    // Another player's creature that wears this belt is written as the other sex.
    const CItem* belt = m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT];
    // Only the gender in the header is swapped; the creature's own type is not touched. Values
    // other than male and female are written unchanged.
    if (InMultiplayerSession() && m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer && belt != nullptr &&
        !(belt->GetResRef() != CString("BELT05"))) {
        if (identity.m_gender == CAIObjectType::SEX_MALE)
            identity.m_gender = CAIObjectType::SEX_FEMALE;
        else if (identity.m_gender == CAIObjectType::SEX_FEMALE)
            identity.m_gender = CAIObjectType::SEX_MALE;
    }

    size_t at = HEADER_SIZE;
    // Copies one section to the current end, notes its offset and count in the identity, and moves
    // the end on. With the end at 1000, 3 records of 12 bytes get offset 1000 and the end becomes
    // 1036. An empty section keeps offset and count 0, which the readers accept.
    const auto place = [&](const void* records, size_t count, size_t recordSize, uint32_t* offset, uint32_t* number) {
        if (count == 0) return;
        *offset = static_cast<uint32_t>(at);
        if (number != nullptr) *number = static_cast<uint32_t>(count);
        memcpy(image + at, records, count * recordSize);
        at += count * recordSize;
    };
    place(known.data(), known.size(), sizeof(CCreatureFileKnownSpell), &identity.m_knownSpellsOffset,
          &identity.m_knownSpellsCount);
    place(levels.data(), levels.size(), sizeof(CCreatureFileMemorizedSpellLevel), &identity.m_memorizationOffset,
          &identity.m_memorizationCount);
    place(memorized.data(), memorized.size(), sizeof(CCreatureFileMemorizedSpell), &identity.m_memorizedOffset,
          &identity.m_memorizedCount);
    identity.m_equipmentOffset = static_cast<uint32_t>(at);
    memcpy(image + at, &table, sizeof table);
    at += sizeof table;
    place(items, itemCount, sizeof(CCreatureFileItem), &identity.m_itemsOffset, &identity.m_itemsCount);
    place(effects, effectBytes / CGameEffectList::RECORD_SIZE, CGameEffectList::RECORD_SIZE, &identity.m_effectsOffset,
          &identity.m_effectsCount);
    // The header is copied last, because its offsets and counts are known only once the sections
    // are placed.
    memcpy(image, &header, HEADER_SIZE);
    delete[] items;
    delete[] effects;

    addHitPoints(m_hpConBonus);
    m_equippedEffects.RemoveAllOfType(OPCODE_REMOVED_ON_WRITE);
    m_timedEffects.RemoveAllOfType(OPCODE_REMOVED_ON_WRITE);
    *data = image;
    *size = static_cast<int>(total);
}

// Frees all that an image fills in, so that Unmarshal can start from an empty creature. Pointers
// are nulled after deletion, which makes a second call harmless. The equipment is cleared before
// the stats and effect lists, so changes made to those while items come off are wiped too.
void CGameSprite::ClearMarshal(int unequip) {
    for (int index = 0; index < SPELL_LEVELS; ++index) {
        while (!m_knownSpells[index].IsEmpty())
            delete m_knownSpells[index].RemoveHead();
        delete m_memorization[index];
        m_memorization[index] = nullptr;
        while (!m_memorizedSpells[index].IsEmpty())
            delete m_memorizedSpells[index].RemoveHead();
    }
    m_equipment.m_owner = this;
    m_equipment.ClearMarshal(unequip);
    m_baseStats = CCreatureFileHeader{};
    m_timedEffects.DeleteAll();
    m_equippedEffects.DeleteAll();
    m_persistentEffects.DeleteAll();
    delete m_dreamScript;
    m_dreamScript = nullptr;
}

// Replaces the fist item of a monk by the one for the current average level; other classes are
// left alone. A selected fist is unequipped before it is deleted and its successor equipped, while
// an unselected one is just exchanged.
void CGameSprite::SetMonkAbilities() {
    if (m_typeAI.GetClass() != CAIObjectType::C_MONK) return;
    CItem*& fist = m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST];
    const bool selected = m_equipment.m_selectedWeapon == CGameSpriteEquipment::SLOT_FIST;
    if (fist != nullptr && selected) fist->Unequip(*this, CGameSpriteEquipment::SLOT_FIST, 0, 0);
    delete fist;
    fist = nullptr;
    const int level = GetActiveStats().GetAverageLevel(m_typeAI.GetClass());
    const CVanGame* game = Game();
    const CString name = game != nullptr ? game->m_ruleTables.GetMonkFist(level) : CString("FIST");
    fist = new CItem(CResRef(name), 0, 0, 0, 0, 0);
    if (selected) fist->Equip(*this, CGameSpriteEquipment::SLOT_FIST, 0);
    // Integer division improves the value by one every third level: level 2 gives 0 and level 10
    // gives -3. The value is set and not added, so repeated calls do not pile up.
    m_baseStats.m_armorClassMissile = static_cast<int16_t>(-(level / 3));
    m_baseStats.m_numberOfAttacks = 1;
}
