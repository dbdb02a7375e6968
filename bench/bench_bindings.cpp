// A bound method called from Lua: 100,000 calls of worldScreen:CheckIfPaused() through the
// binding package's wrapper (its argument checks, the object's conversion, the computed answer),
// as a ratio to the same loop calling a plain lua_CFunction that reads the same flag of the same
// object. Each round checks that every call answered the paused world's true.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "screens/vanscreenworld.h"
#include "ui/korvanlua.h"

namespace {

constexpr int CALLS = 100000;

// The reference: the world screen's pause flag from a light userdata, with no checks.
int PlainPaused(lua_State* L) {
    const auto* world = static_cast<const CScreenWorld*>(lua_touserdata(L, 1));
    lua_pushboolean(L, world != nullptr && world->m_bPaused != 0);
    return 1;
}

// The loop both sides run: the calls answering true, counted.
const char BOUND_LOOP[] = "local w, n = worldScreen, 0 "
                          "for i = 1, 100000 do if w:CheckIfPaused() then n = n + 1 end end return n";
const char PLAIN_LOOP[] = "local w, f, n = plainWorld, plainPaused, 0 "
                          "for i = 1, 100000 do if f(w) then n = n + 1 end end return n";

class CBindingsBench : public CBenchCreatureWorld {
  public:
    CBindingsBench() : CBenchCreatureWorld(16) {
        if (g_lua == nullptr && bootstrapLua() != LUA_OK) return;
        m_world = new CScreenWorld();
        m_app.m_pEngineWorld = m_world;
        m_app.m_pActiveEngine = m_world;
        m_world->m_bPaused = 1;
        tolua_KorvanLUA_open(g_lua);
        lua_pushlightuserdata(g_lua, m_world);
        lua_setglobal(g_lua, "plainWorld");
        lua_register(g_lua, "plainPaused", PlainPaused);
        m_ready = Compile(BOUND_LOOP, m_bound) && Compile(PLAIN_LOOP, m_plain);
    }
    ~CBindingsBench() {
        if (g_lua == nullptr) return;
        luaL_unref(g_lua, LUA_REGISTRYINDEX, m_bound);
        luaL_unref(g_lua, LUA_REGISTRYINDEX, m_plain);
        for (const char* name : {"worldScreen", "plainWorld", "plainPaused"}) {
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, name);
        }
    }
    CBindingsBench(const CBindingsBench&) = delete;
    CBindingsBench& operator=(const CBindingsBench&) = delete;

    // The number of true answers of one run of a compiled loop; -1 when it failed.
    static lua_Integer Run(int loop) {
        lua_rawgeti(g_lua, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(g_lua, 0, 1, 0) != LUA_OK) {
            lua_pop(g_lua, 1);
            return -1;
        }
        const lua_Integer n = lua_tointeger(g_lua, -1);
        lua_pop(g_lua, 1);
        return n;
    }

    bool m_ready = false;
    int m_bound = LUA_NOREF;
    int m_plain = LUA_NOREF;

  private:
    static bool Compile(const char* text, int& ref) {
        if (luaL_loadstring(g_lua, text) != LUA_OK) {
            lua_pop(g_lua, 1);
            return false;
        }
        ref = luaL_ref(g_lua, LUA_REGISTRYINDEX);
        return true;
    }

    CScreenWorld* m_world = nullptr;
};

void BM_BoundCheckIfPaused(benchmark::State& state) {
    CBindingsBench bench;
    if (!bench.m_ready) {
        state.SkipWithError("the binding package or the loops did not load");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        lua_Integer bound = 0;
        lua_Integer plain = 0;
        ratio.Measured([&] { bound = CBindingsBench::Run(bench.m_bound); });
        ratio.Reference([&] { plain = CBindingsBench::Run(bench.m_plain); });
        if (bound != CALLS || plain != CALLS) {
            state.SkipWithError("a call did not answer the paused world's true");
            return;
        }
    }
    ratio.Report(state);
}
BENCHMARK(BM_BoundCheckIfPaused)->Unit(benchmark::kMillisecond);

} // namespace
