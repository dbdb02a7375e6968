// The world screen's per-frame work. WorldTick: one world update over twelve loaded areas of
// CREATURES creatures each, as a ratio to the same areas' own updates (CGameArea::AIUpdate) alone in
// the same run; it fails unless world time advanced over the run and every area stayed loaded.
// MessageLogAtTheCap: LINES DisplayText calls into a message log held at its size cap, against the
// same number of plain Lua concatenations of the same lines; it fails unless the log stays under the
// cap and ends with the last line. LootTables: the frame's UpdateLua with a container of
// CONTAINER_ITEMS items open, as a share of the 33 ms frame; it fails unless the table holds every
// item.
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "ui/vancursor.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int AREAS = 12;
constexpr int CREATURES = 50;
constexpr int CELLS = 64;
constexpr int LINES = 1000;
constexpr int CONTAINER_ITEMS = 100;
constexpr double FRAME_SECONDS = 1.0 / 30.0;

// An application with a world screen, a loaded game and a Lua state with the base library.
class CWorldBench {
  public:
    CWorldBench() {
        m_app.m_pObjectGame = new CVanGame();
        m_app.m_pEngineWorld = new CScreenWorld();
        m_app.m_pObjectCursor = new CVanCursor();
        m_game = m_app.m_pObjectGame;
        m_game->m_bGameLoaded = 1;
        m_game->m_worldTimer.m_active = 1;
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            luaL_openlibs(g_lua);
        }
    }
    ~CWorldBench() { CGameObjectArray::Clean(); }
    CWorldBench(const CWorldBench&) = delete;
    CWorldBench& operator=(const CWorldBench&) = delete;

    CScreenWorld& World() { return *m_app.m_pEngineWorld; }

    // Twelve areas of open ground, CREATURES creatures on each, the first one shown. The party is
    // spread over them (each counts a member), so that none is unloaded as left.
    void LoadAreas() {
        const std::vector<uint8_t> pixels(static_cast<size_t>(CELLS) * CELLS, 1);
        for (int slot = 0; slot < AREAS; ++slot) {
            auto* area = new CGameArea(static_cast<uint8_t>(slot));
            area->m_resRef = CResRef(("BENCH" + std::to_string(slot)).c_str());
            area->m_bAreaLoaded = 1;
            area->m_searchBitmap.SetPixels(area, pixels.data(), CELLS, CELLS, 4);
            area->m_cVantorix.m_areaSize = CSize(CELLS * 16, CELLS * 12);
            area->m_nPartyCount = 1;
            m_game->m_gameAreas[slot] = area;
            for (int index = 0; index < CREATURES; ++index) {
                auto* sprite = new CGameSprite();
                CGameObjectArray::Add(&sprite->m_id, sprite, 0);
                const CPoint cell(4 + (index % 10) * 5, 4 + (index / 10) * 10);
                sprite->AddToArea(area, CPoint(16 * cell.x + 8, 12 * cell.y + 6), 0, CGameObject::LIST_FRONT);
            }
        }
        m_game->m_visibleArea = 0;
        m_game->m_pGameAreaMaster = m_game->m_gameAreas[0];
    }
    bool AllAreasLoaded() const {
        for (int slot = 0; slot < AREAS; ++slot)
            if (m_game->m_gameAreas[slot] == nullptr) return false;
        return true;
    }
    // One logic frame: the application's update count moves on, as the main loop does.
    void Tick() {
        ++m_app.m_nFrameCount;
        World().AsynchronousUpdate(1);
    }
    // The areas' own updates of a frame (the update count as the last frame left it).
    void AreasOnly() {
        for (CGameArea* area : m_game->m_gameAreas)
            if (area != nullptr) area->AIUpdate();
    }

    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
};

std::string GlobalText(const char* name) {
    lua_getglobal(g_lua, name);
    size_t length = 0;
    const char* text = lua_tolstring(g_lua, -1, &length);
    std::string value = text != nullptr ? std::string(text, length) : std::string();
    lua_pop(g_lua, 1);
    return value;
}

void WorldTick(benchmark::State& state) {
    CWorldBench bench;
    bench.LoadAreas();
    const uint32_t from = bench.m_game->m_worldTimer.m_gameTime;
    // The clock moves on even update counts: the first tick is one of them, so a run of any length
    // advances it.
    bench.m_app.m_nFrameCount = 1;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { bench.Tick(); });
        ratio.Reference([&] { bench.AreasOnly(); });
    }
    if (bench.m_game->m_worldTimer.m_gameTime <= from) state.SkipWithError("world time did not advance");
    if (!bench.AllAreasLoaded()) state.SkipWithError("an area of the party was unloaded");
    ratio.Report(state);
}
BENCHMARK(WorldTick)->Unit(benchmark::kMillisecond);

void MessageLogAtTheCap(benchmark::State& state) {
    CWorldBench bench;
    // The log starts full: lines of about 120 bytes up to the size cap.
    std::string line(100, 'x');
    std::vector<CString> lines;
    for (int index = 0; index < LINES; ++index)
        lines.emplace_back((line + " " + std::to_string(index)).c_str());
    while (GlobalText("worldMessageBoxText").size() + 200 < CScreenWorld::MESSAGE_LOG_CAP)
        bench.World().DisplayText("Valdemar", lines[0], -1, 0);
    bool bounded = true;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const CString& text : lines)
                bench.World().DisplayText("Valdemar", text, -1, 0);
        });
        const std::string log = GlobalText("worldMessageBoxText");
        bounded = bounded && log.size() <= CScreenWorld::MESSAGE_LOG_CAP &&
                  log.find(static_cast<const char*>(lines.back())) != std::string::npos;
        ratio.Reference([&] {
            lua_pushliteral(g_lua, "");
            lua_setglobal(g_lua, "benchConcat");
            for (const CString& text : lines) {
                lua_getglobal(g_lua, "benchConcat");
                lua_pushlstring(g_lua, text, static_cast<size_t>(text.GetLength()));
                lua_concat(g_lua, 2);
                lua_setglobal(g_lua, "benchConcat");
            }
        });
    }
    if (!bounded) state.SkipWithError("the log passed its cap or lost its last line");
    ratio.Report(state);
}
BENCHMARK(MessageLogAtTheCap)->Unit(benchmark::kMillisecond);

void LootTables(benchmark::State& state) {
    CWorldBench bench;
    bench.LoadAreas();
    auto* chest = new CGameContainer();
    CGameObjectArray::Add(&chest->m_id, chest, 0);
    for (int index = 0; index < CONTAINER_ITEMS; ++index)
        chest->m_lstItems.AddTail(new CItem(CResRef("BENCHGEM"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED));
    CGameSprite* member = new CGameSprite();
    CGameObjectArray::Add(&member->m_id, member, 0);
    bench.m_game->m_iContainer = chest->m_id;
    bench.m_game->m_iContainerUser = member->m_id;
    bench.World().m_bContainerPanelOpen = 1;
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "loot");
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.World().UpdateLua();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (luaL_dostring(g_lua, "local n = 0 for _, e in pairs(loot.containerItems) do if e.item then n = n + 1 end end "
                             "return n") != LUA_OK ||
        lua_tointeger(g_lua, -1) != CONTAINER_ITEMS)
        state.SkipWithError("the container's items are not all in the loot table");
    lua_settop(g_lua, 0);
    state.counters["share_of_frame"] = fastest / FRAME_SECONDS;
    state.counters["ms"] = fastest * 1e3;
}
BENCHMARK(LootTables)->Unit(benchmark::kMillisecond);

} // namespace
