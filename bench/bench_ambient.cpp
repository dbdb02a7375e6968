// A frame of ambient weather over a 1920 x 1080 view: rain (750 drops, 250 advanced, 250
// drawn), snow (250 flakes) and fog (one update of the simulation and the density texture
// drawn over the view), each advanced and drawn through the real renderer and flushed. The
// goal is under 1 ms a frame each. The rain and the snow are set against the same particles done
// plainly: as many of them advanced by plain integer steps and drawn in one batch of lines (the
// rain's streaks) or points (the flakes), cleared and flushed alike. The fog's reference is the
// same frame's clear and flush alone, so its ratio shows what the fog adds to an empty frame. Each
// side waits for its frame to be drawn (glFinish): the software renderer works on in its own
// threads after the flip.
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "core/QuIni.h"
#include "fx/cparticle.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchRatio.h"
#include "BenchWindow.h"
#include "TextResources.h"

#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

// The renderer on one hidden window for the whole program.
bool OpenRenderer(std::string& error) {
    static bool opened = false;
    static bool ok = false;
    if (opened) return ok;
    opened = true;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!CreateBenchGLWindow("bench_ambient", WIDTH, HEIGHT, window, context, error)) return false;
    if (g_lua == nullptr) bootstrapLua();
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    if (!DrawInit(nullptr)) {
        error = "the renderer did not start";
        return false;
    }
    DrawSetScreenMetrics(WIDTH, HEIGHT, WIDTH, HEIGHT);
    DrawResetDevice(WIDTH, HEIGHT, false);
    DrawViewport(0, 0, WIDTH, HEIGHT);
    DrawOrtho(0, WIDTH, HEIGHT, 0, 0);
    ok = true;
    return true;
}

// A game with one visible area that has weather, its view at (2000, 1500).
class CWeatherWorld {
  public:
    CWeatherWorld() {
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_area->m_resRef = "AR0100";
        m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
        m_game->m_gameAreas[0] = m_area;
        m_game->m_visibleArea = 0;
        m_game->m_pGameAreaMaster = m_area;
        m_game->m_worldTimer.m_active = 1;
        m_area->m_cVantorix.m_areaSize = CSize(6000, 4000);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, WIDTH, HEIGHT));
        m_area->m_cVantorix.SetViewPosition(2000, 1500, 1);
        srand(1);
    }
    ~CWeatherWorld() { CGameObjectArray::Clean(); }
    CRect View() const { return CRect(2000, 1500, 2000 + WIDTH, 1500 + HEIGHT); }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CVidMode m_mode{WIDTH, HEIGHT, false, false};
};

const CRect SCREEN(0, 0, WIDTH, HEIGHT);

// The flip, then the wait until the renderer has drawn the frame.
void FinishFrame() {
    DrawFlip();
    glFinish();
}

void EmptyFrame() {
    DrawClear();
    FinishFrame();
}

// The share of the frame that was not black after one drawing: the check that the benchmark
// drew at all.
int LitPixels(const std::vector<uint32_t>& pixels) {
    int lit = 0;
    for (uint32_t pixel : pixels)
        if ((pixel & 0x00FFFFFFu) != 0) ++lit;
    return lit;
}
template <class DRAW> int LitAfter(DRAW draw) {
    DrawClear();
    draw();
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
    DrawReadPixels(0, 0, WIDTH, HEIGHT, pixels.data());
    return LitPixels(pixels);
}

// The plain form of a storm's particles: positions in the particles' fixed point, stepped by their
// speed, falling by the gravity and put back at the top when they reach the ground, projected
// the way the particles project.
struct CPlainParticle {
    int64_t x, y, z, vx, vy, vz;
};

template <class PARTICLE> std::vector<CPlainParticle> PlainCopies(const PARTICLE* particles, int count) {
    std::vector<CPlainParticle> plain;
    for (int i = 0; i < count; ++i)
        plain.push_back({particles[i].m_x, particles[i].m_y, particles[i].m_z, particles[i].m_vx, particles[i].m_vy,
                         particles[i].m_vz});
    return plain;
}

void AdvancePlainly(std::vector<CPlainParticle>& particles, size_t count) {
    for (size_t i = 0; i < count && i < particles.size(); ++i) {
        CPlainParticle& p = particles[i];
        p.vz -= CParticle::GRAVITY;
        p.z += p.vz;
        if (p.z <= 0) p.z = int64_t{CRainStorm::RAINDROP_MAX_HEIGHT} << CParticle::RESOLUTION_INC;
        p.x += p.vx;
        p.y += p.vy;
    }
}

short ScreenX(int64_t x, int originX) {
    return static_cast<short>(std::clamp<int64_t>((x >> CParticle::RESOLUTION_INC) - originX, -32768, 32767));
}
short ScreenY(int64_t y, int64_t z, int originY) {
    return static_cast<short>(
        std::clamp<int64_t>(((((3 * y) >> 2) - z) >> CParticle::RESOLUTION_INC) - originY, -32768, 32767));
}

// Clears, draws the particles in one batch (each a streak from its last position for lines, a
// point for points) and finishes the frame.
void DrawPlainly(const std::vector<CPlainParticle>& particles, size_t count, bool lines, uint32_t colour,
                 const CPoint& origin) {
    DrawClear();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawColor(colour);
    DrawBegin(lines ? DRAW_LINES : DRAW_POINTS);
    for (size_t i = 0; i < count && i < particles.size(); ++i) {
        const CPlainParticle& p = particles[i];
        if (lines) DrawVertex(ScreenX(p.x - p.vx, origin.x), ScreenY(p.y - p.vy, p.z - p.vz, origin.y));
        DrawVertex(ScreenX(p.x, origin.x), ScreenY(p.y, p.z, origin.y));
    }
    DrawEnd();
    FinishFrame();
}

} // namespace

static void BM_RainFrame(benchmark::State& state) {
    std::string error;
    if (!OpenRenderer(error)) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    CWeatherWorld world;
    CRainStorm rain;
    rain.GenerateDrops(CPoint(2000, 1500), SCREEN);
    rain.m_nDensity = CRainStorm::DENSITY_HEAVY_STORM;
    // Let the drops fall into their places before looking.
    for (int i = 0; i < 60; ++i)
        rain.AsynchronousUpdate();
    if (LitAfter([&] { rain.Render(&world.m_mode, world.View(), SCREEN, 0xFFC0C0C0u); }) == 0) {
        state.SkipWithError("the rain drew nothing");
        return;
    }
    std::vector<CPlainParticle> plain = PlainCopies(rain.m_pDrops, rain.m_nDrops);
    const size_t drawn = static_cast<size_t>(std::min<int32_t>(rain.m_nDensity, rain.m_nDrops));
    const CPoint origin(world.View().left, world.View().top);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            DrawClear();
            rain.AsynchronousUpdate();
            rain.Render(&world.m_mode, world.View(), SCREEN, 0xFFC0C0C0u);
            FinishFrame();
        });
        ratio.Reference([&] {
            AdvancePlainly(plain, CRainStorm::DROPS_ADVANCED);
            DrawPlainly(plain, drawn, true, 0xFFC0C0C0u, origin);
        });
    }
    ratio.Report(state, "ratio_to_plain_streaks");
}
BENCHMARK(BM_RainFrame)->Unit(benchmark::kMicrosecond);

static void BM_SnowFrame(benchmark::State& state) {
    std::string error;
    if (!OpenRenderer(error)) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    CWeatherWorld world;
    CSnowStorm snow;
    snow.GenerateFlakes(CPoint(2000, 1500), SCREEN);
    snow.m_nDensity = CSnowStorm::DENSITY_HEAVY_STORM;
    if (LitAfter([&] { snow.Render(&world.m_mode, world.View(), SCREEN, 0x00FFFFFFu); }) == 0) {
        state.SkipWithError("the snow drew nothing");
        return;
    }
    std::vector<CPlainParticle> plain = PlainCopies(snow.m_pFlakes, CSnowStorm::FLAKES);
    const size_t drawn = static_cast<size_t>(std::clamp<int32_t>(snow.m_nDensity, 0, CSnowStorm::FLAKES));
    const CPoint origin(world.View().left, world.View().top);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            DrawClear();
            snow.AsynchronousUpdate();
            snow.Render(&world.m_mode, world.View(), SCREEN, 0x00FFFFFFu);
            FinishFrame();
        });
        ratio.Reference([&] {
            AdvancePlainly(plain, CSnowStorm::FLAKES);
            DrawPlainly(plain, drawn, false, 0xFFE6E6E6u, origin);
        });
    }
    ratio.Report(state, "ratio_to_plain_points");
}
BENCHMARK(BM_SnowFrame)->Unit(benchmark::kMicrosecond);

// The fog's five updates cycle through a capture and four solver parts: each round is five
// frames, one whole solver step, and the figure per frame is a fifth of it.
static void BM_FogFrame(benchmark::State& state) {
    std::string error;
    if (!OpenRenderer(error)) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    CWeatherWorld world;
    CFog fog;
    fog.Initialize(CPoint(), CRect(), world.m_area, false);
    if (fog.m_bInitialized == 0) {
        state.SkipWithError("the fog did not start");
        return;
    }
    // The bench serves no FOGAREA: the table's defaults for a grey mist. A fog that stands over
    // the whole area, as after a long pre-warm: the work per frame does not depend on the values.
    fog.m_alpha = 0.85f;
    fog.m_contrast = 85;
    fog.m_innerColour = 0xC0C0C0;
    fog.m_outerColour = 0x808080;
    for (std::vector<float>* field : {&fog.m_dens, &fog.m_latest, &fog.m_previous, &fog.m_display})
        std::fill(field->begin(), field->end(), 50.0f);
    int counter = 0;
    for (; counter < 50; ++counter)
        fog.FogUpdate(counter, world.m_area);
    const CRect clip(0, 0, WIDTH, HEIGHT);
    if (LitAfter([&] { fog.Render(&world.m_mode, CPoint(2000, 1500), clip, 0x00FFFFFFu); }) == 0) {
        state.SkipWithError("the fog drew nothing");
        return;
    }
    constexpr int FRAMES = CFog::UPDATES_PER_CAPTURE;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int frame = 0; frame < FRAMES; ++frame) {
                DrawClear();
                fog.FogUpdate(counter++, world.m_area);
                fog.Render(&world.m_mode, CPoint(2000, 1500), clip, 0x00FFFFFFu);
                FinishFrame();
            }
        });
        ratio.Reference([] {
            for (int frame = 0; frame < FRAMES; ++frame)
                EmptyFrame();
        });
    }
    ratio.Report(state, "ratio_to_empty_frame");
    if (state.counters.count("ms") != 0)
        state.counters["ms_per_frame"] = static_cast<double>(state.counters["ms"]) / FRAMES;
    state.counters["captures"] = fog.m_nCaptures;
}
BENCHMARK(BM_FogFrame)->Unit(benchmark::kMicrosecond);
