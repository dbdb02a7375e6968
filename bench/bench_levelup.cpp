// Spell choice. The Lua spell tables of a level-9 mage built by the generation screen: every standard spell name of
// the nine mage and seven priest levels demanded (800 names, all served) and pushed as records, against demanding
// the same 800 spell resources and reading their levels alone in the same run; fails unless the ninth mage level
// and the seventh priest level hold their fifty spells.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "TextResources.h"
#include "app/QuorinLua.h"
#include "creature/cspell.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SPELLS_PER_LEVEL = 50;

class CSpellTablesWorld : public CBenchCreatureWorld {
  public:
    CSpellTablesWorld() : CBenchCreatureWorld(8) {
        for (const bool mage : {true, false}) {
            for (int level = 1; level <= (mage ? 9 : 7); ++level) {
                for (int index = 1; index <= SPELLS_PER_LEVEL; ++index) {
                    char name[16];
                    std::snprintf(name, sizeof name, "%s%d%02d", mage ? "SPWI" : "SPPR", level % 10, index % 100);
                    CSpellFile file;
                    file.type = mage ? 1 : 2;
                    file.level = static_cast<uint16_t>(level);
                    file.icon = std::string(name) + "C";
                    file.abilities.push_back(CSpellAbility{});
                    const std::vector<unsigned char> bytes = WriteSpell(file);
                    m_spells.emplace_back(bytes.begin(), bytes.end());
                    CTextResources::Serve(name, 1006, std::string_view(m_spells.back().data(), m_spells.back().size()));
                    m_names.emplace_back(name);
                }
            }
        }
        m_creature = Place(CPoint(2, 2), 2, [](CGameSprite& sprite) {
            for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI}) {
                type->m_class = CAIObjectType::C_MAGE;
                type->m_race = 1;
            }
            sprite.m_baseStats.m_level[0] = 9;
        });
        m_screen.m_nSpriteId = m_creature->m_id;
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
    }
    ~CSpellTablesWorld() {
        lua_close(g_lua);
        g_lua = m_previous;
    }

    std::vector<std::vector<char>> m_spells;
    std::vector<CResRef> m_names;
    CScreenCreateChar m_screen;
    CGameSprite* m_creature = nullptr;
    lua_State* m_previous = nullptr;
};

// The number of records of table[level] of the global table.
int Records(lua_State* L, const char* table, int level) {
    lua_getglobal(L, table);
    int count = -1;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, level);
        if (lua_istable(L, -1)) {
            count = 0;
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                ++count;
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return count;
}

} // namespace

static void BM_ResetSpellTablesOfALevelNineMage(benchmark::State& state) {
    CSpellTablesWorld world;
    world.m_screen.ResetSpellTables(world.m_creature);
    if (Records(g_lua, "mageSpells", 9) != SPELLS_PER_LEVEL || Records(g_lua, "priestSpells", 7) != SPELLS_PER_LEVEL) {
        state.SkipWithError("the spell tables lack spells of the highest levels");
        return;
    }
    volatile int sink = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_screen.ResetSpellTables(world.m_creature); });
        ratio.Reference([&] {
            int levels = 0;
            for (const CResRef& name : world.m_names) {
                CSpell spell(name);
                if (spell.Demand() != nullptr) levels += spell.GetLevel();
            }
            sink = sink + levels;
        });
    }
    ratio.Report(state, "ratio_to_demands_alone");
    state.counters["spells"] = static_cast<double>(world.m_names.size());
}
BENCHMARK(BM_ResetSpellTablesOfALevelNineMage)->Unit(benchmark::kMillisecond)->Iterations(20);
