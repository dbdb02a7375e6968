// The party formation screen. Filling all six slots from the start-party table "ZKRPARTY" (each creature read,
// completed as a finished character and joined to the party) as a ratio to demanding the six creature resources
// alone in the same run; fails unless six members joined. And publishing the slot records of a full party into the
// Lua table partyImport, against the 33 ms frame; fails unless six filled records were published.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "CreatureWriter.h"
#include "app/QuorinLua.h"
#include "creature/ccreaturefile.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_MS = 33.0;
constexpr int PARTY = CVanGame::MAX_PARTY;

// Fixture for both benchmarks. The constructor puts the creature files, the table that names them,
// the two screens and a private Lua state in place; ImportFrom2DA then fills the party and
// UpdateLuaTables publishes it. Members and PublishedMembers check those two steps from outside,
// and DemandAll is the reference work.
class CPartyWorld : public CBenchCreatureWorld {
  public:
    CPartyWorld() : CBenchCreatureWorld(8) {
        // The 2DA header is signature, default value, column names. The loop adds one row a slot,
        // so slot 2 gives "2 ZKRMEM2".
        std::string table = "2DA V1.0\n*\n CHAR\n";
        for (int slot = 0; slot < PARTY; ++slot) {
            m_names[slot] = "ZKRMEM" + std::to_string(slot);
            CCreatureWriter writer;
            writer.m_header.m_identity.m_enemyAlly = CAIObjectType::EA_NEUTRAL;
            writer.m_header.m_identity.m_class = CAIObjectType::C_FIGHTER;
            // Each slot gets its own portrait, PORT3S for slot 3. PublishedMembers rebuilds the
            // same string, so the two patterns must change together.
            CResRef(CString(("PORT" + std::to_string(slot) + "S").c_str()))
                .GetResRef(writer.m_header.m_stats.m_portraitSmall);
            // The bytes are kept in a member because Serve receives only a view of them; a local
            // vector would be gone after this pass of the loop.
            m_files[slot] = writer.Build();
            m_resources.Serve(
                m_names[slot].c_str(), CScreenCreateParty::CREATURE_RESOURCE_TYPE,
                std::string_view(reinterpret_cast<const char*>(m_files[slot].data()), m_files[slot].size()));
            table += std::to_string(slot) + " " + m_names[slot] + "\n";
        }
        m_game->m_ruleTables.m_zkrStartParty.LoadText(table.data(), table.size());
        m_app.m_pEngineCreateChar = new CScreenCreateChar();
        m_app.m_pEngineCreateParty = new CScreenCreateParty();
        // The global Lua state is swapped for a fresh one, and the old pointer is kept for the
        // destructor to put back.
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        // Both globals start as empty tables, so nothing from an earlier world can be counted as
        // published.
        luaL_dostring(g_lua, "chargen = {} partyImport = {}");
    }
    // The characters go first, while the Lua state and the served bytes still exist. The state
    // must be closed before g_lua is restored, or the previous state would be closed instead.
    ~CPartyWorld() {
        m_game->DeleteCharacters(0);
        lua_close(g_lua);
        g_lua = m_previous;
    }

    CScreenCreateParty& Screen() { return *m_app.m_pEngineCreateParty; }
    int Members() const {
        int filled = 0;
        for (int slot = 0; slot < PARTY; ++slot)
            filled += CScreenCreateParty::SlotCharacter(slot) != nullptr ? 1 : 0;
        return filled;
    }
    // Every creature resource of the table demanded, as the import reads them; the bytes seen.
    long DemandAll() const {
        // A resource without data adds nothing, so a sum of 0 tells the caller that no bytes were
        // had.
        long bytes = 0;
        for (const std::string& name : m_names) {
            CCreatureFile file{CResRef(name.c_str())};
            bytes += file.GetData() != nullptr ? static_cast<long>(file.GetDataSize()) : 0;
        }
        return bytes;
    }
    // The records of partyImport.character whose portrait is the member's own.
    int PublishedMembers() const {
        // Each value pushed is popped on every path, so index -1 is the character table again at
        // each loop test and the stack ends as it began. Fields are read only after lua_istable,
        // since indexing nil raises a Lua error.
        lua_State* L = g_lua;
        int published = 0;
        lua_getglobal(L, "partyImport");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "character");
            for (int slot = 0; slot < PARTY && lua_istable(L, -1); ++slot) {
                // Lua counts from 1: slot 0 is read from character[1] and must carry PORT0S.
                lua_rawgeti(L, -1, slot + 1);
                if (lua_istable(L, -1)) {
                    lua_getfield(L, -1, "portrait");
                    const char* portrait = lua_tostring(L, -1);
                    const std::string expected = "PORT" + std::to_string(slot) + "S";
                    // The comparison comes before the pop because the pointer from lua_tostring is
                    // only guaranteed while its value is on the stack.
                    published += portrait != nullptr && expected == portrait ? 1 : 0;
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return published;
    }

    std::array<std::string, PARTY> m_names;
    std::array<std::vector<uint8_t>, PARTY> m_files;
    lua_State* m_previous = nullptr;
};

} // namespace

static void BM_StartPartyFillsSixSlots(benchmark::State& state) {
    CPartyWorld world;
    if (world.DemandAll() == 0) {
        state.SkipWithError("the creature resources cannot be had");
        return;
    }
    CBenchRatio ratio;
    int joined = 0;
    for (auto _ : state) {
        // Emptying the party is kept off the clock. Without it, a later round would find the slots
        // still filled by the round before.
        state.PauseTiming();
        world.m_game->DeleteCharacters(0);
        world.m_game->UpdateCharacterSlots();
        state.ResumeTiming();
        ratio.Measured([&] { world.Screen().ImportFrom2DA(1); });
        joined = world.Members();
        // A short party ends the loop before the reference runs; the same test after the loop
        // turns it into an error.
        if (joined != PARTY) break;
        ratio.Reference([&] { benchmark::DoNotOptimize(world.DemandAll()); });
    }
    if (joined != PARTY) {
        state.SkipWithError("the start-party table did not fill six slots");
        return;
    }
    state.counters["members"] = joined;
    ratio.Report(state, "ratio_to_demanding_the_creatures");
}
BENCHMARK(BM_StartPartyFillsSixSlots)->Unit(benchmark::kMillisecond)->Iterations(30);

static void BM_PartySlotRecordsOfAFullParty(benchmark::State& state) {
    CPartyWorld world;
    // One import outside the timing serves all rounds, so the loop measures publishing alone.
    world.Screen().ImportFrom2DA(1);
    if (world.Members() != PARTY) {
        state.SkipWithError("the start-party table did not fill six slots");
        return;
    }
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Screen().UpdateLuaTables();
        // The slowest round is kept, not the fastest, so the share below is the worst case seen:
        // 3.3 ms would give 0.1.
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Counted once after the loop, so it judges the tables as the last round left them.
    const int published = world.PublishedMembers();
    if (published != PARTY) {
        state.SkipWithError("the six filled slots were not published");
        return;
    }
    state.counters["published"] = published;
    state.counters["slowest_ms"] = slowest;
    state.counters["share_of_frame"] = slowest / FRAME_MS;
}
BENCHMARK(BM_PartySlotRecordsOfAFullParty)->Unit(benchmark::kMicrosecond)->Iterations(200);
