// Character generation. A re-roll of a fighter's six abilities on tight tables that three dice cannot meet (a
// strength minimum of 19), which runs to the roll's bound and then takes the minimums, against the same number of
// plain rand() 3d6 draws summed in the same run; fails unless the roll ended at the minimums. And every panel of one
// character reset and published into the Lua table chargen (gender, race, class, kit, alignment, hated race,
// abilities, proficiencies), reported as its share of the 33 ms frame and as a ratio to a plain Lua fill of as many
// records; fails unless each panel's array holds its records.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "app/QuorinLua.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

int g_draws = 0;
// Stands in for the screen's dice through CScreenCreateChar::RANDOM. It passes std::rand's value
// on unchanged and only counts the draw, so the reference loop can be given exactly as many draws
// as a re-roll makes.
int CountedRand() {
    ++g_draws;
    return std::rand();
}

void Load(C2DArray& table, const std::string& text) { table.LoadText(text.data(), text.size()); }

// Holds two process-wide settings while it lives: g_lua, swapped for a private state, and
// CScreenCreateChar::RANDOM. The destructor sets RANDOM to null instead of restoring an earlier
// value, so two of these worlds must not overlap.
class CChargenWorld : public CBenchCreatureWorld {
  public:
    // The strength minimum is pasted as text into the FIGHTER row of m_abilityClassReq. "19" lies
    // above 18, the most three dice can show, while "9" can be rolled.
    explicit CChargenWorld(const char* fighterMinimumStrength) : CBenchCreatureWorld(8) {
        CRuleTables& rules = m_game->m_ruleTables;
        // The row counts of these tables are tied to the expected array in
        // BM_ResetEveryPanelOfOneCharacter: three races here give the 3 expected there, four
        // classes the 4. Adding or removing a row means changing that array too.
        Load(rules.m_raceText, "2DA V1.0\n-1\nID NAME DESCSTR\nHUMAN 1 10 11\nELF 2 12 13\nHALFLING 5 14 15\n");
        Load(rules.m_classText, "2DA V1.0\n0\nCLASSID KITID NAME DESCSTR UPPER BIO FALLEN BRIEF NOTICE MIXED\n"
                                "MAGE 1 16384 1 2 0 0 0 0 0 3\nFIGHTER 2 16384 4 5 0 0 0 0 0 6\n"
                                "CLERIC 3 16384 7 8 0 0 0 0 0 9\nRANGER 12 16384 10 11 0 0 0 0 0 12\n");
        Load(rules.m_classRaceRestrictions, "2DA V1.0\n0\nHUMAN ELF HALFLING\nMAGE 1 1 0\nFIGHTER 1 1 1\n"
                                            "CLERIC 1 0 1\nRANGER 1 1 0\nWARDEN 1 0 0\n");
        Load(rules.m_kitTable, "2DA V1.0\n*\nHUMAN ELF HALFLING\nFIGHTER KITFTR KITFTR KITFTR\n");
        Load(rules.m_kitList, "2DA V1.0\n*\nROWNAME LOWER MIXED HELP ABILITIES PROFICIENCY UNUSABLE CLASS ID\n"
                              "0 * * * * * * * * *\n1 WARDEN 11 12 13 * 4 0 2 0x4001\n");
        Load(rules.m_alignment, "2DA V1.0\n0\nL_G L_N L_E N_G N_N N_E C_G C_N C_E\nFIGHTER 1 1 1 1 1 1 1 1 1\n");
        Load(rules.m_rangerHatedRace, "2DA V1.0\n0\nSTRREF ID HELP\nWOLF 1 110 2\nBANDIT 3 111 4\n");
        // The string ends in its own newline, so the HUMAN row can be appended to it directly.
        const std::string limits = "MIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR MAX_STR MAX_DEX MAX_CON MAX_INT "
                                   "MAX_WIS MAX_CHR\n";
        Load(rules.m_abilityRaceReq, "2DA V1.0\n0\n" + limits + "HUMAN 3 3 3 3 3 3 18 18 18 18 18 18\n");
        Load(rules.m_abilityRaceAdj,
             "2DA V1.0\n0\nMOD_STR MOD_DEX MOD_CON MOD_INT MOD_WIS MOD_CHR\nHUMAN 0 0 0 0 0 0\n");
        Load(rules.m_abilityClassReq, std::string("2DA V1.0\n0\nMIN_STR MIN_DEX MIN_CON MIN_INT MIN_WIS MIN_CHR\n") +
                                          "FIGHTER " + fighterMinimumStrength + " 0 0 0 0 0\n");
        Load(rules.m_abilityClassMod,
             "2DA V1.0\n0\nMOD_STR MOD_DEX MOD_CON MOD_INT MOD_WIS MOD_CHR\nFIGHTER 0 0 0 0 0 0\n");
        std::string proficiencies = "2DA V1.0\n0\nID NAME DESC MAGE FIGHTER\n";
        for (int row = 0; row < 8; ++row)
            proficiencies += "C" + std::to_string(row) + " " + std::to_string(row) + " 0 0 0 0\n";
        // Ids 89 to 114 make 26 rows, the number of proficiency records expected later. The eight
        // C rows before them add nothing to that number.
        for (int id = 89; id < 115; ++id)
            proficiencies += "P" + std::to_string(id) + " " + std::to_string(id) + " 1 2 0 5\n";
        Load(rules.m_weaponProficiencies, proficiencies);
        // The name matches the KITFTR cells of the rules' kit table, and the table itself is
        // filled by hand with two rows, in step with the two kit records expected.
        m_screen.m_kitTableName = CResRef("KITFTR");
        Load(m_screen.m_kitTable, "2DA V1.0\n*\nKIT\n0 0\n1 1\n");
        m_creature = Place(CPoint(2, 2), 2, [](CGameSprite& sprite) {
            // All three copies of the type get the same class and race, so they cannot disagree
            // about the character. Race 1 is HUMAN's ID in the race table above.
            for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI}) {
                type->m_class = CAIObjectType::C_FIGHTER;
                type->m_race = 1;
            }
        });
        m_screen.m_nSpriteId = m_creature->m_id;
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        // The table must exist before Records runs: lua_getfield on a nil chargen would raise an
        // error outside any protected call and end the process.
        luaL_dostring(g_lua, "chargen = {}");
        CScreenCreateChar::RANDOM = CountedRand;
    }
    ~CChargenWorld() {
        CScreenCreateChar::RANDOM = nullptr;
        lua_close(g_lua);
        // Members and the base world are destroyed after this body, when g_lua already points to
        // the earlier state again, or to null if there was none.
        g_lua = m_previous;
    }

    CScreenCreateChar m_screen;
    CGameSprite* m_creature = nullptr;
    lua_State* m_previous = nullptr;
};

// The length of chargen[field] (its largest index).
int Records(lua_State* L, const char* field) {
    lua_getglobal(L, "chargen");
    lua_getfield(L, -1, field);
    // A field that is no table gives -1, which keeps a panel that was never published apart from
    // an empty one, which gives 0.
    const int count = lua_istable(L, -1) ? static_cast<int>(lua_rawlen(L, -1)) : -1;
    lua_pop(L, 2);
    return count;
}

} // namespace

static void BM_RerollOnTablesThreeDiceCannotMeet(benchmark::State& state) {
    CChargenWorld world("19");
    g_draws = 0;
    world.m_screen.ResetAbilities(world.m_creature, 1);
    // Taken from a single untimed roll. The counter was zeroed after the world was built, so only
    // that roll's draws are in it; later rolls go on counting but are not read.
    const int draws = g_draws;
    // Dice alone cannot reach 19, so this value shows that the minimum was applied. A positive
    // count shows that the roll drew through CountedRand and gives the reference loop work to do.
    if (world.m_creature->m_baseStats.m_STR != 19 || draws <= 0) {
        state.SkipWithError("the roll did not end at the minimums");
        return;
    }
    volatile int sink = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { world.m_screen.ResetAbilities(world.m_creature, 1); });
        ratio.Reference([&] {
            int sum = 0;
            for (int i = 0; i < draws; ++i)
                sum += std::rand() % 6 + 1;
            // The volatile write keeps the compiler from dropping the summing loop as unused.
            sink = sink + sum;
        });
    }
    ratio.Report(state, "ratio_to_rand_draws");
    state.counters["draws"] = draws;
}
BENCHMARK(BM_RerollOnTablesThreeDiceCannotMeet)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_ResetEveryPanelOfOneCharacter(benchmark::State& state) {
    CChargenWorld world("9");
    CScreenCreateChar& screen = world.m_screen;
    CGameSprite* sprite = world.m_creature;
    lua_State* L = g_lua;
    auto everyPanel = [&] {
        screen.ResetGenderPanel(sprite);
        screen.UpdateRacePanel(sprite);
        screen.UpdateClassPanel(sprite);
        screen.UpdateKitPanel(sprite);
        screen.ResetAlignmentPanel(sprite);
        screen.UpdateAlignmentPanel(sprite);
        screen.ResetHatedRacePanel(sprite);
        screen.UpdateHatedRacePanel(sprite);
        screen.ResetAbilitiesPanel(sprite);
        screen.UpdateAbilitiesPanel(sprite);
        screen.UpdateProficienciesPanel(sprite, 0);
    };
    // An untimed first run fills chargen so that the counts can be checked once; the timed rounds
    // are not checked again.
    everyPanel();
    const char* fields[] = {"races", "class", "kit", "alignment", "hatedRace", "ability", "proficiency"};
    // Matched to fields by position. The sum is 3 + 4 + 2 + 9 + 2 + 6 + 26 = 52, which is how many
    // records the reference fill writes.
    const int expected[] = {3, 4, 2, 9, 2, 6, 26};
    int records = 0;
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (Records(L, fields[i]) != expected[i]) {
            state.SkipWithError(
                (std::string("chargen.") + fields[i] + " holds " + std::to_string(Records(L, fields[i])) + " records")
                    .c_str());
            return;
        }
        records += expected[i];
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured(everyPanel);
        // Uses the key "plain", which none of the checked panels has, and replaces the array each
        // round. lua_rawseti pops the finished record and lua_setfield the array, so the last pop
        // removes only chargen and the stack stays level.
        ratio.Reference([&] {
            lua_getglobal(L, "chargen");
            lua_newtable(L);
            for (int i = 1; i <= records; ++i) {
                lua_newtable(L);
                lua_pushinteger(L, i);
                lua_setfield(L, -2, "id");
                lua_pushinteger(L, i);
                lua_setfield(L, -2, "name");
                lua_pushinteger(L, i);
                lua_setfield(L, -2, "desc");
                lua_rawseti(L, -2, i);
            }
            lua_setfield(L, -2, "plain");
            lua_pop(L, 1);
        });
    }
    ratio.Report(state, "ratio_to_plain_fill");
    // Has to follow Report: reading a counter that is not there yet would create it as zero.
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["records"] = records;
}
BENCHMARK(BM_ResetEveryPanelOfOneCharacter)->Unit(benchmark::kMillisecond)->Iterations(50);
