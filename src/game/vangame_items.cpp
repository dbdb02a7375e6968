// Which item may go into which equipment slot, by the item's type and its abilities.
#include <cstdint>

#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cimmunities.h"
#include "game/vangame.h"

namespace {

// Refusals, as engine strings.
constexpr uint32_t STRREF_TWO_HANDED = 0xF00013;
constexpr uint32_t STRREF_NO_SUCH_SLOT = 0xF00028;
constexpr uint32_t STRREF_SECOND_LAUNCHER = 0xF00031;
constexpr uint32_t STRREF_QUICK_IDENTIFY = 0xF0003C;
constexpr uint32_t STRREF_NO_ABILITY = 0xF00040;
constexpr uint32_t STRREF_RANGED_OFFHAND = 0xF00042;
constexpr uint32_t STRREF_LAUNCHER_WITH_OFFHAND = 0xF00043;
constexpr uint32_t STRREF_RANGED_WITH_OFFHAND = 0xF00046;
constexpr uint32_t STRREF_WRONG_SLOT = 0xF0004B;
constexpr uint32_t STRREF_SLOT_NO_CHARACTER = 0xF00047;

constexpr uint8_t ABILITY_RANGED = 2;
constexpr uint8_t ABILITY_LAUNCHER = 4;
constexpr uint16_t TYPE_SHIELD = 12;
constexpr uint32_t FILE_TWO_HANDED = 0x2;

// The type is read from the ability's first byte; an item without abilities gives false.
bool HasAbilityOfType(const CItem& item, uint8_t type) {
    for (int index = 0; index < item.GetAbilityCount(); ++index) {
        const Item_ability_st* ability = item.GetAbility(index);
        if (ability != nullptr && ability->m_bytes[0] == type) return true;
    }
    return false;
}

bool OneHandedWeaponType(uint16_t type) { return (type >= 16 && type <= 27) || type == 29 || type == 30; }
// Types 18 and 27 also count as one-handed. CheckItemFitsSlot tests for launchers first in the
// weapon slots, so there these two get the launcher rules; in the shield slot they are treated as
// one-handed and depend on the flag and ability tests.
bool LauncherType(uint16_t type) { return type == 15 || type == 18 || type == 27; }

} // namespace

int CVanGame::CheckItemSlot(CGameSprite* creature, int16_t slot, CItem*& item, uint32_t& reason) {
    reason = 0xFFFFFFFF;
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS) {
        reason = STRREF_NO_SUCH_SLOT;
        return 0;
    }
    // This overload does not look at the equip immunities, which are tested further down. Without
    // a creature, just the fit of item and slot is judged.
    if (creature != nullptr && CheckItemUsable(creature, item, reason, 0) == 0) return 0;
    if (CheckItemFitsSlot(creature, slot, item, reason) == 0) return 0;
    if (creature == nullptr || item == nullptr) return 1;
    // The creature may be barred from equipping this very item or its kind.
    CDerivedStats& stats = creature->GetActiveStats();
    uint32_t listed = 0xFFFFFFFF;
    CGameEffect* instead = nullptr;
    bool immune = stats.m_cImmunitiesItemEquip.OnList(item->GetResRef(), listed, instead);
    delete instead;
    // Cleared because the second lookup is skipped when the first one matched; otherwise the
    // delete below would free the same effect twice.
    instead = nullptr;
    if (!immune) immune = stats.m_cImmunitiesItemTypeEquip.OnList(item->GetItemType(), listed, instead);
    delete instead;
    if (!immune) return 1;
    reason = listed;
    return 0;
}

int CVanGame::CheckItemSlot(int16_t partyIndex, int16_t slot, CItem*& item, uint32_t& reason) {
    CGameSprite* creature = GetPartyMember(partyIndex);
    if (creature == nullptr) {
        reason = STRREF_SLOT_NO_CHARACTER;
        return 0;
    }
    return CheckItemSlot(creature, slot, item, reason);
}

int CVanGame::CheckItemFitsSlot(CGameSprite* creature, int16_t slot, CItem*& item, uint32_t& reason) {
    if (item == nullptr) {
        // A null item stands for an empty slot, which is accepted except for the fist slot; that
        // one refuses items too.
        if (slot != CGameSpriteEquipment::SLOT_FIST) return 1;
        reason = STRREF_WRONG_SLOT;
        return 0;
    }
    const uint16_t type = item->GetItemType();
    const int kind = m_ruleTables.FindItemTypeSlot(type);
    // The worn slot each item type of the worn kinds belongs in.
    static constexpr uint16_t WORN_TYPES[] = {1, 2, 3, 4, 32, 6, 7, 10, 10};
    const auto refuse = [&reason](uint32_t why) {
        reason = why;
        return 0;
    };
    CItem* offhand = creature != nullptr ? creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD] : nullptr;
    // A shield does not count, so it does not hinder launchers or ranged weapons in the weapon
    // slots below.
    const bool offhandWeapon = offhand != nullptr && offhand->GetItemType() != TYPE_SHIELD;
    // WORN_TYPES is indexed by slot, so it needs an entry for each slot up to SLOT_RING_RIGHT.
    if (slot <= CGameSpriteEquipment::SLOT_RING_RIGHT) {
        const bool ring = slot >= CGameSpriteEquipment::SLOT_RING_LEFT;
        // An item also fits when the rule table's kind equals the slot number. Kinds 7 and 8 are
        // interchangeable between the ring slots, so a ring of kind 7 may go on either hand.
        if (type == WORN_TYPES[slot] || kind == slot || (ring && (kind == 7 || kind == 8))) return 1;
        return refuse(STRREF_WRONG_SLOT);
    }
    if (slot == CGameSpriteEquipment::SLOT_SHIELD) {
        if (type == TYPE_SHIELD) return 1;
        if (!OneHandedWeaponType(type)) return refuse(STRREF_WRONG_SLOT);
        if ((item->GetFlagsFile() & FILE_TWO_HANDED) != 0) return refuse(STRREF_TWO_HANDED);
        if (HasAbilityOfType(*item, ABILITY_RANGED) || HasAbilityOfType(*item, ABILITY_LAUNCHER))
            return refuse(STRREF_RANGED_OFFHAND);
        return 1;
    }
    if (slot == CGameSpriteEquipment::SLOT_FIST) return refuse(STRREF_WRONG_SLOT);
    if (slot < CGameSpriteEquipment::SLOT_MISC) {
        if (type == 5 || type == 14 || type == 31) return 1;
        return refuse(STRREF_WRONG_SLOT);
    }
    if (slot <= 17) {
        const bool quickType = type == 0 || type == 8 || type == 9 || type == 11 || type == 13 || type == 35;
        const CResRef name = item->GetResRef();
        if (!quickType || name == CResRef("SCRL75") || name == CResRef("MISC3P") || name == CResRef("MISC86") ||
            item->GetAbilityCount() == 0)
            return refuse(STRREF_WRONG_SLOT);
        // Tested apart from the ability count, so that an item whose first ability is null gets a
        // reason of its own.
        if (item->GetAbility(0) == nullptr) return refuse(STRREF_NO_ABILITY);
        const bool identified = (item->m_flags & CItem::FLAG_IDENTIFIED) != 0;
        // Which flag blocks the item depends on its state: 0x200 once identified, 0x100 before. An
        // unidentified item with just 0x200 set is accepted.
        if ((item->GetFlagsFile() & (identified ? 0x200u : 0x100u)) != 0) return refuse(STRREF_QUICK_IDENTIFY);
        return 1;
    }
    if (slot < CGameSpriteEquipment::SLOT_WEAPON) return 1;
    if (LauncherType(type)) {
        // Refuses a second launcher of the same type; a type 15 held beside a type 18 is allowed.
        // The target slot is skipped so that a launcher does not block its own replacement, and a
        // null creature ends the loop at once.
        for (int16_t weapon = CGameSpriteEquipment::SLOT_WEAPON; weapon < CGameSpriteEquipment::SLOTS && creature;
             ++weapon) {
            const CItem* held = creature->m_equipment.m_items[weapon];
            if (weapon != slot && held != nullptr && held->GetItemType() == type) return refuse(STRREF_SECOND_LAUNCHER);
        }
        if (offhandWeapon) return refuse(STRREF_LAUNCHER_WITH_OFFHAND);
        return 1;
    }
    if (OneHandedWeaponType(type)) {
        // Ranged is tested before launcher, so an item with both abilities reports
        // STRREF_RANGED_WITH_OFFHAND.
        if (offhandWeapon && HasAbilityOfType(*item, ABILITY_RANGED)) return refuse(STRREF_RANGED_WITH_OFFHAND);
        if (offhandWeapon && HasAbilityOfType(*item, ABILITY_LAUNCHER)) return refuse(STRREF_LAUNCHER_WITH_OFFHAND);
        return 1;
    }
    // Reached by types in neither list, such as 12 or 28.
    return refuse(STRREF_WRONG_SLOT);
}
