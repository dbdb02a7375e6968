// The inventory screen. The record of a fully equipped character shown on the screen, with a ground
// pile of 40 items at its feet, rebuilt once (what every swap and page turn does), as a ratio to the
// creature's own equipment export alone (no screen up) in the same run; fails unless the ground
// slots were published. And a drag over 60 slots, each step rebuilding the record with the slots'
// highlights for the held item, as its share of the 33 ms frame; fails unless the slots were lit.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchItemFiles.h"
#include "BenchLuaState.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "screens/vanscreeninventory.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class CInventoryWorld : public CBenchCreatureWorld {
  public:
    CInventoryWorld() : CBenchCreatureWorld(16) {
        Serve("BSWORD", 20, 1);
        Serve("BARROW", 5, 40);
        Serve("BRING", 10, 1);
        Serve("BPOTION", 9, 10);
        m_member = Place(CPoint(4, 4), 2);
        m_member->m_baseStats.m_hitPoints = 10;
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        CItem*(&slots)[CGameSpriteEquipment::SLOTS] = m_member->m_equipment.m_items;
        for (int slot = 35; slot < 39; ++slot)
            slots[slot] = new CItem(CResRef("BSWORD"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        for (int slot = 11; slot < 14; ++slot)
            slots[slot] = new CItem(CResRef("BARROW"), 20, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        for (int slot = 15; slot < 18; ++slot)
            slots[slot] = new CItem(CResRef("BPOTION"), 3, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        slots[7] = new CItem(CResRef("BRING"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        slots[8] = new CItem(CResRef("BRING"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        for (int slot = 18; slot < 34; ++slot)
            slots[slot] = new CItem(CResRef(slot % 2 == 0 ? "BPOTION" : "BRING"), 1, 0, 0, 0, 0);
        const int32_t pile = m_game->GetGroundPile(m_member->m_id);
        if (CGameContainer* ground = CVanGame::GetContainer(pile))
            for (int16_t i = 0; i < 40; ++i)
                ground->SetItem(i, new CItem(CResRef(i % 2 == 0 ? "BSWORD" : "BRING"), 0, 0, 0, 0, 0));
        m_app.m_pEngineInventory = &m_screen;
        m_app.m_pActiveEngine = &m_screen;
    }
    ~CInventoryWorld() {
        delete m_screen.m_pTempItem;
        m_screen.m_pTempItem = nullptr;
        m_app.m_pActiveEngine = nullptr;
        m_app.m_pEngineInventory = nullptr;
    }
    void Serve(const char* name, uint16_t type, uint16_t stack) { m_items.Serve(name, type, stack); }
    // The number of the member's published slots whose value of key is value.
    int SlotsWith(const char* key, const char* value) {
        const std::string chunk = "local n = 0 for _, s in pairs(characters[" + std::to_string(m_member->m_id) +
                                  "].equipment) do if tostring(s." + key + ") == '" + value +
                                  "' then n = n + 1 end end return n";
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) {
            lua_pop(g_lua, 1);
            return -1;
        }
        const int n = static_cast<int>(lua_tointeger(g_lua, -1));
        lua_pop(g_lua, 1);
        return n;
    }

    CBenchItemFiles m_items;
    CScreenInventory m_screen;
    CGameSprite* m_member = nullptr;
    CBenchLuaState m_lua{"characters = {} function getUiString(key) return key end"};
};

} // namespace

static void BM_InventoryRecordWithAGroundPileOfForty(benchmark::State& state) {
    CInventoryWorld world;
    world.m_screen.UpdateLua();
    if (world.SlotsWith("id", "75") != 1 || world.SlotsWith("empty", "0") < 30) {
        state.SkipWithError("the ground slots or the items were not published");
        return;
    }
    lua_State* L = g_lua;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_screen.UpdateLua(); });
        ratio.Reference([&] {
            // The export alone, with no inventory screen up to ask.
            world.m_app.m_pEngineInventory = nullptr;
            lua_newtable(L);
            world.m_member->UpdateLuaEquipment();
            lua_pop(L, 1);
            world.m_app.m_pEngineInventory = &world.m_screen;
        });
    }
    ratio.Report(state, "ratio_to_equipment_export");
}
BENCHMARK(BM_InventoryRecordWithAGroundPileOfForty)->Unit(benchmark::kMillisecond)->Iterations(30);

static void BM_DragOverSixtySlotsWithHighlights(benchmark::State& state) {
    CInventoryWorld world;
    world.m_screen.m_pTempItem = new CItem(CResRef("BRING"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    constexpr int STEPS = 60;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < STEPS; ++step) {
            benchmark::DoNotOptimize(world.m_screen.GetSlotHighlight(CScreenInventory::SLOT_ID[step % 44]));
            world.m_screen.UpdateLua();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms / STEPS);
    }
    // Every backpack and ground slot is lit for any held item, the rings too.
    if (world.SlotsWith("highlight", "2") < 16 + 8 + 2) {
        state.SkipWithError("the slots were not lit for the held ring");
        return;
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["share_of_33ms"] = worst / 33.0;
}
BENCHMARK(BM_DragOverSixtySlotsWithHighlights)->Unit(benchmark::kMillisecond)->Iterations(10);
