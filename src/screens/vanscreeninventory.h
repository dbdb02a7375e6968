// CScreenInventory: the inventory screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

class CItem;
class CGameSprite;

class CScreenInventory : public CKorvanEngine {
  public:
    // The pause text that the inventory shows when it opens over a running world.
    static constexpr int STRREF_PAUSED = 15729083;
    // The slots of a character's personal inventory (the creature's slots 18..33).
    static constexpr int PERSONAL_INVENTORY_SIZE = 16;

    CScreenInventory();
    ~CScreenInventory() override;

    // The sound of an item put down (dropped, when given) or else picked up (taken): the item
    // type's sound of the rule tables when it names one, else the built-in sound of its kind.
    void PlaySwapSound(CItem* dropped, CItem* taken);

    // Called right after the switch to the inventory (the left panel's inventory button,
    // or a right click on a portrait in the world): in single player, unless the game runs
    // on an easy difficulty (a negative difficulty modifier), shows the pause text on the
    // message line. Nothing in a multiplayer session or without a game session.
    void UnPauseGame();
    // The message line (the Lua global TEXT_inventoryError): the string's text, with its
    // sound played once on mixer channel 0. -1 and 0 clear the line without a sound. The
    // colour is not used.
    void SetErrorString(int strref, uint32_t colour);
    // The message its next item swap shows (and clears); 0 for none.
    int32_t m_pendingErrorString = 0;

    // The creature's equipment slot (0..38) of a slot button id 1..45; -1 for the ids without
    // a slot and every other id. The weapons, quick items, worn slots, quivers and backpack
    // keep their fixed places on the screen.
    static constexpr int MapButtonIdToInventoryId(int id) {
        if (id >= 1 && id <= 4) return 35 + (id - 1);
        if (id >= 5 && id <= 7) return 15 + (id - 5);
        if (id >= 15 && id <= 17) return 11 + (id - 15);
        if (id >= 30 && id <= 45) return 18 + (id - 30);
        switch (id) {
        case 11:
            return 1;
        case 12:
            return 5;
        case 13:
            return 6;
        case 14:
            return 0;
        case 21:
            return 2;
        case 22:
            return 7;
        case 23:
            return 8;
        case 24:
            return 4;
        case 25:
            return 3;
        case 26:
            return 9;
        default:
            return -1;
        }
    }

    // The slot name of a button id as the interface's tables key it ("weapon0".."weapon3",
    // "personal0".."personal2", "armor", ..., "group0".."group15", "ground0".."ground7"); empty
    // for an id without a slot.
    static CString GetButtonString(int id);

    // One ability a slot's item offers: its icon, the item number it stands for (the slot of
    // the item used: a launcher's fitting ammunition in its quiver slot) and its description.
    struct CAbilityEntry {
        CResRef m_icon;
        int16_t m_itemNumber = -1;
        uint32_t m_description = 0xFFFFFFFF;
    };
    using CAbilityList = std::vector<CAbilityEntry>;
    // A new list of the abilities the creature's item in the slot of a weapon or personal
    // button (1-7) offers; null for other buttons or without a creature. The caller owns it.
    CAbilityList* GetAbilitiesList(int id, CGameSprite* creature) const;
    // Whether the button's ability choice is offered (a weapon or personal slot whose item has
    // more than one ability), its use mode (0: nothing to use), whether the slot can take the
    // item being dragged (1 when nothing is dragged) and its highlight (0: none).
    int IsAbilitiesButtonActive(int id) const;
    int GetUseButtonMode(int id) const;
    int IsSlotValid(unsigned id) const;
    int GetSlotHighlight(int id) const;

    // The ground pile under the party member of that portrait slot; with make, one is
    // made there when none lies there. -1 without a pile, a member or its area.
    int32_t FetchGroundPile(int16_t character, int make) const;

    // The first ground-pile position the ground slots show (the character shown is the
    // engine's m_nSelectedCharacter, a portrait slot).
    int16_t m_nTopGroundItem = 0;

    // Exchanges up to count items between equipment slot 0..38 of the character shown (the
    // engine's m_nSelectedCharacter) and the item held on the pointer (m_pTempItem): a backpack
    // slot without equipping, any other slot with the usability and slot rules. A refusal
    // shows its string on the message line. Afterwards m_pTempItem is what came out of the
    // slot, or null. Non-zero when the swap was done; 0 for a slot outside 0..38, no such
    // character or a refusal.
    int SwapWithSlot(int slot, int ask, uint16_t count, int local);
    // The equipment slot the held item belongs in (its type's slot: worn slots, the shield
    // hand, the first quiver, the first quick-item slot, the first weapon slot); -1 with
    // nothing held or for a type no slot takes.
    int GetSlotIdForTempItem() const;

    // The item on the mouse cursor (owned; null for none). Whoever puts another item there
    // deletes the one it replaces.
    CItem* m_pTempItem = nullptr;
    // Where the held item was taken from: the portrait slot and the slot; -1 for none.
    int32_t m_nTempItemCharacter = -1;
    int32_t m_nTempItemSlot = -1;

    // Gives the held item to the party member of that portrait slot (a free backpack slot; the
    // member it came from takes it back without a range test). A dead member (15729538), one out
    // of reach of the item's origin (15729539) or a full backpack (15728698) refuses, shown on
    // the message line with showMessages 1. 1 when the item went, 0 otherwise (nothing held
    // included); the hand keeps a refused item.
    int SwapWithPortrait(int index, int showMessages);
    // Whether the member of the portrait slot stands within reach of the held item's origin
    // (true without an origin): both in the same area, the member alive and dx^2 + 16 dy^2 / 9
    // at most RANGE_SWAPITEM.
    bool IsCharacterInRange(int index) const;
    static constexpr int32_t RANGE_SWAPITEM = 262144;

    // The ground pages: the page shown (m_nTopGroundItem / 8), the last page of the shown
    // character's pile (its slots / 8, 0 without one), turning by delta pages (never below the
    // first, not past the pile's slots; the character's record rebuilt) and back to the first.
    int GetCurrentGroundPage() const;
    int GetMaxGroundPage() const;
    void OnGroundPage(int delta);
    void ResetGroundPile();
    // Rebuilds the record (UpdateLuaStats) of the character the active screen shows.
    void UpdateLua();

    // The item of a slot id: ids 1-45 through MapButtonIdToInventoryId on the shown character,
    // ground ids 68-75 on the shown character's pile from the ground page; null otherwise.
    CItem* GetItemOfSlotId(int id) const;
    // Identifies the slot's item by the shown character's lore (its lore value not above the
    // character's Lore); nothing is used up.
    void CheckItemIdentify(int id);
    // Whether the slot holds an unidentified item and the character has the identify spell
    // ready (SPWI110) or carries an identifying item.
    int GetSpellIdentifyEnabled(int id) const;
    int GetScrollIdentifyEnabled(int id) const;
    // Spends one ready identify spell, or one use of the identifying item (dropped when used
    // up), and identifies the slot's item ("CAS_P04").
    void IdentifyWithSpell(int id);
    void IdentifyWithScroll(int id);
    static constexpr const char* IDENTIFY_SPELL = "SPWI110";

    // The use button of a slot's item. Modes: 0 a potion, 1 a scroll to learn, 2 the berry
    // potion "gberry", 3 a bag, 4 an item of type 38, 5 an item with a dialogue, 6 a note.
    // GetUseButtonText: the mode's label (mode 5: the item's LABEL of the item-dialogue table;
    // "" for an empty slot there and for modes outside 0-6). IsUseButtonActive: whether the
    // button works for the item in that mode (never for ground slots). OnUseButtonClick: uses a
    // potion or type-38 item through the character's USEITEM action, opens a bag as a store,
    // copies a note into the journal; learning a scroll and an item's dialogue are not available
    // in this build (logged). The character's record is rebuilt after every click on an item.
    CString GetUseButtonText(int id, int mode) const;
    int IsUseButtonActive(int id, int mode) const;
    void OnUseButtonClick(int id, int mode);

    // Chooses which ability of a weapon (ids 1-4; a launcher: the quiver slot's ammunition) or
    // quick item (ids 5-7) the action bar uses; the action bar and the record are refreshed.
    void SelectItemAbility(int ability, int ammunitionSlot, int id);

  private:
    CGameSprite* ShownCharacter() const;
    // Sets the identified bit and refreshes the slot's quick button and the action bar.
    void MarkIdentified(CGameSprite* creature, CItem* item, int id);
};
