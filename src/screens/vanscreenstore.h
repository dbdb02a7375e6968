// CScreenStore: the store screen. A game screen engine owned by the application object for the
// whole run. It serves shops, taverns, inns, temples and container stores (a bag's contents or a
// container that trades), told apart by the store's kind: the visit state (store, keeper,
// customer, an open bag), the item and service lists with their selections and running prices,
// and the panel buttons. The Lua menus ("STORE_CHOOSER" and the panels) draw everything from the
// Lua table "store" that the panels fill, and call the screen through the bindings.
//
// Sources: vanscreenstore.cpp (visit, panels, input), vanscreenstore_trade.cpp (the buy/sell
// lists, prices, buying, selling, stealing and bags), vanscreenstore_services.cpp
// (identification, healing, drinks, donations, rooms and rest). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"
#include "screens/vanscreenbackdrop.h"
#include "script/caiobjecttype.h"

class CItem;
class CStore;
class CGameSprite;

// One row of a store list: a store entry, a backpack item, a bag entry or a temple spell.
struct CScreenStoreItem {
    CResRef m_cResRef;        // the spell of a spell row
    CItem* m_pItem = nullptr; // store and bag rows own theirs; party and identify rows point
    int32_t m_bSelected = 0;
    int32_t m_bEnabled = 0;
    int32_t m_nSlot = -1;       // backpack slot 0-15, or the index in the store, bag or spells
    int32_t m_nValue = 0;       // price of the chosen count
    int32_t m_nSingleValue = 0; // price of one unit
    int32_t m_nCount = 1;
    int32_t m_nMaxCount = 1;
    int32_t m_nStoreCount = 1; // stock, 0xFFFF unlimited
    bool m_bOwnsItem = false;
};

class CScreenStore : public CKorvanEngine {
  public:
    static constexpr int STORE_SLOTS = 6;
    static constexpr int GROUP_SLOTS = 6;
    static constexpr int SPELL_SLOTS = 6;
    static constexpr int IDENTIFY_SLOTS = 6;
    static constexpr int DRINK_SLOTS = 7;
    static constexpr int NUM_BOTTOMBUTTONS = 4;
    static constexpr int SELL_MAXNUM_STORETOBAG = 999;
    // Icon frames of the panel buttons.
    static constexpr int SEQUENCE_BUYSELL = 0;
    static constexpr int SEQUENCE_IDENTIFY = 1;
    static constexpr int SEQUENCE_STEAL = 2;
    static constexpr int SEQUENCE_BUYSPELL = 3;
    static constexpr int SEQUENCE_DONATE = 4;
    static constexpr int SEQUENCE_BUYDRINK = 5;
    static constexpr int SEQUENCE_RENTROOM = 6;
    static constexpr const char* TOKEN_HP = "HP";
    static constexpr const char* TOKEN_ITEMNAME = "ITEMNAME";
    static constexpr const char* TOKEN_ITEMCOST = "ITEMCOST";

    static constexpr int PANEL_BUYSELL = 2;
    static constexpr int PANEL_IDENTIFY = 4;
    static constexpr int PANEL_HEALING = 5;
    static constexpr int PANEL_ROOMS = 7;
    static constexpr int PANEL_DRINKS = 8;
    static constexpr int PANEL_DONATE = 9;
    static constexpr int NO_PANEL = -1;

    // Store kinds.
    static constexpr uint32_t KIND_STORE = 0;
    static constexpr uint32_t KIND_TAVERN = 1;
    static constexpr uint32_t KIND_INN = 2;
    static constexpr uint32_t KIND_TEMPLE = 3;
    static constexpr uint32_t KIND_NONE = 4;
    static constexpr uint32_t KIND_CONTAINER = 5;
    // Store flags.
    static constexpr uint32_t FLAG_SELLS = 0x1;
    static constexpr uint32_t FLAG_BUYS = 0x2;
    static constexpr uint32_t FLAG_IDENTIFIES = 0x4;
    static constexpr uint32_t FLAG_STEALING = 0x8;
    static constexpr uint32_t FLAG_HEALING = 0x20;
    static constexpr uint32_t FLAG_DRINKS = 0x40;
    static constexpr uint32_t FLAG_NO_DONATIONS = 0x100;
    static constexpr uint32_t FLAG_BUYS_STOLEN = 0x1000;
    static constexpr uint32_t FLAG_BUYS_ANYTHING = 0x8000;

    // Room kinds.
    static constexpr int ROOMTYPE_NONE = 0;
    static constexpr int ROOMTYPE_PEASANT = 1;
    static constexpr int ROOMTYPE_MERCHANT = 2;
    static constexpr int ROOMTYPE_NOBLE = 3;
    static constexpr int ROOMTYPE_ROYAL = 4;
    static constexpr int NUM_ROOMTYPES = 4;

    // Strings the screen shows.
    static constexpr int STRREF_NOT_ENOUGH_GOLD_DRINK = 15729505;
    static constexpr int STRREF_NOT_ENOUGH_GOLD_IDENTIFY = 15729506;
    static constexpr int STRREF_NOT_ENOUGH_GOLD = 15729507;
    static constexpr int STRREF_NOT_ENOUGH_GOLD_ROOM = 15729508;
    static constexpr int STRREF_NOT_ENOUGH_GOLD_SPELL = 15729509;
    static constexpr int STRREF_STOLEN_REFUSED = 15729537;
    static constexpr int STRREF_REST_QUESTION = 15729567;
    static constexpr int STRREF_DONATION_THANKS = 15729597;
    static constexpr int STRREF_DONATION_NOTED = 15729598;
    static constexpr int STRREF_TOO_DRUNK = 15729672;
    static constexpr int STRREF_SPELL_LABEL = 15729681;
    static constexpr int STRREF_RESTED = 15729794;

    CScreenStore();
    ~CScreenStore() override;
    CScreenStore(const CScreenStore&) = delete;
    CScreenStore& operator=(const CScreenStore&) = delete;

    // -- The engine (vanscreenstore.cpp).
    // Opening: the store's icon into store.icon, the pointer shown; a container store in single
    // player stops the world (its paused state remembered); "STORE_CHOOSER" is pushed.
    void EngineActivated() override;
    // Leaving: in single player the world's pause is put back (a container store's to what it
    // was, any other to running); the visit ends unless "STORE_ROOMS" is on the menu stack (the
    // party rests from it); "STORE_CHOOSER" is popped.
    void EngineDeactivated() override;
    void EngineGameInit() override;
    void EngineGameUninit() override;
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
    int CheckSystemKeyShift() override { return 1; }
    void SetSystemKeyShift(int down) override { m_bShiftKeyDown = down != 0 ? 1 : 0; }
    int GetShiftKey() override { return m_bShiftKeyDown; }
    int CheckSystemKeyCapsLock() override { return 1; }
    void SetSystemKeyCapsLock(int on) override { m_bCapsLockKeyOn = on; }
    int GetCapsLockKey() override { return m_bCapsLockKeyOn; }
    int CheckMouseMove() override { return 1; }
    void OnMouseMove(CPoint) override {}
    int CheckMouseLButton() override { return 1; }
    void OnLButtonDblClk(CPoint) override {}
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    int CheckMouseRButton() override { return 1; }
    void OnRButtonDown(CPoint point) override;
    void OnRButtonUp(CPoint point) override;
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // Print Screen takes a screenshot; any other key acts by the first key binding with that key
    // and the Ctrl state: the chat line (binding 26) and the portraits (55-60).
    void OnKeyDown(int count) override;
    // The world's logic tick goes on behind the store; the pointer follows.
    void TimerAsynchronousUpdate() override;
    // The area drawn behind the menus, dimmed: while the world is paused, from the picture kept
    // of it (CWorldBackdrop), so that a frame costs the menus that changed.
    void TimerSynchronousUpdate() override;
    // Chooses that party member when IsCharacterInRange allows it: an open bag closes (written
    // back) and the buy/sell, identify and healing panels are published again.
    void OnPortraitLClick(unsigned int portrait) override;
    void UpdatePartyGoldStatus() override { UpdateBuySellPanel(); }
    void GetChatEditBoxStatus(CString& text, int& focus) override {
        text = CString();
        focus = 0;
    }

    // -- The visit.
    // Opens a visit of the store for the customer: an open bag closes, an open visit ends first;
    // the store comes from its resource, on the host of a session through the host's held copy
    // and on a client from the host's current file; the customer is chosen and the panel
    // buttons are set by the store's kind and flags. False when a client could not fetch the
    // store (the session is closed, the screen must not be entered).
    bool StartStore(const CAIObjectType& keeper, const CAIObjectType& customer, const CResRef& store);
    // Ends the visit, when one is open: an open bag closes, the store is written back (single
    // play), let go (the host) or released at the host (a client); the customer trades no more;
    // the store screen, when it is the one shown, gives way to the world screen.
    void StopStore();
    // Frees the store and every list without writing anything back.
    void DeleteStore();
    // The panel shown first for the store's kind: a store or a container the buy/sell panel, a
    // tavern its drinks, an inn its rooms, a temple its healing (or its donations without flag
    // 0x100); NO_PANEL for kind 4 and unknown kinds take the buy/sell panel.
    int GetDefaultMainPanel() const;
    // An open bag closes (written back) and the store list is rebuilt; then the panel becomes
    // the Lua global "storeCurMenuId".
    void SetStartingPanel(int panel);
    // Closes an open bag: written back (single play, with writeBack), let go (the host) or
    // released (a client); then freed.
    void CloseBag(int writeBack);

    // -- Panel buttons (index 0-3).
    int GetPanelButtonPanelId(int index) const;
    bool GetPanelButtonEnabled(int index) const;
    int GetPanelButtonSequence(int index) const;
    int GetPanelButtonToolTip(int index) const;
    int GetPanelButtonId(unsigned int panel) const;
    // The menu of a panel id; null for an id without one.
    static const char* GetMenuName(unsigned int panel);
    static int GetPanelSequence(int panel);
    static int GetPanelToolTip(int panel);
    void GetStoreIcon(CResRef& icon) const;

    // -- Customer and range.
    // Whether the party member in that portrait slot may use the store: in a container store only
    // the customer; otherwise a member in the keeper's area, and on the healing panel also one
    // with 0 hit points or less, wherever it is.
    bool IsCharacterInRange(int16_t portrait) const;
    // The selected character exists and, in a session, is controlled here.
    bool IsCharacterViewable(int16_t portrait) const;
    bool IsSpriteOrderable() const;

    // -- Leaving.
    bool IsMainDoneButtonClickable() const;
    bool IsMainCancelButtonClickable() const { return IsMainDoneButtonClickable(); }
    // Only the machine that opened the store: the inventory (a container store) or the world
    // becomes the screen shown, and the world closes the store.
    void OnMainDoneButtonClick();
    // The same, always back to the world.
    void OnMainCancelButtonClick();
    bool IsDoneButtonClickable() const { return true; }
    void OnDoneButtonClick() {}
    void OnCancelButtonClick() {}

    // Empty hooks of the menus and of the session.
    void UpdateMainPanel() {}
    void UpdateRequesterPanel() {}
    void UpdateStealPanel() {}
    void UpdateDonatePanel() {}
    void FocusChatEditBox();

    // -- Lua accessors.
    bool IsContainer() const;
    bool IsStealEnabled() const;
    bool IsCloseBagButtonClickable() const { return m_pBag != nullptr; }
    int32_t GetGroupCost() const { return m_nGroupCost; }
    int32_t GetStoreCost() const { return m_nStoreCost; }
    int32_t GetIdentifyCost() const { return m_nIdentifyCost; }
    int32_t GetSpellCost() const { return m_nSpellCost; }
    int GetRoomType() const { return m_nRoomType; }
    void SetRoomType(int type);
    uint32_t GetStoreName() const;
    void SetRequesterAmount(unsigned int amount);
    unsigned int GetRequesterAmount() const;

    // -- The buy/sell lists (vanscreenstore_trade.cpp).
    void UpdateStoreItems();
    void UpdateGroupItems();
    void UpdateStoreCost();
    void UpdateGroupCost();
    void SelectStoreItem(int row, bool on);
    void SelectGroupItem(int row, bool on);
    void SetStoreItemCount(int row, unsigned int count);
    void SetGroupItemCount(int row, unsigned int count);
    bool IsBuyItemButtonClickable() const;
    bool IsSellItemButtonClickable() const;
    // Rebuilds both lists and their prices and publishes store.storeItems and store.groupItems.
    void UpdateBuySellPanel();
    void GetStoreItem(int row, CScreenStoreItem& out) const;
    void GetGroupItem(int row, CScreenStoreItem& out) const;
    void SelectAllStoreItems(bool on);
    void SelectAllGroupItems(bool on);
    void DestroyStoreItems(int direct);
    void DestroyGroupItems(int direct);
    void SetTopStoreItem(int top) { m_nTopStoreItem = top; }
    void SetTopGroupItem(int top) { m_nTopGroupItem = top; }

    // -- Buying, selling, stealing and bags.
    void OnBuyItemButtonClick();
    void OnSellItemButtonClick();
    bool IsThiefSelected() const;
    bool IsStealItemButtonClickable() const;
    void OnStealItemButtonClick();
    // Opens the container item of that name as a store of its own (an open bag closes first,
    // written back).
    void OpenBag(const CResRef& name);
    void OnCloseBagButtonClick();

    // -- Identification and healing (vanscreenstore_services.cpp).
    void UpdateIdentifyItems();
    void UpdateIdentifyCost();
    void UpdateIdentifyPanel();
    void SelectIdentifyItem(int row, bool on);
    bool IsIdentifyItemButtonClickable() const;
    void OnIdentifyItemButtonClick();
    void UpdateSpellItems();
    void UpdateSpellCost();
    void UpdateBuySpellPanel();
    void SelectSpellItem(int row, bool on);
    bool IsBuySpellButtonClickable() const;
    void OnBuySpellButtonClick();
    // Whether the spell may be bought for that party member (its hurt, death and conditions).
    bool CheckSpellUsable(int portrait, const CResRef& spell) const;
    void GetIdentifyItem(int row, CScreenStoreItem& out) const;
    void GetSpellItem(int row, CScreenStoreItem& out) const;
    void SelectAllIdentifyItems(bool on);
    void SelectAllSpellItems(bool on);
    void DestroyIdentifyItems();
    void DestroySpellItems();
    void SetTopIdentifyItem(int top) { m_nTopIdentifyItem = top; }
    void SetTopSpellItem(int top) { m_nTopSpellItem = top; }

    // -- Drinks, donations, rooms and rest.
    void UpdateBuyDrinksPanel();
    void OnBuyDrinkButtonClick(int drink);
    void SetTopDrinkItem(int top) { m_nTopDrinkItem = top; }
    bool IsDonateButtonClickable() const;
    void OnDonateButtonClick();
    unsigned int GetDonationAmount() const;
    void SetDonationAmount(unsigned int amount);
    bool IsRoomTypeClickable(unsigned int type) const;
    uint32_t GetRoomCost() const;
    bool IsRentRoomButtonClickable() const { return m_nRoomType != ROOMTYPE_NONE; }
    void UpdateRentRoomPanel();
    void OnRentRoomButtonClick();
    void RestParty();

    // -- State.
    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS];
    uint8_t m_bCtrlKeyDown = 0;
    uint8_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockKeyOn = 0;
    int m_nTopGroupItem = 0;
    std::vector<CScreenStoreItem> m_lGroupItems;
    int m_nTopStoreItem = 0;
    std::vector<CScreenStoreItem> m_lStoreItems;
    int m_nTopSpellItem = 0;
    std::vector<CScreenStoreItem> m_lSpellItems;
    int m_nTopIdentifyItem = 0;
    std::vector<CScreenStoreItem> m_lIdentifyItems;
    int m_nTopDrinkItem = 0;
    CResRef m_cResStore;
    int m_nPanelButtonPanelId[NUM_BOTTOMBUTTONS] = {NO_PANEL, NO_PANEL, NO_PANEL, NO_PANEL};
    // The store open on the screen and an open bag (both owned), null while none is.
    std::unique_ptr<CStore> m_pStore;
    std::unique_ptr<CStore> m_pBag;
    int32_t m_nStoreCost = 0;
    int32_t m_nGroupCost = 0;
    int32_t m_nSpellCost = 0;
    int32_t m_nIdentifyCost = 0;
    int m_nRoomType = ROOMTYPE_NONE;
    CAIObjectType m_cAIProprietor;
    CAIObjectType m_cAICustomer;
    int32_t m_nTavernRumor = -1;
    int32_t m_nTempleRumor = -1;
    uint8_t m_nCustomerCharisma = 9;
    // A visit is open.
    int32_t m_bStoreStarted = 0;
    // Container items of the customer's backpack left out of the party list in a container store.
    int m_nHiddenContainers = 0;
    // The world's paused state when a container store stopped it.
    uint8_t m_bWorldWasPaused = 0;
    // The world behind the menus.
    CWorldBackdrop m_backdrop;

  private:
    // Loads a store or a bag as this machine's role asks: single play from its resource, the
    // host after holding its copy, a client from the host's current file (announcing its use).
    // False when a client could not fetch it; the session is then closed.
    static bool LoadForRole(CStore& store, const CResRef& name, int bag);
    // StopStore without the switch to the world (the screen is being left already).
    void EndVisit();
    // A store row's or bag row's item is freed through the session's disposable list while a
    // game exists (direct 0), else at once.
    static void FreeRow(CScreenStoreItem& row, int direct);
    static void FreeRows(std::vector<CScreenStoreItem>& rows, int direct);
    CGameSprite* SelectedCharacter() const;
    CGameSprite* Customer() const;
    // Party gold (0 without a game).
    static uint32_t PartyGold();
    // Units the selected store rows need in slots (without a bag) or in the bag.
    int SlotsNeeded(bool onlyOneRow) const;
    // Scrolls a list so that the row is visible and never past its last six rows.
    static int ScrollTo(int top, int row, int rows);
    // Announces a stock change to the other machines and mirrors it on the host.
    void AnnounceAdd(const CStore& store, CItem& item);
    void AnnounceRemove(const CStore& store, const CResRef& item, int byIdentification, uint32_t identified);
};
