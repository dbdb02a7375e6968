// The store screen over a small party: the panel buttons by store kind and flags, who may be
// chosen, leaving, the buy/sell lists and their prices, buying, selling, stealing, bags, the
// identify and healing panels, drinks, donations and rooms.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "LuaText.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/careafile.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore.h"
#include "ui/cluaconsole.h"

namespace {

constexpr int ITEM_TYPE = 1005;
constexpr int SPELL_TYPE = 1006;
constexpr uint32_t STOLEN = 0x4;
constexpr uint32_t ITEM_MOVABLE = 0x4;

class StoreScreen : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        Lua("store = {} storeCurMenuId = nil storeDonateAmountEdit = nil popups = {}\n"
            "function popupInfo(s) popups[#popups + 1] = s end\n"
            "function popup2Button(s) popups[#popups + 1] = 'confirm ' .. s end\n"
            "function getUiString(k) return k end storeRest = function() end");
        m_app->m_pEngineStore = new CScreenStore();
        m_app->m_pEngineInventory = new CScreenInventory();
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        m_game->m_bGameLoaded = 1;
        m_game->m_nReputation = 100;
        m_area->m_header.m_areaType = CAreaFileHeader::TYPE_OUTDOOR;
        // Prices at 100 percent of the markups by reputation, charisma adding nothing.
        std::string columns, hundreds, zeros;
        for (int column = 1; column <= 25; ++column) {
            columns += " " + std::to_string(column);
            hundreds += " 100";
            zeros += " 0";
        }
        ServeTable("REPMODST", ("2DA V1.0\n0\n" + columns + "\nMOD" + hundreds + "\n").c_str());
        m_game->m_ruleTables.m_reputationStoreMod.Load(CResRef("REPMODST"));
        ServeTable("CHRMODST", ("2DA V1.0\n0\n" + columns + "\nMOD" + zeros + "\n").c_str());
        m_game->m_ruleTables.m_charismaStoreMod.Load(CResRef("CHRMODST"));

        // Every item may be moved (file flag 0x4).
        CItemFile potion;
        potion.flags = ITEM_MOVABLE;
        potion.type = 9;
        potion.maxStack = 10;
        potion.baseValue = 50;
        ServeItem("POTION", potion);
        CItemFile arrows;
        arrows.flags = ITEM_MOVABLE;
        arrows.type = 5;
        arrows.maxStack = 40;
        arrows.baseValue = 1;
        ServeItem("ARROW", arrows);
        CItemFile sword;
        sword.flags = ITEM_MOVABLE;
        sword.type = 20;
        sword.baseValue = 100;
        ServeItem("SWORD", sword);
        CItemFile ring;
        ring.flags = ITEM_MOVABLE;
        ring.type = 10;
        ring.baseValue = 500;
        ring.lore = 10;
        ServeItem("RING", ring);
        CItemFile pelt;
        pelt.flags = ITEM_MOVABLE;
        pelt.type = 34;
        pelt.baseValue = 20;
        pelt.maxStack = 10;
        ServeItem("PELT", pelt);
        CItemFile bag;
        bag.flags = ITEM_MOVABLE;
        bag.type = CStore::ITEM_TYPE_BAG;
        ServeItem("BAG", bag);

        m_keeper = Make<CGameSprite>(CPoint(60, 60));
        for (int i = 0; i < 3; ++i) {
            CGameSprite* member = Make<CGameSprite>(CPoint(40 + 10 * i, 40));
            m_game->m_characterPortraits[i] = member->m_id;
            m_game->m_characterFixedOrder[i] = member->m_id;
            m_members.push_back(member);
            SetHitPoints(member, 20, 20);
        }
        m_game->m_nCharacters = 3;
        m_game->m_nPartyGold = 1000;
    }
    void TearDown() override {
        Lua("store = nil storeCurMenuId = nil popups = nil popupInfo = nil popup2Button = nil");
        CWorldTest::TearDown();
    }

    static void Lua(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    static std::string LuaValue(const char* expression) { return LuaText(expression); }
    static void ServeTable(const char* name, const char* text) { Serve(name, 1012, text); }
    static void ServeItem(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeStore(const char* name, const CStoreFileRecord& file) {
        const std::vector<unsigned char> bytes = WriteStore(file);
        Serve(name, CStore::RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static CStoreEntryRecord Entry(const char* item, uint32_t stock, uint16_t pieces = 1, uint32_t storeFlags = 0,
                                   uint32_t flags = CItem::FLAG_IDENTIFIED) {
        CStoreEntryRecord entry;
        entry.item = item;
        entry.stock = stock;
        entry.usage[0] = pieces;
        entry.storeFlags = storeFlags;
        entry.flags = flags;
        return entry;
    }
    static void SetHitPoints(CGameSprite* member, int16_t current, int16_t most) {
        member->m_baseStats.m_hitPoints = current;
        member->m_derivedStats.m_statBlock.m_maxHitPoints = most;
        member->m_tempStats.m_statBlock.m_maxHitPoints = most;
    }
    CScreenStore& Screen() { return *m_app->GetEngineStore(); }
    // Opens the store for the first member (the customer).
    void Open(const char* name, int customer = 0) {
        ASSERT_TRUE(
            Screen().StartStore(m_keeper->m_typeAI, m_members[static_cast<size_t>(customer)]->m_typeAI, CResRef(name)));
    }
    void Give(int member, int slot, const char* name, uint16_t count = 1, uint32_t flags = CItem::FLAG_IDENTIFIED) {
        CItem*& place = m_members[static_cast<size_t>(member)]->m_equipment.m_items[18 + slot];
        delete place;
        place = new CItem(CResRef(name), count, 0, 0, 0, flags);
    }
    std::string Pack(int member, int slot) const {
        const CItem* item = m_members[static_cast<size_t>(member)]->m_equipment.m_items[18 + slot];
        if (item == nullptr) return "-";
        std::string text = std::string(item->GetResRef().GetResRefStr()) + " x" + std::to_string(item->m_useCount1);
        if ((item->m_flags & STOLEN) != 0) text += " stolen";
        return text;
    }
    void FillPack(int member, int from, int to, const char* name = "SWORD") {
        for (int slot = from; slot <= to; ++slot)
            Give(member, slot, name);
    }
    // The open store's stock as "NAME xSTOCK".
    std::vector<std::string> Stock() {
        std::vector<std::string> stock;
        CStore& store = *Screen().m_pStore;
        for (int i = 0; i < store.GetItemCount(); ++i) {
            const uint32_t units = store.GetItemNumInStock(i);
            stock.push_back(std::string(store.GetItemId(i).GetResRefStr()) + " x" +
                            (units == CStore::STOCK_INFINITE ? std::string("inf") : std::to_string(units)));
        }
        return stock;
    }
    int StoreRow(const char* name) {
        for (size_t i = 0; i < Screen().m_lStoreItems.size(); ++i)
            if (Screen().m_lStoreItems[i].m_pItem->GetResRef() == CResRef(name)) return static_cast<int>(i);
        return -1;
    }

    CGameSprite* m_keeper = nullptr;
    std::vector<CGameSprite*> m_members;
};

CStoreFileRecord Shop(uint32_t flags = 0x7) {
    CStoreFileRecord shop;
    shop.kind = CScreenStore::KIND_STORE;
    shop.flags = flags;
    shop.sellMarkup = 100;
    shop.buyMarkup = 50;
    shop.lore = 100;
    shop.boughtTypes = {9, 5, 20, 10, 34};
    return shop;
}

} // namespace

// The panel buttons follow the store's kind and flags, each present button taking the next index.
TEST_F(StoreScreen, PanelButtonsAndTheFirstPanelFollowTheKindAndFlags) {
    const struct {
        const char* what;
        uint32_t kind, flags;
        std::vector<int> buttons;
        int first;
    } cases[] = {
        {"temple with 0x100", 3, 0x100 | 0x1 | 0x4, {5, 2, 4, -1}, 5},
        {"temple taking donations", 3, 0x1 | 0x4, {5, 9, 2, 4}, 9},
        {"inn with drinks only", 2, 0x40, {7, 8, -1, -1}, 7},
        {"tavern that identifies", 1, 0x4, {8, 4, -1, -1}, 8},
        {"shop with healing", 0, 0x1 | 0x20, {2, 5, -1, -1}, 2},
        {"container", 5, 0x3, {2, -1, -1, -1}, 2},
        {"kind 4", 4, 0x7, {-1, -1, -1, -1}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStoreFileRecord store;
        store.kind = c.kind;
        store.flags = c.flags;
        ServeStore("KIND", store);
        Open("KIND");
        std::vector<int> shown;
        for (int i = 0; i < CScreenStore::NUM_BOTTOMBUTTONS; ++i)
            shown.push_back(Screen().GetPanelButtonPanelId(i));
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(Screen().GetDefaultMainPanel(), c.first);
        Screen().DeleteStore();
    }
    // With no store every query answers as for a button without a panel.
    for (int i = 0; i < CScreenStore::NUM_BOTTOMBUTTONS; ++i) {
        EXPECT_EQ(Screen().GetPanelButtonPanelId(i), -1);
        EXPECT_FALSE(Screen().GetPanelButtonEnabled(i));
        EXPECT_EQ(Screen().GetPanelButtonSequence(i), 0);
        EXPECT_EQ(Screen().GetPanelButtonToolTip(i), -1);
    }
    EXPECT_STREQ(CScreenStore::GetMenuName(4), "STORE_IDENTIFY");
    EXPECT_EQ(CScreenStore::GetMenuName(3), nullptr);
}

// A container store serves only its customer; on the healing panel a member down to 0 hit
// points may be chosen wherever it is, on any other panel not.
TEST_F(StoreScreen, WhoMayBeChosenDependsOnTheStoreAndThePanel) {
    CStoreFileRecord bag;
    bag.kind = CScreenStore::KIND_CONTAINER;
    bag.flags = 0x3;
    ServeStore("CHEST", bag);
    Open("CHEST", 1);
    EXPECT_EQ(Screen().m_nSelectedCharacter, 1);
    EXPECT_FALSE(Screen().IsCharacterInRange(0));
    EXPECT_TRUE(Screen().IsCharacterInRange(1));
    Screen().OnPortraitLClick(0);
    EXPECT_EQ(Screen().m_nSelectedCharacter, 1) << "another member's portrait is ignored";

    // A temple whose keeper stands in another area than the party.
    CStoreFileRecord temple;
    temple.kind = CScreenStore::KIND_TEMPLE;
    ServeStore("TEMPLE", temple);
    CGameArea* elsewhere = new CGameArea(1);
    elsewhere->m_resRef = "AR0200";
    elsewhere->m_bAreaLoaded = 1;
    m_game->m_gameAreas[1] = elsewhere;
    CGameSprite* priest = Make<CGameSprite>();
    priest->AddToArea(elsewhere, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    ASSERT_TRUE(Screen().StartStore(priest->m_typeAI, m_members[0]->m_typeAI, CResRef("TEMPLE")));
    SetHitPoints(m_members[2], 0, 20);
    Lua("storeCurMenuId = 2");
    EXPECT_FALSE(Screen().IsCharacterInRange(2));
    Lua("storeCurMenuId = 5");
    EXPECT_TRUE(Screen().IsCharacterInRange(2));
    EXPECT_FALSE(Screen().IsCharacterInRange(0)) << "alive elsewhere";
    Screen().OnPortraitLClick(2);
    EXPECT_EQ(Screen().m_nSelectedCharacter, 2);
}

// Done from a container store goes back to the inventory, cancel always to the world; both end
// the visit, and only the machine in control of the store may leave it.
TEST_F(StoreScreen, DoneFromAContainerReturnsToTheInventoryAndCancelToTheWorld) {
    CStoreFileRecord bag;
    bag.kind = CScreenStore::KIND_CONTAINER;
    ServeStore("CHEST", bag);
    CScreenWorld* world = m_app->GetEngineWorld();
    for (const bool done : {true, false}) {
        SCOPED_TRACE(done ? "done" : "cancel");
        Open("CHEST");
        m_app->m_pActiveEngine = &Screen();
        world->m_bInControlOfStore = 0;
        Screen().OnMainDoneButtonClick();
        EXPECT_EQ(m_app->GetActiveEngine(), &Screen()) << "not in control: nothing";
        world->m_bInControlOfStore = 1;
        if (done)
            Screen().OnMainDoneButtonClick();
        else
            Screen().OnMainCancelButtonClick();
        EXPECT_EQ(m_app->GetActiveEngine(), done ? static_cast<CWarp*>(m_app->GetEngineInventory()) : world);
        EXPECT_EQ(Screen().m_pStore, nullptr);
        EXPECT_EQ(Screen().m_bStoreStarted, 0);
    }
}

// A store opened from the world lets time go on (a keeper who opened it in the middle of an
// uninterruptible reply gets to its end, and the party may rest); a container store holds it until
// it closes.
TEST_F(StoreScreen, TimeGoesOnUnderAStoreAndWaitsUnderAContainer) {
    const struct {
        const char* what;
        uint32_t kind;
        bool timeGoesOn;
    } cases[] = {{"inn", CScreenStore::KIND_INN, true},
                 {"shop", CScreenStore::KIND_STORE, true},
                 {"container", CScreenStore::KIND_CONTAINER, false}};
    CScreenWorld* world = m_app->GetEngineWorld();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStoreFileRecord file = Shop();
        file.kind = c.kind;
        const std::string name = std::string("TIME") + std::to_string(&c - cases);
        ServeStore(name.c_str(), file);
        ASSERT_EQ(m_app->GetActiveEngine(), world);
        world->m_bPaused = 0;
        m_game->m_worldTimer.StartTime();
        // The keeper is in the middle of her reply's uninterruptible actions: the store is
        // opened, a short wait and the action that lets her be interrupted again are left.
        m_keeper->m_baseStats.m_flags |= CGameSprite::FLAG_NO_INTERRUPT;
        CAIAction wait, last;
        wait.m_actionId = NOT_INSTANT;
        wait.m_int1 = 1;
        last.m_actionId = CAIAction::SETINTERRUPT;
        last.m_int1 = 1;
        m_keeper->ClearActions(0);
        m_keeper->m_queuedActions.AddTail(new CAIAction(wait));
        m_keeper->m_queuedActions.AddTail(new CAIAction(last));

        world->StartStore(m_keeper->m_typeAI, m_members[0]->m_typeAI, CResRef(name.c_str()), 1, 1, 1);
        ASSERT_EQ(m_app->GetActiveEngine(), &Screen());
        const uint32_t from = m_game->m_worldTimer.m_gameTime;
        for (int frame = 0; frame < 30; ++frame)
            Screen().TimerAsynchronousUpdate();
        const bool keeperDone = (m_keeper->m_baseStats.m_flags & CGameSprite::FLAG_NO_INTERRUPT) == 0;
        uint32_t reason = 0;
        if (c.timeGoesOn) {
            EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
            EXPECT_EQ(world->m_bPaused, 0);
            EXPECT_EQ(m_game->m_worldTimer.m_gameTime, from + 30);
            EXPECT_TRUE(keeperDone) << "the keeper's last action never ran";
            EXPECT_NE(m_game->CanRestParty(reason, 1), 0) << "rest refused with " << std::hex << reason;
        } else {
            EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
            EXPECT_EQ(world->m_bPaused, 1);
            EXPECT_EQ(m_game->m_worldTimer.m_gameTime, from);
            EXPECT_FALSE(keeperDone) << "the world moved under a container";
        }
        Screen().OnMainCancelButtonClick();
        ASSERT_EQ(m_app->GetActiveEngine(), world);
        EXPECT_EQ(world->m_bPaused, 0) << "the world is not left paused";
    }
}

// Leaving the screen ends the visit and writes the store back, unless the rooms menu is up.
TEST_F(StoreScreen, LeavingWritesTheStoreBack) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("SWORD", 3)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    Screen().UpdateBuySellPanel();
    Screen().SelectStoreItem(0, true);
    Screen().OnBuyItemButtonClick();
    EXPECT_EQ(Pack(0, 0), "SWORD x1");
    Screen().EngineDeactivated();
    EXPECT_EQ(Screen().m_pStore, nullptr);
    CStore reread(CResRef("SHOP"));
    EXPECT_EQ(reread.GetItemNumInStock(0), 2u) << "the sale is in the store's resource";
    // A store (or bag) of no resource opens empty and leaves nothing behind.
    Open("NOSUCH");
    Screen().OpenBag(CResRef("NOBAG"));
    Screen().EngineDeactivated();
    EXPECT_EQ(dimmGetResObject(CResRef("NOSUCH"), CStore::RESOURCE_TYPE, false), nullptr);
    EXPECT_EQ(dimmGetResObject(CResRef("NOBAG"), CStore::RESOURCE_TYPE, false), nullptr);
}

// Prices and labels of the two lists.
TEST_F(StoreScreen, ListsPriceAndLabelTheirRows) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("ARROW", 0, 20, CStore::ENTRY_INFINITE), Entry("SWORD", 2)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    Give(0, 0, "RING", 1, 0);
    FillPack(0, 1, 12, "PELT");
    Screen().UpdateBuySellPanel();
    // Unlimited arrows: no count in the label, as many units as three free slots take (40 a
    // slot, 20 a unit).
    EXPECT_EQ(LuaValue("store.storeItems[1].label"), "");
    EXPECT_EQ(Screen().m_lStoreItems[0].m_nMaxCount, 3 * 2);
    EXPECT_EQ(LuaValue("store.storeItems[2].label"), " (2)");
    // The unidentified ring sells for 1, enabled.
    ASSERT_FALSE(Screen().m_lGroupItems.empty());
    EXPECT_EQ(Screen().m_lGroupItems[0].m_nSingleValue, 1);
    EXPECT_EQ(LuaValue("store.groupItems[1].valid"), "1");
}

// Once the selected rows leave less gold than a row's price, that row turns invalid unless it
// is selected itself.
TEST_F(StoreScreen, RowsTheGoldNoLongerCoversTurnInvalidUnlessSelected) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("SWORD", 2), Entry("POTION", 5)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    m_game->m_nPartyGold = 120;
    Screen().UpdateBuySellPanel();
    EXPECT_EQ(LuaValue("store.storeItems[1].valid"), "1");
    EXPECT_EQ(LuaValue("store.storeItems[2].valid"), "1");
    Screen().SelectStoreItem(0, true); // the sword, 100
    EXPECT_EQ(LuaValue("store.storeItems[1].valid"), "1") << "selected: stays valid";
    EXPECT_EQ(LuaValue("store.storeItems[2].valid"), "0") << "20 left, the potion costs 50";
}

// The buy button counts the slots the selection needs against the free ones (hidden container
// items included); the sell button the store's capacity.
TEST_F(StoreScreen, BuyAndSellButtonsCountSlotsAndCapacity) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("SWORD", 5)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    FillPack(0, 0, 15);
    Screen().UpdateBuySellPanel();
    Screen().SelectStoreItem(0, true);
    EXPECT_FALSE(Screen().IsBuyItemButtonClickable()) << "16 slots taken";

    CStoreFileRecord chest;
    chest.kind = CScreenStore::KIND_CONTAINER;
    chest.flags = 0x3;
    chest.boughtTypes = {20};
    chest.entries = {Entry("SWORD", 1)};
    ServeStore("CHEST", chest);
    Open("CHEST");
    FillPack(0, 0, 14);
    Give(0, 15, "BAG");
    Screen().UpdateBuySellPanel();
    EXPECT_EQ(Screen().m_nHiddenContainers, 1);
    Screen().SelectStoreItem(0, true);
    EXPECT_FALSE(Screen().IsBuyItemButtonClickable()) << "the hidden bag still takes its slot";

    const struct {
        uint16_t capacity;
        uint32_t held;
        bool sells;
    } capacities[] = {{0, 50, true}, {5, 4, true}, {5, 5, false}};
    for (const auto& c : capacities) {
        SCOPED_TRACE(c.capacity * 100 + c.held);
        CStoreFileRecord store = Shop();
        store.capacity = c.capacity;
        store.entries = {Entry("POTION", c.held)};
        ServeStore("HOLD", store);
        Open("HOLD");
        Give(0, 0, "SWORD");
        Screen().UpdateBuySellPanel();
        Screen().SelectGroupItem(0, true);
        EXPECT_EQ(Screen().IsSellItemButtonClickable(), c.sells);
    }
}

// A rebuild keeps the selection and count of rows whose item did not change.
TEST_F(StoreScreen, ARebuildKeepsTheSelectionOfUnchangedRows) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("SWORD", 3), Entry("POTION", 5)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    Screen().UpdateBuySellPanel();
    Screen().SelectStoreItem(1, true);
    Screen().SetStoreItemCount(1, 2);
    Screen().UpdateStoreItems();
    ASSERT_EQ(Screen().m_lStoreItems.size(), 2u);
    EXPECT_EQ(Screen().m_lStoreItems[0].m_bSelected, 0);
    EXPECT_EQ(Screen().m_lStoreItems[1].m_bSelected, 1);
    EXPECT_EQ(Screen().m_lStoreItems[1].m_nCount, 2);
    EXPECT_EQ(Screen().m_lStoreItems[1].m_nValue, 2 * Screen().m_lStoreItems[1].m_nSingleValue);
    // A count past the row's maximum is held to it, and priced as held.
    Screen().SetStoreItemCount(1, 50);
    EXPECT_EQ(Screen().m_lStoreItems[1].m_nCount, 5);
    EXPECT_EQ(Screen().GetStoreCost(), 5 * Screen().m_lStoreItems[1].m_nSingleValue);
}

// Two units of arrows (stacks of 40, 20 a unit) with one free slot: the first fills the slot, the
// second joins it; both are paid.
TEST_F(StoreScreen, BuyingFillsAnEmptySlotThenStacksAndChargesEveryUnit) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("ARROW", 5, 20)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    FillPack(0, 1, 15);
    Screen().UpdateBuySellPanel();
    const int price = Screen().m_lStoreItems[0].m_nSingleValue;
    ASSERT_GT(price, 0);
    Screen().SelectStoreItem(0, true);
    Screen().SetStoreItemCount(0, 2);
    Screen().OnBuyItemButtonClick();
    Pump();
    EXPECT_EQ(Pack(0, 0), "ARROW x40");
    EXPECT_EQ(m_game->m_nPartyGold, 1000u - 2u * static_cast<uint32_t>(price));
    EXPECT_EQ(Stock(), (std::vector<std::string>{"ARROW x3"}));
}

// Too little gold buys nothing; a row priced before the gold went down never buys on credit.
TEST_F(StoreScreen, BuyingNeverSpendsGoldThePartyLacks) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("SWORD", 3)};
    ServeStore("SHOP", shop);
    Open("SHOP");
    Screen().UpdateBuySellPanel();
    Screen().SelectStoreItem(0, true);
    Screen().SetStoreItemCount(0, 3);
    m_game->m_nPartyGold = 250;
    Screen().OnBuyItemButtonClick();
    EXPECT_EQ(LuaValue("popups[1]"), std::to_string(CScreenStore::STRREF_NOT_ENOUGH_GOLD));
    EXPECT_EQ(Pack(0, 0), "-");
    EXPECT_EQ(m_game->m_nPartyGold, 250u);
    // The running price is stale (the gold dropped after it was worked out): every unit still
    // checks what is left.
    m_game->m_nPartyGold = 1000;
    Screen().UpdateBuySellPanel();
    Screen().SelectStoreItem(0, true);
    Screen().SetStoreItemCount(0, 3);
    m_game->m_nPartyGold = 250;
    Screen().m_nStoreCost = 100;
    Screen().OnBuyItemButtonClick();
    Pump();
    EXPECT_EQ(m_game->m_nPartyGold, 50u);
    EXPECT_EQ(Pack(0, 0), "SWORD x1");
    EXPECT_EQ(Pack(0, 1), "SWORD x1");
    EXPECT_EQ(Pack(0, 2), "-");
}

// Selling 4 of a stack of 10 leaves 6 in the slot, gives the store 4 units and pays 4 prices.
TEST_F(StoreScreen, SellingPartOfAStackLeavesTheRestInItsSlot) {
    ServeStore("SHOP", Shop());
    Open("SHOP");
    Give(0, 3, "PELT", 10);
    Screen().UpdateBuySellPanel();
    const int price = Screen().m_lGroupItems[0].m_nSingleValue;
    ASSERT_GT(price, 0);
    Screen().SelectGroupItem(0, true);
    Screen().SetGroupItemCount(0, 4);
    Screen().OnSellItemButtonClick();
    Pump();
    EXPECT_EQ(Pack(0, 3), "PELT x6");
    EXPECT_EQ(m_game->m_nPartyGold, 1000u + 4u * static_cast<uint32_t>(price));
    EXPECT_EQ(Stock(), (std::vector<std::string>{"PELT x4"}));
}

// A store refuses stolen goods at the first stolen item (what was sold before stays sold); a
// container store takes them, a store with flag 0x1000 too.
TEST_F(StoreScreen, StolenGoodsAreRefusedUnlessTheStoreTakesThem) {
    const struct {
        const char* what;
        uint32_t kind, flags;
        bool refused;
    } cases[] = {{"shop", 0, 0x3, true}, {"fence", 0, 0x3 | 0x1000, false}, {"container", 5, 0x3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lua("popups = {}");
        CStoreFileRecord store = Shop(c.flags);
        store.kind = c.kind;
        ServeStore("SHOP", store);
        Open("SHOP");
        Give(0, 0, "SWORD");
        Give(0, 1, "RING", 1, CItem::FLAG_IDENTIFIED | STOLEN);
        Give(0, 2, "SWORD");
        Screen().UpdateBuySellPanel();
        for (int row = 0; row < 3; ++row)
            Screen().SelectGroupItem(row, true);
        Screen().OnSellItemButtonClick();
        Pump();
        EXPECT_EQ(Pack(0, 0), "-") << "sold before the stolen ring";
        EXPECT_EQ(Pack(0, 1) != "-", c.refused);
        EXPECT_EQ(Pack(0, 2) != "-", c.refused);
        EXPECT_EQ(LuaValue("popups[1]"), c.refused ? std::to_string(CScreenStore::STRREF_STOLEN_REFUSED) : "nil");
        for (int slot = 0; slot < 3; ++slot)
            Give(0, slot, "SWORD");
    }
}

// A theft succeeds only when the roll is within pick pockets less the store's failure value: a
// value of 100, or a skill equal to it, never steals; a failure zeroes the store's flags, tells
// the keeper and ends the visit.
TEST_F(StoreScreen, AFailedTheftEndsTheVisitAndTheStoreTradesNoMore) {
    m_members[0]->m_typeAI.m_class = 4;
    const struct {
        int16_t skill;
        uint16_t failure;
        bool stolen;
    } cases[] = {{100, 100, false}, {50, 50, false}, {200, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill * 1000 + c.failure);
        CStoreFileRecord shop = Shop(0x3 | 0x8);
        shop.entries = {Entry("SWORD", 2)};
        shop.stealFailure = c.failure;
        ServeStore("SHOP", shop);
        m_members[0]->m_derivedStats.m_statBlock.m_pickPocket = c.skill;
        m_members[0]->m_tempStats.m_statBlock.m_pickPocket = c.skill;
        Open("SHOP");
        m_app->m_pActiveEngine = &Screen();
        Give(0, 0, "POTION");
        Screen().UpdateBuySellPanel();
        Screen().SelectStoreItem(0, true);
        ASSERT_TRUE(Screen().IsStealItemButtonClickable());
        Screen().OnStealItemButtonClick();
        Pump();
        if (c.stolen) {
            EXPECT_EQ(Pack(0, 1), "SWORD x1 stolen");
            EXPECT_EQ(m_game->m_nPartyGold, 1000u) << "no gold changes hands";
            Screen().DeleteStore();
        } else {
            EXPECT_EQ(Pack(0, 1), "-");
            EXPECT_EQ(Screen().m_pStore, nullptr) << "thrown out";
            EXPECT_EQ(m_app->GetActiveEngine(), m_app->GetEngineWorld());
            CStore reread(CResRef("SHOP"));
            EXPECT_EQ(reread.GetStoreFlags(), 0u);
            Open("SHOP");
            EXPECT_EQ(Screen().GetPanelButtonPanelId(0), CScreenStore::PANEL_BUYSELL);
            EXPECT_FALSE(Screen().IsBuyItemButtonClickable());
            Screen().DeleteStore();
        }
    }
}

// A bag opened in the store lists its stock on the party side; buying fills the bag, and a
// second bag opened closes the first with its contents written back.
TEST_F(StoreScreen, BagsTradeWithTheStoreAndAreWrittenBack) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("POTION", 3)};
    ServeStore("SHOP", shop);
    CStoreFileRecord bag;
    bag.kind = CScreenStore::KIND_CONTAINER;
    bag.flags = 0x3;
    bag.boughtTypes = {9};
    bag.sellMarkup = 0;
    bag.buyMarkup = 0;
    ServeStore("BAG1", bag);
    ServeStore("BAG2", bag);
    Open("SHOP");
    Screen().OpenBag(CResRef("BAG1"));
    Screen().SelectStoreItem(0, true);
    Screen().SetStoreItemCount(0, 2);
    ASSERT_TRUE(Screen().IsBuyItemButtonClickable());
    Screen().OnBuyItemButtonClick();
    ASSERT_NE(Screen().m_pBag, nullptr);
    EXPECT_EQ(Screen().m_pBag->GetItemNumInStock(0), 2u);
    EXPECT_EQ(Screen().m_lGroupItems.size(), 1u);
    EXPECT_EQ(Screen().m_lGroupItems[0].m_nStoreCount, 2);
    Screen().OpenBag(CResRef("BAG2"));
    CStore first(CResRef("BAG1"));
    EXPECT_EQ(first.GetItemNumInStock(0), 2u) << "the first bag kept what was bought into it";
    EXPECT_EQ(Screen().m_pBag->GetItemCount(), 0);
}

// Identification charges the fee per item; with gold for two of three nothing is identified,
// and the text grows until the menus clear it.
TEST_F(StoreScreen, IdentifyChargesAllOrNothingAndTheTextAccumulates) {
    CStoreFileRecord shop = Shop();
    shop.identifyPrice = 100;
    ServeStore("SHOP", shop);
    Open("SHOP");
    for (int slot = 0; slot < 3; ++slot)
        Give(0, slot, "RING", 1, 0);
    Screen().UpdateIdentifyPanel();
    for (int row = 0; row < 3; ++row)
        Screen().SelectIdentifyItem(row, true);
    EXPECT_EQ(Screen().GetIdentifyCost(), 300);
    m_game->m_nPartyGold = 250;
    Screen().OnIdentifyItemButtonClick();
    EXPECT_EQ(LuaValue("popups[1]"), std::to_string(CScreenStore::STRREF_NOT_ENOUGH_GOLD_IDENTIFY));
    EXPECT_EQ(m_game->m_nPartyGold, 250u);
    EXPECT_EQ(m_members[0]->m_equipment.m_items[18]->m_flags & CItem::FLAG_IDENTIFIED, 0u);

    Lua("store.identifyText = 'before'");
    Screen().SelectIdentifyItem(2, false);
    Screen().OnIdentifyItemButtonClick();
    Pump();
    EXPECT_EQ(m_game->m_nPartyGold, 50u);
    EXPECT_NE(m_members[0]->m_equipment.m_items[18]->m_flags & CItem::FLAG_IDENTIFIED, 0u);
    EXPECT_EQ(m_members[0]->m_equipment.m_items[20]->m_flags & CItem::FLAG_IDENTIFIED, 0u);
    const std::string text = LuaValue("store.identifyText");
    EXPECT_EQ(text.rfind("before", 0), 0u) << text;
    size_t separators = 0;
    for (size_t at = text.find("-----\n"); at != std::string::npos; at = text.find("-----\n", at + 1))
        ++separators;
    EXPECT_EQ(separators, 2u) << text;
}

// Which healing spells a member may buy, by its hurt and death; raising is priced from the
// raise-dead table, the greater raising at half as much again.
TEST_F(StoreScreen, HealingSpellsAreOfferedByHurtAndDeath) {
    ServeTable("RAISDEAD", "2DA V1.0\n0\n COST\n1 200\n2 300\n");
    m_game->m_ruleTables.m_raiseDeadCost.Load(CResRef("RAISDEAD"));
    for (const char* spell : {"SPPR103", "SPPR401", "SPPR502", "SPPR504", "SPPR712"}) {
        CSpellFile file;
        file.abilities = {CSpellAbility{}};
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(spell, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    CStoreFileRecord temple;
    temple.kind = CScreenStore::KIND_TEMPLE;
    temple.flags = 0x100;
    temple.spellNames = {"SPPR103", "SPPR401", "SPPR502", "SPPR504", "SPPR712"};
    ServeStore("TEMPLE", temple);
    Open("TEMPLE");
    const auto usable = [&](const char* spell) { return Screen().CheckSpellUsable(0, CResRef(spell)); };
    EXPECT_FALSE(usable("SPPR103")) << "full hit points";
    SetHitPoints(m_members[0], 11, 20);
    EXPECT_TRUE(usable("SPPR103"));
    EXPECT_TRUE(usable("SPPR401")) << "9 missing";
    EXPECT_FALSE(usable("SPPR502"));
    EXPECT_FALSE(usable("SPPR504"));
    m_members[0]->m_derivedStats.m_statBlock.m_generalState |= CGameSprite::STATE_DEAD;
    m_members[0]->m_tempStats.m_statBlock.m_generalState |= CGameSprite::STATE_DEAD;
    EXPECT_TRUE(usable("SPPR504"));
    EXPECT_TRUE(usable("SPPR712"));
    EXPECT_FALSE(usable("SPPR103"));
    EXPECT_FALSE(Screen().CheckSpellUsable(4, CResRef("SPPR504"))) << "no such member";

    Screen().UpdateBuySpellPanel();
    ASSERT_EQ(Screen().m_lSpellItems.size(), 5u);
    const int raise = m_game->m_ruleTables.GetRaiseDeadCost(m_members[0]->m_typeAI, m_members[0]->GetActiveStats());
    EXPECT_EQ(Screen().m_lSpellItems[3].m_nValue, raise);
    EXPECT_EQ(Screen().m_lSpellItems[4].m_nValue, raise * 150 / 100);
    EXPECT_EQ(Screen().m_lSpellItems[0].m_nValue, 100) << "the store's own price";
    EXPECT_EQ(LuaValue("store.healingSpells[4].valid"), "1");
    EXPECT_EQ(LuaValue("store.healingSpells[1].valid"), "0");

    m_game->m_nPartyGold = 50;
    Screen().SelectSpellItem(0, true);
    Screen().OnBuySpellButtonClick();
    EXPECT_EQ(LuaValue("popups[1]"), std::to_string(CScreenStore::STRREF_NOT_ENOUGH_GOLD_SPELL));
    EXPECT_EQ(m_game->m_nPartyGold, 50u);
}

// Drinks: the quality picture, rumours by their chance, the price taken, and a member too drunk
// who pays nothing; intoxication saturates at 255.
TEST_F(StoreScreen, DrinksRaiseIntoxicationAndTellRumoursByTheirChance) {
    std::string intoxication = "2DA V1.0\n0\n RATE RECOVERY CAP\n";
    for (int constitution = 1; constitution <= 25; ++constitution)
        intoxication += std::to_string(constitution) + " 250 1 255\n";
    ServeTable("INTOXCON", intoxication.c_str());
    m_game->m_ruleTables.m_intoxication.Load(CResRef("INTOXCON"));
    CStoreFileRecord tavern;
    tavern.kind = CScreenStore::KIND_TAVERN;
    tavern.flags = 2u << 9;
    tavern.drinkNames = {1, 2};
    tavern.drinkPrices = {5, 7};
    tavern.drinkRumourChances = {100, 0};
    tavern.drinkRumours = "NORUMOUR";
    ServeStore("TAVERN", tavern);
    Open("TAVERN");
    Screen().UpdateBuyDrinksPanel();
    EXPECT_EQ(LuaValue("store.qualityIcon"), "TVRNQUL2");
    EXPECT_EQ(LuaValue("store.drinks[2].value"), "7");

    Screen().OnBuyDrinkButtonClick(1); // chance 0
    EXPECT_EQ(m_game->m_nPartyGold, 993u);
    EXPECT_EQ(m_members[0]->m_baseStats.m_intoxication, 250);
    Screen().OnBuyDrinkButtonClick(1);
    EXPECT_EQ(m_members[0]->m_baseStats.m_intoxication, 255) << "held at the byte's top, not wrapped";
    EXPECT_EQ(m_game->m_nPartyGold, 986u);
    Screen().OnBuyDrinkButtonClick(0);
    EXPECT_EQ(m_game->m_nPartyGold, 986u) << "too drunk: nothing charged";
    EXPECT_NE(LuaValue("store.drinkText"), "nil");
    Screen().OnBuyDrinkButtonClick(7);
    EXPECT_EQ(m_game->m_nPartyGold, 986u) << "no such drink";

    m_game->m_nPartyGold = 3;
    Screen().OnBuyDrinkButtonClick(0);
    EXPECT_EQ(LuaValue("popups[1]"), std::to_string(CScreenStore::STRREF_NOT_ENOUGH_GOLD_DRINK));
    EXPECT_EQ(m_game->m_nPartyGold, 3u);
}

// A donation at the threshold of the reputation's row earns its change; one gold less only the
// other text. Amounts typed in Lua are held to the party's gold.
TEST_F(StoreScreen, ADonationAtTheThresholdRaisesTheReputation) {
    // Row 9 (reputation 10): at least 60 gold earns +10 tenths.
    std::string table = "2DA V1.0\n0\n A B C D MONEY F G H BASE\n";
    for (int row = 1; row <= 20; ++row)
        table += std::to_string(row) + " 0 0 0 0 " + (row == 10 ? "10" : "0") + " 0 0 0 " + (row == 10 ? "60" : "999") +
                 "\n";
    ServeTable("REPUTATI", table.c_str());
    m_game->m_ruleTables.m_reputationMod.Load(CResRef("REPUTATI"));
    CStoreFileRecord temple;
    temple.kind = CScreenStore::KIND_TEMPLE;
    ServeStore("TEMPLE", temple);
    Open("TEMPLE");
    const struct {
        const char* amount;
        int16_t reputation;
        uint32_t gold;
    } cases[] = {{"59", 100, 941}, {"60", 110, 881}, {"5000", 100, 881}, {"-3", 100, 881}, {"'x'", 100, 881}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        m_game->m_nReputation = 100;
        const std::string chunk = std::string("storeDonateAmountEdit = ") + c.amount;
        Lua(chunk.c_str());
        Screen().OnDonateButtonClick();
        Pump();
        EXPECT_EQ(m_game->m_nReputation, c.reputation);
        EXPECT_EQ(m_game->m_nPartyGold, c.gold);
    }
    EXPECT_FALSE(Screen().IsDonateButtonClickable()) << "an amount that is no number";
    Lua("storeDonateAmountEdit = '881'");
    EXPECT_TRUE(Screen().IsDonateButtonClickable());
}

// Three rumour chance a gold piece makes a donation of 34 always tell one.
TEST_F(StoreScreen, ADonationOf34AtThreePerGoldAlwaysTellsARumour) {
    ServeTable("DONARUMR", "2DA V1.0\n0\n CHANCE\nFACTOR 3\n");
    m_game->m_ruleTables.m_donateRumor.Load(CResRef("DONARUMR"));
    EXPECT_EQ(m_game->m_ruleTables.GetDonateRumorChance(34), 100);
    EXPECT_EQ(m_game->m_ruleTables.GetDonateRumorChance(33), 99);
}

// Rooms: a room the party can afford rests at once and tells the hours and hit points; with
// "Over Confirm Everything" a confirmation comes first; too little gold or a refused rest say so.
TEST_F(StoreScreen, RentingARoomRestsTheParty) {
    CStoreFileRecord inn;
    inn.kind = CScreenStore::KIND_INN;
    inn.roomFlags = 0xF;
    inn.roomPrices[0] = 5;
    inn.roomPrices[3] = 100;
    ServeStore("INN", inn);
    Open("INN");
    EXPECT_TRUE(Screen().IsRoomTypeClickable(4));
    EXPECT_FALSE(Screen().IsRoomTypeClickable(5));
    EXPECT_FALSE(Screen().IsRentRoomButtonClickable());

    Screen().SetRoomType(CScreenStore::ROOMTYPE_ROYAL);
    m_game->m_nPartyGold = 99;
    Screen().OnRentRoomButtonClick();
    EXPECT_EQ(LuaValue("popups[1]"), std::to_string(CScreenStore::STRREF_NOT_ENOUGH_GOLD_ROOM));

    m_game->m_nPartyGold = 1000;
    m_game->m_options.m_bOverConfirmEverything = 1;
    Screen().OnRentRoomButtonClick();
    EXPECT_EQ(LuaValue("popups[2]"), "confirm " + std::to_string(CScreenStore::STRREF_REST_QUESTION));
    EXPECT_EQ(Screen().GetRoomType(), CScreenStore::ROOMTYPE_ROYAL) << "waiting for the answer";

    m_game->m_options.m_bOverConfirmEverything = 0;
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    Screen().OnRentRoomButtonClick();
    Pump();
    EXPECT_GT(m_game->m_worldTimer.m_gameTime, before);
    EXPECT_EQ(Screen().GetRoomType(), CScreenStore::ROOMTYPE_NONE);
    CString hours, hitPoints;
    EXPECT_TRUE(m_app->m_cTlkTable.m_tokens.Lookup("HOUR", hours));
    EXPECT_TRUE(m_app->m_cTlkTable.m_tokens.Lookup("HP", hitPoints));
    const uint32_t passed = m_game->m_worldTimer.m_gameTime - before;
    EXPECT_EQ(std::string(static_cast<const char*>(hours)), std::to_string((passed + 1) / 4500));
    EXPECT_EQ(std::string(static_cast<const char*>(hitPoints)), std::to_string(4 * (passed / 36000)));

    // A refusal shows the reason the session gives.
    Lua("popups = {}");
    m_members[1]->m_pos = CPoint(5000, 5000);
    Screen().SetRoomType(CScreenStore::ROOMTYPE_PEASANT);
    uint32_t reason = 0;
    ASSERT_EQ(m_game->CanRestParty(reason, 1), 0);
    Screen().OnRentRoomButtonClick();
    EXPECT_EQ(LuaValue("popups[1]"), std::to_string(reason));
}

// The menus' calls through the bindings: a selection's boolean reaches the row as 0 or 1 (nil as
// false), a bag's name is upper-cased and cut to 8 characters (nil names no bag), and a panel
// button's enabled state is a number the menus compare with 0.
TEST_F(StoreScreen, TheMenusCallsReachTheRowsAndBagsThroughTheirLuaNames) {
    CStoreFileRecord shop = Shop();
    shop.entries = {Entry("SWORD", 3), Entry("POTION", 5)};
    ServeStore("SHOP", shop);
    CStoreFileRecord bag;
    bag.kind = CScreenStore::KIND_CONTAINER;
    bag.flags = 0x3;
    bag.boughtTypes = {9};
    ServeStore("LONGBAG1", bag);
    Open("SHOP");
    Screen().UpdateBuySellPanel();
    CLUAConsole::LuaInit();
    const struct {
        const char* call;
        int selected;
    } selections[] = {
        {"storeScreen:SelectStoreItem(1, true)", 1},
        {"storeScreen:SelectStoreItem(1, nil)", 0},
        {"storeScreen:SelectStoreItem(1, true)", 1},
        {"storeScreen:SelectStoreItem(1, false)", 0},
    };
    for (const auto& c : selections) {
        Lua(c.call);
        ASSERT_EQ(Screen().m_lStoreItems.size(), 2u);
        EXPECT_EQ(Screen().m_lStoreItems[1].m_bSelected, c.selected) << c.call;
        EXPECT_EQ(Screen().m_lStoreItems[0].m_bSelected, 0) << c.call;
    }
    EXPECT_EQ(LuaValue("type(storeScreen:GetPanelButtonEnabled(0))"), "number");
    EXPECT_EQ(LuaValue("storeScreen:GetPanelButtonEnabled(0)"), "1");
    EXPECT_EQ(LuaValue("storeScreen:GetPanelButtonEnabled(11)"), "0");

    Lua("storeScreen:OpenBag(nil)");
    EXPECT_EQ(Screen().m_pBag, nullptr) << "nil names no bag";
    Lua("storeScreen:OpenBag('longbag1 and more')");
    ASSERT_NE(Screen().m_pBag, nullptr);
    EXPECT_EQ(std::string(Screen().m_pBag->GetResRef().GetResRefStr()), "LONGBAG1") << "upper-cased, cut to 8";
    EXPECT_EQ(LuaValue("storeScreen:IsContainer()"), "false") << "the bag is not the current store";

    // The package's globals name this test's objects: let them go with them.
    for (const char* global : {"e", "storeScreen", "inventoryScreen", "worldScreen", "game", "timer", "gameOptions",
                               "buttonArray", "mixer", "C"}) {
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, global);
    }
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
}
