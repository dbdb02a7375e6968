// The action bar: the row of twelve buttons under the world view that give orders to the
// selection (class actions, quick weapons, spells and items, formations) and the pick lists of
// weapons' abilities, spells, items and abilities. The game session owns the one bar
// (CVanGame::m_buttonArray); the menus draw it through the action-bar item attribute and click
// it through its Lua actions. Every query works on the selection's leader. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "creature/cbuttondata.h"
#include "video/QuVidCell.h"

class CGameSprite;
class CPoint;
class CRect;

// What one button shows.
class CVanButtonSettings {
  public:
    int32_t m_bEnabled = 0;    // the button has content
    int32_t m_bItemIcon = 0;   // it shows an item or spell icon
    int32_t m_bActionIcon = 0; // it shows a frame of "GUIBTACT"
    int32_t m_nFrame = -1;     // the "GUIBTACT" frames (sequence 0) of the normal and selected look
    int32_t m_nFrameSelected = -1;
    CVidCell m_vcIcon;      // bound to the button's icon
    CVidCell m_vcIconUnder; // bound to an icon drawn beneath it (a weapon's launcher)
    int32_t m_bSelected = 0;
    int32_t m_bHighlight = 0; // "HIGHLGHT" under the icon: the quick weapon in use
    int32_t m_nCount = 0;     // drawn bottom right (stack, castings left)
    int32_t m_nUsages = 0;    // drawn bottom left (charges)
    int32_t m_bDisabled = 0;  // greyed and not clickable
};

class CVanButtonArray {
  public:
    static constexpr int BUTTONS = 12;
    // The button type of an empty button, and the active type of none.
    static constexpr int32_t BUTTON_NONE = 100;
    // The bar's state while it offers no orders (a cut scene, no selection).
    static constexpr int32_t STATE_NONE = 0;
    // The orders of one selected creature by its class (1 mage .. 21 shaman, the class numbers).
    static constexpr int32_t STATE_MAGE = 1;
    static constexpr int32_t STATE_BARD = 5;
    static constexpr int32_t STATE_CLERICTHIEF = 15;
    static constexpr int32_t STATE_SHAMAN = 21;
    // The pick lists and configure states.
    static constexpr int32_t STATE_WEAPON_CONFIGURE = 101;
    static constexpr int32_t STATE_SPELL_CONFIGURE = 102;
    static constexpr int32_t STATE_SPELL_SELECT = 103;
    static constexpr int32_t STATE_ITEM_CONFIGURE = 104;
    static constexpr int32_t STATE_ITEM_SELECT = 105;
    static constexpr int32_t STATE_ABILITY_SELECT = 106;
    static constexpr int32_t STATE_FORMATION_CONFIGURE = 107;
    static constexpr int32_t STATE_FORMATION_SELECT = 108;
    // The orders of a group, and of a creature the player controls without a class of its own.
    static constexpr int32_t STATE_GROUP = 109;
    static constexpr int32_t STATE_INTERNAL_LIST = 111;
    static constexpr int32_t STATE_CONTROLLED = 112;
    // The two-group spell lists (first group the priest book's spells).
    static constexpr int32_t STATE_SPELL_GROUPS_SELECT = 113;
    static constexpr int32_t STATE_SPELL_GROUPS_CONFIGURE = 114;
    // Button types of the pick lists: entries 31..42, paging 43 and 44, the group switches.
    static constexpr int32_t TYPE_ENTRY_FIRST = 31;
    static constexpr int32_t TYPE_ENTRY_LAST = 42;
    static constexpr int32_t TYPE_PAGE_BACK = 43;
    static constexpr int32_t TYPE_PAGE_FORWARD = 44;
    static constexpr int32_t TYPE_FIRST_GROUP = 67;
    static constexpr int32_t TYPE_SECOND_GROUP = 69;
    // Pointer numbers the clicks set.
    static constexpr uint8_t CURSOR_TALK = 18;
    static constexpr uint8_t CURSOR_ATTACK = 12;
    static constexpr uint8_t CURSOR_STEAL = 36;
    static constexpr uint8_t CURSOR_BARD_STEAL = 40;
    // The mixer channel of the bar's sounds.
    static constexpr int SOUND_CHANNEL = 5;

    using CButtonList = std::vector<CButtonData>;

    // Every button empty, no active type, then state 0.
    CVanButtonArray();
    ~CVanButtonArray();
    CVanButtonArray(const CVanButtonArray&) = delete;
    CVanButtonArray& operator=(const CVanButtonArray&) = delete;

    // Shows the layout of that state (the states table; any other state, 19 among them, is
    // STATE_NONE and forgets the last state): rebinds "GUIWDBUT" and "GUIBTACT", drops the pick
    // list and fetches the state's own, then refreshes every button.
    void SetState(int32_t state);
    // Refreshes every button from the leader for the current state, and the tooltips.
    void UpdateButtons();
    // Back to the last state (the current one when none was kept); the first group again. 1.
    int ResetState();
    // The current state again, keeping the last state.
    void UpdateState();
    // Drops the pick list.
    void ClearList();

    // Whether the state shows a pick list (a choice of a weapon's abilities, spells, items,
    // abilities or an effect's list), which a change of the selected creature's items or
    // spells leaves alone.
    static bool IsPickList(int32_t state) {
        return (state >= STATE_WEAPON_CONFIGURE && state <= STATE_ABILITY_SELECT) || state == STATE_INTERNAL_LIST;
    }

    // The leader's list of a kind: 1 the abilities of weapon slot index, 2 spells, 3 items (the
    // abilities of quick-item slot index while "Quick Item Mapping" is on and not select), 4
    // special abilities, 5 the internal list. Null for another kind or without a leader.
    std::unique_ptr<CButtonList> GetData(int index, int kind, bool select);
    // The first selected creature's quick slot (kind 1 weapon, 2 spell, 3 item) into out; out
    // is left alone for an index past the creature's slots or without a creature.
    void GetQuickSlotData(int index, CButtonData& out, int kind);
    // Stores data into that quick slot of the first selected creature (refused likewise).
    void SetQuickSlot(const CButtonData* data, int index, int kind);
    void GetSelectedQuickWeaponData(CButtonData& out);
    // The leader's modal state; 0 without a leader.
    uint8_t GetSelectedModalMode();
    // Ready the entry on the leader (configure: readied without use); 1, or 0 without a leader.
    int PickItem(const CButtonData* data, int configure);
    int PickSpell(const CButtonData* data, int configure);
    int PickOffInternalList(const CButtonData* data, int configure);
    int PickAbility(const CButtonData* data);
    // Readies quick slot index of the kind (2 spell, 3 item, 1 weapon) on the leader.
    void PickQuickSlot(int index, int kind);
    int SetConfigure(int, int, int) { return 1; }

    // The lowest button of that type that is not disabled; -1 for none.
    int GetButtonId(int32_t type) const;
    // The name of what button index shows: "GUIBTACT" for an action icon with a frame, else
    // its icon, else ""; and its frame (the selected one while selected). Other indexes: ""
    // and -1.
    CString GetButtonBam(int index) const;
    int GetButtonSequence(int index) const;
    // 0 when an effect disables, for the leader, the button kind the type stands for; else 1.
    int CheckActivation(int32_t type);
    // The creature's disabled-spell-type flag for the spell's caster type (1 wizard, 2 priest,
    // 4 innate); 0 for other spells, a spell that cannot be read or no creature.
    static int CannotCast(const CResRef& spell, CGameSprite* creature);
    // Stores the tooltip of button index in the Lua table actionBarTooltip: the hot-key prefix
    // (none in state 0) and the string; "" for string -1.
    void SetTooltip(const CString& label, uint32_t strRef, int key1, int key2, int index);

    // A left or right click on button index (0..11): 0 for another index (and for a right
    // click on a disabled button outside states 103 and 106), else 1.
    int OnLButtonPressed(int index);
    int OnRButtonPressed(int index);
    // Draws the button's background: 0 when the caller draws its own slot, else 1; and its
    // icons and numbers (0 when it shows no icon). Indexes outside 0..11 draw nothing (1).
    int PreRenderButton(const CPoint& at, const CRect& clip, int pressed, int index);
    int PostRenderButton(const CPoint& at, const CRect& clip, int pressed, int index);

    // The slot name the interface's tables give an inventory slot ("nil" for none).
    static const char* SlotName(int slot);

    CVanButtonSettings m_buttons[BUTTONS];
    int32_t m_buttonTypes[BUTTONS];
    int32_t m_nState = STATE_NONE;
    int32_t m_nLastState = STATE_NONE; // the state ResetState returns to
    CVidCell m_vcFrames;               // "GUIWDBUT"
    CVidCell m_vcActionIcons;          // "GUIBTACT"
    int32_t m_nConfigureIndex = 0;     // the quick slot a configure state edits
    int32_t m_nListStart = 0;          // the first pick-list entry shown
    int32_t m_nActiveType = BUTTON_NONE;
    int32_t m_nGroupSplit = 0; // entries of the first group of a two-group list
    int32_t m_bFirstGroup = 1;
    // The list a pick-list state shows; one for the bar, replaced on every state change.
    static std::unique_ptr<CButtonList> pList;

  private:
    // The leader and the first selected creature; null for none.
    static CGameSprite* Leader();
    static CGameSprite* FirstSelected();
    void SetLayout(int32_t state, const CButtonList* list);
    void FillButton(int index, CGameSprite* leader, CGameSprite* first, bool& fistShown);
    void FillList(CGameSprite* leader);
    void FillListEntry(int index, const CButtonData& entry);
    void ClickClassBar(int32_t type, CGameSprite* leader);
    void ClickPickList(int index, int32_t type);
    void ClickAbilityList(int32_t type);
    void ClickGroupBar(int32_t type);
    void RightClickSlot(int32_t type, CGameSprite* leader);
    void PageList(int32_t type, int step);
    // The entry of pList button index shows, walking from m_nListStart; null for none.
    const CButtonData* ListEntryAt(int index, int firstButton) const;
};
