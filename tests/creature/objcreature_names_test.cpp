/*
 * Checks how a creature's name is turned into a 32-bit reference and back into log text, and how
 * items lying near the party leader reach both a Lua table and a C++ list. The first fixture
 * builds a small string table and a party; the second extends it with a leader, piles of items and
 * the global Lua state. Tests place creatures or piles, call the creature once and compare log
 * lines, list order or page number. The Lua state outlives a single test, so the second fixture
 * cleans up what it reads from there.
 */
#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "TestTree.h"
#include "ThiefWorldTest.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "creature/objcreature.h"
#include "screens/vanscreenworld.h"

namespace {

// Equals -1 as unsigned, so it stays clear of the party slot references, which start at -2 and go
// down.
constexpr uint32_t NO_NAME = 0xFFFFFFFF;

class CreatureNames : public CThiefWorldTest {
  protected:
    void SetUp() override {
        CThiefWorldTest::SetUp();
        StartMessageLog(*m_game);
        CTlkWriter tlk;
        tlk.AddText("");
        m_named = tlk.AddText("Ann");
        m_hello = tlk.AddText("Hello there");
        m_blanks = tlk.AddText("   ");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    }
    // A party member in the next party slot (joining order), named by the player.
    CGameSprite* Typed(const char* name, const CPoint& cell) {
        CGameSprite* member = Creature(cell, PC);
        // Without a string of its own, the member gets its reference from the party slot.
        member->m_baseStats.m_name = NO_NAME;
        member->m_displayName = name;
        // The current count serves as the next free slot, so this must come before joining. Four
        // calls on an empty party fill slots 0 to 3.
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
        JoinParty(member);
        return member;
    }
    // Reading also empties the log, so a second call returns only lines written since the first.
    std::vector<std::string> Log() {
        std::vector<std::string> lines = MessageLogLines();
        ClearMessageLog();
        return lines;
    }

    CTestTree m_tree;
    uint32_t m_named = 0, m_hello = 0, m_blanks = 0;
};

TEST_F(CreatureNames, ReferencesNameTheStringOrThePartySlot) {
    std::vector<CGameSprite*> party;
    for (const char* name : {"Ava", "Bo", "Cid", "Dee"})
        party.push_back(Typed(name, CPoint(10 + static_cast<int>(party.size()), 10)));
    CGameSprite* stranger = Creature(CPoint(20, 20));
    stranger->m_baseStats.m_name = NO_NAME;
    CGameSprite* named = Creature(CPoint(22, 20));
    named->m_baseStats.m_name = m_named;

    // A slot reference is -2 minus the slot: slot 3 gives -2 - 3 = -5, which wraps to 0xFFFFFFFB.
    EXPECT_EQ(party[3]->GetNameRef(), static_cast<uint32_t>(-5)) << "party slot 3";
    EXPECT_EQ(party[0]->GetNameRef(), static_cast<uint32_t>(-2));
    EXPECT_EQ(stranger->GetNameRef(), static_cast<uint32_t>(-2)) << "outside the party: slot 0's reference";
    EXPECT_EQ(named->GetNameRef(), m_named);
    EXPECT_EQ(CGameSprite::GetNameRef(party[2]->m_id), static_cast<uint32_t>(-4));

    // The name of a reference is fetched again on every call; a typed name stays as stored.
    named->m_displayName = "stale";
    EXPECT_EQ(std::string(named->GetName(1)), "Ann");
    // GetName writes its result back into the field, so "stale" is gone after the call above.
    EXPECT_EQ(std::string(named->m_displayName), "Ann");
    EXPECT_EQ(std::string(party[1]->GetName(0)), "Bo");

    // The speaker's name comes from the first argument, not from the creature the call is made on:
    // "named" is Ann, yet the line starts with "Dee".
    named->DisplayTextRef(party[3]->GetNameRef(), m_hello, 0, 0);
    named->DisplayTextRef(static_cast<uint32_t>(-7), m_hello, 0, 0); // slot 5 is empty
    named->DisplayTextRef(m_named, m_blanks, 0, 0);                  // only blanks: no line
    // Three calls leave two lines. An empty slot drops only the "name: " prefix, while a blank
    // text drops the whole line even though its name resolves.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Dee: Hello there", "Hello there"}));
}

class GroundItems : public CreatureNames {
  protected:
    void SetUp() override {
        CreatureNames::SetUp();
        // The state is global and kept between tests, so it is started only once per process.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), 0);
        }
        // Taken after the start-up, so values that it may leave on the stack are not counted
        // against the test.
        m_top = lua_gettop(g_lua);
        m_leader = Typed("Ava", CPoint(30, 30));
        m_leader->m_visualRange = 14;
        for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
            m_area->m_visibility.m_pMap[tile] = 0x8001;
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        // Clears the table so that the next test cannot read this one's items. Setting the global
        // pops the nil again, which keeps the stack level.
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, "loot");
        CreatureNames::TearDown();
    }
    // A pile a few cells from the leader holding items of those names and file flags.
    CGameContainer* Pile(const CPoint& cell, const std::vector<std::pair<const char*, uint32_t>>& items) {
        // A cell is 16 by 12 pixels: cell (32, 30) covers 512,360 to 528,372.
        auto* pile = new CGameContainer(m_area, CRect(16 * cell.x, 12 * cell.y, 16 * cell.x + 16, 12 * cell.y + 12));
        for (const auto& [name, flags] : items)
            pile->m_lstItems.AddTail(Item(name, flags));
        m_area->SortLists();
        return pile;
    }
    // The names in "loot"."groundItems" by key, and the keys seen.
    std::vector<std::string> LuaNames(std::vector<lua_Integer>& keys) {
        // Results are "container:slot". Needs an earlier UpdateVisibleGroundItems, because
        // indexing a missing "loot" raises a Lua error. Keys are appended, so pass an empty
        // vector.
        std::vector<std::string> names;
        lua_getglobal(g_lua, "loot");
        lua_getfield(g_lua, -1, "groundItems");
        // Walks up from 0 until an entry is not a table, since Lua's length operator does not
        // count key 0. A gap would end the walk early.
        for (lua_Integer key = 0;; ++key) {
            lua_rawgeti(g_lua, -1, key);
            if (!lua_istable(g_lua, -1)) {
                lua_pop(g_lua, 1);
                break;
            }
            keys.push_back(key);
            lua_getfield(g_lua, -1, "slotId");
            // The item has moved to -2 because slotId now lies on top of it. After this call
            // containerId is at -1 and slotId at -2, and the three pops remove both and the item.
            lua_getfield(g_lua, -2, "containerId");
            names.push_back(std::to_string(lua_tointeger(g_lua, -1)) + ":" + std::to_string(lua_tointeger(g_lua, -2)));
            lua_pop(g_lua, 3);
        }
        lua_pop(g_lua, 2);
        return names;
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const CGameSprite::CGroundItem& record : m_leader->m_groundItems)
            names.emplace_back(record.m_item.GetResRefStr());
        return names;
    }

    int m_top = 0;
    CGameSprite* m_leader = nullptr;
};

TEST_F(GroundItems, PilesInSightAreListedWithTheLeadingFlagFirst) {
    CGameContainer* near = Pile(CPoint(32, 30), {{"PLAIN1", DROPPABLE}, {"FIRST1", CRITICAL}, {"PLAIN2", DROPPABLE}});
    CGameContainer* other = Pile(CPoint(30, 33), {{"FIRST2", CRITICAL}});
    // Two cells from the leader, as close as the first pile, so distance cannot be what keeps it
    // out.
    auto* chest = new CGameContainer(m_area, CRect(16 * 28, 12 * 30, 16 * 28 + 16, 12 * 30 + 12));
    chest->m_containerType = 1; // a chest: not a ground pile
    chest->m_lstItems.AddTail(Item("INCHEST", DROPPABLE));
    Pile(CPoint(90, 90), {{"FARAWAY", DROPPABLE}});
    m_area->SortLists();

    m_leader->UpdateVisibleGroundItems();
    // The Lua table keeps the order of discovery, keyed from 0, with the pile and the slot; the
    // back list decides which pile comes first.
    std::vector<lua_Integer> keys;
    const std::vector<std::string> table = LuaNames(keys);
    EXPECT_EQ(keys, (std::vector<lua_Integer>{0, 1, 2, 3}));
    const std::string a = std::to_string(near->m_id);
    const std::string b = std::to_string(other->m_id);
    ASSERT_FALSE(table.empty());
    // Either discovery order is accepted; the first entry tells which one happened and selects the
    // expected lists.
    const bool nearFirst = table[0] == a + ":0";
    const std::vector<std::string> nearThenOther{a + ":0", a + ":1", a + ":2", b + ":0"};
    const std::vector<std::string> otherThenNear{b + ":0", a + ":0", a + ":1", a + ":2"};
    EXPECT_EQ(table, nearFirst ? nearThenOther : otherThenNear);
    // The flagged items lead, the one found last first; the rest keep the order found. The
    // chest and the pile out of sight add nothing.
    const std::vector<std::string> listed = Listed();
    // With the near pile first, the order found is PLAIN1, FIRST1, PLAIN2, FIRST2. Each flagged
    // item goes to the front, so FIRST2 ends up ahead of FIRST1.
    EXPECT_EQ(listed, nearFirst ? (std::vector<std::string>{"FIRST2", "FIRST1", "PLAIN1", "PLAIN2"})
                                : (std::vector<std::string>{"FIRST1", "FIRST2", "PLAIN1", "PLAIN2"}));
}

TEST_F(GroundItems, ThePageStaysInsideThePagesThereAre) {
    struct Case {
        int items;
        int32_t page;
        int32_t kept;
    };
    CGameContainer* pile = Pile(CPoint(31, 31), {});
    // Pages count from 0 and hold ten items: 25 items end on page 2, 10 on page 0 and 11 on page
    // 1. With no items the page falls back to 0.
    for (const Case& c : {Case{25, 5, 2}, Case{25, 2, 2}, Case{10, 1, 0}, Case{11, 1, 1}, Case{0, 3, 0}}) {
        SCOPED_TRACE(c.items);
        // The list holds plain pointers, so removed items are deleted here. Emptying the reused
        // pile makes each case's count exact.
        while (!pile->m_lstItems.IsEmpty())
            delete pile->m_lstItems.RemoveHead();
        for (int i = 0; i < c.items; ++i)
            pile->m_lstItems.AddTail(Item("COIN", DROPPABLE));
        m_leader->m_nGroundPage = c.page;
        m_leader->UpdateVisibleGroundItems();
        // The list holds the items of every page, not just the current one.
        EXPECT_EQ(static_cast<int>(m_leader->m_groundItems.size()), c.items);
        EXPECT_EQ(m_leader->m_nGroundPage, c.kept);
    }
}

} // namespace
