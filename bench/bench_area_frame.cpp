// One whole area frame of a busy area: the visible area of 40 x 32 tiles (2,560 x 2,048 pixels)
// holds 500 doors that each carry a one-block script, and 100 creatures that each carry a
// script of their own, walk back and forth along paths and hold five effects. A round is one
// tick (the area's AI update) and one draw (the area's frame through the real renderer, cleared,
// drawn, flushed and shown) through a 512 x 512 window. Reported: the round's fastest
// milliseconds and their share of the 33 ms frame (the goal is under 16 ms, a share below 0.48),
// the tick and the draw each on their own, and the ratio to a plain reference: the same number
// of flat quads drawn directly through the renderer plus 600 points stepped. The benchmark
// fails unless the scripts ran, the walkers moved, the effects were resolved and tiles were
// drawn. A made-up area whose scripts only wait and whose walkers are handed their paths: the
// frames of a real area of the sample, its scripts, fights and weather at the game's own window,
// are timed in bench_sample_frame.cpp.
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "area/cpathsearch.h"
#include "core/QuIni.h"
#include "core/QuResTile.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"
#include "video/draw.h"

#include "BenchEffectWorld.h"
#include "BenchOneAreaSession.h"
#include "BenchRatio.h"
#include "BenchTileLayout.h"
#include "BenchWindow.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "RuleTextWriters.h"
#include "ScriptBuilder.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int DOORS = 500;
constexpr int CREATURES = 100;
constexpr int EFFECTS_EACH = 5;
constexpr int COLUMNS = 40, ROWS = 32; // tiles of 64 x 64 pixels
constexpr int WINDOW = 512;
constexpr double FRAME_MS = 33.0;
// Where the walkers pace, in cells: two lanes, the first inside the part the window shows.
constexpr int32_t WALK_LEFT = 2;
constexpr int32_t WALK_SPAN = 28;

class CBenchWalkAnimation : public CGameAnimationType {
  public:
    CBenchWalkAnimation() { m_moveScaleDefault = m_moveScaleCurrent = 8; }
};

// A script of one block that waits for an event that never comes: each pass evaluates it.
CAIScript* WaitingScript(const char* name) {
    return CScriptBuilder().Block({ScriptTrigger(CAITrigger::HEARD)}, {ScriptAction(CAIAction::CONTINUE)}).Build(name);
}

class CFrameWorld {
  public:
    CFrameWorld()
        : m_session(COLUMNS, ROWS, 4, {{"INSTANT", CIdsWriter().Entry(86, "SetInterrupt").Text()}}),
          m_app(m_session.m_app), m_game(m_session.m_game), m_area(m_session.m_area) {
        m_game->m_worldTimer.m_active = 1;
        m_game->m_worldTimer.m_gameTime = 100;
        srand(5);
        for (int i = 0; i < DOORS; ++i) {
            auto* door = new CGameDoor();
            CGameObjectArray::Add(&door->m_id, door, 0);
            door->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, WaitingScript("DOORSCR"));
            door->AddToArea(m_area, CPoint(rand() % (COLUMNS * 64), rand() % (ROWS * 64)), 0, CGameObject::LIST_FRONT);
            m_doors.push_back(door);
        }
        for (int i = 0; i < CREATURES; ++i) {
            auto* sprite = new CGameSprite();
            CGameObjectArray::Add(&sprite->m_id, sprite, 0);
            delete sprite->m_animation;
            sprite->m_animation = new CBenchWalkAnimation();
            sprite->m_typeAI.m_enemyAlly = 128;
            sprite->m_typeAI.m_instance = sprite->m_id;
            sprite->m_startTypeAI.Set(sprite->m_typeAI);
            sprite->m_liveTypeAI.Set(sprite->m_typeAI);
            sprite->m_AISpeed = CGameObject::AI_SPEED_NORMAL;
            // Alive: a creature with an ability at 0 dies at its first rebuild, and a dead creature
            // takes no timed effects and never walks.
            sprite->m_baseStats.m_hitPoints = sprite->m_baseStats.m_maxHitPointsBase = 20;
            sprite->m_baseStats.m_STR = sprite->m_baseStats.m_DEX = sprite->m_baseStats.m_CON = 10;
            sprite->m_baseStats.m_INT = sprite->m_baseStats.m_WIS = sprite->m_baseStats.m_CHR = 10;
            sprite->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, WaitingScript("CRESCR"));
            for (int e = 0; e < EFFECTS_EACH; ++e) {
                auto* effect = new CCountedEffect();
                effect->m_opcode = 1000 + e;
                effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
                sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
            }
            // Two lanes side by side, one walker a row in each, three cells apart.
            const int32_t left = WALK_LEFT + (i % 2) * (WALK_SPAN + 4);
            m_laneLeft.push_back(left);
            const CPoint cell(left + (i * 7) % WALK_SPAN, 4 + 3 * (i / 2));
            sprite->AddToArea(m_area, CPoint(16 * cell.x + 8, 12 * cell.y + 6), 0, CGameObject::LIST_FRONT);
            m_creatures.push_back(sprite);
        }
        m_area->SortLists();
        m_app.m_cMessageHandler.ClearMessages();
    }
    ~CFrameWorld() { CGameObjectArray::Clean(); }

    // Walkers that stopped head back the other way.
    void KeepWalking() {
        for (size_t i = 0; i < m_creatures.size(); ++i) {
            CGameSprite* sprite = m_creatures[i];
            if (sprite->m_pPath != nullptr) continue;
            const int32_t left = m_laneLeft[i];
            const CPoint cell = CGameSprite::CellOf(sprite->m_pos);
            const CPoint goal(cell.x < left + WALK_SPAN / 2 ? left + WALK_SPAN : left, cell.y);
            const int32_t steps[2] = {CPathSearch::CellNumber(cell), CPathSearch::CellNumber(goal)};
            sprite->SetPath(steps, 2);
        }
    }
    void Tick() {
        ++m_app.m_nFrameCount;
        KeepWalking();
        m_area->AIUpdate();
        m_app.m_cMessageHandler.ClearMessages();
    }
    void Draw() {
        DrawClear();
        m_area->RenderZoomed();
        DrawFlip();
    }
    long ScriptPasses() const {
        long passes = 0;
        for (const CGameDoor* door : m_doors)
            passes += door->m_nScriptPasses;
        for (const CGameSprite* sprite : m_creatures)
            passes += sprite->m_nScriptPasses;
        return passes;
    }

    CBenchOneAreaSession m_session;
    CKorvanQuorin& m_app;
    CVanGame* m_game;
    CGameArea* m_area;
    std::vector<CGameDoor*> m_doors;
    std::vector<CGameSprite*> m_creatures;
    std::vector<int32_t> m_laneLeft; // each walker's lane, from its left end
};

struct CPointStep {
    int32_t x, y, vx, vy;
};

// The window, the renderer and the area's tile layer; false (with the reason) when any of them
// cannot be had.
bool PrepareDrawing(CFrameWorld& world, std::string& error) {
    static bool opened = false;
    static SDL_Window* keptWindow = nullptr;
    if (!opened) {
        opened = true;
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (CreateBenchGLWindow("bench_area_frame", WINDOW, WINDOW, window, context, error)) keptWindow = window;
    }
    if (keptWindow == nullptr) return false;
    if (g_lua == nullptr) bootstrapLua();
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    if (!DrawInit(nullptr)) {
        error = "the renderer did not start";
        return false;
    }
    DrawSetScreenMetrics(WINDOW, WINDOW, WINDOW, WINDOW);
    DrawResetDevice(WINDOW, WINDOW, false);
    DrawViewport(0, 0, WINDOW, WINDOW);
    DrawOrtho(0, WINDOW, WINDOW, 0, 0);
    if (!world.m_session.ShowLayout("BENCHFT", "BENCHFW", CRect(0, 0, WINDOW, WINDOW))) {
        error = "the tile layout did not load";
        return false;
    }
    world.m_area->m_cVantorix.m_nLightState = CVantorix::MODE_DAY;
    // The zoom re-applies the viewport over the window.
    world.m_area->ZoomIn(1.0f);
    return true;
}

void BM_AreaFrame500ObjectsAnd100Creatures(benchmark::State& state) {
    CCountedEffect::s_resolutions = 0;
    CFrameWorld world;
    if (world.m_area->m_lVertSortFront.GetCount() != DOORS + CREATURES) {
        state.SkipWithError("the objects did not enter the area");
        return;
    }
    std::string error;
    if (!PrepareDrawing(world, error)) {
        state.SkipWithError(("cannot draw: " + error).c_str());
        return;
    }
    // Past every first update and the first draw, which uploads the tiles. The checks after the
    // run count these frames too: the first run of a benchmark times one round only, in which a
    // walker at its pace may not step and no script's turn may come.
    long moved = 0;
    const auto tickAndCount = [&] {
        const CPoint before = world.m_creatures[0]->m_pos;
        world.Tick();
        moved += world.m_creatures[0]->m_pos != before ? 1 : 0;
    };
    for (int frame = 0; frame < 32; ++frame) {
        tickAndCount();
        world.Draw();
    }
    const int tilesDrawn = world.m_area->m_cVantorix.m_nTilesDrawn;
    if (tilesDrawn == 0) {
        state.SkipWithError("the frame drew no tiles");
        return;
    }
    std::vector<CPointStep> points(DOORS + CREATURES, CPointStep{0, 0, 8 << 10, 3 << 10});
    CBenchRatio ratio;
    // The tick's and the draw's fastest rounds on their own, to show where the time goes.
    double fastestTick = 1e9, fastestDraw = 1e9;
    const auto seconds = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count(); };
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            tickAndCount();
            const auto ticked = std::chrono::steady_clock::now();
            world.Draw();
            fastestTick = std::min(fastestTick, seconds(start, ticked));
            fastestDraw = std::min(fastestDraw, seconds(ticked, std::chrono::steady_clock::now()));
        });
        // The plain reference: as many flat quads as the frame drew tiles and objects, drawn
        // directly through the renderer and shown, and as many points stepped as it has objects.
        ratio.Reference([&] {
            DrawClear();
            DrawDisable(GL_TEXTURE_2D);
            DrawColor(0xFF808080u);
            for (int q = 0; q < tilesDrawn + DOORS + CREATURES; ++q) {
                DrawBegin(DRAW_TRIANGLES);
                const short xs[6] = {0, 0, 8, 8, 0, 8};
                const short ys[6] = {0, 8, 0, 0, 8, 8};
                for (int i = 0; i < 6; i++)
                    DrawVertex(static_cast<short>((q * 8) % WINDOW + xs[i]),
                               static_cast<short>((q / 64) * 8 % WINDOW + ys[i]));
                DrawEnd();
            }
            DrawEnable(GL_TEXTURE_2D);
            DrawFlip();
            for (CPointStep& point : points) {
                point.x += point.vx;
                point.y += point.vy;
            }
            benchmark::DoNotOptimize(points.data());
        });
    }
    if (world.ScriptPasses() == 0) {
        state.SkipWithError("no script pass ran");
        return;
    }
    // Unchanged effects are resolved when a creature's statistics are rebuilt, not every tick.
    if (CCountedEffect::s_resolutions < static_cast<long>(CREATURES) * EFFECTS_EACH) {
        state.SkipWithError("the creatures' effects were not resolved");
        return;
    }
    if (moved == 0) {
        state.SkipWithError("the walkers did not move");
        return;
    }
    ratio.Report(state, "ratio_to_plain_quads");
    state.counters["share_of_33ms"] = state.counters["ms"] / FRAME_MS;
    state.counters["tick_ms"] = fastestTick * 1e3;
    state.counters["draw_ms"] = fastestDraw * 1e3;
    state.counters["tiles"] = tilesDrawn;
}
BENCHMARK(BM_AreaFrame500ObjectsAnd100Creatures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
