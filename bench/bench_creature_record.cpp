// The interface's record of a creature: UpdateLuaStats of a fighter-mage with 20 known mage
// spells (two copies of each memorised), every equipment slot filled and two contingencies, its
// full collection included, against a plain Lua fill of as many keys into fresh tables in the
// same run. Reported as the milliseconds of one rebuild, its share of the 33 ms frame and the
// ratio to the plain fill. Fails unless the entry holds the equipment, both spell books and the
// contingencies.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "creature/citem.h"
#include "effect/ccontingencylist.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ITEM_TYPE = 1005;
constexpr int SPELL_TYPE = 1006;
constexpr int KNOWN_SPELLS = 20;

// Every key of a table and the tables below it.
int CountKeys(lua_State* L, int index) {
    int keys = 0;
    lua_pushnil(L);
    while (lua_next(L, index < 0 ? index - 1 : index) != 0) {
        ++keys;
        if (lua_istable(L, -1)) keys += CountKeys(L, -1);
        lua_pop(L, 1);
    }
    return keys;
}

class CRecordWorld : public CBenchCreatureWorld {
  public:
    CRecordWorld() : CBenchCreatureWorld(32) {
        CItemFile sword;
        sword.type = 20;
        sword.icon = "ISWORD";
        CItemAbility melee;
        melee.type = 1;
        sword.abilities = {melee};
        const std::vector<unsigned char> item = WriteItem(sword);
        CTextResources::Serve("BSWORD", ITEM_TYPE,
                              std::string_view(reinterpret_cast<const char*>(item.data()), item.size()));
        CSpellFile spell;
        spell.type = 1;
        const std::vector<unsigned char> bytes = WriteSpell(spell);
        CTextResources::Serve("BSPELL", SPELL_TYPE,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_creature = Place(CPoint(10, 10), 2, [](CGameSprite& sprite) {
            for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI})
                type->m_class = CAIObjectType::C_FIGHTER_MAGE;
        });
        for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            delete m_creature->m_equipment.m_items[slot];
            m_creature->m_equipment.m_items[slot] = new CItem(CResRef("BSWORD"), 0, 0, 0, 0, 0);
        }
        m_creature->m_equipment.m_selectedWeapon = 35;
        for (int n = 0; n < KNOWN_SPELLS; ++n) {
            const int list = CGameSprite::PRIEST_LEVELS + n % CGameSprite::MAGE_LEVELS;
            auto* known = new CCreatureFileKnownSpell{};
            std::memcpy(known->m_spellId, "BSPELL", 6);
            known->m_magicType = CGameSprite::BOOK_MAGE;
            m_creature->m_knownSpells[list].AddTail(known);
            for (int copy = 0; copy < 2; ++copy) {
                auto* memorized = new CCreatureFileMemorizedSpell{};
                std::memcpy(memorized->m_spellId, "BSPELL", 6);
                memorized->m_flags = 1;
                m_creature->m_memorizedSpells[list].AddTail(memorized);
            }
        }
        for (int i = 0; i < 2; ++i) {
            CContingency entry;
            entry.m_flags = CContingency::FLAG_USE_ONCE;
            entry.m_spell1 = CResRef("BSPELL");
            entry.m_spell2 = CResRef("BSPELL");
            m_creature->GetActiveStats().m_contingencyList.AddTail(entry);
        }
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        luaL_dostring(g_lua, "characters = {} function getUiString(key) return key end");
    }
    ~CRecordWorld() {
        lua_close(g_lua);
        g_lua = m_previous;
    }

    CGameSprite* m_creature = nullptr;
    lua_State* m_previous = nullptr;
};

} // namespace

static void BM_RebuildTheRecordOfAFighterMage(benchmark::State& state) {
    CRecordWorld world;
    lua_State* L = g_lua;
    world.m_creature->UpdateLuaStats();
    lua_getglobal(L, "characters");
    lua_pushinteger(L, world.m_creature->m_id);
    lua_gettable(L, -2);
    if (!lua_istable(L, -1)) {
        state.SkipWithError("no entry was written");
        return;
    }
    const char* needed[] = {"equipment", "mageSpells", "priestSpells", "contingencySpells", "proficiencies"};
    for (const char* key : needed) {
        lua_getfield(L, -1, key);
        const bool present = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!present) {
            state.SkipWithError((std::string("the entry has no ") + key).c_str());
            return;
        }
    }
    const int keys = CountKeys(L, -1);
    lua_pop(L, 2);
    std::vector<std::string> names;
    for (int i = 0; i < keys; ++i)
        names.push_back("key" + std::to_string(i));

    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_creature->UpdateLuaStats(); });
        ratio.Reference([&] {
            // As many keys in tables of 16, with the same collection at the end.
            lua_newtable(L);
            for (int i = 0; i < keys; ++i) {
                if (i % 16 == 0) {
                    if (i > 0) lua_setfield(L, -2, names[static_cast<size_t>(i)].c_str());
                    lua_newtable(L);
                }
                lua_pushinteger(L, i);
                lua_setfield(L, -2, names[static_cast<size_t>(i)].c_str());
            }
            lua_setfield(L, -2, "last");
            lua_pop(L, 1);
            lua_gc(L, LUA_GCCOLLECT, 0);
        });
    }
    ratio.Report(state, "ratio_to_plain_fill");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["keys"] = keys;
}
BENCHMARK(BM_RebuildTheRecordOfAFighterMage)->Unit(benchmark::kMillisecond)->Iterations(50);
