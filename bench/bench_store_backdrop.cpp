// The store screen's frame over the paused world, through the real renderer in a hidden window
// of the interface's 1024 x 768 (SDL's offscreen driver with Mesa's software OpenGL when run
// headless): the visible area of 24 x 16 tiles with 300 objects that each take their light and
// draw a quad, shaded by the dither (CScreenStore::TimerSynchronousUpdate), then the store's
// panel as 40 rows of flat quads of which the hovered one moves every frame, so that every frame
// has something new to show. A frame is cleared, drawn, flushed, shown and finished (glFinish, so
// that the software renderer's work is inside it). Measured: the world paused, as the store holds
// it, where the screen keeps its picture of the world (CWorldBackdrop) and draws it as one quad;
// the reference in the same run: the same frames with the clock running, where the world is
// drawn afresh every frame, as every frame was before. Reported: the median and 95th percentile
// milliseconds of both (the goal: a paused frame within 20 ms at the 95th percentile) and their
// ratio. The benchmark fails unless the paused frames reused the picture, the running ones did
// not, and a reused frame shows the same pixels as a freshly drawn one.
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "core/QuResTile.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"
#include "video/draw.h"

#include "BenchDrawWindow.h"
#include "BenchOneAreaSession.h"
#include "BenchWindow.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1024, HEIGHT = 768;
constexpr int COLUMNS = 24, ROWS = 16; // tiles: 1,536 x 1,024 pixels
constexpr int OBJECTS = 300;
constexpr int PANEL_ROWS = 40;
constexpr int FRAMES = 300;

// A creature stand-in: a 24 x 32 quad in the light of where it stands.
class CLitStandIn : public CGameObject {
  public:
    void Render(CGameArea* area, CVidMode*) override {
        const uint32_t tint = area->GetTintColor(m_pos, LIST_FRONT);
        const CPoint at = area->m_cVantorix.ToViewport(m_pos);
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF000000u | tint | 0x202020u);
        DrawBegin(DRAW_TRIANGLES);
        const short xs[6] = {0, 0, 24, 24, 0, 24};
        const short ys[6] = {0, 32, 0, 0, 32, 32};
        for (int i = 0; i < 6; i++)
            DrawVertex(static_cast<short>(at.x + xs[i]), static_cast<short>(at.y + ys[i]));
        DrawEnd();
        DrawEnable(GL_TEXTURE_2D);
    }
};

class CStoreFrameWorld {
  public:
    CStoreFrameWorld()
        : m_session(COLUMNS, ROWS, 8), m_app(m_session.m_app), m_game(m_session.m_game), m_area(m_session.m_area) {
        m_game->m_worldTimer.m_gameTime = 1000;
        srand(3);
        for (int i = 0; i < OBJECTS; ++i) {
            auto* object = new CLitStandIn();
            CGameObjectArray::Add(&object->m_id, object, 0);
            object->m_pos = CPoint(rand() % (COLUMNS * 64), rand() % (ROWS * 64));
            object->m_pArea = m_area;
            m_area->m_lVertSortFront.AddTail(object->m_id);
        }
        m_app.m_pEngineStore = &m_screen;
        m_app.m_pActiveEngine = &m_screen;
    }
    ~CStoreFrameWorld() {
        m_app.m_pActiveEngine = nullptr;
        m_app.m_pEngineStore = nullptr;
        CGameObjectArray::Clean();
    }
    CStoreFrameWorld(const CStoreFrameWorld&) = delete;
    CStoreFrameWorld& operator=(const CStoreFrameWorld&) = delete;

    // The tile layout bound and the view over the whole window; false when nothing was drawn.
    bool ShowArea() {
        if (!m_session.ShowLayout("BSTOTS", "BSTOWD", CRect(0, 0, WIDTH, HEIGHT))) return false;
        CVantorix& view = m_area->m_cVantorix;
        view.SetViewPosition(200, 100, 1);
        DrawClear();
        m_area->RenderZoomed();
        DrawFlip();
        return view.m_nTilesDrawn > 0;
    }

    // One frame of the store: the world behind, the panel's rows with the hovered one.
    void Frame(int hovered) {
        DrawClear();
        m_screen.TimerSynchronousUpdate();
        DrawDisable(GL_TEXTURE_2D);
        for (int row = 0; row < PANEL_ROWS; ++row) {
            DrawColor(row == hovered % PANEL_ROWS ? 0xFF3060C0u : 0xFF303030u);
            const CRect rect(40 + (row / 20) * 500, 100 + (row % 20) * 30, 40 + (row / 20) * 500 + 440,
                             100 + (row % 20) * 30 + 26);
            CVidMode::DrawQuad(rect, CRect(0, 0, WIDTH, HEIGHT));
        }
        DrawEnable(GL_TEXTURE_2D);
        DrawFlip();
        glFinish();
    }

    CBenchOneAreaSession m_session;
    CKorvanQuorin& m_app;
    CVanGame* m_game;
    CGameArea* m_area;
    CScreenStore m_screen;
};

double Percentile(std::vector<double> times, double share) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const size_t at = std::min(times.size() - 1, static_cast<size_t>(share * static_cast<double>(times.size())));
    return times[at];
}

// FRAMES frames, each one's milliseconds.
std::vector<double> TimeFrames(CStoreFrameWorld& world) {
    std::vector<double> times;
    for (int f = 0; f < FRAMES; ++f) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame(f);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

// The window's pixels after the world behind the store is drawn (reading runs the frame).
std::vector<uint32_t> WorldPixels(CStoreFrameWorld& world) {
    DrawClear();
    world.m_screen.TimerSynchronousUpdate();
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
    DrawReadPixels(0, 0, WIDTH, HEIGHT, pixels.data());
    return pixels;
}

} // namespace

static void BM_StoreFrameOverThePausedWorld(benchmark::State& state) {
    static bool opened = false;
    static SDL_Window* keptWindow = nullptr;
    if (!opened) {
        opened = true;
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        std::string error;
        if (CreateBenchGLWindow("bench_store_backdrop", WIDTH, HEIGHT, window, context, error)) keptWindow = window;
    }
    std::string error;
    if (keptWindow == nullptr || !StartBenchMenuRenderer(WIDTH, HEIGHT, error)) {
        state.SkipWithError(("no OpenGL window or renderer: " + error).c_str());
        return;
    }
    CStoreFrameWorld world;
    if (!world.ShowArea()) {
        state.SkipWithError("the area drew no tiles");
        return;
    }
    CWorldBackdrop& backdrop = world.m_screen.m_backdrop;
    // A reused picture shows what the world drawn afresh shows.
    world.m_game->m_worldTimer.m_active = 1;
    const std::vector<uint32_t> fresh = WorldPixels(world);
    world.m_game->m_worldTimer.m_active = 0;
    WorldPixels(world);
    const int reusedBefore = backdrop.m_nReused;
    const std::vector<uint32_t> reused = WorldPixels(world);
    if (backdrop.m_nReused != reusedBefore + 1 || reused != fresh) {
        state.SkipWithError("the kept picture of the paused world differs from the world drawn afresh");
        return;
    }
    std::vector<double> paused, running;
    int pausedRendered = 0, runningReused = 0;
    for (auto _ : state) {
        world.m_game->m_worldTimer.m_active = 0;
        int rendered = backdrop.m_nRendered;
        const std::vector<double> p = TimeFrames(world);
        pausedRendered += backdrop.m_nRendered - rendered;
        world.m_game->m_worldTimer.m_active = 1;
        const int reusedAt = backdrop.m_nReused;
        const std::vector<double> r = TimeFrames(world);
        runningReused += backdrop.m_nReused - reusedAt;
        paused.insert(paused.end(), p.begin(), p.end());
        running.insert(running.end(), r.begin(), r.end());
    }
    // The paused world is drawn once a round (the first frame after the clock stopped).
    if (pausedRendered > static_cast<int>(state.iterations()) || runningReused != 0) {
        state.SkipWithError("the paused world was drawn afresh, or the running one from a kept picture");
        return;
    }
    state.counters["paused_median_ms"] = Percentile(paused, 0.5);
    state.counters["paused_p95_ms"] = Percentile(paused, 0.95);
    state.counters["redrawn_median_ms"] = Percentile(running, 0.5);
    state.counters["redrawn_p95_ms"] = Percentile(running, 0.95);
    state.counters["ratio_p95_to_redrawn"] = Percentile(paused, 0.95) / Percentile(running, 0.95);
}
BENCHMARK(BM_StoreFrameOverThePausedWorld)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
