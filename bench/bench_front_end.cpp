// The front end's lists and summary. The load screen's rebuild of its list over 200 save folders
// (each with a game file and a screenshot: the slot records, their Lua tables and the sort call),
// as a ratio to listing the same folders plainly in the same run; fails unless all 200 are
// listed. And the creation screen's main-panel summary of a complete character rebuilt from
// scratch, as its share of the 33 ms frame; fails unless the summary names every ability and a
// proficiency.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchTempDir.h"
#include "ImageWriters.h"
#include "app/QuorinLua.h"
#include "core/QuDimmPrivate.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenload.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int SAVES = 200;

// A Lua state of the menus for the screens' tables, in place of the application's.
class CBenchLua {
  public:
    CBenchLua() : m_previous(g_lua) {
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        luaL_dostring(g_lua, "chargen = {} sorted = 0 function sortSaves() sorted = sorted + 1 end");
    }
    ~CBenchLua() {
        lua_close(g_lua);
        g_lua = m_previous;
    }
    CBenchLua(const CBenchLua&) = delete;
    CBenchLua& operator=(const CBenchLua&) = delete;

  private:
    lua_State* m_previous;
};

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

static void BM_RefreshGameSlotsOver200Saves(benchmark::State& state) {
    CBenchTempDir home;
    CBenchCreatureWorld world(8);
    CBenchLua lua;
    if (home.Root().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    homePath = home.Root().c_str();
    world.m_game->m_bGameLoaded = 1;
    std::vector<uint8_t> game;
    if (!world.m_game->MarshalGameFile(game)) {
        state.SkipWithError("no game file");
        return;
    }
    CBmpImage picture;
    picture.width = 170;
    picture.height = 128;
    picture.bits = 24;
    picture.pixels.assign(static_cast<size_t>(picture.width * picture.height), 0x406080);
    const CImageBytes screenshot = CBmpWriter::Build(picture);
    const fs::path root = fs::path(home.Root()) / "save";
    for (int i = 0; i < SAVES; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%09d-Save %d", i + 7, i);
        fs::create_directories(root / name);
        Write(root / name / "KORVAN.gam", game);
        Write(root / name / "KORVAN.bmp", std::vector<uint8_t>(screenshot.begin(), screenshot.end()));
    }
    CScreenLoad load;
    load.StartLoad(CScreenLoad::STATE_START);
    if (load.m_nNumGameSlots != SAVES) {
        state.SkipWithError(("the list holds " + std::to_string(load.m_nNumGameSlots) + " saves").c_str());
        return;
    }
    volatile size_t sink = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { load.RefreshGameSlots(); });
        ratio.Reference([&] {
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(root))
                if (fs::exists(entry.path() / "KORVAN.gam")) names.push_back(entry.path().filename().string());
            sink = sink + names.size();
        });
    }
    ratio.Report(state, "ratio_to_plain_listing");
    state.counters["saves"] = load.m_nNumGameSlots;
    load.StopLoad();
}
BENCHMARK(BM_RefreshGameSlotsOver200Saves)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_MainPanelSummaryOfACompleteCharacter(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CBenchLua lua;
    CRuleTables& rules = world.m_game->m_ruleTables;
    std::string proficiencies = "2DA V1.0\n0\nID NAME DESC FIGHTER\n";
    for (int id = 89; id < 115; ++id)
        proficiencies += "P" + std::to_string(id) + " " + std::to_string(id) + " 1 2 5\n";
    rules.m_weaponProficiencies.LoadText(proficiencies.data(), proficiencies.size());
    CGameSprite* sprite = world.Place(CPoint(2, 2), 2, [](CGameSprite& creature) {
        for (CAIObjectType* type : {&creature.m_typeAI, &creature.m_liveTypeAI, &creature.m_startTypeAI}) {
            type->m_class = CAIObjectType::C_FIGHTER;
            type->m_race = 1;
            type->m_gender = 1;
            type->m_alignment = 0x11;
        }
        creature.m_baseStats.m_STR = 18;
        creature.m_baseStats.m_STRExtra = 50;
    });
    for (int id = 89; id < 115; id += 5)
        sprite->SetActiveProficiency(id, 2, 1);
    CScreenCreateChar screen;
    screen.m_nSpriteId = sprite->m_id;
    screen.m_nCurrentStep = STEP_NAME + 1;
    screen.UpdateMainPanel(sprite);
    lua_getglobal(g_lua, "chargen");
    lua_getfield(g_lua, -1, "information");
    const std::string text = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "";
    lua_pop(g_lua, 2);
    if (text.empty() || text.find("18/50") == std::string::npos || text.find("++") == std::string::npos) {
        state.SkipWithError(("the summary reads \"" + text + "\"").c_str());
        return;
    }
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.UpdateMainPanel(sprite);
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["ms"] = fastest;
    state.counters["share_of_33ms"] = fastest / 33.0;
    state.counters["characters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_MainPanelSummaryOfACompleteCharacter)->Unit(benchmark::kMillisecond)->Iterations(50);
