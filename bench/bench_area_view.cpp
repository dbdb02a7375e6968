// The area view's tile and fog passes over a 1920 x 1080 viewport of a 40 x 24 tile area (one
// animated water overlay under every fourth cell, half the area explored): whole frames
// (cleared, drawn, flushed) of CVantorix::Render and RenderFog, against the reference of the
// same number of flat 64 x 64 quads drawn straight through the renderer. The texture uploads of
// the steady state (every frame after the first) are reported as a count: the pool keeps every
// visible tile's texture, so it must stay 0.
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "video/draw.h"

#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080;
constexpr int COLUMNS = 40, ROWS = 24;
constexpr int TILES = 64;

// The view owns nothing, so it holds only while the vector lives and keeps its storage.
std::string_view Bytes(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

static void BM_TilesAndFog1080p(benchmark::State& state) {
    // Google Benchmark may call this function several times while it settles the iteration count;
    // the statics let later calls reuse the window and context, while everything below is rebuilt.
    static SDL_Window* window = nullptr;
    static SDL_GLContext context = nullptr;
    std::string error;
    if (window == nullptr && !CreateBenchGLWindow("bench_area_view", WIDTH, HEIGHT, window, context, error)) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    CTextResources resources;
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    CVanGame* game = app.m_pObjectGame;
    auto* area = new CGameArea(0);
    area->m_bAreaLoaded = 1;
    game->m_gameAreas[0] = area;
    if (!StartBenchDrawing(WIDTH, HEIGHT)) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    CVidMode::SCREENWIDTH = WIDTH;
    CVidMode::SCREENHEIGHT = HEIGHT;

    // Each tile is 64 x 64 = 4096 palette indices of one value, 1 + i % 2: tile 0 is plain
    // 0x808080, tile 1 plain 0x404040.
    std::vector<std::vector<uint8_t>> tiles;
    for (int i = 0; i < TILES; ++i)
        tiles.push_back(MakeTisPaletteTile({0, 0x808080, 0x404040}, std::vector<uint8_t>(4096, 1 + i % 2)));
    const CImageBytes tileset = WriteTisPaletteTiles(tiles);
    CTextResources::Serve("BENCHTS", 1003,
                          std::string_view(reinterpret_cast<const char*>(tileset.data()), tileset.size()));
    const CImageBytes water = WriteTisPaletteTiles({MakeTisPaletteTile({0, 0x2040A0}, std::vector<uint8_t>(4096, 1)),
                                                    MakeTisPaletteTile({0, 0x3050B0}, std::vector<uint8_t>(4096, 1))});
    CTextResources::Serve("BENCHWA", 1003, std::string_view(reinterpret_cast<const char*>(water.data()), water.size()));
    CWedLayout file;
    CWedLayer base{COLUMNS, ROWS, "BENCHTS"};
    // The 960 cells share 64 tiles: cell 64 wraps to tile 0 again. Flag 2 is 1 << 1, the bit of
    // the layer at index 1 in file.overlays; as 40 divides by 4, the flagged cells form whole
    // columns 0, 4, 8 and so on.
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        base.entries.push_back(
            CWedEntry{static_cast<uint16_t>(i % TILES), 1, -1, static_cast<uint8_t>(i % 4 == 0 ? 2 : 0)});
        if (i < TILES) base.list.push_back(static_cast<uint16_t>(i));
    }
    // A single water cell whose entry starts at 0 and spans 2 tiles, the two frames of the
    // animation.
    file.overlays = {base, CWedLayer{1, 1, "BENCHWA", 0, {CWedEntry{0, 2}}, {0, 1}}};
    const std::vector<unsigned char> layout = WriteWedLayout(file).bytes;
    CTextResources::Serve("BENCHWD", CGameArea::RESOURCE_TYPE_WED, Bytes(layout));
    auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef("BENCHWD"), CGameArea::RESOURCE_TYPE_WED, false));
    if (wed == nullptr || wed->Demand() == nullptr) {
        state.SkipWithError("the tile layout did not load");
        return;
    }
    CVantorix& view = area->m_cVantorix;
    game->m_cVRamPool.AttachSurfaces(CVRamPool::DEFAULT_SLOTS);
    view.AttachVRamPool(&game->m_cVRamPool);
    view.AttachWED(wed, 0, CVantorix::MODE_DAY);
    view.InitViewPort(CRect(0, 0, WIDTH, HEIGHT));
    // Neither 100 nor 60 is a multiple of 64, so the tiles do not line up with the viewport's
    // edges.
    view.SetViewPosition(100, 60, 1);
    // Init must come first, as the loop reads m_nTiles and m_pMap; OR-ing the flag in keeps an
    // entry's other bits.
    area->m_visibility.Init(area);
    for (uint32_t t = 0; t < area->m_visibility.m_nTiles / 2; ++t)
        area->m_visibility.m_pMap[t] |= CVisibilityMap::EXPLORED_FLAG;

    auto frame = [&] {
        DrawClear();
        view.Render(nullptr, 0);
        view.RenderFog(nullptr, area->m_visibility);
        DrawFlip();
    };
    // An untimed first frame takes the initial uploads and yields the tile count; with a count of
    // 0 the reference would draw nothing to compare with.
    frame();
    if (view.m_nTilesDrawn == 0) {
        state.SkipWithError("the frame drew no tiles");
        return;
    }
    const int drawn = view.m_nTilesDrawn;
    const uint64_t uploadsBefore = game->m_cVRamPool.m_nUploads;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured(frame);
        ratio.Reference([&] {
            DrawClear();
            // Texturing stays off until it is enabled again, which must happen before the next
            // measured frame.
            DrawDisable(GL_TEXTURE_2D);
            DrawColor(0xFF808080u);
            // Two quads per drawn tile, one for each pass, each in its own begin/end pair.
            for (int q = 0; q < drawn * 2; ++q) {
                DrawBegin(DRAW_TRIANGLES);
                // 30 x 17 quads span 1920 x 1088 pixels, covering the viewport; quad 31 lands at
                // (64, 64), and quad 510 starts over at (0, 0).
                const short x = static_cast<short>((q % 30) * 64), y = static_cast<short>((q / 30 % 17) * 64);
                // Two triangles of the same winding, sharing the diagonal from (64, 0) to (0, 64).
                const short xs[6] = {0, 0, 64, 64, 0, 64};
                const short ys[6] = {0, 64, 0, 0, 64, 64};
                for (int i = 0; i < 6; i++)
                    DrawVertex(static_cast<short>(x + xs[i]), static_cast<short>(y + ys[i]));
                DrawEnd();
            }
            DrawEnable(GL_TEXTURE_2D);
            DrawFlip();
        });
    }
    ratio.Report(state, "ratio_to_flat_quads");
    state.counters["tiles"] = drawn;
    state.counters["steady_uploads"] = static_cast<double>(game->m_cVRamPool.m_nUploads - uploadsBefore);
    view.FreeWED();
    CGameObjectArray::Clean();
}
BENCHMARK(BM_TilesAndFog1080p)->Unit(benchmark::kMicrosecond);
