// Sight and fog of war on a 320 x 320-cell area (161 x 121 fog tiles): one viewer's sight cast
// at ranges 14 and 23 on open ground and among walls (every fifth cell, heights 1 to 3), one
// tick of six viewers each moving a tile with UpDate, and the fog of a 1920 x 1080 view (30 x
// 17 area tiles of mixed codes) recorded as triangles and flushed to OpenGL in a hidden window.
// The references are plain loops over as much memory: for a cast, writing every word of the
// sight's square; for the fog, writing the same number of vertices through the drawing layer
// as flat quads, one quad per area tile.
#include "BenchRatio.h"
#include "BenchWindow.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

constexpr int CELLS = 320;
constexpr uint8_t SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

class CSightArea {
  public:
    explicit CSightArea(bool walled) : m_area(0) {
        srand(3);
        std::vector<uint8_t> pixels(static_cast<size_t>(CELLS) * CELLS, 1);
        if (walled) {
            const uint8_t heights[3] = {0, 10, 13};
            for (uint8_t& pixel : pixels) {
                if (rand() % 5 == 0) pixel = heights[rand() % 3];
            }
        }
        m_area.m_searchBitmap.SetPixels(&m_area, pixels.data(), CELLS, CELLS, 4);
        m_area.m_cVantorix.m_areaSize = CSize(CELLS * 16, CELLS * 12);
        m_area.m_visibility.Init(&m_area);
    }
    CVisibilityMap& Map() { return m_area.m_visibility; }
    uint32_t VisibleTiles() const {
        uint32_t count = 0;
        for (uint32_t tile = 0; tile < m_area.m_visibility.m_nTiles; ++tile)
            count += (m_area.m_visibility.m_pMap[tile] & CVisibilityMap::VISIBILITY_MASK) != 0 ? 1 : 0;
        return count;
    }

  private:
    CGameArea m_area;
};

// The square of words a range's sight may touch, written plainly.
void ClearSquare(CVisibilityMap& map, CPoint tile, int range) {
    for (int ty = tile.y - range - 3; ty < tile.y + range + 1; ++ty) {
        for (int tx = tile.x - range - 1; tx < tile.x + range + 1; ++tx)
            map.m_pMap[ty * map.m_nWidth + tx] = static_cast<uint16_t>(map.m_pMap[ty * map.m_nWidth + tx] & ~1u);
    }
}

void BM_CastSight(benchmark::State& state) {
    const bool walled = state.range(0) != 0;
    const auto range = static_cast<uint8_t>(state.range(1));
    CSightArea area(walled);
    const CPoint pos(CELLS * 8, CELLS * 6);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            area.Map().AddCharacter(pos, 1, SIGHT, range, nullptr);
            area.Map().RemoveCharacter(pos, 1, SIGHT, range, nullptr, 0);
        });
        ratio.Reference([&] { ClearSquare(area.Map(), CPoint(pos.x / 32, pos.y / 32), range); });
    }
    area.Map().AddCharacter(pos, 1, SIGHT, range, nullptr);
    const uint32_t seen = area.VisibleTiles();
    if (seen < 10) state.SkipWithError("the sight marked no tiles");
    state.counters["tiles_seen"] = seen;
    ratio.Report(state);
}
BENCHMARK(BM_CastSight)->ArgsProduct({{0, 1}, {14, 23}})->ArgNames({"walled", "range"});

// Six party members of range 14 walking: each tick every one crosses into the next tile and
// moves its sight with UpDate, as a creature does when it enters a new tile.
void BM_SixViewerTick(benchmark::State& state) {
    CSightArea area(state.range(0) != 0);
    constexpr int VIEWERS = 6;
    CPoint at[VIEWERS];
    for (int v = 0; v < VIEWERS; ++v) {
        at[v] = CPoint(1200 + v * 200, 1000 + v * 150);
        area.Map().AddCharacter(at[v], v, SIGHT, 14, nullptr);
    }
    int step = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            const int dx = (step / 40) % 2 == 0 ? 32 : -32; // back and forth across the map
            for (int v = 0; v < VIEWERS; ++v) {
                const CPoint next(at[v].x + dx, at[v].y);
                area.Map().UpDate(at[v], next, v, SIGHT, 14, nullptr, 0);
                at[v] = next;
            }
            ++step;
        });
        ratio.Reference([&] {
            for (int v = 0; v < VIEWERS; ++v)
                ClearSquare(area.Map(), CPoint(at[v].x / 32, at[v].y / 32), 14);
        });
    }
    const uint32_t seen = area.VisibleTiles();
    if (seen < 100) state.SkipWithError("the viewers see nothing");
    state.counters["tiles_seen"] = seen;
    ratio.Report(state);
}
BENCHMARK(BM_SixViewerTick)->Arg(0)->Arg(1)->ArgName("walled");

constexpr int WINDOW = 256;
constexpr int VIEW_WIDTH = 1920, VIEW_HEIGHT = 1080;
constexpr int AREA_TILE = 64;

// The hidden window and the renderer (fixed pipeline), started once.
bool StartRenderer(std::string& error) {
    static bool started = false;
    static std::string failure;
    if (started || !failure.empty()) {
        error = failure;
        return started;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!CreateBenchGLWindow("bench_visibility", WINDOW, WINDOW, window, context, failure)) {
        error = failure;
        return false;
    }
    bootstrapLua();
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    if (!DrawInit(nullptr)) {
        failure = SDL_GetError();
        error = failure;
        return false;
    }
    DrawSetScreenMetrics(WINDOW, WINDOW, WINDOW, WINDOW);
    DrawResetDevice(WINDOW, WINDOW, false);
    DrawViewport(0, 0, WINDOW, WINDOW);
    DrawOrtho(0, WINDOW, WINDOW, 0, 0);
    started = true;
    return true;
}

int RecordedVertices() {
    int count = 0;
    const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
    int vertices = 0;
    for (int i = 0; i < count; ++i)
        vertices += commands[i].count;
    return vertices;
}

void BM_FogOfFullView(benchmark::State& state) {
    std::string error;
    if (!StartRenderer(error)) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    // A party that has explored a band of the map and sees a part of it.
    CSightArea area(false);
    CVisibilityMap& map = area.Map();
    srand(9);
    for (uint32_t tile = 0; tile < map.m_nTiles; ++tile) {
        const int kind = rand() % 4;
        map.m_pMap[tile] = kind == 0   ? 0
                           : kind == 1 ? CVisibilityMap::EXPLORED_FLAG
                                       : CVisibilityMap::EXPLORED_FLAG | 1;
    }
    const int columns = VIEW_WIDTH / AREA_TILE, rows = (VIEW_HEIGHT + AREA_TILE - 1) / AREA_TILE;
    const int perRow = map.m_nWidth / 2;
    auto fog = [&] {
        DrawDisable(GL_TEXTURE_2D);
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawBegin(DRAW_TRIANGLES);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                CVisibilityMap::TILE_CODE code;
                map.GetTileCode(static_cast<int16_t>(row * perRow + column), code);
                CVisibilityMap::BltFogOWar3d(column * AREA_TILE, row * AREA_TILE, CRect(0, 0, WINDOW, WINDOW), code,
                                             AREA_TILE, AREA_TILE, true);
            }
        }
        DrawEnd();
    };
    fog();
    const int vertices = RecordedVertices();
    uint32_t pixel = 0;
    DrawReadPixels(0, WINDOW - 1, 1, 1, &pixel);
    if (vertices == 0) state.SkipWithError("the fog drew nothing");
    // At most two shaded quads (12 vertices) for each of the four fog tiles of an area tile.
    if (vertices > rows * columns * 4 * 12) state.SkipWithError("more than two quads for a fog tile");
    state.counters["vertices"] = vertices;
    state.counters["area_tiles"] = rows * columns;

    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            fog();
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        ratio.Reference([&] {
            // The same number of vertices as flat quads.
            DrawDisable(GL_TEXTURE_2D);
            DrawColor(0x80030103u);
            DrawBegin(DRAW_TRIANGLES);
            for (int v = 0; v < vertices; ++v)
                DrawVertex(static_cast<short>((v / 6 % columns) * AREA_TILE + (v % 2) * AREA_TILE),
                           static_cast<short>((v / 6 / columns % rows) * AREA_TILE + (v % 3 == 0) * AREA_TILE));
            DrawEnd();
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
    }
    benchmark::DoNotOptimize(pixel);
    ratio.Report(state);
}
BENCHMARK(BM_FogOfFullView)->Unit(benchmark::kMicrosecond);

} // namespace
