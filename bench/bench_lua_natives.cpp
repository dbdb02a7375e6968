// The interface natives an automation script calls every frame: Vantorix_SelectListItem over a
// list of 5,000 rows in a stack of five menus (the row it looks for is the last), against one Lua
// walk over the same row table in the same run, each round checking that exactly one click was
// posted; and 1,000 Vantorix_GetScriptVarInt calls against a session of 500 variables, as a share
// of the 33 ms frame, checking the value read.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "game/cvariablehash.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

constexpr int ROWS = 5000;
constexpr int MENUS = 5;
constexpr int VARIABLE_CALLS = 1000;

// The menus, the list and its rows, made once in the program's Lua state.
bool StartMenus(std::string& error) {
    static bool ready = false;
    if (ready) return true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (g_lua == nullptr) bootstrapLua();
    uiLoadFunctions();
    luaL_dostring(g_lua, "function getUiString(key) return key end fontcolors = {} styles = {} rows = {} "
                         "for i = 1, 5000 do rows[i] = 'Row ' .. i end");
    std::string text;
    for (int m = 0; m < MENUS - 1; ++m)
        text += "menu { name 'BACK" + std::to_string(m) + "' label { area 0 0 10 10 text 'x' } }\n";
    text += "menu { name 'LIST' list { column { width 100 label { area 0 0 -1 -1 text lua \"rows[rowNumber]\" } } "
            "area 10 10 400 600 rowheight 20 table \"rows\" } }\n";
    if (!uiLoadMenuText(text.data(), static_cast<int>(text.size()))) {
        error = "the menus did not load";
        return false;
    }
    for (int m = 0; m < MENUS - 1; ++m)
        uiPush(("BACK" + std::to_string(m)).c_str());
    uiPush("LIST");
    ready = true;
    return true;
}

// The clicks (press and release pairs) waiting in SDL's queue, taken out.
int TakeClicks() {
    SDL_Event event;
    int presses = 0;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) == 1)
        presses += event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
    return presses;
}

void BM_SelectTheLastOfFiveThousandRows(benchmark::State& state) {
    std::string error;
    if (!StartMenus(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    lua_State* L = g_lua;
    const std::string wanted = "Row " + std::to_string(ROWS);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            lua_pushcfunction(L, Vantorix_SelectListItem);
            lua_pushstring(L, wanted.c_str());
            lua_call(L, 1, 0);
        });
        if (TakeClicks() != 1) {
            state.SkipWithError("the row was not clicked once");
            return;
        }
        ratio.Reference([&] {
            // One walk over the same rows, each read as the list's cell reads it.
            lua_getglobal(L, "rows");
            lua_pushnil(L);
            int found = 0;
            while (lua_next(L, -2) != 0) {
                found += lua_tostring(L, -1) == wanted ? 1 : 0;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
            benchmark::DoNotOptimize(found);
        });
    }
    ratio.Report(state, "ratio_to_one_walk");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(BM_SelectTheLastOfFiveThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AThousandVariableReadsAFrame(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CVanGame* game = world.m_game;
    for (int i = 0; i < 500; ++i) {
        CVariable variable;
        variable.SetName(("BENCHVAR" + std::to_string(i)).c_str());
        variable.m_intValue = i;
        game->m_variables.AddKey(variable);
    }
    if (g_lua == nullptr) bootstrapLua();
    uiLoadFunctions();
    lua_State* L = g_lua;
    lua_Integer sum = 0;
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sum = 0;
        for (int call = 0; call < VARIABLE_CALLS; ++call) {
            lua_pushcfunction(L, Vantorix_GetScriptVarInt);
            lua_pushstring(L, "BENCHVAR499");
            lua_call(L, 1, 1);
            sum += lua_tointeger(L, -1);
            lua_pop(L, 1);
        }
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (sum != 499 * VARIABLE_CALLS) {
        state.SkipWithError("the variable read back wrong");
        return;
    }
    state.counters["ms"] = fastest * 1e3;
    state.counters["share_of_33ms"] = fastest * 1e3 / 33.0;
}
BENCHMARK(BM_AThousandVariableReadsAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
