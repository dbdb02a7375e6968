// The world screen's loot tables in one frame: its Lua record (the open container panel over a
// ground pile of 200 items, with the looter's group slots) and one refresh of the leader's
// quick-loot bar over the same pile in sight, as the share of the game's 33 ms frame and as a
// ratio to publishing the same 200 items with CItem::PushToLua alone in the same run. A run fails
// unless both "loot"."containerItems" and "loot"."groundItems" hold the 200 items and the
// leader's list does too.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchItemFiles.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "screens/vanscreenworld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int ITEMS = 200;

class CLootWorld : public CBenchCreatureWorld {
  public:
    CLootWorld() : CBenchCreatureWorld(64) {
        Serve("BARROW", 5, 40);
        Serve("BPOTION", 9, 10);
        Serve("BSWORD", 20, 1);
        m_area->m_visibility.Init(m_area);
        for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
            m_area->m_visibility.m_pMap[tile] = 0x8001;
        m_leader = Place(CPoint(32, 32), CAIObjectType::EA_PC);
        m_leader->m_visualRange = 14;
        m_game->m_characterPortraits[0] = m_leader->m_id;
        m_game->m_nCharacters = 1;
        m_game->m_group.Add(m_leader);
        m_pile = new CGameContainer(m_area, CRect(16 * 33, 12 * 32, 16 * 33 + 16, 12 * 32 + 12));
        const char* const names[] = {"BARROW", "BPOTION", "BSWORD"};
        for (int item = 0; item < ITEMS; ++item)
            m_pile->m_lstItems.AddTail(
                new CItem(CResRef(names[item % 3]), item % 3 == 2 ? 0 : 7, 0, 0, 0, CItem::FLAG_IDENTIFIED));
        m_area->SortLists();
        m_world = new CScreenWorld();
        m_app.m_pEngineWorld = m_world;
        m_game->m_iContainer = m_pile->m_id;
        m_game->m_iContainerUser = m_leader->m_id;
        m_world->m_bContainerPanelOpen = 1;
    }
    ~CLootWorld() { m_world->m_bContainerPanelOpen = 0; }
    void Serve(const char* name, uint16_t type, uint16_t stack) { m_items.Serve(name, type, stack); }

    CBenchItemFiles m_items;
    CScreenWorld* m_world = nullptr;
    CGameSprite* m_leader = nullptr;
    CGameContainer* m_pile = nullptr;
};

// Whether loot[field] holds records with an item at keys 0 .. count - 1 and nothing at count.
bool LootHolds(lua_State* L, const char* field, int count) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "loot");
    bool holds = lua_istable(L, -1);
    if (holds) {
        lua_getfield(L, -1, field);
        holds = lua_istable(L, -1);
        if (holds) {
            for (int key = 0; key < count && holds; ++key) {
                lua_rawgeti(L, -1, key);
                holds = lua_istable(L, -1);
                if (holds) {
                    lua_getfield(L, -1, "item");
                    holds = lua_istable(L, -1);
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            lua_rawgeti(L, -1, count);
            holds = holds && lua_isnil(L, -1);
        }
    }
    lua_settop(L, top);
    return holds;
}

void BM_WorldLootRecordAndQuickLootOverAPileOf200(benchmark::State& state) {
    if (g_lua == nullptr && bootstrapLua() != LUA_OK) {
        state.SkipWithError("no Lua state");
        return;
    }
    lua_State* L = g_lua;
    CLootWorld world;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            world.m_world->UpdateLua();
            world.m_leader->UpdateVisibleGroundItems();
        });
        ratio.Reference([&] {
            for (POSITION pos = world.m_pile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
                world.m_pile->m_lstItems.GetNext(pos)->PushToLua(1);
                lua_pop(L, 1);
            }
        });
    }
    if (!LootHolds(L, "containerItems", ITEMS) || !LootHolds(L, "groundItems", ITEMS) ||
        world.m_leader->m_groundItems.size() != static_cast<size_t>(ITEMS)) {
        state.SkipWithError("the loot tables did not hold the pile's 200 items");
        return;
    }
    ratio.Report(state, "ratio_to_push_to_lua");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(BM_WorldLootRecordAndQuickLootOverAPileOf200)->Unit(benchmark::kMicrosecond);

} // namespace
