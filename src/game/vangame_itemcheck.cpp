// Who may use an item: its usability effects, the alignment, race and kit bars, the minimum
// level and ability scores, and the class bars (a dual-classed character's two classes apart).
#include <cstdint>

#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_carry.h"
#include "game/vangame.h"

namespace {

// Decides whether a creature may use an item. CheckItemUsable for a creature runs ItemBarredFrom,
// ItemMinimumFailed and ItemClassAllows in that order and stops at the first refusal. The bars are
// bits of words read from the item, compared with the creature's alignment, race, kit and class.
// Return values differ in sense: CheckItemNotUsableByClass and ItemBarredFrom give 1 for a
// refusal, whereas the CheckItemUsable methods give 1 for permission. The party-index overload
// finds the creature, calls the creature overload and then adds an item-type immunity check.
constexpr uint32_t STRREF_NOT_USABLE = 0xF00029;
constexpr uint32_t STRREF_NO_CHARACTER = 0xF00047;
constexpr uint32_t NO_STRING = 0xFFFFFFFF;
// The minimum each item asks that the creature lacks.
constexpr uint32_t STRREF_LOW_CHR = 0xF00033;
constexpr uint32_t STRREF_LOW_CON = 0xF00034;
constexpr uint32_t STRREF_LOW_DEX = 0xF00035;
constexpr uint32_t STRREF_LOW_INT = 0xF00036;
constexpr uint32_t STRREF_LOW_LEVEL = 0xF00037;
constexpr uint32_t STRREF_LOW_STR = 0xF00038;
constexpr uint32_t STRREF_LOW_WIS = 0xF00039;

// The creature-file flags of a fallen paladin and a fallen ranger: they are barred from the
// items barred to fighters too.
constexpr uint32_t FLAG_FALLEN_PALADIN = 0x200;
constexpr uint32_t FLAG_FALLEN_RANGER = 0x400;
constexpr uint32_t BAR_FIGHTER = 0x800;

struct CRaceBar {
    uint32_t m_bit;
    uint8_t m_race;
    bool m_final; // the check ends at once with 0
};
// The table passes over 0x20000000 and 0x40000000, which ClassBar uses for classes 20, 11 and 21
// in the same word; a new race bit must not collide with a class bit.
constexpr CRaceBar RACE_BARS[] = {
    {0x800000, 2, false}, {0x1000000, 4, false}, {0x2000000, 3, false},  {0x4000000, 5, false},
    {0x8000000, 1, true}, {0x10000000, 6, true}, {0x80000000u, 7, true},
};

// The item's class bit of a class id; 0 for a class the word does not bar.
uint32_t ClassBar(uint8_t classId) {
    // Classes 1 and 19 share a bit, as do 11 and 21. The default 0 matches nothing in the caller's
    // AND, so an unlisted id is not barred.
    switch (classId) {
    case 1:
    case 19:
        return 0x40000;
    case 2:
        return 0x800;
    case 3:
        return 0x80;
    case 4:
        return 0x400000;
    case 5:
        return 0x40;
    case 6:
        return 0x100000;
    case 7:
        return 0x2000;
    case 8:
        return 0x4000;
    case 9:
        return 0x20000;
    case 10:
        return 0x10000;
    case 11:
    case 21:
        return 0x40000000;
    case 12:
        return 0x200000;
    case 13:
        return 0x80000;
    case 14:
        return 0x100;
    case 15:
        return 0x200;
    case 16:
        return 0x1000;
    case 17:
        return 0x8000;
    case 18:
        return 0x400;
    case 20:
        return 0x20000000;
    default:
        return 0;
    }
}

// Whether the classes table knows the class id (ids outside it skip the dual-class first test).
bool InClassTable(uint8_t classId) { return classId >= 1 && classId <= 21; }

} // namespace

// Returns 1 for barred. With word 0x800, class 6 gets past its own bit 0x100000, but if creature
// flag 0x200 is set it is caught by the fighter bit and the result is 1.
int CVanGame::CheckItemNotUsableByClass(uint8_t classId, uint32_t notUsableBy, uint32_t creatureFlags) {
    if ((notUsableBy & ClassBar(classId)) != 0) return 1;
    // A fallen paladin (6) and the fallen ranger's classes (12, 18) lose the fighters' items too.
    const bool fallen = (classId == 6 && (creatureFlags & FLAG_FALLEN_PALADIN) != 0) ||
                        ((classId == 12 || classId == 18) && (creatureFlags & FLAG_FALLEN_RANGER) != 0);
    return fallen && (notUsableBy & BAR_FIGHTER) != 0 ? 1 : 0;
}

// Returns 1 for usable and writes strRef only on a refusal, so the caller must set it beforehand.
int CVanGame::CheckItemUsableByClass(CItem* item, uint8_t classId, uint8_t activeClass, uint8_t inactiveClass,
                                     int inactiveUsable, uint32_t& strRef, uint32_t creatureFlags) {
    if (item == nullptr) return 1;
    const uint32_t word = item->GetNotUsableBy();
    bool usable;
    // Equal classes mean there is no second class to weigh, so the class id alone decides.
    if (activeClass == inactiveClass) {
        usable = CheckItemNotUsableByClass(classId, word, creatureFlags) == 0;
    } else {
        // The bar on the class id itself is final; inactiveUsable can excuse the active class but
        // not this one. For class id 9 with active class 4 and word 0x400000, the first test
        // passes (its bit is 0x20000), then class 4 is barred unless inactiveUsable is set.
        const bool classBarred = InClassTable(classId) && CheckItemNotUsableByClass(classId, word, creatureFlags) != 0;
        usable =
            !classBarred && (inactiveUsable != 0 || CheckItemNotUsableByClass(activeClass, word, creatureFlags) == 0);
    }
    if (usable) return 1;
    strRef = STRREF_NOT_USABLE;
    return 0;
}

int CVanGame::ItemBarredFrom(CGameSprite* creature, CItem* item) const {
    // Every usability record of the item must let the creature use it.
    bool barred = false;
    for (POSITION pos = item->GetUsabilityList().GetHeadPosition(); pos != nullptr;) {
        // Records of another effect type cast to null and are passed over.
        const auto* record = dynamic_cast<const CGameEffectUsability*>(item->GetUsabilityList().GetNext(pos));
        if (record != nullptr && record->CheckUsability(creature) == 0) barred = true;
    }
    const CAIObjectType& type = creature->m_typeAI;
    const uint32_t word = item->GetNotUsableBy();
    if (m_ruleTables.IsUsableByAlignment(word, type.m_alignment) == 0) barred = true;
    for (const CRaceBar& bar : RACE_BARS)
        if ((word & bar.m_bit) != 0 && type.m_race == bar.m_race) barred = true;
    if ((item->GetNotUsableBy2() & static_cast<uint32_t>(creature->GetKitMask())) != 0) barred = true;
    return barred ? 1 : 0;
}

// Returns the string of a failed minimum, or NO_STRING when the creature meets them. After
// charisma, later failures overwrite earlier ones: too low a level, strength and constitution
// together yield STRREF_LOW_CON. CheckItemUsable just compares the result with NO_STRING and
// reports its own general string.
uint32_t CVanGame::ItemMinimumFailed(CGameSprite* creature, CItem* item) {
    const CDerivedStats& stats = creature->GetActiveStats();
    // Charisma is judged first: it ends the check at once.
    if (stats.GetAtOffset(CDerivedStats::OFFSET_CHR) < item->GetMinCHRRequired()) return STRREF_LOW_CHR;
    uint32_t failed = NO_STRING;
    if (stats.GetAverageLevel(creature->m_typeAI.GetClass()) < item->GetMinLevelRequired()) failed = STRREF_LOW_LEVEL;
    const struct {
        short m_stat;
        uint8_t m_minimum;
        uint32_t m_strRef;
    } minimums[] = {
        {CDerivedStats::OFFSET_STR, item->GetMinSTRRequired(), STRREF_LOW_STR},
        {CDerivedStats::OFFSET_STREXTRA, item->GetMinSTRBonusRequired(), STRREF_LOW_STR},
        {CDerivedStats::OFFSET_INT, item->GetMinINTRequired(), STRREF_LOW_INT},
        {CDerivedStats::OFFSET_DEX, item->GetMinDEXRequired(), STRREF_LOW_DEX},
        {CDerivedStats::OFFSET_WIS, item->GetMinWISRequired(), STRREF_LOW_WIS},
        {CDerivedStats::OFFSET_CON, item->GetMinCONRequired(), STRREF_LOW_CON},
    };
    for (const auto& minimum : minimums)
        if (stats.GetAtOffset(minimum.m_stat) < minimum.m_minimum) failed = minimum.m_strRef;
    return failed;
}

int CVanGame::ItemClassAllows(CGameSprite* creature, CItem* item, uint32_t& strRef) {
    const CAIObjectType& type = creature->m_typeAI;
    uint8_t active = 0;
    uint8_t inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    const int inactiveUsable = active != inactive ? type.IsUsableSubClass(inactive, 1) : 0;
    return CheckItemUsableByClass(item, type.GetClass(), active, inactive, inactiveUsable, strRef,
                                  creature->m_baseStats.m_flags);
}

int CVanGame::CheckItemUsable(CGameSprite* creature, CItem* item, uint32_t& strRef, int) const {
    strRef = NO_STRING;
    // The order matters when both pointers are null: no item counts as usable even without a
    // creature.
    if (item == nullptr) return 1;
    if (creature == nullptr) return 0;
    const bool anyItem = creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_USEANYITEM) != 0;
    // The use-any-item stat turns a refusal into 1 but does not clear strRef, so callers must
    // judge by the return value and not by the string.
    const auto answer = [&](int result) { return anyItem ? 1 : result; };
    if (ItemBarredFrom(creature, item) != 0 || ItemMinimumFailed(creature, item) != NO_STRING) {
        strRef = STRREF_NOT_USABLE;
        return answer(0);
    }
    return answer(ItemClassAllows(creature, item, strRef));
}

int CVanGame::CheckItemUsable(int16_t partyIndex, CItem* item, uint32_t& strRef, int flags) const {
    CGameSprite* creature = partyIndex >= 0 && partyIndex < m_nCharacters && partyIndex < MAX_PARTY
                                ? CGameSprite::FindByHandle(m_characterPortraits[partyIndex])
                                : nullptr;
    if (creature == nullptr) {
        strRef = STRREF_NO_CHARACTER;
        return 0;
    }
    if (CheckItemUsable(creature, item, strRef, flags) == 0) return 0;
    if (item == nullptr) return 1;
    uint32_t listed = NO_STRING;
    // This bar lies outside the use-any-item override, so an immune creature is refused the item
    // type whatever that stat says. The lookup may hand back an effect here, which this method
    // then frees.
    CGameEffect* instead = nullptr;
    const bool immune =
        creature->GetActiveStats().m_cImmunitiesItemTypeEquip.OnList(item->GetItemType(), listed, instead);
    delete instead;
    return immune ? 0 : 1;
}
