// What a creature shows when it answers the player, as a busy frame asks for it:
// - BM_GroundItemsInSight: the quick-loot list of the group leader over 40 ground piles of 10
//   items in sight (the records and the Lua table "loot"."groundItems"), against filling a
//   plain Lua table of 400 entries of the same shape in the same run;
// - BM_FloatingTexts: one frame of 100 floating texts over the area (DejaVu Sans as
//   "FLOATTXT", a hidden 512 x 512 window; SDL's offscreen driver with software OpenGL when run
//   headless), against 100 plain RenderTextWrap calls of the same texts at the same places.
// Reported: the ratio to the reference and the share of the game's 33 ms frame. A run fails
// when the list is not the 400 items or when the texts left no lit pixels.
#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "creature/citem.h"
#include "fx/cgametext.h"
#include "video/QuVidFont.h"
#include "video/draw.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int PILES = 40;
constexpr int ITEMS_PER_PILE = 10;
constexpr int TEXTS = 100;
constexpr int WINDOW = 512;
constexpr int TYPE_TTF = 1034;

// The plain fill: a table of 400 records {item, containerId, slotId} keyed from 0.
void FillPlainTable(lua_State* L) {
    lua_newtable(L);
    for (int key = 0; key < PILES * ITEMS_PER_PILE; ++key) {
        lua_newtable(L);
        lua_pushstring(L, "AROW01");
        lua_setfield(L, -2, "item");
        lua_pushinteger(L, key / ITEMS_PER_PILE);
        lua_setfield(L, -2, "containerId");
        lua_pushinteger(L, key % ITEMS_PER_PILE);
        lua_setfield(L, -2, "slotId");
        lua_rawseti(L, -2, key);
    }
    lua_setglobal(L, "plainGroundItems");
}

// Whether "loot"."groundItems" holds keys 0 .. count - 1 and no more.
bool LuaListHolds(lua_State* L, int count) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "loot");
    bool holds = lua_istable(L, -1);
    if (holds) {
        lua_getfield(L, -1, "groundItems");
        holds = lua_istable(L, -1);
        if (holds) {
            lua_rawgeti(L, -1, count - 1);
            lua_rawgeti(L, -2, count);
            holds = lua_istable(L, -2) && lua_isnil(L, -1);
        }
    }
    lua_settop(L, top);
    return holds;
}

void BM_GroundItemsInSight(benchmark::State& state) {
    if (g_lua == nullptr && bootstrapLua() != LUA_OK) {
        state.SkipWithError("no Lua state");
        return;
    }
    CBenchCreatureWorld world(64);
    world.m_area->m_visibility.Init(world.m_area);
    for (uint32_t tile = 0; tile < world.m_area->m_visibility.m_nTiles; ++tile)
        world.m_area->m_visibility.m_pMap[tile] = 0x8001;
    CGameSprite* leader = world.Place(CPoint(32, 32), CAIObjectType::EA_PC);
    leader->m_visualRange = 14;
    for (int pile = 0; pile < PILES; ++pile) {
        const int x = 25 + (pile % 8) * 2;
        const int y = 27 + (pile / 8) * 2;
        auto* container = new CGameContainer(world.m_area, CRect(16 * x, 12 * y, 16 * x + 16, 12 * y + 12));
        for (int item = 0; item < ITEMS_PER_PILE; ++item)
            container->m_lstItems.AddTail(new CItem(CResRef("AROW01"), 1, 0, 0, 0, 0));
    }
    world.m_area->SortLists();
    CBenchRatio ratio;
    bool complete = true;
    for (auto _ : state) {
        ratio.Measured([&] { leader->UpdateVisibleGroundItems(); });
        complete = complete && leader->m_groundItems.size() == static_cast<size_t>(PILES * ITEMS_PER_PILE) &&
                   LuaListHolds(g_lua, PILES * ITEMS_PER_PILE);
        ratio.Reference([&] { FillPlainTable(g_lua); });
    }
    if (!complete) {
        state.SkipWithError("the quick-loot list did not hold the 400 items in sight");
        return;
    }
    ratio.Report(state, "ratio_to_plain_lua_table");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(BM_GroundItemsInSight)->Unit(benchmark::kMicrosecond);

// Both sides of the benchmark pay for the same read of the window.
void ReadWindow(std::vector<uint32_t>& pixels) { ReadBenchWindow(WINDOW, pixels); }

void BM_FloatingTexts(benchmark::State& state) {
    std::string error;
    CBenchTextScene* scene = CBenchTextScene::Get("bench_creature_voices", WINDOW, error);
    if (scene == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    CBenchCreatureWorld world(64);
    CRes* res = dimmGetResObject(CResRef("FLOATTXT"), TYPE_TTF, true);
    dimmServiceFromMemory(res, scene->m_font.data(), static_cast<int>(scene->m_font.size()), true, true);
    world.m_game->m_options.m_nFontZoom = 100;
    CVantorix& view = world.m_area->m_cVantorix;
    view.InitViewPort(CRect(0, 0, WINDOW, WINDOW));
    view.m_ptCurrentPosition = view.m_ptLastRender = CPoint(0, 0);
    std::vector<CGameText*> texts;
    for (int i = 0; i < TEXTS; ++i) {
        const CPoint at(26 + (i % 10) * 50, 20 + (i / 10) * 50);
        const CString words = (i % 2 == 0) ? "Well met, stranger" : "For the village!";
        auto* text = new CGameText(world.m_area, at, 0, 1000, 7, words, 0, nullptr);
        if (text->m_id == -1) {
            state.SkipWithError("the object table refused a floating text");
            return;
        }
        texts.push_back(text);
    }
    CVidFont font;
    font.SetResRef(CResRef("FLOATTXT"), 1);
    font.SetColor(CGameText::COLOR_TEXT);
    font.SetZoom(100);
    CBenchRatio ratio;
    std::vector<uint32_t> pixels;
    int lit = 0;
    int plainLit = 0;
    for (auto _ : state) {
        DrawClear();
        ratio.Measured([&] {
            for (CGameText* text : texts)
                text->Render(world.m_area, nullptr);
            ReadWindow(pixels);
        });
        lit = LitPixels(pixels);
        DrawClear();
        ratio.Reference([&] {
            for (CGameText* text : texts) {
                const int w = text->m_maxWidth;
                const int h = font.GetStringHeight(text->m_text, w);
                const int x = text->m_pos.x - w / 2;
                const int y = text->m_pos.y - h / 2;
                font.RenderTextWrap(text->m_text, x, y, w, h, CRect(x, y, x + w, y + h), 2, 2, false, true);
            }
            ReadWindow(pixels);
        });
        plainLit = LitPixels(pixels);
    }
    for (CGameText* text : texts)
        text->RemoveFromArea();
    if (lit == 0 || plainLit == 0) {
        state.SkipWithError("the texts drew no pixels");
        return;
    }
    ratio.Report(state, "ratio_to_plain_text_wrap");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["lit_pixels"] = lit;
    state.counters["plain_lit_pixels"] = plainLit;
}
BENCHMARK(BM_FloatingTexts)->Unit(benchmark::kMillisecond);

} // namespace
