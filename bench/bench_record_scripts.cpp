// The record screen's script list. 500 party scripts, each described by the script-description table, listed for the
// script panel (titles and descriptions looked up, sorted by name, published to Lua with the current entry), against
// listing the same 500 script resource names alone in the same run; fails unless the list holds the 500 scripts in
// name order.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "TextResources.h"
#include "app/QuorinLua.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencharacter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int SCRIPTS = 500;
constexpr int BCS_TYPE = 1007;

class CScriptListWorld : public CBenchCreatureWorld {
  public:
    CScriptListWorld() : CBenchCreatureWorld(8) {
        std::string table = "2DA V1.0\n-1\n TITLE DESCRIPTION\n";
        for (int i = 0; i < SCRIPTS; ++i) {
            // Served in the reverse of their name order, so the list has to sort them.
            char name[16];
            std::snprintf(name, sizeof name, "PS%04d", SCRIPTS - 1 - i);
            CTextResources::Serve(name, BCS_TYPE, "SC\nSC\n");
            table += std::string(name) + " 1 2\n";
        }
        m_game->m_ruleTables.m_scriptDescription.LoadText(table.data(), table.size());
        m_creature = Place(CPoint(2, 2), 2, [](CGameSprite&) {});
        m_game->m_characterPortraits[0] = m_creature->m_id;
        m_game->m_nCharacters = 1;
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        luaL_dostring(g_lua, "function getUiString(key) return key end");
        m_screen.SetSelectedCharacter(0);
    }
    ~CScriptListWorld() {
        lua_close(g_lua);
        g_lua = m_previous;
    }

    CScreenCharacter m_screen;
    CGameSprite* m_creature = nullptr;
    lua_State* m_previous = nullptr;
};

bool InNameOrder(const std::vector<CString>& scripts) {
    if (scripts.size() != static_cast<size_t>(SCRIPTS)) return false;
    for (size_t i = 1; i < scripts.size(); ++i)
        if (!(scripts[i - 1] < scripts[i])) return false;
    return true;
}

} // namespace

static void BM_ScriptListOfFiveHundredDescribedScripts(benchmark::State& state) {
    CScriptListWorld world;
    world.m_screen.RefreshScripts();
    if (!InNameOrder(world.m_screen.m_pScripts)) {
        state.SkipWithError("the script list does not hold the 500 scripts in name order");
        return;
    }
    volatile size_t sink = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_screen.RefreshScripts(); });
        ratio.Reference([&] {
            CStringList* names = world.m_game->GetScripts();
            size_t length = 0;
            for (POSITION at = names->GetHeadPosition(); at != nullptr;) {
                CString name = names->GetNext(at);
                name.MakeUpper();
                length += static_cast<size_t>(name.GetLength());
            }
            delete names;
            sink = sink + length;
        });
    }
    ratio.Report(state, "ratio_to_names_alone");
    state.counters["scripts"] = static_cast<double>(world.m_screen.m_pScripts.size());
}
BENCHMARK(BM_ScriptListOfFiveHundredDescribedScripts)->Unit(benchmark::kMillisecond)->Iterations(20);
