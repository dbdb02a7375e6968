// CItem: one item instance, an item resource (type 1005, bound by name) with the state of this
// copy, as a creature, a container or a pile holds it: three charge counters, a wear counter and
// the instance flags. For now it holds what the rule queries, the script actions and the area's
// containers read (the item's resource name, its file flags, its charges, wear and flags);
// reading the rest of the item file (its type, abilities, icons, stack size), weight and
// equipping arrive with the creature's items. Main thread only.
#pragma once

#include <cstdint>

#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"

class CGameEffect;
class CGameObject;
class CGameSprite;
class CWeaponIdentification;

// The fields of a 56-byte item ability (Item_ability_st) that the attack, the weapon choice and
// the item uses read, decoded through the bounded reader.
struct CItemAbilityFields {
    // Ability types.
    static constexpr uint8_t TYPE_MELEE = 1;
    static constexpr uint8_t TYPE_RANGED = 2;
    static constexpr uint8_t TYPE_LAUNCHER = 4;
    // Charge depletion: the item vanishes, or turns into its used-up item; 3 leaves a drained
    // ability unusable.
    static constexpr uint16_t DEPLETION_VANISH = 1;
    static constexpr uint16_t DEPLETION_USED_UP_ITEM = 2;
    static constexpr uint16_t DEPLETION_UNUSABLE = 3;
    // Ability flags under which the strength damage bonus applies.
    static constexpr uint32_t FLAG_STRENGTH_DAMAGE = 0x1 | 0x4;

    uint8_t m_type = 0;                   // 0x00
    uint8_t m_typeFlags = 0;              // 0x01
    uint8_t m_placement = 0;              // 0x02
    uint8_t m_alternativeDiceSize = 0;    // 0x03
    uint8_t m_targetType = 0;             // 0x0C
    uint8_t m_targetCount = 0;            // 0x0D
    uint16_t m_range = 0;                 // 0x0E, in search cells
    uint8_t m_launcherKind = 0;           // 0x10: 1 a bow (type 15), 2 a crossbow (27), 3 a sling (18)
    uint8_t m_alternativeDiceCount = 0;   // 0x11
    uint8_t m_speed = 0;                  // 0x12
    uint8_t m_alternativeDamageBonus = 0; // 0x13
    int16_t m_toHitBonus = 0;             // 0x14
    uint8_t m_diceSize = 0;               // 0x16
    uint8_t m_school = 0;                 // 0x17
    uint8_t m_diceCount = 0;              // 0x18
    uint8_t m_secondaryType = 0;          // 0x19
    int16_t m_damageBonus = 0;            // 0x1A
    uint16_t m_damageType = 0;            // 0x1C
    uint16_t m_effectCount = 0;           // 0x1E
    uint16_t m_firstEffect = 0;           // 0x20
    uint16_t m_charges = 0;               // 0x22
    uint16_t m_depletion = 0;             // 0x24
    uint32_t m_flags = 0;                 // 0x26
    uint16_t m_projectile = 0;            // 0x2A

    static CItemAbilityFields Of(const Item_ability_st& ability);
};

class CItem : public CResHelper<CResItem, 1005> {
  public:
    // Bits of m_flags.
    static constexpr uint32_t FLAG_IDENTIFIED = 0x1;

    // An item of that resource with those charges, wear and flags. A name the resource manager
    // does not know leaves the item without a resource (an empty name).
    CItem(const CResRef& name, uint16_t useCount1, uint16_t useCount2, uint16_t useCount3, uint16_t wear,
          uint32_t flags);
    virtual ~CItem();
    // A copy of the instance: the same resource (bound anew), charges, wear and flags.
    CItem(const CItem& other);
    CItem& operator=(const CItem&) = delete;

    // The price of one item of the file in gold (header offset 0x34), and the lore needed to
    // identify it (0x42; 0: always identified); 0 without a readable resource.
    uint32_t GetBaseValue() const;
    uint16_t GetLoreValue() const;
    // The weight of one item of the file (header offset 0x4C); 0 without a readable resource.
    uint32_t GetWeight() const;
    // The item file's flags word (header offset 0x18); 0 without a readable resource.
    uint32_t GetFlagsFile() const;
    // Whether the item file's flags hold every bit of flags; with skipFlagged an item whose file
    // flags have bit 0x1 never does (the script conditions on items read it so).
    bool HasFileFlags(uint32_t flags, bool skipFlagged) const;
    // The use count of ability 0..2; 0 for another number.
    uint16_t GetUsageCount(int ability) const;
    uint16_t GetWear() const { return m_wear; }
    uint32_t GetFlags() const { return m_flags; }

    // -- The item file's abilities.
    // Ability index of the item file (its first byte is the ability's type); null without a
    // readable resource or such an ability. The resource keeps the record.
    const Item_ability_st* GetAbility(int index) const;
    // A new effect (the caller owns it) from effect index of ability, decoded with the source
    // as its source and marked as coming from this item (source type 2, the item's name, the
    // ability's flags). Null when the item, the ability or the effect entry is missing.
    CGameEffect* GetAbilityEffect(int ability, int index, CGameObject* source) const;
    // The item file's type (header offset 0x1C; 36 is a bag); 0 without a readable resource.
    uint16_t GetItemType() const;
    // The item file's two-character animation code (header offset 0x22; for armour a level
    // character and a variant character, 'W' marking mage-type bodies); empty without a
    // readable resource, and a NUL ends it early.
    CString GetAnimationType() const;
    // The string reference of the item's name: the identified name (header offset 0x0C) when the
    // instance is identified (flags bit value 1), else the unidentified name (0x08); 0 without a
    // readable resource.
    uint32_t GetGenericName() const;
    // The item file's inventory icon (header offset 0x3A); empty without a readable resource.
    CResRef GetItemIcon() const;
    // -- Stacks and charges, as the item actions move them.
    // The item file's maximum stack size (header offset 0x38); above 1 for stacking items, 0
    // without a readable resource.
    uint16_t GetMaxStackable() const;
    // Sets the use count of ability 0..2; another number changes nothing.
    void SetUsageCount(int ability, uint16_t count);
    // The number of abilities of the item file; 0 without a readable resource.
    int GetAbilityCount() const;
    // The charges of ability 0..count - 1 of a non-stacking item (ability offset 0x22); 0 for
    // a stacking item and for an ability the file lacks.
    uint16_t GetMaxUsageCount(int ability) const;
    // Every use count (abilities 0..2) set to its ability's charges.
    void Recharge();
    void SetWear(uint16_t wear) { m_wear = wear; }

    // -- Names the item file gives.
    // The weapon proficiency the item trains (header offset 0x31: a proficiency statistic 89..134,
    // or 0); 0 without a readable resource.
    uint8_t GetProficiencyType() const;
    // The classes, races and alignments that may not use it (header offset 0x1E); 0 without a
    // readable resource.
    uint32_t GetNotUsableBy() const;
    // The enchantment (header offset 0x60); 0 without a readable resource.
    uint32_t GetEnchantment() const;
    // The item type, file flags and enchantment as a weapon identity (mask 0); the identity is
    // left as it was without a readable resource.
    void LoadWeaponIdentification(CWeaponIdentification& weapon) const;
    // The number of effects of an ability; 0 without a readable resource or such an ability.
    int GetAbilityEffectCount(int ability) const;

    // The item that replaces this one when it is used up or expires (header offset 0x10);
    // empty without one or without a readable resource.
    CResRef GetUsedUpItemId() const;
    // The picture of the item lying on the ground (header offset 0x44); DEFAULT_GROUND_ICON
    // when the file names none or there is no readable resource.
    CResRef GetGroundIcon() const;
    static constexpr const char* DEFAULT_GROUND_ICON = "GSACK01";

    // -- Equipping, as the creature's equipment records apply their items.
    // The item file's equipping effects join the creature's equipped effects, marked with the
    // slot (their source slot) and the item (their source resource).
    void Equip(CGameSprite& creature, int slot, int flag);
    // Removes and deletes the creature's equipped effects of that slot.
    void Unequip(CGameSprite& creature, int slot, int, int);

    uint16_t m_useCount1;
    uint16_t m_useCount2;
    uint16_t m_useCount3;
    uint16_t m_wear;
    uint32_t m_flags;

  private:
    // A reader over the item file's header placed at offset; an empty one (every read 0)
    // without a readable resource.
    CByteReader Header(size_t offset) const;
};
