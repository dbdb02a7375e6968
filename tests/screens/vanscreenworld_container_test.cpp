// The container panel and the quick-loot bar: where a taken item goes (stacks, the first empty
// slot, back into the container), gold, take-all, the scroll rules and stale quick-loot clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "NumberedEngineStrings.h"
#include "TestTree.h"
#include "WorldTest.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr uint32_t MOVABLE = 0x4;
constexpr size_t MAX_STACK_OFFSET = 0x38;

class WorldContainers : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_app->m_pEngineInventory = new CScreenInventory();
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        ServeStack("ARROW01", 20);
        ServeStack("GEM01", 1);
        ServeStack("GEM02", 1);
        ServeStack("ROCK", 1);
        ServeStack(CScreenWorld::GOLD_ITEM, 0);
        m_member = Make<CGameSprite>(CPoint(40, 40));
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        m_game->m_group.Add(m_member);
        m_chest = Make<CGameContainer>(CPoint(50, 50));
        m_game->m_iContainer = m_chest->m_id;
        m_game->m_iContainerUser = m_member->m_id;
        World().m_bContainerPanelOpen = 1;
    }
    void TearDown() override {
        World().m_bContainerPanelOpen = 0;
        CWorldTest::TearDown();
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    // An item file whose stacks hold up to max.
    static void ServeStack(const char* name, uint16_t max) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, ITEM_FLAGS_OFFSET, MOVABLE);
        // Lore to know it: an item that needs none is identified whatever its flags say.
        bytes[ITEM_LORE_OFFSET] = 10;
        bytes[MAX_STACK_OFFSET] = static_cast<unsigned char>(max & 0xFF);
        bytes[MAX_STACK_OFFSET + 1] = static_cast<unsigned char>(max >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static CItem* Item(const char* name, uint16_t count = 1, uint32_t flags = CItem::FLAG_IDENTIFIED) {
        return new CItem(CResRef(name), count, 0, 0, 0, flags);
    }
    void Chest(std::initializer_list<CItem*> items) {
        for (CItem* item : items)
            m_chest->m_lstItems.AddTail(item);
    }
    // The chest's contents as "NAME xCOUNT" ("-" for an empty slot).
    std::vector<std::string> ChestContents() const {
        std::vector<std::string> shown;
        for (POSITION pos = m_chest->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            const CItem* item = m_chest->m_lstItems.GetNext(pos);
            shown.push_back(item == nullptr ? "-" : Describe(*item));
        }
        return shown;
    }
    static std::string Describe(const CItem& item) {
        return std::string(item.GetResRef().GetResRefStr()) + " x" + std::to_string(item.m_useCount1);
    }
    std::string Pack(int slot) const {
        const CItem* item = m_member->m_equipment.m_items[slot];
        return item == nullptr ? "-" : Describe(*item);
    }
    void Fill(int from, int to, const char* name = "ROCK") {
        for (int slot = from; slot <= to; ++slot) {
            delete m_member->m_equipment.m_items[slot];
            m_member->m_equipment.m_items[slot] = Item(name);
        }
    }

    CGameSprite* m_member = nullptr;
    CGameContainer* m_chest = nullptr;
    CTestTree m_tree;
};

} // namespace

// Five arrows (stacks of 20) join the first stack before the first empty slot that takes them
// all and has the same identified state; otherwise they go to the first empty slot.
TEST_F(WorldContainers, ArrowsJoinTheFirstStackThatTakesThemAllBeforeTheFirstEmptySlot) {
    const struct {
        const char* what;
        int in18, in19;
        uint32_t packFlags;
        std::string slot18, slot19, slot20;
    } cases[] = {
        {"15 in slot 18", 15, 0, CItem::FLAG_IDENTIFIED, "ARROW01 x20", "-", "-"},
        {"16 in slot 18: no room", 16, 0, CItem::FLAG_IDENTIFIED, "ARROW01 x16", "ARROW01 x5", "-"},
        {"slot 18 empty, 15 in slot 19", 0, 15, CItem::FLAG_IDENTIFIED, "ARROW01 x5", "ARROW01 x15", "-"},
        {"unidentified stack", 15, 0, 0, "ARROW01 x15", "ARROW01 x5", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int slot = 18; slot <= 33; ++slot) {
            delete m_member->m_equipment.m_items[slot];
            m_member->m_equipment.m_items[slot] = nullptr;
        }
        if (c.in18 > 0) m_member->m_equipment.m_items[18] = Item("ARROW01", static_cast<uint16_t>(c.in18), c.packFlags);
        if (c.in19 > 0) m_member->m_equipment.m_items[19] = Item("ARROW01", static_cast<uint16_t>(c.in19), c.packFlags);
        Chest({Item("ARROW01", 5)});
        World().OnContainerButtonClick(0);
        Pump();
        EXPECT_EQ(Pack(18), c.slot18);
        EXPECT_EQ(Pack(19), c.slot19);
        EXPECT_EQ(Pack(20), c.slot20);
        EXPECT_TRUE(ChestContents().empty()) << "the taken slot is compressed away";
    }
}

// Take-all hands the gold to the party and the items to the leader: with one free slot the first
// item fits, the second goes back where it lay and the taking stops; the chest is compressed.
TEST_F(WorldContainers, TakeAllStopsAtTheFirstItemWithoutRoomAndPutsItBack) {
    Fill(18, 32);
    Chest({Item(CScreenWorld::GOLD_ITEM, 40), Item("GEM01"), Item("GEM02"), Item("ROCK")});
    const uint32_t gold = m_game->m_nPartyGold;
    World().TakeAllFromContainer();
    Pump();
    EXPECT_EQ(m_game->m_nPartyGold, gold + 40);
    EXPECT_EQ(Pack(33), "GEM01 x1");
    EXPECT_EQ(ChestContents(), (std::vector<std::string>{"GEM02 x1", "ROCK x1"}));
    EXPECT_EQ(World().m_nTopGroupRow, 6) << "the last slot shown";
}

// A full inventory in the container panel leaves the item in its slot, without a message.
TEST_F(WorldContainers, AContainerItemWithoutRoomStaysInTheContainer) {
    Fill(18, 33);
    StartMessageLog(*m_game);
    Chest({Item("GEM01"), Item("GEM02")});
    World().OnContainerButtonClick(1);
    Pump();
    EXPECT_EQ(ChestContents(), (std::vector<std::string>{"GEM01 x1", "GEM02 x1"}));
    EXPECT_TRUE(CombatLogEntries().empty());
    // The other way, an item of the pack goes to the first empty container slot.
    m_chest->m_lstItems.AddTail(static_cast<CItem*>(nullptr));
    World().OnContainerButtonClick(11); // slot 19 at the top row 0
    Pump();
    EXPECT_EQ(ChestContents(), (std::vector<std::string>{"GEM01 x1", "GEM02 x1", "ROCK x1"}));
    EXPECT_EQ(Pack(19), "-");
}

// A guest takes nothing from the host's chest that the session's permissions forbid it, and is
// not left without a word: the message log says why, and the chest is as it was.
TEST_F(WorldContainers, AGuestWithoutTheRightIsToldWhyTheHostsChestGivesNothing) {
    OpenSession(false);
    m_member->m_remotePlayerID = CLIENT_PLAYER;
    m_chest->m_remotePlayerID = HOST_PLAYER;
    StartMessageLog(*m_game);
    ASSERT_TRUE(LoadNumberedEngineStrings(*m_app, m_tree));
    Chest({Item("GEM01")});
    World().OnContainerButtonClick(0);
    Pump();
    EXPECT_EQ(ChestContents(), (std::vector<std::string>{"GEM01 x1"}));
    EXPECT_EQ(Pack(18), "-");
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{ColoredLine(
                                      0xFF, "E" + std::to_string(CKorvanMessage::STRREF_SWAP_NOT_PERMITTED & 0xFFFF))});
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// The party rows scroll to show where an item went; two rows show, the top row stays in 0..6.
TEST_F(WorldContainers, ThePartyRowsScrollToThePlacedItemAndStayWithinTheirRows) {
    const struct {
        int top, slot, after;
    } shows[] = {{0, 31, 6}, {2, 19, 0}, {2, 22, 2}, {2, 25, 2}, {2, 26, 4}, {0, 33, 6}};
    for (const auto& c : shows) {
        SCOPED_TRACE(c.top * 100 + c.slot);
        World().m_nTopGroupRow = c.top;
        World().ShowGroupSlot(c.slot);
        EXPECT_EQ(World().m_nTopGroupRow, c.after);
    }
    const struct {
        int top, delta;
        bool enabled;
    } scrolls[] = {{6, 1, false}, {0, -1, false}, {5, 1, true}, {1, -1, true}};
    for (const auto& c : scrolls) {
        SCOPED_TRACE(c.top * 10 + c.delta);
        World().m_nTopGroupRow = c.top;
        EXPECT_EQ(World().GroupScrollEnabled(c.delta), c.enabled);
        World().OnGroupScroll(c.delta);
        EXPECT_EQ(World().m_nTopGroupRow, c.enabled ? c.top + c.delta : c.top);
    }
    World().m_bContainerPanelOpen = 0;
    World().m_nTopGroupRow = 0;
    EXPECT_FALSE(World().GroupScrollEnabled(1)) << "only while the panel is open";
}

// The quick-loot bar pages ten items at a time: with 25 items pages 0 to 2.
TEST_F(WorldContainers, QuickLootPagesReachOnlyPagesWithItems) {
    m_member->m_groundItems.resize(25);
    for (const int page : {0, 1, 2}) {
        m_member->m_nGroundPage = 0;
        EXPECT_TRUE(World().GroundScrollEnabled(page)) << page;
    }
    EXPECT_FALSE(World().GroundScrollEnabled(3));
    EXPECT_FALSE(World().GroundScrollEnabled(-1));
    m_member->m_nGroundPage = 2;
    World().OnGroundScroll(1);
    EXPECT_EQ(m_member->m_nGroundPage, 2);
    EXPECT_EQ(World().GetTopGroundItem(), 20);
}

// A click on a quick-loot entry moves its item to the leader only while the pile still holds that
// item there; a full pack plays the full-inventory sound and says so, and the pile stays as it was.
TEST_F(WorldContainers, AQuickLootClickTakesOnlyTheItemItShowed) {
    StartMessageLog(*m_game);
    auto* pile = Make<CGameContainer>(CPoint(44, 44));
    pile->m_lstItems.AddTail(Item("GEM01"));
    const struct {
        int slot;
        const char* name;
    } stale[] = {{0, "GEM02"}, {1, "GEM01"}, {-1, "GEM01"}, {0x7FFF, "GEM01"}, {0, nullptr}};
    for (const auto& c : stale) {
        World().OnGroundButtonClick(c.slot, pile->m_id, c.name);
        Pump();
        ASSERT_EQ(pile->m_lstItems.GetCount(), 1);
        EXPECT_NE(pile->m_lstItems.GetHead(), nullptr) << c.slot;
    }
    EXPECT_EQ(Pack(18), "-");

    Fill(18, 33);
    ASSERT_TRUE(LoadNumberedEngineStrings(*m_app, m_tree));
    World().OnGroundButtonClick(0, pile->m_id, "GEM01");
    const std::vector<CMessagePlaySound*> sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_slot, CGameSprite::SOUND_INVENTORY_FULL);
    Pump();
    EXPECT_EQ(CombatLogEntries(), std::vector<std::string>{ColoredLine(
                                      0xFF, "E" + std::to_string(CScreenWorld::INVENTORY_FULL_TEXT & 0xFFFF))});
    ASSERT_EQ(pile->m_lstItems.GetCount(), 1);
    ASSERT_NE(pile->m_lstItems.GetHead(), nullptr);
    EXPECT_EQ(Describe(*pile->m_lstItems.GetHead()), "GEM01 x1");

    delete m_member->m_equipment.m_items[25];
    m_member->m_equipment.m_items[25] = nullptr;
    World().OnGroundButtonClick(0, pile->m_id, "GEM01");
    EXPECT_EQ(Pack(25), "GEM01 x1");
    EXPECT_EQ(pile->m_lstItems.GetCount(), 0) << "compressed at once";
}

// Gold taken from the quick-loot bar goes to the party and only its slot leaves the pile: the
// items after it move up and stay.
TEST_F(WorldContainers, QuickLootGoldLeavesTheItemsAfterIt) {
    for (const int goldSlot : {0, 1, 2}) {
        SCOPED_TRACE(goldSlot);
        auto* pile = Make<CGameContainer>(CPoint(44, 44));
        std::vector<CItem*> items{Item("GEM01"), Item("GEM02")};
        items.insert(items.begin() + goldSlot, Item(CScreenWorld::GOLD_ITEM, 40));
        for (CItem* item : items)
            pile->m_lstItems.AddTail(item);
        const uint32_t gold = m_game->m_nPartyGold;
        World().OnGroundButtonClick(goldSlot, pile->m_id, CScreenWorld::GOLD_ITEM);
        Pump();
        EXPECT_EQ(m_game->m_nPartyGold, gold + 40);
        std::vector<std::string> left;
        for (POSITION pos = pile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            const CItem* item = pile->m_lstItems.GetNext(pos);
            left.push_back(item == nullptr ? "-" : Describe(*item));
        }
        EXPECT_EQ(left, (std::vector<std::string>{"GEM01 x1", "GEM02 x1"}));
    }
}

// The panel opens on the world screen shown for a looter that is there: the table's icon of the
// container's kind ("*" none) goes to the loot table; the panel's close compresses the container.
TEST_F(WorldContainers, ThePanelOpensWithItsKindsIconAndItsCloseCompressesTheContainer) {
    const char table[] = "2DA V1.0\n*\n     SOUND BAM CLOSE\n0    *     *   *\n1    *     CHESTICO *\n";
    m_game->m_ruleTables.m_containerIcons.LoadText(table, sizeof table - 1);
    StartMessageLog(*m_game);
    ASSERT_EQ(luaL_dostring(g_lua, "loot = {}"), LUA_OK);
    const auto icon = [] {
        lua_getglobal(g_lua, "loot");
        lua_getfield(g_lua, -1, "containerIcon");
        const char* text = lua_tostring(g_lua, -1);
        const std::string shown = text != nullptr ? text : "(nil)";
        lua_pop(g_lua, 2);
        return shown;
    };
    World().m_bContainerPanelOpen = 0;
    World().m_nTopGroupRow = 3;
    const struct {
        uint16_t kind;
        std::string icon;
    } kinds[] = {{1, "CHESTICO"}, {0, ""}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        m_chest->m_containerType = c.kind;
        World().StartContainer();
        EXPECT_EQ(World().m_bContainerPanelOpen, 1);
        EXPECT_EQ(World().m_nTopGroupRow, 0) << "the rows start at the top";
        EXPECT_EQ(icon(), c.icon);
        Chest({Item("GEM01"), nullptr, Item("GEM02")});
        World().StopContainer();
        EXPECT_EQ(World().m_bContainerPanelOpen, 0);
        EXPECT_EQ(ChestContents(), (std::vector<std::string>{"GEM01 x1", "GEM02 x1"}));
        for (POSITION pos = m_chest->m_lstItems.GetHeadPosition(); pos != nullptr;)
            delete m_chest->m_lstItems.GetNext(pos);
        m_chest->m_lstItems.RemoveAll();
    }
    // A looter who is gone opens nothing; nor does a screen that is not shown.
    m_game->m_iContainerUser = -1;
    World().StartContainer();
    EXPECT_EQ(World().m_bContainerPanelOpen, 0);
    m_game->m_iContainerUser = m_member->m_id;
    m_app->m_pActiveEngine = nullptr;
    World().StartContainer();
    EXPECT_EQ(World().m_bContainerPanelOpen, 0);
}
