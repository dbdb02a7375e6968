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
