// The mage book's page of a level-20 mage who knows 100 mage spells over all nine levels, two
// copies of each memorised (one spent): the book's publication to Lua (the subject's record with
// both spell books, the page's globals, the contingency tables), against a walk of the same
// known-spell lists alone, counting each known spell's ready and spent copies, in the same run.
// Reported as the ratio to the walk and the milliseconds of one publication. Fails unless the
// published mage book holds every known spell with its copies and the book is enabled.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "screens/vanscreenwizspell.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int SPELL_TYPE = 1006;
constexpr int KNOWN_SPELLS = 100;
constexpr int LEVEL = 20;

class CMageWorld : public CBenchCreatureWorld {
  public:
    CMageWorld() : CBenchCreatureWorld(32) {
        m_mage = Place(CPoint(10, 10), 2, [](CGameSprite& sprite) {
            for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI})
                type->m_class = CAIObjectType::C_MAGE;
            sprite.m_baseStats.m_level[0] = LEVEL;
            sprite.m_baseStats.m_hitPoints = 40;
        });
        for (int n = 0; n < KNOWN_SPELLS; ++n) {
            const int level = n % CGameSprite::MAGE_LEVELS;
            const std::string name = "BSP" + std::to_string(n);
            CSpellFile spell;
            spell.type = 1;
            spell.level = static_cast<uint16_t>(level + 1);
            spell.icon = "SPICON";
            const std::vector<unsigned char> bytes = WriteSpell(spell);
            CTextResources::Serve(name.c_str(), SPELL_TYPE,
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            const int list = CGameSprite::PRIEST_LEVELS + level;
            auto* known = new CCreatureFileKnownSpell{};
            std::memcpy(known->m_spellId, name.data(), name.size());
            known->m_spellLevel = static_cast<uint16_t>(level);
            known->m_magicType = CGameSprite::BOOK_MAGE;
            m_mage->m_knownSpells[list].AddTail(known);
            for (int copy = 0; copy < 2; ++copy) {
                auto* memorized = new CCreatureFileMemorizedSpell{};
                std::memcpy(memorized->m_spellId, name.data(), name.size());
                memorized->m_flags = copy == 0 ? 1 : 0;
                m_mage->m_memorizedSpells[list].AddTail(memorized);
            }
        }
        m_game->m_characterPortraits[0] = m_mage->m_id;
        m_game->m_nCharacters = 1;
        m_app.m_pEngineWizSpell = &m_book;
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        luaL_dostring(g_lua, "characters = {} refreshed = 0 function refreshMageBook() refreshed = refreshed + 1 end "
                             "function getUiString(key) return key end");
        m_book.OnPortraitLClick(0);
    }
    ~CMageWorld() {
        m_app.m_pEngineWizSpell = nullptr;
        lua_close(g_lua);
        g_lua = m_previous;
    }

    // What the walk finds: the known spells with their ready and spent copies.
    long WalkKnownSpells() const {
        long found = 0;
        for (int level = 0; level < CGameSprite::MAGE_LEVELS; ++level) {
            const int list = CGameSprite::PRIEST_LEVELS + level;
            for (POSITION pos = m_mage->m_knownSpells[list].GetHeadPosition(); pos != nullptr;) {
                const CCreatureFileKnownSpell* known = m_mage->m_knownSpells[list].GetNext(pos);
                const CResRef name(known->m_spellId);
                int ready = 0;
                int copies = 0;
                for (POSITION at = m_mage->m_memorizedSpells[list].GetHeadPosition(); at != nullptr;) {
                    const CCreatureFileMemorizedSpell* copy = m_mage->m_memorizedSpells[list].GetNext(at);
                    if (CResRef(copy->m_spellId) != name) continue;
                    ++copies;
                    ready += copy->m_flags & 1;
                }
                found += copies == 2 && ready == 1 ? 1 : 0;
            }
        }
        return found;
    }

    CScreenWizSpell m_book;
    CGameSprite* m_mage = nullptr;
    lua_State* m_previous = nullptr;
};

// The spells of the published mage book with two copies, one castable, and the book enabled;
// -1 when the record or the book is missing.
long PublishedSpells(lua_State* L, int32_t id) {
    const std::string chunk = "local book = characters[" + std::to_string(id) + "] and characters[" +
                              std::to_string(id) +
                              "].mageSpells if not book or not mageBookEnabled then return -1 end "
                              "local n = 0 for _, level in ipairs(book) do for _, spell in ipairs(level) do "
                              "if spell.memorizedCount == 2 and spell.castableCount == 1 then n = n + 1 end "
                              "end end return n";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
        lua_pop(L, 1);
        return -1;
    }
    const long n = static_cast<long>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return n;
}

} // namespace

static void BM_PublishTheMageBookOfALevel20Mage(benchmark::State& state) {
    CMageWorld world;
    lua_State* L = g_lua;
    world.m_book.UpdateMainPanel();
    const long published = PublishedSpells(L, world.m_mage->m_id);
    if (published != KNOWN_SPELLS || world.WalkKnownSpells() != KNOWN_SPELLS) {
        state.SkipWithError(("the book shows " + std::to_string(published) + " of the known spells").c_str());
        return;
    }
    CBenchRatio ratio;
    volatile long sink = 0;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_book.UpdateMainPanel(); });
        ratio.Reference([&] { sink = sink + world.WalkKnownSpells(); });
    }
    if (PublishedSpells(L, world.m_mage->m_id) != KNOWN_SPELLS) {
        state.SkipWithError("the book lost spells while it was published again");
        return;
    }
    ratio.Report(state, "ratio_to_walk");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(BM_PublishTheMageBookOfALevel20Mage)->Unit(benchmark::kMillisecond)->Iterations(50);
