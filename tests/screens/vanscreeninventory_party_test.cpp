// The inventory screen over a party of three in one area: the world's pause, slot ids, keys and
// portraits, the take and drop sounds, ground piles, moving items, drop targets and highlights,
// the weight readout's layout, the use button with scroll learning, and identification.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "net/cmessageai.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"
#include "ui/uiLua.h"

namespace {

using Eq = CGameSpriteEquipment;
using Type = CAIObjectType;

// The spell that SCRL01 teaches in InventoryUse. It is served there at level 1, within the level
// limit of 2 that the INTMOD table gives the mage.
constexpr const char* SCROLL_SPELL = "SPWI101";
// InventoryUse serves this name with the same item file as POTHEAL, so a different use button mode
// or label for the two can come from the resource name alone.
constexpr const char* BERRY = "GBERRY";

// Base fixture for the party tests. SetUp builds a fighter (member 0, the shown one) and two
// mages, then serves the shared items. Tests fill slots with Put, fill the hand with Hold, act
// through the screen, and read the result from the item slots or from the Lua globals. Put and At
// take the screen's slot ids, while direct m_items accesses use equipment slots, so id 30 and
// m_items[18] name the same place.
class InventoryParty : public CCastTest {
  protected:
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        // The fighter gets four weapon slots and the mages two. The slot validity and natural slot
        // tests depend on this difference.
        Serve2DA("NUMWSLOT", C2DAWriter("0", {"SLOTS"}).Row("FIGHTER", {"4"}).Row("MAGE", {"2"}).Text());
        // Types without a row have no slot of the table; their sounds are the built-in ones.
        Serve2DA("ITEMTYPE", C2DAWriter("-1", {"TAKESOUND", "DROPSOUND", "SLOT"})
                                 .Row("2", {"0", "0", "-1"})
                                 .Row("9", {"POTTAKE", "0", "-1"})
                                 .Row("10", {"0", "0", "-1"})
                                 .Row("13", {"0", "0", "-1"})
                                 .Row("40", {"0", "0", "8"})
                                 .Text());
    }
    void SetUp() override {
        CCastTest::SetUp();
        // The Lua state is global and outlives a single test, so it is built only when none exists
        // yet. Globals set by an earlier test are therefore still there, which is why the ones the
        // tests read are set again below.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        LoadTexts();
        // The app and the fixture point to the same screen, so code that reaches it through the
        // app sees the state a test has set.
        m_app->m_pEngineInventory = m_inventory = new CScreenInventory();
        // Three members in the area: the shown one, one beside it, one far away.
        for (int i = 0; i < 3; ++i) {
            // Index 0 is the fighter, 1 and 2 are mages. Tests about learning or about class
            // limits select member 1 for this reason.
            m_members[i] = Caster(CPoint(2 + 2 * i, 2), PC, 5, i == 0 ? Type::C_FIGHTER : Type::C_MAGE);
            m_members[i]->m_baseStats.m_hitPoints = 10;
            JoinParty(m_members[i]);
        }
        // Distances count from member 0: member 1 stands 40 away and within reach, member 2 stands
        // 1400 away and out of it.
        m_members[0]->m_pos = CPoint(100, 100);
        m_members[1]->m_pos = CPoint(140, 100);
        m_members[2]->m_pos = CPoint(1500, 100);
        m_inventory->m_nSelectedCharacter = 0;
        // Off by default, so picking up an item lights no portraits unless a test asks for the
        // comparison.
        m_game->m_options.m_nEquipmentComparison = 0;
        Run("TEXT_inventoryError = 'untouched' TEXT_popup_info = nil compared = 0 "
            "function resetStatsDisplay() compared = compared + 1 end");

        CItemFile arrows = ArrowsFile();
        arrows.flags = 0x4;
        arrows.abilities[0].placement = 1; // offered among the weapons
        ServeItemFile("AROW40", arrows);
        // The same file under a second name, so these arrows differ from AROW40 in nothing but the
        // resource name. That is enough to keep the two from stacking.
        CItemFile other = arrows;
        ServeItemFile("AROWOTH", other);
        CItemFile gold;
        gold.type = 33;
        gold.flags = 0x4;
        gold.maxStack = 1000;
        ServeItemFile("MISC07", gold);
        CItemFile ring;
        ring.type = 10;
        ring.flags = 0x4;
        ServeItemFile("RING01", ring);
        CItemFile sword;
        sword.type = 20;
        sword.flags = 0x4;
        sword.abilities = {Melee(1, 8)};
        ServeItemFile("SWORD1", sword);
        CItemFile bow = BowFile();
        bow.flags = 0x4;
        bow.abilities[0].placement = 1;
        ServeItemFile("BOWMOVE", bow);
    }
    // A test may end with an item still in the hand, and the fixture frees it here, before the
    // base teardown, while the screen can still be reached. Deleting null is harmless, so an empty
    // hand needs no check.
    void TearDown() override {
        delete m_inventory->m_pTempItem;
        m_inventory->m_pTempItem = nullptr;
        CCastTest::TearDown();
    }
    // The assertion leaves Run alone, not the calling test: a broken chunk marks the test as
    // failed, but its next lines still execute. The error text is read from the top of the stack,
    // and only on failure.
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    // Reads a Lua global as text. Numbers come back as their digits, which is how the popup's text
    // ids are compared; nil, and also a boolean or a table, comes back as "nil".
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        const char* text = lua_tostring(g_lua, -1);
        // Copied before the pop, because Lua may free the string once it has left the stack.
        std::string value = text != nullptr ? text : "nil";
        lua_pop(g_lua, 1);
        return value;
    }
    // The line the screen shows to the player. Reset it to 'untouched' before a step whose silence
    // matters, or an older line will be read.
    std::string Message() const { return Global("TEXT_inventoryError"); }
    // The engine strings the screen shows, each its own text.
    void LoadTexts() {
        const std::vector<std::pair<int, const char*>> texts = {
            {15729083, "paused"},       {15729606, "returned"},     {15729538, "is dead"},   {15729539, "too far"},
            {15728698, "no room"},      {15729677, "locked"},       {15729678, "trap seen"}, {15729679, "trap hidden"},
            {15729763, "copied"},       {15729727, "did not take"}, {15729728, "known"},     {15729729, "kit forbids"},
            {15729730, "out of reach"}, {15729731, "learned"},      {15729217, "Eat"},       {15729211, "Drink"},
        };
        CTlkWriter tlk;
        // Text 0 is empty and serves as the target of engine string rows that the list does not
        // name.
        tlk.AddText("");
        std::vector<unsigned int> references;
        for (size_t i = 0; i < texts.size(); ++i) {
            tlk.AddText(texts[i].second);
            // Engine string ids start at 0xF00000, which is 15728640, so "paused" with id 15729083
            // lands in row 443.
            const size_t row = static_cast<size_t>(texts[i].first) - 0xF00000;
            // The ids are not sorted, so the table may only grow here. Rows skipped on the way are
            // filled with 0, the empty text.
            if (references.size() <= row) references.resize(row + 1, 0);
            // One is added because the empty text took number 0: the first entry of the list is
            // text 1.
            references[row] = static_cast<unsigned int>(i + 1);
        }
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(references.size()), references.data());
    }
    // A new item in slot id of the member (the old one deleted).
    CItem* Put(int member, int id, const char* name, uint16_t count = 0, uint32_t flags = CItem::FLAG_IDENTIFIED) {
        // The id must map to an equipment slot; ids such as 0, 8 or 68 map to -1 and may not be
        // passed.
        CItem* item = Give(m_members[member], CScreenInventory::MapButtonIdToInventoryId(id), name, count);
        // Replaces the flags as a whole, so passing 0 makes the item unidentified. The
        // identification tests rely on that.
        item->m_flags = flags;
        return item;
    }
    // Returns the member's own item or null, and the caller must not delete it. The same limit
    // holds as for Put: an id without an equipment slot would index at -1.
    CItem* At(int member, int id) const {
        return m_members[member]->m_equipment.m_items[CScreenInventory::MapButtonIdToInventoryId(id)];
    }
    // Puts an item straight into the hand, freeing the one held before. Unlike a pickup through
    // SwapWithSlot, it marks no portraits and runs no comparison. The origin and slot say where
    // the item came from, and both leaving the screen and handing it to a portrait depend on them.
    void Hold(const char* name, uint16_t count = 0, int origin = 0, int slot = 30) {
        delete m_inventory->m_pTempItem;
        m_inventory->m_pTempItem = new CItem(CResRef(name), count, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        m_inventory->m_pTempItem->m_useCount1 = count;
        m_inventory->m_nTempItemCharacter = origin;
        m_inventory->m_nTempItemSlot = slot;
    }
    CGameContainer* PileOf(int member) {
        return CVanGame::GetContainer(m_game->GetGroundPile(m_members[member]->m_id));
    }

    CTestTree m_tree;
    CScreenInventory* m_inventory = nullptr;
    CGameSprite* m_members[3] = {};
};

// --- Life cycle, slot ids, keys, portraits and sounds -------------------------------------------

TEST_F(InventoryParty, OpeningPausesARunningWorldInSinglePlayerOnlyAndClosingRestoresIt) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    ASSERT_NE(world, nullptr);
    // A row reads: paused before, multiplayer, paused while open, line shown. Only the first row
    // changes the world. The second matters for closing: a world that was already paused must stay
    // paused, so closing cannot simply clear the flag.
    const struct {
        uint8_t pausedBefore, multiplayer;
        uint8_t pausedOpen;
        const char* line;
    } cases[] = {
        {0, 0, 1, "paused"},
        {1, 0, 1, "untouched"},
        {0, 1, 0, "untouched"},
        {1, 1, 1, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pausedBefore) << "/" << int(c.multiplayer));
        // Needed in each round, since the first case leaves "paused" behind and the others expect
        // no line at all.
        Run("TEXT_inventoryError = 'untouched'");
        world->m_bPaused = c.pausedBefore;
        m_app->m_cNetwork.m_bSessionOpen = c.multiplayer;
        m_inventory->EngineActivated();
        EXPECT_EQ(world->m_bPaused, c.pausedOpen);
        EXPECT_EQ(Message(), c.line);
        m_inventory->EngineDeactivated();
        EXPECT_EQ(world->m_bPaused, c.pausedBefore) << "the world runs as it did before";
    }
    // The last case leaves the session open, so it is closed before teardown.
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// Each piece of state is first given a value that a new game must not keep, so that a reset which
// skips one of them shows up.
TEST_F(InventoryParty, ANewGameStartsWithAnEmptyHandOnTheFirstMember) {
    m_inventory->m_nSelectedCharacter = 2;
    Hold("RING01", 0, 2, 30);
    m_inventory->m_bTempItemReturned = 1;
    // Starts the countdown, without which the check for 0 further down would prove nothing.
    m_inventory->DelayLearnSpellCheck(CResRef("SPWI101"));
    m_inventory->EngineGameInit();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr) << "the old game's item goes (the leak checker sees it otherwise)";
    EXPECT_EQ(m_inventory->m_nTempItemCharacter, -1);
    EXPECT_EQ(m_inventory->m_nTempItemSlot, -1);
    EXPECT_EQ(m_inventory->m_nSelectedCharacter, 0);
    // A new game sets 0, while a countdown that has run out leaves -1, as the test of a learned
    // spell shows.
    EXPECT_EQ(m_inventory->m_nLearnSpellCountdown, 0);
    EXPECT_EQ(m_inventory->m_bTempItemReturned, 0);
}

TEST_F(InventoryParty, SlotIdsMapToEquipmentSlotsNamesAndTheMembersWeaponSlots) {
    // Pairs of slot id and equipment slot. The backpack's ids 30 to 45 are slots 18 to 33. The
    // first ground slot, 68, gives -1 like the unused ids, because ground items do not lie in the
    // character's equipment.
    const std::pair<int, int> slots[] = {{1, 35},  {4, 38}, {5, 15}, {17, 13}, {30, 18},
                                         {45, 33}, {0, -1}, {8, -1}, {46, -1}, {68, -1}};
    for (const auto& [id, slot] : slots)
        EXPECT_EQ(CScreenInventory::MapButtonIdToInventoryId(id), slot) << id;
    EXPECT_EQ(CScreenInventory::GetButtonString(23), "ringright");
    EXPECT_EQ(CScreenInventory::GetButtonString(75), "ground7");
    EXPECT_EQ(CScreenInventory::GetButtonString(9), "");
    // The mage has two quick weapon slots, the fighter four.
    m_inventory->m_nSelectedCharacter = 1;
    // Validity depends on the selected character: id 3 is refused for the mage, while the fighter
    // may use even id 4.
    EXPECT_EQ(m_inventory->IsSlotValid(2), 1);
    EXPECT_EQ(m_inventory->IsSlotValid(3), 0);
    EXPECT_EQ(m_inventory->IsSlotValid(11), 1);
    m_inventory->m_nSelectedCharacter = 0;
    EXPECT_EQ(m_inventory->IsSlotValid(4), 1);
}

TEST_F(InventoryParty, AKeyActsByTheFirstBindingWithItsCtrlStateAndPortraitsPastThePartyAreIgnored) {
    auto& keys = m_game->m_keymap;
    // Entry 55 + n of the keymap selects portrait n. Both 'x' entries share a key and differ in
    // Ctrl: without Ctrl, entry 56 is passed over and 57 selects portrait 2; with Ctrl, 56 matches
    // first and selects portrait 1.
    keys.keys[56] = 'x', keys.modifiers[56] = 1; // portrait 1, with Ctrl
    keys.keys[57] = 'x', keys.modifiers[57] = 0; // portrait 2, without
    keys.keys[55] = 'y', keys.modifiers[55] = 0; // portrait 0 before portrait 2
    // A second binding of 'y' in a later entry. Entry 55 is found first, so the key selects
    // portrait 0.
    keys.keys[58] = 'y', keys.modifiers[58] = 0;
    const struct {
        int key;
        uint8_t ctrl;
        int shown;
    } cases[] = {{'x', 0, 2}, {'x', 1, 1}, {'y', 0, 0}, {'q', 0, 0}};
    for (const auto& c : cases) {
        // 5 is no member, so a bound key that did nothing would leave 5 and fail. The unbound 'q'
        // starts from 0 and must leave it there.
        m_inventory->m_nSelectedCharacter = c.key == 'q' ? 0 : 5;
        m_inventory->SetSystemKeyCtrl(c.ctrl);
        m_inventory->m_pVirtualKeysFlags[0] = c.key;
        m_inventory->OnKeyDown(1);
        EXPECT_EQ(m_inventory->m_nSelectedCharacter, c.shown) << char(c.key) << int(c.ctrl);
    }
    m_inventory->OnPortraitLClick(3);
    EXPECT_EQ(m_inventory->m_nSelectedCharacter, 0) << "a portrait index equal to the party size";
    m_inventory->OnPortraitLClick(2);
    EXPECT_EQ(m_inventory->m_nSelectedCharacter, 2);
    // Choosing a portrait also hands the member's id to the Lua side, in the global "id".
    EXPECT_EQ(Global("id"), std::to_string(m_members[2]->m_id));
}

TEST_F(InventoryParty, TakeAndDropSoundsComeFromTheItemTypeTableElseTheKind) {
    // Serves a file under the given name and builds an item from it. The unique_ptr keeps the item
    // alive while the case table holds bare pointers to it.
    const auto item = [this](const char* name, uint16_t type, const char* look) {
        CItemFile file;
        file.type = type;
        file.animation = look;
        ServeItemFile(name, file);
        return std::make_unique<CItem>(CResRef(name), 0, 0, 0, 0, 0);
    };
    const auto chain = item("CHAIN", 2, "A3");
    const auto leather = item("LEATH", 2, "A2");
    const auto robe = item("ROBE", 2, "W1");
    const auto odd = item("ODD", 13, "");
    const auto potion = item("POTX", 9, "");
    const auto ring = item("RINGX", 10, "");
    // Names ending in A are for taking, in B for dropping. Type 2 is told apart by the animation:
    // A3, A2 and W1 give 16, 15 and 36. The potion takes its take sound from ITEMTYPE, but its
    // drop entry is "0" and falls back to the built-in GAM_38B. With both items given, the dropped
    // one decides: the ring's GAM_43B is heard, not a sound of the taken item.
    const struct {
        const CItem* dropped;
        const CItem* taken;
        const char* sound;
    } cases[] = {
        {chain.get(), nullptr, "GAM_16B"},  {nullptr, leather.get(), "GAM_15A"},
        {robe.get(), nullptr, "GAM_36B"},   {nullptr, odd.get(), "GAM_21A"},
        {nullptr, potion.get(), "POTTAKE"}, {potion.get(), nullptr, "GAM_38B"},
        {ring.get(), odd.get(), "GAM_43B"}, {nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CScreenInventory::GetSwapSound(c.dropped, c.taken).GetResRefStr(), c.sound) << c.sound;
}

TEST_F(InventoryParty, ASleepingMemberOrOneWithoutItsInventoryButtonIsNotViewable) {
    // The answer is stored by this call and merely read by IsMultiPlayerViewable, so the check is
    // repeated after each change of state.
    m_inventory->CheckMultiPlayerViewable();
    EXPECT_EQ(m_inventory->IsMultiPlayerViewable(), 1);
    EXPECT_TRUE(m_inventory->IsSpriteOrderable());
    constexpr int INVENTORY_BUTTON = 15;
    m_members[0]->GetActiveStats().m_disabledButtons[INVENTORY_BUTTON] = 1;
    m_inventory->CheckMultiPlayerViewable();
    EXPECT_EQ(m_inventory->IsMultiPlayerViewable(), 0);
    // The button is given back first, so that the next refusal can come from sleep alone.
    m_members[0]->GetActiveStats().m_disabledButtons[INVENTORY_BUTTON] = 0;
    CDerivedStats& stats = m_members[0]->GetActiveStats();
    // Adds the sleeping bit to the state already there instead of replacing the other bits.
    stats.SetGeneralState(stats.GetGeneralState() | CGameSprite::STATE_SLEEPING);
    m_inventory->CheckMultiPlayerViewable();
    EXPECT_EQ(m_inventory->IsMultiPlayerViewable(), 0);
    EXPECT_FALSE(m_inventory->IsSpriteOrderable());
    m_inventory->m_nSelectedCharacter = 4;
    m_inventory->CheckMultiPlayerViewable();
    EXPECT_EQ(m_inventory->IsMultiPlayerViewable(), 0) << "no member";
}

// --- Ground piles ------------------------------------------------------------------------------

TEST_F(InventoryParty, ALockedOrTrappedPileShowsItsLineOncePerOpeningAndNoSlots) {
    CGameContainer* pile = PileOf(0);
    ASSERT_NE(pile, nullptr);
    pile->SetItem(0, new CItem(CResRef("RING01"), 0, 0, 0, 0, 0));
    // Flag 1 locks the pile. The two trap cases differ only in whether the trap has been detected,
    // and that picks the line.
    const struct {
        uint32_t flags;
        uint16_t trapped, detected;
        const char* line;
    } cases[] = {{1, 0, 0, "locked"}, {0, 1, 1, "trap seen"}, {0, 1, 0, "trap hidden"}};
    for (const auto& c : cases) {
        pile->SetFlags(c.flags);
        pile->SetTrapActivated(c.trapped);
        pile->SetTrapDetected(c.detected);
        // Resetting makes the screen look at the pile afresh and allows its line once more.
        // Without it the second and third cases would stay silent.
        m_inventory->ResetGroundPile();
        Run("TEXT_inventoryError = 'untouched'");
        EXPECT_EQ(m_inventory->GetMaxGroundPage(), 0);
        EXPECT_EQ(Message(), c.line);
        // The marker is set again between two queries of different kinds: the page query above has
        // shown the line, so the slot query below must write nothing.
        Run("TEXT_inventoryError = 'untouched'");
        EXPECT_EQ(m_inventory->GetItemOfSlotId(68), nullptr);
        EXPECT_EQ(Message(), "untouched") << "shown once, not on every query";
    }
    pile->SetFlags(0);
    pile->SetTrapActivated(0);
    m_inventory->ResetGroundPile();
    // With the lock and the trap gone the same ring appears, which shows that the pile's state hid
    // it before and not an empty pile.
    EXPECT_NE(m_inventory->GetItemOfSlotId(68), nullptr) << "an open pile shows its items";
}

// Death closes the ground slots to the player, yet it must not lose the held item. Hold names
// backpack slot 30 as the item's origin, and that slot is empty, but a dead member does not get
// the item back there: it goes to the pile.
TEST_F(InventoryParty, ADeadCharacterHasNoGroundSlotsYetLeavingDropsTheHeldItemAtItsFeet) {
    CGameContainer* pile = PileOf(0);
    pile->SetItem(0, new CItem(CResRef("RING01"), 0, 0, 0, 0, 0));
    m_members[0]->m_baseStats.m_hitPoints = 0;
    m_members[0]->m_generalState = CGameSprite::STATE_DEAD;
    m_inventory->ResetGroundPile();
    EXPECT_EQ(m_inventory->GetItemOfSlotId(68), nullptr);
    EXPECT_EQ(m_inventory->GetMaxGroundPage(), 0);
    Hold("SWORD1");
    m_inventory->CancelEngine();
    // The pile is examined only after the queued messages have run.
    Pump();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    ASSERT_EQ(pile->GetNumTrueItems(), 2) << "the sword lies beside the ring";
    EXPECT_EQ(pile->PeekItem(1)->GetResRef(), CResRef("SWORD1"));
    EXPECT_EQ(m_inventory->m_bTempItemReturned, 1);
}

// --- Moving items ------------------------------------------------------------------------------

TEST_F(InventoryParty, AFullStackOfTheSameArrowsTakesNothingAndSaysNothing) {
    Put(0, 15, "AROW40", 40);
    Hold("AROW40", 20);
    EXPECT_EQ(m_inventory->SwapWithSlot(15, 1, 0xFFFF, 0), 0);
    EXPECT_EQ(m_inventory->m_pTempItem->m_useCount1, 20);
    EXPECT_EQ(At(0, 15)->m_useCount1, 40);
    EXPECT_EQ(Message(), "untouched");
}

// The gold's count becomes party gold: 35 pieces raise it by 35. The item is then gone from both
// the slot and the hand, and the origin is back at -1, as with an empty hand.
TEST_F(InventoryParty, GoldPickedUpGoesToThePartyAndLeavesTheHandEmpty) {
    Put(0, 30, "MISC07", 35);
    const uint32_t before = m_game->m_nPartyGold;
    EXPECT_EQ(m_inventory->SwapWithSlot(30, 1, 0xFFFF, 0), 1);
    EXPECT_EQ(m_game->m_nPartyGold, before + 35);
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(At(0, 30), nullptr);
    EXPECT_EQ(m_inventory->m_nTempItemCharacter, -1);
}

// The marks follow the distances set in SetUp: 40 is in reach and 1400 is not. The shown member
// stays unmarked although the item came from it.
TEST_F(InventoryParty, PickingUpMarksTheMembersInReachAndADropClearsTheMarks) {
    Put(0, 30, "RING01");
    ASSERT_EQ(m_inventory->SwapWithSlot(30, 1, 0xFFFF, 0), 1);
    EXPECT_EQ(m_members[0]->m_bPortraitInRange, 0) << "not the shown member";
    EXPECT_EQ(m_members[1]->m_bPortraitInRange, 1);
    EXPECT_EQ(m_members[2]->m_bPortraitInRange, 0) << "too far";
    EXPECT_EQ(m_inventory->m_nTempItemCharacter, 0);
    EXPECT_EQ(m_inventory->m_nTempItemSlot, 30);
    // Slot 31 is empty, so this second swap puts the ring down and leaves the hand empty.
    ASSERT_EQ(m_inventory->SwapWithSlot(31, 1, 0xFFFF, 0), 1);
    for (CGameSprite* member : m_members)
        EXPECT_EQ(member->m_bPortraitInRange, 0);
    EXPECT_EQ(At(0, 31)->GetResRef(), CResRef("RING01"));
}

TEST_F(InventoryParty, APortraitTakesTheItemWithinTheFlattenedCircleOfReach) {
    // Offsets from the shown member at (100, 100). Reach is shorter up and down than sideways: 500
    // across is accepted, while 390 down is refused and 384 is still accepted. The last case
    // stands only 10 away, so its refusal is due to death and not to distance.
    const struct {
        CPoint offset;
        bool dead;
        int result;
        const char* line;
    } cases[] = {
        {{500, 0}, false, 1, ""},        {{600, 0}, false, 0, "too far"}, {{0, 384}, false, 1, ""},
        {{0, 390}, false, 0, "too far"}, {{10, 0}, true, 0, "is dead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        Put(1, 30, "RING01");
        // Equipment slot 18 is slot id 30. It is emptied in each round so that the receiver has
        // room there, and set to null so that the freed item is not deleted a second time.
        delete m_members[1]->m_equipment.m_items[18];
        m_members[1]->m_equipment.m_items[18] = nullptr;
        m_members[1]->m_pos = CPoint(100 + c.offset.x, 100 + c.offset.y);
        m_members[1]->m_generalState = c.dead ? CGameSprite::STATE_DEAD : 0;
        Hold("RING01");
        EXPECT_EQ(m_inventory->SwapWithPortrait(1, 1), c.result);
        // A successful hand-over writes an empty line, which is why the expected text is "" and
        // not the marker.
        EXPECT_EQ(Message(), c.line);
        EXPECT_EQ(m_inventory->m_pTempItem == nullptr, c.result == 1) << "a refused item stays in the hand";
    }
    // Back to the member it came from: at any distance, not when dead or with a full backpack.
    m_members[1]->m_generalState = 0;
    // Far beyond the reach tested above. The item is accepted all the same, because Hold names
    // member 1 as its origin.
    m_members[1]->m_pos = CPoint(3000, 100);
    Hold("RING01", 0, 1);
    EXPECT_EQ(m_inventory->SwapWithPortrait(1, 1), 1);
    // Fills the sixteen backpack slots, so even the item's own bearer has no room for it.
    for (int id = 30; id <= 45; ++id)
        Put(1, id, "RING01");
    Hold("RING01", 0, 1);
    EXPECT_EQ(m_inventory->SwapWithPortrait(1, 1), 0);
    EXPECT_EQ(Message(), "no room");
    // The refused ring is still in the hand and the backpack is still full. "is dead" must now
    // appear in place of "no room", so death is tested first.
    m_members[1]->m_generalState = CGameSprite::STATE_DEAD;
    EXPECT_EQ(m_inventory->SwapWithPortrait(1, 1), 0);
    EXPECT_EQ(Message(), "is dead");
}

// Three ways home are tried in order: the slot the item came from, the first empty backpack slot,
// the ground. The steps build on each other, as the ring returned to slot 22 in the first step is
// what blocks that slot in the second.
TEST_F(InventoryParty, LeavingWithAHeldItemPutsItBackElseInTheBackpackElseOnTheGround) {
    // Its own slot is empty again: back there.
    Hold("RING01", 0, 0, 22);
    m_inventory->CancelEngine();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    ASSERT_NE(At(0, 22), nullptr);
    // Its slot was filled meanwhile: the first empty backpack slot.
    Put(0, 30, "SWORD1");
    Hold("RING01", 0, 0, 22);
    m_inventory->CancelEngine();
    ASSERT_NE(At(0, 31), nullptr);
    EXPECT_EQ(At(0, 31)->GetResRef(), CResRef("RING01"));
    // A full backpack: the ground, and the next opening says so once.
    for (int id = 30; id <= 45; ++id)
        Put(0, id, "SWORD1");
    Hold("RING01", 0, 0, 22);
    m_inventory->CancelEngine();
    // The drop on the ground is checked after the message queue has run, as in the test of the
    // dead character.
    Pump();
    EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
    CGameContainer* pile = PileOf(0);
    ASSERT_EQ(pile->GetNumTrueItems(), 1);
    EXPECT_EQ(pile->PeekItem(0)->GetResRef(), CResRef("RING01"));
    m_inventory->EngineActivated();
    EXPECT_EQ(Message(), "returned");
    Run("TEXT_inventoryError = 'untouched'");
    m_inventory->EngineDeactivated();
    m_inventory->EngineActivated();
    // Compared with "returned" and not with 'untouched', since an opening may also write the line
    // about pausing the world.
    EXPECT_NE(Message(), "returned");
    m_inventory->EngineDeactivated();
}

// The same pickup with the option off and on: the Lua counter must be 0 and then 1, and with the
// option off no portrait may be lit.
TEST_F(InventoryParty, TheEquipmentComparisonRunsOnlyWhileItsOptionIsOn) {
    for (const uint32_t option : {0u, 1u}) {
        m_game->m_options.m_nEquipmentComparison = option;
        Run("compared = 0");
        Put(0, 30, "SWORD1");
        ASSERT_EQ(m_inventory->SwapWithSlot(30, 1, 0xFFFF, 0), 1);
        EXPECT_EQ(Global("compared"), option != 0 ? "1" : "0");
        // The mage cannot use... anyone the rating finds unable is darkened; none is lit without it.
        bool lit = false;
        for (CGameSprite* member : m_members)
            lit = lit || member->m_bPortraitHighlight != 0;
        if (option == 0) EXPECT_FALSE(lit);
        // Puts the sword back into the now empty slot, so the hand is free for the next round.
        ASSERT_EQ(m_inventory->SwapWithSlot(30, 1, 0xFFFF, 0), 1);
    }
}

TEST_F(InventoryParty, TheComparisonLightsThePortraitsOfWhoCannotUseTheItemAndWhoGainsMost) {
    m_game->m_options.m_nEquipmentComparison = 1;
    // A sword mages may not use: the two mages' portraits go dark.
    CItemFile sword;
    sword.type = 20;
    sword.flags = 0x4;
    // The bit that bars mages. It covers members 1 and 2 and leaves the fighter able to use the
    // sword.
    sword.notUsableBy = 0x40000;
    sword.abilities = {Melee(1, 8)};
    ServeItemFile("SWORDNM", sword);
    Put(0, 30, "SWORDNM");
    ASSERT_EQ(m_inventory->SwapWithSlot(30, 1, 0xFFFF, 0), 1);
    // The two mages alone bring the count to 2. Whether the fighter is lit as well is left open;
    // if it is, its colour must be one of the two allowed ones.
    int lit = 0;
    for (CGameSprite* member : m_members) {
        if (member->m_bPortraitHighlight == 0) continue;
        ++lit;
        EXPECT_TRUE(member->m_portraitHighlightColor == 0xAA000000u || member->m_portraitHighlightColor == 0x5500FFFFu)
            << std::hex << member->m_portraitHighlightColor;
    }
    EXPECT_EQ(m_members[1]->m_bPortraitHighlight, 1);
    EXPECT_EQ(m_members[1]->m_portraitHighlightColor, 0xAA000000u);
    EXPECT_EQ(m_members[2]->m_portraitHighlightColor, 0xAA000000u);
    EXPECT_GT(lit, 1);
    // Put down, every highlight goes.
    ASSERT_EQ(m_inventory->SwapWithSlot(30, 1, 0xFFFF, 0), 1);
    for (CGameSprite* member : m_members)
        EXPECT_EQ(member->m_bPortraitHighlight, 0);
}

// --- Drop targets and highlights ------------------------------------------------------------------

TEST_F(InventoryParty, TheNaturalSlotOfRingsArrowsAndSwords) {
    Hold("RING01");
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 22);
    Put(0, 22, "RING01");
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 23);
    Put(0, 23, "RING01");
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 23) << "both full: the last one";
    // Equipment slot 7 is slot id 22, the first ring slot. Once it is free again the answer goes
    // back from 23 to 22.
    delete m_members[0]->m_equipment.m_items[7];
    m_members[0]->m_equipment.m_items[7] = nullptr;
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 22);

    // The three quivers are filled with the other arrows, so there is neither a free quiver nor a
    // stack to join, and the last quiver, 17, is the answer.
    for (int id = 15; id <= 17; ++id)
        Put(0, id, "AROWOTH", 40);
    Hold("AROW40", 10);
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 17);
    // Replaces the arrows in the middle quiver with 12 of the held kind. The 10 in the hand can
    // join them, so 16 now wins over 17.
    Put(0, 16, "AROW40", 12);
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 16);
    m_inventory->m_pTempItem->m_flags = CItem::FLAG_IDENTIFIED | 0x2;
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 17) << "held arrows with another flag do not stack";

    // The mage's two weapon slots: never 3 or 4.
    m_inventory->m_nSelectedCharacter = 1;
    Hold("SWORD1");
    // Asked for weapon slots 1 to 4, the search offers the first free one.
    EXPECT_EQ(m_inventory->FindFreePersonalSlot(1, 4), 1);
    Put(1, 1, "SWORD1");
    Put(1, 2, "SWORD1");
    // With both swords in place the last valid slot is 2. Falling back to the end of the range, 4,
    // would name a slot the mage does not have.
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 2);
    m_inventory->m_pTempItem->m_flags = 0;
    delete m_inventory->m_pTempItem;
    m_inventory->m_pTempItem = nullptr;
    EXPECT_EQ(m_inventory->GetSlotIdForTempItem(), 0) << "an empty hand";
}

// The values seen here: 3 for the weapon in use, 2 for a slot that the held item fits, 0 for
// neither. Where both apply, the fit wins.
TEST_F(InventoryParty, HighlightsMarkTheActiveWeaponAndWhereTheHeldItemFits) {
    Put(0, 1, "BOWMOVE");
    Put(0, 15, "AROW40", 20);
    // Makes the first quiver, id 15, the active one. The bow in slot 1 is reported with it,
    // because it fires those arrows.
    Wield(m_members[0], Eq::SLOT_AMMO);
    // Empty hand: the active ammunition and its bow report 3, everything else 0.
    for (int id : {1, 15})
        EXPECT_EQ(m_inventory->GetSlotHighlight(id), 3) << id;
    for (int id : {2, 5, 11, 16, 22, 30, 68, 9})
        EXPECT_EQ(m_inventory->GetSlotHighlight(id), 0) << id;
    // Held arrows fit the quivers (2 on the active one too), not the bow's slot.
    Hold("AROW40", 5);
    // This slot reported 3 while the hand was empty. It is both active and fitting now, and
    // fitting is shown.
    EXPECT_EQ(m_inventory->GetSlotHighlight(15), 2);
    EXPECT_EQ(m_inventory->GetSlotHighlight(16), 2);
    EXPECT_EQ(m_inventory->GetSlotHighlight(1), 3);
    EXPECT_EQ(m_inventory->GetSlotHighlight(11), 0);
    // Any held item lights every backpack and ground slot.
    Hold("RING01");
    for (int id : {30, 45, 68, 75})
        EXPECT_EQ(m_inventory->GetSlotHighlight(id), 2) << id;
    EXPECT_EQ(m_inventory->GetSlotHighlight(22), 2);
    EXPECT_EQ(m_inventory->GetSlotHighlight(11), 0);
}

// --- The weight readout ---------------------------------------------------------------------------

class InventoryWeight : public InventoryParty {
  protected:
    // Replaces the fonts and the background by ones whose sizes can be told apart, so that a
    // glyph's position reveals which font and digit it was measured with.
    void SetUp() override {
        InventoryParty::SetUp();
        // Digit fonts whose frames have distinct widths: digit d is d + 2 wide, the unit sign 7
        // wide and 9 high; a font's own width is added so each is told apart.
        const auto font = [](const char* name, int extra) {
            CBamWriter writer;
            std::vector<uint16_t> frames;
            for (int d = 0; d <= 10; ++d) {
                CBamFrame frame;
                // In NUMBER the digit 0 is 2 wide and 5 is 7 wide; NUMBER2 adds 10 and NUMBER3
                // adds 20. The unit sign stays 7 wide in the three fonts.
                frame.width = static_cast<uint16_t>(d == 10 ? 7 : d + 2 + extra);
                frame.height = static_cast<uint16_t>(d == 10 ? 9 : 8);
                frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 1);
                frames.push_back(writer.AddFrame(frame));
            }
            writer.AddCycle(frames);
            const CImageBytes bytes = writer.Build();
            Serve(name, 1000, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        };
        font("NUMBER", 0);
        font("NUMBER2", 10);
        font("NUMBER3", 20);
        // Frame 0 is 40 wide and frame 1 is 100. The item's rectangle in Layout is 80 wide, so one
        // background is narrower than it and the other wider.
        CBamWriter back;
        CBamFrame frame;
        frame.width = 40;
        frame.height = 20;
        frame.pixels.assign(800, 1);
        const uint16_t first = back.AddFrame(frame);
        frame.width = 100;
        frame.pixels.assign(2000, 1);
        back.AddCycle({first, back.AddFrame(frame)});
        const CImageBytes bytes = back.Build();
        Serve("CONTBACK", 1000, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    using Glyphs = std::vector<CScreenInventory::CEncumbranceGlyph>;
    // Lays the readout out for a backpack of 16 slots in a rectangle of 80 x 50 with its corner at
    // (10, 20). The glyphs come in a fixed order: background, weight from left to right, then the
    // limit from right to left.
    static Glyphs Layout(int64_t weight, int64_t limit, int filled = 0) {
        return CScreenInventory::LayoutEncumbrance(weight, limit, filled, 16, CPoint(10, 20), CRect(10, 20, 90, 70));
    }
};

TEST_F(InventoryWeight, TheWeightsFontFollowsTheLoadAndTheLimitIsRightAligned) {
    // Up to 80 of 100 the plain font is used, from 81 up to and including 100 NUMBER2, and from
    // 101 NUMBER3. A limit of 0 has no share to compare with, so even 500 stays plain.
    const struct {
        int64_t weight, limit;
        const char* font;
    } cases[] = {
        {80, 100, "NUMBER"}, {81, 100, "NUMBER2"}, {100, 100, "NUMBER2"}, {101, 100, "NUMBER3"}, {500, 0, "NUMBER"}};
    for (const auto& c : cases) {
        const Glyphs glyphs = Layout(c.weight, c.limit);
        // Stops the test before glyphs[1] and back() are read from a list that is too short.
        ASSERT_GE(glyphs.size(), 3u);
        EXPECT_EQ(glyphs[1].m_resource.GetResRefStr(), c.font) << c.weight << "/" << c.limit;
        EXPECT_EQ(glyphs.back().m_resource.GetResRefStr(), "NUMBER") << "the limit is always plain";
    }
    // 0 of 25: the digit 0 and the unit sign from (12, 22); the limit's unit sign 2 inside the
    // right edge and its digits right to left before it, at the bottom.
    const Glyphs zero = Layout(0, 25);
    ASSERT_EQ(zero.size(), 6u);
    EXPECT_EQ(zero[1].m_frame, 0);
    EXPECT_EQ(zero[1].m_at, CPoint(12, 22));
    EXPECT_EQ(zero[2].m_frame, 10);
    EXPECT_EQ(zero[2].m_at, CPoint(14, 22)) << "after the 2-pixel-wide 0";
    EXPECT_EQ(zero[3].m_frame, 10);
    EXPECT_EQ(zero[3].m_at, CPoint(10 + 80 - 2 - 7, 20 + 50 - 2 - 9));
    EXPECT_EQ(zero[4].m_frame, 5);
    EXPECT_EQ(zero[4].m_at.x, zero[3].m_at.x - 7);
    EXPECT_EQ(zero[5].m_frame, 2);
    EXPECT_EQ(zero[5].m_at.x, zero[4].m_at.x - 4);
}

// Frame 1 appears when the filled slots reach 16. Centring gives (80 - 40) / 2 = 20 for the narrow
// frame; the wide one would give -10, so it starts at the rectangle's left edge instead.
TEST_F(InventoryWeight, TheBackgroundShowsAFullBackpackAndIsCentredWhenNarrower) {
    const Glyphs partly = Layout(1, 100, 15);
    EXPECT_EQ(partly[0].m_frame, 0);
    EXPECT_EQ(partly[0].m_at, CPoint(10 + 20, 20 + 15)) << "40 x 20 in 80 x 50";
    const Glyphs full = Layout(1, 100, 16);
    EXPECT_EQ(full[0].m_frame, 1);
    EXPECT_EQ(full[0].m_at, CPoint(10, 20 + 15)) << "wider than the item: at its left";
}

// --- The use button and scroll learning ------------------------------------------------------------

class InventoryUse : public InventoryParty {
  protected:
    void ServeRuleTables() override {
        InventoryParty::ServeRuleTables();
        // Intelligence 9: mage spells up to level 2, two a level.
        C2DAWriter intelligence("0", {"LEARN", "MAX_LEVEL", "MAX_SPELLS"});
        // A learning chance of 100 in each row keeps luck out of the tests: a permitted spell must
        // be learned.
        for (int value = 0; value <= 25; ++value)
            intelligence.Row(std::to_string(value).c_str(), {"100", value >= 9 ? "2" : "0", "2"});
        Serve2DA("INTMOD", intelligence.Text());
    }
    void SetUp() override {
        InventoryParty::SetUp();
        CItemFile potion;
        potion.type = 9;
        potion.flags = 0x4;
        potion.abilities = {CItemAbility{}};
        ServeItemFile(BERRY, potion);
        ServeItemFile("POTHEAL", potion);
        CItemFile note;
        note.type = 11;
        note.flags = 0x4;
        note.abilities = {CItemAbility{}};
        note.genericDescription = note.identifiedDescription = 77;
        ServeItemFile("NOTE01", note);
        // The scroll keeps the note's type, flags and descriptions and changes its abilities
        // alone. The first ability casts and carries the single charge; the second holds the
        // effect whose resource names the spell to be learned.
        CItemFile scroll = note;
        CItemAbility cast;
        cast.effects = {CEffectBlock{17, 1, 0, 1, 0}};
        cast.charges = 1;
        cast.depletion = 1; // a used-up scroll vanishes
        CItemAbility learn;
        CEffectBlock copy{147, 1, 0, 1, 0};
        copy.resource = SCROLL_SPELL;
        learn.effects = {copy};
        scroll.abilities = {cast, learn};
        ServeItemFile("SCRL01", scroll);
        ServeSpell(SCROLL_SPELL, OneEffect(WIZARD, 1));
        // A level 3 spell, one above the limit of 2 in INTMOD, for the scroll that the mage must
        // be refused.
        ServeSpell("SPWI301", OneEffect(WIZARD, 3));
        // An intelligence of 12 falls among the rows from 9 up, so member 1 may learn spells up to
        // level 2.
        m_members[1]->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_INT, 12);
    }
};

// The modes seen here are 0 for drinking, 1 for learning, 2 for eating, 6 for a note and -1 for no
// button. The same scroll is given to the fighter and to the mage, so the change from -1 to 1
// comes from the character.
TEST_F(InventoryUse, ModesAndLabelsByItemAndCharacter) {
    Put(0, 5, BERRY, 1);
    Put(0, 6, "POTHEAL", 1);
    Put(0, 30, "NOTE01", 1);
    Put(0, 31, "SCRL01", 1);
    Put(1, 31, "SCRL01", 1);
    EXPECT_EQ(m_inventory->GetUseButtonMode(5), 2);
    EXPECT_EQ(m_inventory->GetUseButtonText(5, 2), "Eat");
    EXPECT_EQ(m_inventory->GetUseButtonMode(6), 0);
    EXPECT_EQ(m_inventory->GetUseButtonText(6, 0), "Drink");
    EXPECT_EQ(m_inventory->GetUseButtonMode(30), 6);
    EXPECT_EQ(m_inventory->GetUseButtonMode(31), -1) << "a fighter cannot learn the scroll";
    EXPECT_EQ(m_inventory->GetUseButtonMode(7), -1) << "an empty slot";
    m_inventory->m_nSelectedCharacter = 1;
    EXPECT_EQ(m_inventory->GetUseButtonMode(31), 1) << "the mage can";
    // Items on the ground never have a use button.
    m_inventory->m_nSelectedCharacter = 0;
    // The berry gives mode 2 in slot 5. From the ground it gives -1, and the button stays inactive
    // even when mode 2 is passed in.
    PileOf(0)->SetItem(0, new CItem(CResRef(BERRY), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED));
    m_inventory->ResetGroundPile();
    ASSERT_NE(m_inventory->GetItemOfSlotId(68), nullptr);
    EXPECT_EQ(m_inventory->GetUseButtonMode(68), -1);
    EXPECT_EQ(m_inventory->IsUseButtonActive(68, 2), 0);
}

TEST_F(InventoryUse, AnItemWithADialogueStartsItForItsBearerFromTheItemDialogueTable) {
    // The row's name is the item's resource name. LABEL is the id of the button's text, here the
    // one for "Eat", and FILE names the dialogue to start.
    const std::string table = C2DAWriter("*", {"LABEL", "FILE"}).Row("SKULL", {"15729217", "SKULLD"}).Text();
    m_game->m_ruleTables.m_itemDialog.LoadText(table.data(), table.size());
    CItemFile skull;
    skull.type = 9; // a potion's type: the dialogue comes first
    skull.flags = 0x4 | 0x800;
    skull.abilities = {CItemAbility{}};
    ServeItemFile("SKULL", skull);
    Put(0, 30, "SKULL", 1);
    ASSERT_EQ(m_inventory->GetUseButtonMode(30), 5);
    EXPECT_EQ(m_inventory->GetUseButtonText(30, 5), "Eat") << "the label of the table's row";
    // Empties the queue, so that what is counted below was sent by the click alone.
    m_app->m_cMessageHandler.ClearMessages();
    // The item has a potion's type, yet the call queues a dialogue action and leaves the item in
    // its slot.
    m_inventory->DrinkPotion(30);
    int talks = 0;
    const auto& queue = m_app->m_cMessageHandler.GetQueue();
    // Looks through the queue without taking anything out. GetNext both returns the message and
    // moves the position on, so it has to run before the continue or the loop would not end.
    for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;) {
        const auto* add = dynamic_cast<const CMessageAddAction*>(queue.GetNext(pos));
        if (add == nullptr || add->m_action.m_actionId != 293) continue;
        ++talks;
        EXPECT_EQ(std::string(static_cast<const char*>(add->m_action.m_string1)), "SKULLD");
        EXPECT_EQ(add->m_action.m_int3, 1);
    }
    EXPECT_EQ(talks, 1);
    EXPECT_NE(At(0, 30), nullptr) << "the item stays: the dialogue uses it, not the screen";
    // Drops the queued action without letting the dialogue start.
    m_app->m_cMessageHandler.ClearMessages();
}

TEST_F(InventoryUse, ANoteGoesIntoTheJournalWithItsPopup) {
    Put(0, 30, "NOTE01", 1);
    const int before = m_game->m_cJournal.CountEntries();
    m_inventory->OnUseButtonClick(30, 6);
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), before + 1);
    // The popup receives the id of the text as a number, not the text itself; 15729763 is the one
    // served as "copied".
    EXPECT_EQ(Global("TEXT_popup_info"), std::to_string(15729763));
}

TEST_F(InventoryUse, LearningShowsItsResultTwoUpdatesLaterAndARefusalKeepsTheUse) {
    m_inventory->m_nSelectedCharacter = 1;
    // Clicks the use button of slot 31 and updates the screen twice. The popup must still be nil
    // after the first update; the value found after the second is returned.
    const auto learn = [this]() {
        Run("TEXT_popup_info = nil");
        m_inventory->OnUseButtonClick(31, 1);
        m_inventory->TimerAsynchronousUpdate();
        EXPECT_EQ(Global("TEXT_popup_info"), "nil") << "not after one update";
        m_inventory->TimerAsynchronousUpdate();
        return Global("TEXT_popup_info");
    };
    // Known already: refused with its line, the use kept.
    Know(m_members[1], BOOK_MAGE, 0, SCROLL_SPELL);
    Put(1, 31, "SCRL01", 1);
    // With this option the button is offered even for a spell that will be refused, so that the
    // refusal and its reason can be seen.
    m_game->m_options.m_bAllLearnSpellInfo = 1;
    EXPECT_EQ(learn(), std::to_string(15729728));
    ASSERT_NE(At(1, 31), nullptr);
    EXPECT_EQ(At(1, 31)->m_useCount1, 1);
    // Above the mage's reach, offered only with every learning shown: refused without spending.
    CItemFile high;
    high.type = 11;
    CItemAbility learnHigh;
    CEffectBlock copy{147, 1, 0, 1, 0};
    copy.resource = "SPWI301";
    learnHigh.effects = {copy};
    high.abilities = {CItemAbility{}, learnHigh};
    // The casting ability comes first and the learning one second, the same order as in SCRL01.
    high.abilities[0].effects = {CEffectBlock{17, 1, 0, 1, 0}};
    ServeItemFile("SCRL03", high);
    Put(1, 32, "SCRL03", 1);
    m_game->m_options.m_bAllLearnSpellInfo = 0;
    // The option decides alone here: the same scroll and mage give -1 with it off and 1 with it
    // on.
    EXPECT_EQ(m_inventory->GetUseButtonMode(32), -1);
    m_game->m_options.m_bAllLearnSpellInfo = 1;
    EXPECT_EQ(m_inventory->GetUseButtonMode(32), 1);
    // The steps of the learn helper again, written out because the helper is tied to slot 31 and
    // this scroll lies in 32.
    Run("TEXT_popup_info = nil");
    m_inventory->OnUseButtonClick(32, 1);
    m_inventory->TimerAsynchronousUpdate();
    m_inventory->TimerAsynchronousUpdate();
    EXPECT_EQ(Global("TEXT_popup_info"), std::to_string(15729730));
    EXPECT_EQ(At(1, 32)->m_useCount1, 1);
}

TEST_F(InventoryUse, ALearnedSpellIsInTheBookAndTheScrollIsSpent) {
    m_inventory->m_nSelectedCharacter = 1;
    Put(1, 31, "SCRL01", 1);
    ASSERT_EQ(m_inventory->GetUseButtonMode(31), 1);
    m_inventory->OnUseButtonClick(31, 1);
    // Spent at the click, before the effect has run and before any result is shown.
    EXPECT_EQ(At(1, 31), nullptr) << "its only use is spent and the scroll gone";
    // The learning effect runs as a message before the result is shown.
    Pump();
    m_inventory->TimerAsynchronousUpdate();
    m_inventory->TimerAsynchronousUpdate();
    const bool learned = m_members[1]->GetKnownSpellIndexMage(CResRef(SCROLL_SPELL), 0) != -1;
    // First ties the popup to what the book really holds, whichever way it went; the next check
    // then demands success.
    EXPECT_EQ(Global("TEXT_popup_info"), std::to_string(learned ? 15729731 : 15729727));
    EXPECT_TRUE(learned) << "a learning chance of 100";
    EXPECT_EQ(m_inventory->m_nLearnSpellCountdown, -1) << "idle again";
}

// --- Identification and abilities ----------------------------------------------------------------------

TEST_F(InventoryParty, LoreIdentifiesUpToTheCharactersLore) {
    CItemFile ring;
    ring.type = 10;
    ring.lore = 30;
    ServeItemFile("RINGLORE", ring);
    for (const int lore : {29, 30}) {
        // A fresh ring with flags 0 in each round, so that it starts unidentified.
        Put(0, 30, "RINGLORE", 0, 0);
        m_members[0]->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_LORE, lore);
        m_inventory->CheckItemIdentify(30);
        EXPECT_EQ((At(0, 30)->m_flags & CItem::FLAG_IDENTIFIED) != 0, lore == 30) << lore;
    }
}

TEST_F(InventoryParty, TheIdentifySpellAndItemAreSpentOnlyOnAnUnidentifiedItem) {
    ServeSpell(CScreenInventory::IDENTIFY_SPELL, OneEffect(WIZARD, 1));
    Put(0, 30, "RING01", 0, 0);
    // Memorized twice, so that a cast which spent both copies could be told from one that spent a
    // single copy.
    Memorize(m_members[0], BOOK_MAGE, 0, CScreenInventory::IDENTIFY_SPELL);
    Memorize(m_members[0], BOOK_MAGE, 0, CScreenInventory::IDENTIFY_SPELL);
    ASSERT_EQ(m_inventory->GetSpellIdentifyEnabled(30), 1);
    // Slot 31 is empty. The spell must check for an item before it is spent, so both copies stay
    // ready.
    m_inventory->IdentifyWithSpell(31);
    EXPECT_EQ(ReadyBits(m_members[0], BOOK_MAGE, 0), (std::vector<uint32_t>{1, 1})) << "an empty slot spends nothing";
    m_inventory->IdentifyWithSpell(30);
    EXPECT_NE(At(0, 30)->m_flags & CItem::FLAG_IDENTIFIED, 0u);
    EXPECT_EQ(ReadyBits(m_members[0], BOOK_MAGE, 0), (std::vector<uint32_t>{0, 1})) << "exactly one spent";
    // The ring is identified by now, so a second try leaves the remaining copy alone.
    m_inventory->IdentifyWithSpell(30);
    EXPECT_EQ(ReadyBits(m_members[0], BOOK_MAGE, 0), (std::vector<uint32_t>{0, 1})) << "identified: nothing spent";
}

TEST_F(InventoryParty, AnIdentifyingStoneLosesAChargeAndGoesWithItsLast) {
    // The stone is the special items' identifying item.
    const std::string special = C2DAWriter("0", {"VALUE"}).Row("IDSTONE", {"1"}).Text();
    m_game->m_ruleTables.m_specialItems.LoadText(special.data(), special.size());
    CItemFile stone;
    stone.flags = 0x4;
    CItemAbility use;
    use.charges = 2;
    use.depletion = 1;
    stone.abilities = {use};
    ServeItemFile("IDSTONE", stone);
    Put(0, 33, "IDSTONE", 2);
    // The values are the charges expected after each use: the stone starts with 2, the first use
    // leaves 1, and the second leaves 0 and removes it.
    for (const int charges : {1, 0}) {
        Put(0, 30, "RING01", 0, 0);
        ASSERT_EQ(m_inventory->GetScrollIdentifyEnabled(30), 1) << charges;
        m_inventory->IdentifyWithScroll(30);
        EXPECT_NE(At(0, 30)->m_flags & CItem::FLAG_IDENTIFIED, 0u);
        if (charges > 0) {
            ASSERT_NE(At(0, 33), nullptr);
            EXPECT_EQ(At(0, 33)->m_useCount1, charges);
        } else {
            EXPECT_EQ(At(0, 33), nullptr) << "the last charge takes the stone";
        }
    }
    // A new unidentified ring with no stone left: the button is off, and calling the function
    // anyway changes nothing.
    Put(0, 30, "RING01", 0, 0);
    EXPECT_EQ(m_inventory->GetScrollIdentifyEnabled(30), 0);
    m_inventory->IdentifyWithScroll(30);
    EXPECT_EQ(At(0, 30)->m_flags & CItem::FLAG_IDENTIFIED, 0u) << "no stone, no identification";
}

TEST_F(InventoryParty, ALaunchersAbilityChoiceFiresTheChosenQuiver) {
    Put(0, 1, "BOWMOVE");
    Put(0, 15, "AROW40", 10);
    Put(0, 16, "AROWOTH", 10);
    Wield(m_members[0], Eq::SLOT_AMMO);
    // Cleared first, so that an ability found on the button afterwards was put there by the
    // selection.
    m_members[0]->m_quickWeaponButtons[0] = CButtonData();
    // The 12 is an equipment slot, not a slot id: it is the second quiver, id 16, where the other
    // arrows lie. Choosing it for the bow makes that quiver the selected weapon.
    m_inventory->SelectItemAbility(0, 12, 1);
    EXPECT_EQ(m_members[0]->m_equipment.m_selectedWeapon, 12) << "the second quiver fires";
    EXPECT_NE(m_members[0]->m_quickWeaponButtons[0].m_abilityId.m_type, CAbilityId::TYPE_NONE)
        << "the first weapon button shows the bow's use";
    // Not a quiver: nothing is selected.
    m_inventory->SelectItemAbility(0, 20, 1);
    EXPECT_EQ(m_members[0]->m_equipment.m_selectedWeapon, 12);
}

// Two abilities are not enough for a scroll, since its second one is for learning and belongs to
// the use button. The sword has a single ability and so nothing to choose from, and slot 30 is
// empty.
TEST_F(InventoryParty, AScrollAndASwordOfOneAbilityShowNoAbilitiesButton) {
    CItemFile scroll;
    scroll.type = 11;
    scroll.abilities = {CItemAbility{}, CItemAbility{}};
    ServeItemFile("SCRLTWO", scroll);
    Put(0, 5, "SCRLTWO", 1);
    Put(0, 1, "SWORD1");
    EXPECT_EQ(m_inventory->IsAbilitiesButtonActive(5), 0);
    EXPECT_EQ(m_inventory->IsAbilitiesButtonActive(1), 0);
    EXPECT_EQ(m_inventory->IsAbilitiesButtonActive(30), 0);
}

// --- Bad input -----------------------------------------------------------------------------------

TEST_F(InventoryParty, UnknownIdsPagesPortraitsAndAbilitiesChangeNothing) {
    Put(0, 30, "RING01");
    Hold("SWORD1");
    // Mostly the ids right next to the valid ranges: 18 follows the quivers, 46 the backpack, and
    // 67 and 76 enclose the ground slots. The sword is in the hand, so an id accepted by mistake
    // could move it.
    for (const int id : {-1, 0, 8, 18, 46, 67, 76, 0x7FFF})
        EXPECT_EQ(m_inventory->SwapWithSlot(id, 1, 0xFFFF, 0), 0) << id;
    EXPECT_EQ(Message(), "untouched");
    // 3 is the party's size and so the first index without a member.
    for (const int index : {-1, 3, 6, 1000})
        EXPECT_EQ(m_inventory->SwapWithPortrait(index, 1), 0) << index;
    ASSERT_NE(m_inventory->m_pTempItem, nullptr);
    EXPECT_EQ(m_inventory->m_pTempItem->GetResRef(), CResRef("SWORD1"));
    // The two extreme values must neither move the page nor leave it outside its range: it is
    // still 0 afterwards.
    m_inventory->OnGroundPage(INT32_MAX);
    m_inventory->OnGroundPage(INT32_MIN);
    EXPECT_EQ(m_inventory->GetCurrentGroundPage(), 0);
    // First a button and a slot that do not exist, then a valid button with a slot and an ability
    // far out of range. The calls have to return without touching the equipment.
    m_inventory->SelectItemAbility(-5, 99, 1);
    m_inventory->SelectItemAbility(0, 1000, 1000);
    m_inventory->OnUseButtonClick(30, 99);
    EXPECT_EQ(At(0, 30)->GetResRef(), CResRef("RING01"));
}

} // namespace
