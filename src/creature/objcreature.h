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

#include "animation/objanimation.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "object/cgameaibase.h"
#include "object/cgamedialog.h"
#include "script/caiobjecttype.h"

class CItem;
class CVariableHash;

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
    uint8_t m_selectedWeapon;
    uint8_t m_selectedWeaponAbility;
};

class CGameSprite : public CGameAIBase {
  public:
    // The experience a new character starts with, and the most it may gain, in the main
    // campaign and in the expansion. Program-wide; the start-area table replaces them.
    static uint32_t EXPERIENCE_STARTING;
    static uint32_t EXPERIENCE_CAP;
    static uint32_t EXPERIENCE_STARTING25;
    static uint32_t EXPERIENCE_CAP_KV2;

    // Bits of the state word.
    static constexpr uint32_t STATE_PANIC = 0x4;
    static constexpr uint32_t STATE_DEAD = 0x800;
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
    // Copies the reset identity over the current and the live one.
    void ResetAIType();
    // Switches the creature's AI on (non-zero) or off.
    void SetActiveAI(int active) { m_activeAI = active; }
    // Changes a base statistic (the ids whose fields the creature file holds, at the field's
    // width): mode 1 adds, any other mode replaces; the derived statistics the field loads follow.
    // ACTION_DONE; ACTION_ERROR and no change for any other id.
    int16_t SetAtOffset(uint32_t stat, uint32_t value, uint32_t mode);
    // The slot (0..38) of the first item, in slot order, of that resource name (case ignored),
    // after skipping skip matches; equippedOnly counts only slots outside the personal
    // inventory, selectedWeaponOnly only the selected weapon. -1 when none.
    int16_t FindItemPersonal(const CString& name, int skip, int equippedOnly, int selectedWeaponOnly) const;
    // Non-zero for a dead creature that stands in no area any more; 0 otherwise.
    int CheckForDead() const { return IsDead() && m_pArea == nullptr ? 1 : 0; }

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
    // The points in a weapon proficiency (its statistic id) of the statistics in force; 0 for
    // an id that names no proficiency.
    int32_t GetActiveProficiency(int proficiency) const;
    // The number of items of that resource name (case ignored) in the creature's slots; each
    // counts once until items read their stack size.
    int32_t CountItemPersonal(const CString& name) const;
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
    // The footprint on the search map: the override when its flag is set, else the animation's.
    uint8_t GetPersonalSpace() const {
        return m_bPersonalSpaceOverride != 0 ? m_personalSpaceOverride : m_animation.GetPersonalSpace();
    }
    uint8_t m_bPersonalSpaceOverride = 0;
    uint8_t m_personalSpaceOverride = 0;
    CGameAnimationType m_animation;

    // -- Conversations: the name a line is spoken under, the two dialogues with their
    // conversation objects, and the creature's part in a conversation.
    static constexpr int32_t DIALOG_STATE_SPEAKER = 1;
    static constexpr int32_t DIALOG_STATE_ANSWERER = 2;
    // The display name.
    CString GetName(int) const { return m_displayName; }
    // Whether it takes part in a conversation (inDialog non-zero) and as what.
    void SetDialogState(int32_t inDialog, int32_t role) {
        m_bInDialog = inDialog;
        m_dialogRole = role;
    }
    // The name colour of its lines: the range colour of its major colour.
    uint32_t GetNameColor() const;
    // The index of the conversation object for a dialogue name: 0 for m_dialog, 1 for
    // m_secondDialog, -1 when it is neither (or empty).
    int GetDialogIndex(const CResRef& dialog) const;
    CString m_displayName;
    CResRef m_dialog;                     // its dialogue
    CResRef m_secondDialog;               // the second dialogue it answers to
    CGameDialogSprite m_dialogSprites[2]; // the conversations on m_dialog and m_secondDialog
    int32_t m_bInDialog = 0;
    int32_t m_dialogRole = 0;
    int16_t m_nCommandPause = 0;     // updates its script passes hold back after a reply's actions
    int32_t m_nDialogWait = 0;       // the dialogue-wait countdown
    int32_t m_dialogWaitTarget = -1; // and the partner it waits for
};
