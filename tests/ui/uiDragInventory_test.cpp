// Items picked up from the inventory screen's slots by code (a split stack): the inventory
// screen's swap with its held item, the slot its held item belongs in, and the drag that
// uiInventorySlotCapture starts in the menu "INVENTORY".
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "CastTest.h"
#include "app/QuorinLua.h"
#include "screens/vanscreeninventory.h"
#include "ui/korvanlua.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// The Lua state is a global that may exist before the test, so SetUp makes one only when g_lua is
// null and m_ownLua records that TearDown has to close it. The two served items stand for the two
// ways a drag describes what it holds: the potion by the count of its stack, the wand by its
// charges.
class InventoryPickUp : public CCastTest {
  protected:
    static constexpr const char* STACK = "POTN07"; // stacks to 10
    static constexpr const char* WAND = "WAND07";  // one item with 5 charges

    void SetUp() override {
        CCastTest::SetUp();
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        luaL_openlibs(g_lua);
        uiLoadFunctions();
        uiResetForTests();
        CItemFile potion;
        potion.type = 9;
        potion.flags = 0x4; // droppable: it may leave its slot
        potion.maxStack = 10;
        potion.icon = "IPOTN07";
        potion.abilities = {CItemAbility{}};
        ServeItemFile(STACK, potion);
        CItemFile wand;
        wand.type = 35;
        wand.flags = 0x4;
        wand.icon = "IWAND07";
        CItemAbility zap;
        zap.charges = 5;
        wand.abilities = {zap};
        ServeItemFile(WAND, wand);
        m_member = Creature(CPoint(10, 10), PC);
        JoinParty(m_member);
        m_app->m_pEngineInventory = new CScreenInventory();
        m_inventory = m_app->m_pEngineInventory;
        // Index 0 is the one member who joined the party; the swaps below work on that character's
        // equipment.
        m_inventory->m_nSelectedCharacter = 0;
    }
    void TearDown() override {
        // The drag record is global and can point into a menu, so it is cleared before the menus
        // are reset. An own Lua state is closed last, once the menu reset and the base class are
        // done.
        draggable = uiDraggable{};
        uiResetForTests();
        CCastTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }
    static bool LoadMenus(const std::string& text) {
        return uiLoadMenuText(text.data(), static_cast<int>(text.size()));
    }
    CGameSprite* m_member = nullptr;
    CScreenInventory* m_inventory = nullptr;
    bool m_ownLua = false;
};

TEST_F(InventoryPickUp, TheInventoryScreensSwapTakesAndPutsBackItsHeldItem) {
    // Equipment index 20 is the slot with id 32. The third argument of the first swap is the count
    // to take: 2 of the 6 potions go to the hand and 4 stay.
    Give(m_member, 20, STACK, 6);
    EXPECT_NE(m_inventory->SwapWithSlot(32, 1, 2, 1), 0);
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->m_pTempItem->m_useCount1, 2) << "two of the stack";
    ASSERT_NE(m_member->m_equipment.m_items[20], nullptr);
    EXPECT_EQ(m_member->m_equipment.m_items[20]->m_useCount1, 4);
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 5) << "a potion goes to the first quick-item slot";
    // Slot 33 is empty, so this swap puts the two potions down and gets nothing back; with an
    // empty hand the slot for the held item is 0.
    EXPECT_NE(m_inventory->SwapWithSlot(33, 1, 0xFFFF, 1), 0);
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 0);
    // Ids of no slot and a missing character are refused, the hand untouched.
    for (int slot : {-1, 0, 8, 46, 0x7FFF, 100000})
        EXPECT_EQ(m_inventory->SwapWithSlot(slot, 1, 0xFFFF, 1), 0) << slot;
    // Only one member joined, so index 3 selects nobody, and slot 32, which was accepted above, is
    // now refused.
    m_inventory->m_nSelectedCharacter = 3;
    EXPECT_EQ(m_inventory->SwapWithSlot(32, 1, 0xFFFF, 1), 0);
}

TEST_F(InventoryPickUp, PickingUpStartsADragAtThePointerWithTheCountOrTheCharges) {
    Give(m_member, 20, STACK, 6);
    Give(m_member, 22, WAND, 5);
    m_member->m_equipment.m_items[22]->m_flags |= CItem::FLAG_IDENTIFIED;
    ASSERT_TRUE(LoadMenus("menu { name 'INVENTORY' "
                          "slot { name 'slot_inv_32' area 10 10 40 30 count lua \"3\" } "
                          "slot { name 'slot_inv_34' area 60 10 40 30 } "
                          "slot { name 'slot_inv_36' area 110 10 40 30 } }"));
    // Runs after the load, since the capture finds its slot by name: "slot_inv_" followed by the
    // id, in the menu INVENTORY.
    initNameMap();
    // The slot's own count when none is given.
    EXPECT_EQ(uiInventorySlotCapture(32, -1), 1);
    EXPECT_EQ(draggable.callback, continueDraggableCapture);
    // Count -1 falls back to the slot's Lua count of 3, so 3 of the 6 potions are dragged and 3
    // remain. A stack reports 0 charges; the wand below does the reverse, with count 0 and charges
    // 5.
    EXPECT_EQ(draggable.count, 3);
    EXPECT_EQ(draggable.charges, 0);
    EXPECT_STREQ(draggable.icon, "IPOTN07");
    EXPECT_FALSE(draggable.dropOnRelease);
    EXPECT_EQ(draggable.area.w, 40);
    EXPECT_EQ(draggable.area.h, 30);
    EXPECT_EQ(draggable.area.x, draggable.grab.x - 20) << "centred on the pointer";
    ASSERT_NE(draggable.menu, nullptr);
    EXPECT_STREQ(draggable.menu->name, "INVENTORY");
    EXPECT_EQ(m_member->m_equipment.m_items[20]->m_useCount1, 3);
    // Put it back, then the charged single item.
    m_inventory->SwapWithSlot(32, 1, 0xFFFF, 1);
    // The swap above goes straight to the inventory screen and past the drag handling, so the
    // record is cleared by hand. Otherwise the checks that follow could pass on values left by the
    // previous drag.
    draggable = uiDraggable{};
    EXPECT_EQ(uiInventorySlotCapture(34, 1), 1);
    EXPECT_EQ(draggable.count, 0);
    EXPECT_EQ(draggable.charges, 5);
    m_inventory->SwapWithSlot(34, 1, 0xFFFF, 1);
    draggable = uiDraggable{};
    // An empty slot: nothing held, no drag.
    EXPECT_EQ(uiInventorySlotCapture(36, 1), 2);
    EXPECT_EQ(draggable.callback, nullptr);
}

TEST_F(InventoryPickUp, AMissingSlotItemOrMenuHoldsNothing) {
    Give(m_member, 20, STACK, 6);
    struct Case {
        const char* menus;
    };
    // The first menu has the right name but no slot 32, the second has slot 32 in a menu of
    // another name. The potions do lie in slot 32, so the answer 2 comes from the failed lookup
    // and not from an empty slot.
    const Case cases[] = {
        {"menu { name 'INVENTORY' slot { name 'slot_inv_33' area 0 0 10 10 } }"},
        {"menu { name 'OTHER' slot { name 'slot_inv_32' area 0 0 10 10 } }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menus);
        // Without the reset the INVENTORY menu of the first case would still be loaded in the
        // second, which is about its absence.
        uiResetForTests();
        ASSERT_TRUE(LoadMenus(c.menus));
        initNameMap();
        EXPECT_EQ(uiInventorySlotCapture(32, 2), 2);
        EXPECT_EQ(draggable.callback, nullptr);
        EXPECT_EQ(m_inventory->m_pTempItem, nullptr) << "nothing was taken";
        EXPECT_EQ(m_member->m_equipment.m_items[20]->m_useCount1, 6);
    }
}

// The rebuild of a selected member's statistics refreshes the bar (in the input mode that
// allows every order), and the bound bar buttonArray refuses indexes outside it.
TEST_F(InventoryPickUp, ARebuildOfTheSelectedMemberRefreshesTheBarAndLuaIndexesAreChecked) {
    Give(m_member, 15, STACK, 6);
    m_member->InitQuickItemData(15, 0, m_member->m_quickItemButtons[0]);
    m_game->m_group.Add(m_member);
    for (CAIObjectType* type : {&m_member->m_typeAI, &m_member->m_liveTypeAI, &m_member->m_startTypeAI})
        type->m_class = CAIObjectType::C_FIGHTER;
    CVanButtonArray& bar = m_game->m_buttonArray;
    bar.SetState(2);
    ASSERT_EQ(bar.m_buttonTypes[8], 21);
    EXPECT_EQ(bar.m_buttons[8].m_nCount, 6);
    // The count is changed in the item alone. The bar keeps showing 6 until something refreshes
    // it, which is how the two rebuilds below are told apart.
    m_member->m_equipment.m_items[15]->m_useCount1 = 4;
    m_game->m_cGameSave.m_inputMode = 0x3016E; // a cut scene's: no refresh
    m_member->m_bEffectsChanged = 1;
    m_member->ProcessEffectList(0);
    EXPECT_EQ(bar.m_buttons[8].m_nCount, 6);
    m_game->m_cGameSave.m_inputMode = 0xFFFFFFFF;
    // The flag is what asks for the rebuild, so it is set before each call instead of counting on
    // it to outlast the first one.
    m_member->m_bEffectsChanged = 1;
    m_member->ProcessEffectList(0);
    EXPECT_EQ(bar.m_buttons[8].m_nCount, 4);

    // The bar as the binding package gives it to the menus.
    ASSERT_EQ(tolua_KorvanLUA_open(g_lua), 1);
    // Index 8 is a real button, -1 and 12 lie just outside the bar. The two clicks outside must
    // not raise an error, or the chunk would not return LUA_OK. The last two calls are meant to
    // fail: pcall gives false and the message, and select(2, ...) keeps the message.
    ASSERT_EQ(luaL_dostring(g_lua, "a = buttonArray:GetButtonType(8) b = buttonArray:GetButtonType(12) "
                                   "buttonArray:OnLButtonPressed(-1) buttonArray:OnRButtonPressed(12) "
                                   "f = buttonArray:GetButtonEnabled(8) g = buttonArray:GetButtonEnabled(-1) "
                                   "c = select(2, pcall(buttonArray.GetButtonType, 12)) "
                                   "e = select(2, pcall(buttonArray.GetButtonBam, buttonArray, 'x'))"),
              LUA_OK)
        << lua_tostring(g_lua, -1);
    // luaL_tolstring also turns booleans into text, which lua_tostring does not. It pushes its
    // result on the stack, so the text is copied before lua_settop drops everything.
    const auto value = [](const char* name) {
        lua_getglobal(g_lua, name);
        const std::string text = lua_isnil(g_lua, -1) ? "nil" : std::string(luaL_tolstring(g_lua, -1, nullptr));
        lua_settop(g_lua, 0);
        return text;
    };
    EXPECT_EQ(value("a"), "21");
    EXPECT_EQ(value("b"), "0") << "no button past the bar";
    EXPECT_EQ(value("f"), "true");
    EXPECT_EQ(value("g"), "false");
    EXPECT_NE(value("c").find("argument #1"), std::string::npos) << "the dot form has no bar";
    EXPECT_NE(value("e").find("'number' expected"), std::string::npos) << "a text is no index";
    EXPECT_EQ(bar.m_nState, 2) << "clicks outside the bar change nothing";
    EXPECT_EQ(bar.m_buttonTypes[8], 21);
    // When the state was not made by this fixture it outlives the test, so the bound globals are
    // set to nil; left in place, they could lead later Lua code to objects of a finished test.
    for (const char* global : {"e", "game", "buttonArray", "timer", "gameOptions", "worldScreen"}) {
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, global);
    }
}

} // namespace
