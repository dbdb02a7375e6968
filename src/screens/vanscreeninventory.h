// CScreenInventory: the inventory screen. A game screen engine owned by the application object for
// the whole run. It shows one party member at a time (the engine's selected character, a portrait
// index): the paper doll and its worn slots, weapons, quivers, quick items, the 16-slot backpack
// and a page of the ground pile at the member's feet. The menu "INVENTORY" draws it all from the
// creature's Lua equipment data and calls the screen through the interface's natives.
//
// Every slot button has a slot id (the numbers the Lua side passes): 1-4 weapons, 5-7 quick items,
// 11-14 armour, gauntlets, helmet, amulet, 15-17 quivers, 21-26 belt, rings, cloak, boots, shield,
// 30-45 the backpack and 68-75 the ground slots of the page shown.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"
#include "screens/vanscreenbackdrop.h"

class CItem;
class CGameSprite;
class CGameContainer;
class CVanGame;

class CScreenInventory : public CKorvanEngine {
  public:
    // The pause text that the inventory shows when it opens over a running world, and the line of
    // the next opening after an item held on leaving had to be put back.
    static constexpr int STRREF_PAUSED = 15729083;
    static constexpr int STRREF_ITEM_RETURNED = 15729606;
    // The slots of a character's personal inventory (the creature's slots 18..33).
    static constexpr int PERSONAL_INVENTORY_SIZE = 16;
    // Squared distance limit, in area pixels, for handing items between party members (512
    // pixels; the vertical difference counts 4/3 times).
    static constexpr int32_t RANGE_SWAPITEM = 262144;
    // The screen's slot ids, in the order the menus list them.
    static constexpr int NUM_SLOTS = 44;
    static const int SLOT_ID[NUM_SLOTS];
    // The ground slots of a page.
    static constexpr int GROUND_FIRST_ID = 68;
    static constexpr int GROUND_LAST_ID = 75;
    static constexpr int GROUND_PAGE = 8;
    static constexpr const char* IDENTIFY_SPELL = "SPWI110";
    // The highlight values of a slot while dragging.
    static constexpr int HIGHLIGHT_NONE = 0;
    static constexpr int HIGHLIGHT_FITS = 2;
    static constexpr int HIGHLIGHT_ACTIVE = 3;

    CScreenInventory();
    ~CScreenInventory() override;
    CScreenInventory(const CScreenInventory&) = delete;
    CScreenInventory& operator=(const CScreenInventory&) = delete;

    // -- Life cycle, input and the frame (vanscreeninventory.cpp).
    // Opening: in single player a running world is paused with the pause text (a paused one is
    // remembered as such); a held item returned on the last leaving is reported; the ground pages
    // start over; "INVENTORY" is pushed. Closing resumes a world this screen paused (never in
    // multiplayer), ends any menu capture and pops "INVENTORY".
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineGameInit() override;
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down != 0 ? 1 : 0; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
    int CheckMouseMove() override { return 1; }
    void OnMouseMove(CPoint point) override { m_ptMousePosition = point; }
    int CheckMouseLButton() override { return 1; }
    void OnLButtonDblClk(CPoint point) override { m_ptMousePosition = point; }
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    int CheckMouseRButton() override { return 1; }
    void OnRButtonDown(CPoint point) override { m_ptMousePosition = point; }
    void OnRButtonUp(CPoint point) override { m_ptMousePosition = point; }
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // Escape goes back to the world, Print Screen takes a screenshot; any other key acts by the
    // first entry of the session's key bindings with that key and the Ctrl state: the left
    // panel's buttons, rest, and the portraits (entries 55-60).
    void OnKeyDown(int count) override;
    // Every tick: the world's logic update (it runs on when not paused), the scroll-learning
    // result when due, the cursor.
    void TimerAsynchronousUpdate() override;
    // The world drawn behind the menus, dimmed: while the world is paused, from the picture kept
    // of it (CWorldBackdrop).
    void TimerSynchronousUpdate() override;
    // Shows that party member: ignored past the party or for a member that cannot be found.
    void OnPortraitLClick(unsigned int portrait) override;
    void UpdateContainerStatus(int, short) override { UpdateLua(); }
    // Asks the session whether the party may rest: a refusal pops its reason up; otherwise a
    // confirmation with "Over Confirm Everything", else the rest at once.
    void OnRestButtonClick() override;
    // Leaving the screen: a held item goes back to its slot, else the first empty backpack slot,
    // else the ground at its owner's feet (the next opening says so), and only an item that
    // cannot be kept anywhere is given up. Then every fetched ground pile is compacted.
    void CancelEngine() override;

    // Called right after the switch to the inventory (the left panel's inventory button, or a
    // right click on a portrait in the world): in single player, unless the game runs on an easy
    // difficulty (a negative difficulty modifier), shows the pause text on the message line.
    void UnPauseGame();
    // The message line (the Lua global TEXT_inventoryError): the string's text, with its sound
    // played once on mixer channel 0. -1 and 0 clear the line without a sound. The colour is not
    // used.
    void SetErrorString(int strref, uint32_t colour);
    void SetItemCompareString(const CString& text, uint32_t colour);
    // Whether the shown character's inventory may be handled from this machine: an orderable
    // member whose inventory button is not disabled, in single player or controlled here; another
    // player's member only for the host or a leader.
    void CheckMultiPlayerViewable();
    int IsMultiPlayerViewable() const { return m_bMultiPlayerViewable; }
    // Whether the shown character takes orders (false without one).
    bool IsSpriteOrderable() const;
    // Rebuilds the record (UpdateLuaStats) of the character the active screen shows.
    void UpdateLua();
    // The dead bit of the party member's state (0 when it cannot be found).
    int IsCharacterDead(int index) const;
    void ClearPortraitHighlighting();
    // The drop sound of dropped, else the take sound of taken, by its item type: the item-type
    // table's sound, else the built-in one of the kind. Nothing for two nulls.
    void PlaySwapSound(const CItem* dropped, const CItem* taken);
    // The sound PlaySwapSound plays; empty for two nulls.
    static CResRef GetSwapSound(const CItem* dropped, const CItem* taken);
    void DelayLearnSpellCheck(const CResRef& spell);
    void CancelLearnSpellCheck();

    // The creature's equipment slot (0..38) of a slot id 1..45; -1 for the ids without a slot and
    // every other id.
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
    static constexpr bool IsGroundId(int id) { return id >= GROUND_FIRST_ID && id <= GROUND_LAST_ID; }
    static constexpr bool IsBackpackId(int id) { return id >= 30 && id <= 45; }

    // The slot name of a slot id as the interface's tables key it ("weapon0".."weapon3",
    // "personal0".."personal2", "armor", ..., "group0".."group15", "ground0".."ground7"); empty
    // for an id without a slot.
    static CString GetButtonString(int id);
    // False for a weapon id beyond the shown character's quick weapon slots, true otherwise.
    int IsSlotValid(unsigned id) const;
    // The item of a slot id with its generic name, icon, resource name and (for an item that
    // stacks) count: ids 1-45 from the shown character, ground ids from its pile's page.
    void MapButtonIdToItemInfo(int id, CItem*& item, uint32_t& name, CResRef& icon, CResRef& resRef, uint16_t& count);
    CItem* GetItemOfSlotId(int id);
    int IsSlotFull(int id);

    // -- Moving items (vanscreeninventory_move.cpp).
    // Swaps the hand with slot id of the shown character; 1 on success. showMessages 1 shows
    // refusals and plays the sounds; count is the number of units to take (0xFFFF: all);
    // inventoryFlag goes to backpack swaps. Gold picked up goes to the party.
    int SwapWithSlot(int id, int showMessages, uint16_t count, int inventoryFlag);
    // Gives the held item to that party member (its own member without a range test); a dead
    // member (15729538), one out of reach of the item's origin (15729539) or a full backpack
    // (15728698) refuses. 1 when the item went; the hand keeps a refused item.
    int SwapWithPortrait(int index, int showMessages);
    // Whether party member index is within handing reach of the held item's origin (true without
    // an origin), and of the shown character.
    bool IsCharacterInRange(int index) const;
    bool AreCharactersInRange(int index) const;

    // -- Drop targets and highlights (vanscreeninventory_targets.cpp).
    // The slot id the held item naturally goes to when dropped on the paper doll; 0 when none.
    int GetSlotIdForTempItem();
    int FindFreePersonalSlot(unsigned first, unsigned last);
    int CheckSlotMergable(unsigned id);
    // The highlight of a slot while dragging: 0 none, 2 the held item may go here, 3 the active
    // weapon slot (or its launcher) the held item may not go into.
    int GetSlotHighlight(int id);
    int GetWeaponSlotHighlight(int id);
    int GetPersonalSlotHighlight(int id);
    int GetInventorySlotHighlight(int id) const;
    int GetGroundSlotHighlight(int id) const;

    // -- Ground piles (vanscreeninventory_ground.cpp).
    // The ground pile of party index index (the shown character's), cached per opening; -1 for
    // none, a dead character (unless force), a locked or trapped pile (its line shown once).
    int32_t FetchGroundPile(int16_t index, int force);
    int GetMaxGroundPage();
    int GetCurrentGroundPage() const { return m_nGroundPageStart / GROUND_PAGE; }
    void OnGroundPage(int delta);
    void ResetGroundPile();
    void FlushGroundPiles();

    // -- The weight readout (vanscreeninventory_weight.cpp).
    // Draws the carried weight against the limit into the item's rectangle: "CONTBACK" behind
    // (frame 1 with a full backpack), the weight in "NUMBER", "NUMBER2" above 80 % of the limit
    // or "NUMBER3" above it, the limit in "NUMBER" at the bottom right.
    void RenderEncumbrance(CPoint position, CRect rect);
    // One picture of the readout: a frame of the first sequence of a frame animation, drawn with
    // its top-left corner at a point.
    struct CEncumbranceGlyph {
        CResRef m_resource;
        uint16_t m_frame = 0;
        CPoint m_at;
    };
    // What RenderEncumbrance draws for a weight, a limit and a backpack of total slots of which
    // filled hold an item, in order (the background first).
    static std::vector<CEncumbranceGlyph> LayoutEncumbrance(int64_t weight, int64_t limit, int filled, int total,
                                                            CPoint position, CRect rect);

    // -- The use button and scroll learning (vanscreeninventory_use.cpp). Modes: 0 a potion, 1 a
    // scroll to learn, 2 the berry "gberry", 3 a bag, 4 an item of type 38, 5 an item with a
    // dialogue, 6 a note.
    int GetUseButtonMode(int id);
    int IsUseButtonActive(int id, int mode);
    CString GetUseButtonText(int id, int mode);
    void OnUseButtonClick(int id, int mode);
    void DrinkPotion(int id);
    void CopyNote(int id);
    void CopySpell(int id);
    // The popup of the last scroll copy (from the logic update, two ticks after the copy).
    void ShowLearnSpellResult();

    // -- Identification and item abilities (vanscreeninventory_identify.cpp).
    void CheckItemIdentify(int id);
    int GetSpellIdentifyEnabled(int id);
    int GetScrollIdentifyEnabled(int id);
    void IdentifyWithSpell(int id);
    void IdentifyWithScroll(int id);
    void SelectItemAbility(int ability, int ammunitionSlot, int id);
    // One ability a slot's item offers: its icon, the item number it stands for (the slot of the
    // item used: a launcher's fitting ammunition in its quiver slot) and its description.
    struct CAbilityEntry {
        CResRef m_icon;
        int16_t m_itemNumber = -1;
        uint32_t m_description = 0xFFFFFFFF;
    };
    using CAbilityList = std::vector<CAbilityEntry>;
    // A new list of the abilities the creature's item in the slot of a weapon or quick-item id
    // (1-7) offers; null for other ids or without a creature. The caller owns it.
    CAbilityList* GetAbilitiesList(int id, CGameSprite* creature) const;
    int IsAbilitiesButtonActive(int id);

    // The item on the mouse cursor (owned; null for none).
    CItem* m_pTempItem = nullptr;
    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    uint8_t m_bCtrlKeyDown = 0;
    CPoint m_ptMousePosition;
    // The ground index shown in "ground0"; a multiple of GROUND_PAGE.
    int32_t m_nGroundPageStart = 0;
    int32_t m_nGroundPile[6] = {-1, -1, -1, -1, -1, -1};
    int32_t m_bGroundPileFetched[6] = {};
    // Where the held item was taken from: the party index and the slot id; -1 for none.
    int32_t m_nTempItemCharacter = -1;
    int32_t m_nTempItemSlot = -1;
    int32_t m_bMultiPlayerViewable = 0;
    CResRef m_cResLearnSpell;
    int32_t m_nLearnSpellCountdown = 0;
    int32_t m_bTempItemReturned = 0;
    // A string reference its next successful swap shows (and clears); 0 for none.
    int32_t m_nPendingSwapMessage = 0;
    int32_t m_bLearnSpellFailed = 0;
    int32_t m_nLearnSpellFailMessage = -1;
    int32_t m_bWorldWasPaused = 0;

    // The running session, the party member at a portrait index (null past the party or for a
    // member that is gone) and the party's size.
    static CVanGame* SessionGame();
    static CGameSprite* PartyMember(int index);
    static int PartySize();
    static bool SinglePlayer();
    // The information popup with that string.
    static void PopupInfo(int strref);
    static constexpr uint16_t TYPE_SCROLL = 11;

  private:
    CGameSprite* ShownCharacter() const;
    // The shown character's pile as a container, or null.
    CGameContainer* ShownGroundPile();
    // Sets the identified bit and refreshes the slot's quick button and the action bar.
    void MarkIdentified(CGameSprite* creature, CItem* item, int id);
    // The comparison of the held item for every member's portrait, after a swap attempt.
    void RunEquipmentComparison();
    // The action-bar buttons of an equipment slot id after a successful swap.
    void UpdateButtonsAfterSwap(CGameSprite& creature, int id, bool emptied, int16_t launcherBefore,
                                uint8_t selectedBefore);
    // Queues the message that compacts the pile.
    static void CompressGroundPile(int32_t pile);
    // The world behind the menus.
    CWorldBackdrop m_backdrop;
};
