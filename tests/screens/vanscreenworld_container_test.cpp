// The container panel and the quick-loot bar: where a taken item goes (stacks, the first empty
// slot, back into the container), gold, take-all, the scroll rules and stale quick-loot clicks;
// the panel's ways of closing under the sample's menus.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "MenuTest.h"
#include "MessageLogTest.h"
#include "NumberedEngineStrings.h"
#include "SampleMenus.h"
#include "TestTree.h"
#include "WorldTest.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "video/draw.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"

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

// Items dropped on a pile in the leader's sight while the world screen is up leave the leader's
// quick-loot list as it was: the screen's ground-item hook is empty, and the list is rebuilt by
// the frames that show the bar (so a drop does not walk every item in sight).
TEST_F(WorldContainers, ADropOntoAPileLeavesTheQuickLootListToTheFrames) {
    auto* pile = new CGameContainer(m_area, CRect(48, 48, 64, 60));
    m_area->SortLists();
    m_member->m_visualRange = 14;
    for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
        m_area->m_visibility.m_pMap[tile] = 0x8001;
    for (const char* name : {"GEM01", "GEM02"}) {
        pile->PlaceItemInBlankSlot(Item(name), 1, CGameContainer::SLOT_APPEND, 1);
        Pump();
    }
    ASSERT_EQ(pile->GetItemCount(), 2);
    EXPECT_TRUE(m_member->m_groundItems.empty());
    m_member->UpdateVisibleGroundItems();
    EXPECT_EQ(m_member->m_groundItems.size(), 2u) << "the pile lies in the leader's sight";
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

namespace {

// The panel as the sample's menus show it over the world screen, its action bar (with the message
// log) given way to it.
class WorldContainerMenus : public WorldContainers {
  protected:
    void SetUp() override {
        WorldContainers::SetUp();
        World().m_bContainerPanelOpen = 0;
        if (g_lua == nullptr) ASSERT_EQ(bootstrapLua(), LUA_OK);
        uiResetForTests();
        uiLoadFunctions();
        ASSERT_TRUE(LoadSampleMenus());
        uiPush(CScreenWorld::MENU_TEXTFLASH);
        uiPush(CScreenWorld::MENU_ACTIONBAR);
    }
    void TearDown() override {
        uiResetForTests();
        WorldContainers::TearDown();
    }
    void Open() {
        Chest({Item("GEM01"), Item("GEM02")});
        World().StartContainer();
        ASSERT_EQ(World().m_bContainerPanelOpen, 1);
        ASSERT_EQ(Shown(), "textflash WORLD_CONTAINER");
    }
    // The menus on the stack, bottom first.
    static std::string Shown() {
        std::string names;
        for (int i = 0; i < uiGetMenuStackCount(); ++i)
            names += (names.empty() ? "" : " ") + std::string(getStackMenu(i)->name);
        return names;
    }
    bool Event(SDL_Event event) { return World().OnEvent(&event); }
    // A click in the middle of the named item of the container panel.
    void Click(const char* name) {
        const uiMenu* menu = findMenu(CScreenWorld::MENU_CONTAINER, 0, 0);
        ASSERT_NE(menu, nullptr);
        const uiItem* item = menu->items;
        while (item != nullptr && (item->name == nullptr || std::string(item->name) != name))
            item = item->next;
        ASSERT_NE(item, nullptr) << name;
        const int x = item->area.x + item->area.w / 2, y = item->area.y + item->area.h / 2;
        Event(MouseEvent(SDL_MOUSEMOTION, x, y));
        Event(MouseEvent(SDL_MOUSEBUTTONDOWN, x, y));
        Event(MouseEvent(SDL_MOUSEBUTTONUP, x, y));
    }
};

} // namespace

// However the player closes the panel, the action bar and its message log take its place again
// and the panel is closed as the world screen closes it (the chest compressed): Escape closed the
// panel's menu alone, and the bar and the log stayed away until the party changed areas.
TEST_F(WorldContainerMenus, EveryWayOfClosingThePanelBringsTheActionBarAndTheLogBack) {
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"Escape", [this] { EXPECT_TRUE(Event(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE))); }},
        {"its Close button", [this] { Click("WORLD_CONTAINER_CLOSE"); }},
        {"walking away",
         [this] { m_member->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(200, 200), 0, -1)); }},
    };
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        Open();
        Chest({nullptr});
        c.close();
        EXPECT_EQ(World().m_bContainerPanelOpen, 0);
        EXPECT_EQ(Shown(), "textflash WORLD_ACTIONBAR");
        EXPECT_EQ(ChestContents(), (std::vector<std::string>{"GEM01 x1", "GEM02 x1"})) << "the chest compressed";
        for (POSITION pos = m_chest->m_lstItems.GetHeadPosition(); pos != nullptr;)
            delete m_chest->m_lstItems.GetNext(pos);
        m_chest->m_lstItems.RemoveAll();
    }
}

// Another screen shown over an open panel (the inventory) takes the panel's menu away: the panel
// closes with it, so that the world's Escape works again on the way back and no second action bar
// comes with the panel's later close.
TEST_F(WorldContainerMenus, APanelLeftForAnotherScreenIsClosedOnTheWayBack) {
    m_app->m_pEngineStart = new CScreenStart();
    Open();
    m_app->SelectEngine(m_app->m_pEngineStart);
    EXPECT_EQ(World().m_bContainerPanelOpen, 0);
    m_app->SelectEngine(m_app->m_pEngineWorld);
    EXPECT_EQ(Shown(), "textflash WORLD_ACTIONBAR");
    EXPECT_TRUE(World().IsUIClear()) << "the world's keys are free again";
    m_member->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(200, 200), 0, -1));
    EXPECT_EQ(Shown(), "textflash WORLD_ACTIONBAR");
}

// The sample's world panels that only their own buttons close keep Escape for the world screen:
// the conversation goes on by it and the console closes by it (both bring the action bar back
// there); the death screen and the pick-party panel are left only by their buttons.
TEST_F(WorldContainerMenus, TheSamplesOtherWorldPanelsLeaveEscapeToTheWorld) {
    for (const char* panel : {CScreenWorld::MENU_DIALOG, CScreenWorld::MENU_DEATH, CScreenWorld::MENU_PICKPARTY,
                              CScreenWorld::MENU_CONSOLE}) {
        SCOPED_TRACE(panel);
        uiPop(CScreenWorld::MENU_ACTIONBAR);
        uiPush(panel);
        Event(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
        EXPECT_EQ(Shown(), std::string("textflash ") + panel);
        uiPop(panel);
    }
}

namespace {

// The sample's text of a string reference (sample/dialog.txt: "<reference>\t<text>" lines).
std::map<unsigned long, std::string> SampleStrings() {
    std::map<unsigned long, std::string> strings;
    std::ifstream in(QU_SAMPLE_SOURCE "/dialog.txt");
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        strings[std::stoul(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return strings;
}

// The path of the sample's font of that resource name (sample/fonts.txt), empty for none.
std::string SampleFontPath(const std::string& name) {
    std::ifstream in(QU_SAMPLE_SOURCE "/fonts.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return std::string();
}

} // namespace

// Every item's name of the sample fits a container slot at the slots' text size, so that the
// menus never shrink one to fit: all names show at one size ("Well-Lantern", one long word, was
// shrunk small beside "Gate Key").
TEST_F(WorldContainerMenus, EveryItemNameFitsAContainerSlotAtOneSize) {
    const uiMenu* menu = findMenu(CScreenWorld::MENU_CONTAINER, 0, 0);
    ASSERT_NE(menu, nullptr);
    std::ifstream file(SampleFontPath("NORMAL"), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the sample's NORMAL font does not read";
    Font* font = fontLoad("NORMAL", bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);
    DrawSetScreenMetrics(1024, 768, 1024, 768);

    const std::map<unsigned long, std::string> strings = SampleStrings();
    int names = 0;
    for (const uiItem* item = menu->items; item != nullptr; item = item->next) {
        if (item->name == nullptr || std::string(item->name).find("WORLD_CONTAINER_") != 0 ||
            !std::isdigit(static_cast<unsigned char>(item->name[16])))
            continue;
        // As the menus draw it: the slot shrunk by its padding, at its style's point size.
        const int width = item->area.w - item->pad.left - item->pad.right;
        const int height = item->area.h - item->pad.top - item->pad.bottom;
        const int point = item->text.point;
        ASSERT_GT(point, 0) << item->name;
        for (const auto& entry : std::filesystem::directory_iterator(QU_SAMPLE_SOURCE "/items")) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("name ", 0) != 0) continue;
                const auto found = strings.find(std::stoul(line.substr(5)));
                if (found == strings.end()) break;
                ++names;
                EXPECT_LE(fontStringHeight(font, width, found->second.c_str(), point, false, false), height)
                    << item->name << " (" << width << " x " << height << ") shrinks \"" << found->second << "\" of "
                    << entry.path().filename();
                EXPECT_LE(fontStringLength(font, width, found->second.c_str(), point, false, false), width)
                    << item->name << " shrinks \"" << found->second << "\", a word wider than the slot";
                break;
            }
        }
    }
    EXPECT_GT(names, 100) << "the sample's items were not read";
    fontDestroy(font);
}
