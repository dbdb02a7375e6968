// The store screen over a shop of 300 entries: the buy list rebuilt (what every selection,
// purchase and gold change asks) as a ratio to walking the same 300 entries of the store alone
// in the same run, both sides agreeing on the units in stock; and one frame of the buy/sell
// panel's publication to Lua (both lists rebuilt, priced and written into the "store" table) as
// its share of the 33 ms frame, failing unless all 300 rows were published.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchLuaState.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int ENTRIES = 300;
constexpr int TYPE_ITEM = 1005;

std::string ItemName(int i) {
    std::string name = std::to_string(i);
    return "BSTO" + std::string(3 - std::min<size_t>(3, name.size()), '0') + name;
}

// Markups at 100 percent of the reputation's, charisma adding nothing.
std::string PriceTable(const char* value) {
    std::string text = "2DA V1.0\n0\n";
    for (int column = 1; column <= 25; ++column)
        text += " " + std::to_string(column);
    text += "\nMOD";
    for (int column = 1; column <= 25; ++column)
        text += std::string(" ") + value;
    return text + "\n";
}

class CStoreWorld : public CBenchCreatureWorld {
  public:
    CStoreWorld() : CBenchCreatureWorld(16) {
        m_reputation = PriceTable("100");
        m_charisma = PriceTable("0");
        CTextResources::Serve2DA("REPMODST", m_reputation);
        CTextResources::Serve2DA("CHRMODST", m_charisma);
        m_game->m_ruleTables.m_reputationStoreMod.Load(CResRef("REPMODST"));
        m_game->m_ruleTables.m_charismaStoreMod.Load(CResRef("CHRMODST"));
        m_game->m_nReputation = 100;
        m_game->m_bGameLoaded = 1;
        m_game->m_nPartyGold = 1000000;

        // Potions, arrows, swords and rings by turns, some unidentified, some of unlimited stock.
        CStoreFileRecord file;
        file.kind = CScreenStore::KIND_STORE;
        file.flags = CScreenStore::FLAG_SELLS | CScreenStore::FLAG_BUYS;
        file.boughtTypes = {9, 5, 20, 10};
        const uint16_t types[] = {9, 5, 20, 10};
        const uint16_t stacks[] = {10, 40, 1, 1};
        for (int i = 0; i < ENTRIES; ++i) {
            CItemFile item;
            item.flags = 0x4;
            item.type = types[i % 4];
            item.maxStack = stacks[i % 4];
            item.baseValue = static_cast<uint32_t>(5 + i * 7 % 400);
            item.lore = static_cast<uint16_t>(i % 3 == 0 ? 10 : 0);
            m_files.push_back(WriteItem(item));
            const std::string name = ItemName(i);
            CRes* res = dimmGetResObject(CResRef(name.c_str()), TYPE_ITEM, true);
            dimmServiceFromMemory(res, m_files.back().data(), static_cast<int>(m_files.back().size()), false, true);
            CStoreEntryRecord entry;
            entry.item = name;
            entry.stock = static_cast<uint32_t>(1 + i % 9);
            entry.storeFlags = i % 25 == 0 ? 0x1 : 0;
            entry.flags = i % 3 == 0 ? 0 : CItem::FLAG_IDENTIFIED;
            file.entries.push_back(entry);
        }
        m_files.push_back(WriteStore(file));
        CRes* res = dimmGetResObject(CResRef("BSTORE"), CStore::RESOURCE_TYPE, true);
        dimmServiceFromMemory(res, m_files.back().data(), static_cast<int>(m_files.back().size()), false, true);

        m_keeper = Place(CPoint(6, 6), 128);
        m_member = Place(CPoint(4, 4), CAIObjectType::EA_PC);
        m_member->m_baseStats.m_hitPoints = 20;
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_characterFixedOrder[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        // Half the pack holds what the store buys.
        for (int slot = 18; slot < 26; ++slot)
            m_member->m_equipment.m_items[slot] =
                new CItem(CResRef(ItemName(slot).c_str()), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);

        m_app.m_pEngineStore = &m_screen;
        m_app.m_pEngineInventory = &m_inventory;
        m_app.m_pActiveEngine = &m_screen;
        m_open = m_screen.StartStore(m_keeper->m_typeAI, m_member->m_typeAI, CResRef("BSTORE"));
    }
    ~CStoreWorld() {
        m_screen.DeleteStore();
        m_app.m_pActiveEngine = nullptr;
        m_app.m_pEngineStore = nullptr;
        m_app.m_pEngineInventory = nullptr;
    }
    CStoreWorld(const CStoreWorld&) = delete;
    CStoreWorld& operator=(const CStoreWorld&) = delete;

    // The units of every entry, unlimited ones as the store counts them.
    static long long StockOfRows(const std::vector<CScreenStoreItem>& rows) {
        long long units = 0;
        for (const CScreenStoreItem& row : rows)
            units += row.m_nStoreCount;
        return units;
    }
    // The rows of the published buy list, or -1 when it is missing.
    static int PublishedRows() {
        if (luaL_dostring(g_lua, "return type(store.storeItems) == 'table' and #store.storeItems or -1") != LUA_OK) {
            lua_pop(g_lua, 1);
            return -1;
        }
        const int rows = static_cast<int>(lua_tointeger(g_lua, -1));
        lua_pop(g_lua, 1);
        return rows;
    }

    bool m_open = false;
    CScreenStore m_screen;
    CScreenInventory m_inventory;
    CGameSprite* m_keeper = nullptr;
    CGameSprite* m_member = nullptr;
    CBenchLuaState m_lua{"store = {} function getUiString(key) return key end"};

  private:
    std::string m_reputation;
    std::string m_charisma;
    std::vector<std::vector<unsigned char>> m_files;
};

} // namespace

static void BM_StoreListRebuildOfThreeHundredEntries(benchmark::State& state) {
    CStoreWorld world;
    if (!world.m_open || world.m_screen.m_pStore == nullptr || world.m_screen.m_pStore->GetItemCount() != ENTRIES) {
        state.SkipWithError("the store of 300 entries did not open");
        return;
    }
    CStore& store = *world.m_screen.m_pStore;
    long long walked = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_screen.UpdateStoreItems(); });
        ratio.Reference([&] {
            // The entries alone: each one's record and its units, nothing made or priced.
            long long units = 0;
            for (int i = 0; i < store.GetItemCount(); ++i) {
                const CStoreFileItem* entry = store.GetPointerToItem(i);
                benchmark::DoNotOptimize(entry);
                units += store.GetItemNumInStock(i);
            }
            walked = units;
        });
    }
    const std::vector<CScreenStoreItem>& rows = world.m_screen.m_lStoreItems;
    if (rows.size() != static_cast<size_t>(ENTRIES) || CStoreWorld::StockOfRows(rows) != walked) {
        state.SkipWithError("the rebuilt list differs from the store's entries");
        return;
    }
    ratio.Report(state, "ratio_to_entry_walk");
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_StoreListRebuildOfThreeHundredEntries)->Unit(benchmark::kMicrosecond);

static void BM_BuySellPanelPublicationFrame(benchmark::State& state) {
    CStoreWorld world;
    if (!world.m_open) {
        state.SkipWithError("the store did not open");
        return;
    }
    // A few rows chosen, as a player would before buying.
    world.m_screen.UpdateBuySellPanel();
    for (int row : {0, 7, 150, 299})
        world.m_screen.SelectStoreItem(row, true);
    double fastest = 1e9;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.m_screen.UpdateBuySellPanel();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        fastest = std::min(fastest, ms);
        worst = std::max(worst, ms);
    }
    if (CStoreWorld::PublishedRows() != ENTRIES) {
        state.SkipWithError("the buy list was not published with its 300 rows");
        return;
    }
    state.counters["frame_ms"] = fastest;
    state.counters["worst_frame_ms"] = worst;
    state.counters["share_of_33ms"] = fastest / 33.0;
}
BENCHMARK(BM_BuySellPanelPublicationFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
