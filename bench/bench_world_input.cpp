// The world screen's input and banter. PointerMotion: one mouse motion dispatched as the main loop
// dispatches it (the world screen's OnEvent, then its OnMouseMove) over a visible area of 200
// creatures with four world menus on the stack, as a ratio to the menu system's own
// uiEventMenuStack of the same event; it fails unless the area holds the last motion's point.
// BanterCheck: the per-tick banter and ambiance checks of a six-member party, at every tick and
// every 600th tick a due exchange, as a share of the game's 33 ms frame; it fails unless
// exchanges were started and nobody started two in a row.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "app/QuorinLua.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int CELLS = 128;
constexpr int CREATURES = 200;
constexpr int PARTY = 6;
constexpr int MOTIONS = 100;
constexpr double FRAMES_PER_SECOND = 30.0;

// A menu of the world's bar kind: one label and a row of buttons along the bottom.
std::string WorldMenu(const std::string& name, int top) {
    std::string text = "menu { name '" + name + "'\n label { area 0 " + std::to_string(top) + " 1024 60 }\n";
    for (int i = 0; i < 10; ++i)
        text += " button { area " + std::to_string(10 + 60 * i) + " " + std::to_string(top + 4) +
                " 52 52 action \"clicks = (clicks or 0) + 1\" }\n";
    return text + "}\n";
}

// A world screen over the visible area of the creature world, the world menus loaded and pushed.
class CWorldInputBench : public CBenchCreatureWorld {
  public:
    CWorldInputBench() : CBenchCreatureWorld(CELLS) {
        if (g_lua == nullptr && bootstrapLua() != LUA_OK) return;
        m_world = new CScreenWorld();
        m_app.m_pEngineWorld = m_world;
        m_app.m_pActiveEngine = m_world;
        m_game->m_bGameLoaded = 1;
        m_game->m_visibleArea = 1;
        m_game->m_pGameAreaMaster = m_area;
        m_area->m_cVantorix.SetViewPort(CRect(0, 0, 1024, 768));
        uiResetForTests();
        std::string menus;
        for (const char* name : {CScreenWorld::MENU_ACTIONBAR, "PORTRAITS", "WORLD_MESSAGES", "RIGHT_SIDEBAR"})
            menus += WorldMenu(name, static_cast<int>(menus.size() % 500));
        if (!uiLoadMenuText(menus.data(), static_cast<int>(menus.size()))) return;
        for (const char* name : {CScreenWorld::MENU_ACTIONBAR, "PORTRAITS", "WORLD_MESSAGES", "RIGHT_SIDEBAR"})
            uiPush(name);
        m_ready = true;
    }
    ~CWorldInputBench() { uiResetForTests(); }
    CWorldInputBench(const CWorldInputBench&) = delete;
    CWorldInputBench& operator=(const CWorldInputBench&) = delete;

    bool m_ready = false;
    CScreenWorld* m_world = nullptr;
};

SDL_Event Motion(int step) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Over the area, above the bars: the menus see it and pass it on.
    motion.motion.x = 100 + (step * 37) % 800;
    motion.motion.y = 100 + (step * 53) % 400;
    motion.motion.xrel = 3;
    motion.motion.yrel = -2;
    return motion;
}

void BM_PointerMotionOverACrowdedArea(benchmark::State& state) {
    CWorldInputBench bench;
    if (!bench.m_ready) {
        state.SkipWithError("no Lua state or no world menus");
        return;
    }
    for (int index = 0; index < CREATURES; ++index)
        bench.Place(CPoint(4 + (index % 20) * 6, 4 + (index / 20) * 12), CAIObjectType::EA_PC);
    const SDL_Rect screen = {0, 0, 1024, 768};
    int step = 0;
    SDL_Event last{};
    CBenchRatio ratio;
    for (auto _ : state) {
        const int first = step;
        ratio.Measured([&] {
            for (int m = 0; m < MOTIONS; ++m, ++step) {
                last = Motion(step);
                bench.m_app.DispatchEvent(&last);
            }
        });
        ratio.Reference([&] {
            for (int m = first; m < first + MOTIONS; ++m) {
                SDL_Event motion = Motion(m);
                benchmark::DoNotOptimize(uiEventMenuStack(&motion, &screen));
            }
        });
    }
    const CPoint expected = bench.m_area->m_cVantorix.ScreenToViewport(CPoint(last.motion.x, last.motion.y));
    if (step == 0 || bench.m_area->m_ptMousePos != expected) {
        state.SkipWithError("the area does not hold the last motion's point");
        return;
    }
    ratio.Report(state, "ratio_to_menu_stack");
}
BENCHMARK(BM_PointerMotionOverACrowdedArea)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every draw 0: each due check starts an exchange (a banter dialogue, the special line's kind).
int NoLuck() { return 0; }

void BM_BanterCheckOfASixMemberParty(benchmark::State& state) {
    CWorldInputBench bench;
    if (!bench.m_ready) {
        state.SkipWithError("no Lua state or no world menus");
        return;
    }
    std::vector<int32_t> party;
    for (int index = 0; index < PARTY; ++index) {
        CGameSprite* member = bench.Place(CPoint(20 + 2 * index, 20), CAIObjectType::EA_PC,
                                          [](CGameSprite& sprite) { sprite.m_visualRange = 14; });
        bench.m_game->m_characterPortraits[index] = member->m_id;
        bench.m_game->m_characterFixedOrder[index] = member->m_id;
        party.push_back(member->m_id);
    }
    bench.m_game->m_nCharacters = PARTY;
    bench.m_area->SortLists();
    bench.m_area->m_battleSongCounter = CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE;
    CScreenWorld& world = *bench.m_world;
    CScreenWorld::RANDOM = NoLuck;
    long ticks = 0, started = 0, repeats = 0;
    int32_t previous = -1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world.m_nBoredCounter = 1;
        world.HandleInteraction();
        world.HandleAmbiance();
        // A banter dialogue handed to its initiator leaves the state at -1.
        if (world.m_nInteractionState == -1) {
            ++started;
            repeats += world.m_nLastInteractionInitiator == previous ? 1 : 0;
            previous = world.m_nLastInteractionInitiator;
            world.m_nInteractionState = 0;
        }
        // The reactions and messages queued are the next frame's; they are not kept here.
        if ((ticks & 1023) == 0) {
            world.m_lDeathSounds.clear();
            bench.m_app.m_cMessageHandler.ClearMessages();
        }
        ++bench.m_game->m_worldTimer.m_gameTime;
        ++ticks;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CScreenWorld::RANDOM = std::rand;
    const long due = ticks / static_cast<long>(CScreenWorld::INTERACTION_FREQUENCY);
    world.m_lDeathSounds.clear();
    bench.m_app.m_cMessageHandler.ClearMessages();
    if ((due > 1 && started < due / 2) || repeats != 0) {
        state.SkipWithError("the due checks started no exchanges, or one member started two in a row");
        return;
    }
    state.counters["exchanges"] = static_cast<double>(started);
    state.counters["share_of_33ms_frame"] = seconds / static_cast<double>(ticks) * FRAMES_PER_SECOND;
}
BENCHMARK(BM_BanterCheckOfASixMemberParty)->Unit(benchmark::kNanosecond)->UseRealTime();

} // namespace
