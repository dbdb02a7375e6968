// The creature object CGameSprite: a scriptable object (CGameAIBase) of type TYPE_SPRITE. For
// now it holds what the object base, the areas, the party group and the rule queries read of a
// creature: its state word, its place in the party group, the fields a group order writes, its
// statistics block as stored in its file (flags, colours, kit), its derived statistics and
// their temporary copy, its live and start identities, and the experience limits of new
// characters, which the game session takes from its start-area table
// (CVanGame::SetStartArea2DA). Creature files, movement, effects and the creature's own AI
// update arrive with the creature subsystems. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/objanimation.h"
#include "area/cpathsearch.h"
#include "audio/QuSound.h"
#include "core/QuTlkTbl.h"
#include "core/list_p.h"
#include "creature/cbuttondata.h"
#include "creature/ccreaturefile.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/cgamestatssprite.h"
#include "creature/cobjectmarker.h"
#include "creature/cspell.h"
#include "effect/cbouncelist.h"
#include "effect/cgameeffectlist.h"
#include "effect/cpersistanteffect.h"
#include "object/cgameaibase.h"
#include "object/cgamedialog.h"
#include "script/caiobjecttype.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"

class CAIScript;
class CBlood;
class CSearchRequest;
class CSearchBitmap;
class CVisibilityMap;
struct CAreaFileCreature;
struct SAreaFileCreatureWrapper;
class CGameSprite;
class CItem;
class CProjectile;
class CSpell;
class CWeaponIdentification;
struct CWildSurge;
class CVariableHash;
class CGameContainer;
class CRuleTables;
class CGameTrigger;
class CMoveList;
struct CSavedGamePartyCreature;
struct SSavedGamePartyCreatureReferenceWrapper;

// The items a creature carries, one per slot (owned; null when empty), and the selected weapon.
class CGameSpriteEquipment {
  public:
    static constexpr int16_t SLOT_AMULET = 0;
    static constexpr int16_t SLOT_ARMOR = 1;
    static constexpr int16_t SLOT_BELT = 2;
    static constexpr int16_t SLOT_BOOTS = 3;
    static constexpr int16_t SLOT_CLOAK = 4;
    static constexpr int16_t SLOT_GAUNTLETS = 5;
    static constexpr int16_t SLOT_HELMET = 6;
    static constexpr int16_t SLOT_RING_LEFT = 7;
    static constexpr int16_t SLOT_RING_RIGHT = 8;
    static constexpr int16_t SLOT_SHIELD = 9;
    static constexpr int16_t SLOT_FIST = 10;
    static constexpr int16_t SLOT_AMMO = 11;
    static constexpr int16_t SLOT_MISC = 15;
    static constexpr int16_t SLOT_INVENTORY_FIRST = 18;
    static constexpr int16_t SLOT_INVENTORY_LAST = 33;
    static constexpr int16_t SLOT_WEAPON = 35;
    static constexpr int16_t SLOTS = 39;

    CGameSpriteEquipment();
    // Deletes the items.
    ~CGameSpriteEquipment();
    CGameSpriteEquipment(const CGameSpriteEquipment&) = delete;
    CGameSpriteEquipment& operator=(const CGameSpriteEquipment&) = delete;

    CItem* m_items[SLOTS];
    // Whether no slot but the fist holds an item.
    bool CarriesOnlyFist() const;
    uint8_t m_selectedWeapon;
    uint8_t m_selectedWeaponAbility;

    // -- The slot table and item records of the creature file (objcreature_equipment.cpp).
    static constexpr int16_t SLOT_LAST_MISC = 34; // the slot a selected-weapon word of -1 names
    static constexpr uint16_t NO_WEAPON = 1000;
    static constexpr uint16_t NO_ITEM = 0xFFFF;
    // The slot each word 0..37 of the slot table fills.
    static int16_t SlotOfWord(int word);

    // Fills the slots from a slot table and count item records (the caller has bounded both by
    // its image): the fist (the monk's through SetMonkAbilities for class 20); with cursorFirst,
    // record 0 as the held item; then each word's record, the worn slots equipped; "T2..." names
    // in the quick and inventory words are treasure tables whose rows fill the first free slots
    // from 15; the selected weapon and its launcher. A word naming no record is set to 0xFFFF in
    // table.
    void Unmarshal(CCreatureFileEquipment* table, const CCreatureFileItem* items, unsigned int count,
                   CGameSprite* owner, int cursorFirst);
    // Fills table and returns a new array of item records (the caller frees it with delete[];
    // null for none) and their count: the held item first when cursorItem, then the worn slots,
    // weapons, quivers and slots 15..34 in the table's order. Export (forSave 0) leaves out items
    // of type 36. The fist is never written.
    void Marshal(CCreatureFileEquipment* table, CCreatureFileItem** items, unsigned int* count, int forSave,
                 int cursorItem);
    // Deletes every item (the worn slots unequipped first with unequip) and the held item, and
    // selects the fist.
    void ClearMarshal(int unequip);
    void ClearMarshal() { ClearMarshal(0); }

    // The item held on the mouse cursor when the creature was read (owned); written back as the
    // first item record.
    CItem* m_heldItem = nullptr;
    CGameSprite* m_owner = nullptr;
};

// A colour split into its components, each 0..255.
struct rgb {
    int32_t red;
    int32_t green;
    int32_t blue;
};

class CGameSprite : public CGameAIBase {
  public:
    // The experience a new character starts with, and the most it may gain, in the main
    // campaign and in the expansion. Program-wide; the start-area table replaces them.
    static uint32_t EXPERIENCE_STARTING;
    static uint32_t EXPERIENCE_CAP;
    static uint32_t EXPERIENCE_STARTING25;
    static uint32_t EXPERIENCE_CAP_KV2;

    // The colours a player may choose for a colour range (gradient numbers, rows of the range
    // gradients): clothing for the minor and main cloth ranges, skin and hair. Program-wide.
    static constexpr int CLOTH_COLOR_COUNT = 126;
    static constexpr int SKIN_COLOR_COUNT = 52;
    static constexpr int HAIR_COLOR_COUNT = 33;
    static int CLOTH_COLORS[CLOTH_COLOR_COUNT];
    static int SKIN_COLORS[SKIN_COLOR_COUNT];
    static int HAIR_COLORS[HAIR_COLOR_COUNT];
    // The length of a range's list (ranges 1, 2, 3 and 6); -1 for a range without one.
    static int GetColorCount(int range);
    // A range's list; null for a range without one.
    static int* GetColorArray(int range);
    // Orders the three lists by hue (greys first, then whole degrees ascending, list order kept
    // among equals). Each game set-up calls it, so the positions the interface shows are
    // positions in the sorted lists.
    static void SortColors();
    // The first position of the creature's colour of the range in the range's list; -1 for a
    // range without a list or a colour not in it.
    int GetColorArrayIndex(int range) const;
    // Chooses entry index (clamped to the list) of the range's list: stores it, recolours the
    // body unless an effect forces that range, tells the other machines and refreshes
    // characters[id].colors. Ranges without a list (other than 1, 2, 3, 6) change nothing.
    void SetColor(int range, int index);
    // Writes "colors" (hair, skin, major, minor: positions in the lists, -1 when not there) into
    // the Lua table on top of the stack; nothing when the top is no table.
    void SetLuaColors() const;

    // Bits of the state word.
    static constexpr uint32_t STATE_PANIC = 0x4;
    static constexpr uint32_t STATE_DEAD = 0x800;
    // Bit of the statistics block's flags: travelling between areas.
    static constexpr uint32_t FLAG_IN_TRANSIT = 0x4000;
    static constexpr uint32_t STATE_PETRIFIED = 0x80;
    static constexpr uint32_t STATE_HASTED = 0x8000;
    static constexpr uint32_t STATE_SLOWED = 0x10000;
    // Sound string references a creature keeps (the voice set of its file).
    static constexpr int SOUND_SLOTS = 100;
    // The base morale a calmed creature returns to, and the morale AI levels.
    static constexpr uint8_t MORALE_BASE = 10;
    static constexpr int32_t MORALEAI_PANIC = 1;
    static constexpr int32_t MORALEAI_SHAKEN = 2;
    static constexpr int32_t MORALEAI_CAUTIOUS = 3;
    static constexpr int32_t MORALEAI_AGGRESIVE = 4;
    static constexpr int32_t MORALEAI_COCKY = 5;
    // The countdown a group order gives a member before its own AI may take over again.
    static constexpr int16_t USER_OVERRIDE_COUNT = 75;

    // A living creature outside any area and any group: the scriptable base with the type
    // TYPE_SPRITE. The creature's identity stays NOT_SPRITE until its file gives it one.
    CGameSprite();
    ~CGameSprite() override;

    // Whether the state word marks the creature dead.
    bool IsDead() const { return (m_generalState & STATE_DEAD) != 0; }
    // Whether the creature is drawn as living and can be picked: not dead.
    bool Animate() const { return !IsDead(); }

    // The state word of the creature's statistics in force (0x800 dead, 0x80 petrified).
    uint32_t m_generalState;
    // The creature's entry in the party group; null when it is not a member.
    POSITION m_groupPosition;
    // The region a group order sent the creature to; -1 for none.
    int32_t m_groupTriggerId;
    // Updates before the creature's own AI may override a group order.
    int16_t m_nUserOverride;
    // The destination marker of a group move and whether it is shown.
    CPoint m_ptDestMarker;
    uint8_t m_bShowDestMarker;
    // The creature's facing, 0..15 (0 south, 4 west, 8 north, 12 east).
    int16_t m_nDirection;

    // The creature a handle names in the object table; null for -1, for a stale handle or one
    // that names nothing, and for an object that is no creature. The table keeps the creature.
    static CGameSprite* FindByHandle(int32_t handle);

    // The statistics in force: the derived block once it is complete, its copy from before the
    // rebuild while effects rebuild it.
    CDerivedStats& GetActiveStats() { return m_derivedStatsReady != 0 ? m_derivedStats : m_tempStats; }
    const CDerivedStats& GetActiveStats() const { return m_derivedStatsReady != 0 ? m_derivedStats : m_tempStats; }

    // The 32-bit kit value of the statistics block (0x4000 plus a kit list row, or one kit flag).
    uint32_t GetKit() const { return m_baseStats.GetKit(); }
    // The kit bits: the kit value itself when it is a flag (bit 0x4000 clear); 0x4000 for the
    // plain 0x4000; for a kit list row, that row's unusable mask in the game's kit list (column
    // KITLIST_UNUSABLE read as hexadecimal, the table's default value outside it; 0 without a
    // game). Bit 0x10 marks the Inquisitor, 0x200000 the Blade, bit 31 the wild mage.
    int GetKitMask() const;
    // The kit bit that makes the rest of the kit value a "KitList" row.
    static constexpr uint32_t KIT_LIST_ROW = 0x4000;

    // The statistics block exactly as the creature file stores it; zero for a new creature.
    CCreatureFileHeader m_baseStats{};
    // The statistics with every effect applied, and the copy kept while they are rebuilt.
    CDerivedStats m_derivedStats;
    CDerivedStats m_tempStats;
    // Nonzero while m_derivedStats is complete.
    int32_t m_derivedStatsReady = 1;
    // The creature's identity now, and as it was loaded (ResetAIType restores the latter). Their
    // instance is the creature's handle.
    CAIObjectType m_liveTypeAI;
    CAIObjectType m_startTypeAI;

    // -- Identities, presence, variables and items, as the script actions read and change them.
    using CGameObject::SetAIType;
    // Sets the current identity and, with the flags, the live and the reset identity.
    void SetAIType(const CAIObjectType& type, int setLive, int setReset);
    // Copies the reset identity over the current and the live one; the live one keeps its own
    // general type.
    void ResetAIType();
    // Changes a base statistic (the ids whose fields the creature file holds, at the field's
    // width): mode 1 adds, any other mode replaces; the effects are then processed again, so the
    // statistics the field loads follow. ACTION_DONE; ACTION_ERROR and no change for any other id.
    int16_t SetAtOffset(uint32_t stat, uint32_t value, uint32_t mode);
    // The slot (0..38) of the first item, in slot order, of that resource name (case ignored),
    // after skipping skip matches; equippedOnly leaves out the personal inventory and the magic
    // weapon (18..34), selectedWeaponOnly the weapon slots 35..38 but the selected one. -1 when
    // none.
    int16_t FindItemPersonal(const CString& name, int skip, int equippedOnly, int selectedWeaponOnly) const;
    // -- Bags (objcreature_bags.cpp): carried items of type 36, whose contents are the store of
    // the bag item's name, reached through the session's store operations; bags in slot order.
    // The slot of the bag that holds the n-th copy (n at least 1; only identified copies with
    // identifiedOnly) of the item; -1 when the bags hold fewer.
    int16_t FindItemBags(const CString& name, int n, int identifiedOnly) const;
    // The copies of the item in every bag.
    int32_t CountItemBags(const CString& name) const;
    // Takes up to count copies out of the bags (bagSlot -1: bag by bag, each asked for what is
    // still missing, at most 0xFFFE at a time; else only that slot's bag); the number taken.
    int32_t TakeItemBags(const CString& name, int count, int16_t bagSlot) const;
    // The first bag whose copy of the item can be drained of amount charges of ability 0..2
    // drains it: 1, or 0 when none holds the item.
    int DrainChargesFromBags(const CString& name, int amount, int16_t ability) const;
    // An item of that name taken out of the first bag that yields one (the caller owns it); null
    // when no bag holds one.
    CItem* GetItemBags(const CString& name) const;
    // Whether the item GetItemBags would take out may leave its owner (ItemMovable), read
    // without taking it; false when no bag holds one.
    bool BagItemMovable(const CString& name) const;
    // Puts an item into a carried bag (bagSlot -1: the first bag in slot order whose store takes
    // it, else only that slot's bag): the store's result, 0 when no bag took it. The item stays
    // the caller's.
    int AddItemBags(CItem* item, int16_t bagSlot) const;
    // Replaces oldName by newName in the bag of bagSlot: the store's result, 0 when that slot
    // holds no bag.
    int ReplaceItemBags(const CString& oldName, const CString& newName, int16_t bagSlot) const;
    // Deletes every carried bag (unequipped first); a selected bag leaves the fist selected.
    void RemoveBags();
    // Non-zero for a dead creature that stands in no area any more; 0 otherwise.
    int IsDeadOutsideArea() const { return IsDead() && m_pArea == nullptr ? 1 : 0; }

    int32_t m_active = 1; // present by its schedule: only an active creature can be targeted
    int32_t m_activeAI = 1;
    int32_t m_activeImprisonment = 1;
    CVariableHash* m_localVariables; // "LOCALS"; owned
    CGameSpriteEquipment m_equipment;
    CPoint m_destination = CPoint(-1, -1); // the home point its random walk keeps to
    int32_t m_nMoraleFailure = 0;          // the morale-failure state; 0 none
    int32_t m_nMoraleAI = 0;               // MORALEAI_PANIC .. MORALEAI_COCKY once set; 0 before

    // -- What script conditions read of a creature.
    // Whether it sees invisible creatures: by its derived see-invisible statistic, and always
    // while a cut-scene holds the interface.
    bool GetCanSeeInvisible() override;
    // The number of items of that resource name (case ignored) in the creature's slots: a
    // stacking item counts its stack size (use count 0), any other one 1.
    int32_t CountItemPersonal(const CString& name) const;
    // Whether a weapon slot 35..38 holds an item of that item type.
    bool HasWeaponType(uint16_t type) const;
    // SETITEMFLAGS: the first slot whose item the current action's string names gets the mask
    // (first integer) set in its instance flags for a non-zero mode (second integer), cleared
    // for 0. ACTION_DONE, or ACTION_ERROR when no item has the name.
    int16_t SetItemFlags();
    // used = the filled slots of the personal inventory (18..33), total = its size.
    void GetNumInventoryPersonalSlots(int& used, int& total) const;
    // The item file flag that keeps an item from DestroyItemInSlot when protection is asked.
    static constexpr uint32_t ITEM_FLAG_PROTECTED = 0x01000000;
    // Empties the slot (unequipped, the item handed to the session's disposable items, the other
    // machines told, the most damaging melee weapon chosen for a selected one) unless respect is
    // set and the item is protected, which leaves everything as it is; otherwise, even for an
    // empty slot, every quick button of the slot is emptied and the action bar refreshed.
    void DestroyItemInSlot(int16_t slot, int respect);
    // The action-bar refresh after a change of items, spells or abilities: when this creature
    // alone is selected and the bar shows no pick list (101..106, 111), it returns to its saved
    // state.
    void RefreshActionBar();
    // Whether an item in the slots has file flags holding every bit of flags; with skipFlagged,
    // items whose file flags have bit 0x1 are not considered.
    bool HasItemWithFlag(uint32_t flags, int skipFlagged) const;
    // Whether an item of that item type is carried; with equippedOnly, only where it is in use:
    // the worn slots 0..9 and 11..17, and the fist and weapon slots 34..38 only when selected.
    bool HasItemTypeEquiped(uint16_t type, uint8_t equippedOnly) const;

    int16_t m_nHappiness = 0;  // how content a party member is with the party
    uint8_t m_nModalState = 0; // the modal action it keeps up (searching, singing ...); 0 none
    // Where the last move action was headed; (-1, -1) before one.
    CPoint m_ptMoveDestination = CPoint(-1, -1);
    // -- Saving-throw rolls and personal space, as the spell protection check reads them.
    // Indices of the saving-throw rolls.
    static constexpr int SAVE_DEATH = 0;
    static constexpr int SAVE_WANDS = 1;
    static constexpr int SAVE_POLY = 2;
    static constexpr int SAVE_BREATH = 3;
    static constexpr int SAVE_SPELL = 4;
    // The stored d20 results (1..20) of the five saves; the effect processing rolls them anew.
    uint8_t m_savingThrowRolls[5] = {1, 1, 1, 1, 1};
    // The footprint on the search map: the animation object's (its override while set).
    uint8_t GetPersonalSpace() const { return m_animation.GetPersonalSpace(); }
    // The occupant kind it is counted as on the search map: kind 1 (non-zero) may be bumped
    // aside, so a bumping mover's path search prices it instead of walking around it.
    int32_t m_bBumpable = 0;
    // Set when a door opened: the next sight update looks at everything again, not only at
    // what a step changed.
    int32_t m_bForceSightRefresh = 0;

    // -- A creature from its creature file, the file written back, its scripts and name.
    // The full constructor: a creature read from size bytes of a creature file image (a missing
    // file gives none: size 0 is never read), entered in the object table, with the values of
    // its area record (or 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, (-1, -1), 0 without one); facing is
    // handed to the animation; loadScripts non-zero loads the five scripts the file names.
    CGameSprite(const uint8_t* data, int size, uint16_t spawnedMarker, uint32_t removalTime, uint16_t moveRestriction,
                uint16_t moveToObjectRestriction, uint32_t schedule, CPoint destination, uint16_t facing,
                int loadScripts);
    // The resource name the creature was loaded under; a name beginning with '*' keeps the
    // first letter '*'.
    void SetResRef(const CResRef& resRef);

    // -- The creature as an area file's actor record holds it (objcreature_area.cpp).
    // Takes the record's remaining fields: the script name (with FLAG_SCRIPT_NAME), the
    // remembered first letter of the resource name, the dialogue, the scripts named at the
    // override, general, class, race, default and specifics levels (leading blanks removed; an
    // empty name keeps the creature's own), the talk count and, while the creature's name string
    // reference is -1, the displayed name.
    void LoadAreaInformation(const CAreaFileCreature* record);
    // A new actor record and the creature's image (the wrapper owns both): position clamped into
    // 100 pixels around its area (a creature outside is moved there and its flight ends; one in
    // no area is written, and stays, at (0, 0) of the master area), destination, kept value, facing, removal time in
    // game seconds, restrictions, schedule as the file holds it, talk count, specifics script, the resource name with
    // "*" first and the displayed name; the writer fills the data offset.
    void Marshal(SAreaFileCreatureWrapper* out);
    // Whether the player may give the creature orders now (1) or not (0), the first failing test
    // deciding: AI on and not imprisoned; with allowRemote 0 in a multiplayer game, controlled by
    // the local player; not dead and not unselectable; on the good side (EA up to
    // EA_GOODCUTOFF); not panicking, stunned, helpless, frozen or petrified, and no morale failure
    // running; not in an active berserk; awake; charmed only by the player (EA_CHARMED or
    // EA_CONTROLED); not feeble-minded or confused; and in a time stop only the caster and the
    // creatures immune to it. The states are those of the statistics in force.
    int Orderable(int allowRemote) const;
    // How often the party has talked to the creature.
    uint32_t m_nTimesTalkedTo = 0;

    // The dice the creature draws from: rand() unless a test puts another source here.
    static inline int (*RANDOM)() = nullptr;
    static int Random();

    // Reads an image into the creature (objcreature_file.cpp). An image shorter than the
    // 724-byte header is refused with a logged error and leaves the creature empty; sections,
    // records and memorized spells that do not lie wholly inside the image are not read.
    // Returns ProcessEffectList(1).
    int Unmarshal(const uint8_t* data, int size, uint16_t facing);
    // Whether the bytes are a whole creature file of this game: the "CRE V1.0" header and every
    // section its header counts wholly inside them. Unmarshal still makes what it can of lesser
    // bytes; the imports ask first, so that a character cut short or of another game is refused
    // rather than taken in part. False, with the reason in words for the player in *why (one of
    // the two texts below) when why is not null.
    static bool IsWholeCreatureFile(const uint8_t* data, size_t size, const char** why);
    static constexpr char FILE_CUT_SHORT[] = "is cut short";
    static constexpr char FILE_OF_ANOTHER_GAME[] = "is of another game";
    // A new image (the caller frees *data with delete[]), its size and the current facing.
    // forSave 1 for saved games and area files, 0 for character export.
    void Marshal(uint8_t** data, int* size, uint16_t* facing, uint8_t forSave);
    // Empties everything Unmarshal fills: spells, items (unequipped with unequip), the statistics
    // block, effects and the dream script.
    void ClearMarshal(int unequip);

    // Loads the override, class, race, general and default scripts the statistics block names
    // (objcreature_scripts.cpp); the area and specifics slots are emptied.
    void UnmarshalScripts();
    // Installs a script (which may be null) at a level and keeps its name where the creature
    // file or the specifics name stores it; level 3 and levels above 7 change nothing.
    void SetScript(int16_t level, CAIScript* script) override;
    // The display name: the text of the long-name string reference.
    void UnmarshalStrRefs();

    // -- What the creature rules, combat and effects give the creature file for now.
    // A monk's fist and base numbers by its average level A: the fist item of A in the fist
    // slot (equipped when the fist is the selected weapon), a base missile armour modifier of
    // -(A / 3) and one attack. Nothing for any other class.
    void SetMonkAbilities();
    // The launcher a missile ability (type 2) needs, by its launcher kind (byte 16: 1 a bow,
    // item type 15; 2 a crossbow, 27; 3 a sling, 18): the first item of that type in the weapon
    // slots 35..38, with its slot; null (slot 0) for another ability or when none is there.
    CItem* GetLauncher(const Item_ability_st* ability, int16_t& slot);
    // Spell levels per book: priest 7, mage 9, innate 1.
    static constexpr int PRIEST_LEVELS = 7;
    static constexpr int MAGE_LEVELS = 9;
    static constexpr int INNATE_LEVELS = 1;
    static constexpr int SPELL_LEVELS = PRIEST_LEVELS + MAGE_LEVELS + INNATE_LEVELS;
    // The list index of a book (0 priest, 1 mage, 2 innate) and level (0-based); -1 when the book
    // has no such level.
    static int SpellLevelIndex(uint16_t book, uint16_t level);
    // Known spells, memorization records (owned; null for none) and memorized spells, in the
    // order priest 1..7, mage 1..9, innate.
    CTypedPtrList<CPtrList, CCreatureFileKnownSpell*> m_knownSpells[SPELL_LEVELS];
    CCreatureFileMemorizedSpellLevel* m_memorization[SPELL_LEVELS] = {};
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*> m_memorizedSpells[SPELL_LEVELS];

    // -- The spell books (objcreature_spellbook.cpp). Levels are 0-based level indexes; a level
    // outside the book (0..6 priest, 0..8 mage, 0 innate) finds nothing and changes nothing.
    using CKnownSpellList = CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>;
    using CMemorizedSpellList = CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>;
    // Book types of the records and known entries.
    static constexpr uint16_t BOOK_PRIEST = 0;
    static constexpr uint16_t BOOK_MAGE = 1;
    static constexpr uint16_t BOOK_INNATE = 2;
    // Bit of a memorized entry's flags: the copy has not been spent.
    static constexpr uint32_t MEMORIZED_CASTABLE = 0x1;
    // The entry at index of a list; null outside it or without a list.
    static CCreatureFileKnownSpell* GetKnownSpell(int index, CKnownSpellList* list);
    static CCreatureFileMemorizedSpell* GetMemorizedSpell(int index, CMemorizedSpellList* list);
    CCreatureFileKnownSpell* GetKnownSpellPriest(int level, int index);
    CCreatureFileKnownSpell* GetKnownSpellMage(int level, int index);
    CCreatureFileKnownSpell* GetKnownSpellInnate(int level, int index);
    CCreatureFileMemorizedSpell* GetMemorizedSpellPriest(int level, int index);
    CCreatureFileMemorizedSpell* GetMemorizedSpellMage(int level, int index);
    CCreatureFileMemorizedSpell* GetMemorizedSpellInnate(int level, int index);
    // Appends a spent copy of known entry knownIndex to the memorized list, its index written to
    // memorizedIndex and the record's count raised. Refused (false, nothing changed) without a
    // record, limit or known entry, when the limit's maximum has no room left (an innate limit,
    // book type 2, always has), and for a sorcerer or shaman at a limit above level index 0.
    bool MemorizeSpell(int knownIndex, int& memorizedIndex, CKnownSpellList* known, CMemorizedSpellList* memorized,
                       CCreatureFileMemorizedSpellLevel* record, const CCreatureFileMemorizedSpellLevel* limit);
    // The book forms: the priest and mage limits are the active statistics' records of the
    // level, the innate limit the creature's own innate record.
    bool MemorizeSpellPriest(int level, int knownIndex, int& memorizedIndex);
    bool MemorizeSpellMage(int level, int knownIndex, int& memorizedIndex);
    bool MemorizeSpellInnate(int level, int knownIndex, int& memorizedIndex);
    // Removes and destroys memorized entry index and lowers the record's count (never below 0).
    // False, nothing changed, without the entry or the record.
    static bool UnmemorizeSpell(int index, CMemorizedSpellList* list, CCreatureFileMemorizedSpellLevel* record);
    bool UnmemorizeSpellPriest(int level, int index);
    bool UnmemorizeSpellMage(int level, int index);
    bool UnmemorizeSpellInnate(int level, int index);
    // Unmemorizes every copy of the spell at the level (nothing without a record).
    void UnmemorizeAllOfResSpellPriest(int level, const CResRef& name);
    void UnmemorizeAllOfResSpellMage(int level, const CResRef& name);
    void UnmemorizeAllOfResSpellInnate(int level, const CResRef& name);
    // The index of the first entry of the spell; -1 for none.
    static int GetKnownSpellIndex(const CResRef& name, CKnownSpellList* list);
    int GetKnownSpellIndexPriest(const CResRef& name, int level);
    int GetKnownSpellIndexMage(const CResRef& name, int level);
    int GetKnownSpellIndexInnate(const CResRef& name, int level);
    static int GetMemorizedSpellIndexMage(const CResRef& name, CMemorizedSpellList* list);
    // Removes and destroys the first known entry of the spell (memorized copies stay); false
    // without one.
    static bool RemoveKnownSpell(const CResRef& name, CKnownSpellList* list);
    bool RemoveKnownSpellPriest(const CResRef& name, int level);
    bool RemoveKnownSpellMage(const CResRef& name, int level);
    bool RemoveKnownSpellInnate(const CResRef& name, int level);
    // Sets both maxima of the level's record (created all zero when absent) and its level index;
    // the book forms also set the book type, the generic form leaves it.
    static void SetMaxMemorizedSpells(int level, int maximum, CCreatureFileMemorizedSpellLevel*& record);
    void SetMaxMemorizedSpellsPriest(int level, int maximum);
    void SetMaxMemorizedSpellsMage(int level, int maximum);
    void SetMaxMemorizedSpellsInnate(int level, int maximum);
    // Learns the spell: inserted in front of the first entry whose name text it does not sort
    // after (a byte comparison), or at the end. False, nothing added, for a spell that cannot be
    // read, a null list, or an entry of the same name met before the place it would go.
    static bool AddKnownSpell(const CResRef& name, int level, CKnownSpellList* list, uint8_t type);
    bool AddKnownSpellPriest(const CResRef& name, int level);
    bool AddKnownSpellMage(const CResRef& name, int level);
    bool AddKnownSpellInnate(const CResRef& name, int level);
    // A cleric (a paladin without kit bit 0x10), druid or ranger learns every priest spell of the
    // levels it can memorize that its alignment, its kind (spell bit 30 keeps a spell from
    // clerics, bit 31 from druids) and, with "Cleric Ranger Spells", a cleric/ranger's ranger
    // side allow.
    void AddNewSpellsPriest();
    // After a rest: the first maximum (main statistics) copies of each priest and mage level, and
    // every innate copy, become castable; the others keep their state.
    void SetAllSpellsMemorized();
    // Puts every memorized list into order: by the spells' name texts, castable copies first
    // among equal names, otherwise as they were; an entry whose spell does not exist is dropped.
    // The records' counts stay.
    void SortMemorizedSpells();
    // Whether the kit mask marks the creature a specialist of school 1..10; false for others.
    bool IsSpellSchool(uint8_t school) const;
    // Whether it is a specialist mage of any school (school 9's bit alone makes none).
    bool IsSpecialist() const;

    CResRef m_resRef;
    char m_resRefFirstLetter = '*';
    uint16_t m_spawnedMarker = 0;
    uint32_t m_removalTime = 0xFFFFFFFF;
    uint16_t m_moveRestriction = 0;
    uint16_t m_moveToObjectRestriction = 0;
    uint32_t m_schedule = 0x7FFFFFFF;
    // The desired facing, which turning moves m_nDirection toward.
    int16_t m_nNewDirection = 0;
    // Five 1..20 values, two 0..99 and two 0..19, rolled at construction.
    uint8_t m_rolls[9] = {};
    // The constitution bonus included in the hit points.
    int32_t m_hpConBonus = 0;
    // The animation object: the type of the animation id (owned; null when the id has none)
    // and the overrides of the creature's effects.
    CGameAnimation m_animation;
    CGameEffectList m_timedEffects;
    CGameEffectList m_equippedEffects;
    // Refusals of its protections waiting for its next update (CBounceList::Process).
    CBounceList m_bounceList;
    // The mirror images it shows (0..8), as the mirror-image visual message sets them; a hit
    // that one of them takes uses one up.
    uint8_t m_nMirrorImages = 0;
    CDerivedStats m_bonusStats;
    // The name as last fetched (GetName), or for a creature without a name reference the name
    // other code stored.
    mutable CString m_displayName;
    CResRef m_dialog;
    CResRef m_specificsScript;
    CAIScript* m_dreamScript = nullptr; // owned
    // The creature's script name as the file stores it (32 characters, NUL-padded).
    char m_scriptName[32] = {};
    // Whether this machine controls the creature.
    int32_t m_bControlledLocally = 1;
    CGameSpriteLastUpdate m_lastUpdate;

    // -- Conversations: the name a line is spoken under, the two dialogues with their
    // conversation objects, and the creature's part in a conversation.
    static constexpr int32_t DIALOG_STATE_SPEAKER = 1;
    static constexpr int32_t DIALOG_STATE_ANSWERER = 2;
    // The name: fetched again from the string table on every call when the creature has a name
    // reference (noNumber as the fetch takes it), else the name stored in m_displayName.
    CString GetName(int noNumber) const;
    // Whether it takes part in a conversation (inDialog non-zero) and as what.
    // The portrait shows it: it is redrawn.
    void SetDialogState(int32_t inDialog, int32_t role);
    // Whether it counts as talking: the speaker of a conversation, or busy with a conversation
    // action (whatever that action's state).
    int InDialog() const;
    // A hostile act or another conversation interrupts the current one: its owner reacts as the
    // dialogue's flags ask (0x1 turns hostile, 0x2 leaves, 0x4 refuses the interruption; quiet:
    // the conversation just ends), another taking part leaves it, and a conversation action of
    // the creature under way gives way to that reaction or a short wait.
    void CheckForForcedDialogEnd(int quiet);
    // The name colour of its lines: the range colour of its major colour.
    uint32_t GetNameColor() const;
    // The index of the conversation object for a dialogue name: 0 for m_dialog, 1 for
    // m_secondDialog, -1 when it is neither (or empty).
    int GetDialogIndex(const CResRef& dialog) const;
    CResRef m_secondDialog;               // the second dialogue it answers to
    CGameDialogSprite m_dialogSprites[2]; // the conversations on m_dialog and m_secondDialog
    int32_t m_bInDialog = 0;
    int32_t m_dialogRole = 0;
    // Whether it trades in a store screen (inStore non-zero); the portrait is redrawn.
    void SetStoreState(int32_t inStore);
    int32_t m_bInStore = 0;
    int16_t m_nCommandPause = 0;     // updates its script passes hold back after a reply's actions
    int32_t m_nDialogWait = 0;       // the dialogue-wait countdown
    int32_t m_dialogWaitTarget = -1; // and the partner it waits for

    // -- Casting, as the spell actions drive it (objcreature_casting.cpp).
    // Animation sequences the casting steps show.
    static constexpr int16_t SEQ_CAST = 2;
    static constexpr int16_t SEQ_CONJURE = 3;
    static constexpr int16_t SEQ_READY = 7;
    static constexpr int16_t SEQ_WALK = 10;
    // Bits of the state word casting changes.
    static constexpr uint32_t STATE_INVISIBLE = 0x10;
    // The kit bit of wild mages.
    static constexpr uint32_t KIT_WILDMAGE = 0x80000000u;
    // A surge roll of this value makes a wild mage's cast surge.
    static constexpr uint8_t SURGE_ROLL_SURGES = 0;

    // The facing (0..15) from one point to another, in plain pixel coordinates: 0 for equal
    // points.
    static int16_t GetDirection(const CPoint& from, const CPoint& to);
    // The facing from the creature toward the point, both vertical coordinates scaled by 4/3
    // first; the desired facing for the creature's own position.
    int16_t GetDirection(const CPoint& to) const;
    // The one door through which the body's sequence changes: the same sequence again does
    // nothing (SEQ_READY always runs), a frozen or petrified body keeps its sequence (-1 becomes
    // SEQ_DIE without the animation), the armour, death and ready sounds start or stop, an attack
    // becomes the swing its weapon's percentages draw (the orv's by OrvAttack), SEQ_DAMAGE starts
    // the damage indication, the facing snaps to eight directions (not for SEQ_WALK), and the
    // current sequence becomes the one the animation shows.
    void SetSequence(int16_t sequence);
    // Fits an attack sequence that arrived from another machine to the weapon held here:
    // SEQ_SHOOT without a ranged ability becomes SEQ_ATTACK, SEQ_ATTACK with one SEQ_SHOOT, either
    // without a weapon ability SEQ_READY; other sequences stay.
    void CheckSequence(uint8_t& sequence);
    // The swing SEQ_ATTACK shows for a roll r of 0..99 and the six cumulative percentages at
    // 0x2C..0x36 of the ability: slash, backslash, jab, attack, attack, else SEQ_READY.
    static int16_t SwingFor(int r, const Item_ability_st& ability);
    // The selected weapon's ability for the swing and CheckSequence: null without an item in the
    // slot or without the selected ability.
    const Item_ability_st* SequenceWeaponAbility();
    // Whether armour and ready sounds may sound: not silenced, not in a fight with combat
    // footsteps off, and for a party member only with both footstep switches on.
    bool MovementSoundsAllowed();
    // Two countdowns of the damage indication a hit starts.
    static constexpr int16_t DAMAGE_INDICATOR_TICKS = 128;
    static constexpr uint16_t ORV_ANIMATION = 0x7F3D;
    // The orv's move for a draw w of 0..99: slash to 24, backslash to 49, jab to 74, else a
    // shot from the cycle group and split digit given (3 and '3' to 87, else 4 and '4').
    static int16_t OrvAttack(int w, int16_t& shootGroup, char& shootSplit);
    // Draws the creature into the area's view when it is in that area, active, seen (or dead)
    // and on explored ground: lit by the area, the hour and infravision, halved when no party
    // member sees it now, translucent under blur, shimmer and the translucency statistic, with
    // its blur images, mirror images, ground and protective covers; its tracking arrow even when
    // the rest is hidden, and its path and action lines by their options.
    void Render(CGameArea* area, CVidMode* mode) override;
    // Mirror image index (0..7) at its placement offset: culled outside the view, inside
    // impassable ground or on unexplored fog; translucent (flags | 0x2) at transparency 96.
    // rGCBounds is overwritten; flags may gain the highlight bit.
    void RenderMirrorImage(int index, CRect& rFx, CRect& rGCBounds, CRect& rViewport, CPoint& ptReference,
                           CSearchBitmap* search, CVisibilityMap* visibility, CVidMode* mode, uint32_t& tint,
                           uint8_t& dither, uint8_t& fillOnUnlock, uint32_t& flags);
    // One cover cell centred one pixel below the creature's feet, brightest or translucent or
    // plain, clipped by the walls in front of it; nothing when the view cannot be locked.
    void RenderSpriteCover(CVidMode* mode, CVidCell* cell, uint32_t flags, uint8_t brightest, uint8_t transparency,
                           int keepRect, int dither);
    // The health bar over the creature's head while its area fights ("Combat UI" on, not over
    // the area map): five segments centred over the head, filled by HealthBarSegments in
    // HealthBarColor, the only filled one pulsing; nothing on unexplored ground, for a shimmering
    // invisible stranger, a neutral nobody attacked, in a cut scene, for a creature below ground,
    // hiding its hit points, without circles, dead or at 0 hit points.
    void RenderHealthBar(CVidMode* mode);
    // The selection circle under the creature when SelectionMarkerShown says so, then the
    // destination marker at m_ptDestMarker when DestinationMarkerShown says so.
    void RenderMarkers(CVidMode* mode);
    // Whether the selection circle shows: never on unexplored ground, for a shimmering invisible
    // stranger, without circles or dead; in cut scenes (and at level 1) while it talks, is
    // pointed at or was just targeted; else by the "GUI Feedback Level" (6 while paused): 2 the
    // selected, pointed, just ordered and talking; 3 the orderable, pointed, just ordered and
    // talking; 4 the orderable, reticled, pointed and talking; 5 the orderable, enemies and
    // talking; 6 everyone.
    bool SelectionMarkerShown();
    // Whether the destination marker shows at m_ptDestMarker (x -1 for none): for an orderable
    // creature whose circle shows while it is selected or pointed (level 2: also just ordered);
    // in cut scenes and at level 1 while pointed, just ordered or placed by a formation preview.
    bool DestinationMarkerShown();
    // Both answers at once, as RenderMarkers takes them.
    struct CMarkerChoice {
        bool first = false;
        bool destination = false;
    };
    CMarkerChoice ChooseMarkers();
    // Whether RenderHealthBar draws (the tests above).
    bool HealthBarShown();
    // The filled segments: (hp x 100 / max(1, maximum)) / 25 + 1.
    static int HealthBarSegments(int32_t hitPoints, int32_t maximum);
    // The bar's colour: highlighted under the pointer, else by the creature's side.
    uint32_t HealthBarColor() const;
    // A segment's size and its half and third sizes; a width above 19 is held to 19 with the
    // fixed halves and thirds 9, 6, 5, 3.
    struct CHealthBarSize {
        int32_t width;
        int32_t height;
        int32_t halfWidth;
        int32_t thirdWidth;
        int32_t halfHeight;
        int32_t thirdHeight;
    };
    static CHealthBarSize HealthBarSize(int32_t width, int32_t height);
    // The overlays drawn from Render: none of them draws anything yet.
    // The action lines, from the current action through the queue: lines to targets and move
    // points (the moves as one polyline) in the marker's colour, the weapon, item or spell icon of
    // an attack, a use or a cast, and the pointer picture of the deed ("CURSORS"). A target that
    // no longer resolves ends that action's drawing; the next ones still draw.
    void RenderActions();
    // The running sprite effect over the body (objcreature_spriteeffect.cpp): the impact frame,
    // halfway up the body for sparks, at the feet otherwise; then the particles of the grid on
    // one effect surface laid against the body by the spread mode. Mirrored with the body; walls
    // in front hide or dither it. Nothing while the effect is off.
    void RenderSpriteEffect(CVidMode* mode, int keepRect, int dither);
    // The light Render gives the body for the area's light tint: the base flags (0x30000 or
    // 0x20000) and, under infravision in the dark, the red heat colour in place of the tint.
    // globalTint is the world's global tint colour.
    uint32_t LightingFor(const CGameArea& area, uint32_t globalTint, uint32_t& tint) const;
    // The transparency of the body for an update counter: blur, shimmer, translucency.
    uint8_t BodyTransparency(uint32_t updateCounter) const;
    // The cover cell of a visual kind (sanctuary, entangle, minor and shield globe, grease pool,
    // web hold), bound to the cover's picture (COVER_PICTURE) when it has none yet; null for the
    // other kinds.
    CVidCell* CoverCell(uint8_t kind);
    // The picture of each cover, by visual kind; an installation provides them (three
    // sequences: the opening, then two loops).
    static const char* CoverPicture(uint8_t kind);
    static constexpr int16_t mirrorImagePlacementX[8] = {-25, 25, 0, 0, -18, 18, 18, -18};
    static constexpr int16_t mirrorImagePlacementY[8] = {0, 0, -25, 25, -18, 18, -18, 18};
    static constexpr uint8_t MIRROR_IMAGES_MAX = 8;
    static constexpr uint8_t MIRROR_TRANSPARENCY = 96;
    static constexpr uint8_t BLUR_TRANSPARENCY = 180;
    static constexpr uint8_t GLOBE_TRANSPARENCY = 128;
    static constexpr uint32_t RENDER_TRANSLUCENT = 0x2;
    static constexpr uint32_t RENDER_BRIGHTEST = 0x8;
    static constexpr uint32_t RENDER_NO_TIMESTOP_GREY = 0x800;
    static constexpr uint32_t RENDER_NO_AREA_GREY = 0x1000;
    static constexpr uint32_t RENDER_AREA_TINT = 0x20000;
    static constexpr uint32_t RENDER_HIGHLIGHT = 0x10000000;
    // The cover cells, animated by the sprite-effect update.
    CVidCell m_vcSanctuary;
    CVidCell m_vcEntangle;
    CVidCell m_vcMinorGlobe;
    CVidCell m_vcShieldGlobe;
    CVidCell m_vcGreasePool;
    CVidCell m_vcWebHold;
    // The render flags of the creature's frame: tinted by the area, plus nearest-neighbour
    // scaling under its option.
    static constexpr uint32_t RENDER_TINTED = 0x30000;
    static constexpr uint32_t RENDER_NEAREST = 0x8000000;
    // The level at which the creature casts the spell (objcreature_castlevel.cpp): the priest
    // casting level for a priest spell, the wizard casting level for a wizard spell, the average
    // level otherwise (of the class of its current identity), at least 1; 1 for a null spell.
    // With withVariation a wild mage's wizard level moves by the "LVLModWM" cell of its level and
    // level roll, never below the least level of the spell's level.
    int16_t GetCasterLevel(const CSpell* spell, int withVariation) const;
    // Ends the creature's invisibility: a visible-again effect (opcode 136) goes to it while its
    // active state is invisible; nothing otherwise.
    void ForceVisible();
    // Ends the creature's sanctuary: a dispelling effect (opcode 160) goes to it while its active
    // statistics hold sanctuary; nothing otherwise.
    void RemoveSanctuary();
    // -- The spell actions (objcreatureai_spell.cpp; the cast's steps are in the casting block
    // below): a memorised spell cast at an object
    // (SPELL; SPELLNODEC without using a copy) or at the action's point (SPELLPOINT,
    // SPELLPOINTNODEC). Each tick turns, approaches, waits for the previous casting round, loads
    // the spell (using up its memorised copy), shows the casting for its casting time and then
    // releases it: failure rolls, feedback, the wild surge, the projectile with the ability's
    // effects by target kind, and the cast triggers within hearing. ACTION_NORMAL or
    // ACTION_INTERRUPTABLE while it runs, ACTION_DONE or ACTION_ERROR when it ends.
    int16_t Spell(CGameAIBase* target);
    int16_t SpellPoint();
    // Whether the point lies within the range (plus 2 cells) of the ability the creature's
    // caster level chooses; an unlimited range always does. 0 without a spell or an ability.
    int CheckCastingRange(CSpell* spell, const CPoint& point);
    // Whether a disturbed caster loses its spell: by the concentration mode of the rule tables,
    // always in mode 0, else a d20 with luck or Constitution against the spell's level and 15
    // or the damage taken.
    bool ConcentrationFailed();
    // The spell of the cast in progress and the caster level fixed for it; dropped when the
    // current action changes.
    std::unique_ptr<CSpell> m_pSpellInHand;
    int16_t m_castCasterLevel = 1;

    // When the cast begins: the casting sound of the spell's school (casting animations 9..16,
    // "CHA_" with the voice, priest or wizard and the school), the casting glow or sparkles
    // until 4 ticks after the casting time (not while invisible or with "Disable Casting
    // Glows"), and the spell's casting effects handed out by their target kind. Nothing
    // without a spell or an ability.
    void ApplyCastingEffect(CSpell* spell, const Spell_ability_st* ability, const CPoint& target);
    // When the cast is released: the spell's own casting sound, in place of the one playing.
    void ApplyCastingEffectPost(CSpell* spell, const Spell_ability_st* ability);
    // Plays the sound on the casting sound object (channel 4, at the creature) and on the
    // other machines.
    void PlayCastingSound(const CResRef& name, bool stopFirst);
    // Hands out one casting effect by its target kind; the effect is owned by its receiver.
    void DeliverCastingEffect(CGameEffect* effect);
    CSound m_sndCasting;
    // ==== Feedback lines (objcreature_feedback.cpp): every line of combat and status feedback
    // about the creature, by feedback id. ====
    static constexpr uint32_t FEEDBACK_BACKSTAB = 1;
    static constexpr uint32_t FEEDBACK_CRITICALHIT = 2;
    static constexpr uint32_t FEEDBACK_CRITICALMISS = 3;
    static constexpr uint32_t FEEDBACK_TOHIT = 4;
    static constexpr uint32_t FEEDBACK_SPELL = 5;
    static constexpr uint32_t FEEDBACK_ATTACKS = 6;
    static constexpr uint32_t FEEDBACK_MODAL = 7;
    static constexpr uint32_t FEEDBACK_LOCKPICKSUCCEEDED = 8;
    static constexpr uint32_t FEEDBACK_LOCKPICKFAILED = 9;
    static constexpr uint32_t FEEDBACK_TRAPDISARMED = 10;
    static constexpr uint32_t FEEDBACK_TRAPDETECTED = 11;
    static constexpr uint32_t FEEDBACK_ITEMCURSED = 12;
    static constexpr uint32_t FEEDBACK_HIDEFAILED = 13;
    static constexpr uint32_t FEEDBACK_TOOHEAVY_SLOWED = 14;
    static constexpr uint32_t FEEDBACK_TOOHEAVY_STOPPED = 15;
    static constexpr uint32_t FEEDBACK_LOSTCLASS = 16;
    static constexpr uint32_t FEEDBACK_HIDESUCCEEDED = 17;
    static constexpr uint32_t FEEDBACK_MORALEFAILURE_PANIC = 18;
    static constexpr uint32_t FEEDBACK_MORALEFAILURE_RUN = 19;
    static constexpr uint32_t FEEDBACK_MORALEFAILURE_BERSERK = 20;
    static constexpr uint32_t FEEDBACK_LEVELUP = 21;
    static constexpr uint32_t FEEDBACK_SPELLFAILED_INDOORS = 22;
    static constexpr uint32_t FEEDBACK_LEAVING_SHADOWS = 23;
    static constexpr uint32_t FEEDBACK_BASHDOORSUCCEEDED = 24;
    static constexpr uint32_t FEEDBACK_BASHDOORFAILED = 25;
    static constexpr uint32_t FEEDBACK_BASHCHESTSUCCEEDED = 26;
    static constexpr uint32_t FEEDBACK_BASHCHESTFAILED = 27;
    static constexpr uint32_t FEEDBACK_BACKSTAB_UNUSABLE_WEAPON = 28;
    static constexpr uint32_t FEEDBACK_REACTION = 29;
    static constexpr uint32_t FEEDBACK_PICKPOCKETFAILED_ARMOR = 30;
    static constexpr uint32_t FEEDBACK_PICKPOCKETFAILED_HOSTILE = 31;
    static constexpr uint32_t FEEDBACK_PICKPOCKETFAILED_SKILL = 32;
    static constexpr uint32_t FEEDBACK_PICKPOCKETFAILED_NOITEMS = 33;
    static constexpr uint32_t FEEDBACK_PICKPOCKETFAILED_INVENTORYFULL = 34;
    static constexpr uint32_t FEEDBACK_PICKPOCKETSUCCEEDED = 35;
    static constexpr uint32_t FEEDBACK_GAINEDSPECIALABILITY = 36;
    static constexpr uint32_t FEEDBACK_IMMUNE_TO_WEAPON = 37;
    static constexpr uint32_t FEEDBACK_CHARACTER_CONTROL_SEIZURE = 38;
    static constexpr uint32_t FEEDBACK_TRAPDISARMEDFAILED = 39;
    static constexpr uint32_t FEEDBACK_CRITICALHITAVOIDED = 40;
    static constexpr uint32_t FEEDBACK_AURA_CLEANSED = 41;
    static constexpr uint32_t FEEDBACK_ITEM_DROPPED_FULL = 48;
    static constexpr uint32_t FEEDBACK_LOCK_UNPICKABLE = 49;
    static constexpr uint32_t FEEDBACK_EXPERIENCE = 50;
    static constexpr uint32_t FEEDBACK_TOOMANYSUMMONED = 51;
    static constexpr uint32_t FEEDBACK_TRAPDETECTBEGIN = 52;
    static constexpr uint32_t FEEDBACK_TRAPDETECTEND = 53;
    static constexpr uint32_t FEEDBACK_TURNUNDEADBEGIN = 54;
    static constexpr uint32_t FEEDBACK_TURNUNDEADEND = 55;
    static constexpr uint32_t FEEDBACK_TURNUNDEADTURNED = 56;
    static constexpr uint32_t FEEDBACK_BATTLESONGBEGIN = 57;
    static constexpr uint32_t FEEDBACK_BATTLESONGEND = 58;
    static constexpr uint32_t FEEDBACK_WILDSURGE = 59;
    static constexpr uint32_t FEEDBACK_SNAREFAILED_ENEMIES = 60;
    static constexpr uint32_t FEEDBACK_SNAREFAILED = 61;
    static constexpr uint32_t FEEDBACK_SNARESUCCEEDED = 62;
    static constexpr uint32_t FEEDBACK_SPELLFAILED_CASTFAILURE = 63;
    static constexpr uint32_t FEEDBACK_BACKSTAB_AVOIDED = 64;
    static constexpr uint32_t FEEDBACK_ITEM_DRAINED = 65;
    static constexpr uint32_t FEEDBACK_SPELLABORTED_TARGETINVISIBLEORSANCTUARY = 66;
    static constexpr uint32_t FEEDBACK_CANNOT_TALK_BUSY = 67;
    static constexpr uint32_t FEEDBACK_FATIGUED = 68;
    static constexpr uint32_t FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD = 69;
    static constexpr uint32_t FEEDBACK_CASTING_SPELL = 70;
    static constexpr uint32_t FEEDBACK_ATTACKING = 71;
    static constexpr uint32_t FEEDBACK_SPELLFAILED_COMBAT = 72;
    static constexpr uint32_t FEEDBACK_NOSPELLSORITEMS = 73;
    static constexpr uint32_t FEEDBACK_TURNPALADINTURNED = 74;
    static constexpr uint32_t FEEDBACK_SPELLFAILED_CASTFAILUREDEAD = 75;
    static constexpr uint32_t FEEDBACK_SPELLFAILED_POCKETPLANE = 76;
    static constexpr uint32_t FEEDBACK_SNAREFAILED_TOOMANY = 77;
    static constexpr uint32_t FEEDBACK_SPELLFAILED_POCKETPLANE_WATCHERS = 78;
    static constexpr uint32_t FEEDBACK_WILDMAGE_LEVEL = 79;
    static constexpr uint32_t FEEDBACK_WAITING_FOR_SYNC = 80;
    static constexpr uint32_t FEEDBACK_SNEAK_UNUSABLE_WEAPON = 81;
    static constexpr uint32_t FEEDBACK_SNEAK_ATTACK = 82;
    static constexpr uint32_t FEEDBACK_SNEAK_AVOIDED = 83;
    // The wild-surge line is asked for by its own engine-string reference.
    static constexpr uint32_t FEEDBACK_WILDSURGE_TEXT = 0xF000CA;
    // The tokens set before the texts that use them are fetched.
    static constexpr const char* TOKEN_SPECIALABILITYNAME = "SPECIALABILITYNAME";
    static constexpr const char* TOKEN_EXPERIENCEAMOUNT = "EXPERIENCEAMOUNT";
    // Voice-set slots the feedback plays on every machine.
    static constexpr uint8_t SOUND_CRITICAL_HIT = 37;
    static constexpr uint8_t SOUND_CRITICAL_MISS = 38;
    static constexpr uint8_t SOUND_IMMUNE_TO_WEAPON = 39;
    static constexpr uint8_t SOUND_INVENTORY_FULL = 40;
    static constexpr uint8_t SOUND_PICKED_POCKET = 41;
    static constexpr uint8_t SOUND_HIDDEN = 42;
    static constexpr uint8_t SOUND_SPELL_DISRUPTED = 43;
    static constexpr uint8_t SOUND_SET_TRAP = 44;
    // Updates the stealth button stays greyed after the creature leaves the shadows.
    static constexpr int32_t STEALTH_GREYOUT = 90;
    // Updates a weight line waits before it is shown again within one action.
    static constexpr int32_t TOOHEAVY_REPEAT = 100;
    // The colour of the texts of feedback lines; experience and wild-mage levels are green.
    static constexpr uint32_t FEEDBACK_TEXT_COLOR = 0xBED7D7;
    static constexpr uint32_t FEEDBACK_GAIN_COLOR = 0xC8FFC8;
    // The feedback-option bits of CGameOptions::m_nEffectTextLevel that gate the lines.
    static constexpr uint32_t EFFECT_TEXT_TOHIT = 0x1;
    static constexpr uint32_t EFFECT_TEXT_COMBAT = 0x2;
    static constexpr uint32_t EFFECT_TEXT_ACTIONS = 0x4;
    static constexpr uint32_t EFFECT_TEXT_STATES = 0x10;

    // Shows (or holds back) the line of feedback id `id` about the creature, with its sounds.
    // value1..value3 and value4 are the numbers the id reads, ref a string reference (or a
    // party-slot reference -2..-7 for that member's name, -1 for none) and text an extra text.
    // While the game's input mode is a conversation (INPUT_MODE_DIALOG_REMOTE or _LOCAL) the
    // request is queued on m_deferredFeedback and replayed later by the AI update, except for
    // FEEDBACK_GAINEDSPECIALABILITY, FEEDBACK_ITEM_DROPPED_FULL and FEEDBACK_EXPERIENCE. Lines
    // for every machine go out as messages; local lines and sounds act at once. Unknown ids
    // show nothing. Needs the application for anything but the deferral; without it nothing
    // is shown.
    void FeedBack(uint32_t id, int value1, int value2, int value3, uint32_t ref, int value4, const CString& text);
    // The requests FeedBack handled (not the ones it held back), newest last, the last
    // FEEDBACK_KEPT of them: what the creature was last told, whatever the options showed.
    struct CFeedbackEvent {
        uint32_t m_code;
        int32_t m_value;
        uint32_t m_stringRef;
        CString m_name;
    };
    static constexpr int FEEDBACK_KEPT = 32;
    CTypedPtrList<CPtrList, CFeedbackEvent*> m_feedback; // owned
    // The string reference of the creature's name; for a creature without one, the party name
    // reference -2 - n of its party slot n (-2 outside the party), which names it on any machine.
    uint32_t GetNameRef() const;
    // The party name reference of the creature of that id (its slot in joining order; -2
    // outside the party).
    static uint32_t GetNameRef(int32_t id);

    // -- The ground items in sight, for the quick-loot panel of the group leader.
    struct CGroundItem {
        int32_t m_containerId = -1;
        int32_t m_slot = 0;
        CResRef m_item;
        CResRef m_icon;
        int16_t m_count = 0;  // the first usage count of an item that stacks, else 0
        uint32_t m_flags = 0; // the item's own flags in the pile
    };
    static constexpr int GROUND_ITEMS_PER_PAGE = 10;
    // Rebuilds m_groundItems and the Lua table "loot"."groundItems" (keys 0, 1, 2 ... in the order
    // found) from the ground piles of the area's back list within sight (visual range x 32); an
    // item whose file flags have bit 0 leads the list. The page is held inside the pages there are.
    void UpdateVisibleGroundItems();
    std::vector<CGroundItem> m_groundItems;
    int32_t m_nGroundPage = 0;
    // The text of a string reference; the sound that comes with it plays at the creature on
    // channel 14 (fire and forget unless it loops). Empty without the application.
    CString FetchFeedbackString(uint32_t ref);
    // The name of the party member in slot -2 - ref of a party-slot reference (-2..-7); empty
    // when the slot holds nobody.
    static CString PartySlotName(uint32_t ref);
    // Plays a sound resource on the creature and tells the other machines (channel 14 in the
    // message unless the voice takes it). asVoice: on the creature's voice sound and channel,
    // unless the voice already plays that resource; otherwise a fire-and-forget sound on channel
    // 14 at the creature. Nothing plays for a resource the resource manager does not know; the
    // message goes out in every case.
    void PlaySound(const CResRef& resource, int asVoice);
    // On this machine only: the line "name: text" of two string references in the message
    // log of the world screen (a party-slot reference -2..-7 names that member); the text's
    // sound plays at the creature on channel 14. A text that is empty after trimming shows
    // nothing (its sound still plays). The log keeps one colour per line: the text's.
    void DisplayTextRef(uint32_t nameRef, uint32_t textRef, uint32_t nameColor, uint32_t textColor);
    // The weight lines: shown once per action (SetCurrAction clears the flags) and at most
    // once per TOOHEAVY_REPEAT updates (m_nFeedbackRepeat, counted down by the AI update),
    // unless forced.
    int32_t m_bShownSlowed = 0;
    int32_t m_bShownStopped = 0;
    static constexpr int FEEDBACK_REPEAT_SLOWED = 0;
    static constexpr int FEEDBACK_REPEAT_STOPPED = 1;
    // Above 0 the action bar greys the stealth button; the creature's update counts it down.
    int32_t m_nStealthGreyOut = 0;
    // The surged cast of the spell at the target object (null: at the point), in place of the
    // cast itself (objcreaturewildmagic.cpp): a pending forced surge is used up, then one roll
    // on the surge table ("WILDMAG", row r - 1: surge spell, message) and any rolls the
    // outcomes add, each showing its line, maybe a random animation, the row's surge spell and
    // the cast spell changed, redirected, doubled or lost; "SPFLESHS" closes it at the caster.
    // A spell that raises the dead, finds a familiar or fills a spell store never surges (the
    // normal cast with row 99's message). forcedSurge not 0 lets a wild mage add its level.
    void WildSpell(CSpell* spell, CGameAIBase* target, const CPoint& point, int forcedSurge);
    // A creature within the help range drawn at random; null when there is none.
    CGameAIBase* RandomSurgeTarget();
    // The animation of a surge roll at the caster, or toward the target object or point.
    void PlaySurgeAnimation(CGameAIBase* target, const CPoint& point, bool atCaster);
    // The misfire of a single-player surge: a random point in the area's view that every
    // creature in the help range turns to face, and "SPWM109" cast at it.
    void SurgeMisfire();
    // The cast of the current action has begun (its first pass ran); a new current action
    // clears it.
    int32_t m_bCastingStarted = 0;
    // Takes the effect (owned from now on) to the timed list (EFFECT_LIST_TIMED) or the
    // equipped list (EFFECT_LIST_EQUIPED); any other list deletes it. Processing the effects
    // arrives with the effect framework.
    // -- Equipping (objcreature_equipment.cpp). The worn slots' order of a full equip.
    static constexpr int16_t EQUIP_ORDER[10] = {6, 1, 9, 5, 7, 8, 0, 2, 3, 4};
    // Every worn slot in EQUIP_ORDER, then the selected weapon and the launcher its selected
    // ability takes from the weapon slots. EquipAll raises the equip-again request first;
    // UnequipAll asks no appearance update and, paused with the effects pending, runs the effect
    // pass at once.
    void UnequipAll(int flag);
    void EquipAll(int flag);
    // The equipping effects of the item in a worn slot (0..9), the flag passed on; any other
    // slot, an empty one or a number outside 0..38 changes nothing. Clears the equip-again
    // request; when applying the item raised it again, the effects are marked pending.
    void Equip(int16_t slot, int flag);
    // Removes the effects of the item in a worn slot (with its appearance), or of the selected
    // weapon in slots 11..14 and 34..38 together with its launcher, after which the fist is
    // selected. Any other slot, an empty one or a number outside 0..38 changes nothing.
    void Unequip(int16_t slot, int flag);
    // An item's Equip is at work on the creature (its re-entry guard).
    int32_t m_bEquipping = 0;
    // Set by EquipAll, cleared by Equip: an item whose effects started a full re-equip while it
    // was being equipped is equipped once more by the outermost call.
    int32_t m_bEquipAgain = 0;
    int16_t m_nSequence = SEQ_READY;
    // The 0..19 surge roll the effect processing draws anew; 0 surges a wild mage's cast.
    uint8_t m_surgeRoll = 1;

    // -- Presence in areas: entering and leaving, global and local creatures, the search-map
    // footprint guard (objcreature_presence.cpp).
    // Bits of the state word of the statistics in force.
    static constexpr uint32_t STATE_SLEEPING = 0x1;
    static constexpr uint32_t STATE_SILENCED = 0x1000;
    // Creature flag (statistics block): keep the small and large portrait even when they are
    // the protagonist's.
    static constexpr uint32_t FLAG_KEEP_PORTRAIT = 0x8000;
    // The message form's first byte for a copy reference instead of a file name.
    static constexpr uint8_t MESSAGE_FORM_COPY = 0xFF;
    // Enters the area: the base's list entry (a pending list position is cleared first), the
    // walking position and previous points, while the creature is active, its visibility to
    // the party and its footprint and marker for the list type, its footstep channel and ready
    // sound, the area's name in m_currentArea, for a global party member its sight and the
    // area's party count and world-map entry, for a local spawned creature the random-spawn
    // count; then the announcement to the other machines (none while a game or an area loads
    // outside its entry spawn, during a party area transition or while messages are blocked).
    // A familiar entering from no area drops its actions first. Never fails.
    void AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) override;
    // Takes over the list entry at listPosition of the area's list listType from the creature
    // object it replaces, with that object's infravision share (infravisionCounted) and without
    // changing m_currentArea. A global party member's sight and counts are skipped in an arena
    // game for a creature another machine controls; no announcement during any area load.
    void AddReplacementToArea(CGameArea* area, CPoint point, int height, uint8_t listType, POSITION listPosition,
                              uint8_t infravisionCounted);
    // Leaves the area (nothing in no area): the puppet master freed, the owned visual effect,
    // clairvoyance viewers, conversation, extra count, blood, ready sound, path request (a
    // queued or searched one turns stale for the path service to delete; any other is deleted),
    // walking and bumping, the area's visible, infravision and party counts, sight, paths,
    // allies entry and footprint. A global creature keeps its object and its position; a local
    // one is deleted with its handle while m_bDestroyOnRemoval is set (a handle the table
    // refuses keeps the object). Ends with ClearAI(1) for a creature that lives on, while
    // m_bClearAIOnRemoval is set.
    void RemoveFromArea() override;
    // Leaves the area for the creature object that replaces it: like RemoveFromArea without the
    // visible count, puppet master and extra counts; a global creature is only detached (no
    // area, position (-1, -1), height 0, its list entry left to the replacement); a local one
    // is always deleted.
    void RemoveReplacementFromArea();
    // Makes the creature global (nothing when it is already): it joins the session's global
    // list and its script name (32 characters) names it in the session's named-creature
    // table. With takeOverName a live holder of that name is demoted (local again, out of the
    // global, allies and familiars lists, removing itself on its next update); a name whose
    // holder no longer exists stops the operation before the table, the portraits and the
    // message. A living non-party creature that wears the protagonist's portrait gets the
    // replacement of the "Portrait" table; the other machines are told.
    void MakeGlobal(bool takeOverName);
    // A global creature gives up its name to another: local again, out of the session's global, allies and
    // familiars lists, and it removes itself on its next update.
    void DemoteFromGlobal();
    // A global creature in an area becomes the area's own: out of the session's global list
    // (its first entry), its script name entered in the area's named-creature table. The
    // session's table keeps its entry. Nothing for a local creature or one in no area.
    void MakeLocal();
    // The footprint guard: adds the footprint when it is not on the map and, with onlyIfLifted,
    // only when RemoveObjectSearch lifted it before. m_bWasOnSearchMap is cleared in every case.
    void AddObjectSearch(const CPoint& cell, uint8_t allegiance, uint8_t size, int kind, int onlyIfLifted);
    // Takes the footprint away when it is on the map and remembers that it was lifted;
    // otherwise forgets any earlier lift.
    void RemoveObjectSearch(const CPoint& cell, uint8_t allegiance, uint8_t size, int kind);
    // In an area at x, y >= 0, and in the front list or sleeping by its derived statistics.
    bool OnSearchMap() override;
    // A new message form of the creature for announcing it (the caller frees *data with
    // delete[]): its file name (or, for a copy whose name begins with '*', 0xFF and the remote
    // object and player ids of its source, its own once the source is gone), its area's name,
    // its position and its start allegiance. Null and 0 for a creature without a file name.
    void MarshalMessage(uint8_t** data, uint32_t* size);

    CResRef m_currentArea;                      // the last area the creature was added to
    uint8_t m_bGlobal = 0;                      // the session keeps it across areas
    int32_t m_bOnSearchMap = 0;                 // its footprint is counted in the area's search map
    int32_t m_bWasOnSearchMap = 0;              // RemoveObjectSearch lifted it; owed back
    CPoint m_posLastStep;                       // the walker's previous point
    CPoint m_posOld;                            // the point regions and area effects compare with
    CPoint m_posVisibility{-1, -1};             // where it was last entered as a viewer
    int32_t* m_visibilityData = nullptr;        // the viewer table the visibility map keeps for it
    int32_t m_bDestroyOnRemoval = 1;            // leaving the area deletes a local creature
    int32_t m_bClearAIOnRemoval = 1;            // leaving the area ends with ClearAI(1)
    int32_t m_bCountedVisible = 0;              // counted in the area's visible count
    uint8_t m_bInfravisionViewer = 0;           // counted in the area's infravision count
    CSearchRequest* m_pSearchRequest = nullptr; // owned unless queued (then the path service's)
    uint8_t m_nBumpCount = 0;                   // a bump under way
    CPoint m_ptBumpReturn{-1, -1};              // the cell a bump returns to
    int32_t m_bEffectsChanged = 0;              // the changed state is passed on by the next update
    int32_t m_bRemoveSelf = 0;                  // it takes itself out on its next update
    int32_t m_visualEffectId = -1;              // the visual effect it owns; -1 for none
    CTypedPtrList<CPtrList, CBlood*> m_lBlood;  // blood sprays on it (owned)
    CSound m_sndReady;                          // the looping ready sound
    CSound m_sndDeath;                          // the death cry of the animation

    // Its share of the area's party count was given back (it left the visibility map as a
    // member: a death, or the area left) and nothing has counted it since.
    uint8_t m_bPartyShareGiven = 0;

    // The party's sight of the creature: when a living viewer of the area's visibility map in
    // the area has a line of sight to it within its visual range (or it is a living viewer or
    // flies itself, or is under the dither effect), the visibility countdown becomes
    // 4 * VISIBLE_DELAY + 4 and the creature is counted once in the area's visible count. An
    // enemy first sighted pauses the game (AutoPause(0x80)) while no other enemy of the area is
    // sighted; a creature not seen until now is sent BECAMEVISIBLE.
    void CheckIfVisible();
    static constexpr uint32_t AUTOPAUSE_ENEMY_SIGHTED = 0x80;
    // Set when the party first sights the creature as an enemy, with the area's count raised.
    int32_t m_bSightedAsEnemy = 0;

    // Scheduled present, AI on and not imprisoned: only then does the creature stand on the
    // search map, carry a marker and get seen.
    bool FullyActive() const;

  private:
    // The footprint, marker or corpse height of the list type; only while fully active.
    void PlaceFootprint(uint8_t listType);
    void LiftFootprint(uint8_t listType);
    // Starts the looping ready sound, or stops it when silenced, in a fight with combat
    // footsteps off, for a party member with footsteps off, or without a sound name.
    void UpdateReadySound();
    // The steps AddToArea and AddReplacementToArea share: walking points, sight check,
    // footprint, ready sound; then the party member's sight and counts.
    void EnterAreaSteps(const CPoint& point, uint8_t listType);
    void EnterAsPartyMember(const CPoint& point);
    // Whether announcements wait: loading a game, loading an area (outside its entry spawn
    // unless anyAreaLoad), a party area transition or blocked messages.
    bool AnnouncementsHeld(bool anyAreaLoad) const;
    void Announce();
    void LeaveSight(CGameArea* area);
    void DropInfravisionShare(CGameArea* area);
    void DropPaths();
    // The local creature's end: the random-spawn share, the base's leaving and, when asked,
    // its deletion. True when the object is gone (or goes once its AI step is over).
    bool LeaveAsLocal(CGameArea* area, bool alwaysDestroy);

  public:
    // A creature that is alive, keeps no portrait of its own (FLAG_KEEP_PORTRAIT), is not in
    // the party and is not the protagonist trades each of its two portraits that is the
    // protagonist's for that portrait's entry in the "Portrait" table (not with engine mode 2).
    void ReplaceProtagonistPortraits();
    // -- Walking along paths, bumping and the per-tick update (objcreature_walk.cpp,
    // objcreature_bump.cpp, objcreature_tick.cpp). Cells are the search map's (16 x 12 pixels);
    // a path step is the cell number CPathSearch::CellNumber.
    static constexpr int16_t SEQ_HEAD_TURN = 6;
    // Two cells this close are walked backwards, the facing kept.
    static constexpr int32_t BACKWALK_MAXDIFFX = 4;
    static constexpr int32_t BACKWALK_MAXDIFFY = 4;
    // A bumped creature walks in place this many ticks before it tries its old cell again.
    static constexpr uint8_t BUMP_WALK_COUNT = 5;
    // A blocked party member waits this many ticks for the way to clear before it bumps.
    static constexpr int32_t BUMP_WAIT_TICKS = 25;
    // The bounce list runs once every BOUNCE_DELAY ticks.
    static constexpr int32_t BOUNCE_DELAY = 25;
    // Default odds (one in n running ticks) of the existence voice, and those of engine mode 1.
    static constexpr int32_t EXISTANCE_SOUND_PROBABILITY = 495;
    static constexpr int32_t EXISTANCE_SOUND_PROBABILITY_KV2 = 1485;
    static constexpr uint8_t SOUND_EXISTANCE = 35;
    static constexpr int16_t ATTACKSOUNDDEADZONE = 90;
    // Actions an expiring creature must end cleanly: it is leaving the area by itself.
    static constexpr int16_t ACTION_ESCAPEAREA = 108;
    static constexpr int16_t ACTION_ESCAPEAREADESTROY = 176;
    static constexpr int16_t ACTION_ESCAPEAREA_OBJECT = 276;
    // Statistics the tick and bumping read.
    static constexpr short STAT_DIALOG_WALK = 82;
    static constexpr short STAT_NEVER_SKIPPED = 183;
    static constexpr short STAT_EXISTANCE_ODDS = 184;
    static constexpr short STAT_BUMP_FLAGS = 190;
    static constexpr short STAT_TIMESTOP_IMMUNE = 197;

    // Start walking to an area point: straight at it when the animation walks direct paths and
    // the line is clear (SEQ_WALK), else by a path request on the game's front list (SEQ_READY);
    // with delayed the request waits 0..14 ticks first. Any earlier path and request are given up.
    void SetTarget(CPoint target, int delayed) override;
    // Files an existing request again (the creature holds it from now on): LIST_FRONT a new
    // search replacing the walk, LIST_BACK_PROMOTE a follow-up searched while the current path
    // is walked. A request that allows a direct walk is released instead. Ends in SEQ_READY.
    void SetTarget(CSearchRequest* request, int delayed, uint8_t list);
    // Installs a copy of count steps as the path and starts walking it. The steps may come from
    // another machine: null steps, a count below 1 and any step off the 320 x 320 grid are
    // refused (false, nothing changes).
    bool SetPath(const int32_t* steps, int16_t count);
    // The centre of the cell being walked to; the position without a path or in state 0x20.
    void GetNextWaypoint(CPoint* out) override;
    // Frees the path.
    void DropPath();
    // Gives the request up. A request that may lie in one of the game's queues (waiting without
    // delay, being served, or already marked stale) is marked stale and left to the path
    // service, which deletes it; any other is deleted here. The creature's pointer is cleared.
    void DropSearchRequest();
    // One tick of walking: takes a served request, or steps along the path.
    void AIUpdateWalk();
    // ---- Jumping (objcreature_jump.cpp).
    // Puts the creature at once on a point of its area: the point is held to the area's cells
    // and, unless the DONOTJUMP statistic is set, moved to the nearest cell open for the
    // creature's footprint (then to that cell's top-left corner). Path, path request, footprint,
    // sight, ready sound, the other machines' copy and the area map's party markers follow.
    // sendUpdate: the machine in control sends the creature's state afterwards. keepPath: the
    // request, and the path when the creature stays where it is, are kept (else both dropped).
    // endBump: a running bump ends. exact: the creature lands on the point itself even when
    // another cell was found. ACTION_ERROR without an area (nothing changes), else ACTION_DONE.
    int16_t JumpToPoint(const CPoint& point, int sendUpdate, int keepPath, int endBump, int exact);
    // JUMPTOPOINT: the protagonist's familiars are sent the same jump first; then
    // JumpToPoint(current action's point, 1, 0, 1, 0).
    int16_t JumpToPoint();
    // The ready sound after a jump: stopped while silenced, in a fight with combat footsteps off,
    // for a party member with footsteps off, and in the die, twitch, walk and awake sequences;
    // otherwise stopped when the animation has none, started looping at the creature when it
    // has one and is silent.
    void UpdateJumpReadySound();
    // Whether a walker at pos has reached the waypoint dest: dest.x / 8 = (pos.x + 4) / 8 and
    // dest.y / 6 = (pos.y + 3) / 6.
    static bool ReachedWaypoint(const CPoint& pos, const CPoint& dest);
    // The priority (0..99) of a footstep heard dx, dy pixels from the listener.
    static int32_t FootstepPriority(int32_t dx, int32_t dy);
    // The cell of an area point.
    static CPoint CellOf(const CPoint& point) { return CPoint(point.x / 16, point.y / 12); }

    int32_t* m_pPath = nullptr; // owned; null while not walking
    int16_t m_nPath = 0;
    int16_t m_nPathIndex = 0; // heading for step m_nPathIndex - 1
    CPoint m_posDest;         // the current waypoint in pixels
    // The position in 1/1024 pixel, the vertical part in units of 3/4 pixel, and its step.
    int32_t m_posExactX = 0;
    int32_t m_posExactY = 0;
    // The exact vertical position of a pixel row, rounded up so that converting back gives the
    // row again (a floor would put a creature entering at row y on row y - 1 at its first step).
    static int32_t ExactPosY(int32_t y);
    int32_t m_vExactX = 0;
    int32_t m_vExactY = 0;
    int32_t m_bPathNoTarget = 0; // the last search found no way
    int32_t m_bWalkBackwards = 0;
    int32_t m_bWalkReversed = 0;
    int32_t m_nBumpWait = 0;
    uint8_t m_bVisibilityCurrent = 0;
    uint8_t m_nStepSound = 0; // the footstep slot that plays next
    uint32_t m_nSteps = 0;    // steps since the walk began
    CString m_stepSoundNames[2];
    CSound m_stepSounds[2];
    int32_t m_nStepPriority = -1; // of the last footstep played; -1 before one

    // Whether the creature may be pushed aside now.
    int32_t CheckBumpable();
    // Whether the cell lies within the creature's personal radius: |i|, |j| <= p / 2 and
    // |i| + |j| <= p / 2 + 1 around its cell. The radius is wider than the footprint the search
    // map counts ((p - 1) / 2), so that a mover's footprint finds the creatures it touches.
    int32_t InPersonalRadius(const CPoint& cell);
    // Tries to make the cell to passable for this creature coming from the cell from, pushing
    // bumpable occupants into neighbouring cells (ahead first, towards the mover last; a chain
    // of bumps when they are hemmed in). True when to is clear; creatures moved for cells that
    // were cleared stay moved on failure.
    int32_t ClearBumpPath(const CPoint& from, const CPoint& to);
    // The order in which the eight neighbours (index 3 (dy + 1) + dx + 1) are tried when
    // pushing a creature aside for a mover travelling from from to to.
    static void BumpOrder(const CPoint& from, const CPoint& to, int order[8]);
    // Lifts the footprint entered last, if any.
    void RemoveObjectSearch();
    // AddObjectSearch with the creature's own cell, allegiance, personal space and bumpable flag.
    void AddObjectSearch(int onlyIfLifted);

    int32_t m_bBumping = 0;               // clearing a way for itself
    CPoint m_searchCell = CPoint(-1, -1); // the footprint as it was entered
    uint8_t m_searchEnemyAlly = 0;
    uint8_t m_searchPersonalSpace = 0;
    int32_t m_searchKind = 0;

    // Whether the creature runs in this update (the first argument is not read): by the speed
    // mask, and for neutral creatures far from the party only every third time (see the
    // definition).
    bool DoAIUpdate(uint8_t active, int counter) override;
    // One creature tick.
    void AIUpdate() override;
    // Speaks one line of a voice slot (see the definition for each slot's pick and channel): when
    // the creature may speak, the line's sound plays on its voice (flat or at its position), the
    // verbal length follows it with setLength, and with showText the line goes to the message log
    // in the creature's colours. Every request is recorded in m_nLastVoice and m_playedSounds,
    // whether or not a line was spoken. Slots past 55 do nothing.
    void PlaySound(uint8_t slot, int showText, int setLength, int force);
    // Whether this machine controls the creature now.
    bool ControlledHere() const;
    // The hour 0..23 a schedule is read at: half an hour ahead of the clock, so that a creature
    // due at hour h appears from h - 0.5.
    static int ScheduleHour(uint32_t worldTime);
    // The tick's schedule step: a fully active creature whose hour is not scheduled leaves the
    // map (path, request and footprint given up) once nobody sees it; an absent one comes back
    // when its hour comes, unseen.
    void Schedule(uint32_t worldTime);
    // What leaving the area ends: the AI and an escape under way.
    void RemovalCleanUp();
    // Leaves the area at once, whatever the creature's flags: the walk, the path request and the
    // footprint go first. The creature may be deleted.
    void LeaveAreaNow();
    // The footstep of a step, for creatures in the area on screen, every GetSndWalkFreq()-th
    // step; m_nStepPriority receives its priority.
    void PlayFootstep();

    int32_t m_bCheckVisibilityNow = 0;
    int32_t m_bSpriteUpdateOwed = 0; // the other machines are owed the creature's state
    // The largest hit-point raise that counts once a pass, so far in this pass.
    int32_t m_nonCumulativeHitPoints = 0;
    int32_t m_bPausedVisibilityChecked = 0;
    int32_t m_bEffectPassPending = 0;
    int32_t m_bMoveEffectsPending = 0;
    int32_t m_bEscapingArea = 0;
    int32_t m_nTrackingTicks = 0;
    int32_t m_nBounceTimer = 0;
    int32_t m_nSpeakTicks = 0;
    int16_t m_nAttackSoundDeadZone = 0;
    uint8_t m_nAreaPartyCount = 0;
    int32_t m_nLastVoice = -1;
    // -- Facing, the AI process steps, morale failure and special states, flying, and the
    // hooks other subsystems call (objcreature_facing.cpp, objcreature_ai.cpp,
    // objcreature_fly.cpp, objcreature_hooks.cpp).
    // The 16 facings, clockwise on screen from south.
    static constexpr int16_t NUM_DIR = 16;
    static constexpr int16_t DIR_S = 0;
    static constexpr int16_t DIR_SSW = 1;
    static constexpr int16_t DIR_SW = 2;
    static constexpr int16_t DIR_SWW = 3;
    static constexpr int16_t DIR_W = 4;
    static constexpr int16_t DIR_NWW = 5;
    static constexpr int16_t DIR_NW = 6;
    static constexpr int16_t DIR_NNW = 7;
    static constexpr int16_t DIR_N = 8;
    static constexpr int16_t DIR_NNE = 9;
    static constexpr int16_t DIR_NE = 10;
    static constexpr int16_t DIR_NEE = 11;
    static constexpr int16_t DIR_E = 12;
    static constexpr int16_t DIR_SEE = 13;
    static constexpr int16_t DIR_SE = 14;
    static constexpr int16_t DIR_SSE = 15;
    // Makes dir (0..15) the desired facing and picks the shorter turning sense. A reversal
    // ordered while walking backwards keeps the current facing: the creature goes on backwards.
    void SetDirection(int16_t dir);
    // Faces dir (0..15) at once, the animation too.
    void SetFacing(int16_t dir);
    // One turning step toward the desired facing: up to two 22.5-degree steps, and two more on
    // the second step of a reversal. Animations slower than 6 pixels a tick turn only on every
    // other tick. Nothing when the facings agree.
    void ChangeDirection();
    int16_t m_nTurnSense = 1; // +1 or -1
    int16_t m_nTurnDelay = 0; // 4 after a reversal, lowered by 2 per turning step

    // The AI process steps, in the order the AI process calls them.
    static constexpr int16_t SEQ_AWAKE = 1;
    static constexpr int16_t SEQ_DIE = 5;
    static constexpr int16_t SEQ_TWITCH = 9;
    static constexpr int16_t SEQ_SLEEP = 16;
    static constexpr uint32_t STATE_BERSERK = 0x2;
    static constexpr uint32_t STATE_CHARMED = 0x2000;
    static constexpr uint32_t STATE_RANDOM_ACTING = 0x80000000u;
    static constexpr uint32_t STATE_HELD_BUSY = 0x100000;
    // Base state bit of a creature whose AI a rest switched off until its next tick.
    static constexpr uint32_t STATE_REACTIVATE = 0x80000;
    // Trigger passes put off in a row while charmed.
    static constexpr int16_t MAX_CHARM_DEFERRALS = 5;
    // The cut-scene input mode, in which extra creatures of certain genders leave.
    static constexpr uint32_t INPUT_MODE_CUTSCENE_DESTRUCTION = 65902;
    // Clears the reactivation bit of the base state, switching off a creature whose AI is on
    // and that is not in the party (told to every machine). The protagonist gets the default
    // script "PLAYER1D" when it has none.
    void RestoreActiveAI();
    // In the cut-scene input mode a creature of gender 8 or 10..18 removes itself.
    void CheckExtraDestruction();
    // Plays the twitch of a dead creature once, counts down its owed effect passes, and runs
    // the effects of a dead creature that no area holds (whose area tick no longer does). 1 for
    // such a creature, whose AI process ends there; else 0.
    int CheckForDead();
    // Runs the current action while it is instant (two instant actions both run in one tick);
    // stops at one that is still running. With takeNext, a current action that was not instant
    // gives way to the next queued one.
    void ResolveInstants(int takeNext);
    // An attack or hit ends a dialogue wait.
    void CheckForDialogWaitCancel();
    // An idle creature takes its next queued action; one that stays idle leaves the cut scene.
    void NullActionProcess();
    // The trigger pass on the creature's reaction tick (put off while busy off screen, at most
    // MAX_NONALERT_PERIOD times, never during an alert), then the next action for an idle one.
    void MainActionPicking();
    // Whether the creature shows on the screen: it stands in the area on screen on an explored
    // square of the fog map (an area without one hides nothing) and the animation's drawn
    // bounds, of the current frame with useCurrentFrame or else the largest, overlap the view.
    // An animation without frames counts as the point it stands on.
    bool OnScreen(int useCurrentFrame = 0);
    // The current hit points over a party member's head ("?/?" while they are hidden); with
    // force regardless of the "HP Over Head" option. The text it would show is returned (empty
    // when nothing is shown).
    CString FloatingHP(int force, uint8_t life, uint8_t lifeAgain);
    // Non-zero when the hit points are hidden from the player: creature flag
    // CCreatureFileHeader::FLAG_HIDE_HIT_POINTS, or spell state SPLSTATE_HIDE_HIT_POINTS in the statistics the
    // effects built.
    int SuppressHitPointsDisplay() const;
    static constexpr unsigned int SPLSTATE_HIDE_HIT_POINTS = 35;
    int16_t m_nTriggerDeferrals = 0;
    int16_t m_nCharmDeferrals = 0;
    int16_t m_nCommandPauseOrder = 0; // the second command pause: a spell or item the player ordered
    int16_t m_nAlertTicks = 0;
    int32_t m_bForceTriggerPass = 0;
    int32_t m_bTriggerPassStarted = 0;
    int32_t m_nDeadEffectTicks = 0;
    int32_t m_bTwitchWhenDead = 0;
    uint8_t m_commandHold = 0; // bits 0..2 restrict the trigger pass to the override script
    // Shows the text floating above the creature in its area; the last text shown is kept.
    void FloatingText(const CString& text, uint8_t life, uint8_t lifeAgain);
    CString m_lastFloatingText;
    // -- The portrait (objcreature_portrait.cpp).
    // Where the portrait stands in an area at `at` of `area` for a picture of that size: a
    // picture as wide as the area less 9 or wider is held to the area less 10, 4 pixels in,
    // else centred (one pixel left of centre); a picture as high as the area less 5 or higher
    // is held to the area less 6. The inner rectangle is the portrait's less 1 on every side.
    struct CPortraitLayout {
        CRect portrait;
        CRect inner;
        CSize picture;
    };
    static CPortraitLayout PortraitLayout(const CPoint& at, const CSize& area, CSize picture);
    // The colour of the hit-point text: grey at 0, white at full, then green from 75 %, yellow
    // from 50 %, orange from 25 %, red below.
    static uint32_t PortraitHitPointColor(int32_t current, int32_t maximum);
    // Where the state icons of a count go in the inner rectangle: from its bottom left, 13
    // pixels apart, a new row 13 pixels up when the next would pass the right edge.
    static std::vector<CPoint> PortraitIconPlaces(size_t count, const CRect& inner);
    // A state icon's picture and sequence: its own "BAM_FILE" of "StatDesc" with sequence 0, or
    // "STATES" with sequence icon + 65 when the cell is empty, the default or "****".
    static void PortraitIconPicture(int32_t icon, CResRef& picture, int32_t& sequence);
    // The icon of what the creature does, for its portrait: the current action, else the first
    // queued one, else an attack while the attack flag is set. An attack shows the weapon's icon
    // ("IFIST" for the fist slot) at sequence 1, an item use the used item's at sequence 1 frame
    // 1, a spell its first ability's icon at sequence 0; false for no icon (another action, no
    // item in the slot, a spell that does not load).
    bool PortraitActionIcon(CResRef& picture, uint16_t& sequence, uint16_t& frame);
    // The box the portrait's action icon is clipped to, at the top right corner of clip: the
    // frame's size, a frame taller than wide and above 30 brought to height 30, one at least as
    // wide as tall and above 32 brought to width 32, keeping its shape.
    static CRect PortraitActionIconBox(const CRect& clip, const CSize& frame);
    // Whether a portrait picture of that depth can be drawn (24 or 8 bits).
    static bool PortraitPictureUsable(int bitCount);
    // Points the portrait bitmap at the small portrait, or at the silhouette when that has no
    // resource or an unusable depth; the name used.
    CResRef PortraitPicture();
    // The colour multiplied into the portrait from below as the creature is hurt; false for
    // none (no hit points left, or hidden by a deathmatch).
    bool PortraitTint(uint32_t& tint);
    // The colour of the portrait's frame (0 for none): on the world screen the marker's colour
    // while pointed or flashing, else green when selected; over the area map the dot's colour;
    // elsewhere green (or the foreign colour) for the screen's chosen character. Greyed by a
    // time stop or the area grey unless the creature cast it.
    uint32_t PortraitFrameColor(int worldScreen);
    // Draws the portrait into position/size: the picture scaled into the inner rectangle, the
    // hurt tint over the lost share of its height, the frames, the hit points ("Show Character
    // HP"), the state icons from the bottom, the level-up, store and dialogue markers.
    void RenderPortrait(const CPoint& position, const CSize& size, int ignored, int frameFlag, int worldScreen,
                        const CRect& clip, int drawFrame);
    static constexpr int PORTRAIT_ICON_SIZE = 13;
    CVidBitmap m_portraitBitmap;
    CVidCell m_stateMarkers;          // "STATES", named when the portrait is drawn
    uint8_t m_nPortraitHurtLevel = 0; // PORTRAIT_HURT_LEVEL when hurt, falling by PORTRAIT_HURT_STEP an update
    static constexpr uint8_t PORTRAIT_HURT_LEVEL = 128;
    static constexpr uint8_t PORTRAIT_HURT_STEP = 5;
    uint8_t m_bPortraitHighlight = 0; // an item dragged over the portrait
    uint32_t m_portraitHighlightColor = 0;
    uint8_t m_bPortraitInRange = 0; // near enough to take a dragged item
    // The colour of the creature's dot on the area map: the party's by morale, controller and
    // whether the active screen has it chosen; the enemy's; the neutral's. The picked character
    // blinks (BlinkColor of the update counter).
    uint32_t GetMapScreenColor();
    // The colour over one flash period of 20 updates: black at 0, the colour at 5, white at 10,
    // the colour again at 15.
    static uint32_t BlinkColor(uint32_t colour, uint32_t counter);
    // The map dot's axes for a personal space: (4 x max(3, s - 2), 4 x ((3s) >> 2)).
    static CSize MapDotAxes(int32_t personalSpace);
    // The creature's dot on the area map drawn at mapRect (the map on the screen) for its area
    // position; nothing for another player's creature in a deathmatch.
    void RenderToMapScreen(const CRect& mapRect, const CPoint& position);
    // The portrait's tooltip: the name, and under it "current/maximum" unless the hit points
    // are hidden.
    CString GetPortraitToolTipText();
    // The pointer's tooltip for the creature (nothing without the application's cursor).
    void SetCharacterToolTip();
    // What SetCharacterToolTip shows: a string reference (0xFFFFFFFF for none) followed by
    // text. A party member shows its hit points when the player may see them; anyone else its
    // name and, unless neutral or hiding them, a word on how hurt it looks.
    void GetCharacterToolTip(uint32_t& reference, CString& text) const;
    // In a multiplayer game another player's creature shows its details only to the host and
    // to players allowed to lead or to read character records.
    bool DetailsVisible() const;
    // The string reference of the word on how hurt the creature looks.
    uint32_t HealthDescription() const;

    // The locator arrow of a party member the view does not show: one frame of the game's
    // "locater" animation at the edge of the area's viewport, pointing towards the member,
    // drawn unscaled at the zoomed place of that edge point. By the "Locator Feedback Level" (6
    // while the player paused): 2 only while hurt, blinking; 3 also while the pointer is on the
    // member; 4 and up always; otherwise never. Nothing in cut scenes, for a creature outside
    // the party, one not fully active, dead or in another area.
    void RenderDamageArrow(CGameArea* area, CVidMode* mode);
    // The sequence of the "locater" animation that points from the view towards p (the
    // creature's foot point raised by its height), and the virtual-screen point it is drawn at,
    // for the view showing visible (area pixels, side bars taken off) in the viewport port with
    // left and right insets. False when p lies within visible's span on both axes.
    static bool LocatorPlacement(const CRect& visible, const CRect& port, int32_t leftInset, int32_t rightInset,
                                 const CPoint& p, int16_t& sequence, CPoint& at);
    // The arrow of a tracked creature the view does not show: the same frame at the same edge
    // point, drawn there unscaled and held to the viewport, for any creature fully active, alive
    // and in area.
    void RenderTrackingArrow(CGameArea* area, CVidMode* mode);
    // Where the locator arrow pointing at the creature goes (the side bars taken off the view);
    // false while its bounds show in the view. The locator cell is then set to its sequence and
    // tinted with the hurt flash while that runs, else with the marker's colour.
    bool LocatorArrow(CGameArea* area, CVidMode* mode, CPoint& at);

    // Morale failure, special states and the state override.
    static constexpr int32_t ACTION_CHOICE_PROBABILITY = 100;
    static constexpr int32_t ACTION_CHOICE_PANIC_CUTOFF = 10;
    static constexpr int32_t ACTION_CHOICE_RUNAWAY_CUTOFF = 90;
    static constexpr uint8_t SOUND_MORALE = 2;
    // The scratch action the steps build their orders in.
    static CAIAction m_aiDoAction;
    // Panic (1 in 10), run away (8 in 10) or berserk (1 in 10); nothing while a failure runs.
    void DoMoraleFailure();
    // Ends a running failure: the orders are dropped and the panic bit cleared.
    void EndMoraleFailure();
    // Inserts the actions of berserk, a held state, random acting or a charm that turned the
    // creature; 1 when a state acted (or just ended), else 0.
    int32_t SpecialStateProcessing();
    // Whether special states may insert actions: a creature whose AI is on and is alive.
    // ClearActions(0), DropPath() and the action id with its first integer added, interrupting.
    void InsertSpecialAction(int16_t id, int32_t int1);
    int AllowSpecialStates() const { return m_activeAI != 0 && !IsDead() ? 1 : 0; }
    // Lifts disabling states from a party member while the party-death sequence runs, while the
    // world screen's state override holds, or while the member leaves the area; once that ends
    // the effects are applied again, so states that still have effects return.
    void CheckCutSceneStateOverride();
    int32_t m_bStateOverride = 0;
    int32_t m_animationRunning = 1; // the animation advances; cleared while held, set again by the override
    int32_t m_bMoraleFailure = 0;
    int32_t m_bMoraleBerserk = 0; // the berserk-active flag: a morale berserk, or CheckBerserkActive
    int32_t m_bSpecialStateActive = 0;
    int32_t m_bSpecialActionInserted = 0;
    // The voices played, newest last (the voice set's player arrives with the presentation).
    std::vector<int16_t> m_playedSounds;

    // Flying: a straight flight in the facing, or one to four quarter circles to the left or
    // right, at the animation's move scale.
    static constexpr uint8_t FLY_0 = 0;
    static constexpr uint8_t FLY_90 = 1;
    static constexpr uint8_t FLY_180 = 2;
    static constexpr uint8_t FLY_270 = 3;
    static constexpr uint8_t FLY_360 = 4;
    static constexpr int FLY_RADIUS_BASE = 128;
    static constexpr int FLY_RADIUS_RANDOM = 896;
    static constexpr int8_t FLY_LEFT = 1;
    static constexpr int8_t FLY_RIGHT = -1;
    // Starts a flight of quarterTurns quarter circles (FLY_0: straight) turning as turn (the
    // byte of FLY_LEFT or FLY_RIGHT) with that radius. An animation that does not move (move
    // scale 0) starts none: its flight would never end.
    void SetTargetFly(uint8_t quarterTurns, uint8_t turn, int radius);
    // One tick of the running flight; nothing once it has ended.
    void AIUpdateFly();
    double m_flyElapsed = 0;
    double m_flyDuration = 0;
    int m_nFlyRadius = 0;
    int8_t m_nFlyTurn = 0;
    double m_flyStartAngle = 0;
    CPoint m_flyOrigin;

    // Hooks and small queries.
    static constexpr uint32_t STATE_ARMOR_SILENT = 0x1000;
    // Handles an action that leaves the queue unfinished: an interrupted escape jumps to its
    // area at once, an interrupted play-dead wakes, a player dialogue releases its partner.
    void OnActionRemoval(CAIAction& action) override;
    // A weather lightning strike near the creature: struck (a spell cast on it) with odds by
    // its armour, only inside the view.
    void OnLightningStrike();
    // The creature has died: unless keepAllegiance, one that sided with the party as an ally or
    // a familiar turns neutral.
    void OnDeath(int keepAllegiance);
    // Whether the cursor point hits the creature's ellipse.
    bool IsOver(const CPoint& point) override;
    // The handle of the current target; -1 when none.
    int GetTargetId() override { return m_targetId; }

    // ---- Target tracking (objcreatureai_target.cpp). The target id follows the object the
    // current action resolves; while this creature is selected and orderable here, that object's
    // marker carries one reticle request of this creature, moved as the target moves. A target
    // id that no longer resolves is never dereferenced: the calls below then leave it as it is
    // (except where said), and the request it held goes with the object.
    // Makes the object (null for none) the target: the old target's request is withdrawn and,
    // for a creature, a request added on the new one. On the first tick of a player's order the
    // new creature's marker is also shown for TIMESCALE_MSEC_PER_SEC ticks.
    void UpdateTarget(CGameObject* object) override;
    // The current action's object, found as the creature shares it (GetShare; an unbound
    // selector is bound to what it found), made the target; the object when it is a valid
    // target (see ValidTarget), else null. A selector that finds nothing releases the target.
    CGameObject* GetTargetShare();
    // The same for the given selector, which is never bound.
    CGameObject* GetTargetShare(const CAIObjectType& selector);
    // The current action's object found with GetDeny; when nothing is found the old target is
    // looked up first, whether or not marker updates apply, and only released when it resolves.
    CGameObject* GetTarget();
    // Whether this creature puts reticles on its targets now: selected and orderable here.
    bool MarkerUpdatesApply() const;
    // What the resolution calls hand back: any object that is not a creature; a creature only
    // when it is not protected from this creature's current AI type and is not imprisoned.
    bool ValidTarget(CGameObject* object);
    // UpdateTarget's work; the three resolutions move the target without showing the marker.
    void MoveTarget(CGameObject* object, bool showOnOrder);
    // SetCurrAction's release: the request on the old target is withdrawn (when it resolves and
    // marker updates apply) and the target id becomes -1 in every case.
    void ReleaseTarget();
    // The creature's own marker: the reticle requests on it, its show countdowns and its colour.
    CMarker m_marker;
    // The marker drawn at the destination of the creature's move (m_ptDestMarker).
    CMarker m_destMarker;
    // Above 0 while the creature speaks a voice line; its marker then shows it talking.
    int32_t m_nTalkingCounter = 0;
    // Portrait refreshes still owed after the creature stopped talking.
    uint8_t m_nPortraitRefreshCountdown = 0;
    // The general type of the current and the start identity from the live one.
    void ResetAITypeLive();
    int32_t m_targetId = -1;
    int32_t m_bPuppet = 0;

    // ---- Between areas and in saves: moves, records, message form, quick load and copy, time
    // compression, schedule, imprisonment, difficulty boosts and the debug dump
    // (objcreature_move.cpp, objcreature_records.cpp, objcreature_compress.cpp,
    // objcreature_schedule.cpp, objcreature_dump.cpp).
    // How far a travel region toward an area is looked for.
    static constexpr int32_t TRANSITION_RANGE = 5120;
    // Enters the loaded area on the nearest open cell to the point (the exact cell with the
    // do-not-jump statistic), on the back list when dead and able to lie down, with the facing;
    // the creature's script name names it in the area and the entry point becomes its home.
    void MoveOntoArea(CGameArea* area, const CPoint& point, int16_t facing);
    // Goes to the point of the named area (case ignored): within its own area a jump; a global
    // creature only queues CMessageMoveGlobal; with a delay through the session's timed move
    // list; to a loaded area at once; otherwise through the move list, in no area meanwhile. A
    // creature in no area moves only with evenIfNotInArea or its in-transit flag, else
    // ACTION_ERROR. ACTION_DONE otherwise.
    int16_t JumpToArea(CString areaName, const CPoint& point, int16_t facing, int16_t delay, int evenIfNotInArea,
                       const CPoint& fromPoint);
    // Goes to the entrance the travel region names, in its loaded area or read from the area
    // resource. ACTION_ERROR when there is no such entrance.
    int16_t JumpThroughTransition(CGameTrigger* region, int delay);
    // Walks to the nearest travel region toward the area (exact name; the region chosen last is
    // kept while it still leads there) and passes through it. ACTION_ERROR without one;
    // ACTION_NORMAL while walking.
    int16_t WalkToArea(const CString& areaName);
    // Passes through that region at once, arriving after squares x 16 / move scale ticks;
    // ACTION_ERROR without a region or for an animation that does not move.
    int16_t FakeWalkToArea(const CString& areaName);
    int32_t m_transitionId = -1; // the travel region chosen last; -1 none
    // The host has granted a scripted move of the creature and carries it out.
    int32_t m_bTransitionGranted = 0;
    // Moves the creature to the point of the named area, loading the area when needed, placed
    // on the nearest open cell with the facing: within its own area a jump (any creature, its
    // result), otherwise only a global creature moves. The protagonist's familiars are ordered
    // to follow. In a session, unless noPermission is set, a move into an area not loaded asks
    // the host once per tick (ACTION_NORMAL while it answers later or is asked again, ACTION_ERROR
    // when it refuses); once the host grants the move and carries it out for the session
    // (m_bTransitionGranted) the action waits for the area and ends with ACTION_DONE, moving
    // nothing itself. Otherwise the creature leaves its area (which is written back on the host
    // or in a single-player game), enters the new one, is selected with the action bar set and
    // announced; the loading screen takes the parchment as its picture (else a random one), an
    // area still to be loaded fills the progress bar meanwhile, the weather and the sound mixer
    // leave the old area and take the one shown. The new area takes over the old one's music
    // countdowns and is marked on the world map; its view is centred on the creature.
    // ACTION_ERROR for an empty name, a creature that is not global or an area that cannot be
    // loaded; ACTION_DONE once moved.
    int16_t LeaveAreaLUA(const CString& area, CPoint dest, int16_t facing, const CResRef& parchment, int noPermission);
    // The action LEAVEAREALUA: the current action's area, point, facing, parchment and flag.
    int16_t LeaveAreaLUA();
    // Takes the creature out of its area and into the other one on the nearest open cell to the
    // point (the back list for a dead creature that lies down), facing as given; the move is
    // not announced step by step. Nothing for a null area.
    void PlaceInArea(CGameArea* area, const CPoint& dest, int16_t facing);
    // Action 350: to the entrance that the entries table gives for the current action's area
    // (row) and entry name (column) as "x.y", plus the creature's place in the formation (its
    // party slot's, else the first) turned the way it faces; no parchment.
    int16_t LeaveAreaLUAEntry();
    // Moves a global creature to the point of the named area: placed at once when the area is
    // loaded, else taken out of its area with the destination recorded until the area loads;
    // a selected creature leaving its area leaves the selection. A party member leaving the
    // area shown takes the view along: it is selected there, with the action bar, the sound
    // mixer and the weather following. The move is not announced step by step. Nothing for a
    // creature that is not global.
    void LeaveAreaGlobal(const CString& area, const CPoint& point);

    // m_active from the schedule at the current world time; nothing else changes.
    void UpdateActive();
    // Switches the creature's AI on (non-zero) or off; while scheduled and free the creature
    // leaves the search map and its markers, or comes back and settles on an open cell.
    void SetActiveAI(int on);
    // free 0 imprisons the creature, 1 lets it back, with the same map changes; nothing when it
    // already is so, and only the flag for a creature in no area.
    void SetActiveImprisonment(int free);
    // A party member, a puppet's master or one of the session's allies.
    bool ControlledByPlayer();
    // The hardest difficulty's boosts of the base statistics, and their removal: experience
    // value (with "Nightmare Bonus XP") x 2 + 1000, THAC0 and saves - 5, armour classes - 11,
    // hit points h x 3 + 80 above allegiance 6 else h x 2 + 20, gold (with "Nightmare Bonus
    // Gold") + 75 and class levels + 12; the downgrade inverts each, so that hit points return
    // exactly.
    void NightmareUpgrade();
    void NightmareDowngrade();
    // Writes the creature's state into the world screen's message log: with full, its area,
    // position, file, name, hit points, identity, scripts, morale, luck, animation, schedule,
    // items (empty slots give no line) and spells; always the colours and the AI time.
    void DebugDump(const CString& name, uint8_t full) override;
    // The lines DebugDump writes.
    std::vector<CString> DebugDumpLines(const CString& name, uint8_t full);
    float m_averageAITime = 0.0f; // the creature's average AI processing time
    int32_t m_bIsCopy = 0;        // made by Copy
    int32_t m_copySourceId = -1;  // the creature a copy was made from

    // Writes the saved game's party record of the creature and its image (the wrapper owns
    // both): selection, party slot, the file name with its first letter kept apart, area, view
    // and position ("NO_AREA" and flag bit 15 for a party member in no area; notInArea 1 sets
    // the bit too), modal state, quick buttons, party statistics, happiness, interactions, the
    // displayed name (cut to 32 characters), talk count and voice set.
    void Marshal(SSavedGamePartyCreatureReferenceWrapper& wrapper, uint8_t notInArea);
    // Applies a party record to a creature built from its image; the creature becomes global.
    // With placeInArea the record's area is loaded (the creature stays in no area when that
    // fails) and the creature placed there unless flag bit 15 is set; while a game loads, a
    // party slot 0..5 takes it into the party. Position 65535 reads as -1; the name is read as
    // at most 32 characters, terminated or not.
    void Unmarshal(CSavedGamePartyCreature* record, uint8_t placeInArea, uint8_t showProgress);
    // Rebuilds the creature in place from a creature image: statistics, identity, scripts and
    // name; its runtime state is that of a new creature. An image shorter than a creature file
    // header is refused (false, logged) and the creature stays as it was.
    bool QuickLoad(const uint8_t* data, int size);
    // A new creature (registered, in no area, not global) copying this one through its file and
    // its actor or party record. Without keepItems it keeps no gold and only droppable items
    // not marked; markItems marks every item but the fist's.
    CGameSprite* Copy(int markItems, int keepItems, int fileFlag, int constructFlag);
    // Shows the saved state: a corpse twitching (SEQ_TWITCH), a sleeper lying at the end of
    // SEQ_SLEEP, state 0x200 tinted 0x4B4B4B, petrified (range 72) and frozen (range 71)
    // still, their colours forced when the animation uses false colours.
    void CheckLoadState();
    int32_t m_bColorRefresh = 0; // the animation's colours are to be set again

    // What a party member's record keeps besides its file: kills, time in the party, favourite
    // spells and weapons.
    using CGameSpriteGameStats = CGameStatsSprite;
    CGameStatsSprite m_gameStats;
    uint16_t m_quickWeaponSlots[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t m_quickWeaponAbilities[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    CResRef m_quickSpells[3];
    uint16_t m_quickItemSlots[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t m_quickItemAbilities[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint32_t m_interactions[24] = {};
    CResRef m_voiceSet;
    int32_t m_bJoinedParty = 0;

    // A span of game time passes at once: timers and the weapon countdown; beyond a minute the
    // expiry, intoxication, morale (toward 10), pose, orders (only resting survives), schedule;
    // a party member regroups behind its leader in an outdoor area; a creature outside the party
    // goes home and recovers after more than a rest's length; a corpse older than an hour
    // leaves unless kept. False when the creature left its area (a local one is deleted).
    bool CompressTime(uint32_t ticks) override;
    int32_t m_weaponExpiryCountdown = 0; // ticks until a summoned weapon vanishes
    // ---- Sprite effects (objcreature_spriteeffect.cpp): the short-lived pictures of what hits
    // the creature, blood, fire, sparks, frost and acid, drawn over its body.
    uint8_t m_spriteEffect = 0; // the kind last started (an EFFECT_ constant)
    static constexpr uint8_t EFFECT_BLOOD = 0;
    static constexpr uint8_t EFFECT_FLAMES = 1;
    static constexpr uint8_t EFFECT_SPARKS = 2;
    static constexpr uint8_t EFFECT_COLD = 3;
    static constexpr uint8_t EFFECT_ACID = 4;
    static constexpr uint8_t INTENSITY_LOW = 0;
    static constexpr uint8_t INTENSITY_MEDIUM = 1;
    static constexpr uint8_t INTENSITY_HIGH = 2;
    // Particle columns (base, random) by intensity; fire and sparks share them, frost has (0, 1).
    static constexpr int8_t FLAMES_INTENSITY_LOW_BASE = -2;
    static constexpr uint8_t FLAMES_INTENSITY_LOW_RANDOM = 4;
    static constexpr int8_t FLAMES_INTENSITY_MEDIUM_BASE = -1;
    static constexpr uint8_t FLAMES_INTENSITY_MEDIUM_RANDOM = 3;
    static constexpr int8_t FLAMES_INTENSITY_HIGH_BASE = 0;
    static constexpr uint8_t FLAMES_INTENSITY_HIGH_RANDOM = 2;
    static constexpr int8_t SPARKS_INTENSITY_LOW_BASE = -2;
    static constexpr uint8_t SPARKS_INTENSITY_LOW_RANDOM = 4;
    static constexpr int8_t SPARKS_INTENSITY_MEDIUM_BASE = -1;
    static constexpr uint8_t SPARKS_INTENSITY_MEDIUM_RANDOM = 3;
    static constexpr int8_t SPARKS_INTENSITY_HIGH_BASE = 0;
    static constexpr uint8_t SPARKS_INTENSITY_HIGH_RANDOM = 2;
    static constexpr int8_t COLD_INTENSITY_LOW_BASE = 0;
    static constexpr int8_t COLD_INTENSITY_MEDIUM_BASE = 0;
    static constexpr int8_t COLD_INTENSITY_HIGH_BASE = 0;
    static constexpr uint8_t COLD_INTENSITY_LOW_RANDOM = 1;
    static constexpr uint8_t COLD_INTENSITY_MEDIUM_RANDOM = 1;
    static constexpr uint8_t COLD_INTENSITY_HIGH_RANDOM = 1;
    // Rows of the damage-type table whose overrides the effects read.
    static constexpr int DAMAGE_ROW_FIRE = 0;
    static constexpr int DAMAGE_ROW_SPARKS = 5;
    static constexpr int DAMAGE_ROW_COLD = 6;
    static constexpr int DAMAGE_ROW_ACID = 8;
    static constexpr uint32_t PARTICLE_FLAGS_OVERRIDE = 0x208;
    static constexpr uint32_t SPARKS_FLAGS = 0x8;
    static constexpr uint8_t COVER_SOUND_CHANNEL = 14;
    // Starts a sprite effect of a kind, replacing the running one: for blood the intensity is the
    // blood strength (CBlood's GUSH_ and PULSATING_ARTERY kinds; others start nothing), for fire,
    // sparks and frost the particle columns; extra lengthens the effect (kept in 8 bits).
    void StartSpriteEffect(uint8_t kind, uint8_t intensity, uint8_t extra);
    // Blood on the creature: the exploding death sprays particles from the body (its blood list
    // owns the spray); any other strength is a blood sprite effect. The first argument is unused.
    void AddBlood(int16_t unused, int16_t direction, int16_t strength);
    // Attaches an effect animation to the creature through a damage-effect block: a visual
    // effect (opcode 215) of one tick sent to it.
    void AddVVCInEffect(const CResRef& name);
    // Frees the particle grid.
    void FreeSpriteEffectParticles();
    uint8_t m_bEffectOn = 0; // ticks the effect still lives; 0 off
    CVidCell m_vcImpact;
    CVidPalette m_impactPalette{CVidPalette::TYPE_RANGE};
    uint32_t m_impactFlags = 0;
    CVidCell m_vcParticle;
    CVidPalette m_particlePalette{CVidPalette::TYPE_RANGE};
    uint32_t m_particleFlags = 0;
    uint8_t m_particleSequences = 0;
    uint8_t m_particleRows = 1;
    int8_t m_particleColumnsBase = 0;
    uint8_t m_particleColumnsRandom = 1;
    uint8_t m_particleSpreadMode = 0;
    std::unique_ptr<uint16_t[]> m_pParticleCodes; // sequence << 8 | frame; 0xFFFF empty
    std::unique_ptr<CPoint[]> m_pParticleOffsets; // from the body's reference point
    CRect m_rEffectBody;
    CPoint m_ptEffectReference;
    // The sound of the protective covers (sanctuary and the globes), looping on channel 14.
    CSound m_sndSpriteCover;
    // The body breaking apart at a death: SHATTER_ICE and SHATTER_STONE a heap of pieces and a
    // shower of 10..25 flying ones, SHATTER_GORE a blood splash, seven flying blood pieces and the
    // exploding spray, SHATTER_DISINTEGRATE the heap alone. The body is lifted to half its height
    // to drop and bounce; the new picture and colour are kept in the stored data, so a reloaded
    // creature keeps them. Outside an area only the lift happens; other kinds change nothing more.
    static constexpr uint8_t SHATTER_ICE = 0;
    static constexpr uint8_t SHATTER_STONE = 1;
    static constexpr uint8_t SHATTER_GORE = 2;
    static constexpr uint8_t SHATTER_DISINTEGRATE = 3;
    void Shatter(uint8_t kind);
    // Falling after Shatter: bouncing, the upward speed in pixels per tick, and the bounces left.
    int32_t m_bBouncing = 0;
    int32_t m_nVerticalSpeed = 0;
    uint8_t m_nBouncesLeft = 3;
    // Updates the dead creature's visual effects stay after its death.
    int32_t m_nDeadVisualCountdown = 0;
    // Whether the creature is being read from its saved image (its effects wait meanwhile).
    bool IsBeingLoaded() const { return m_bReading != 0; }
    // Ticks before poison damage plays the damage voice again.
    int16_t m_nPoisonSoundCountdown = 0;
    // The damage arrow and the portrait's flash after a hit: the flag (the hurt flag, cleared when
    // the hurt sequence ends) and two countdowns.
    int32_t m_bDamageIndicator = 0;
    int16_t m_nDamageIndicatorTop = 0;
    int16_t m_nDamageIndicatorBottom = 0;
    // Voice slots of a hit: the damage voice and the badly-wounded voice.
    static constexpr uint8_t SOUND_DAMAGE = 12;
    static constexpr uint8_t SOUND_HURT = 14;

  private:
    // The constitution bonus of the hit points, the least maximum and death without hit points.
    void SettleHitPoints();
    // The steps of CompressTime.
    void CompressOrders();
    void CompressSchedule(uint32_t now);
    void CompressPartyMember();
    void LongRest();
    // Off the search map and markers (path and request dropped), or a corpse's height lowered;
    // and back.
    void TakeOffMap();
    void PutOnMap();
    // The protagonist's familiars get the same move as a queued LEAVEAREALUA action.
    void FamiliarsFollow(const CString& area, const CPoint& dest, const CString& parchment, int16_t facing,
                         int noPermission);
    CGameTrigger* TransitionToward(const CString& areaName);
    // RemoveFromArea with the destroy-on-removal flag cleared for the call.
    void LeaveAreaSurviving();
    void AddMoveEntry(CMoveList& list, const CString& areaName, const CPoint& point, int16_t facing, int32_t delay,
                      const CPoint& fromPoint);

  public:
    // ---- End of the block.

    // -- The tick's remaining steps: the arena's sides, the refresh broadcast, contingencies,
    // drawing-list moves, state broadcasts, flashes, blood, the hop and the animation sequences
    // (objcreature_process.cpp, objcreature_tick.cpp). The AI driver itself is in the block of
    // objcreatureai.cpp below.
    // In an arena game: sight kept only for creatures this machine controls, and the sides set
    // for this machine (another machine's good creatures are arena enemies here; the host's own
    // arena creatures become enemies, its party members leave the party).
    void ArenaSetUp();
    // On the refresh ticks (party members every REACTION_RATE ticks, everyone every 2048, every
    // 32 while a cut scene runs) a creature this machine controls is re-placed (party members
    // not walking) and its state sent to the others. Only in a multiplayer game.
    void MultiplayerUpdate();
    // Counts the contingency delay down while time runs; at 0 (or paused) the creature's
    // contingencies are looked at.
    void ContingencyCheck();
    // A living creature that is not asleep but lies in the back list gets up; a sleeping one
    // lies down.
    void CheckSleeping();
    // Lying down: the creature moves to the area's back list (a corpse out of the markers and
    // the search map, raising the corpse height). 1 when moved or when the animation cannot lie
    // down, 0 when nothing changed (already there, or no list place yet: the move is recorded).
    int32_t MoveToBack();
    // Getting up: back to the front list, into the markers and the search map unless asleep.
    // 1 when moved or when the animation cannot lie down, 0 when nothing changed.
    int32_t MoveToFront();
    // The tick's state broadcast: hit points at once, other owed changes throttled.
    void BroadcastState(bool running);
    // The portrait flash fading and the red pulse of a picked creature, from the update counter.
    void UpdateFlashes(uint32_t counter);
    // The colour (0x00BBGGRR) of the pulse at a phase 0..PICKED_FLASH_PERIOD - 1.
    static uint32_t PulseColor(int32_t phase);
    // Once per AI tick: the protective covers animate (sanctuary and the globes with their
    // looping sound), then the sprite effect: its impact plays, then its particles are renewed
    // row by row over the body until the effect runs out.
    void UpdateSpriteEffect();
    // One step of the animation sequence machine; the walking sequences walk and fly.
    void UpdateSequence(bool dialogHold);
    // The end of a death: the twitches (spaced at random), then a dead party member other than
    // the protagonist, or a corpse flagged to go, leaves the area (the protagonist is selected
    // when no party member is left there). The creature may be gone afterwards.
    void Twitch();
    // Counts the selected-party infravision viewer in or out of the area's count.
    void UpdateInfravision();
    static constexpr int32_t PICKED_FLASH_PERIOD = 20;
    static constexpr int16_t SEQ_ATTACK = 0;
    static constexpr int16_t SEQ_DAMAGE = 4;
    static constexpr int16_t SEQ_SHOOT = 8;
    static constexpr int16_t SEQ_ATTACK_SLASH = 11;
    static constexpr int16_t SEQ_ATTACK_BACKSLASH = 12;
    static constexpr int16_t SEQ_ATTACK_JAB = 13;
    static constexpr int16_t SEQ_EMERGE = 14;
    static constexpr int16_t SEQ_HIDE = 15;
    static constexpr uint32_t STATE_INFRAVISION = 0x20000;
    // The spell state under which a sleeping creature stays on its feet.
    static constexpr unsigned int SPLSTATE_NO_LYING_DOWN = 249;
    int32_t m_bMoveToFront = 0;
    int32_t m_bMoveToBack = 0;
    int16_t m_nPendingFrontMoves = 0; // list moves ordered before the creature had a list place
    int16_t m_nPendingBackMoves = 0;
    int32_t m_nSpriteUpdateTimer = 0;
    int32_t m_bSpriteUpdateHold = 1;
    int32_t m_bFullSpriteUpdate = 0;
    int16_t m_lastSentHp = 0;
    int32_t m_nContingencyDelay = 0;
    int32_t m_bUnderCursor = 0;
    int16_t m_nHpFlash = 0;
    int16_t m_nPulseFlash = 0;
    uint32_t m_pulseColor = 0;
    int32_t m_bDeathFlash = 0;
    int32_t m_bDamageRecovered = 0;
    int32_t m_nTwitches = 0;
    int32_t m_nHopHeight = 0; // negative while above the ground
    int32_t m_nHopSpeed = 0;
    uint8_t m_nHopBounces = 3;
    // The motion-blur trail point, where the blurred images end: InitBlur puts it one movement
    // step (the animation's move scale) behind the creature against its facing.
    void InitBlur();
    CPoint m_ptBlurTrail;
    // Whether the creature's steps and armour are heard now: not silenced, in the area on screen,
    // not in a fight with combat footsteps off, and for party members only with footsteps on.
    bool MovementAudible();
    // The priority (0..99) of a sound of the creature for the listener where it is now.
    int32_t ListenerPriority() const;
    // Lifts the fog of war around the creature when it has entered another 32-pixel tile since
    // the last update (in an arena game only on the machine that controls it); a cell that
    // blocks sight leaves the fog as it was until the next tile.
    void UpdateFogOfWar();
    // Grants the spell as an ability: a priest or mage spell becomes known at its level (a
    // spell whose level lies outside its book, 0 included, is skipped), any other one is known
    // and memorized once more as a castable innate ability, the innate maximum one higher.
    // Nothing for a spell resource that does not exist. With message the gain is reported
    // (FEEDBACK_GAINEDSPECIALABILITY).
    void AddSpecialAbility(const CResRef& name, int message);
    // Takes the ability away: a priest or mage spell is forgotten at its level with every
    // memorized copy there (the record counting the castable ones less); an innate one's first
    // known entry and every memorized copy go, the innate maximum one lower for each. The quick
    // buttons and the action bar are refreshed in every case.
    void RemoveSpecialAbility(const CResRef& name);
    // The message lines of a gained innate ability and of a gained priest or mage spell.
    static constexpr uint32_t STRREF_GAINED_INNATE = 0xF0007A;
    static constexpr uint32_t STRREF_GAINED_SPELL = 0xF0007B;
    static constexpr int SPELL_RESOURCE_TYPE = 1006;
    static constexpr uint16_t SPELL_BOOK_INNATE = 2;
    // The shape change the state override undoes: its effects' source, the spell that slays the
    // shape, and the ability to change again.
    static constexpr const char* SHAPE_CHANGE_SOURCE = "SPIN823";
    static constexpr const char* SHAPE_CHANGE_SLAY = "SPMDSLAY";
    static constexpr const char* SHAPE_CHANGE_ABILITY = "SPIN822";
    CSound m_armorSound;
    int32_t m_nArmorPriority = -1; // of the last rattle; -1 before one
    // ==== The party group's side of the creature (caigroup.cpp): group orders, selection, the
    // readied ability the session hands over, and following the leader. ====
    // The voices of selection and of a given order.
    static constexpr uint8_t SOUND_SELECT = 20;
    static constexpr uint8_t SOUND_SELECT_ACTION = 22;
    // The encumbrance state in CDerivedStats::OFFSET_ENCUMBERANCE: slowed, or too heavy to move.
    static constexpr int32_t ENCUMBRANCE_SLOWED = 1;
    static constexpr int32_t ENCUMBRANCE_STOPPED = 2;
    // The ability the player readied from the action bar, which the session turns into an
    // order once its targets are picked, and the further targets picked for it, oldest first;
    // the order's own target or point is the last.
    CButtonData m_currentUseButton;
    std::vector<int32_t> m_extraSpellTargets;
    std::vector<CPoint> m_extraSpellPoints;
    // The position in the internal pick list of the readied ability; -1 for none.
    int16_t m_nInternalListIndex = -1;
    // Selection: a selected creature is a member of the session's party group.
    int32_t m_bSelected = 0;
    // Set by Select: the animation plays the selection sound list once it can.
    int32_t m_bSelectionSoundRequest = 0;
    void Select();
    void Unselect();
    // Whether a dragged selection rectangle meets the creature: its selection ellipse, placed
    // at its position, overlaps the rectangle taken one pixel wider and taller.
    bool DoesIntersect(CRect rect) override;
    // Following the leader. The party group chains its members behind the leader's path
    // (CAIGroup::HandleFollowPath); the walking code hands each new path of a leader to it.
    // The wait-in-line flag: set by CMessageStartFollow (the creature ahead, m_followLeaderId, has
    // started), cleared by CMessageStopFollow and by WAITINLINE when it ends.
    int32_t m_bFollowing = 0;
    int32_t m_followLeaderId = -1;
    // The LEADER action sets the flag and keeps its append value: the next path walked goes to
    // the group. The chaining stores the member that is to follow this one (-1 none).
    int32_t m_bFollowHandOver = 0;
    int32_t m_followAppend = 0;
    int32_t m_followPendingFollower = -1;
    // The leader's paths, copied for the FOLLOW action to walk, oldest first.
    std::vector<std::vector<int32_t>> m_storedPaths;
    // Drops the stored follow paths.
    void ClearStoredPaths() { m_storedPaths.clear(); }
    // A path of count steps has just been installed: with the hand-over flag set it goes to the
    // party group and the flag and append value are cleared; a pending follower is told to
    // follow this creature. Nothing without the flag or a pending follower.
    void FollowHandOver(const int32_t* steps, int16_t count);
    // ==== End of the party group's side. ====
    // ==== Taking sides and group fights (objcreatureai_sides.cpp). Action handlers the
    // dispatcher routes to; each answers a result of ExecuteAction. ====
    // The effect opcode of a charm, which turning hostile or allied breaks.
    static constexpr int32_t EFFECT_CHARM = 5;
    // GROUPATTACK: while the target is present (active, AI on, not imprisoned), the current
    // action's selector loses its name and instance (so it names anyone of that description)
    // and the queue's head becomes an ATTACK on that selector followed by the group attack
    // again. ACTION_DONE without a target, or once both are queued; ACTION_INTERRUPTABLE,
    // queuing nothing, while new actions are pending.
    int16_t GroupAttack(CGameSprite* target);
    // HELP: the trigger HELP, caused by this creature, to every object within hearing (the help
    // range around it, no sight needed), each by message. ACTION_DONE; nothing outside an area.
    int16_t Help();
    // ENEMY: the three identities become EA_ENEMY, charms end (both effect lists), the creature
    // leaves the allies and familiars lists, its footprint is entered again under its new side
    // and, when its cell is taken, it jumps to the nearest open cell. The other machines hear
    // of it only from the machine that controls it. ACTION_DONE.
    int16_t Enemy();
    // Action 242: a creature that is not yet an ally, a familiar or a party member becomes
    // EA_ALLY in all three identities, loses its charms and joins the allies list. The search
    // map and the familiars list are not touched. ACTION_DONE.
    int16_t Ally();
    // ==== End of taking sides. ====
    // ==== Crowds (objcreatureai_follow.cpp, objcreatureai_panic.cpp, objcreatureai_animate.cpp,
    // objcreatureai_escape.cpp, objcreatureai_wander.cpp): following a leader and keeping
    // formation places, panic, berserk, fleeing and guarding, the scripted animations, escaping
    // an area, wandering and flying. Action handlers the dispatcher routes to; each answers a
    // result of ExecuteAction and steers the creature by the actions it queues, the walks it
    // starts and the sequences it asks for. ====
    // -- Following, leading and formations.
    // A follower farther than this (pixels) from the point where the leader's path began walks
    // straight to its own target.
    static constexpr int32_t FOLLOW_MAX_RANGE = 512;
    // A follower keeps this many cells per place in line behind the end of the leader's path.
    static constexpr int16_t FOLLOW_SPACING = 3;
    // Bit of a FOLLOW action's flag word: the follower walks the copied path.
    static constexpr uint32_t FOLLOW_ON_PATH = 0x10000000;
    // LEADER: the next path the creature finds is handed to the party group (with the first
    // integer as the chaining value) once a MOVETOPOINT to the action's point, queued first, has
    // found it. ACTION_DONE.
    int16_t Leader();
    // FOLLOW: walks to the point where the leader's copied path begins (second and third
    // integers), then along the path to a place (first integer) x FOLLOW_SPACING cells before its
    // end; far away, already nearer its target, on a path too short or on a stored path that
    // cannot be walked (under two cells, two equal cells in a row, cells off the map) it walks
    // straight there instead with a MOVETOPOINTNORETICLE. ACTION_INTERRUPTABLE while it runs;
    // ACTION_DONE at the target or once the straight walk is queued; ACTION_ERROR without a
    // stored path. A stored path taken off the list is walked, dropped or put back.
    int16_t Follow();
    // WAITINLINE: ACTION_DONE once the creature ahead has started (the wait-in-line flag, which is
    // cleared), else ACTION_INTERRUPTABLE.
    int16_t WaitInLine();
    // FORMATION: keeps the place the action's point gives in cells from the leader's destination
    // (its position while it has none), searching at most every SEARCH_PAUSE ticks.
    // ACTION_INTERRUPTABLE; ACTION_ERROR for a missing or absent leader or a failed allocation.
    int16_t Formation(CGameSprite* leader);
    // FOLLOWOBJECTFORMATION: keeps the slot (second integer; one at or above the larger of the
    // party group's size and 6 is slot 0) of the formation (first integer) around the leader's
    // next waypoint, the formation turned to the leader's facing. ACTION_INTERRUPTABLE;
    // ACTION_ERROR for a missing or absent leader, a load too heavy to move or a failed
    // allocation.
    int16_t FollowObjectFormation(CGameSprite* leader);
    // The follower's target, place x FOLLOW_SPACING cells back along the path from its end, as
    // the top-left corner of its cell in area pixels. The path may be shortened and its last cell
    // moved to the target; when the path is used up before, the target lies on the first leg
    // extended back beyond the start and reachedStart is set (else cleared). The path must pass
    // FollowPathUsable.
    CPoint AdjustTargetFollowTheLeader(std::vector<int32_t>& path, int16_t place, uint8_t& reachedStart);
    // Whether a stored path can be walked and measured: two to 32767 cells of the creature's
    // area's search map, no two consecutive ones equal. False outside an area.
    bool FollowPathUsable(const std::vector<int32_t>& path) const;

    // -- Panic, berserk, fleeing and guarding.
    // Cells: a threat at most this far away is close, and the creature runs from it directly.
    static constexpr int32_t RUN_AWAY_CLOSE_CUTOFF = 8;
    // Pixels: the random part of a flee step.
    static constexpr int32_t RUN_AWAY_DISTANCE = 200;
    // Candidate flee points per phase of the search.
    static constexpr int32_t RUN_AWAY_RETRIES = 120;
    // A fleeing creature that reaches the map's edge cells comes back after this many ticks.
    static constexpr int16_t RUN_AWAY_RETURN_DELAY = 900;
    // The guard radius of PROTECTOBJECT given 0.
    static constexpr int16_t PROTECT_OBJECT_RADIUS = 5000;
    // PANIC: the path dropped and the creature readied on the first tick, then a continuous
    // random walk queued. ACTION_DONE (at once, queuing nothing, while the party-death sequence or
    // an exhausted state override runs).
    int16_t Panic();
    // BERSERK: counts the first integer down; while the berserk lasts the nearest enemy in sight
    // (anybody at all one time in four, or always in the second stage) is attacked by a queued
    // ATTACK, with the berserk queued behind it again; no enemy waits 6 seconds first; nobody at
    // all queues only an empty action. ACTION_DONE.
    int16_t Berserk();
    // RUNAWAYFROM (29, 355 interruptible; 184, 354 not; 354 and 355 stay in the area): runs from
    // the threat for first-integer ticks, by flee points in sight (never outside the area or its
    // search map) while it is far and straight away from it when close, leaving through a travel
    // region or the map's edge where allowed, and hits back at an enemy in reach of its weapon.
    // ACTION_ERROR for a threat that is missing, in another area or absent.
    int16_t RunAwayFrom(CGameAIBase* threat);
    // PROTECTPOINT: guards the action's point within first-integer / 16 cells, fights enemies in
    // sight within reach and otherwise walks back (queuing itself behind the walk). Never ends by
    // itself.
    int16_t ProtectPoint();
    // PROTECTOBJECT: guards the ward within first-integer / 16 cells (PROTECT_OBJECT_RADIUS for
    // 0) against its attacker or the creature's own, never a party member's attacker that is a
    // party member itself, and otherwise keeps near it. ACTION_ERROR for a missing or absent
    // ward.
    int16_t ProtectObject(CGameAIBase* ward);
    // Ticks the creature has fled; reset only when a flight ends by its length.
    int16_t m_nFleeCounter = 0;

    // -- Scripted animations.
    static constexpr uint8_t SOUND_DYING = 13;
    // PLAYDEAD (40 uninterruptible, 290 interruptible): lies dying for first-integer ticks, the
    // dying voice on the first, then gets up. ACTION_DONE once up.
    int16_t PlayDead();
    // RECOIL: plays the hurt sequence once. ACTION_DONE at its end, or at once for a creature
    // without hit points that has not begun.
    int16_t Recoil();
    // SWING (38) and 339: the swings of one round without a target, by the animation's round
    // schedule (cosmetic swings unless "Disable Cosmetic Attacks"); 38 plays the round out, 339
    // ends after its first real swing.
    int16_t OneSwing();
    // ANKHEGEMERGE and ANKHEGHIDE: ACTION_DONE once above (below) ground, else the emerge (hide)
    // sequence and ACTION_NORMAL.
    int16_t AnkhegEmerge();
    int16_t AnkhegHide();
    int16_t m_nRecoilCounter = 0; // ticks of the running recoil

    // -- Escaping an area.
    // ESCAPEAREA (108), ESCAPEAREADESTROY (176), 276 and 277: walks out of the player's view, to
    // the nearest travel region (108, 176), to the target object (277) or past the nearest edge
    // of the view, planning again every 16 ticks; once out of sight or out of time it leaves the
    // game, or with the first string goes to that area (first and second integers the point,
    // third the facing). Results ACTION_NORMAL while walking, ACTION_DONE, JumpToArea's, or
    // ACTION_ERROR outside an area and for a walk that fails (the creature is then removed).
    int16_t EscapeArea(CGameAIBase* target);

    // -- Wandering and flying.
    static constexpr int RANDOM_ACTION_WALK = 0;
    static constexpr int RANDOM_ACTION_WAIT = 1;
    static constexpr int NUM_RANDOM_ACTIONS = 2;
    static constexpr int RANDOM_ACTION_WAIT_LENGTH = 10; // seconds
    // Counts of a random walk's target search, and draws per count.
    static constexpr int WANDER_COUNTS = 20;
    static constexpr int WANDER_DRAWS = 100;
    // Tries of a random flight before the creature jumps to the last one's end.
    static constexpr int16_t FLY_TRIES = 1000;
    // Creature flags that make a random walk keep near its herd: each copies one field of the
    // creature's identity into what the herd is looked for by.
    static constexpr uint32_t HERD_ALLEGIANCE = 0x01000000;
    static constexpr uint32_t HERD_GENERAL = 0x02000000;
    static constexpr uint32_t HERD_RACE = 0x04000000;
    static constexpr uint32_t HERD_CLASS = 0x08000000;
    static constexpr uint32_t HERD_SPECIFICS = 0x10000000;
    static constexpr uint32_t HERD_GENDER = 0x20000000;
    static constexpr uint32_t HERD_ALIGNMENT = 0x40000000;
    // RANDOMWALK (85), RANDOMTURN (130) and 410 (first integer: cycles left): a cycle of waiting
    // and turning, or of a background walk to a random point of the wander box; off screen only
    // waits. Queues its next cycle before its steps. ACTION_DONE; ACTION_ERROR after a wait of
    // 255 seconds when no target within the wander range is found; ACTION_INTERRUPTABLE while new
    // orders wait.
    int16_t RandomWalk();
    // RANDOMWALKCONTINUOUS (200) and 411: a background walk to a random point of the wander box
    // every cycle. ACTION_DONE; ACTION_INTERRUPTABLE while new orders wait; it ends (nothing
    // queued) during the party-death sequence and an exhausted state override.
    int16_t RandomWalkContinuous();
    // RANDOMFLY: a flight of a random number of quarter turns and radius that ends inside the
    // area, from the facing snapped to S, W, N or E, queued with the next RANDOMFLY behind it.
    // ACTION_DONE.
    int16_t RandomFly();
    // FLY: flies the flight the action carries (first integer the radius, the object selector's
    // GENERAL byte the quarter turns and EA byte the side). ACTION_NORMAL until it has ended.
    int16_t Fly();
    // The wander box, the view's size shrunk to the wander range on each axis more than twice
    // it, and a target in it around the creature or its home point, pulled toward its herd:
    // false when none within the wander range was found (never with takeLast) or outside an
    // area. draws counts the cell costs asked for.
    bool WanderTarget(bool takeLast, CPoint& target, int32_t* draws = nullptr);

  private:
    // The point held inside the area and inside its search map; (0, 0) outside an area.
    CPoint HoldInArea(const CPoint& point) const;
    // Asks for the sequence (on the machine that controls the creature) unless it is shown.
    void RequestSequence(int16_t sequence);
    // The guard's and the fleeing creature's weapon: the selected ability when it can strike.
    const Item_ability_st* CrowdWeapon();
    // One tick of the attack round's swing at a target in reach, the swing tick readied first;
    // the swing's result.
    int16_t CrowdStrike(CGameSprite* target);
    // The guard's reach to the target in cells (its own footprint's, with withTarget both
    // footprints' share) and the squared distance of their cells as the ability measures it.
    void GuardReach(const Item_ability_st& ability, CGameSprite* target, bool withTarget, int64_t& reach,
                    int64_t& distance);
    // A walk toward the object whose arrival and failure keep the guard at its post.
    int16_t GuardApproach(CGameAIBase* object);
    // The three phases of the flee-point search; true when a point was found.
    bool FindFleePoint(const CPoint& threat);
    // The edge-search steps of EscapeArea (see the definition).
    int16_t EscapeByEdge(const CRect& view, bool replan, bool fullScan, bool destination);
    int16_t EscapeFinish();

  public:
    // ==== End of crowds. ====
    // ==== The current action and the creature's triggers (objcreatureai_triggers.cpp). ====
    // Updates between the object searches of an approach; a new action starts its count at
    // random, so that creatures given one order do not all search on the same update.
    static constexpr int16_t SEARCH_PAUSE = 8;
    // Morale changes: a hit that crosses half or a quarter of the hit points, a comrade's
    // death, an enemy's death, and a kill of its own.
    static constexpr int32_t MORALE_HITPOINT_THRESHOLD = -2;
    static constexpr int32_t MORALE_COMRADE_KILLED = -1;
    static constexpr int32_t MORALE_ENEMY_KILLED = 2;
    static constexpr int32_t MORALE_ENEMY_KILLED_BY_ME = 3;
    static constexpr uint8_t MORALE_MAX = 20;
    // The trigger the damage effect raises with the damage as its first integer.
    static constexpr int16_t TRIGGER_DAMAGED = 204;
    // The flag the creature's layer marks a pending trigger with once it reacted to it (the
    // scriptable object's layer uses CAITrigger::FLAG_APPLIED).
    static constexpr uint32_t TRIGGER_APPLIED_CREATURE = 0x2;
    // Modal states (m_nModalState).
    static constexpr uint8_t MODAL_NONE = 0;
    static constexpr uint8_t MODAL_STEALTH = 3;
    // Makes the action current: the replaced action's clean-up when it did not finish (an
    // interrupted contingency cast takes its half-made record with it), the per-action state
    // reset, a modal state ended unless the action keeps it, the announcement of dialogue and
    // escape actions to every machine, the selectors resolved (ids of "NoDecode" excepted), the
    // search count started at random by luck, and the ready sequence for a creature that was
    // turning its head. The null action changes only what it must.
    void SetCurrAction(const CAIAction& action) override;
    // The scriptable object's reactions, then the creature's own to each new pending trigger:
    // an attack by a friend breaks a charm, hits and deaths move morale (kept within 0..20), a
    // kill by a creature of the party's side moves the reputation and gives the party the
    // victim's experience, and trigger 204 records the damage.
    void ApplyTriggers() override;
    // The status triggers only a creature answers (talk and interaction counts, the selected
    // weapon, reach, modal state, damage, turning undead, memorised spells); any other id goes
    // to the scriptable object. Non-zero when it holds; objects that do not resolve answer 0.
    int EvaluateStatusTrigger(const CAITrigger& trigger) override;
    // The creature's script pass: nothing in a cut scene, while special states are barred, while
    // a summoning holds its actions, or while the no-interrupt bit or flag is set; a pending
    // interrupt takes the next action first, instant actions run, then the scriptable object's
    // pass.
    void ProcessPendingTriggers(int overrideOnly) override;
    // Empties the queue and the pending triggers, the null action becomes current and, with
    // resetSequence, a creature that is not lying, dying, asleep or flying turns its head.
    void ClearAI(uint8_t resetSequence) override;
    // A current dialogue action gives way to the null action and the path is dropped; any other
    // action stays.
    void ClearDialogActions();
    // Switches the modal state (nothing when it is already that one). The action bar and the
    // modal feedback arrive with the modal actions.
    void SetModalState(uint8_t state, int updateBar);
    // After every rebuild of the main block (nothing while the creature is being read in): the
    // cut-scene override and the reputation check, then what the rebuild cannot know before the
    // final abilities: Dexterity's armour class, the thief skills' bonuses, lore, the priest's
    // Wisdom spells, the hit points against a changed Constitution bonus, a party member's
    // experience cap and level-up notice, exceptional Strength, sight, a death for an ability of
    // 0 (on every call), a party member's charm and the luck of the easiest difficulty.
    void CheckStatsChange();
    // The hit points against the Constitution bonus now due (objcreature_statchecks.cpp): a
    // difference goes onto the current and maximum hit points (a dead creature's current stay
    // at 0; a loss that leaves none kills unless the minimum hit points hold it), the maximum is
    // at least the average level, the current within the maximum and the minimum, the hit-point
    // mark raised to them; a living creature below DEEP_WOUND comes back to DEEP_WOUND_RETURN
    // more (within its maximum).
    void CheckConstitutionHitPoints(int bonus);
    // A party member whose experience reaches a new level hears it once (FEEDBACK_LEVELUP and
    // the level-up flag), not while dead or drained of levels; the flag falls as soon as no new
    // level is due.
    void CheckLevelUpNotice(CRuleTables& rules);
    // An ordinary death (opcode 13, kind 4) from source, added without the add checks and
    // resolved at once; the pass it runs in is asked for no further cycle by it.
    void AddStatCheckDeath(int32_t source);
    static constexpr uint32_t STATE_BLIND = 0x40000;
    static constexpr int32_t OPCODE_LEVEL_DRAIN = 216;
    static constexpr int32_t DEEP_WOUND = -200;
    static constexpr int32_t DEEP_WOUND_RETURN = 11943;
    // Below this difficulty multiplier (percent) a party member has EASY_DIFFICULTY_LUCK more luck.
    static constexpr int32_t EASY_DIFFICULTY_MULTIPLIER = -25;
    static constexpr int32_t EASY_DIFFICULTY_LUCK = 6;
    // Whether the item in the selected weapon slot has a usable selected ability: not a
    // launcher, and not one that is drained and gone. The ability, or null.
    const Item_ability_st* SelectedWeaponAbility();
    // Whether the target is within reach of the selected weapon (cells of 16 x 12 pixels; a
    // ranged ability by the straight distance, with its launcher's range when longer; any other
    // by the larger cell difference; each footprint's half beyond its centre widening the reach)
    // and in sight. 0 without a usable weapon or outside an area.
    int InWeaponRange(CGameSprite& target);
    // The reputation, kill tally and experience of a kill (trigger KILLED) by a creature of the
    // party's side.
    void ApplyKill(CVanGame& game, const CAITrigger& trigger);
    // A spell action given up before its end takes the half-made contingency or sequencer of
    // that spell (the first unfinished record of each list whose effect comes from the spell,
    // named by its first seven characters) with it, the effect too.
    void DropUnfinishedContingency(const CString& spell);
    int16_t m_nSearchPause = 0;             // the search pacing count of the current action
    int16_t m_nAnnouncedActionId = 0;       // the action id last announced to every machine
    int32_t m_nLastHitPoints = 0;           // the hit points the morale thresholds are measured from
    int32_t m_nLastDamage = 0;              // the first integer of the last trigger 204
    uint8_t m_selectedWeaponButtonSlot = 0; // what the action bar shows as the selected weapon
    uint8_t m_selectedWeaponButtonAbility = 0;
    // ==== End of the current action and triggers. ====

    // ==== The AI driver and the action dispatch (objcreatureai.cpp, objcreatureai_dispatch.cpp). ====
    // The idle updates after which a standing creature turns its head, and the dialogue wait a
    // party member holds while this machine runs a conversation.
    static constexpr int32_t READY_COUNT = 60;
    static constexpr int32_t DIALOG_WAIT = 150;
    // The input modes of a conversation run by another machine and by this one.
    static constexpr uint32_t INPUT_MODE_DIALOG_REMOTE = 0x182;
    static constexpr uint32_t INPUT_MODE_DIALOG_LOCAL = 0x502;
    // Bit 31 of the creature flags (m_baseStats.m_flags): the current action may not be
    // interrupted by newer orders. SETINTERRUPT sets and clears it; the driver only clears it.
    static constexpr uint32_t FLAG_NO_INTERRUPT = 0x80000000u;
    // Crowd-limit durations in seconds: out of play, then immune to being taken out again.
    static constexpr int32_t CROWD_MAZE_SECONDS = 4;
    static constexpr int32_t CROWD_IMMUNITY_SECONDS = 6;
    static constexpr uint16_t OPCODE_MAZE = 213;
    static constexpr uint16_t OPCODE_IMMUNITY_TO_SEQUESTER = 312;

    // The creature's AI update, once per AI update of the area (the result is not used): the
    // housekeeping every creature needs (allegiance repair, one-time set-up, list moves,
    // countdowns, repair messages), then on the machine that controls it the status checks,
    // the deferred feedback, and by the world clock either the paused step (a player's order
    // taken at once, an instant action run once) or, by the three presence flags, the
    // imprisoned, AI-off or full update: crowd limit, clocks, morale, dialogue pause or the
    // normal branch with timers and action picking, the effect pass, then the current action
    // (and the instant actions behind a finished one). A machine that does not control the
    // creature stops after the selection check. A creature that removes itself is destroyed
    // once the outermost process returns.
    void ProcessAI() override;
    // The clock step: the AI update counter, the normalised tick counter, which a hasted or
    // slowed creature advances so that it lands on its slot (id % 100) exactly once per 100,
    // and the user-override and command-pause countdowns (without lower bound).
    void AdvanceAIClocks();
    // The crowd limit of the full update: a visible hostile creature outside the party beyond
    // the option "Super Atomic Speed Fighting Action" during a fight is taken out of play for
    // CROWD_MAZE_SECONDS. Option 0 takes nobody out.
    void CheckCrowdLimit();
    // Whether the creature's id is a party member's.
    bool IsPartyMember() const;
    // The paused step: a pending order resolves its action at once, the next action is taken
    // when due, and an instant current action runs once.
    void ProcessPaused();
    // The one-time set-up of a party member's innate abilities, on the first update this
    // machine controls the creature.
    void OneTimeSetUp();
    // Shows the feedback held back during a conversation, oldest first, and empties the list.
    void ReplayDeferredFeedback();
    // Whether the creature's morale holds this update (1) or fails (0). The stored morale is
    // kept within 0..MORALE_MAX and drifts one step towards MORALE_BASE every recovery time (in
    // seconds of AI updates); without a recovery time, or turned to stone, it is MORALE_BASE. It
    // fails when the morale break is not 0 and at least the morale, except during a cut scene,
    // a conversation or an action handed on by another's script; in nightmare mode a creature
    // of the enemy side never fails.
    int CheckMorale();

    // A feedback line held back while a conversation runs.
    struct CDeferredFeedback {
        uint32_t m_feedbackId = 0;
        int32_t m_args[5] = {};
        CString m_text;
    };
    CTypedPtrList<CPtrList, CDeferredFeedback*> m_deferredFeedback; // owned
    uint32_t m_nNormalizedTicks = 0;                                // advances at an unhasted creature's pace
    int32_t m_nFeedbackRepeat[2] = {};                              // the two feedback repeat countdowns
    int16_t m_nDamageMessageCountdown = 0;
    int32_t m_nUnselectableCountdown = 0;
    int32_t m_unselectableFlags = 0;
    int32_t m_bSetUpDone = 0; // OneTimeSetUp ran for this object
    // The creature may be stopped for a conversation: script action 179 sets it here and
    // CMessageAllowDialogInterrupt on the other machines; CanSpeak answers false while it is clear.
    uint8_t m_dialogInterrupt = 1;

    // Runs the current action once (the driver passes animate 1 in its normal run, 0 when
    // paused and for instant actions): casting and swing counters, a sleeping or dead creature
    // drops what "ACTSLEEP" does not list (unrun, the disturbed flag kept), ExecuteAction,
    // then keeps, ends or interrupts the action by its result, and keeps the idle animation.
    void DoAction(int animate);
    void DoAction() override { DoAction(0); }
    // The creature's dispatcher: one handler per action id; a BREAKINSTANTS head is skipped,
    // routed ids whose handler is not built yet answer ACTION_ERROR, ids above 471 and ids it
    // does not list go to CGameAIBase::ExecuteAction. Stores and returns the result.
    int16_t ExecuteAction() override;
    // The target point from the action and the queued actions after it (next: the position of
    // the first of those).
    void ResolveTargetPoint(const CAIAction* action, POSITION next);
    // The same walk for a paused game, and the release of the target marker of a move.
    void ResolvePausedAction(CAIAction* action, POSITION next);
    // Whether the id is one the creature's dispatcher routes to a handler of its own (built or
    // not); the others go to the scriptable object's dispatch.
    static bool RoutedActionId(int16_t id);

    int16_t m_nCastingCounter = -1; // updates of the running cast; -1 none
    int32_t m_bCastingHold = 0;
    int16_t m_nSwingTick = -2; // -1 before a round, 0..99 in it, -2 after it
    int16_t m_nLastNonAttackAction = 0;
    int32_t m_bDisturbed = 0;      // hit or put to sleep since the last action update
    uint8_t m_bSequenceLock = 0;   // a debug key forces the sequence: no idle animation
    int32_t m_nIdleCount = 0;      // updates spent with NO_ACTION
    CPoint m_ptTarget{-1, -1};     // the point the creature heads for, drawn by its markers
    int32_t m_bGroupDrawnMove = 0; // the party group draws the move destination itself

  private:
    // The steps of ProcessAI inside its guard against the creature's deletion.
    void RunAIDriver();
    // The handlers of the ids RoutedActionId lists; the result of the current action's step.
    int16_t ExecuteCreatureAction(int16_t id);

  public:
    // ==== End of the AI driver and the action dispatch. ====

    // ==== Moving to points and objects (objcreatureai_move.cpp). A handler never moves the
    // creature itself: it hands a path request to SetTarget and watches the position, the path
    // and the pending request on later ticks. Requests it gives up go through
    // DropSearchRequest. ====
    // Retries of a failed MOVETOPOINT walk: the retry count (second integer) may rise to it.
    static constexpr int32_t WALK_RETRY = 4;
    // Ticks a creature outside the party chases a target that stands in another area.
    static constexpr int32_t CROSSAREACHASEMAX = 150;
    // The running result of the MOVETOPOINT family: ACTION_DONE in the destination's cell (the
    // home point becomes the position); ACTION_ERROR outside the area (x >= width or y >=
    // height), too heavy to move (after the stopped feedback) or once a failed walk may not be
    // retried; a failed walk otherwise queues a short wait and the retried move (behind a
    // copy of a following leave-area action) and answers ACTION_DONE. Ids 23, 90, 207, 239 and
    // 297; 207 answers ACTION_NORMAL while running, the others ACTION_INTERRUPTABLE.
    int16_t MoveToPoint();
    // The point approach other handlers walk with: ACTION_DONE in dest's cell, ACTION_ERROR
    // beyond the area (x > width or y > height: the far edges are accepted), else
    // ACTION_INTERRUPTABLE with one request per destination. It never retries or gives up:
    // the caller does.
    int16_t MoveToPoint(const CPoint& dest);
    // The object approach (ids 22, 180, 208, 386, and other handlers): ACTION_DONE within
    // p + 1 cells of the object's next waypoint (a door's nearer approach point; for 386 plus
    // the action's point as pixels), p the personal space or, toward a creature, the two
    // footprints' shared reach; 180 never ends and stands still within p + 4. ACTION_ERROR
    // without an area or a target, too heavy, toward a target off the search map, and toward
    // a target in another area for a party member, a familiar, a target in no area or after
    // CROSSAREACHASEMAX ticks; other creatures walk there through a travel region. Searches
    // again at most every SEARCH_PAUSE ticks.
    int16_t MoveToObject(CGameAIBase* target);
    // MOVETOOFFSET: queues a MOVETOPOINT to the position plus the action's point in cells
    // (retry count -1) and answers ACTION_DONE; ACTION_INTERRUPTABLE while new orders wait.
    int16_t MoveToOffset();
    // TURN: modal state 4 (turning undead), ACTION_DONE; ACTION_ERROR for the group's leader
    // while the cursor waits for a target.
    int16_t Turn();
    // Does nothing; no action id leads here.
    int16_t AddWayPoint() { return ACTION_DONE; }
    // The terrain costs of path requests while the animation flies.
    const uint8_t* GetFlightTerrainTable() const { return m_flightTerrainTable; }
    uint8_t m_flightTerrainTable[16];
    int32_t m_nPathRefresh = 0;    // ticks since MOVETOPOINT's last request (enhanced path option)
    int32_t m_bObjectSearch = 0;   // MoveToObject has a request out toward its destination's cell
    int32_t m_nCrossAreaChase = 0; // ticks spent chasing a target in another area

  private:
    // The hide step of a burrowing animation before it walks: BURROW_NONE when it may walk on,
    // BURROW_HIDING after asking for the hide sequence above ground, BURROW_UNDERGROUND while
    // the hide sequence still plays below.
    enum EBurrow { BURROW_NONE, BURROW_HIDING, BURROW_UNDERGROUND };
    EBurrow BurrowFirst();
    // Hands a request for one target point to SetTarget (the last path destination becomes
    // dest); areaLimit holds a creature outside the party to its area's node limit. False,
    // nothing requested, when the request could not be allocated.
    bool RequestPathToPoint(const CPoint& dest, bool areaLimit);
    // The destination of actions 297 (a variable's point, else the home point) and 239 (the
    // middle of the view); the action's point for any other id.
    CPoint MoveDestination();

  public:
    // ==== End of moving to points and objects. ====
    // ==== Control and the driver's per-tick status checks (objcreatureai_control.cpp). ====
    // The fraction bits of the fine coordinates walking steps are counted in.
    static constexpr int EXACT_SCALE = 10;
    // Every party member walks at this pace in a cut scene; others at their default pace.
    static constexpr uint8_t CUTSCENE_MOVE_SCALE = 9;
    // Once-per-100 checks run when the AI update counter and the object id agree modulo this.
    static constexpr uint32_t STATUS_CHECK_PERIOD = 100;
    // The second berserk stage lasts this many ticks of world time.
    static constexpr uint32_t BERSERK_STAGE2_TICKS = 45;
    static constexpr uint16_t OPCODE_BERSERK_STAGE2 = 247;
    // The portrait icon of a master held while its puppet lasts.
    static constexpr int32_t PORTRAIT_ICON_PUPPET_HELD = 77;
    // How a puppet binds its master (OFFSET_PUPPETMASTERTYPE): hidden, or held while it lasts.
    static constexpr int32_t PUPPET_MASTER_HIDDEN = 1;
    static constexpr int32_t PUPPET_MASTER_HELD = 2;
    static constexpr uint32_t STATE_HELPLESS = 0x20;
    static constexpr uint32_t STATE_IMPROVED_INVISIBLE = 0x400000;
    // The states that bar orders: panic, stun, helpless, frozen, petrified.
    static constexpr uint32_t STATE_NO_ORDERS = 0xEC;

    // 1 when the creature's own will is taken: confused or panicking, or berserk while the
    // berserk is active (m_bMoraleBerserk); else 0.
    int OutOfControl() const;
    // The kit identifier: the kit value itself when it is a flag (bit 0x4000 clear), 0x4000 for
    // the plain 0x4000, else the "KitList" row's KITLIST_KITIDS cell read as hexadecimal with bit
    // 0x4000 cleared (the default value outside the table; an unreadable cell and no game give 0).
    int GetKitIDS() const;
    // Aims the walking step at the current path point from the position at the animation's
    // pace now (fine coordinates, EXACT_SCALE fraction bits): a slow walker (pace up to 8) moves
    // pace pixels a tick, a faster one whole steps that land on the point; (0, 0) on the point.
    // Runs with or without a path.
    void ComputeWalkingStep();
    // In the cut-scene input mode every creature walks at one pace (party members
    // CUTSCENE_MOVE_SCALE, others their default, or CUTSCENE_MOVE_SCALE for a default of 0),
    // held there against changes; afterwards the pace before it returns and the effects are
    // applied again. The walking step follows each change.
    void CheckMoveForCutScenes();
    // Whether the creature may stand still for another's conversation (1) or not (0): not while
    // escaping, holding a conversation of its own or walking without interruption, and only
    // while special states are allowed or it is in a conversation. A 0 also ends its
    // dialogue-wait countdown.
    int CheckDialogWait();
    // On the creature's once-per-100 update: a creature in the first berserk stage and not yet
    // in the second gets the second-stage effect for BERSERK_STAGE2_TICKS of world time.
    void CheckForBerserkStage2();
    // Keeps m_bMoraleBerserk, the berserk-active flag: off when special states are barred, on in
    // the second berserk stage, off in no area; otherwise only on the once-per-100 update, on
    // exactly when the creature stands in its area's front list and an enemy is in sight.
    void CheckBerserkActive();
    // A puppet binds its master every update: a dead puppet frees it and leaves; a master of type
    // PUPPET_MASTER_HIDDEN stays improved-invisible, one of type PUPPET_MASTER_HELD is held (icon
    // PORTRAIT_ICON_PUPPET_HELD) unless it was disturbed, which ends the puppet. Nothing without
    // a master that is a creature.
    void CheckPuppetMaster();
    // Levels whose capacity fell below what is memorised lose spells: a sorcerer's wizard level
    // and a shaman's priest level one casting per call; any other creature's surplus entries
    // (beyond the capacity, in list order) are no longer ready to cast but stay.
    void CheckSpellLoss();
    // The capacity of a wizard (0..8) or priest (0..6) level index: the memorization record copy
    // of the live statistics; 0 outside.
    int GetMageCapacity(int level) const;
    int GetPriestCapacity(int level) const;

    int32_t m_bCutSceneSpeed = 0;         // the cut-scene pace is in force
    uint8_t m_savedMoveScale = 0;         // the pace before the cut scene
    uint8_t m_bInvisibilityShown = 0;     // the invisibility visual is shown on it
    int32_t m_bOverlayChanged = 0;        // an effect put another overlay on it
    std::vector<int32_t> m_portraitIcons; // the state icons its portrait shows
    // Whether the creature's animation moves: a petrifying hold and petrification stop it.
    int32_t m_bAnimateFlag = 1;

    // The portrait shows the icon (once, however often it is added).
    void AddPortraitIcon(int32_t icon);
    // The portrait no longer shows the icon (nothing when it does not).
    void RemovePortraitIcon(int32_t icon);
    bool IsOnPortraitIconList(int32_t icon) const;

    // -- The memorised spells of the books (objcreature_spellbook.cpp). Levels of the Count and
    // Decrement forms are 1-based, of the Get forms 0-based.
    // The castable entries (bit 0x1) of a wizard (sorcerer) or priest (shaman) level named spell;
    // with an empty name the first castable entry names the spell. 0 outside the levels.
    int SorcererSpellCount(int level, const CResRef& spell);
    int ShamanSpellCount(int level, const CResRef& spell);
    // Spends one castable copy of every distinct spell of the level; with skip, copies of the
    // named spell are left alone (an empty name names no spell, so every spell loses one).
    void SorcererSpellDecrement(int level, const CResRef& spell, int skip);
    void ShamanSpellDecrement(int level, const CResRef& spell, int skip);
    // Gives one spent copy of every distinct spell of the level back (the same walk).
    void SorcererSpellRememorize(int level, const CResRef& spell, int skip);
    void ShamanSpellRememorize(int level, const CResRef& spell, int skip);
    // Spends (restore 0) or gives back one use of the spell: the last castable (spent) copy of
    // its book level (priest levels above 7 count as 7, mage above 9 as 9, innate as the one
    // list), a spontaneous caster's whole slot of the level; the quick spells and the action bar
    // hear of it even when no copy was found. A spell of level 0 or less finds no copy.
    void SetMemorizedFlag(CSpell* spell, int restore);
    // Takes n uses of a 0-based level away (a level outside the book changes nothing): spent
    // copies first, then the last castable ones; a sorcerer (shaman) above the level's lowered
    // maximum spends n slots instead.
    void RemoveSpellsMage(uint8_t level, uint16_t n);
    void RemoveSpellsPriest(uint8_t level, uint16_t n);
    // -- Healing the party at rest (objcreature_partyheal.cpp). A heal that counts is an effect
    // of opcode 17, not of timing 0 (EFFECTTYPE_TIME), of the ability the caster's level picks,
    // aimed at a preset target (type 2) or at the caster itself (type 1; for PartyHeal only
    // when the caster heals itself). A level's healing spell is its first known spell with one.
    // Called on the creature to heal: the caster (found by handle, able to take orders) spends
    // its memorised healing on it, innate abilities first (each castable entry with its own
    // heals), then mage levels 9..1 and priest levels 7..1, where every castable copy of a level
    // that has a healing spell is cast as that spell (as itself with ownSpells); a mage or
    // priest whose spell failure is above SPELL_FAILURE_CERTAIN spends the copy for nothing.
    // It stops once the hit points and margin reach the maximum. Spent copies count as cast in
    // the caster's records and quick slots. 1 when it healed (or, stopping among the innate
    // abilities, when it used or met one); 0 for a caster without healing.
    int PartyHeal(int casterId, int margin, int ownSpells);
    // The hit points the memorised healing could give a creature of that maximum hit points:
    // every innate entry's heals, and each level's healing spell once per memorised copy, spent
    // or not.
    int CalculateHealingPotential(int maximum);
    static constexpr int32_t SPELL_FAILURE_CERTAIN = 99;
    // ==== End of control and status checks. ====

    // ==== Persistent effects (objcreature_persistent.cpp). ====
    // The engines the creature's effects left to act on every tick (owned).
    CPersistantEffectList m_persistentEffects;
    // Advances every persistent engine by ticks (1 each tick, the whole span when time is
    // compressed); engines that end are deleted. Queries of the statistics read the copy kept
    // from the last pass meanwhile. Returns 1.
    int HandlePersistantEffects(int ticks);
    // ==== End of persistent effects. ====

    // ==== The effect pass (objcreature_effects.cpp). ====
    // Spells, items and conditions never edit the statistics in place: each is an effect on the
    // timed or the equipped list, and the pass rebuilds m_derivedStats from m_baseStats by
    // resolving both lists, then follows what changed (speed, encumbrance, panic, berserk,
    // colours, glows, regeneration, intoxication, fatigue, peers).
    static constexpr uint32_t WEIGHT_SLOWED = 120; // percent of the allowance that slows
    static constexpr int32_t MAX_PENDING_PASSES = 5;
    static constexpr uint32_t STATE_FROZEN = 0x40;
    static constexpr uint32_t STATE_BLURRED = 0x20000000;
    static constexpr uint32_t STATE_MIRROR_IMAGES = 0x40000000;
    static constexpr int32_t PORTRAIT_ICON_INTOXICATED = 5;
    static constexpr int32_t PORTRAIT_ICON_FATIGUED = 39;
    // Input modes in which the fatigue line stays quiet, and the one in which weight does not
    // slow or stop a party member.
    static constexpr uint32_t INPUT_MODE_QUIET_A = 386;
    static constexpr uint32_t INPUT_MODE_QUIET_B = 1282;
    static constexpr uint32_t INPUT_MODE_NO_ENCUMBRANCE = 65902;
    static constexpr uint32_t INPUT_MODE_QUIET_C = 196974;

    // Takes ownership of effect and screens it: nothing for a creature whose identity is still
    // NOT_SPRITE; the seven-eyes protection may replace it (CheckSevenEyes); CGameEffect::CheckAdd
    // with the stored rolls decides, a refused effect being deleted unless force is set (then it
    // gets OnAdd and DisplayString here). With resolve the effect is resolved at once (the
    // previous block a copy of the live one first); one done by that is deleted without being
    // listed, and a change of the AI-type immunities is sent to peers. Placement: list
    // EFFECT_LIST_TIMED puts an effect of timing EQUIPED on the equipped list, otherwise on the
    // timed list, where a dead creature (base state 0x800) takes only opcode 187 and deletes the
    // rest; any other list puts it on the equipped list, at its head for param2 0x200 or opcode
    // 42 with param2 0. Paused with resolve, the pass runs at once so the change shows.
    void AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) override;
    // The effect pass. 0 when another machine processes the creature (multiplayer); 1 when
    // called while a pass of this creature runs (one more cycle is queued); otherwise 1, or the
    // result of the last rebuild (HandleEffects) when one ran. A cycle works only on the
    // creature's slot (AI update counter modulo 15 against its id modulo 15), or when the
    // effects changed or a rebuild is forced; it draws the nine stored rolls anew and rebuilds
    // when an effect is due, the encumbrance is wrong, or the effects changed. With
    // checkSpellLoss the spell memory is checked at the end.
    int ProcessEffectList(int checkSpellLoss);
    // Rebuilds the live statistics: Reload from the base block, ResetAIType, the bonus block
    // cleared, the equipped then the timed list resolved, the bonus added; again from the start
    // while a list asks for another pass. 1 when both lists resolved to the end in the last
    // cycle.
    int HandleEffects();
    // Whether an effect may take hold now: never a death (opcode 13) while MINHITPOINTS of the
    // active statistics is above 0; on an imprisoned creature only freedom (opcode 212). 1 or 0.
    int CheckEffect(CGameEffect* effect);
    // 1 when an effect of the timed list, or else of the equipped list, is due now
    // (CGameEffectList::CheckEffects).
    int CheckEffects();
    // When a row of the seven-eyes table protects the creature from the effect: the row's line
    // is shown, the eyes of that row (opcode 335 with that param2) leave both lists, and effect
    // is deleted and replaced by a spell immunity (opcode 206) to its source resource.
    void CheckSevenEyes(CGameEffect*& effect);
    // The weight the creature carries: every item's file weight, a stack's times its count.
    uint32_t GetCarriedWeight() const;

    // Attaches an effect animation (a VVC, else a BAM of that name) to the creature's holder,
    // making the holder on first use; once per name. A holder made, or an animation added, is
    // told to the other machines unless another player owns the creature. Nothing outside an
    // area or for a name that is neither. The name is also kept as a state overlay for as long
    // as the effects keep attaching it: every rebuild starts without them.
    void AddVVC(const CResRef& name);
    // Removes the first animation of that name from the creature's holder: kind 1 compares VVC
    // names, 2 BAM names. Nothing without a holder.
    void RemoveVVC(const CResRef& name, uint8_t kind);
    std::vector<CResRef> m_stateOverlays;

    int16_t m_nPendingPasses = 0;        // cycles requested while a pass ran
    int32_t m_bForceRebuild = 0;         // rebuild at the next pass; cleared by CheckStatsChange
    int32_t m_bCheckAnimation = 0;       // compare the animation with the base animation id
    int32_t m_bColorEffectsChanged = 0;  // the tints are to be cleared and set again
    int32_t m_bColorRangesChanged = 0;   // the colour ranges are to be set again
    int32_t m_bAppearanceReset = 0;      // peers are to reset the creature's colours
    uint32_t m_lastRegenerationTime = 0; // world time of the last regenerated hit point
    uint32_t m_lastCarriedWeight = 0;    // what the last pass saw carried (party members)
    int32_t m_bFrozenByTimeStop = 0;     // a time stop froze the creature
    int32_t m_bSnapshotValid = 0;        // a rebuild has taken the previous values below
    uint8_t m_previousMoveScale = 0;     // move scale at the end of the last pass
    uint32_t m_previousState = 0;        // live state word at the end of the last pass
    int32_t m_bFirstPassDone = 0;        // a rebuild has run
    int32_t m_nSentColorRanges = 0;      // colour entries last sent to peers

  private:
    // One cycle of the pass: regeneration, the dice, the party member's lore and weight, and the
    // rebuild when one is due. result takes the rebuild's result.
    void RunEffectCycle(int& result, bool& immunitiesChanged);
    // The rebuild and the reactions to what changed; HandleEffects' result.
    int Rebuild(bool& immunitiesChanged);
    void ApplyIntoxicationAndFatigue(bool wasFatigued);
    // A new animation object for the base animation id, in the same place and pose.
    void ChangeToBaseAnimation();
    // The weight that may be carried without slowing down (STRMOD plus STRMODEX).
    uint32_t WeightAllowance() const;

  public:
    // ==== End of the effect pass. ====

    // ==== The driver's session steps, the remaining status answers and what other machines
    // are told (objcreatureai_session.cpp). ====
    // The status trigger that answers the flag word of a disabled action-bar button.
    static constexpr int16_t TRIGGER_BUTTON_DISABLED = 0x40E7;
    // The target of the creature's last interaction (NOONE until it has one), as it was then.
    CAIObjectType m_lInteractedWith = CAIObjectType::NOONE;
    // Where a party member is sent in the arena engine while the world screen gathers the
    // party (the screen's request, at most GATHER_ATTEMPTS updates): a LEAVEAREALUA to the
    // gathering area by message, its own machine queueing it.
    static constexpr int32_t GATHER_POINT_X = 1300;
    static constexpr int32_t GATHER_POINT_Y = 1840;
    void GatherPartyInArena();
    // In a multiplayer game the machine controlling a creature read back with an item on the
    // mouse cursor puts it on the inventory screen's cursor, once per creature object (the
    // screen's item is deleted); without a multiplayer game the item stays where it is.
    void HandOverCursorItem();
    int32_t m_bCursorItemHanded = 0;
    // Fatigue, once per FATIGUE_PERIOD updates on a party member's own slot: every
    // TICKS_PER_FATIGUE_UNIT since the last rest past the Constitution's bonus is one level; a
    // level above the stored fatigue sends a permanent fatigue effect (opcode 93) with its
    // luck penalty at once, the portrait icon and the feedback, a stored fatigue above it moves
    // the rest time back; past TIRED_LEVEL the creature says it is tired unless banter is held.
    static constexpr uint32_t FATIGUE_PERIOD = 16 * 128 + 3;
    static constexpr uint32_t TICKS_PER_FATIGUE_UNIT = 18000;
    static constexpr int64_t TIRED_LEVEL = 6;
    static constexpr int32_t OPCODE_FATIGUE = 93;
    static constexpr uint8_t SOUND_TIRED = 8;
    void CheckFatigue();
    void SayTired();
    // The game time of the last rest (set when the creature is made, rests or joins).
    uint32_t m_nLastRestTime = 0;
    // The modal states' clock: once per 100 normalised ticks, on the slot of the creature's id,
    // it counts a period; a sleeping, stunned, panicking, berserk, helpless, confused or dead
    // creature, or one a time stop holds, applies nothing in it.
    void CheckModal();
    uint32_t m_nModalPeriods = 0;
    // Whether the creature holds a reticle request on its target (it gave one while selected and
    // orderable here); it is withdrawn when the target changes or the creature is unselected.
    uint8_t m_bHoldsReticle = 0;
    // Set while the level-up notice for the experience the creature has was given (the other
    // machines learn it with the creature's updates).
    int32_t m_bLevelUp = 0;
    // The generation screen's level-up of a party member: set while one is open (the level
    // drain waits until it is over); the spell choices it left for later, by spell level; and
    // the hit points rolled for the last target levels, so a panel opened again for the same
    // levels gains the same.
    static constexpr int PENDING_SPELL_LEVELS = 10;
    uint8_t m_bLevelUpInProgress = 0;
    uint8_t m_pendingSpellPicks[PENDING_SPELL_LEVELS] = {};
    struct CLevelUpHitPoints {
        int32_t levels[3];
        int32_t gain;
    };
    CLevelUpHitPoints m_levelUpHitPoints{{-1, -1, -1}, 0};
    // Gives back the request held on the target (nothing when none is held), and gives the
    // target one again when the creature is selected and orderable here.
    void WithdrawReticle();
    void RestoreReticle();
    // Which state visuals (CMessageVisualEffect kinds) play on the creature; the effect pass
    // stops each whose cause is gone.
    uint8_t m_stateVisualPlaying[10] = {};
    // Set while the state visuals' messages are to go out again even where the creature shows
    // them already (for a machine that has not seen them); the effects that show one read it.
    uint8_t m_bResendStateVisuals = 0;
    // Set during the effect pass that reading an image ends with: it rebuilds nothing.
    uint8_t m_bReadPass = 0;
    // The number of colour-effect entries last sent to the other machines (beside
    // m_nSentColorRanges).
    int32_t m_nSentColorEffects = 0;
    // On a machine that does not control the creature: the animation the controller changed
    // to, with equipment and footprint following it, and the creature settled on its point.
    void TakeAnimation(uint16_t animationId);
    // Puts the creature on its area's visibility map (a party member counting in the area's
    // party) or takes it off; nothing when it already is where it should be or has no area.
    void MoveOnVisibilityMap(bool onMap);
    // The area's count of the party members in it: a member entering or coming onto the
    // visibility map takes a share; leaving gives it back once. A member who died in the area
    // gave its share back as its death took it off the map (a dead viewer stays listed there);
    // neither its body leaving the area (burnt away) nor a leave of the party after that (one slain
    // beyond raising is sent away) takes anything more: the count of the living members who stay,
    // which keeps the area loaded and shown, is kept.
    void TakePartyShare(CGameArea* area);
    void GivePartyShareBack(CGameArea* area);
    // What every rebuild writes into the turning, backstab and lay-on-hands statistics: a
    // paladin turns at two levels below its first, anyone else at its priest level; the
    // backstab multiplier by class, level and kit; a paladin's healing by its warrior level.
    int16_t GetTurnUndeadLevel() const;
    int16_t GetBackstabDamageMultiplier();
    int16_t GetLayOnHandsAmount();
    // In a multiplayer game a puppet whose master, a party member, is controlled by another
    // machine proposes that the master's player take control of it (CheckPuppetMaster).
    void SuggestPuppetControl(const CGameObject& master);
    // A rebuild stops each state visual that plays while its cause is gone (the state of the
    // rebuilt statistics; invisibility also stays while a hidden puppet master's is kept).
    void StopStateVisuals(uint32_t state);
    // ==== End of the driver's session steps. ====

    // ==== Quick buttons (objcreature_quick.cpp). ====
    // The action bar's quick weapons, spells and items as buttons, rebuilt from the stored slots,
    // abilities and spell names whenever a saved party record is applied.
    CButtonData m_quickWeaponButtons[4];
    CButtonData m_quickSpellButtons[3];
    CButtonData m_quickItemButtons[3];
    // Fills an item button from ability of the item in slot: its use icon, name, tool tip (the
    // ability's description, else the name), target, charges (for stacks and charged abilities)
    // and launcher. Leaves the button untouched for a slot outside the equipment, an empty slot,
    // a missing or launcher ability, or a missile ability with no launcher at hand.
    void InitQuickItemData(int16_t slot, int16_t ability, CButtonData& button);
    // The quick weapon, spell and item buttons built anew from the quick slots, abilities and
    // spells the creature keeps (a slot of 0xFFFF names nothing).
    void RebuildQuickButtons();
    // Fills a spell button: the castings left (priest book, else mage book, else innate), and
    // the icon, name and target of the last ability the creature's caster level reaches. Leaves
    // the button untouched for an empty name, a spell that cannot be read or no such ability.
    void InitQuickSpellData(const CResRef& spell, CButtonData& button);
    // Whether the launcher fits a missile ability: with an item, that item is its launcher; with
    // none, the ability needs none or a weapon slot holds one. 1 or 0.
    int CheckLauncherType(const Item_ability_st* ability, CItem* item);
    // The lists the action bar asks for, compared with an item ability's placement and a spell
    // ability's location: weapon use, spells, item use, innate abilities.
    static constexpr int QUICK_LIST_WEAPON = 1;
    static constexpr int QUICK_LIST_SPELL = 2;
    static constexpr int QUICK_LIST_ITEM = 3;
    static constexpr int QUICK_LIST_INNATE = 4;
    // The buttons of the slot's item for ability (or every ability for -1; a scroll offers only
    // its first) that its identification state allows, of that placement: a launcher's ability
    // gives one button per fitting ammunition in the quiver; a missile needs its launcher. For
    // weapon use an empty slot answers with the fist, and a magic weapon stands in for the
    // first weapon slot and leaves the others none. Empty for nothing usable or a slot above 38.
    std::vector<CButtonData> GetItemUsages(int16_t slot, int kind, int16_t ability);
    // A new list of the buttons of a kind: every usable item ability (outside the pack, and the
    // quick-item slots while "Quick Item Mapping" is on), or every castable spell (priest book,
    // mage book, innate list; one button per spell counting its copies) whose ability for the
    // creature's level is of that kind. With firstOnly it stops at one button. The list's
    // m_nPriestButtons counts the buttons of the priest book.
    CGameButtonList GetQuickButtons(int kind, int firstOnly);
    // A copy of the pick list an effect installed; empty for none.
    std::vector<CButtonData> GetInternalButtonList() const;
    // The pick list the secondary-cast-list effect installs, owned by the creature (a new list
    // replaces the old one); null for none.
    std::unique_ptr<CGameButtonList> m_pInternalButtonList;
    // The button shown for quick weapon 0..3: the magic weapon's first usage while there is one;
    // else the stored button, refilled from its weapon slot (the fist for an empty one).
    void GetQuickWeapon(int index, CButtonData& button);
    // The chosen quick weapon's button ("NOICON", the fist slot, for none usable).
    void GetSelectedWeaponButton(CButtonData& button);
    // Chooses quick weapon index and selects it as the weapon (the targeting state back to a
    // plain attack); while a magic weapon is held only the targeting state is reset.
    void SetSelectedWeaponButton(int index);
    // The chosen quick weapon: its slot and ability.
    uint8_t m_nSelectedQuickWeaponSlot = CGameSpriteEquipment::SLOT_FIST;
    uint8_t m_nSelectedQuickWeaponAbility = 0;
    // Quick item (weapon) index's name and tool tip become its item's current name.
    void CheckToolTipItem(int index);
    void CheckToolTipWeapon(int index);
    // Empties the quick spells of the spell (with substring, of every spell whose name contains
    // its text) while this creature alone is selected; the bar leaves its spell choice then.
    void RemoveSpellFromQuickList(const CResRef& spell, int substring);
    // The quick weapon slots the rule tables give the creature's class, classes and kit.
    int GetNumQuickWeaponSlots();
    // ==== End of quick buttons. ====

    // ==== Readying what a button uses (objcreature_ready.cpp). ====
    // Whether the scroll's learning effect (opcode 147) names a spell this mage or bard could
    // write into its book: not barred by its kit, below its highest learnable level, not known
    // yet and with room left on that level. A spell of no mage level (or none at all) may always
    // be written. 0 for another effect, none, or a creature that is neither mage nor bard.
    int CanWriteSpellScroll(const CGameEffect* effect);
    // Sets up the session's targeting state for the readied ability's target type: a living
    // (1) or dead (3) creature or a point (4) to pick, with the area-of-effect preview for 1 and
    // 4 and the number of targets; none for 5, 6 and 7 (the action bar's button let go). 0 when
    // the ability needs no target, 1 when it waits for one or nothing was set up (0, 2, >7).
    int ReadyCursor();
    // Readies quick item index (0..2) or a pick-list item button: in an area that forbids
    // magic a party member gets the feedback and nothing more; after the targeting state, and
    // unless noUse is set, target type 5 orders the item's use on the creature itself and 7
    // uses it at once (ApplyItem).
    void ReadyItem(int index, uint8_t noUse);
    void ReadyItem(const CButtonData& button, uint8_t noUse);
    // The same for quick spell index (0..2) or a spell button: 5 orders the cast on itself, 7
    // casts it at once and spends a copy.
    void ReadySpell(int index, uint8_t noUse);
    void ReadySpell(const CButtonData& button, uint8_t noUse);
    // Readies a spell by name with the ability the creature's first-class level reaches (no
    // area check); nothing for a spell without one.
    void ReadySpell(const CResRef& spell);
    // Readies a button of the internal pick list; past the targeting state it acts by the
    // button's type: 4 a forced cast order, 5 a cast at once, 3 a cast order that spends nothing.
    void ReadyOffInternalList(const CButtonData& button, uint8_t noUse);
    // Uses ability of the item in slot (which must still be that item) on the creature without a
    // projectile: its effects go where their targets say, a charge is spent and the quick slots
    // told. A drained ability gives the feedback and the trigger UNUSABLE instead.
    void ApplyItem(const CResRef& item, int16_t slot, int16_t ability);
    // Shows the area-of-effect preview of the ability at the creature while "Show AOE" is on.
    void UpdateAOE(const CAbilityId& id);
    // The projectile type of the ability at that caster level (for an item casting a spell
    // through opcode 148, that spell's); 0 when none can be read.
    uint16_t GetAbilityProjectileType(const CAbilityId& id, int casterLevel);
    // ==== End of readying. ====
    // The slot of the item the creature would identify with: of the usable items with uses left
    // that the special-item table lists as identifying, the one of the lowest priority number
    // (0 ends the search). -1 for none.
    int16_t FindIdentifyItem();

    // ==== Combat: weapon proficiencies (objcreature_proficiency.cpp), weapon selection and
    // ammunition (objcreature_weapons.cpp), the to-hit roll and criticals (objcreature_hit.cpp),
    // damage and resistances (objcreature_damage.cpp), the swing of a round
    // (objcreature_swing.cpp) and the attack actions (objcreature_attack.cpp). ====
    // The eight weapon categories of the older proficiency ranks, bytes 0x6E..0x75 of the file.
    static constexpr int PROFICIENCIES_LARGE_SWORD = 0;
    static constexpr int PROFICIENCIES_SMALL_SWORD = 1;
    static constexpr int PROFICIENCIES_BOW = 2;
    static constexpr int PROFICIENCIES_SPEAR = 3;
    static constexpr int PROFICIENCIES_BLUNT = 4;
    static constexpr int PROFICIENCIES_SPIKED = 5;
    static constexpr int PROFICIENCIES_AXE = 6;
    static constexpr int PROFICIENCIES_MISSILE = 7;
    // The rank the creature has with the item: its category rank or its proficiency statistic's
    // active level, as the item's type and proficiency type say; a negative category rank stays
    // so only for a party member (others read 0). 0 for a null item.
    int16_t Proficiencies(CItem* item);
    // The active level (bits 0..2) of a proficiency statistic 89..134, or the category byte of a
    // category 0..7 (sign-extended); -1 for any other id.
    int32_t GetActiveProficiency(int proficiency) const;
    // The inactive level (bits 3..5) of a proficiency statistic 89..134; -1 for any other id.
    int32_t GetInactiveProficiency(int proficiency) const;
    // Sets one level (0..7) of a proficiency statistic 89..134 in the creature's permanent
    // proficiency effects (opcode 233, timing MORETHANPERMANENT); with none, a new one is made
    // unless the level is 0: added at once with immediate, else sent to the machine that
    // controls the creature. With immediate and an existing effect the effect pass runs at once.
    // Other ids change nothing.
    void SetActiveProficiency(int proficiency, int level, int immediate);
    void SetInactiveProficiency(int proficiency, int level, int immediate);
    // Ends a class change's wait: the active level becomes the larger of the two, the inactive
    // level 0 (written for the next effect pass).
    void CombineActiveInactiveProficiency(int proficiency);
    void CombineAllActiveInactiveProficiencies();
    // Exchanges the active and the inactive level, on this machine, at once.
    void SwapActiveInactiveProficiency(int proficiency);
    void SwapAllActiveInactiveProficiencies();
    static constexpr uint16_t OPCODE_PROFICIENCY = 233;

    // -- Weapon selection and ammunition.
    // The slot a weapon-creating effect fills; while it holds an item the selection is locked.
    static constexpr int16_t SLOT_CREATED_WEAPON = 34;
    // Item types: a shield, and the launchers of the three launcher kinds.
    static constexpr uint16_t ITEM_TYPE_SHIELD = 12;
    // Item file flags read by the weapon choice.
    static constexpr uint32_t ITEM_FLAG_TWO_HANDED = 0x2;
    static constexpr uint32_t ITEM_FLAG_CURSED = 0x10;
    static constexpr uint32_t ITEM_FLAG_NO_AUTO_AMMO = 0x40;
    static constexpr uint32_t ITEM_FLAG_OFFHAND_BLOCKED = 0x80;
    static constexpr uint32_t ITEM_FLAG_SINGLE_WEAPON = 0x2000;
    static constexpr uint32_t ITEM_FLAG_AVERTS_CRITICALS = 0x2000000;
    // The game hour, in ticks, between expiry scans (set at start-up from the world timer).
    static int32_t EXPIRY_TIME;
    // Selects slot and ability (see the definition for the launcher, ammunition, curse and
    // fallback rules). 1 when that selection is in force, 0 when refused or replaced.
    int SelectWeaponAbility(uint8_t slot, uint8_t ability, uint8_t checkCursed, uint8_t keepPrevious);
    // SELECTWEAPONABILITY (92): the current action's first and second integers as slot and
    // ability, cursed weapons checked and the previous selection kept on failure. ACTION_DONE;
    // ACTION_ERROR, changing nothing, for a slot beyond the equipment.
    int16_t SelectWeaponAbility();
    // EQUIPMOSTDAMAGINGMELEE (149): the melee ability of the weapon slots that scores the most,
    // ties to the later one, never a negative score; the fist without one. ACTION_ERROR while the
    // created-weapon slot holds an item.
    int16_t EquipMostDamagingMelee();
    // EQUIPRANGED (174): the first usable quiver, else the first thrown weapon, else the best
    // melee weapon. ACTION_ERROR with a created weapon or a cursed off-hand weapon.
    int16_t EquipRanged();
    // More ammunition for the launcher after a stack ran out, the given resource first (for a
    // party member); the launcher's own ranged ability or the best melee weapon without any.
    int16_t EquipNextAmmo(CItem* launcher, const CResRef& resref);
    // The hourly scan for expired items (once a countdown of EXPIRY_TIME updates has run out):
    // each is replaced by its used-up item or destroyed and reported by trigger UNUSABLE.
    void CheckExpiredWeapons();
    // After an ability of the slot's item was used: 1 when the item is used up (or missing) and
    // has been dealt with (vanished, replaced by its used-up item, reported), 0 while it still
    // has charges or uses none.
    int CheckIfUsedUp(int16_t slot, int16_t ability);
    // Drops the item of a slot on the ground pile at the point ((-1, -1): at the creature).
    // ACTION_ERROR without a pile or for slot -1; ACTION_DONE otherwise (nothing for the fist, an
    // empty slot, an undroppable item).
    int16_t DropItem(int16_t slot, const CPoint& point);
    // DROPITEM (9): the current action's item (its first string) dropped at its point, out of a
    // carried bag when no slot holds it (DropItemFromBags).
    int16_t DropItem();
    // False (the item marked identified) while the selected weapon is cursed.
    bool CanChangeWeapon();
    // Whether EquipRanged would find a ranged weapon.
    bool CanEquipRanged();
    // The fighting-style statistic in use (111..114), its active level in level; -1 for a missing
    // or ranged ability or the fist.
    int GetActiveWeaponStyleAndLevel(int& level);
    // The slot of the launcher the weapon in slot needs for that ability; -1 for none.
    int16_t GetLauncherSlot(int16_t slot, int16_t ability);
    // Whether the selected weapon leaves no hand for an off-hand item of that type.
    bool DisableOffhand(uint16_t offhandType);
    // Reads the damage effect (opcode 12) among the ability's first effectCount effects: bonus
    // takes its first parameter added, the dice its dice. False at opcode 318 or 324 or without one.
    bool FindDamageEffect(CItem* item, int ability, int effectCount, int32_t& bonus, int32_t& diceCount,
                          int32_t& diceSides);
    // The quick buttons of an ability (type, slot and ability equal; a spell's also by name) show
    // delta more uses (never below 0), for a creature kept across areas or an ally only: the
    // first matching quick weapon and quick item, emptied at 0 or with remove, and every
    // matching quick spell, emptied with remove or, with clearSpellsAtZero, at 0.
    void CheckQuickLists(const CAbilityId& id, int16_t delta, int remove, int clearSpellsAtZero);
    // Asks the action bar to show itself again when this creature leads the selection: for 255
    // unless it shows a weapon or ability choice (STATE_WEAPON_CONFIGURE..STATE_ABILITY_SELECT or
    // STATE_INTERNAL_LIST), else only when it shows that state.
    void UpdateToolbar(int32_t state);
    // -- The pointer on the creature (objcreature_click.cpp).
    // A left click: a ground click on an unseen creature; else by the action bar and the click
    // mode: select an own creature, attack a hostile (once for an unchanged selection), talk,
    // pick pockets, cast with the readied ability, guard, or follow another player's character.
    void OnActionButton(const CPoint& point) override;
    // The cursor while the pointer rests on the creature hoverTime ticks (the tooltip when due).
    void SetCursor(int hoverTime) override;
    // A right click: a seen creature speaks its select line (forced); else the ground's.
    void OnFormationButton(const CPoint& point) override;
    // The option "Audible Range" of "Game Options" (48 by default) times the visual range.
    int16_t GetHelpRange() override;
    // Whether the creature counts as the player's own for the pointer: a party member, ally or
    // familiar; with puppetRule also a puppet whose EA is at most puppetCutoff (and not
    // EA_GOODBUTRED with excludeGoodButRed).
    bool IsOwnForClick(bool puppetRule, uint8_t puppetCutoff, bool excludeGoodButRed) const;
    // In a session: the creature is controlled by another player.
    bool IsForeignPlayers() const;
    // The selection click: the last order cleared; unless panicking, the creature selected
    // (alone unless modifier), its voice only when it was not selected before.
    void SelectionClick(bool modifier);
    // The selection attacks this creature (with the attack feedback when asked for and paused).
    void OrderAttackOnThis();
    // The leader's casting feedback naming this creature, when asked for and paused.
    void CastingFeedbackOnThis();
    // The leader talks to this creature, which waits DIALOG_WAIT ticks for it.
    void OrderTalkToThis();
    // The selected weapon slot's item with its selected ability; null for either missing.
    CItem* SelectedWeapon(const Item_ability_st** ability);

    // -- To-hit roll and criticals.
    static constexpr int ATTACK_DICE = 20;
    static constexpr int INVISIBILITY_MOD = -4;
    static constexpr int MINIMUM_RANGE = 4;
    static constexpr int MINIMUM_RANGE_MOD = -8;
    static constexpr int MEDIUM_RANGE = 32;
    static constexpr int MEDIUM_RANGE_MOD = -2;
    static constexpr int LONG_RANGE = 64;
    static constexpr int LONG_RANGE_MOD = -5;
    static constexpr int16_t THAC0_BONUS_AUTOHIT = 32767;
    static constexpr uint32_t EXTRA_INFO_COLOR = 0xBED7D7;
    // The built-in ability of a weapon without one at the selected index.
    static const Item_ability_st DEFAULT_ATTACK;
    // The armed swing's roll against the target: true on a hit, critical set to 1 for a critical
    // hit (the caller sets it to 0 first). Shows the roll's line and breakdown and handles
    // critical misses and the chance of going berserk.
    bool Hit(CGameSprite* target, CItem* weapon, int abilityIndex, int& critical, int offhand);
    // Fires the spells of the attacker's critical entries of that kind (0 after a critical hit,
    // with its screen shake and line; 1 after a miss) at the target.
    void ApplyCriticals(CGameSprite* target, int offhand, int itemType, int abilityType, int kind);
    // 1 when the creature's equipment protects it from critical hits.
    int ShouldAvertCriticalHit();
    // The breakdown of the last to-hit roll and the last damage roll, kept whether or not the
    // option shows them.
    CString m_lastHitBreakdown;
    CString m_lastDamageBreakdown;
    // The explanations of the right-hand and left-hand to-hit and damage bonuses that the
    // breakdowns quote; the creature's combat statistics keep them, empty until they do.
    CString m_toHitTextRight;
    CString m_toHitTextLeft;
    CString m_damageTextRight;
    CString m_damageTextLeft;

    // -- Combat numbers after each rebuild (objcreature_combatstats.cpp).
    // Both hands' to-hit and damage bonuses (stats 84-87) with their texts, the attacks code with
    // the off hand and haste, and the fighting style's bonuses (stats 2, 4, 78, a critical entry).
    void CheckCombatStats();
    // One hand (offhand 0 main, else the off hand): its texts refilled, stats 84/86 or 85/87
    // and the attacks code; item null only empties the hand's texts.
    void CheckCombatStatsWeapon(CItem* item, int offhand);
    // Halves the attacks code for the hasted state, unless improved haste or a set attack count.
    void CheckCombatStatsHaste();
    // THAC0 7 - 84 - 151 of the active block; 0 without a selected weapon.
    int32_t GetTHAC0();
    int32_t GetOffhandTHAC0();
    // The damage range of one hit of the selected weapon (offhand: of the off-hand item).
    int32_t GetMinDamage(int offhand);
    int32_t GetMaxDamage(int offhand);
    // "\n<label>: <dice><separator><sides>[ + bonus]" from the ability's damage effect into out;
    // 0 (out unchanged) when the ability has none or meets opcode 318 or 324 first.
    int ParseAbilityHeader(const char* label, const char* separator, CItem* item, int index,
                           const Item_ability_st* ability, CString& out);
    // One line per non-zero bonus of the fighting style at that level.
    CString GetStyleBonus(int style, int level);
    // The fighting style (111..114) the combat pass gives the weapon with that off-hand weapon
    // (null for none; a shield counts as none): 0 for none, as for a fist that fights alone.
    int GetCombatStyle(CItem* weapon, CItem* offhandWeapon);

    // -- The record screen's breakdown and the inventory's rating (objcreature_breakdown.cpp).
    // The four detail texts (emptied first), each line a source of the value. The THAC0 text's
    // base line is "<label>: <value>" with BREAKDOWN_BASE_THAC0, or with BREAKDOWN_ITEM_THAC0 under
    // the name of an item that sets the THAC0.
    void GetStatBreakdown(CString& acText, CString& hpText, CString& thac0Text, CString& damageText);
    static constexpr unsigned int BREAKDOWN_BASE_THAC0 = 15729476;
    static constexpr unsigned int BREAKDOWN_ITEM_THAC0 = 15729916;
    // Adds weight x value to total (the weight is the "STATVAL" row of name) and appends the entry.
    static void AddStatToRating(CArray<StatRating, StatRating&>& list, float& total, const CString& name, float value);
    // The creature's rating: every statistic of the main block, then the damage range, the
    // critical-hit protection and the movement scale, one entry each.
    float GetRating(CArray<StatRating, StatRating&>& list);
    // The rating the inventory's cursor item would give in slot index (out, the difference; text,
    // the changed entries); 1 when rated or answered for ammunition, launchers and scrolls.
    int GetRatingWithItem(float& out, CString& text, int index);

    // -- Damage and resistances.
    static constexpr int16_t CRITICAL_HIT_MULTIPLIER = 2;
    // A new damage effect (the caller owns it) for a hit of the weapon's ability (the launcher's
    // ability 0 added when given): dice, bonuses, backstab or sneak attack, minimum, critical and
    // damage type. weapon and target must not be null.
    CGameEffect* Damage(CItem* weapon, CItem* launcher, int abilityIndex, int critical, const CAIObjectType& targetType,
                        int16_t targetFacing, int16_t direction, CGameSprite* target, int offhand);
    // The target's resistance in percent to the ability's damage type; 0 without a target or for
    // a damage type above 8.
    int16_t GetResistance(CGameSprite* target, const Item_ability_st* ability) const;
    // 1 when a weapon of the hands asked (bit 0x1 main, 0x2 off hand) deals a damage type the
    // target does not resist fully, or gets past its weapon immunities; else 0.
    int WeaponCanDamage(CGameSprite* target, int hands) const;
    int WeaponEffectiveVs(CGameSprite* target, int hands) const;

    // -- The swing of a round.
    static constexpr uint8_t FRAME_PAUSE = 0;
    static constexpr uint8_t FRAME_SWINGFAKE = 6;
    static constexpr uint8_t FRAME_SWING = 7;
    static constexpr uint8_t FRAME_SWINGEND = 8;
    static constexpr uint8_t FRAME_DAMAGE = 9;
    static constexpr uint8_t ATTACK_NUM_OFFSET = 9;
    static constexpr uint8_t FRAME_DONE = 15;
    static constexpr int INITIATIVE_RANGE = 6;
    static constexpr uint8_t SOUND_BATTLE_CRY = 10;
    static constexpr uint8_t SOUND_ATTACK = 11;
    static constexpr int16_t SOUND_CHANNEL_SWING = 3;
    static constexpr int16_t SOUND_CHANNEL_CREATURE_WEAPON = 13;
    // One tick of the attack round against a target in reach: ACTION_NORMAL while it runs,
    // ACTION_INTERRUPTABLE on pause, feint and end frames, ACTION_ERROR when the target cannot be
    // struck. target must not be null.
    int16_t Swing(CGameSprite* target);
    // Plays the swing of the weapon (or its launcher) at the creature; the name played is kept.
    void DecodeSwingSound(CItem* weapon, CItem* launcher);
    CString m_lastSwingSound;                     // the last swing sound asked for; empty for none
    int16_t m_nSpeedRow = 0;                      // the round schedule's row of this round
    uint8_t m_bArmed = 0;                         // this attack of the round hits, spends charges and fires
    int32_t m_bOffhand = 0;                       // this attack is made with the off-hand item
    int32_t m_nHalfAttacks = 0;                   // rounds that held a half attack
    int32_t m_bInReach = 0;                       // the reach test allows RANGE_FUDGE more
    CProjectile* m_pPreparedProjectile = nullptr; // owned

    // -- The attack actions.
    static constexpr int32_t MAX_ATTACK_CHASE = 150;
    static constexpr int RANGE_FUDGE = 1;
    // Auto-pause reasons of combat.
    static constexpr uint32_t AUTOPAUSE_WEAPON = 1;
    static constexpr uint32_t AUTOPAUSE_TARGET = 32;
    static constexpr uint32_t AUTOPAUSE_END_OF_ROUND = 64;
    // ATTACK, ATTACKNOSOUND and ATTACKONEROUND: one tick against the target (null for none).
    int16_t Attack(CGameSprite* target);
    // ATTACKREEVALUATE, and ATTACKONEROUND's second try (repick 1): one tick against a target
    // found again at intervals, the nearest match when it becomes unfit.
    int16_t AttackReevaluate(int repick);
    // Whether target stands within reach of the ability (and its launcher's) for attacks.
    bool TargetInReach(CGameSprite& target, const Item_ability_st& ability);
    // Raises the world screen's auto-pause notice for the reason (256 whatever the options;
    // another only when "Auto Pause State" has its bit) when the creature is the player's (a
    // party member, an ally or a familiar) and, outside a session, the world or area map screen
    // is shown: the creature, the reason's notice, its name reference and colour. The world
    // screen pauses at its next update.
    void AutoPause(uint32_t reason) override;
    // The notice of an auto-pause reason bit (engine strings 0xF00001..0xF0000C; another value:
    // AUTOPAUSE_NOTICE_OTHER).
    static uint32_t AutoPauseNotice(uint32_t reason);
    static constexpr uint32_t AUTOPAUSE_NOTICE_OTHER = 17324;
    // The ids the attack handlers keep: ticks spent approaching, the selector last reported
    // unreachable, the selector AttackReevaluate keeps, its flag and the last combat action.
    int16_t m_nChaseCount = 0;
    CAIObjectType m_lastUnreachable;
    CAIObjectType m_reevaluatedTarget;
    int32_t m_bAttackReevaluating = 0;
    int16_t m_nLastActionId = 0;
    int32_t m_nExpiryCountdown = 0; // updates to the next expiry scan
    // Puts the effects of a ranged attack with ability of weapon into the projectile: the
    // ammunition's (effect flag bit 31 set for identified ammunition, cleared otherwise), then
    // those of its launcher's first ability and the copies of the ranged-attack effect list, each
    // stamped with the creature as source and the target, and handed on by its target kind (see
    // RouteProjectileEffect). Nothing without a projectile, the weapon or its ability.
    void LoadProjectile(CProjectile* projectile, CItem* weapon, int16_t ability, const CPoint& targetPoint,
                        int32_t targetId);
    // Hands one stamped effect (owned from now on) on by its target kind: 1 the creature itself,
    // 2 and 9 (with flag 0x8) the projectile, 3 the party, 4 the area's objects, 5 all but the
    // party, 6 the party for a party member and else the creature's group, 7 the target's group
    // (none once the target is gone), 8 all but the creature; 3..8 carry flag 0x4 and are deleted
    // once applied. Other kinds are deleted, or go into the projectile with unroutedToProjectile.
    void RouteProjectileEffect(CGameEffect* effect, CProjectile* projectile, int32_t targetId,
                               bool unroutedToProjectile);
    // The area-wide target kinds 3..8 of an item's effect (flag 0x4 set; the caller still owns
    // the effect): the party, the area's objects, all but the party, the party or the creature's
    // group, the target's group (none once the target is gone), all but the creature.
    void ApplyEffectToAreaField(CGameEffect* effect, int32_t field, int32_t targetId);

  private:
    // The steps of Swing and the helpers of the choice.
    void ResolveDamageFrame(CGameSprite* target, CItem* weapon, int16_t slot, int abilityIndex,
                            const Item_ability_st& ability, CItem* launcher, const CWeaponIdentification& weapons);
    void IssueAbilityEffects(CGameSprite* target, CItem* weapon, int abilityIndex);
    // The effects of the item's ability by their target field (see the definition), those for the
    // target into the projectile when one is given.
    void IssueEffects(CItem* weapon, int abilityIndex, const CPoint& targetPoint, int32_t targetId,
                      CProjectile* projectile);
    void BerserkCheck();
    int32_t Backstab(int16_t& damage, CItem* weapon, int16_t targetFacing, int16_t direction, CGameSprite* target);
    void PostStaticCharge(CGameSprite* target, int32_t level, const CResRef& spell);
    void RemovePreparedProjectile();
    void SetProficiencyValue(int proficiency, int32_t value, int immediate, bool addWhenMissing, bool sendWhenMissing);
    void ReportUnusable(const CString& name);
    bool AttackTargetFit(CGameSprite* target) const;
    bool MayBeAttacked(CGameSprite& target);
    int16_t AttackRepick();
    // The attacker learns its target is out of its reach: the pause and TARGETUNREACHABLE, with
    // remember once per selector.
    void ReportUnreachable(bool remember);
    int16_t ReportUnusableWeapon(const CItem& weapon);
    void BattleMusic(CGameSprite* target);
    void BattleCry();

  public:
    // ==== End of combat. ====

    // ==== Rule queries of scripts and screens (objcreature_rules.cpp, objcreature_experience.cpp).
    // The thief skill of that index (0 pick pockets, 1 open locks, 2 find traps, 3 move
    // silently, 4 hide in shadows, 5 detect illusion, 6 set traps) from the base byte of the
    // creature file, with its race and Dexterity bonus unless baseOnly; 7 is stealth, the
    // average of move silently and hide in shadows; any other index 0. The second argument has
    // no effect.
    int GetSkillValue(unsigned char skill, unsigned char, int baseOnly);
    // Stores the base byte of skills 0..6; other indexes do nothing.
    void SetSkillValue(unsigned char skill, unsigned char value);
    // The engine string references of a skill's name and help; -1 above 7.
    static int32_t GetSkillName(unsigned char skill);
    static int32_t GetSkillHelp(unsigned char skill);
    // Carrying capacity by Strength and exceptional strength.
    int GetMaxEncumbrance() const;
    // The light on the creature against night: 50 in full light, 0 at the night colour,
    // negative darker than night. Callers scale chances by (100 - value) / 100.
    int8_t InDark();
    // The percent chance to notice a secret door, by class group and race; 100 while looking
    // for traps.
    int GetSecretDoorDetection() const;
    // 0 asleep, 1 with infravision in the state word, else the race's infravision feature.
    int CanSeeInfra();
    // The record screens' lines: "name: current" or "name: current (+difference)"; the name
    // and a "+" a proficiency pip (1..19, empty otherwise; also into the Lua table on top of
    // the stack); "name: +bonus"; the engine string of a resistance statistic (-1 for others);
    // the class and kit description (both classes of a dual-classed creature).
    CString GetSavingThrow(unsigned int name, int base, int current);
    CString GetWeaponProficiency(int pips, unsigned int name, unsigned int);
    CString GetAbilityBonus(int bonus, unsigned int name);
    static int32_t GetResistanceString(short stat);
    CString GetKitDescription();
    // The class of the part nearest to its next level (a dual-classed creature's active
    // class, a single class itself).
    uint8_t GetClassClosestToLeveling();
    // The experience summary of the record screen, also written into the Lua table on top of
    // the stack ("classlevel" with each part, "level" with the current level, its experience
    // and the experience of the next level); and one part's text of it.
    CString GetExperience();
    CString GetExperienceEntry(int part);
    // The character's whole experience: its own, plus for a dual-classed creature what its
    // first, inactive class holds (CDerivedStats::GetXP of that class).
    uint64_t GetExperienceOfBothClasses() const;
    // -- The interface's Lua record of the creature (objcreature_luastats.cpp,
    // objcreature_luaspells.cpp). Nothing reads the table back.
    // Replaces characters[id] with a fresh entry: statistics, breakdowns, equipment, spell
    // books, history and the record text. Logs and leaves Lua as it was without the table
    // characters or the function getUiString; leaves the stack as it found it and ends with a
    // full collection.
    void UpdateLuaStats();
    // The "equipment" and spell keys, into the entry on top of the stack (nothing when the top
    // is no table); both leave the stack as they found it.
    void UpdateLuaSpells();
    void UpdateLuaEquipment();
    // The record shapes, each into the table on top of the stack: { current, strRef, base } (and
    // extra, extraBase for "str") under name; { current text, strRef, helpStrRef } under name;
    // the same in a table of six hash slots at an index of the array on top.
    void SetLuaAttr(const char* name, uint32_t strRef, int32_t current, int32_t base, int32_t extra, int32_t extraBase);
    void SetLuaPro(const char* name, uint32_t strRef, const CString& current, uint32_t helpStrRef);
    void SetLuaOrderedPro(int index, uint32_t strRef, const CString& current, uint32_t helpStrRef);
    // ==== End of the rule queries. ====

  public:
    // ==== Talking, joining and leaving the party, party travel, reputation, happiness and rest
    // (objcreatureai_dialog.cpp, objcreatureai_party.cpp, objcreatureai_travel.cpp,
    // objcreature_abilities.cpp, objcreature_happiness.cpp, objcreatureai_rest.cpp). ====
    // -- Conversations.
    // How a talk with a creature another machine controls stands: nothing asked, waiting for the
    // other machine, started there, refused there. A new action starts at DIALOG_WAITING_NONE.
    static constexpr int32_t DIALOG_WAITING_NONE = 0;
    static constexpr int32_t DIALOG_WAITING_WAIT = 1;
    static constexpr int32_t DIALOG_WAITING_SUCEEDED = 2;
    static constexpr int32_t DIALOG_WAITING_FAILED = 3;
    int32_t m_nDialogWaitingState = DIALOG_WAITING_NONE;
    // Bits of a dialogue file's flags that make it run without pausing the game.
    static constexpr uint32_t DIALOG_FLAGS_NO_PAUSE = 0x7;
    // Creature flags: made in character creation, fallen paladin, fallen ranger, joined a party.
    static constexpr uint32_t FLAG_CREATED_CHARACTER = 0x800;
    static constexpr uint32_t FLAG_FALLEN_PALADIN = 0x200;
    static constexpr uint32_t FLAG_FALLEN_RANGER = 0x400;
    static constexpr uint32_t FLAG_JOINED_PARTY = 0x8000;
    static constexpr uint32_t FLAG_DEATH_TIME_KEPT = 0x2;
    static constexpr uint32_t STATE_STUNNED = 0x8;
    // Voice-set slots of conversations and of a companion's mood.
    static constexpr uint8_t SOUND_INITIAL_MEETING = 1;
    static constexpr uint8_t SOUND_HAPPY = 3;
    static constexpr uint8_t SOUND_REACT_TO_DIE_GENERAL = 28;
    static constexpr uint8_t SOUND_REACT_TO_DIE_SPECIFIC = 29;
    static constexpr uint8_t SOUND_UNHAPPY_ANNOYED = 4;
    static constexpr uint8_t SOUND_UNHAPPY_SERIOUS = 5;
    static constexpr uint8_t SOUND_UNHAPPY_BREAKING_POINT = 6;
    static constexpr uint8_t SOUND_SELECT_COMMON = 21;
    static constexpr uint8_t SOUND_HOSTILE_DIALOG = 33;
    static constexpr uint8_t SOUND_DEFAULT_DIALOG = 34;
    // Texts PlayerDialog shows: the target has nothing to say, the host refuses the talk.
    static constexpr uint32_t STRREF_NOTHING_TO_SAY = 0xF00041;
    static constexpr uint32_t STRREF_DIALOG_NOT_PERMITTED = 0xF00468;
    // The dialogue files of a character made in character creation outside the party: the one
    // whose flags decide the pause, and the one it talks through.
    static constexpr const char* DIALOG_PAUSE_TEST_FILE = "MULTIG";
    static constexpr const char* DIALOG_CREATED_CHARACTER = "MULTIJ";
    // The effect that keeps a companion from breaking with the party, and the one that ends a
    // sanctuary.
    static constexpr uint16_t OPCODE_IGNORE_REPUTATION_BREAK = 360;
    static constexpr uint16_t OPCODE_DISPEL_SANCTUARY = 160;
    // STARTDIALOG and its variants (137, 198, 266, 267, 293, 294, 334): talks to the target where
    // both stand (see the definition for the file, the pause and the waits). ACTION_DONE once the
    // talk started, ACTION_NORMAL while it waits, ACTION_ERROR when it cannot start.
    int16_t StartDialog(CGameSprite* target);
    // DIALOGUE (8) and 265: walks into talking reach and sight, then talks (a speaker without a
    // path talks from where it stands when the target is in sight). ACTION_INTERRUPTABLE while
    // walking.
    int16_t Dialogue(CGameSprite* target);
    // PLAYERDIALOG (139): the player's member talks to the target in the target's dialogue.
    int16_t PlayerDialog(CGameSprite* target);
    // INTERACT (168): the creature starts its interaction dialogue with the target.
    int16_t Interact(CGameSprite* target);
    // SETDIALOG (138): the current action's first string becomes the dialogue file (the other
    // machines are told). ACTION_DONE.
    int16_t SetDialog();
    // Whether the creature may speak, in this order: always in a cut scene (reason untouched);
    // otherwise reason gets -1 and it may not when absent, under a make-unselectable effect with
    // its no-voice bit, silenced, asleep (unless its animation lies in 0x4400..0x4FFF), helpless,
    // dead, petrified or frozen (unless dying, for its dying cry), held, or frozen by a time stop
    // it neither cast nor is immune to; then its interrupt flag decides.
    bool CanSpeak(int dying, uint32_t& reason);
    // Plays the conversation greeting of other: its initial-meeting voice, or its select line
    // once somebody talked to it before, when this creature is content enough (happiness above
    // the breaking boundary, or kept from breaking); in a session the voice goes to every
    // machine.
    void PlayDialogSound(CGameSprite* other);
    // The usable voice-set entries from first on, at most count: counted while the entry is set
    // (neither 0 nor -1) and lies inside the voice set (0..99).
    int GetNumSounds(int first, int count) const;
    // The same for a voice slot (a SOUND_ constant), whose first entry goes to first; a slot past
    // the slot table, or a row with a negative value, is (0, 0).
    int GetNumSounds(uint8_t slot, int32_t& first) const;
    int GetNumSounds(uint8_t slot) const {
        int32_t first = 0;
        return GetNumSounds(slot, first);
    }
    // The voice-set entry a line of the slot speaks, picked as a spoken line would be, without
    // playing it: the select line in rotation (moving the select index), the rare lines in
    // rotation, the two-slot pairs and every other slot at random; 0 past slot 55.
    int GetSound(uint8_t slot);
    // The ticks the creature needs to speak voice-set entry entry: min(play time / 30 + 15, 300)
    // at 30 updates a second, scaled to the updates per second; 0 outside the voice set.
    int32_t GetLength(int entry) const;
    static constexpr int SOUNDS_COMMON_TO_RARE_RATIO = 8;
    static constexpr uint8_t SOUND_INTERACTION = 24;
    // The party's banter and its comments on the surroundings.
    static constexpr uint8_t SOUND_INSULT = 25;
    static constexpr uint8_t SOUND_COMPLIMENT = 26;
    static constexpr uint8_t SOUND_SPECIAL = 27;
    static constexpr uint8_t SOUND_RESPONSE_TO_COMPLIMENT = 31;
    static constexpr uint8_t SOUND_RESPONSE_TO_INSULT = 32;
    static constexpr uint8_t SOUND_AREA_FOREST = 15;
    static constexpr uint8_t SOUND_AREA_CITY = 16;
    static constexpr uint8_t SOUND_AREA_DUNGEON = 17;
    static constexpr uint8_t SOUND_AREA_DAY = 18;
    static constexpr uint8_t SOUND_AREA_NIGHT = 19;
    static constexpr uint8_t SOUND_LEADER = 7;
    static constexpr uint8_t SOUND_BORED = 9;
    static constexpr uint8_t SOUND_SELECT_RARE = 23;
    static constexpr uint8_t SOUND_SELECT_RARE2 = 45;
    static constexpr uint8_t SOUND_SELECT_ACTION2 = 46;
    static constexpr uint8_t SOUND_MORALE2 = 47;
    static constexpr uint8_t SOUND_LEADER2 = 48;
    static constexpr uint8_t SOUND_TIRED2 = 49;
    static constexpr uint8_t SOUND_BORED2 = 50;
    static constexpr uint8_t SOUND_HURT2 = 51;
    static constexpr uint8_t SOUND_SELECT_COMMON2 = 52;
    static constexpr uint8_t SOUND_DAMAGE2 = 53;
    static constexpr uint8_t SOUND_DYING2 = 54;
    static constexpr uint8_t SOUND_REACT_TO_DIE_GENERAL2 = 55;
    static constexpr int32_t STANDARD_VERBAL_CONSTANT_LENGTH = 300;
    static constexpr int LAST_VOICE_SLOT = 55;
    // The voice rotation: select index, selections since the last rare line, rare index, action
    // index and actions since the last rare line.
    int16_t m_nSelectIndex = 0;
    int16_t m_nSelectionsSinceRare = 0;
    int16_t m_nRareIndex = 0;
    int16_t m_nActionIndex = 0;
    int16_t m_nActionsSinceRare = 0;
    // Set by Select, cleared when an order line (SOUND_SELECT_ACTION) is spoken: the next order
    // after a selection speaks at frequency 2.
    int32_t m_bSelectSoundPending = 0;
    // The ticks the creature is busy speaking its last line, at most STANDARD_VERBAL_CONSTANT_LENGTH.
    int32_t m_nVerbalLength = 0;
    // The cached lines of the voice set (SOUND_SLOTS records), made on first use.
    std::unique_ptr<STR_RES[]> m_pCommonStrings;
    // The custom voice: a resource-name prefix whose files stand in for missing sounds (empty:
    // none). The suffix of entry i is row i of the "CSOUND" table.
    CString m_secondarySoundPrefix;
    // The stranger's select and order lines' channel, and the voice channel of creatures outside
    // the party; a party member's voice is 7 + its slot.
    static constexpr int SOUND_CHANNEL_STRANGER_SELECT = 6;
    static constexpr int SOUND_CHANNEL_PARTY_FIRST = 7;
    static constexpr int SOUND_CHANNEL_STRANGER = 13;
    // The walking and ready sounds (party, others), the armour and the death sound channels.
    static constexpr int SOUND_CHANNEL_WALK_PARTY = 18;
    static constexpr int SOUND_CHANNEL_WALK = 19;
    static constexpr int SOUND_CHANNEL_ARMOR = 20;
    static constexpr int SOUND_CHANNEL_DEATH = 15;
    // The ticks an attack line keeps the next one back.
    static constexpr int16_t ATTACK_SOUND_COOLDOWN = 90;
    // The message-log text colours of spoken lines: the player's creatures, everyone else.
    static constexpr uint32_t VERBAL_TEXT_COLOR_PC = 0xD7C8A0;
    static constexpr uint32_t VERBAL_TEXT_COLOR = 0xBED7D7;
    // The floating text of a spoken line: its duration (a line) and fade, in its updates.
    static constexpr int VERBAL_FLOAT_DURATION = 20;
    static constexpr uint8_t VERBAL_FLOAT_FADE = 7;
    // Speaks voice-set entry entry (0..99) directly: the sound on the voice channel, the line in
    // the message log, or with overhead floating over the creature (the log too with "Duplicate
    // Floating Text").
    void VerbalConstant(int entry, int overhead);
    // Fills the cached lines of the damage and common select slots from the string table.
    void FetchCommonStrings();
    // The cached line of entry entry (0..99), filled on first use.
    STR_RES& CommonString(int entry);
    // Whether the custom voice stands in for the line's sound: a prefix is set and the line's
    // sound is missing (none, an invalid name, or no such resource).
    bool ShouldUseSecondarySound(const STR_RES* line) const;
    // The custom voice's file for entry entry taken as the line's sound when it exists (the text
    // cleared with clearText); whether it was taken.
    bool UseSecondarySound(STR_RES& line, int entry, bool clearText) const;
    // The channels of the walking, armour, ready and death sounds, with the creature's area.
    void SetFootstepChannel();
    // A walk starts over: the first footstep slot, no steps counted, and the walking sound of
    // the terrain under the creature (the animation's, none when it names none) in slot 0.
    void InitializeWalkingSound();
    // Plays the line on the voice (channel, with the creature's area when withArea; flat for the
    // player's creatures, common lines and lines without an area) unless the voice already plays
    // that sound; sets the verbal length when it starts and setLength; logs it with showText.
    void SpeakLine(STR_RES& line, int entry, int channel, bool withArea, bool common, int showText, int setLength);
    // The spoken line in the message log, when its text (trimmed at the left) is not empty, the
    // subtitles option lets it (or it has no sound), the effect-text option has the verbal bit
    // and the input mode is no conversation's own; flag is the log's last argument.
    void LogVerbalLine(const STR_RES& line, bool sounds, int flag);
    // Whether an effect of the opcode lies on either effect list.
    bool HasEffectOfType(uint16_t opcode) const;
    // The talking reach of two footprints, in cells: one cell past the halves beyond both
    // centres, the halves of footprints of 1 and less counting nothing.
    static int32_t TalkingReach(uint8_t personalSpace, uint8_t otherPersonalSpace);

    // -- Party membership.
    // JOINPARTY (19, takeOverName false) and JOINPARTYOVERRIDE (382, true): the creature joins
    // the party, or the overflow list with a full party (see the definition). ACTION_ERROR in no
    // area or for a member, whose dialogue only is renewed; else ACTION_DONE.
    int16_t JoinParty(bool takeOverName);
    // LEAVEPARTY (21), and the party's other ways of losing a member: the creature leaves the
    // party, the overflow list, the allies or the familiars and becomes a creature of the world
    // (see the definition). ACTION_DONE.
    int16_t LeaveParty();
    // The end of a move from the overflow list into a freed party slot.
    void PostMoveCharacterFromOverflowToParty();
    // Action 409: the class script becomes the class's default party script again. ACTION_DONE.
    int16_t ResetAIScript();
    // Action 224: every movable item goes to the first party member that takes it, else to the
    // ground. ACTION_DONE.
    int16_t GivePartyAllEquipment();
    // The default party scripts of a joiner: a character made in character creation, any other.
    static constexpr const char* SCRIPT_DEFAULT_CREATED = "DPLAYER3";
    static constexpr const char* SCRIPT_DEFAULT_JOINER = "DPLAYER2";
    static constexpr const char* SCRIPT_CLASS_FALLBACK = "DEFAULT";
    static constexpr const char* SCRIPT_LEAVER = "WTASIGHT";
    // The item file flag of a critical item.
    static constexpr uint32_t ITEM_FLAG_CRITICAL = 0x1;
    // The game time of a death, for a creature whose flag FLAG_DEATH_TIME_KEPT is set.
    uint32_t m_nDeathTime = 0;

    // -- Class and kit abilities.
    // The abilities the class's table (the fallen table for a fallen paladin or ranger) grants
    // for the last n levels of the creature's level in that class (all of them for -1): "AP_"
    // spells cast on itself, "GA_" innate abilities learnt. Nothing for a class it does not have.
    void AddClassAbilities(uint8_t classId, int16_t levels, int message);
    // The same levels withdrawn: the spells' effects taken off, the abilities forgotten.
    void RemoveClassAbilities(uint8_t classId, int16_t levels);
    // The abilities of the levels the creature has above those of earlier, granted or withdrawn,
    // class table by class table.
    void AddNewSpecialAbilities(CDerivedStats& earlier, int message);
    void RemoveNewSpecialAbilities(CDerivedStats& earlier);
    // The prefixes of class-ability cells: the spell is cast on the creature, or granted.
    static constexpr const char* ABILITY_TYPE_APPLY = "AP_";
    static constexpr const char* ABILITY_TYPE_GAIN = "GA_";
    // Class powers the ability filter holds for their classes.
    static constexpr const char* RESSPELL_SHAPECHANGE1 = "SPIN107";
    static constexpr const char* RESSPELL_SHAPECHANGE2 = "SPIN110";
    static constexpr const char* RESSPELL_SHAPECHANGE3 = "SPIN111";
    static constexpr const char* RESSPELL_CHARMANIMAL = "SPIN108";
    static constexpr const char* RESSPELL_LAYONHANDS = "SPIN109";
    // Bit of a memorized innate entry's flags: the class power is not the creature's to use.
    static constexpr uint32_t MEMORIZED_DISABLED = 0x2;
    // Rebuilds the innate book around the story path's powers (objcreature_classabilities.cpp):
    // the first two of each of the three power groups, the class powers ("SP?CL...") and the two
    // story spells are kept and granted again with messages, everything else is forgotten, and
    // each group is filled up to two powers drawn by the creature's alignment (the later path's
    // powers when later is not 0).
    void SetUpXorothAbilities(int later);
    // Disables the class powers a creature may not use: shape changes for a non-druid, charm
    // animal for a non-ranger, lay on hands for a non-paladin; enables every other entry.
    void FilterSpecialAbilities();
    // Removes every effect whose source is the spell from both effect lists.
    void UnapplySpell(const CResRef& spell);

    // -- Party travel.
    // How far (squared, the vertical distance counted 4/3) a companion may stand from an exit and
    // still be with the party, how near someone must stand to a travel region, and to an exit at
    // the edge.
    static constexpr int32_t RANGE_PARTY = 65536;
    static constexpr int32_t RANGE_TRIGGER = 4096;
    static constexpr int32_t RANGE_EDGE = 36864;
    // A travel region's flags: the whole party must gather, the region is switched off.
    static constexpr uint32_t REGION_PARTY_REQUIRED = 0x4;
    static constexpr uint32_t REGION_DEACTIVATED = 0x100;
    // The warnings: a companion's machine refuses, a store is open, a familiar alone cannot open
    // an area, the party must gather, no permission.
    static constexpr uint32_t STRREF_TRAVEL_MACHINE_BUSY = 0xF0002C;
    static constexpr uint32_t STRREF_TRAVEL_STORE_OPEN = 0xF0002D;
    static constexpr uint32_t STRREF_TRAVEL_FAMILIAR_ALONE = 0xF003DF;
    static constexpr uint32_t STRREF_GATHER_WARNING = 0xF003EC;
    static constexpr uint32_t STRREF_NO_PERMISSION = 0xF00335;
    // The distance measure of travel: dx squared plus 16 dy squared over 9.
    static int64_t TravelDistance(const CPoint& a, const CPoint& b);
    // LEAVEAREA (91): the party leaves by the edge and the world map opens (see the definition).
    int16_t LeaveArea();
    // LEAVEAREANAME (93): the party walks into the travel region named by the first integer and
    // arrives at its entry point in the region's area, in formation.
    int16_t LeaveAreaName();
    // The rest of the travel once the gathering is done: the party (the whole party, or those
    // bound for the region) carried to the region's entry point of its area, this creature
    // leading; with a party-required region the host or single player saves first.
    int16_t CarryPartyThroughRegion(CGameTrigger& region, int32_t regionId, bool partyRequired);
    // The warnings travel shows (its sound first when it has one) and the lines without one.
    void ShowTravelWarning(uint32_t reference);
    // The no-permission flag of a scripted move as the action carries it: honoured outside a
    // session, on the host for an action of its own, and on a client only for an action the host
    // sent; the host decides every other move.
    static int HonouredNoPermission(const CAIAction& action);
    // The point of an entries-table cell "x.y": the whole numbers before and after the first
    // point; a part that does not begin with a number reads 0.
    static CPoint EntriesCellPoint(const CString& cell);

    // -- Reputation and happiness.
    static constexpr int16_t REPUTATION_CUTOFF_PALADIN = 70;
    static constexpr int16_t REPUTATION_CUTOFF_RANGER = 70;
    static constexpr int16_t HAPPY_HAPPY_BOUNDARY = 80;
    static constexpr int16_t UNHAPPY_ANNOYED_BOUNDARY = -80;
    static constexpr int16_t UNHAPPY_ANGRY_BOUNDARY = -160;
    static constexpr int16_t UNHAPPY_BREAKING_BOUNDARY = -300;
    // The reputation argument that means the creature's own.
    static constexpr int OWN_REPUTATION = 0xFFFF;
    // A paladin or a ranger made in character creation falls from its class below the cutoff
    // (see the definition). reputation is the party's, or OWN_REPUTATION.
    void CheckReputation(int reputation);
    // Now and then, and soon after a change of its happiness, a companion says its mood; at the
    // breaking point it leaves (see the definition).
    void CheckHappiness();
    int16_t m_nPreviousHappiness = 0;
    uint8_t m_bHappinessChanged = 0;

    // -- Resting.
    static constexpr int32_t PORTRAIT_ICON_RESTED_AWAY = 39;
    // Bit of an item ability's byte 39: it recharges by resting.
    static constexpr uint8_t ABILITY_RECHARGES = 0x08;
    // REST (96: restoreSpells 1) and RESTNOSPELLS (243: 0), the rest effect, a wild surge and a
    // new character (autosave 1): fatigue gone, spells ready again (by class), the items that
    // recharge by resting recharged, bags too; the protagonist's rest with both flags asks for
    // the automatic save. ACTION_DONE.
    int16_t Rest(int restoreSpells, int autosave);
    // ==== End of talking, the party, travel, reputation and rest. ====
    // ==== Casting, spell books, item use and state actions (objcreature_castlevel.cpp,
    // objcreature_spellcast.cpp, objcreature_spellbook_actions.cpp, objcreature_useitem.cpp,
    // objcreature_state.cpp). Action handlers answer a result of ExecuteAction. ====
    // -- Caster levels, casting range, casting sounds and glows.
    // The least wizard (kind 1) or priest (kind 2) caster level of a spell level; 1 for any
    // other kind.
    static int16_t GetMinCasterLevel(int spellLevel, int kind);
    // About 15 pixels from the creature toward the point; (0, 0) for the creature's own
    // position, which gives no direction.
    void ApproximateHandOffset(CPoint& out, const CPoint& point) const;
    // The casting sound "CHA_" + gender or speed letter + book letter + the number of the
    // casting animation (9..16); empty for another animation number.
    static CString CastingSoundName(int castingTime, uint8_t gender, uint16_t casterType, uint16_t animation);
    // The wild mage's level roll: the column of its "LVLModWM" row, drawn anew with the other
    // stored rolls.
    uint8_t WildMageLevelRoll() const { return m_rolls[7]; }
    static constexpr int16_t SOUND_CHANNEL_CASTING = 4;
    // -- The cast's own steps (objcreatureai_spell.cpp).
    // The kinds of spells the statistics' disabled spell types forbid, by index: the wizard book,
    // the priest book, the innate abilities, and every spell without header flag 0x4000.
    static constexpr int DISABLED_SPELL_MAGE = 0;
    static constexpr int DISABLED_SPELL_PRIEST = 1;
    static constexpr int DISABLED_SPELL_INNATE = 2;
    static constexpr int DISABLED_SPELL_CASTING = 3;
    static constexpr uint16_t OPCODE_FORCE_VISIBLE = 136;
    static constexpr uint16_t OPCODE_VISUAL_SPELL_HIT = 141;
    static constexpr uint16_t OPCODE_CHAOS_SHIELD = 299;

    // Hands one effect of a released ability (or item ability) on by its target kind: to the
    // caster, into the projectile, to the party, the area or a group; owned by its receiver
    // afterwards (deleted when nothing takes it). target is null at a point.
    void DeliverCastEffect(CGameEffect* effect, CGameAIBase* target, CProjectile* projectile);
    // The spell-cast trigger (to everyone within hearing, the area's and at an object the
    // game's script object) and the spell-target trigger to the target.
    void AnnounceSpellCast(CSpell& spell, CGameAIBase* target);
    // Spell header flags the cast reads, and spell types read apart.
    static constexpr uint32_t SPELL_FLAG_NO_SIGHT = 0x800;
    static constexpr uint32_t SPELL_FLAG_OUTDOORS = 0x2000;
    static constexpr uint32_t SPELL_FLAG_NO_FAILURE = 0x4000;
    static constexpr uint32_t SPELL_FLAG_NO_SURGE = 0x8000;
    static constexpr uint32_t SPELL_FLAG_NOT_IN_COMBAT = 0x10000;
    static constexpr uint32_t SPELL_FLAG_IGNORES_INVISIBILITY = 0x01000000;
    static constexpr uint32_t SPELL_FLAG_SILENCED = 0x02000000;
    static constexpr uint16_t SPELL_TYPE_NO_BOOK = 4;
    static constexpr uint16_t SPELL_TYPE_OWN_DURATION = 5;
    static constexpr uint32_t AUTOPAUSE_WILD_SURGE = 512;
    static constexpr uint8_t CLASS_SORCERER = 19;
    static constexpr uint8_t CLASS_SHAMAN = 21;

    // -- Spell-book operations.
    // Forget every known and memorised spell of a book.
    void RemoveAllSpellsMage();
    void RemoveAllSpellsPriest();
    void RemoveAllSpellsInnate();
    // Make every memorised entry of a book ready again (wizard and priest levels up to their
    // capacity; a sorcerer's or shaman's all).
    void MemorizeAllSpellsMage();
    void MemorizeAllSpellsPriest();
    void MemorizeAllSpellsInnate();
    // Clear the memorised entries of a book, keeping the known spells.
    void UnmemorizeAllSpellsMage();
    void UnmemorizeAllSpellsPriest();
    void UnmemorizeAllSpellsInnate();
    // Uses up one ready copy of the named spell. ACTION_DONE, or ACTION_ERROR when none is ready
    // (a spell of level 0 or below has no copy).
    int16_t RemoveSpell(const CString& name);
    // REMOVESPELL: the current action's spell.
    int16_t RemoveSpell();
    // 1 when the creature knows the spell (its book and level), else 0.
    int HaveKnownSpell(const CString& name);
    // 1 when a ready copy may be cast now (not silenced or barred unless the spell allows it),
    // else 0.
    int HaveSpell(const CString& name);
    // The book (0 priest, 1 wizard, 2 innate) and 0-based level a spell of that type and level
    // is kept at; false for a level of 0 or below, which no book holds.
    static bool SpellBookLevel(uint16_t casterType, int spellLevel, uint16_t& book, int& level);
    // Uses up the ready entry of the spell at the book's level: a shaman's priest and a
    // sorcerer's wizard spell take a slot, any other clears the entry's ready bit and tells the
    // quick buttons. False when no ready entry has the name.
    bool UseUpMemorizedSpell(const CSpell& spell, uint16_t book, int level);
    // What casting a spell by its memorised copy asks before the casting: not in combat for a
    // spell that forbids it (with the feedback), the end of invisibility and sanctuary for one
    // that breaks them, a book of the spell's level that no effect closed, and the copy used up.
    // False when the cast is refused.
    bool TakeSpellCopy(const CSpell& spell, uint32_t flags, const CDerivedStats& stats);

    // -- Item use actions.
    // USEITEM: one tick of using ability (second integer) of the item the first string names
    // (else in the slot of the first integer) at the target; ACTION_ERROR for a slot outside
    // 0..38.
    int16_t UseItem(CGameAIBase* target);
    // USEITEMPOINT: the same at the action's point.
    int16_t UseItemPoint();
    // The item being used: the item in a slot (not owned; cleared with the action and when the
    // inventory moves it), its slot and the ability index.
    CItem* m_pItemInHand = nullptr;
    int16_t m_nItemInHandSlot = -1;
    int16_t m_nItemInHandAbility = 0;
    static constexpr uint32_t TEXT_ITEM_TYPE_FORBIDDEN = 9382;
    static constexpr uint16_t ITEM_TYPE_NO_WAIT = 9;
    static constexpr int16_t ITEM_USE_WAIT = 20;

    // -- Creature state actions.
    // CHANGEANIMATION and CHANGEANIMATIONNOEFFECT: a new creature of the first string's file
    // takes the creature's place (a party member stays beside it; anyone else leaves, also when
    // the file is missing).
    int16_t ChangeAnimation();
    // Actions 270 and 285: the creature takes on the target's looks and name.
    int16_t PolymorphCopy(CGameSprite* target);
    // BATTLESONG: the bard's song (modal state 1) or another's (5); ACTION_ERROR for the group's
    // leader while the cursor waits for a target.
    int16_t BattleSong();
    // LAYHANDS: ACTION_DONE.
    int16_t LayHands(CGameSprite*) { return ACTION_DONE; }
    // The new visual range (its low byte), the party member's sight moved with it; the old one.
    uint8_t SetVisualRange(int16_t range);
    // Whether this creature lets the game be saved now (1, reason -1) or not (0 with the reason's
    // string reference): busy, blocked, a puppet master, a party member out of its mind, or with
    // checkEnemies a visible enemy.
    bool CanSaveGame(uint32_t& reason, int, int checkEnemies) override;
    // Does nothing.
    void MultiPlayerUpdateObject() {}
    // The mixer channel the creature's voice speaks on.
    int GetChannel() const;
    // The status trigger that answers whether the creature knows a spell.
    static constexpr int16_t TRIGGER_KNOWS_SPELL = 0x4102;
    static constexpr uint32_t REASON_ENEMY_NEAR = 0xF0037D;
    static constexpr uint32_t REASON_BUSY = 0xF00378;
    static constexpr uint32_t REASON_OUT_OF_MIND = 0xF0037E;
    static constexpr int16_t SOUND_CHANNEL_STRING = 14;
    CSound m_sndVoice; // the voice the creature speaks its sounds with

  private:
    // The cast's shared steps (objcreature_spellcast.cpp).
    int16_t ReleaseSpell(CGameAIBase* target, const CPoint& point, const Spell_ability_st* ability, int abilityIndex,
                         int16_t sequence, bool atPoint);
    // The casting time of the ability in hand: while it runs, a disturbed caster's concentration
    // may fail (result ACTION_DONE, with the feedback), and the conjuring then the cast sequence
    // play (result ACTION_NORMAL); true then. False once the time has run out: the spell goes.
    bool CastingTimeRuns(CSpell& inHand, const Spell_ability_st* ability, int16_t sequence, int16_t& result);
    void EndVisibilityAndSanctuaryByEffect();
    // A permanent effect of the opcode from the creature to itself, by message.
    void SendSelfEffect(uint16_t opcode);
    // The item lookup of the use (objcreature_useitem.cpp): by name or by slot; false when there
    // is no such item or ability.
    bool LookUpItemInHand(bool checkSecondName);
    // The item in hand of the current use: the one already in hand after the first tick (its
    // ability from the action), else looked up; false for a slot outside the equipment, or no
    // such item or ability.
    bool TakeItemInHand(bool checkSecondName);
    // A creature target that is invisible or in sanctuary, which the actor cannot see: the
    // feedback, the party group's target let go, the automatic pause and TARGETUNREACHABLE;
    // true then. False for a target in plain sight.
    bool RefuseUnseenTarget(const CGameSprite& creature);
    int16_t UseItemRelease(CGameAIBase* target, const CPoint& point, const Item_ability_st* ability, bool atPoint,
                           bool unlimited);
    void RefreshQuickItem();

  public:
    // Forgets what the current action's cast and use kept (SetCurrAction).
    void ClearCastState();
    // ==== End of casting, spell books, item use and state actions. ====
    // ==== Thief skills, picking pockets, doors, item transfer, the modal states and turning undead
    // (objcreatureai_thief.cpp, objcreatureai_door.cpp, objcreatureai_items.cpp,
    // objcreature_modal.cpp, objcreature_senses.cpp). Handlers the dispatcher routes to answer a
    // result of ExecuteAction; whatever another object or machine must see goes by message. ====
    // Ranges of the random parts of the disarm, lock-pick and bash rolls.
    static constexpr int32_t REMOVE_TRAPS_RANDOM_FACTOR = 10;
    static constexpr int32_t PICK_LOCKS_RANDOM_FACTOR = 10;
    static constexpr int32_t BREAK_DOORS_RANDOM_FACTOR = 10;
    // A failed disarm that falls short by more than this sets the trap off.
    static constexpr int32_t TRIGGER_THRESHOLD = 25;
    // Stealth is checked every HIDE_FREQUENCY modal periods; a hide's invisibility lasts
    // HIDE_FREQUENCY x 100 ticks.
    static constexpr int32_t HIDE_FREQUENCY = 3;
    // One successful theft in PICKPOCKET_GOLDPROBABILITY by a thief outside the party takes 1 to
    // PICKPOCKET_GOLDAMOUNT gold from the victim instead of the item.
    static constexpr int32_t PICKPOCKET_GOLDPROBABILITY = 3;
    static constexpr int32_t PICKPOCKET_GOLDAMOUNT = 5;
    // The remaining modal states (m_nModalState).
    static constexpr uint8_t MODAL_BATTLESONG = 1; // a bard's song, silenced by silence
    static constexpr uint8_t MODAL_FIND_TRAPS = 2;
    static constexpr uint8_t MODAL_TURN_UNDEAD = 4;
    static constexpr uint8_t MODAL_SONG = 5; // anyone else's song
    // The states under which CheckModal applies nothing: confused, dead, helpless, stunned,
    // panicking, berserk, asleep.
    static constexpr uint32_t MODAL_BLOCKING_STATES = 0x80000000u | 0x800 | 0x20 | 0x8 | 0x4 | 0x2 | 0x1;
    // The action bar's stealth button, which a successful hide highlights.
    static constexpr int32_t BUTTON_STEALTH = 11;
    // Outline ticks of what a search finds.
    static constexpr int16_t SEARCH_HIGHLIGHT = 400;
    // Auto-pause reason of a trap found.
    static constexpr uint32_t AUTOPAUSE_TRAP = 0x400;
    // Portrait icons of the song and of a turned paladin.
    static constexpr int32_t PORTRAIT_ICON_SONG = 40;
    static constexpr int32_t PORTRAIT_ICON_TURNED = 36;
    // Opcodes these handlers build.
    static constexpr uint16_t OPCODE_DEATH = 13;
    static constexpr uint16_t OPCODE_INVISIBLE = 20;
    static constexpr uint16_t OPCODE_MORALE = 23;
    static constexpr uint16_t OPCODE_PANIC = 24;
    static constexpr uint16_t OPCODE_IMMUNITY_TO_EFFECT = 101;
    static constexpr uint16_t OPCODE_PORTRAIT_ICON = 142;
    static constexpr uint16_t OPCODE_REMOVE_PANIC = 161;
    static constexpr uint16_t OPCODE_APPLY_EFFECT = 177;
    static constexpr uint16_t OPCODE_DISPEL_SCHOOL = 220;
    static constexpr uint16_t OPCODE_CHARM = 241;
    // The gold item and the largest amount one item holds; a larger purse is dropped in items of
    // GOLD_ITEM_SPLIT.
    static constexpr const char* GOLD_ITEM = "MISC07";
    static constexpr uint32_t GOLD_ITEM_MAX = 0xFFFF;
    static constexpr uint32_t GOLD_ITEM_SPLIT = 50000;
    // The most gold items one purse drops at once (1,000,000 gold); the rest stays with the creature.
    static constexpr int GOLD_DROP_ITEMS_MAX = 20;
    // Engine strings: a locked container without its key, a store refused to a stranger.
    static constexpr uint32_t STRREF_CONTAINER_LOCKED = 0xF00512;
    static constexpr uint32_t STRREF_STORE_REFUSED = 0xF003E0;

    // -- Thief skills (objcreatureai_thief.cpp).
    // FINDTRAPS: the find-traps modal state after its line. ACTION_ERROR, changing nothing, for
    // the group's leader while the cursor waits for a target.
    int16_t FindTraps();
    // HIDE: one roll against the light and the hide skills; success enters stealth with a short
    // invisibility, failure leaves any modal state and greys the stealth button. ACTION_DONE.
    int16_t Hide();
    // REMOVETRAPS: walks up to the door, container or region (null: ACTION_ERROR) and rolls
    // against its armed trap once; a failure short by more than TRIGGER_THRESHOLD sets it off.
    // ACTION_DONE after the roll (also without an armed trap), else the walk's result.
    int16_t RemoveTraps(CGameAIBase* target);
    // PICKLOCK: walks up to the door or container (null: ACTION_ERROR; ACTION_ERROR when the walk
    // ends out of reach) and rolls against its lock once. ACTION_DONE after the roll.
    int16_t PickLock(CGameAIBase* target);
    // PICKPOCKETS: walks up to the victim until it is within 2 cells and in sight, then steals
    // one item it may take (or, for a thief outside the party, a little gold). ACTION_ERROR for a
    // missing, absent, hostile or trading victim, a disabled button or a full pack.
    int16_t PickPockets(CGameSprite* victim);
    // Set by a successful hide or stealth check, cleared by a failed one.
    int32_t m_bHiddenInShadows = 0;

    // -- Doors (objcreatureai_door.cpp).
    // BASHDOOR: walks within 3 cells of the door's nearer approach point (a container's
    // position) and forces the lock by strength; a bashed door opens. ACTION_ERROR without a door
    // or container, else ACTION_DONE or the walk's result.
    int16_t BashDoor(CGameAIBase* target);
    // USEDOOR: a selected party member orderable here within RANGE_DOOR of the door (the first
    // integer) opens or closes it, and every other member of the group stops. ACTION_DONE (also
    // when it may not or is too far), ACTION_INTERRUPTABLE after the first tick, ACTION_ERROR
    // for a door or group list that is gone.
    int16_t UseDoor();

    // -- Item transfer (objcreatureai_items.cpp).
    // Whether an item may leave its owner: its file is droppable (0x4) and the instance is not
    // marked undroppable (0x8).
    static bool ItemMovable(const CItem& item);
    // Drops an item that is in no slot on the ground pile at the point ((-1, -1): the creature's
    // own, made when there is none; elsewhere the area's pile there or a new 20 x 20 one). A
    // movable item passes to the pile (and the session); an unmovable one stays the caller's.
    // ACTION_ERROR for a null item or without a pile, else ACTION_DONE.
    int16_t DropItem(CItem* item, const CPoint& point);
    // The pile DropItem(item, point) drops on, made where there is none; null when none can be
    // had.
    CGameContainer* DropPile(const CPoint& point);
    // DROPITEM's bag form: the named item, when only a carried bag holds it, out of the bag onto
    // the pile at the point. An unmovable one (or one without a pile to go to) stays in its bag:
    // ACTION_ERROR.
    int16_t DropItemFromBags(const CString& name, const CPoint& point);
    // DROPINVENTORY and the party's drops: every movable item (only the critical ones with
    // criticalOnly, only slots 15..34 with carriedOnly) and the gold go onto the creature's
    // ground pile. ACTION_ERROR, nothing moved, when the pile cannot be had; else ACTION_DONE.
    int16_t DropInventory(uint8_t criticalOnly, int carriedOnly);
    // USECONTAINER: a selected party member orderable here opens the container of the first
    // integer within RANGE_TRIGGER (a locked one only with its key in the party) and the panel
    // shows it. ACTION_DONE, ACTION_INTERRUPTABLE after the first tick, ACTION_ERROR when the
    // container is gone.
    int16_t UseContainer();
    // EQUIPITEM: the equipping effects of the named item applied (first integer 0) or removed
    // where it lies. ACTION_ERROR when the creature carries no such item.
    int16_t EquipItem();
    // Action 258: the first pack item that fits the slot of the first integer is swapped into
    // it. ACTION_DONE; a slot outside the equipment changes nothing.
    int16_t FillSlot();
    // Action 257: walks up to the container (the object, or the first in sight holding the
    // item) and takes the named item. ACTION_ERROR when no container holds it.
    int16_t PickUpItem();
    // GIVEITEM: the named item goes from the creature's slots to the recipient's machine.
    // ACTION_ERROR for a missing or absent recipient or an item the creature does not carry.
    int16_t GiveItem(CGameSprite* recipient);
    // STARTSTORE: the store of the first string opens between this creature and the customer,
    // a party member; anyone else is refused by a line. ACTION_ERROR without a customer.
    int16_t StartStore(CGameSprite* customer);
    // The items the mode selects (0 all, 1 the pack 18..34, 2 worn, quiver, quick and weapon
    // slots, 3 the shield and weapons, 4 the quick items; any other none) move from source to
    // this creature: a copy by message once per session, the source's slot by message.
    void TakeCreatureItems(CGameSprite* source, int mode);
    // Nothing takes an item from an object this way. ACTION_DONE.
    int16_t GetItem(CGameAIBase*) { return ACTION_DONE; }
    // The quick-weapon button of weapon slot 34 + index (1..4), or quick-item button index - 5
    // (5..7), made anew from its slot's item; other indices change nothing.
    void UpdateQuickItemData(int16_t index);

    // -- The modal states and turning undead (objcreature_modal.cpp).
    // One turning attempt on the target: destroyed (charmed by an evil turner) by a turner 5
    // levels above it, turned to flee at or above its level. 1 when attempted, 0 for an immune
    // or allied target; one draw is made either way.
    int TryToTurn(CGameSprite* target);

  private:
    // Whether the creature leads the selection while the cursor waits for a target.
    bool LeaderPicksTarget() const;
    // An invisible creature shows itself before it acts (an effect to itself).
    void RevealToAct();
    // Raises the trigger, caused by this creature, on the object by message.
    void RaiseTriggerOn(const CGameAIBase& object, int16_t triggerId);
    // The experience of a thief's success for the party (row of "XPBonus" by level).
    void ThiefExperience(int16_t row);
    // An effect of the opcode from a cleared item-effect block, this creature its source.
    CGameEffect* MakeEffect(uint16_t opcode, int32_t param1, int32_t param2, uint16_t timing, uint32_t duration);
    // Sends the effect (owned) to the creature by message.
    void SendEffect(CGameEffect* effect, int32_t targetId);
    // The steps of CheckModal.
    void NoticeSecretDoors();
    void SingBattleSong();
    void SearchForTraps();
    void KeepStealth();
    void TurnUndead();

  public:
    // ==== End of thief skills, doors, item transfer and the modal states. ====

  private:
    // Reader steps (objcreature_file.cpp).
    void ReadColors();
    void ReadSpells(const uint8_t* data, size_t size, const CCreatureFileIdentity& identity);
    // The construction steps that follow the file (objcreature_file.cpp).
    void FinishConstruction();
    // Set while Unmarshal or QuickLoad runs.
    int32_t m_bReading = 0;
};
