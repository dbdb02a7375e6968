// CItem: one item instance, an item resource (type 1005, bound by name) with the state of this
// copy, as a creature, a container, a pile or a store hands it out: three charge counters, a wear
// counter and the instance flags, the usability effects decoded from the file and the two swing
// sounds. Construction resolves random-treasure placeholders and the count and gold shorthands
// of item names; the instance answers its charges and weight, applies and removes its equipping
// effects and paper-doll layers on a creature, makes its abilities' effects and says who may use
// it (citem_usability.cpp). The header, ability and effect tables are read in place through the
// resource's bounded accessors; an instance without a resource answers 0, an empty name or -1
// and does nothing. Main thread only.
#pragma once

#include <cstdint>

#include "audio/QuSound.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"
#include "effect/cgameeffectusabilitylist.h"

class CGameEffect;
class CGameObject;
class CGameSprite;
class CWeaponIdentification;
struct CCreatureFileItem;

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
    // Ability flag: the charges recharge, so a store counts them as full.
    static constexpr uint32_t FLAG_RECHARGES = 0x800;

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
    // 0x2C: the six animation values: the slash, backslash and jab weights in percent, then the
    // bow, crossbow and sling markers.
    uint16_t m_animationValues[6] = {};

    static CItemAbilityFields Of(const Item_ability_st& ability);
};

class CItem : public CResHelper<CResItem, 1005> {
  public:
    // Bits of m_flags.
    static constexpr uint32_t FLAG_IDENTIFIED = 0x1;
    // Item file flags: the equipping effects carry bit 31, two-handed, and the off-hand bit an
    // item in the other hand takes away.
    static constexpr uint32_t FILE_FLAG_EFFECTS_BIT31 = 0x1;
    static constexpr uint32_t FILE_FLAG_TWO_HANDED = 0x2;
    static constexpr uint32_t FILE_FLAG_OFFHAND = 0x1000;
    // Item types the rules name.
    static constexpr uint16_t TYPE_SHIELD = 12;
    static constexpr uint16_t TYPE_BAG = 36;
    // The kinds of paper-doll layer an item changes (TranslateAnimationType).
    static constexpr int ANIMATIONTYPE_OTHER = 0;
    static constexpr int ANIMATIONTYPE_ARMOR = 1;
    static constexpr int ANIMATIONTYPE_HELMET = 2;
    static constexpr int ANIMATIONTYPE_SHIELD = 3;
    static constexpr int ANIMATIONTYPE_WEAPON = 4;
    // The off-hand slot, and the flag its weapon layer carries.
    static constexpr int SLOT_OFFHAND = 9;
    static constexpr uint32_t OFFHAND_LAYER_FLAG = 0x400;
    // What the equipping effects carry: flag bit 3, caster level 10, source type 2.
    static constexpr uint32_t EQUIP_EFFECT_FLAG = 0x8;
    static constexpr int32_t EQUIP_CASTER_LEVEL = 10;
    static constexpr int32_t SOURCE_ITEM = 2;
    // What a specialist takes off the saving throws against its own school's item effects.
    static constexpr int32_t SPECIALIST_SAVE_PENALTY = 2;
    // Shorthand results: a pile of gold.
    static constexpr const char* GOLD_ITEM = "MISC07";
    static constexpr const char* DEFAULT_GROUND_ICON = "GSACK01";
    // Wear above this is an expiry hour (wear - WEAR_EXPIRY_BASE); 1..WEAR_EXPIRY_BASE days.
    static constexpr uint16_t WEAR_EXPIRY_BASE = 255;
    // The random source of the placeholder rolls: RANDOM when a test or tool sets it, else
    // rand().
    static inline int (*RANDOM)() = nullptr;

    // An empty instance: usage counts 1, 1, 1, wear 0, flags 0, no resource.
    CItem();
    // An instance from a creature file's item entry.
    explicit CItem(const CCreatureFileItem& entry);
    // An instance of that resource (placeholders and shorthands resolved) with those charges,
    // wear (1..255 days become an expiry) and flags. A name the resource manager does not know
    // leaves the instance empty.
    CItem(const CResRef& name, uint16_t useCount1, uint16_t useCount2, uint16_t useCount3, uint16_t wear,
          uint32_t flags);
    virtual ~CItem();
    // A copy: the source's name resolved and bound anew, its charges as they are, its wear
    // converted again, its flags; the usability list rebuilt, no swing sounds.
    CItem(const CItem& other);
    CItem& operator=(const CItem&) = delete;

    // Demands the resource; true when the instance has one.
    bool Demand() const;
    // Binds the instance to another item resource (the expansion's form of an item, say): its
    // counts, wear and flags stay, its ability count and usability list follow the new resource.
    // A name the resource manager does not know leaves it without a resource and name.
    void SetResRef(const CResRef& name, int = 0);
    // Resolves placeholders ("RNDTRES", the RND* families) and the shorthands ("*" alone, a
    // name with "*count", a gold amount) of name and binds the result; usage count 0 may change.
    void ResolveRandomItem(const CResRef& name);
    // The 20-byte entry of the instance: name, wear as stored, the three usage counts, flags.
    CCreatureFileItem GetItemFile() const;
    // Stores the wear, turning 1..255 days into an absolute expiry hour plus 255.
    void SetWear(uint16_t wear);
    uint16_t GetWear() const { return m_wear; }
    uint32_t GetFlags() const { return m_flags; }

    // -- Header values; each answers 0 (or as said) without a resource.
    uint16_t GetItemType() const;
    // The identified name when the instance is identified, else the generic one (strrefs).
    uint32_t GetGenericName() const;
    uint32_t GetFlagsFile() const;
    // Whether the item file's flags hold every bit of flags; with skipFlagged an item whose file
    // flags have bit 0x1 never does (the script conditions on items read it so).
    bool HasFileFlags(uint32_t flags, bool skipFlagged) const;
    // The classes, races and alignments that may not use it, and the kits (A<<24|B<<16|C<<8|D).
    uint32_t GetNotUsableBy() const;
    uint32_t GetNotUsableBy2() const;
    CResRef GetItemIcon() const;
    // The ground picture; DEFAULT_GROUND_ICON when the file names none or without a resource.
    CResRef GetGroundIcon() const;
    uint16_t GetMaxStackable() const;
    uint32_t GetBaseValue() const;
    uint16_t GetLoreValue() const;
    // The identified description when identified and it is not -1, else the generic one; -1
    // without a resource.
    uint32_t GetDescription() const;
    CResRef GetDescriptionPicture() const;
    // The item that replaces this one when its charges are spent or it expires.
    CResRef GetUsedUpItemId() const;
    // The weight of the instance: per piece, times the pieces for a stack.
    uint32_t GetWeight() const;
    uint8_t GetMinLevelRequired() const;
    uint8_t GetMinSTRRequired() const;
    uint8_t GetMinSTRBonusRequired() const;
    uint8_t GetMinINTRequired() const;
    uint8_t GetMinDEXRequired() const;
    uint8_t GetMinWISRequired() const;
    uint8_t GetMinCONRequired() const;
    uint8_t GetMinCHRRequired() const;
    // The weapon proficiency the item trains (a proficiency statistic 89..134, or 0).
    uint8_t GetProficiencyType() const;
    uint32_t GetEnchantment() const;
    // The item type, file flags, 0 and the enchantment as a weapon identity; left as it was
    // without a resource.
    void LoadWeaponIdentification(CWeaponIdentification& weapon) const;

    // -- Charges.
    // The header's number of abilities (cached); 0 with an empty name, the cached count with a
    // name but no resource.
    int GetAbilityCount() const;
    // Usage counts by ability: 1 and 2 their own, 0 and every further index below the ability
    // count usage count 0 (a stack's pieces); 0 for a negative index or one past both.
    uint16_t GetUsageCount(int index) const;
    // The charges of ability index of a non-stacking item; 0 otherwise.
    uint16_t GetMaxUsageCount(int index) const;
    // Sets a usage count, mapped as GetUsageCount reads it (another index changes nothing); a
    // value with bit 15 set is stored as 0.
    void SetUsageCount(int index, uint16_t value);
    // Every usage count (abilities 0..2) set to its ability's charges.
    void Recharge();

    // -- Abilities and effects.
    // The ability record; null out of range, for type 0 or without a resource.
    const Item_ability_st* GetAbility(int index) const;
    // The number of effects of an ability; 0 without the ability.
    int GetAbilityEffectCount(int ability) const;
    // A new effect (the caller owns it) for effect n of an ability, stamped with the ability's
    // school, secondary type and flags, the item as source (type 2), caster level 10, and a
    // save bonus lowered by 2 for a specialist user of that school; null out of range.
    CGameEffect* GetAbilityEffect(int ability, int n, CGameObject* user) const;
    // Rebuilds or empties the usability list (the equipping effects of opcode 319).
    void LoadUsability();
    void DeleteUsability();
    const CGameEffectUsabilityList& GetUsabilityList() const { return m_usabilityList; }

    // -- Equipment and appearance.
    // Puts the item on: its paper-doll layer through the creature's animation and, unless
    // animationOnly, its equipping effects (stamped and placed by timing). Guarded against
    // re-entry on the creature; an equip-again request raised meanwhile redraws the item.
    void Equip(CGameSprite& creature, int slot, int animationOnly);
    // Takes it off: the equal equipped effects go (unless animationOnly) and the layer resets.
    void Unequip(CGameSprite& creature, int slot, int processNow, int animationOnly);
    // The paper-doll kind (ANIMATIONTYPE_*) and its code (at most two characters).
    int TranslateAnimationType(CString& code, const CGameSprite* creature) const;
    // The two animation code characters, the first in the high byte; 0 without a resource.
    uint16_t GetAnimationType() const;
    // Those characters as text, ending at the first zero ("2A", "S", or empty).
    CString GetAnimationCode() const;
    // Overwrites the code characters in the loaded resource: every instance sees the change.
    void SetAnimationType(uint8_t first, uint8_t second);
    // The inventory slot kind of the item.
    int GetInventorySlotType() const;

    // -- Usability and description (citem_usability.cpp).
    // Who may or may not use the item, as the interface shows it; empty when nothing is said.
    CString GetUsabilityText() const;
    // Pushes the item's table on the Lua stack (left there for the caller).
    void PushToLua(int noDescription) const;
    // Sets the swing sounds by item type.
    void DecodeUseSound();

    uint16_t m_useCount1;
    uint16_t m_useCount2;
    uint16_t m_useCount3;
    uint16_t m_wear;
    uint32_t m_flags;
    // The cached ability count, refreshed whenever a charge query demands the resource.
    mutable int m_nAbilities = 0;
    // The swing sounds and how many are in use (0, 1 or 2).
    CSound m_useSound[2];
    uint16_t m_nUseSounds = 0;

  private:
    // Construction's shared steps after the counts are set: resolve and bind name, raise the
    // counts of a stack (raiseStacks), store wear and flags, cache the ability count, rebuild
    // the usability list, mark identified when no lore is needed.
    void Build(const CResRef& name, bool raiseStacks, uint16_t wear, uint32_t flags);
    // A reader over the header placed at offset; an empty one (every read 0) without a
    // resource.
    CByteReader Header(size_t offset) const;
    CResRef HeaderResRef(size_t offset) const;
    static int Random();

    CGameEffectUsabilityList m_usabilityList;
};
